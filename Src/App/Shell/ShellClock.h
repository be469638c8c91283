#ifndef APP_SHELL_SHELLCLOCK_H
#define APP_SHELL_SHELLCLOCK_H

#include <lang/System.h>

#include <cstdint>

namespace shell
{

/** The clock the shell measures frames and pauses with, in microseconds. */
inline int64_t nowMicros()
{
    return lang::System::currentTimeMicros();
}

} // namespace shell

#endif
