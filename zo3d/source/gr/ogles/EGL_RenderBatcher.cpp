/*
 * Collects two-dimensional lines and quads into runs that share kind, shader, image, clip
 * rectangle, alpha factor and line width, and draws each run with one dynamic primitive. A run can
 * also be queued into a frame for later replay. render() decides whether an element can join the
 * pending batch and flushes it if not. add() appends the element's vertices, and flush() either
 * draws the batch (draw, drawBatch) or queues it (enqueue), guarded by m_ready so that a nested
 * flush does nothing. A queued frame keeps every vertex in flat arrays, with each batch as a range
 * of them. drawQueued() replays that range, and sameAsLast() and damage() compare the frame with
 * the last committed one, which commitFrame() swaps into place.
 */
#include <gr/ogles/EGL_RenderBatcher.h>

#include <gr/FrameLayer.h>
#include <gr/Primitive.h>
#include <gr/Texture.h>
#include <gr/VertexFormat.h>
#include <gr/ogles/EGL_State.h>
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

// Bitwise rather than arithmetic equality, so the comparison is exact: 0.0f and -0.0f compare
// unequal here although == calls them equal, and a NaN equals a NaN with the same bits.
bool sameBits(float a, float b)
{
    return 0 == std::memcmp(&a, &b, sizeof(float));
}

/** Clears a flag for its lifetime and sets it again when it ends (also on an exception). */
class NotReady
{
public:
    // Binds to m_ready, so while a guard lives, flush() returns early.
    explicit NotReady(bool& ready) : m_ready(ready) { m_ready = false; }
    ~NotReady() { m_ready = true; }

    NotReady(const NotReady&) = delete;
    NotReady& operator=(const NotReady&) = delete;

private:
    bool& m_ready;
};

} // namespace

// m_ready starts true so that the first flush can run; m_type only matters once elements are
// pending.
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
    m_ready(true),
    m_deferred(false),
    m_queue(),
    m_last()
{
    ZO_ASSERT(context != nullptr);
}

EGL_RenderBatcher::~EGL_RenderBatcher() = default;

void EGL_RenderBatcher::render(Type type, Shader* shader, const math::float3* positions, const math::float2* uv,
                               const math::float4* colours, Image* image, int lineWidth)
{
    ZO_ASSERT(type == TYPE_LINE || type == TYPE_FILL || type == TYPE_IMAGE);

    // Counts every image element, including those that join an existing batch; flush() counts
    // image batches separately.
    if (type == TYPE_IMAGE)
        m_context->statistics().renderedImages += 1;

    if (pending())
    {
        // The batch captured clip and alpha when its first element arrived, so a later change to
        // the context's render state ends the batch here. For example, a new clip rectangle set
        // between two quads with the same image splits them into two draw calls.
        const RenderState2D& current = m_context->getRenderState2D();
        // The batch's uv and colours are present exactly when their arrays are non-empty, so these
        // flags compare presence, not values.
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

    // Only the first element of a batch sets its kind, shader, image, line width and render state;
    // later elements are assumed to match, which render() checks before calling here.
    if (!pending())
    {
        m_type = type;
        m_shader = shader;
        m_image = image;
        m_lineWidth = lineWidth;
        m_state = m_context->getRenderState2D();
    }

    // A line adds its 2 points unchanged.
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
        // A quad becomes two triangles through QUAD_CORNERS: corners 0,1,2 (top left, top right,
        // bottom left) and then 2,1,3 (bottom left, top right, bottom right). That gives 6
        // vertices per quad, and each triangle keeps the same winding.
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
    // m_ready is false while a flush or reset runs, for example when a shader's begin() inside
    // draw() flushes again, so such a flush returns without touching the batch.
    if (!m_ready || !pending())
        return;

    if (m_type == TYPE_IMAGE)
        m_context->statistics().renderedImageFlushes += 1;

    {
        // The guard restores m_ready even if drawing throws, so the batcher does not stay stuck
        // refusing every later flush.
        NotReady guard(m_ready);
        // Nothing can draw a batch without a shader: it is dropped rather
        // than left to grow.
        if (m_shader)
        {
            if (m_deferred)
                enqueue();
            else
                draw();
        }
        reset();
    }
}

// Passes null for uv or colours when the batch has none, which drawBatch uses to leave those data
// types out of the vertex format.
void EGL_RenderBatcher::draw()
{
    const int count = m_positions.size();
    const bool hasUv = m_uv.size() > 0;
    const bool hasColours = m_colours.size() > 0;
    // Elements of a batch agree on uv and colours (render() breaks the batch otherwise).
    ZO_ASSERT(!hasUv || m_uv.size() == count);
    ZO_ASSERT(!hasColours || m_colours.size() == count);
    drawBatch(m_type, m_shader, m_image, m_lineWidth, m_state, count, m_positions.data(),
              hasUv ? m_uv.data() : nullptr, hasColours ? m_colours.data() : nullptr);
}

void EGL_RenderBatcher::drawBatch(Type type, Shader* shader, Image* image, int lineWidth, const RenderState2D& state,
                                  int count, const math::float3* positions, const math::float2* uv,
                                  const math::float4* colours)
{
    // The vertex format holds only the data types present, so the dynamic primitive matches what
    // the shader receives; colours are handed over as 32-bit floats while the format stores
    // DF_V4_8.
    VertexFormat vf;
    vf.addPosition(VertexFormat::DF_V3_32);
    if (uv)
        vf.addTextureCoordinate(VertexFormat::DF_V2_32);
    if (colours)
        vf.addDiffuse(VertexFormat::DF_V4_8);

    // No indices are used: triangles and lines are drawn straight from the vertex range 0 to
    // count.
    Primitive* prim = m_context->getDynamicPrimitive(
        type == TYPE_LINE ? Primitive::PRIM_LINE : Primitive::PRIM_TRI, vf, count, 0);
    ZO_ASSERT(prim != nullptr);
    {
        // The lock is scoped so it ends before rendering; the write lock must be released first.
        Primitive::Lock lock(prim, Primitive::LOCK_WRITE);
        prim->setVertexData(VertexFormat::DT_POSITION, 0, positions, VertexFormat::DF_V3_32, count);
        if (uv)
            prim->setVertexData(VertexFormat::DT_TEX0, 0, uv, VertexFormat::DF_V2_32, count);
        if (colours)
            prim->setVertexData(VertexFormat::DT_DIFFUSE, 0, colours, VertexFormat::DF_V4_32, count);
        prim->setVertexRangeBegin(0);
        prim->setVertexRangeEnd(count);
    }

    // Clip and projection are set before the shader begins, since positions are already in clip
    // space and need only the orthographic projection.
    m_context->setClipRect(state.clip);
    m_context->setOrthographicProjection();

    if (type == TYPE_LINE)
        shader->setFloat("LINE_WIDTH", static_cast<float>(lineWidth));
    shader->setFloat("ALPHA_FACTOR", state.alphaFactor);
    if (image)
        shader->setTexture("BASEMAP", image->getTexture());

    prim->setShader(shader);
    const int passes = shader->begin();
    // World and view matrices are set to identity after begin() so that the pre-transformed
    // positions pass through unchanged in every pass.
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

// Clearing a std::vector keeps its capacity, so frames reuse their storage.
void EGL_RenderBatcher::Frame::clear()
{
    batches.clear();
    positions.clear();
    uv.clear();
    colours.clear();
}

void EGL_RenderBatcher::enqueue()
{
    const int count = m_positions.size();
    const bool hasUv = m_uv.size() > 0;
    const bool hasColours = m_colours.size() > 0;
    ZO_ASSERT(!hasUv || m_uv.size() == count);
    ZO_ASSERT(!hasColours || m_colours.size() == count);
    // shader and image keep the objects alive until the batch is drawn, while shaderId and imageId
    // survive commitFrame for comparisons.
    Queued q;
    q.type = m_type;
    q.shader = m_shader;
    q.image = m_image;
    q.shaderId = m_shader.get();
    q.imageId = m_image.get();
    q.lineWidth = m_lineWidth;
    q.state = m_state;
    // The batch's range starts at the current end of the flat arrays. For example, with 12
    // positions already queued, a batch of 6 gets first 12 and count 6.
    q.first = static_cast<int>(m_queue.positions.size());
    q.count = count;
    q.hasUv = hasUv;
    q.hasColours = hasColours;
    q.layer = nullptr;
    q.layerId = nullptr;
    m_queue.positions.insert(m_queue.positions.end(), m_positions.data(), m_positions.data() + count);
    // Ranges stay aligned with the positions: a batch without uv or colours
    // holds zeros there.
    if (hasUv)
        m_queue.uv.insert(m_queue.uv.end(), m_uv.data(), m_uv.data() + count);
    else
        m_queue.uv.resize(m_queue.uv.size() + count, math::float2(0.0f, 0.0f));
    if (hasColours)
        m_queue.colours.insert(m_queue.colours.end(), m_colours.data(), m_colours.data() + count);
    else
        m_queue.colours.resize(m_queue.colours.size() + count, math::float4(0.0f, 0.0f, 0.0f, 0.0f));
    m_queue.batches.push_back(q);
}

void EGL_RenderBatcher::enqueueLayer(FrameLayer* layer)
{
    // A layer entry has count 0 at the current offset, so the flat arrays stay aligned; it has no
    // shader, image or clip of its own.
    Queued q;
    q.type = TYPE_FILL;
    q.shaderId = nullptr;
    q.imageId = nullptr;
    q.lineWidth = 0;
    q.state = RenderState2D();
    q.first = static_cast<int>(m_queue.positions.size());
    q.count = 0;
    q.hasUv = false;
    q.hasColours = false;
    q.layer = layer;
    q.layerId = layer;
    m_queue.batches.push_back(q);
}

void EGL_RenderBatcher::drawQueued(const FrameBox* clip)
{
    for (const Queued& q : m_queue.batches)
    {
        if (q.layer)
        {
            // The layer's OpenGL calls pass the state cache by: what follows
            // sets its state afresh.
            q.layer->draw(clip);
            EGL_State::resetToDefaults();
            continue;
        }
        // The uv and colour arrays are filled for every batch (zero padding where absent), so
        // indexing them at q.first stays in range even though only present data is passed on.
        drawBatch(q.type, q.shader, q.image, q.lineWidth, q.state, q.count, &m_queue.positions[q.first],
                  q.hasUv ? &m_queue.uv[q.first] : nullptr, q.hasColours ? &m_queue.colours[q.first] : nullptr);
    }
}

bool EGL_RenderBatcher::sameAsLast() const
{
    const Frame& a = m_queue;
    const Frame& b = m_last;
    // Equal batch counts and equal array sizes are needed before the element checks; both
    // conditions fail fast on a structural change.
    if (a.batches.size() != b.batches.size() || a.positions.size() != b.positions.size())
        return false;
    for (size_t i = 0; i < a.batches.size(); ++i)
    {
        const Queued& x = a.batches[i];
        const Queued& y = b.batches[i];
        if (x.type != y.type || x.shaderId != y.shaderId || x.imageId != y.imageId ||
            x.lineWidth != y.lineWidth || !(x.state.clip == y.state.clip) ||
            !sameBits(x.state.alphaFactor, y.state.alphaFactor) || x.first != y.first || x.count != y.count ||
            x.hasUv != y.hasUv || x.hasColours != y.hasColours || x.layerId != y.layerId)
            return false;
        // Only the queued frame still holds the layer pointer (commitFrame clears the committed
        // one), so the layer itself reports whether it changed.
        if (x.layer && !x.layer->sameAsLast())
            return false;
    }
    const size_t n = a.positions.size();
    // Because uv and colours are padded to the length of the positions, one length n covers all
    // three arrays; n == 0 skips memcmp on empty arrays.
    return n == 0 || (std::memcmp(a.positions.data(), b.positions.data(), n * sizeof(math::float3)) == 0 &&
                      std::memcmp(a.uv.data(), b.uv.data(), n * sizeof(math::float2)) == 0 &&
                      std::memcmp(a.colours.data(), b.colours.data(), n * sizeof(math::float4)) == 0);
}

namespace
{

/** The framebuffer bounds of count queued positions, grown by pad, added to damage within the clip box. */
void addElementBounds(FrameDamage& damage, const EGL_DamagePlacement& placement, const math::float3* positions,
                      int count, float pad, const FrameBox& clip)
{
    // Places each position in framebuffer pixels and grows a box around them. For example, a line
    // from (10,10) to (30,10) with pad 2 gives the box (8,8)–(32,12) before clipping.
    FrameBounds bounds;
    for (int i = 0; i < count; ++i)
    {
        float x = 0.0f, y = 0.0f;
        placement.place(positions[i], &x, &y);
        bounds.add(x, y);
    }
    bounds.grow(pad);
    // Nothing is added if no point was placed.
    if (!bounds.empty())
        damage.addBox(FrameDamage::boxOf(bounds.x0, bounds.y0, bounds.x1, bounds.y1).intersection(clip));
}

} // namespace

bool EGL_RenderBatcher::damage(FrameDamage& damage, const EGL_DamagePlacement& placement) const
{
    const Frame& a = m_queue;
    const Frame& b = m_last;
    // A different number of batches means the frames cannot be matched one to one, so the damage
    // cannot be told.
    if (a.batches.size() != b.batches.size())
        return false;
    for (size_t i = 0; i < a.batches.size(); ++i)
    {
        const Queued& x = a.batches[i];
        const Queued& y = b.batches[i];
        // Layers must sit at the same position in both frames and be the same layer; an unchanged
        // layer adds nothing, and a changed one must report its own damage.
        if (x.layerId || y.layerId)
        {
            if (x.layerId != y.layerId || !x.layer)
                return false;
            if (!x.layer->sameAsLast() && !x.layer->addDamage(damage, placement.viewport()))
                return false;
            continue;
        }
        const bool sameState = x.type == y.type && x.shaderId == y.shaderId && x.imageId == y.imageId &&
                               x.lineWidth == y.lineWidth && x.state.clip == y.state.clip &&
                               sameBits(x.state.alphaFactor, y.state.alphaFactor) && x.hasUv == y.hasUv &&
                               x.hasColours == y.hasColours;
        // Lines are padded by the wider of the two line widths, so a thick line's pixels beyond
        // its centre line are covered; quads are not padded.
        const float pad = x.type == TYPE_LINE || y.type == TYPE_LINE
                              ? static_cast<float>(x.lineWidth > y.lineWidth ? x.lineWidth : y.lineWidth)
                              : 0.0f;
        const FrameBox clipX = placement.clipBox(x.state.clip);
        const FrameBox clipY = placement.clipBox(y.state.clip);
        // With different state or vertex counts the elements cannot be paired, so both batches are
        // damaged entirely, each within its own clip.
        if (!sameState || x.count != y.count)
        {
            // Drawn otherwise: wherever either batch lies.
            addElementBounds(damage, placement, &a.positions[x.first], x.count, pad, clipX);
            addElementBounds(damage, placement, &b.positions[y.first], y.count, pad, clipY);
            continue;
        }
        const size_t n = static_cast<size_t>(x.count);
        if (n == 0 || (std::memcmp(&a.positions[x.first], &b.positions[y.first], n * sizeof(math::float3)) == 0 &&
                       std::memcmp(&a.uv[x.first], &b.uv[y.first], n * sizeof(math::float2)) == 0 &&
                       std::memcmp(&a.colours[x.first], &b.colours[y.first], n * sizeof(math::float4)) == 0))
            continue;
        // The same kind of batch with other vertices: element by element.
        const int per = x.type == TYPE_LINE ? 2 : 6;
        // Stops when fewer than per vertices remain, so a partial element is never read.
        for (int e = 0; e + per <= x.count; e += per)
        {
            const int p = x.first + e;
            const int q = y.first + e;
            const size_t m = static_cast<size_t>(per);
            if (std::memcmp(&a.positions[p], &b.positions[q], m * sizeof(math::float3)) == 0 &&
                std::memcmp(&a.uv[p], &b.uv[q], m * sizeof(math::float2)) == 0 &&
                std::memcmp(&a.colours[p], &b.colours[q], m * sizeof(math::float4)) == 0)
                continue;
            addElementBounds(damage, placement, &a.positions[p], per, pad, clipX);
            addElementBounds(damage, placement, &b.positions[q], per, pad, clipY);
        }
    }
    return true;
}

void EGL_RenderBatcher::commitFrame()
{
    for (Queued& q : m_queue.batches)
    {
        // Tells each layer about the commit and then drops the pointer, keeping only layerId for
        // the next frame's comparisons.
        if (q.layer)
            q.layer->commitFrame();
        q.layer = nullptr;
    }
    // Swapping hands the old last frame's storage to the queue, and clearing then empties it
    // without freeing it, so no memory is allocated per frame.
    std::swap(m_queue.batches, m_last.batches);
    std::swap(m_queue.positions, m_last.positions);
    std::swap(m_queue.uv, m_last.uv);
    std::swap(m_queue.colours, m_last.colours);
    m_queue.clear();
    // The committed frame releases its shader and image references and keeps only their
    // identities.
    for (Queued& q : m_last.batches)
    {
        q.shader = nullptr;
        q.image = nullptr;
    }
}

// Clears both frames, which also releases the references still held by the queue.
void EGL_RenderBatcher::releaseFrames()
{
    m_queue.clear();
    m_last.clear();
}

void EGL_RenderBatcher::dropFrame()
{
    // Only the queued frame's layers are told; the committed frame is kept for the next
    // comparison.
    for (Queued& q : m_queue.batches)
    {
        if (q.layer)
            q.layer->dropFrame();
    }
    m_queue.clear();
}

void EGL_RenderBatcher::reset()
{
    // m_ready is false while the arrays are emptied and the shader and image references are
    // released, so a flush reached during that release returns early.
    m_ready = false;
    m_positions.clear();
    m_uv.clear();
    m_colours.clear();
    m_image = nullptr;
    m_shader = nullptr;
    m_ready = true;
}

} // namespace gr
