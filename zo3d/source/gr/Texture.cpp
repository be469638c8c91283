#include <gr/Texture.h>

namespace gr
{

BaseTexture::~BaseTexture() = default;

Texture::~Texture() = default;

} // namespace gr
