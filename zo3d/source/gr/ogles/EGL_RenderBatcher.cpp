#include <gr/ogles/EGL_RenderBatcher.h>

#include <gr/Primitive.h>
#include <gr/Texture.h>
#include <gr/VertexFormat.h>
#include <gr/ogles/EGL_RenderBatcherContext.h>
#include <lang/assert.h>
#include <math/float4x4.h>

#include <cstring>

namespace gr
{

namespace
{

/** Corner order of a quad's two triangles, which share the diagonal from corner 1 to corner 2. */
const int QUAD_CORNERS[6] = {0, 1, 2, 2, 1, 3};

bool sameBits(float a, float b)
{
    return 0 == std::memcmp(&a, &b, sizeof(float));
}

/** Clears a flag for its lifetime and sets it again when it ends (also on an exception). */
class NotReady
{
public:
    explicit NotReady(bool& ready) : m_ready(ready) { m_ready = false; }
    ~NotReady() { m_ready = true; }

    NotReady(const NotReady&) = delete;
    NotReady& operator=(const NotReady&) = delete;

private:
    bool& m_ready;
};

} // namespace

EGL_RenderBatcher::EGL_RenderBatcher(EGL_RenderBatcherContext* context) :
    m_state(),
    m_type(TYPE_IMAGE),
    m_context(context),
    m_image(),
    m_shader(),
    m_lineWidth(1),
    m_positions(),
    m_uv(),
    m_colours(),
    m_ready(true)
{
    ZO_ASSERT(context != nullptr);
}

EGL_RenderBatcher::~EGL_RenderBatcher() = default;

void EGL_RenderBatcher::render(Type type, Shader* shader, const math::float3* positions, const math::float2* uv,
                               const math::float4* colours, Image* image, int lineWidth)
{
    ZO_ASSERT(type == TYPE_LINE || type == TYPE_FILL || type == TYPE_IMAGE);

    if (type == TYPE_IMAGE)
        m_context->statistics().renderedImages += 1;

    if (pending())
    {
        const RenderState2D& current = m_context->getRenderState2D();
        const bool uvDiffers = (uv != nullptr) != (m_uv.size() > 0);
        const bool coloursDiffer = (colours != nullptr) != (m_colours.size() > 0);
        if (type != m_type || (type == TYPE_LINE && lineWidth != m_lineWidth) || image != m_image.get() ||
            shader != m_shader.get() || !(current.clip == m_state.clip) || !sameBits(current.alphaFactor, m_state.alphaFactor) || uvDiffers ||
            coloursDiffer)
        {
            flush();
        }
    }

    add(type, shader, positions, uv, colours, image, lineWidth);
}

void EGL_RenderBatcher::add(Type type, Shader* shader, const math::float3* positions, const math::float2* uv,
                            const math::float4* colours, Image* image, int lineWidth)
{
    ZO_ASSERT(type == TYPE_LINE || type == TYPE_FILL || type == TYPE_IMAGE);
    ZO_ASSERT(positions != nullptr);

    if (!pending())
    {
        m_type = type;
        m_shader = shader;
        m_image = image;
        m_lineWidth = lineWidth;
        m_state = m_context->getRenderState2D();
    }

    if (type == TYPE_LINE)
    {
        for (int i = 0; i < 2; ++i)
        {
            m_positions.add(positions[i]);
            if (uv)
                m_uv.add(uv[i]);
            if (colours)
                m_colours.add(colours[i]);
        }
    }
    else
    {
        for (int corner : QUAD_CORNERS)
        {
            m_positions.add(positions[corner]);
            if (uv)
                m_uv.add(uv[corner]);
            if (colours)
                m_colours.add(colours[corner]);
        }
    }
}

void EGL_RenderBatcher::flush()
{
    if (!m_ready || !pending())
        return;

    if (m_type == TYPE_IMAGE)
        m_context->statistics().renderedImageFlushes += 1;

    {
        NotReady guard(m_ready);
        // Nothing can draw a batch without a shader: it is dropped rather
        // than left to grow.
        if (m_shader)
            draw();
        reset();
    }
}

void EGL_RenderBatcher::draw()
{
    const int count = m_positions.size();
    const bool hasUv = m_uv.size() > 0;
    const bool hasColours = m_colours.size() > 0;
    // Elements of a batch agree on uv and colours (render() breaks the batch otherwise).
    ZO_ASSERT(!hasUv || m_uv.size() == count);
    ZO_ASSERT(!hasColours || m_colours.size() == count);

    VertexFormat vf;
    vf.addPosition(VertexFormat::DF_V3_32);
    if (hasUv)
        vf.addTextureCoordinate(VertexFormat::DF_V2_32);
    if (hasColours)
        vf.addDiffuse(VertexFormat::DF_V4_8);

    Primitive* prim = m_context->getDynamicPrimitive(
        m_type == TYPE_LINE ? Primitive::PRIM_LINE : Primitive::PRIM_TRI, vf, count, 0);
    ZO_ASSERT(prim != nullptr);
    {
        Primitive::Lock lock(prim, Primitive::LOCK_WRITE);
        prim->setVertexData(VertexFormat::DT_POSITION, 0, m_positions.data(), VertexFormat::DF_V3_32, count);
        if (hasUv)
            prim->setVertexData(VertexFormat::DT_TEX0, 0, m_uv.data(), VertexFormat::DF_V2_32, count);
        if (hasColours)
            prim->setVertexData(VertexFormat::DT_DIFFUSE, 0, m_colours.data(), VertexFormat::DF_V4_32, count);
        prim->setVertexRangeBegin(0);
        prim->setVertexRangeEnd(count);
    }

    m_context->setClipRect(m_state.clip);
    m_context->setOrthographicProjection();

    Shader* shader = m_shader;
    if (m_type == TYPE_LINE)
        shader->setFloat("LINE_WIDTH", static_cast<float>(m_lineWidth));
    shader->setFloat("ALPHA_FACTOR", m_state.alphaFactor);
    if (m_image)
        shader->setTexture("BASEMAP", m_image->getTexture());

    prim->setShader(shader);
    const int passes = shader->begin();
    const math::float4x4 identity(1.0f);
    shader->setMatrix(Shader::WORLDTM, identity);
    shader->setMatrix(Shader::VIEWTM, identity);
    for (int i = 0; i < passes; ++i)
    {
        shader->beginPass(i);
        prim->render();
        shader->endPass();
    }
    shader->end();
}

void EGL_RenderBatcher::reset()
{
    m_ready = false;
    m_positions.clear();
    m_uv.clear();
    m_colours.clear();
    m_image = nullptr;
    m_shader = nullptr;
    m_ready = true;
}

} // namespace gr
