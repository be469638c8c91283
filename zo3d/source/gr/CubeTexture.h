#ifndef GR_CUBETEXTURE_H
#define GR_CUBETEXTURE_H

#include <gr/BaseTexture.h>

namespace gr
{

/**
 * A texture of six square faces sampled by direction. The rendering
 * interface can be asked for one (Context::createCubeTexture); the OpenGL ES
 * context has none and refuses the request, so no implementation exists.
 * width() and height() are the size of one face.
 */
class CubeTexture : public BaseTexture
{
public:
    CubeTexture() : BaseTexture(CLASSID_TEXTURE) {}
    ~CubeTexture() override;
};

} // namespace gr

#endif
