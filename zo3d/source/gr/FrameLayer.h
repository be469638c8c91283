#ifndef GR_FRAMELAYER_H
#define GR_FRAMELAYER_H

#include <gr/FrameDamage.h>

namespace gr
{

/**
 * Drawing of a frame made with OpenGL calls of its own rather than through
 * the context, kept as a recording so that the context can place it in its
 * queue and compare it with the last presented frame's, as it compares its
 * own drawing.
 *
 * The owner records the frame's drawing first and then hands the layer to
 * Context::drawLayer at the point of the frame where it lies. The context
 * calls draw() when it draws its queue (in order between what was queued
 * before and after the layer; once per drawn frame, or once per box of a
 * frame drawn only where it changed), and then exactly one of commitFrame()
 * (the frame was presented) or dropFrame() (it was left out as unchanged,
 * or drawn early). The layer must live until then: the end of the frame's
 * present().
 *
 * Main thread only, with the OpenGL context current.
 */
class FrameLayer
{
public:
    virtual ~FrameLayer() = default;

    /** Whether this frame's recording draws exactly what the last presented one drew. */
    virtual bool sameAsLast() const = 0;
    /**
     * Draws this frame's recording; OpenGL state it changes need not be put
     * back. With a clip, no pixel outside that box of the framebuffer
     * changes.
     */
    virtual void draw(const FrameBox* clip) = 0;
    /**
     * Adds to damage the parts of the framebuffer where this frame's
     * recording draws differently from the last presented one's, both drawn
     * with the given viewport (framebuffer pixels), or answers false when it
     * cannot tell (the frame is then drawn whole). The base cannot tell.
     */
    virtual bool addDamage(FrameDamage& damage, const FrameBox& viewport) const
    {
        (void)damage;
        (void)viewport;
        return false;
    }
    /** The frame was presented: its recording becomes the last one. */
    virtual void commitFrame() = 0;
    /** The frame was not presented as recorded: its recording is forgotten, the last one stays. */
    virtual void dropFrame() = 0;
};

} // namespace gr

#endif
