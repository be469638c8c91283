#ifndef TESTS_SUPPORT_TESTBATCHERCONTEXT_H
#define TESTS_SUPPORT_TESTBATCHERCONTEXT_H

// What the two-dimensional render batcher (and the primitives it draws
// through) need of the OpenGL ES context, for tests and benchmarks that run
// the batcher without it: the current render state, the statistics, one
// dynamic primitive per type and vertex format, replaced by a larger one
// when too small (primitivesMade counts the ones made, dynamic is the last
// one handed out; release() drops them all), the clip rectangles passed
// to setClipRect (clips, when recordClips is set) and an orthographic
// projection onto a width x height pixel surface with y pointing down
// (projections counts the calls). Needs a current OpenGL ES context.

#include <gr/Rect.h>
#include <gr/RenderState2D.h>
#include <gr/SortBuffer.h>
#include <gr/ogles/EGL_Primitive.h>
#include <gr/ogles/EGL_PrimitiveContext.h>
#include <gr/ogles/EGL_RenderBatcherContext.h>
#include <gr/ogles/EGL_State.h>
#include <lang/Ptr.h>
#include <math/float4.h>
#include <math/float4x4.h>

#include <vector>

namespace test
{

class TestBatcherContext : public gr::EGL_RenderBatcherContext, public gr::EGL_PrimitiveContext
{
public:
    gr::RenderState2D state;
    gr::Context::Statistics stats;
    bool recordClips = true;
    std::vector<gr::Rect> clips;
    int projections = 0;
    int primitivesMade = 0;
    gr::EGL_Primitive* dynamic = nullptr;

    TestBatcherContext(int width, int height) : m_width(width), m_height(height) {}

    gr::RenderState2D& getRenderState2D() override { return state; }
    gr::Context::Statistics& statistics() override { return stats; }

    gr::Primitive* getDynamicPrimitive(gr::Primitive::PrimType type, const gr::VertexFormat& vf, int vertices,
                                       int indices) override
    {
        lang::Ptr<gr::EGL_Primitive>* slot = nullptr;
        for (lang::Ptr<gr::EGL_Primitive>& p : m_primitives)
        {
            if (p->type() == type && p->vertexFormat() == vf)
                slot = &p;
        }
        if (!slot)
        {
            m_primitives.emplace_back();
            slot = &m_primitives.back();
        }
        if (!*slot || (*slot)->vertices() < vertices || (*slot)->indices() < indices)
        {
            *slot = new gr::EGL_Primitive(this, type, vf, vertices, indices, gr::Context::USAGE_DYNAMIC);
            ++primitivesMade;
        }
        dynamic = slot->get();
        return dynamic;
    }

    /** Drops the primitives (before the OpenGL ES context goes). */
    void release()
    {
        dynamic = nullptr;
        m_primitives.clear();
    }

    void setClipRect(const gr::Rect& rect) override
    {
        if (recordClips)
            clips.push_back(rect);
    }

    void setOrthographicProjection() override
    {
        ++projections;
        const float w = static_cast<float>(m_width);
        const float h = static_cast<float>(m_height);
        // Row-major, as the state cache takes it.
        const float m[16] = {2.f / w, 0, 0, -1, 0, -2.f / h, 0, 1, 0, 0, -1, 0, 0, 0, 0, 1};
        gr::EGL_State::setMatrixMode(GL_PROJECTION);
        gr::EGL_State::loadMatrixf(m);
    }

    const math::float4& eyePoint() const override { return m_eye; }
    const math::float4x4& worldMatrix() const override { return m_world; }
    gr::SortBuffer& sortBuffer() override { return m_sort; }

private:
    int m_width;
    int m_height;
    math::float4 m_eye = math::float4(0, 0, 0, 1);
    math::float4x4 m_world = math::float4x4(1.f);
    gr::SortBuffer m_sort;
    std::vector<lang::Ptr<gr::EGL_Primitive>> m_primitives;
};

} // namespace test

#endif
