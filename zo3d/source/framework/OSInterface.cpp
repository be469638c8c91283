/*
 * Defines the platform interface's empty virtual destructor out of line.
 */
#include <framework/OSInterface.h>

namespace framework
{

OSInterface::~OSInterface()
{
}

} // namespace framework
