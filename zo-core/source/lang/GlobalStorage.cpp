#include <lang/GlobalStorage.h>

namespace lang
{

// Constant-initialised: all slots are null before any constructor runs.
GlobalStorage GlobalStorage::sm_instance;

} // namespace lang
