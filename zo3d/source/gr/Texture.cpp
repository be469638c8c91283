/*
 * Defines the defaulted virtual destructors of BaseTexture, Texture and CubeTexture out of line.
 */
#include <gr/CubeTexture.h>
#include <gr/Texture.h>

namespace gr
{

BaseTexture::~BaseTexture() = default;

Texture::~Texture() = default;

CubeTexture::~CubeTexture() = default;

} // namespace gr
