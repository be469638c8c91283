#ifndef GW_GRAPHICS_GRAPHICSDEVICE_H
#define GW_GRAPHICS_GRAPHICSDEVICE_H

#include <Graphics/BlendingType.h>
#include <Graphics/Color.h>
#include <Graphics/DrawBatch.h>
#include <Graphics/GraphicsState.h>
#include <Math/Rect.h>

namespace gw
{

struct Texture;

// The game screen's drawing targets and state, set with OpenGL ES calls of
// its own (the frame-buffer objects through the OES extension). Four slots
// hold frame buffers: the screen's, registered as it is, and frame buffers
// that render into textures. The device keeps the bound slot and the
// viewport; the viewport rectangle has top 0 and bottom the height (y grows
// downwards in it). One device per program, on the OpenGL thread; it must
// go before the OpenGL context.
class GraphicsDevice
{
public:
    enum
    {
        SlotCount = 4
    };

    struct FrameBuffer
    {
        bool used;
        unsigned int frameBuffer;        // OpenGL frame-buffer name
        unsigned int colourRenderBuffer; // 0 when the target is a texture
        unsigned int depthRenderBuffer;  // 0 for none
        int width;                       // points
        int height;
        float scale;                     // pixels per point
    };

    GraphicsDevice();
    ~GraphicsDevice();

    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    // Registers a frame buffer that exists and is bound (the screen's) in
    // the first free slot, copied as passed, and makes it the bound slot
    // with the viewport of its size × scale. -1 when every slot is used.
    int CreateFrameBuffer(FrameBuffer& frameBuffer);

    // A frame buffer that renders into the texture, in the first free slot;
    // it is bound and becomes the bound slot, the viewport stays as it was.
    // -1, with nothing made, when every slot is used.
    int CreateFrameBuffer(const Texture& texture);

    // Binds a slot's frame buffer and sets the viewport from its size ×
    // scale. The bound slot, a negative, unused or unknown slot do nothing.
    void SetFrameBuffer(int slot);
    int GetFrameBuffer() const { return m_bound; }

    // Deletes a slot's frame buffer and render buffers and frees the slot;
    // destroying the bound slot leaves none bound. Slots outside 0 to 3 do
    // nothing.
    void DestroyFrameBuffer(int slot);

    const FrameBuffer& GetSlot(int slot) const;

    void SetViewport(const Rect& viewport);
    const Rect& GetViewport() const { return m_viewport; }

    // Off also puts back OpenGL's starting factors (one, zero); modes
    // outside 0 to 5 change nothing.
    void SetBlendingMode(BlendingType::Enum mode);
    void SetState(const GraphicsState& state);
    // Clears the colour and depth buffers of the bound target (into the
    // batch's recording while it records).
    void Clear(const Color& color);

    // The batcher all of the game screen's sprites are drawn through.
    DrawBatch& Batch() { return m_batch; }

private:
    FrameBuffer m_slots[SlotCount];
    // Slots that render into a texture: binding one suspends the batch's
    // recording and counts as a change of texture pixels.
    bool m_textureTarget[SlotCount];
    int m_bound;
    Rect m_viewport;
    DrawBatch m_batch;

    int FreeSlot() const;
    // Records the slot about to be bound.
    void Binding(int slot, bool texture);
    void ApplySlotViewport(const FrameBuffer& slot);
};

} // namespace gw

#endif
