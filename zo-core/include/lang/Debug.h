#ifndef LANG_DEBUG_H
#define LANG_DEBUG_H

namespace lang
{

class Debug
{
public:
    /** Debug trace; discarded. Nothing may depend on it. */
    static void printf(const char* fmt, ...);
};

} // namespace lang

#endif
