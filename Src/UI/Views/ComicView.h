#ifndef UI_COMICVIEW_H
#define UI_COMICVIEW_H

#include "Scenes/ComicScene.h"
#include "WDAnimator.h"
#include "WDButton.h"
#include "WDImageView.h"
#include "WDView.h"

namespace Containers
{
class DataDictionary;
}

namespace UI
{

/**
 * One comic: a background, up to MaxFrames pictures ("Frames", an array of
 * image-view entries) revealed one after another every FrameSeconds or at a
 * tap anywhere, and "ButtonNext", which shows NextSeconds after the last
 * picture (at once on a tap after it) and closes the comic. Elements of
 * "Frames" past MaxFrames are ignored. Main thread only.
 */
class ComicView : public View, public ButtonDelegate, public AnimatorDelegate
{
public:
    static constexpr int MaxFrames = 20;
    static constexpr float FrameSeconds = 2.0f;
    static constexpr float NextSeconds = 1.0f;
    /** Scale of the pictures under widescreen asset scaling. */
    static constexpr float WidescreenFrameScale = 0.85f;

    ComicView();
    ~ComicView() override = default;

    /** A begin comic pops on the back keys; an end comic leaves them to the scene manager. */
    bool KeyDown(const Event& event) override;
    void Update(float dt) override;
    /** From the start: every picture hidden, the wait at 0. */
    void Show(bool animated) override;
    /** Background, pictures and next button hidden. */
    void Hide(bool animated) override;
    lang::String GetName() const override { return "ComicView"; }
    /** Builds the comic from its layout entry (null: a background and no pictures). */
    virtual void Init(const UIRect& frame, Containers::DataDictionary* layout);
    using View::Init;
    void ButtonPressed(int id) override;
    void AnimationFinished(int) override {}

    void SetComicType(ChapterComicType::Enum type) { _type = type; }
    ChapterComicType::Enum GetComicType() const { return _type; }
    int GetFrameCount() const { return _frameCount; }
    int GetRevealedCount() const { return _revealed; }
    ImageView& GetFrame(int i) { return _frames[i]; }
    Button& GetNextButton() { return _buttonNext; }
    Button& GetTapArea() { return _tapArea; }

private:
    int _revealed;
    float _timer;
    int _frameCount;
    ImageView _background;
    Button _tapArea;
    Button _buttonNext;
    ImageView _frames[MaxFrames];
    ChapterComicType::Enum _type;

    void PopComic();
};

} // namespace UI

#endif
