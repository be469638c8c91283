/*
 * The base Context gives no-op or zero defaults for frame bookkeeping and hibernation, and rotates
 * framebuffer points into the screen orientation. It routes file and application-data image
 * loading into the implementation's stream-based createImage. RenderScene brackets a scene with
 * beginScene and endScene.
 */
#include <gr/Context.h>

#include <gr/FrameLayer.h>

#include <io/AppDataInputStream.h>
#include <io/FileInputStream.h>
#include <lang/assert.h>

namespace gr
{

Context::RenderScene::RenderScene(Context* context)
    : m_context(context)
{
    ZO_ASSERT(context);
    // The counted reference keeps the context alive until the destructor has called endScene.
    m_context->beginScene();
}

Context::RenderScene::~RenderScene()
{
    m_context->endScene();
}

Context::Context()
    : m_statistics(),
      m_textureShadowing(false)
{
}

Context::~Context() = default;

void Context::hibernateContext()
{
}

void Context::resumeContext()
{
}

void Context::transformPointToScreen(int& x, int& y) const
{
    const int w = width();
    const int h = height();
    const int x0 = x;
    const int y0 = y;
    // For example, in landscape with W 480 and H 320, the framebuffer point (10, 20) becomes (20,
    // 320 - 10) = (20, 310).
    switch (orientation())
    {
    case ORIENTATION_LANDSCAPE:
        x = y0;
        y = h - x0;
        break;
    case ORIENTATION_PORTRAIT_FLIPPED:
        x = w - x0;
        y = h - y0;
        break;
    case ORIENTATION_LANDSCAPE_FLIPPED:
        x = w - y0;
        y = x0;
        break;
    default:
        break;
    }
}

Image* Context::createImage(const lang::String& fileName)
{
    // The stream lives on the stack: its destructor closes the file however
    // the call ends.
    io::FileInputStream in(fileName);
    return createImage(in, fileName);
}

Image* Context::createImageFromAppData(const lang::String& fileName)
{
    io::AppDataInputStream in(fileName);
    return createImage(in, fileName);
}

void Context::drawOutside()
{
}

void Context::drawLayer(FrameLayer* layer)
{
    // drawOutside runs first so queued drawing comes before the layer's own calls, and the layer
    // is committed at once.
    drawOutside();
    layer->draw(nullptr);
    layer->commitFrame();
}

void Context::invalidateFrame()
{
}

int Context::presentedFrames() const
{
    return 0;
}

int Context::skippedFrames() const
{
    return 0;
}

int Context::partialFrames() const
{
    return 0;
}

const FrameDamage* Context::frameDamage() const
{
    return nullptr;
}

} // namespace gr
