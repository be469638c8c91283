#include <Simulation/TimeUtils.h>

#include <lang/System.h>

namespace gw
{
namespace TimeUtils
{

double GetAbsoluteTime()
{
    return static_cast<double>(lang::System::currentTimeMillis()) * 0.001;
}

} // namespace TimeUtils
} // namespace gw
