/*
 * Turns layout words into anchor numbers: a word's position in its list is its value.
 */
#include "WDGeometry.h"

namespace
{

int IndexOfWord(const lang::String& word, const char* const* words, int count)
{
    for (int i = 0; i < count; ++i)
        if (word == words[i])
            return i;
    // A word matching no entry, the empty one included, yields 0, the first entry of both lists.
    return 0;
}

} // namespace

void UIAnchor::fromString(const lang::String& horizontalWord, const lang::String& verticalWord)
{
    static const char* const horizontalWords[] = {"HNONE", "LEFT", "HCENTER", "RIGHT", "HPIVOT"};
    static const char* const verticalWords[] = {"VNONE", "TOP", "VCENTER", "BOTTOM", "VPIVOT", "BASELINE"};
    horizontal = IndexOfWord(horizontalWord, horizontalWords, 5);
    vertical = IndexOfWord(verticalWord, verticalWords, 6);
}
