#ifndef UI_CHAPTERCOMPLETEVIEW_H
#define UI_CHAPTERCOMPLETEVIEW_H

#include "CustomUIComponents/OutlineLabelView.h"
#include "WDAnimator.h"
#include "WDButton.h"
#include "WDImageView.h"
#include "WDView.h"

#include <lang/String.h>

namespace UI
{

/**
 * The congratulation screen of a finished chapter, built from the layout
 * entry of its own name: a background (the whole entry), the picture of the
 * items the chapter unlocked ("ImageUnlockedItems", whose text "ItemsImage"
 * names the picture with "{0}" for the chapter's name), two texts and the
 * next button. Next goes back to the chapter selection (see Next); a back
 * key acts as next, and a press after the first does nothing until the
 * screen shows again. Main thread only.
 */
class CompletionView : public View, public ButtonDelegate, public AnimatorDelegate
{
public:
    bool KeyDown(const Event& event) override;
    void Init(const UIRect& frame) override;
    using View::Init;
    /** Shows the current chapter's picture and takes touches again. */
    void Show(bool animated) override;
    void ButtonPressed(int id) override;
    void AnimationFinished(int) override {}

    Button& GetNextButton() { return _buttonNext; }
    ImageView& GetUnlockedItemsImage() { return _imageUnlockedItems; }
    OutlineLabelView& GetCongratulationsLabel() { return _labelCongratulations; }

protected:
    CompletionView(const char* layout, const char* viewName);

    /**
     * Pushes the all-stars screen when it is due (the chapter-complete view
     * only); true when it did.
     */
    virtual bool PushAllStarsWhenDue() { return false; }

private:
    const char* _layout;
    const char* _viewName;
    ImageView _background;
    Button _buttonNext;
    ImageView _imageUnlockedItems;
    OutlineLabelView _labelCongratulations;
    OutlineLabelView _labelUnlockedItems;

    /** Leaves for the chapter selection (the first chapter's end comic on top). */
    void Next();
};

/** "ChapterCompleteView": every level of the chapter solved. */
class ChapterCompleteView : public CompletionView
{
public:
    ChapterCompleteView() : CompletionView("ChapterCompleteScene", "ChapterCompleteView") {}
    lang::String GetName() const override { return "ChapterCompleteView"; }
    void Hide(bool) override {}

protected:
    bool PushAllStarsWhenDue() override;
};

/** "ChapterComplete3StarsView": every star of the chapter collected. */
class ChapterComplete3StarsView : public CompletionView
{
public:
    ChapterComplete3StarsView() : CompletionView("ChapterComplete3StarsScene", "ChapterComplete3StarsView") {}
    lang::String GetName() const override { return "ChapterComplete3StarsView"; }
    /** Stops taking touches. */
    void Hide(bool) override { SetInteraction(false); }
};

} // namespace UI

#endif
