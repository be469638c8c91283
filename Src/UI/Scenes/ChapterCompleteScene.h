#ifndef UI_CHAPTERCOMPLETESCENE_H
#define UI_CHAPTERCOMPLETESCENE_H

namespace UI
{

/**
 * Pushes the chapter-complete screen when the current chapter has just been
 * solved and its screen has not been shown yet; true when it took over.
 */
bool showChapterComplete();

} // namespace UI

#endif
