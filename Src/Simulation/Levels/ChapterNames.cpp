/*
 * Lists the book names by book index, the seven that ChapterNameCount counts.
 */
#include <Simulation/Levels/ChapterNames.h>

namespace gw
{

const char* const ChapterNames[ChapterNameCount] = {"CLASSROOM",       "BACKYARD",          "BEDROOM",     "TREEHOUSE",
                                                    "LEVELSOFTHEWEEK", "ZORIZOVIROZEZORIR", "MYWIDGETRONS"};

} // namespace gw
