#include <gr/Palette.h>

namespace gr
{

Palette::~Palette() = default;

} // namespace gr
