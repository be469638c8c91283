#include "Scenes/ChapterCompleteScene.h"

namespace UI
{

// No chapter-complete screen exists yet: the caller always goes on.
bool showChapterComplete()
{
    return false;
}

} // namespace UI
