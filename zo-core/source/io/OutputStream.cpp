#include <io/OutputStream.h>

namespace io
{

OutputStream::~OutputStream() = default;

} // namespace io
