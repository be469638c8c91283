#ifndef UI_MENUHOOKS_H
#define UI_MENUHOOKS_H

// What the chapter and level lists ask of the application and of screens
// built elsewhere, in one place.

namespace UI
{

/** The menu music (the theme), once the application's audio exists. */
void PlayMenuMusic();

/**
 * The opening comic of the first chapter, shown once; true when a comic
 * screen was started. The comic screens answer false until they exist.
 */
bool ShowChapterBeginComic(int chapter);

} // namespace UI

#endif
