#ifndef LANG_CHARACTER_H
#define LANG_CHARACTER_H

namespace lang
{

class Character
{
public:
    /** True only for the ASCII digits '0' to '9'. */
    static bool isDigit(int c) { return c >= '0' && c <= '9'; }

    /** The value of an ASCII hexadecimal digit (either case), -1 for any other character. */
    static int hexValue(int c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
};

} // namespace lang

#endif
