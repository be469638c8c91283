#ifndef GR_OGLES_EGL_RENDERBATCHERCONTEXT_H
#define GR_OGLES_EGL_RENDERBATCHERCONTEXT_H

#include <gr/Context.h>
#include <gr/Primitive.h>

namespace gr
{

class Rect;
class VertexFormat;
struct RenderState2D;

/**
 * What the two-dimensional render batcher needs of the context that owns
 * it: the OpenGL ES context implements it next to gr::Context (the names
 * and signatures are the same, so one override serves both). The batcher
 * keeps a plain pointer to it, so it must outlive the batcher.
 */
class EGL_RenderBatcherContext
{
public:
    /** The current two-dimensional render state. */
    virtual RenderState2D& getRenderState2D() = 0;

    /** The context's counters (gr::Context::statistics()). */
    virtual Context::Statistics& statistics() = 0;

    /** A shared system-memory primitive of at least the given size, for drawing once. */
    virtual Primitive* getDynamicPrimitive(Primitive::PrimType type, const VertexFormat& vf, int vertices,
                                           int indices) = 0;

    virtual void setClipRect(const Rect& rect) = 0;
    virtual void setOrthographicProjection() = 0;

protected:
    ~EGL_RenderBatcherContext() = default;
};

} // namespace gr

#endif
