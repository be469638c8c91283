#ifndef UI_CHAPTERSELECTIONSCENE_H
#define UI_CHAPTERSELECTIONSCENE_H

#include "Views/ChapterSelectionView.h"
#include "WDScene.h"

namespace UI
{

/**
 * The chapter selection "ChapterSelectionScene", between the main menu and
 * every level list. It belongs to the menus' loading group: loading the
 * group makes and initialises it, releasing the group de-initialises it, so
 * its view is built again on the next load.
 */
class ChapterSelectionScene : public Scene
{
public:
    ChapterSelectionScene() = default;
    ~ChapterSelectionScene() override = default;

    void Init(gr::Context* context, gw::AudioSystem* audioSystem) override;
    /** Loads the menus' group first. */
    void AboutToActivate() override;
    /** Shows the view and plays the menu music. */
    void Activate() override;
    /** Releases the game's and the chapter completion's groups. */
    void ActivationComplete() override;
    void InactivationComplete() override;
    lang::String GetName() const override { return "ChapterSelectionScene"; }

    virtual void UpdateChapterPosition() { _view.UpdateChapterPosition(); }
    virtual void SetReturningFromGame(bool returning) { _view.SetReturningFromGame(returning); }
    /** Nothing: the strip keeps its own page. */
    virtual void SetActivePage(int) {}

    ChapterSelectionView& GetView() { return _view; }

private:
    ChapterSelectionView _view;
};

} // namespace UI

#endif
