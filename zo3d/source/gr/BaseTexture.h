#ifndef GR_BASETEXTURE_H
#define GR_BASETEXTURE_H

#include <gr/ContextObject.h>
#include <gr/SurfaceFormat.h>

namespace gr
{

/** Pixel data in graphics memory: a size and a pixel format. */
class BaseTexture : public ContextObject
{
public:
    explicit BaseTexture(ClassId classId) : ContextObject(classId) {}
    ~BaseTexture() override;

    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual SurfaceFormat format() const = 0;
};

} // namespace gr

#endif
