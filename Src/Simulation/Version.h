#ifndef GW_VERSION_H
#define GW_VERSION_H

#include <lang/String.h>

namespace gw
{

namespace Version
{

/** The program's version text, "1.0.4". */
lang::String Get();

} // namespace Version

} // namespace gw

#endif
