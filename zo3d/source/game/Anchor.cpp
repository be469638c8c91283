/*
 * Sets one anchor placement from a layout word by exact table lookup.
 */
#include <game/Anchor.h>

#include <lang/Exception.h>
#include <lang/Format.h>

#include <cstring>

namespace game
{

void Anchor::fromString(const char* word)
{
    if (!word || !*word)
        return;
    static const char* const VERTICAL[] = {"TOP", "VCENTER", "BOTTOM", "BASELINE", "VPIVOT"};
    static const char* const HORIZONTAL[] = {"LEFT", "HCENTER", "RIGHT", "HPIVOT"};
    // A word's table index is its enum value, so the names must stay in enum order: "BOTTOM" at
    // index 2 sets vertical to 2.
    for (int i = 0; i < static_cast<int>(sizeof VERTICAL / sizeof VERTICAL[0]); ++i)
    {
        if (std::strcmp(word, VERTICAL[i]) == 0)
        {
            vertical = i;
            return;
        }
    }
    for (int i = 0; i < static_cast<int>(sizeof HORIZONTAL / sizeof HORIZONTAL[0]); ++i)
    {
        if (std::strcmp(word, HORIZONTAL[i]) == 0)
        {
            horizontal = i;
            return;
        }
    }
    // Reached only by a word found in neither table.
    throw lang::Exception(lang::Format("Invalid anchor: {0}", word));
}

} // namespace game
