#ifndef GR_OGLES_EGL_PRIMITIVECONTEXT_H
#define GR_OGLES_EGL_PRIMITIVECONTEXT_H

#include <gr/Context.h>

namespace math
{
class float4;
class float4x4;
} // namespace math

namespace gr
{

class SortBuffer;

/**
 * What OpenGL ES primitives need of the context that creates them: the
 * OpenGL ES context implements it next to gr::Context and passes itself to
 * every primitive it makes; it must outlive them. Tests implement it
 * directly.
 */
class EGL_PrimitiveContext
{
public:
    virtual ~EGL_PrimitiveContext();

    /** The camera position a sorting shader last stored; triangles sort by their distance to it. */
    virtual const math::float4& eyePoint() const = 0;

    /** The world transform the triangles are sorted under. */
    virtual const math::float4x4& worldMatrix() const = 0;

    /** Scratch memory lent to the triangle sorts. */
    virtual SortBuffer& sortBuffer() = 0;

    /** The context's counters (gr::Context::statistics()). */
    virtual Context::Statistics& statistics() = 0;
};

} // namespace gr

#endif
