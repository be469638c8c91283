/*
 * Batches 2D textured triangles for OpenGL ES 1. Between Begin and End, callers set a Key
 * (texture, blending, environment, scissor) and an affine transform stack. AddTriangles copies
 * transformed, unindexed vertices into a CPU array and merges consecutive triangles that share a
 * key into runs. DrawRuns sends those runs either to GL through DrawRunList, which applies only
 * the state that differs from m_glKey, or into a Recording. Recordings can be replayed with Draw,
 * compared with ==, or passed to Damage, which turns the differences between two recordings into
 * screen boxes.
 */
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

// Byte colours are divided by this: 255 gives 1.0 and 128 gives about 0.502.
const float kByteToFloat = 255.0f;

} // namespace

// Off turns blending off and also resets the function to one, zero. A value outside the enum
// returns without touching GL.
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
    // GL_MODULATE multiplies the texture by the vertex colour.
    if (!e.interpolate)
    {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        return;
    }
    // texture × t + colour × (1 - t), the texture's alpha.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    // Interpolate computes source0 × source2 + source1 × (1 - source2). For example, t = 0.25
    // gives a quarter texture colour and three quarters vertex colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
    // Only the alpha of the constant is read (operand 2 is SRC_ALPHA). It carries t.
    const GLfloat constant[4] = {1.0f, 1.0f, 1.0f, e.t};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
    // The alpha comes from the texture alone, so vertex alpha is ignored in this mode.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
}

bool DrawBatch::Key::operator==(const Key& o) const
{
    // The box counts only when the scissor is on, so an old box left in an unscissored key neither
    // splits runs nor forces a GL change.
    return texture == o.texture && blending == o.blending && environment == o.environment && scissor == o.scissor &&
           (!scissor || (box[0] == o.box[0] && box[1] == o.box[1] && box[2] == o.box[2] && box[3] == o.box[3]));
}

// Both vertex arrays have a fixed size for the batch's lifetime. The key starts premultiplied and
// non-interpolating with t = 1.
DrawBatch::DrawBatch()
    : m_vertices(new Vertex[VertexCapacity]), m_indices(new unsigned short[IndexCapacity]), m_vertexCount(0),
      m_indexCount(0), m_runCount(0), m_depth(0), m_color{1.0f, 1.0f, 1.0f, 1.0f}, m_key(), m_glSet(false),
      m_glKey(), m_glScissorOn(false), m_glBox(), m_clip(nullptr), m_active(false), m_stats(), m_recording(nullptr),
      m_suspended(false), m_texturesSeen()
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
    // A nested Begin changes nothing.
    if (m_active)
        return;
    m_active = true;
    // The transform, colour and scissor are reset, but texture, blending and environment carry
    // over. Clearing m_glSet makes the first draw set every piece of GL state.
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
    // Pending runs must be drawn before the GL state they rely on is undone.
    DrawRuns();
    PutBackDefaults();
    m_active = false;
    m_key.scissor = false;
}

void DrawBatch::PutBackDefaults()
{
    // The client arrays and texturing are undone only if DrawRunList set them up. Clearing both
    // flags makes the next draw force all state again.
    if (m_glSet)
    {
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (m_glScissorOn)
        glDisable(GL_SCISSOR_TEST);
    m_glScissorOn = false;
    m_glSet = false;
}

void DrawBatch::Flush()
{
    // The batch stays active and the GL state stays as it is.
    DrawRuns();
}

void DrawBatch::Push()
{
    ZO_ASSERT(m_depth + 1 < MaxDepth);
    // The copy means later transforms change only the new level, and Pop brings back the old
    // matrix.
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
    // Translations are in the current local frame: after Scale(2, 2), Translate(1, 0) adds 2 to
    // tx.
    m.tx += m.a * x + m.c * y;
    m.ty += m.b * x + m.d * y;
}

void DrawBatch::Rotate(float angle)
{
    Affine& m = m_stack[m_depth];
    // The angle is in radians.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The copy is needed because the c and d formulas read a and b as they were before this call.
    const Affine o = m;
    m.a = o.a * c + o.c * s;
    m.b = o.b * c + o.d * s;
    m.c = o.c * c - o.a * s;
    m.d = o.d * c - o.b * s;
}

void DrawBatch::Scale(float x, float y)
{
    Affine& m = m_stack[m_depth];
    // x scales the local x axis (a, b) and y scales the local y axis (c, d).
    m.a *= x;
    m.b *= x;
    m.c *= y;
    m.d *= y;
}

void DrawBatch::SetTexture(unsigned int texture)
{
    // Key changes affect only triangles added afterwards; runs already stored keep their own key.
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
    // The order is x, y, w, h, as glScissor takes it.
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
    // A request bigger than the whole array returns false, and the caller drops those triangles.
    if (vertices > VertexCapacity || indices > IndexCapacity)
        return false;
    // Flushing draws the earlier runs first, so the drawing order is kept.
    if (m_vertexCount + vertices > VertexCapacity || m_indexCount + indices > IndexCapacity || m_runCount == MaxRuns)
        DrawRuns();
    return true;
}

void DrawBatch::AddRun(int vertexCount)
{
    // The vertexCount vertices must already have been added to m_vertexCount.
    const int first = m_vertexCount - vertexCount;
    if (m_runCount > 0)
    {
        Run& last = m_runs[m_runCount - 1];
        if (last.key == m_key && last.firstIndex + last.indexCount == first)
        {
            // Example: two quads with the same key add 0..6 and then 6..12, which merge into one
            // run of 12.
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
    // Because vertices are stored unindexed, indexCount vertices are reserved.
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
        // uv is read for every vertex.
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
    // The two triangles (0,1,2) and (1,2,3) put corners 0 and 3 at opposite ends, as in a strip.
    // The quad takes the current colour.
    static const unsigned short order[6] = {0, 1, 2, 1, 2, 3};
    AddTriangles(4, xy, 2 * sizeof(float), uv, 2 * sizeof(float), nullptr, 0, 6, order);
}

void DrawBatch::ApplyKey(const Key& key, bool force)
{
    // m_glKey holds what GL was last given, so unchanged state is not sent again. force sends
    // everything when the GL state is unknown.
    if (force || key.texture != m_glKey.texture)
        glBindTexture(GL_TEXTURE_2D, key.texture);
    if (force || key.blending != m_glKey.blending)
        ApplyBlending(static_cast<BlendingType::Enum>(key.blending));
    if (force || key.environment != m_glKey.environment)
        ApplyEnvironment(key.environment);
    // Always called, because with a clip the final box is not the key's own box.
    ApplyScissor(key, force);
    m_glKey = key;
}

void DrawBatch::ApplyScissor(const Key& key, bool force)
{
    bool on = key.scissor;
    int box[4] = {key.box[0], key.box[1], key.box[2], key.box[3]};
    if (m_clip)
    {
        // During a replay with a clip, the scissor is always on: the clip box, intersected with
        // the key's box when the key has one.
        gr::FrameBox b = *m_clip;
        if (key.scissor)
            b = b.intersection(gr::FrameBox{key.box[0], key.box[1], key.box[2], key.box[3]});
        on = true;
        box[0] = b.x;
        box[1] = b.y;
        // A negative width or height from an empty intersection becomes 0, which scissors
        // everything away.
        box[2] = b.w < 0 ? 0 : b.w;
        box[3] = b.h < 0 ? 0 : b.h;
    }
    if (force || on != m_glScissorOn)
    {
        if (on)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
    }
    // glScissor is called only when the box differs from the one GL holds. The box is stored even
    // while the scissor is off.
    if (on && (force || !m_glScissorOn || std::memcmp(box, m_glBox, sizeof(box)) != 0))
        glScissor(box[0], box[1], box[2], box[3]);
    m_glScissorOn = on;
    std::memcpy(m_glBox, box, sizeof(box));
}

void DrawBatch::CountTexture(unsigned int texture)
{
    // The first MaxCountedTextures distinct textures are remembered. Once the table is full, a
    // texture not in it is counted again on every call.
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
        // The counts are reset even when nothing is pending.
        m_vertexCount = m_indexCount = 0;
        return;
    }
    // While recording is on, runs go into the recording instead of to GL.
    if (IsRecording())
        RecordRuns();
    else
        DrawRunList(m_runs, m_runCount, m_vertices);
    // The CPU arrays are empty again, so the next run starts at vertex 0.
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
    // The fixed state is set once per Begin or replay, and the first run then sends its whole key.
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
    // The pointers are set once, and each run draws its own slice with glDrawArrays.
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].u);
    glColorPointer(4, GL_FLOAT, sizeof(Vertex), &vertices[0].r);
    for (int i = 0; i < runCount; ++i)
    {
        const Run& run = runs[i];
        // Later runs compare against the m_glKey that the run before them left.
        ApplyKey(run.key, force && i == 0);
        glDrawArrays(GL_TRIANGLES, run.firstIndex, run.indexCount);
        ++m_stats.drawCalls;
        // Example: a run of 12 vertices counts as 4 triangles.
        m_stats.triangles += run.indexCount / 3;
        CountTexture(run.key.texture);
    }
}

// ---- Recording ----

void DrawBatch::Recording::Clear()
{
    // m_textureChanges is reset too, so a cleared recording matches a new one.
    m_steps.clear();
    m_runs.clear();
    m_vertices.clear();
    m_textureChanges = 0;
}

bool DrawBatch::Recording::operator==(const Recording& o) const
{
    // Every field is compared. Matrices, colours and vertices are compared as bytes, so 0.0 and
    // -0.0 differ.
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
    // Pending runs belong to the target used before.
    DrawRuns();
    m_recording = recording;
    m_suspended = false;
    // A null recording just stops recording.
    if (m_recording)
        m_recording->Clear();
}

void DrawBatch::StopRecording()
{
    // When recording was suspended, the pending runs are not added to the recording.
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
    // Flushing puts the clear after the draws that came before it.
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
    // The current GL matrices are stored so that a replay and Damage use the same transform.
    glGetFloatv(GL_PROJECTION_MATRIX, step.projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, step.modelView);
    step.firstRun = static_cast<int>(r.m_runs.size());
    step.runCount = m_runCount;
    const int base = static_cast<int>(r.m_vertices.size());
    for (int i = 0; i < m_runCount; ++i)
    {
        Run run = m_runs[i];
        // Offsets are moved onto the recording's own vertex array. For example, with 30 vertices
        // already recorded, a run at 6 becomes 36.
        run.firstIndex += base;
        r.m_runs.push_back(run);
    }
    r.m_vertices.insert(r.m_vertices.end(), m_vertices, m_vertices + m_vertexCount);
    r.m_steps.push_back(step);
}

void DrawBatch::Draw(const Recording& recording, const gr::FrameBox* clip)
{
    // Must be called outside Begin and End.
    ZO_ASSERT(!m_active);
    // The GL state is unknown, so the first run of each step is forced.
    m_glSet = false;
    m_glScissorOn = false;
    // Every run of the replay is clipped through ApplyScissor.
    m_clip = clip;
    for (const Recording::Step& step : recording.m_steps)
    {
        if (step.clear)
        {
            // A clear obeys the scissor: with a clip, it clears only that.
            if (clip)
            {
                // A key with its scissor off leaves just the clip box.
                Key none = m_glKey;
                none.scissor = false;
                ApplyScissor(none, true);
            }
            glClearColor(step.colour[0], step.colour[1], step.colour[2], step.colour[3]);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            continue;
        }
        // Each drawing step loads its own matrices. The matrix mode is left as modelview.
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(step.projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(step.modelView);
        DrawRunList(recording.m_runs.data() + step.firstRun, step.runCount, recording.m_vertices.data());
    }
    PutBackDefaults();
    m_clip = nullptr;
}

namespace
{

// The column-major product a × b of two OpenGL matrices.
void Multiply(const float* a, const float* b, float* out)
{
    // Both matrices are column-major (element [column*4+row]). out = a × b, so b is applied to a
    // vertex first.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            out[column * 4 + row] = sum;
        }
}

} // namespace

// Adds the screen box of each triangle in [from, to), counting triangles through the runs in
// order. Each vertex is taken at z = 0, projected by m, divided by w, and mapped from -1..1 into
// the viewport. Returns false when a vertex has w ≤ 1e-6.
bool DrawBatch::AddTriangles(const Run* runs, int runCount, const Vertex* vertices, int from, int to,
                             const float* m, const gr::FrameBox& viewport, gr::FrameDamage& damage)
{
    // Runs hold whole triangles, one after another.
    int first = 0;
    for (int r = 0; r < runCount && first < to; ++r)
    {
        const Run& run = runs[r];
        const int triangles = run.indexCount / 3;
        // Example: with runs of 4 and 6 triangles and the range [3, 7), run 0 gives [3, 4) and run
        // 1 gives its triangles 0 to 2.
        const int a = from > first ? from : first;
        const int b = to < first + triangles ? to : first + triangles;
        if (a < b)
        {
            gr::FrameBounds bounds;
            const Vertex* v = vertices + run.firstIndex + (a - first) * 3;
            for (int i = 0; i < (b - a) * 3; ++i)
            {
                const float x = m[0] * v[i].x + m[4] * v[i].y + m[12];
                const float y = m[1] * v[i].x + m[5] * v[i].y + m[13];
                const float w = m[3] * v[i].x + m[7] * v[i].y + m[15];
                if (!(w > 1.0e-6f))
                    return false;
                // Example: a viewport at x 0 with width 800 maps x/w = 0 to 400.
                bounds.add(static_cast<float>(viewport.x) + (x / w + 1.0f) * 0.5f * static_cast<float>(viewport.w),
                           static_cast<float>(viewport.y) + (y / w + 1.0f) * 0.5f * static_cast<float>(viewport.h));
            }
            if (!bounds.empty())
            {
                gr::FrameBox box = gr::FrameDamage::boxOf(bounds.x0, bounds.y0, bounds.x1, bounds.y1);
                // A scissored run can change only pixels inside its scissor box.
                if (run.key.scissor)
                    box = box.intersection(gr::FrameBox{run.key.box[0], run.key.box[1], run.key.box[2], run.key.box[3]});
                damage.addBox(box);
            }
        }
        first += triangles;
    }
    return true;
}

// Returns false when the two recordings cannot be matched step by step: different texture-change
// counts, step counts, step kinds, clear colours or matrices, or a vertex that fails to project.
// Otherwise it adds boxes covering where the two pictures can differ.
bool DrawBatch::Damage(const Recording& now, const Recording& last, const gr::FrameBox& viewport,
                       gr::FrameDamage& damage)
{
    if (now.m_textureChanges != last.m_textureChanges || now.m_steps.size() != last.m_steps.size())
        return false;
    const Vertex* va = now.m_vertices.data();
    const Vertex* vb = last.m_vertices.data();
    for (size_t i = 0; i < now.m_steps.size(); ++i)
    {
        const Recording::Step& sa = now.m_steps[i];
        const Recording::Step& sb = last.m_steps[i];
        if (sa.clear != sb.clear)
            return false;
        if (sa.clear)
        {
            if (std::memcmp(sa.colour, sb.colour, sizeof(sa.colour)) != 0)
                return false;
            continue;
        }
        if (std::memcmp(sa.projection, sb.projection, sizeof(sa.projection)) != 0 ||
            std::memcmp(sa.modelView, sb.modelView, sizeof(sa.modelView)) != 0)
            return false;
        float m[16];
        // The matrices are equal at this point, so one product serves both recordings.
        Multiply(sa.projection, sa.modelView, m);
        const Run* ra = now.m_runs.data() + sa.firstRun;
        const Run* rb = last.m_runs.data() + sb.firstRun;
        bool sameRuns = sa.runCount == sb.runCount;
        for (int r = 0; sameRuns && r < sa.runCount; ++r)
            sameRuns = ra[r].key == rb[r].key && ra[r].indexCount == rb[r].indexCount;
        if (sameRuns)
        {
            // The same runs: each triangle against its old self. A triangle
            // whose corners are all fully transparent, blended by its own
            // alpha with the texture modulated by its colour, leaves the
            // picture as it was: where only such triangles move (faded
            // particles still turning) nothing is drawn differently.
            auto unseen = [](const Key& key, const Vertex* v) {
                return !key.environment.interpolate &&
                       (key.blending == BlendingType::Alpha || key.blending == BlendingType::Additive) &&
                       v[0].a <= 0.0f && v[1].a <= 0.0f && v[2].a <= 0.0f;
            };
            for (int r = 0; r < sa.runCount; ++r)
            {
                const Vertex* a = va + ra[r].firstIndex;
                const Vertex* b = vb + rb[r].firstIndex;
                const int count = ra[r].indexCount;
                // Identical runs are skipped with one comparison before testing each triangle.
                if (std::memcmp(a, b, static_cast<size_t>(count) * sizeof(Vertex)) == 0)
                    continue;
                for (int t = 0; t < count / 3; ++t)
                {
                    if (std::memcmp(a + 3 * t, b + 3 * t, 3 * sizeof(Vertex)) == 0 ||
                        (unseen(ra[r].key, a + 3 * t) && unseen(rb[r].key, b + 3 * t)))
                        continue;
                    // Both the old and the new position are damaged, because the picture changes
                    // where the triangle was and where it is now.
                    if (!AddTriangles(ra + r, 1, va, t, t + 1, m, viewport, damage) ||
                        !AddTriangles(rb + r, 1, vb, t, t + 1, m, viewport, damage))
                        return false;
                }
            }
            continue;
        }
        // Triangles came or went: what lies between the common start and
        // the common end of the two passes.
        int ta = 0, tb = 0;
        for (int r = 0; r < sa.runCount; ++r)
            ta += ra[r].indexCount / 3;
        for (int r = 0; r < sb.runCount; ++r)
            tb += rb[r].indexCount / 3;
        // The run and the triangle within it of triangle t, counted from either end.
        struct Cursor
        {
            const Run* runs;
            int runCount;
            int run;
            int offset;
        };
        auto sameTriangle = [&](const Cursor& x, const Cursor& y) {
            const Run& a = x.runs[x.run];
            const Run& b = y.runs[y.run];
            return a.key == b.key &&
                   std::memcmp(va + a.firstIndex + 3 * x.offset, vb + b.firstIndex + 3 * y.offset, 3 * sizeof(Vertex)) == 0;
        };
        int prefix = 0;
        {
            Cursor x{ra, sa.runCount, 0, 0}, y{rb, sb.runCount, 0, 0};
            // Moves past runs that have no triangles left, so the cursor points at a real triangle
            // or past the last run.
            auto skipEmpty = [](Cursor& c) {
                while (c.run < c.runCount && c.offset >= c.runs[c.run].indexCount / 3)
                {
                    ++c.run;
                    c.offset = 0;
                }
            };
            skipEmpty(x);
            skipEmpty(y);
            while (x.run < x.runCount && y.run < y.runCount && sameTriangle(x, y))
            {
                ++prefix;
                ++x.offset;
                ++y.offset;
                skipEmpty(x);
                skipEmpty(y);
            }
        }
        int suffix = 0;
        {
            // The limit stops the suffix from overlapping the prefix in the shorter pass.
            const int limit = (ta < tb ? ta : tb) - prefix;
            // With no runs, run becomes -1 and the loop below does not run.
            Cursor x{ra, sa.runCount, sa.runCount - 1, 0}, y{rb, sb.runCount, sb.runCount - 1, 0};
            // Offsets count from each run's end here: triangle (count - 1 - offset).
            auto skipEmpty = [](Cursor& c) {
                while (c.run >= 0 && c.offset >= c.runs[c.run].indexCount / 3)
                {
                    --c.run;
                    c.offset = 0;
                }
            };
            auto fromEnd = [](const Cursor& c) {
                Cursor t = c;
                // Example: in a run of 5 triangles, end offset 0 is triangle 4.
                t.offset = c.runs[c.run].indexCount / 3 - 1 - c.offset;
                return t;
            };
            skipEmpty(x);
            skipEmpty(y);
            while (suffix < limit && x.run >= 0 && y.run >= 0 && sameTriangle(fromEnd(x), fromEnd(y)))
            {
                ++suffix;
                ++x.offset;
                ++y.offset;
                skipEmpty(x);
                skipEmpty(y);
            }
        }
        // Each pass damages its own unmatched middle.
        if (!AddTriangles(ra, sa.runCount, va, prefix, ta - suffix, m, viewport, damage) ||
            !AddTriangles(rb, sb.runCount, vb, prefix, tb - suffix, m, viewport, damage))
            return false;
    }
    return true;
}

} // namespace gw
