/*
 * Defines the out-of-line virtual destructor of the primitive context interface.
 */
#include <gr/ogles/EGL_PrimitiveContext.h>

namespace gr
{

EGL_PrimitiveContext::~EGL_PrimitiveContext() = default;

} // namespace gr
