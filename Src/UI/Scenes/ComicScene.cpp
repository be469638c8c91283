#include "Scenes/ComicScene.h"

namespace UI
{

bool showChapterComic(ChapterComicType::Enum)
{
    // No comic scene is registered yet: no comic is ever due.
    return false;
}

} // namespace UI
