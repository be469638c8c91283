#ifndef UI_CHAPTERCOMPLETESCENE_H
#define UI_CHAPTERCOMPLETESCENE_H

#include "Scenes/ScreenScene.h"
#include "Views/ChapterCompleteView.h"

namespace UI
{

/** The two congratulation screens of a chapter. */
namespace ChapterScreen
{
enum Enum
{
    /** Every level solved: "ChapterCompleteScene". */
    Complete = 0,
    /** Every star collected: "ChapterComplete3StarsScene". */
    AllStars = 1
};
} // namespace ChapterScreen

/**
 * Whether the current chapter's screen is due (not shown yet for this
 * profile, and the chapter solved or all its stars collected); when it is,
 * its shown flag is set and the progress file saved at once. A failed save
 * is logged and the flag stays set in memory, so the screen still shows once
 * in this run. False for anything but one of the four chapters and for a
 * chapter without levels.
 */
bool MarkChapterScreenDue(ChapterScreen::Enum screen);

/**
 * Pushes the current chapter's chapter-complete screen, else its all-stars
 * screen, when one is due (loading the chapter completion's group first);
 * true when it pushed one, and the caller then does nothing more.
 */
bool showChapterComplete();

/**
 * A congratulation scene: its view shows on activation, with the menu music,
 * and the game's loading group is released once the screen covers the game
 * screen. Made by the chapter completion's loading group; releasing the group
 * de-initialises it and the next load builds the view again.
 */
template <class V>
class CompletionScene : public ScreenScene<V>
{
public:
    void Activate() override;
    void ActivationComplete() override;

    V& GetView() { return this->_view; }
};

/** "ChapterCompleteScene". */
class ChapterCompleteScene : public CompletionScene<ChapterCompleteView>
{
public:
    lang::String GetName() const override { return "ChapterCompleteScene"; }
};

/** "ChapterComplete3StarsScene". */
class ChapterComplete3StarsScene : public CompletionScene<ChapterComplete3StarsView>
{
public:
    lang::String GetName() const override { return "ChapterComplete3StarsScene"; }
};

extern template class CompletionScene<ChapterCompleteView>;
extern template class CompletionScene<ChapterComplete3StarsView>;

} // namespace UI

#endif
