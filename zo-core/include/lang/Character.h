#ifndef LANG_CHARACTER_H
#define LANG_CHARACTER_H

namespace lang
{

class Character
{
public:
    /** True only for the ASCII digits '0' to '9'. */
    static bool isDigit(int c) { return c >= '0' && c <= '9'; }
};

} // namespace lang

#endif
