#ifndef UI_COMICSCENE_H
#define UI_COMICSCENE_H

namespace UI
{

/** The two comics of a chapter. */
namespace ChapterComicType
{
enum Enum
{
    BEGIN_COMIC = 0,
    END_COMIC = 1
};
} // namespace ChapterComicType

/**
 * Shows the current chapter's comic of the type when it is due: true when
 * the comic scene was pushed. Until the comic screen exists no comic scene
 * is registered, and the answer is false (nothing is pushed, no flag set).
 */
bool showChapterComic(ChapterComicType::Enum type);

} // namespace UI

#endif
