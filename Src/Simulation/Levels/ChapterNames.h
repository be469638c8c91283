#ifndef GW_CHAPTERNAMES_H
#define GW_CHAPTERNAMES_H

namespace gw
{

/** Number of books: the four chapters, then the featured, downloaded and own levels. */
constexpr int ChapterNameCount = 7;

/**
 * The chapter and book names by book index, from which screens form
 * chapter-specific image names: "CLASSROOM", "BACKYARD", "BEDROOM",
 * "TREEHOUSE" (the four chapters), "LEVELSOFTHEWEEK", "ZORIZOVIROZEZORIR",
 * "MYWIDGETRONS".
 */
extern const char* const ChapterNames[ChapterNameCount];

} // namespace gw

#endif
