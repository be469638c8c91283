/*
 * Defines the interface's empty virtual destructor.
 */
#include <gr/ogles/EGL_TextureOwner.h>

namespace gr
{

EGL_TextureOwner::~EGL_TextureOwner() = default;

} // namespace gr
