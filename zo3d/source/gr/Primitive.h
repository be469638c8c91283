#ifndef GR_PRIMITIVE_H
#define GR_PRIMITIVE_H

#include <gr/ContextObject.h>

namespace gr
{

/**
 * Geometry object of the rendering interface: a vertex set with optional
 * 16-bit indices, a topology, a shader and draw ranges, created by the
 * context (Context::createPrimitive, Context::getDynamicPrimitive).
 */
class Primitive : public ContextObject
{
public:
    /** Topology; the OpenGL ES mode follows in the comment. */
    enum PrimType
    {
        PRIM_POINT = 0,     // GL_POINTS
        PRIM_LINE = 1,      // GL_LINES
        PRIM_LINESTRIP = 2, // GL_LINE_STRIP
        PRIM_TRI = 3,       // GL_TRIANGLES
        PRIM_TRISTRIP = 4,  // GL_TRIANGLE_STRIP
        PRIM_TRIFAN = 5     // GL_TRIANGLE_FAN
    };

protected:
    Primitive() : ContextObject(CLASSID_PRIMITIVE) {}
};

} // namespace gr

#endif
