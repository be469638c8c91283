#ifndef UI_SCENES_LEVELLOADINGSCENE_H
#define UI_SCENES_LEVELLOADINGSCENE_H

#include "CustomUIComponents/OutlineLabelView.h"
#include "WDAnimator.h"
#include "WDImageView.h"
#include "WDScene.h"
#include "WDView.h"

#include <lang/String.h>

#include <string>

namespace UI
{

/**
 * The loading screen's view: the "loading" picture and text of the
 * "LevelLoadingView" entry of the layout "LevelLoadingScene". Showing it
 * starts a 0.7 s animation that changes nothing and serves as a timer in
 * frame time; when it ends the view moves the scene stack on according to
 * the scene's loading location. It consumes every key.
 */
class LevelLoadingView : public View, public AnimatorDelegate
{
public:
    LevelLoadingView();
    ~LevelLoadingView() override;

    bool KeyDown(const Event& event) override;
    void Init(const UIRect& frame) override;
    void Show(bool animated) override;
    void Hide(bool animated) override;
    lang::String GetName() const override { return "LevelLoadingView"; }

    void AnimationFinished(int identifier) override;

    /** The running show animation's identifier, 0 when none. */
    int showAnimation() const { return m_showAnimation; }

private:
    ImageView m_background;
    OutlineLabelView m_text;
    int m_showAnimation;
};

/**
 * The loading screen "LevelLoadingScene": every way into a level, a
 * solution or the editor, and from a chapter's last level back to the
 * chapters, passes it. The caller pushes the scene and stores a loading
 * location with SetLoadingLocation in the same frame. On activation the
 * music stops; the loading itself runs synchronously in ActivationComplete,
 * so the screen has been drawn once before it; 0.7 s of frame time after
 * activation the view replaces the scene by the target ("GameScene" for
 * 1, 4 to 7, "SandboxScene" for 2 and 3), pops (0) or returns to
 * "ChapterSelectionScene" (8). A level that cannot be read resets the
 * location to 0 and tells its list to show the parsing-error dialog.
 * Main thread only.
 */
class LevelLoadingScene : public Scene
{
public:
    enum LoadingLocation
    {
        LOCATION_NONE = 0,
        LOCATION_CHAPTER_LEVEL = 1,
        LOCATION_OWN_LEVEL = 2,
        LOCATION_NEW_OWN_LEVEL = 3,
        LOCATION_DOWNLOADED_LEVEL = 4,
        LOCATION_FEATURED_LEVEL = 5,
        LOCATION_OWN_SOLUTION = 6,
        LOCATION_FRIEND_SOLUTION = 7,
        LOCATION_BACK_TO_MENUS = 8
    };

    LevelLoadingScene();
    ~LevelLoadingScene() override;

    void Init(gr::Context* context, gw::AudioSystem* audioSystem) override;
    void DeInit() override;
    void Activate() override;
    void Inactivate() override;
    void ActivationComplete() override;
    void InactivationComplete() override;
    lang::String GetName() const override { return "LevelLoadingScene"; }

    /**
     * Stores the location (LoadingLocation), the index (level index in the
     * current chapter or list; for solutions the current level's index) and
     * the name (own level: its path without extension; solutions: the
     * solution file's path), and nothing else.
     */
    void SetLoadingLocation(int location, int index, const std::string& name);

    int GetLoadingLocation() const { return m_location; }
    int GetLoadingIndex() const { return m_index; }
    const lang::String& GetLoadingName() const { return m_name; }

    LevelLoadingView& view() { return m_view; }

private:
    LevelLoadingView m_view;
    int m_location;
    int m_index;
    lang::String m_name;

    void Reset();
    /** The loading work of the stored location. */
    void Load();
    /**
     * A level that cannot be read: location 0 (the timer pops back to the
     * list), the menus' group back, and the list scene, when named, told
     * to show its parsing-error dialog.
     */
    void LoadingFailed(const char* listScene);
    /** The first chapter's flag and the chapter progress of a started chapter level. */
    void SaveChapterStart();
    /** Location 3; false when the own-level list takes no new name. */
    bool StartNewOwnLevel();
};

} // namespace UI

#endif
