// Drawing of particle systems: one quad per particle, two triangles, into a
// primitive held by the system, on the programmable (platform 5),
// fixed-point (4) and pre-transformed (0) contexts.
#include <hgr/ParticleSystem.h>

#include <gr/Context.h>
#include <gr/ContextObject.h>
#include <gr/Primitive.h>
#include <gr/Shader.h>
#include <gr/VertexFormat.h>
#include <hgr/Camera.h>
#include <lang/Debug.h>
#include <lang/Float.h>
#include <lang/assert.h>
#include <math/float3x4.h>
#include <math/float4.h>
#include <math/float4x4.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace hgr
{

namespace
{

enum Platform
{
    PLATFORM_PRETRANSFORMED = 0,
    PLATFORM_FIXEDPOINT = 4,
    PLATFORM_PROGRAMMABLE = 5
};

/** Quad corners in the order top left, top right, bottom right, bottom left. */
const int CORNERS = 4;
/** The two triangles of a quad, as corner numbers. */
const int TRIANGLE_CORNERS[6] = {0, 1, 2, 0, 2, 3};
/** Nearest depth in front of the camera's front plane that is still drawn. */
const float FRONT_MARGIN = 0.00001f;
/** Texture coordinates of the fixed-point path are 1/4096 units. */
const float FIXED_UV_SCALE = 4096.f;

uint32_t channel(float value)
{
    const float v = value * 255.f;
    if (!(v > 0.f))
        return 0;
    if (v >= 255.f)
        return 255;
    return static_cast<uint32_t>(v);
}

int16_t toInt16(float value)
{
    if (!(value > -32768.f))
        return -32768;
    if (value > 32767.f)
        return 32767;
    return static_cast<int16_t>(std::lround(value));
}

void write(uint8_t* array, int pitch, int vertex, const void* data, int size)
{
    std::memcpy(array + static_cast<size_t>(vertex) * static_cast<size_t>(pitch), data, static_cast<size_t>(size));
}

} // namespace

/** One drawing call: the camera's transforms and the per-particle geometry shared by the three paths. */
class ParticleSystem::Renderer
{
public:
    Renderer(ParticleSystem& system, gr::Context* context, Camera* camera) :
        m_system(system),
        m_desc(*system.m_desc),
        m_context(context),
        m_view(camera->viewTransform()),
        m_projection(camera->projectionTransform()),
        m_minDepth(camera->front() + FRONT_MARGIN),
        m_roll(0.f),
        m_stretched(!(m_desc.particleSpriteElasticity.getType() == math::Domain::DOMAIN_CONSTANT &&
                      m_desc.particleSpriteElasticity.getParameter(0) == 0.f))
    {
        if (m_desc.view == VIEW_WORLDUP)
            m_roll = worldUpRoll();
    }

    void draw(int platform)
    {
        switch (platform)
        {
        case PLATFORM_PROGRAMMABLE:
            drawProgrammable();
            break;
        case PLATFORM_FIXEDPOINT:
            drawFixedPoint();
            break;
        case PLATFORM_PRETRANSFORMED:
            drawPreTransformed();
            break;
        default:
            lang::Debug::printf("Particle systems used but ParticleSystem::render() not implemented on this platform!\n");
            break;
        }
    }

private:
    ParticleSystem& m_system;
    Description& m_desc;
    gr::Context* m_context;
    math::float3x4 m_view;
    math::float4x4 m_projection;
    float m_minDepth;
    float m_roll;
    bool m_stretched;

    /** Quads the primitive holds: every particle of every emission. */
    int capacity() const { return m_desc.systemMaxEmissions * m_desc.emissionMaxParticles; }

    /**
     * The camera's roll against the world's up axis: the angle that turns
     * the view's up axis onto the world's up axis seen in view space.
     */
    float worldUpRoll() const
    {
        const math::float3 up = m_view.rotate(math::float3(0.f, 1.f, 0.f));
        const float len = std::sqrt(up.x * up.x + up.y * up.y);
        if (!(len > lang::Float::MIN_VALUE))
            return 0.f;
        float c = up.y / len;
        c = c < -1.f ? -1.f : (c > 1.f ? 1.f : c);
        const float angle = std::acos(c);
        return up.x > 0.f ? -angle : angle;
    }

    bool visible(const math::float3& viewPoint, math::float4* clip, float minW) const
    {
        if (!(viewPoint.z >= m_minDepth))
            return false;
        *clip = m_projection * math::float4(viewPoint, 1.f);
        return clip->w > minW;
    }

    /**
     * The four corners of the particle's quad in clip space, or false when
     * the particle is not drawn.
     */
    bool quad(const Particle& p, math::float4 clip[CORNERS]) const
    {
        const math::float3 centre = m_view.transform(p.position);
        math::float4 centreClip;
        if (!visible(centre, &centreClip, 1e-9f))
            return false;
        const float h = p.size * 0.5f;

        math::float3 right;
        math::float3 up;
        bool cornersVary = true;
        if (m_stretched)
        {
            // Stretched along the velocity seen from the camera, by the
            // particle's elasticity, and never shorter than its size.
            const math::float3 s = m_view.rotate(p.velocity) * p.elasticity;
            const float len = s.length();
            up = len > 1e-9f ? s * (h / len) + s * 0.5f : math::float3(0.f, h, 0.f);
            const float across = std::sqrt(up.x * up.x + up.y * up.y);
            right = across > 1e-9f ? math::float3(up.y, -up.x, 0.f) * (h / across) : math::float3(h, 0.f, 0.f);
        }
        else if (m_desc.particleAlignedToUserNormal)
        {
            // In the plane across the user normal, turned by the rotation.
            const float c = std::cos(p.rotation);
            const float sn = std::sin(p.rotation);
            const math::float3 a = m_system.m_userNormalBasis.getColumn(0);
            const math::float3 b = m_system.m_userNormalBasis.getColumn(1);
            right = m_view.rotate(a * c + b * sn) * h;
            up = m_view.rotate(b * c - a * sn) * h;
        }
        else
        {
            // Facing the camera, turned by the rotation (and the roll).
            const float angle = p.rotation + m_roll;
            const float c = std::cos(angle);
            const float sn = std::sin(angle);
            right = math::float3(c * h, sn * h, 0.f);
            up = math::float3(-sn * h, c * h, 0.f);
            cornersVary = false;
        }

        const math::float3 corners[CORNERS] = {centre - right + up, centre + right + up, centre + right - up,
                                               centre - right - up};
        for (int i = 0; i < CORNERS; ++i)
        {
            if (cornersVary)
            {
                if (!visible(corners[i], &clip[i], lang::Float::MIN_VALUE))
                    return false;
            }
            else
            {
                clip[i] = m_projection * math::float4(corners[i], 1.f);
            }
        }
        return true;
    }

    /** c2 in bits 0-7, c1 in 8-15, c0 in 16-23 and alpha in 24-31. */
    static uint32_t colour(const Particle& p)
    {
        return channel(p.color[2]) | channel(p.color[1]) << 8 | channel(p.color[0]) << 16 | channel(p.alpha) << 24;
    }

    /** Texture coordinates of the quad's corners for the particle's frame. */
    void frameCoordinates(const Particle& p, float uv[CORNERS][2]) const
    {
        const int f = p.textureFrame;
        ZO_ASSERT(f >= 0 && 2 * f + 1 < m_desc.uvcache.size());
        const float u = m_desc.uvcache[2 * f];
        const float v = m_desc.uvcache[2 * f + 1];
        const float step = m_desc.frameStep;
        const float corners[CORNERS][2] = {{u, v}, {u + step, v}, {u + step, v + step}, {u, v + step}};
        std::memcpy(uv, corners, sizeof corners);
    }

    /** Screen position (pixels, y down), depth and 1/w of a clip-space point. */
    math::float4 toScreen(const math::float4& clip) const
    {
        const float rhw = 1.f / clip.w;
        const float w = static_cast<float>(m_context->width());
        const float h = static_cast<float>(m_context->height());
        return math::float4((clip.x * rhw * 0.5f + 0.5f) * w, (0.5f - clip.y * rhw * 0.5f) * h, clip.z * rhw, rhw);
    }

    /**
     * Calls emit(particle, corners) for every drawn particle with its
     * number among the drawn ones; returns how many were drawn.
     */
    template <class Emit>
    int forEachQuad(Emit emit) const
    {
        int drawn = 0;
        const lang::Array<Emission>& emissions = m_system.m_emissions;
        for (int e = 0; e < emissions.size(); ++e)
        {
            const lang::Array<Particle>& particles = emissions[e].particles;
            for (int i = 0; i < particles.size(); ++i)
            {
                math::float4 clip[CORNERS];
                if (!quad(particles[i], clip))
                    continue;
                ZO_ASSERT(drawn < capacity());
                emit(particles[i], clip, drawn);
                ++drawn;
            }
        }
        return drawn;
    }

    static uint8_t* dataOf(gr::Primitive* prim, gr::VertexFormat::DataType dt, gr::VertexFormat::DataFormat df,
                           int pitchMultiple, int* pitch)
    {
        ZO_ASSERT(prim->vertexFormat().getDataFormat(dt) == df);
        uint8_t* data = nullptr;
        prim->getVertexDataPtr(dt, &data, pitch);
        ZO_ASSERT(data != nullptr && *pitch % pitchMultiple == 0);
        return data;
    }

    /** Draws the primitive with the description's shader, its vertices already transformed. */
    void submit(gr::Primitive* prim) const
    {
        gr::Shader* shader = m_desc.shader;
        prim->setShader(shader);
        const int passes = shader->begin();
        const math::float4x4 identity = math::float4x4::identity();
        const gr::Shader::ParamType transforms[] = {gr::Shader::WORLDTM, gr::Shader::VIEWTM, gr::Shader::PROJTM,
                                                    gr::Shader::VIEWPROJTM, gr::Shader::TOTALTM};
        for (gr::Shader::ParamType param : transforms)
            shader->setMatrix(param, identity);
        for (int pass = 0; pass < passes; ++pass)
        {
            shader->beginPass(pass);
            prim->render();
            shader->endPass();
        }
        shader->end();
    }

    /** Four-float positions of the given type, colour words and two-float texture coordinates. */
    static gr::VertexFormat sixVertexFormat(gr::VertexFormat::DataType positionType)
    {
        gr::VertexFormat vf;
        vf.setDataFormat(positionType, gr::VertexFormat::DF_V4_32);
        vf.addDiffuse(gr::VertexFormat::DF_V4_8).addTextureCoordinate(gr::VertexFormat::DF_V2_32);
        return vf;
    }

    /** Six vertices a quad: clip-space positions, colours and texture coordinates. */
    void drawProgrammable()
    {
        if (!m_system.m_primitive)
            m_system.m_primitive = m_context->getDynamicPrimitive(
                gr::Primitive::PRIM_TRI, sixVertexFormat(gr::VertexFormat::DT_POSITION), capacity() * 6, 0);
        drawSixVertexQuads(gr::VertexFormat::DT_POSITION, [](const math::float4& clip) { return clip; });
    }

    /** Six vertices a quad: screen positions with depth and 1/w, colours and texture coordinates. */
    void drawPreTransformed()
    {
        if (!m_system.m_primitive)
            m_system.m_primitive =
                m_context->createPrimitive(gr::Primitive::PRIM_TRI, sixVertexFormat(gr::VertexFormat::DT_POSITIONT),
                                           capacity() * 6, 0, static_cast<gr::Context::UsageFlags>(2));
        drawSixVertexQuads(gr::VertexFormat::DT_POSITIONT,
                           [this](const math::float4& clip) { return toScreen(clip); });
    }

    template <class Position>
    void drawSixVertexQuads(gr::VertexFormat::DataType positionType, Position position)
    {
        gr::Primitive* prim = m_system.m_primitive;
        int drawn = 0;
        {
            gr::ContextObject::Lock lock(prim, gr::ContextObject::LOCK_WRITE);
            int posPitch = 0;
            int colourPitch = 0;
            int uvPitch = 0;
            uint8_t* pos = dataOf(prim, positionType, gr::VertexFormat::DF_V4_32, 4, &posPitch);
            uint8_t* colours = dataOf(prim, gr::VertexFormat::DT_DIFFUSE, gr::VertexFormat::DF_V4_8, 4, &colourPitch);
            uint8_t* uvs = dataOf(prim, gr::VertexFormat::DT_TEX0, gr::VertexFormat::DF_V2_32, 4, &uvPitch);
            drawn = forEachQuad([&](const Particle& p, const math::float4* clip, int index) {
                const uint32_t c = colour(p);
                float uv[CORNERS][2];
                frameCoordinates(p, uv);
                for (int k = 0; k < 6; ++k)
                {
                    const int vertex = index * 6 + k;
                    const int corner = TRIANGLE_CORNERS[k];
                    const math::float4 at = position(clip[corner]);
                    const float xyzw[4] = {at.x, at.y, at.z, at.w};
                    write(pos, posPitch, vertex, xyzw, sizeof xyzw);
                    write(colours, colourPitch, vertex, &c, sizeof c);
                    write(uvs, uvPitch, vertex, uv[corner], sizeof uv[corner]);
                }
            });
            prim->setVertexRangeBegin(0);
            prim->setVertexRangeEnd(drawn * 6);
        }
        if (drawn > 0)
            submit(prim);
    }

    /**
     * Four vertices and six indices a quad: 16-bit screen positions with
     * depth, and 16-bit texture coordinates scaled by 1/4096; no colour.
     */
    void drawFixedPoint()
    {
        if (m_desc.particleAlignedToUserNormal)
        {
            // This path has no way to align quads to the user normal; the
            // flag comes from the description file, so it is reported, not asserted.
            lang::Debug::printf("Particle system %s: particleAlignedToUserNormal not drawn on this platform\n",
                                m_system.name().c_str());
            return;
        }
        if (!m_system.m_primitive)
            createFixedPointPrimitive();

        gr::Primitive* prim = m_system.m_primitive;
        int drawn = 0;
        {
            gr::ContextObject::Lock lock(prim, gr::ContextObject::LOCK_WRITE);
            int posPitch = 0;
            int uvPitch = 0;
            uint8_t* pos = dataOf(prim, gr::VertexFormat::DT_POSITION, gr::VertexFormat::DF_V3_16, 2, &posPitch);
            uint8_t* uvs = dataOf(prim, gr::VertexFormat::DT_TEX0, gr::VertexFormat::DF_V2_16, 2, &uvPitch);
            drawn = forEachQuad([&](const Particle& p, const math::float4* clip, int index) {
                float uv[CORNERS][2];
                frameCoordinates(p, uv);
                for (int k = 0; k < CORNERS; ++k)
                {
                    const int vertex = index * CORNERS + k;
                    const math::float4 at = toScreen(clip[k]);
                    const int16_t xyz[3] = {toInt16(at.x), toInt16(at.y), toInt16(at.z * 32767.f)};
                    const int16_t st[2] = {toInt16(uv[k][0] * FIXED_UV_SCALE), toInt16(uv[k][1] * FIXED_UV_SCALE)};
                    write(pos, posPitch, vertex, xyz, sizeof xyz);
                    write(uvs, uvPitch, vertex, st, sizeof st);
                }
            });
            prim->setVertexRangeBegin(0);
            prim->setVertexRangeEnd(drawn * CORNERS);
            prim->setIndexRangeBegin(0);
            prim->setIndexRangeEnd(drawn * 6);
        }
        if (drawn > 0)
            submit(prim);
    }

    void createFixedPointPrimitive()
    {
        gr::VertexFormat vf;
        vf.addPosition(gr::VertexFormat::DF_V3_16).addTextureCoordinate(gr::VertexFormat::DF_V2_16);
        const int quads = capacity();
        lang::Ptr<gr::Primitive> prim = m_context->createPrimitive(gr::Primitive::PRIM_TRI, vf, quads * CORNERS,
                                                                   quads * 6, static_cast<gr::Context::UsageFlags>(2));
        prim->setVertexTextureCoordinateScaleBias(math::float4(1.f / FIXED_UV_SCALE, 0.f, 0.f, 0.f));
        {
            // The quads' triangles never change: the indices are written once.
            gr::ContextObject::Lock lock(prim, gr::ContextObject::LOCK_WRITE);
            uint16_t* indices = nullptr;
            int indexSize = 0;
            prim->getIndexDataPtr(&indices, &indexSize);
            ZO_ASSERT(indices != nullptr && indexSize == 2);
            for (int q = 0; q < quads; ++q)
            {
                for (int k = 0; k < 6; ++k)
                    indices[q * 6 + k] = static_cast<uint16_t>(q * CORNERS + TRIANGLE_CORNERS[k]);
            }
        }
        m_system.m_primitive = prim;
    }
};

void ParticleSystem::render(gr::Context* context, Camera* camera, int priority)
{
    if (!m_desc->shader || m_desc->shader->priority() != priority || m_emissions.size() == 0)
        return;
    m_timeSinceRender = 0.f;
    Renderer(*this, context, camera).draw(context->platform());
}

} // namespace hgr
