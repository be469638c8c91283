/*
 * Defines the resource manager's virtual destructor out of line, defaulted.
 */
#include <hgr/ResourceManager.h>

namespace hgr
{

ResourceManager::~ResourceManager() = default;

} // namespace hgr
