/*
 * The constructors of Action all zero the 32 bytes first, so parameter words they do not set read
 * as zero.
 */
#include "Simulation/Action.h"

#include <cstring>

namespace gw
{

void Action::Clear()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

Action::Action()
{
    Clear();
}

Action::Action(ActionType::Enum kind)
{
    Clear();
    type = kind;
}

Action::Action(ActionType::Enum kind, Handle handle)
{
    Clear();
    type = kind;
    item = handle;
}

} // namespace gw
