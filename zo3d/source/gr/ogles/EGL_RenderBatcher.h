#ifndef GR_OGLES_EGL_RENDERBATCHER_H
#define GR_OGLES_EGL_RENDERBATCHER_H

#include <gr/FrameDamage.h>
#include <gr/Image.h>
#include <gr/RenderState2D.h>
#include <gr/Shader.h>
#include <lang/Array.h>
#include <lang/Ptr.h>
#include <math/float2.h>
#include <math/float3.h>
#include <math/float4.h>

#include <vector>

namespace gr
{

class EGL_RenderBatcherContext;
class FrameLayer;
class Rect;

/**
 * Where the queued drawing lands in the framebuffer, for the damage of a
 * frame: queued positions and clip rectangles in framebuffer pixels, and
 * the viewport the layers draw with.
 */
class EGL_DamagePlacement
{
public:
    /** The framebuffer pixel a queued position (clip space) is drawn at. */
    virtual void place(const math::float3& position, float* x, float* y) const = 0;
    /** The framebuffer box of a clip rectangle. */
    virtual FrameBox clipBox(const Rect& clip) const = 0;
    /** The viewport the queue is drawn with, in framebuffer pixels. */
    virtual FrameBox viewport() const = 0;

protected:
    ~EGL_DamagePlacement() = default;
};

/**
 * Collects the lines and quads of the two-dimensional drawing and draws each
 * run of elements that share kind, shader, image, clip rectangle and
 * opacity (and, for lines, line width) with one draw call through one of
 * the context's dynamic primitives.
 *
 * Positions arrive already transformed, so a batch is drawn under the
 * orthographic projection with identity world and view matrices. Shaders
 * are compared by pointer (the context hands out one instance of each of
 * its sprite shaders), so a translucent fill after an opaque one starts a
 * blended batch of its own.
 * The clip rectangle and the alpha factor are those of the context's render
 * state when the batch's first element was added.
 *
 * The arrays grow as elements arrive and keep their storage after a flush,
 * so once they are large enough nothing is allocated per frame.
 *
 * A flush that happens while a flush or reset runs (a shader's begin()
 * flushes the batcher) does nothing. Main thread only.
 *
 * Deferred frames: with setDeferred(true), a flush queues the batch for the
 * frame instead of drawing it; drawQueued() draws the queue in order. The
 * context keeps the queue of the last presented frame and compares the next
 * one with it (sameAsLast), element by element, so an unchanged frame need
 * not be drawn again. The queue's arrays keep their storage as well.
 */
class EGL_RenderBatcher
{
public:
    enum Type
    {
        /** One line: 2 vertices. */
        TYPE_LINE = 0,
        /** One untextured quad: 6 vertices. */
        TYPE_FILL = 1,
        /** One textured quad of an image: 6 vertices. */
        TYPE_IMAGE = 2
    };

    /** The context is not counted; it must outlive the batcher. */
    explicit EGL_RenderBatcher(EGL_RenderBatcherContext* context);
    ~EGL_RenderBatcher();

    EGL_RenderBatcher(const EGL_RenderBatcher&) = delete;
    EGL_RenderBatcher& operator=(const EGL_RenderBatcher&) = delete;

    /**
     * Adds one element, first drawing the pending batch when the element
     * cannot join it. positions holds 2 points for TYPE_LINE and 4 corners
     * (top left, top right, bottom left, bottom right) otherwise; uv and
     * colours (channels 0 to 255) hold as many entries or are null.
     * An element whose uv or colours are present where the batch's are not
     * (or the other way round) also starts a new batch.
     */
    void render(Type type, Shader* shader, const math::float3* positions, const math::float2* uv,
                const math::float4* colours, Image* image, int lineWidth);

    /**
     * Appends one element without checking whether it belongs to the
     * pending batch; every element of a batch must agree on the presence
     * of uv and colours.
     */
    void add(Type type, Shader* shader, const math::float3* positions, const math::float2* uv,
             const math::float4* colours, Image* image, int lineWidth);

    /** Draws the pending batch and empties it; a batch without a shader is emptied undrawn. */
    void flush();

    /** Empties the batch without drawing. */
    void reset();

    /** Whether flushes queue their batch for the frame instead of drawing it. */
    void setDeferred(bool deferred) { m_deferred = deferred; }
    /**
     * Queues a layer drawn with OpenGL calls of its own after what is queued
     * (see FrameLayer); the state cache is reset after drawing it. The layer
     * takes part in sameAsLast and is told of commitFrame and dropFrame.
     */
    void enqueueLayer(FrameLayer* layer);
    /** Batches (layers included) queued for the frame. */
    int queuedBatches() const { return static_cast<int>(m_queue.batches.size()); }
    /**
     * Draws the queued batches in order; the queue stays for commitFrame or
     * dropFrame. A clip is handed to the layers (the context limits the
     * batches' own clip rectangles to it).
     */
    void drawQueued(const FrameBox* clip = nullptr);
    /** Whether the queue equals the last committed one: the same batches, state and vertices. */
    bool sameAsLast() const;
    /**
     * Adds to damage where the queue draws differently from the last
     * committed one: the old and new bounds of each element (quad or line)
     * that differs, within its clip rectangle, and the layers' own damage.
     * False when that cannot be told: another number of batches, a layer
     * where the last frame had none (or another one), or a layer that
     * cannot tell.
     */
    bool damage(FrameDamage& damage, const EGL_DamagePlacement& placement) const;
    /** Keeps the queue as the last frame's and starts an empty one. */
    void commitFrame();
    /** Empties the queue. */
    void dropFrame();
    /** Forgets the queue and the last frame (before the context goes). */
    void releaseFrames();

    /** The image of the pending batch, null when none. */
    Image* getImage() const { return m_image; }
    /** True while elements wait to be drawn. */
    bool pending() const { return m_positions.size() > 0; }
    /** The kind of the pending (or last) batch. */
    Type type() const { return m_type; }
    /** Vertices waiting to be drawn. */
    int vertexCount() const { return m_positions.size(); }
    /** The shader the pending batch will be drawn with, null when none. */
    Shader* getShader() const { return m_shader; }
    /** The line width of the pending batch. */
    int lineWidth() const { return m_lineWidth; }
    /** The pending vertices in clip space, texture coordinates and colours, in drawing order. */
    const lang::Array<math::float3>& positions() const { return m_positions; }
    const lang::Array<math::float2>& textureCoordinates() const { return m_uv; }
    const lang::Array<math::float4>& colours() const { return m_colours; }

private:
    RenderState2D m_state;
    Type m_type;
    /** Not counted. */
    EGL_RenderBatcherContext* m_context;
    lang::Ptr<Image> m_image;
    lang::Ptr<Shader> m_shader;
    int m_lineWidth;
    lang::Array<math::float3> m_positions;
    lang::Array<math::float2> m_uv;
    lang::Array<math::float4> m_colours;
    bool m_ready;

    /** One batch waiting in the frame's queue; its vertices are a range of the queue's arrays. */
    struct Queued
    {
        Type type;
        // Held while the batch waits to be drawn; a committed frame keeps
        // only the identities (a deleted image's texture change shows in the
        // context's texture count, so a new image at the same address is
        // never taken for the old one).
        lang::Ptr<Shader> shader;
        lang::Ptr<Image> image;
        const void* shaderId;
        const void* imageId;
        int lineWidth;
        RenderState2D state;
        int first;
        int count;
        bool hasUv;
        bool hasColours;
        // A layer in place of a batch (not counted; null for a batch), and
        // its identity once the frame is committed.
        FrameLayer* layer;
        const void* layerId;
    };
    struct Frame
    {
        std::vector<Queued> batches;
        std::vector<math::float3> positions;
        std::vector<math::float2> uv;
        std::vector<math::float4> colours;

        void clear();
    };
    bool m_deferred;
    Frame m_queue;
    Frame m_last;

    void draw();
    void drawBatch(Type type, Shader* shader, Image* image, int lineWidth, const RenderState2D& state, int count,
                   const math::float3* positions, const math::float2* uv, const math::float4* colours);
    void enqueue();
};

} // namespace gr

#endif
