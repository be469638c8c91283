#include <Simulation/Version.h>

namespace gw
{
namespace Version
{

lang::String Get()
{
    return lang::String("1.0.4");
}

} // namespace Version
} // namespace gw
