/*
 * Keeps the game screen's drawing targets in four slots and sets viewport, blending,
 * fixed-function state and clears with OpenGL ES calls, the frame-buffer objects through the OES
 * extension functions. Every change of bound slot goes through Binding before OpenGL is touched,
 * so the batch's recording is suspended while a texture target is bound and resumed for any other
 * slot, and binding a texture target is noted as a texture change. Binding a slot also sets the
 * viewport from its size × scale, except when a texture target is created, which leaves the
 * viewport as it was. Clears go into the batch's recording while it records, and straight to
 * OpenGL otherwise.
 */
#include <Graphics/GraphicsDevice.h>

#include <Graphics/ColorUtils.h>
#include <Graphics/DrawBatch.h>
#include <Graphics/Texture.h>

#include <gr/ogles/EGL_Extensions.h>
#include <lang/assert.h>

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cmath>

namespace gw
{

namespace
{

// A free slot: its names are 0, so DestroyFrameBuffer deletes nothing for it, and scale 1 keeps
// size × scale equal to the size.
GraphicsDevice::FrameBuffer EmptySlot()
{
    GraphicsDevice::FrameBuffer slot;
    slot.used = false;
    slot.frameBuffer = 0;
    slot.colourRenderBuffer = 0;
    slot.depthRenderBuffer = 0;
    slot.width = 0;
    slot.height = 0;
    slot.scale = 1.f;
    return slot;
}

// A width or height as a non-negative whole count: the fraction is dropped, and a negative extent
// such as top − bottom with top 0 and bottom 480 gives 480.
GLsizei Extent(float value)
{
    return static_cast<GLsizei>(std::fabs(value));
}

} // namespace

// No slot is bound (-1) until a frame buffer is created or set.
GraphicsDevice::GraphicsDevice() : m_bound(-1), m_viewport{0.f, 0.f, 0.f, 0.f}
{
    for (int i = 0; i < SlotCount; ++i)
    {
        m_slots[i] = EmptySlot();
        m_textureTarget[i] = false;
    }
}

void GraphicsDevice::Binding(int slot, bool texture)
{
    // Before the target changes: what the batch holds belongs to the one
    // bound now.
    m_batch.SetRecordingSuspended(texture);
    if (texture)
        NoteTextureChange();
    m_bound = slot;
}

// Frees every used slot, the registered screen's included, so it must run while the OpenGL context
// still exists.
GraphicsDevice::~GraphicsDevice()
{
    for (int i = 0; i < SlotCount; ++i)
    {
        if (m_slots[i].used)
            DestroyFrameBuffer(i);
    }
}

// The lowest unused slot, or -1 when all four are used.
int GraphicsDevice::FreeSlot() const
{
    for (int i = 0; i < SlotCount; ++i)
    {
        if (!m_slots[i].used)
            return i;
    }
    return -1;
}

// Points to pixels: a slot 375 points wide at scale 2 gives a viewport 750 pixels wide.
void GraphicsDevice::ApplySlotViewport(const FrameBuffer& slot)
{
    const float w = static_cast<float>(slot.width) * slot.scale;
    const float h = static_cast<float>(slot.height) * slot.scale;
    m_viewport = Rect{0.f, h, 0.f, w};
    glViewport(0, 0, Extent(w), Extent(h));
}

// The passed buffer is copied with its own used flag, so one passed with used false leaves the
// slot free for the next creation.
int GraphicsDevice::CreateFrameBuffer(FrameBuffer& frameBuffer)
{
    const int slot = FreeSlot();
    if (slot < 0)
        return -1;
    Binding(slot, false);
    m_slots[slot] = frameBuffer;
    m_textureTarget[slot] = false;
    ApplySlotViewport(m_slots[slot]);
    return slot;
}

int GraphicsDevice::CreateFrameBuffer(const Texture& texture)
{
    const int index = FreeSlot();
    const gr::EGL_FramebufferFunctions& oes = gr::EGL_framebufferFunctions();
    if (index < 0 || !oes.ok)
        return -1;
    // Bound before anything is made, so the batch stops recording before this target exists.
    Binding(index, true);
    FrameBuffer& slot = m_slots[index];
    slot.used = true;
    slot.width = texture.width;
    slot.height = texture.height;
    slot.colourRenderBuffer = 0;
    slot.depthRenderBuffer = 0;
    oes.genFramebuffers(1, &slot.frameBuffer);
    // The texture is bound only while it is attached and unbound at once after, leaving no texture
    // bound.
    glBindTexture(GL_TEXTURE_2D, texture.name);
    oes.bindFramebuffer(GL_FRAMEBUFFER_OES, slot.frameBuffer);
    oes.framebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture.name, 0);
    // An incomplete target draws nothing; it is not reported.
    (void)oes.checkFramebufferStatus(GL_FRAMEBUFFER_OES);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_textureTarget[index] = true;
    return index;
}

void GraphicsDevice::SetFrameBuffer(int index)
{
    if (index < 0 || index >= SlotCount || index == m_bound || !m_slots[index].used)
        return;
    Binding(index, m_textureTarget[index]);
    const FrameBuffer& slot = m_slots[index];
    const gr::EGL_FramebufferFunctions& oes = gr::EGL_framebufferFunctions();
    oes.bindFramebuffer(GL_FRAMEBUFFER_OES, slot.frameBuffer);
    if (slot.colourRenderBuffer != 0)
        oes.bindRenderbuffer(GL_RENDERBUFFER_OES, slot.colourRenderBuffer);
    ApplySlotViewport(slot);
}

void GraphicsDevice::DestroyFrameBuffer(int index)
{
    if (index < 0 || index >= SlotCount)
        return;
    FrameBuffer& slot = m_slots[index];
    const gr::EGL_FramebufferFunctions& oes = gr::EGL_framebufferFunctions();
    // Without the extension, no names are deleted, but the slot is still emptied.
    if (oes.ok)
    {
        if (slot.frameBuffer != 0)
            oes.deleteFramebuffers(1, &slot.frameBuffer);
        if (slot.colourRenderBuffer != 0)
            oes.deleteRenderbuffers(1, &slot.colourRenderBuffer);
        if (slot.depthRenderBuffer != 0)
            oes.deleteRenderbuffers(1, &slot.depthRenderBuffer);
    }
    slot = EmptySlot();
    m_textureTarget[index] = false;
    // Leaves no slot bound and lets the batch record again.
    if (m_bound == index)
        Binding(-1, false);
}

const GraphicsDevice::FrameBuffer& GraphicsDevice::GetSlot(int index) const
{
    ZO_ASSERT(index >= 0 && index < SlotCount);
    return m_slots[index];
}

void GraphicsDevice::SetViewport(const Rect& viewport)
{
    m_viewport = viewport;
    glViewport(static_cast<GLint>(viewport.left), static_cast<GLint>(viewport.top),
               Extent(viewport.right - viewport.left), Extent(viewport.top - viewport.bottom));
}

void GraphicsDevice::SetBlendingMode(BlendingType::Enum mode)
{
    DrawBatch::ApplyBlending(mode);
}

// Applied at once; the blending goes straight to OpenGL, not through the batch's run key.
void GraphicsDevice::SetState(const GraphicsState& state)
{
    unsigned char rgba[4];
    ColorUtils::ConvertToRGBA(rgba, state.color);
    glColor4ub(rgba[0], rgba[1], rgba[2], rgba[3]);
    if (state.faceCulling)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    if (state.depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    SetBlendingMode(state.blendingMode);
}

void GraphicsDevice::Clear(const Color& color)
{
    // While recording, nothing is cleared now; the clear waits in the recording and happens when
    // the recording is drawn.
    if (m_batch.IsRecording())
    {
        m_batch.RecordClear(color);
        return;
    }
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

} // namespace gw
