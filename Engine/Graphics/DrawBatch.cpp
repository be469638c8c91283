#include <Graphics/DrawBatch.h>

#include <Graphics/Texture.h>

#include <lang/assert.h>

#include <GLES/gl.h>

#include <cmath>
#include <cstddef>
#include <cstring>

namespace gw
{

namespace
{

const float kByteToFloat = 255.0f;

} // namespace

void DrawBatch::ApplyBlending(BlendingType::Enum mode)
{
    GLenum source = GL_ONE;
    GLenum destination = GL_ZERO;
    switch (mode)
    {
    case BlendingType::Off:
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        return;
    case BlendingType::Alpha: source = GL_SRC_ALPHA; destination = GL_ONE_MINUS_SRC_ALPHA; break;
    case BlendingType::Additive: source = GL_SRC_ALPHA; destination = GL_ONE; break;
    case BlendingType::Screen: source = GL_ONE; destination = GL_ONE_MINUS_SRC_COLOR; break;
    case BlendingType::Premultiplied: source = GL_ONE; destination = GL_ONE_MINUS_SRC_ALPHA; break;
    case BlendingType::Multiply: source = GL_DST_COLOR; destination = GL_ZERO; break;
    default: return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(source, destination);
}

void DrawBatch::ApplyEnvironment(const Environment& e)
{
    if (!e.interpolate)
    {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        return;
    }
    // texture × t + colour × (1 - t), the texture's alpha.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
    const GLfloat constant[4] = {1.0f, 1.0f, 1.0f, e.t};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
}

bool DrawBatch::Key::operator==(const Key& o) const
{
    return texture == o.texture && blending == o.blending && environment == o.environment && scissor == o.scissor &&
           (!scissor || (box[0] == o.box[0] && box[1] == o.box[1] && box[2] == o.box[2] && box[3] == o.box[3]));
}

DrawBatch::DrawBatch()
    : m_vertices(new Vertex[VertexCapacity]), m_indices(new unsigned short[IndexCapacity]), m_vertexCount(0),
      m_indexCount(0), m_runCount(0), m_depth(0), m_color{1.0f, 1.0f, 1.0f, 1.0f}, m_key(), m_glSet(false),
      m_glKey(), m_active(false), m_stats(), m_recording(nullptr), m_suspended(false), m_texturesSeen()
{
    m_stack[0] = Affine{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    m_key.blending = BlendingType::Premultiplied;
    m_key.environment = Environment{false, 1.0f};
}

DrawBatch::~DrawBatch()
{
    delete[] m_vertices;
    delete[] m_indices;
}

void DrawBatch::Begin()
{
    if (m_active)
        return;
    m_active = true;
    m_depth = 0;
    m_stack[0] = Affine{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    m_color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    m_key.scissor = false;
    m_glSet = false;
}

void DrawBatch::End()
{
    if (!m_active)
        return;
    DrawRuns();
    PutBackDefaults();
    m_active = false;
    m_key.scissor = false;
}

void DrawBatch::PutBackDefaults()
{
    if (m_glSet)
    {
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        if (m_glKey.scissor)
            glDisable(GL_SCISSOR_TEST);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    m_glSet = false;
}

void DrawBatch::Flush()
{
    DrawRuns();
}

void DrawBatch::Push()
{
    ZO_ASSERT(m_depth + 1 < MaxDepth);
    m_stack[m_depth + 1] = m_stack[m_depth];
    ++m_depth;
}

void DrawBatch::Pop()
{
    ZO_ASSERT(m_depth > 0);
    --m_depth;
}

void DrawBatch::Translate(float x, float y)
{
    Affine& m = m_stack[m_depth];
    m.tx += m.a * x + m.c * y;
    m.ty += m.b * x + m.d * y;
}

void DrawBatch::Rotate(float angle)
{
    Affine& m = m_stack[m_depth];
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const Affine o = m;
    m.a = o.a * c + o.c * s;
    m.b = o.b * c + o.d * s;
    m.c = o.c * c - o.a * s;
    m.d = o.d * c - o.b * s;
}

void DrawBatch::Scale(float x, float y)
{
    Affine& m = m_stack[m_depth];
    m.a *= x;
    m.b *= x;
    m.c *= y;
    m.d *= y;
}

void DrawBatch::SetTexture(unsigned int texture)
{
    m_key.texture = texture;
}

void DrawBatch::SetBlending(BlendingType::Enum mode)
{
    m_key.blending = mode;
}

void DrawBatch::SetEnvironment(const Environment& environment)
{
    m_key.environment = environment;
}

void DrawBatch::SetScissor(int x, int y, int w, int h)
{
    m_key.scissor = true;
    m_key.box[0] = x;
    m_key.box[1] = y;
    m_key.box[2] = w;
    m_key.box[3] = h;
}

void DrawBatch::ClearScissor()
{
    m_key.scissor = false;
}

bool DrawBatch::MakeRoom(int vertices, int indices)
{
    if (vertices > VertexCapacity || indices > IndexCapacity)
        return false;
    if (m_vertexCount + vertices > VertexCapacity || m_indexCount + indices > IndexCapacity || m_runCount == MaxRuns)
        DrawRuns();
    return true;
}

void DrawBatch::AddRun(int vertexCount)
{
    const int first = m_vertexCount - vertexCount;
    if (m_runCount > 0)
    {
        Run& last = m_runs[m_runCount - 1];
        if (last.key == m_key && last.firstIndex + last.indexCount == first)
        {
            last.indexCount += vertexCount;
            return;
        }
    }
    m_runs[m_runCount++] = Run{m_key, first, vertexCount};
}

void DrawBatch::AddTriangles(int count, const float* xy, int xyStride, const float* uv, int uvStride,
                             const unsigned char* rgba, int rgbaStride, int indexCount, const unsigned short* indices)
{
    ZO_ASSERT(m_active);
    if (count <= 0 || indexCount <= 0 || !MakeRoom(indexCount, 0))
        return;
    const Affine& m = m_stack[m_depth];
    const unsigned char* p = reinterpret_cast<const unsigned char*>(xy);
    const unsigned char* t = reinterpret_cast<const unsigned char*>(uv);
    // The triangles are stored unindexed: the driver then draws them without
    // scanning (and caching) index ranges, which allocates.
    Vertex* out = m_vertices + m_vertexCount;
    for (int k = 0; k < indexCount; ++k)
    {
        const int i = indices[k];
        // An index past the vertices given is a programming error of the caller.
        ZO_ASSERT(i < count);
        const float* position = reinterpret_cast<const float*>(p + static_cast<ptrdiff_t>(i) * xyStride);
        const float* coordinate = reinterpret_cast<const float*>(t + static_cast<ptrdiff_t>(i) * uvStride);
        Vertex& v = out[k];
        v.x = m.a * position[0] + m.c * position[1] + m.tx;
        v.y = m.b * position[0] + m.d * position[1] + m.ty;
        v.u = coordinate[0];
        v.v = coordinate[1];
        if (rgba)
        {
            const unsigned char* c = rgba + static_cast<ptrdiff_t>(i) * rgbaStride;
            v.r = c[0] / kByteToFloat;
            v.g = c[1] / kByteToFloat;
            v.b = c[2] / kByteToFloat;
            v.a = c[3] / kByteToFloat;
        }
        else
        {
            v.r = m_color.r;
            v.g = m_color.g;
            v.b = m_color.b;
            v.a = m_color.a;
        }
    }
    m_vertexCount += indexCount;
    AddRun(indexCount);
}

void DrawBatch::AddQuad(const float (&xy)[8], const float (&uv)[8])
{
    static const unsigned short order[6] = {0, 1, 2, 1, 2, 3};
    AddTriangles(4, xy, 2 * sizeof(float), uv, 2 * sizeof(float), nullptr, 0, 6, order);
}

void DrawBatch::ApplyKey(const Key& key, bool force)
{
    if (force || key.texture != m_glKey.texture)
        glBindTexture(GL_TEXTURE_2D, key.texture);
    if (force || key.blending != m_glKey.blending)
        ApplyBlending(static_cast<BlendingType::Enum>(key.blending));
    if (force || key.environment != m_glKey.environment)
        ApplyEnvironment(key.environment);
    if (force || key.scissor != m_glKey.scissor)
    {
        if (key.scissor)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
    }
    if (key.scissor && (force || !m_glKey.scissor || std::memcmp(key.box, m_glKey.box, sizeof(key.box)) != 0))
        glScissor(key.box[0], key.box[1], key.box[2], key.box[3]);
    m_glKey = key;
}

void DrawBatch::CountTexture(unsigned int texture)
{
    for (int i = 0; i < m_stats.textures && i < MaxCountedTextures; ++i)
    {
        if (m_texturesSeen[i] == texture)
            return;
    }
    if (m_stats.textures < MaxCountedTextures)
        m_texturesSeen[m_stats.textures] = texture;
    ++m_stats.textures;
}

void DrawBatch::ResetStats()
{
    m_stats = Stats();
}

void DrawBatch::DrawRuns()
{
    if (m_runCount == 0)
    {
        m_vertexCount = m_indexCount = 0;
        return;
    }
    if (IsRecording())
        RecordRuns();
    else
        DrawRunList(m_runs, m_runCount, m_vertices);
    m_runCount = 0;
    m_vertexCount = m_indexCount = 0;
}

void DrawBatch::DrawRunList(const Run* runs, int runCount, const Vertex* vertices)
{
    // The vertices are drawn from the caller's array (client arrays): the
    // driver reads them during the draw calls, so the array is free again
    // when this returns. An upload into a buffer object would map the buffer,
    // which Mesa's software driver does with an allocation per upload.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const bool force = !m_glSet;
    if (force)
    {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        m_glSet = true;
    }
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].u);
    glColorPointer(4, GL_FLOAT, sizeof(Vertex), &vertices[0].r);
    for (int i = 0; i < runCount; ++i)
    {
        const Run& run = runs[i];
        ApplyKey(run.key, force && i == 0);
        glDrawArrays(GL_TRIANGLES, run.firstIndex, run.indexCount);
        ++m_stats.drawCalls;
        m_stats.triangles += run.indexCount / 3;
        CountTexture(run.key.texture);
    }
}

// ---- Recording ----

void DrawBatch::Recording::Clear()
{
    m_steps.clear();
    m_runs.clear();
    m_vertices.clear();
    m_textureChanges = 0;
}

bool DrawBatch::Recording::operator==(const Recording& o) const
{
    if (m_textureChanges != o.m_textureChanges || m_steps.size() != o.m_steps.size() ||
        m_runs.size() != o.m_runs.size() || m_vertices.size() != o.m_vertices.size())
        return false;
    for (size_t i = 0; i < m_steps.size(); ++i)
    {
        const Step& a = m_steps[i];
        const Step& b = o.m_steps[i];
        if (a.clear != b.clear || a.firstRun != b.firstRun || a.runCount != b.runCount ||
            std::memcmp(a.colour, b.colour, sizeof(a.colour)) != 0 ||
            std::memcmp(a.projection, b.projection, sizeof(a.projection)) != 0 ||
            std::memcmp(a.modelView, b.modelView, sizeof(a.modelView)) != 0)
            return false;
    }
    for (size_t i = 0; i < m_runs.size(); ++i)
    {
        const Run& a = m_runs[i];
        const Run& b = o.m_runs[i];
        if (!(a.key == b.key) || a.firstIndex != b.firstIndex || a.indexCount != b.indexCount)
            return false;
    }
    // Vertex holds floats only: no padding.
    return m_vertices.empty() ||
           std::memcmp(m_vertices.data(), o.m_vertices.data(), m_vertices.size() * sizeof(Vertex)) == 0;
}

void DrawBatch::StartRecording(Recording* recording)
{
    DrawRuns();
    m_recording = recording;
    m_suspended = false;
    if (m_recording)
        m_recording->Clear();
}

void DrawBatch::StopRecording()
{
    if (m_recording && !m_suspended)
        DrawRuns();
    if (m_recording)
        m_recording->m_textureChanges = TextureChanges();
    m_recording = nullptr;
    m_suspended = false;
}

void DrawBatch::SetRecordingSuspended(bool suspended)
{
    if (suspended == m_suspended)
        return;
    // What is pending belongs to the target bound before.
    DrawRuns();
    m_suspended = suspended;
}

void DrawBatch::RecordClear(const Color& color)
{
    ZO_ASSERT(IsRecording());
    DrawRuns();
    Recording::Step step = {};
    step.clear = true;
    step.colour[0] = color.r;
    step.colour[1] = color.g;
    step.colour[2] = color.b;
    step.colour[3] = color.a;
    m_recording->m_steps.push_back(step);
}

void DrawBatch::RecordRuns()
{
    Recording& r = *m_recording;
    Recording::Step step = {};
    glGetFloatv(GL_PROJECTION_MATRIX, step.projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, step.modelView);
    step.firstRun = static_cast<int>(r.m_runs.size());
    step.runCount = m_runCount;
    const int base = static_cast<int>(r.m_vertices.size());
    for (int i = 0; i < m_runCount; ++i)
    {
        Run run = m_runs[i];
        run.firstIndex += base;
        r.m_runs.push_back(run);
    }
    r.m_vertices.insert(r.m_vertices.end(), m_vertices, m_vertices + m_vertexCount);
    r.m_steps.push_back(step);
}

void DrawBatch::Draw(const Recording& recording)
{
    ZO_ASSERT(!m_active);
    m_glSet = false;
    for (const Recording::Step& step : recording.m_steps)
    {
        if (step.clear)
        {
            glClearColor(step.colour[0], step.colour[1], step.colour[2], step.colour[3]);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            continue;
        }
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(step.projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(step.modelView);
        DrawRunList(recording.m_runs.data() + step.firstRun, step.runCount, recording.m_vertices.data());
    }
    PutBackDefaults();
}

} // namespace gw
