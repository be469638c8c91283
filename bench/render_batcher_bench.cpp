// Two-dimensional drawing through the render batcher on headless Mesa: a
// frame of 1024 lines and quads (fills and images of four images) whose
// kind, image, line width, clip rectangle or opacity changes every
// `run length` elements (the argument), batched and flushed. Counters:
// "draw_calls" per frame, "min_runs" (the runs of elements that cannot
// share a draw call, counted from the frame's own description),
// "x_min_runs" = draw_calls / min_runs (1 when every run is one draw call),
// "vertices" per frame and "primitives_made" (dynamic primitives created
// over the whole benchmark: one per vertex format, 3 here, when nothing is
// allocated per frame once the first frame grew them).

#include <gr/RenderState2D.h>
#include <gr/ogles/EGL_Image.h>
#include <gr/ogles/EGL_RenderBatcher.h>
#include <gr/ogles/EGL_Shader_Default.h>
#include <gr/ogles/EGL_State.h>
#include <gr/ogles/EGL_Texture.h>
#include <gr/ogles/EGL_TextureOwner.h>
#include <lang/Ptr.h>
#include <math/float2.h>
#include <math/float3.h>
#include <math/float4.h>

#include <support/EglTestContext.h>
#include <support/TestBatcherContext.h>
#include <support/TestShaderContext.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using gr::EGL_RenderBatcher;
using gr::SurfaceFormat;
using math::float2;
using math::float3;
using math::float4;

namespace
{

const int SIDE = 256;
const int ELEMENTS = 1024;
const int IMAGES = 4;

class TextureOwner : public gr::EGL_TextureOwner
{
public:
    void removeTexture(gr::Texture*) override {}
    bool textureShadowingEnabled() const override { return false; }
    gr::Texture* createTexture(int w, int h, int mipLevels, const SurfaceFormat& format, gr::Palette*,
                               int flags) override
    {
        return new gr::EGL_Texture(this, w, h, mipLevels, format, nullptr, flags);
    }
    void releaseImage(gr::Image*) override {}
    void drawImage2D(gr::Image*, float, float, float, float, const float2*) override {}
    unsigned int currentFramebuffer() const override { return 0; }
};

class BenchImage : public gr::EGL_Image
{
public:
    BenchImage(gr::EGL_TextureOwner* owner, uint8_t shade) :
        EGL_Image(owner, 8, 8, 0, SurfaceFormat::SURFACE_A8B8G8R8, nullptr)
    {
        std::vector<uint8_t> texels(8 * 8 * 4, shade);
        blt(0, 0, texels.data(), 8 * 4, 0, 8, 8, SurfaceFormat::SURFACE_A8B8G8R8, nullptr,
            SurfaceFormat::SURFACE_UNKNOWN);
    }
};

/** One element of the frame and the state it is drawn under. */
struct Element
{
    EGL_RenderBatcher::Type type;
    int image; // -1: none
    int lineWidth;
    gr::Rect clip;
    float alphaFactor;
    float3 positions[4];
    float2 uv[4];
    float4 colours[4];
};

/** a and b can share a draw call. */
bool sameRun(const Element& a, const Element& b)
{
    return a.type == b.type && a.image == b.image &&
           (a.type != EGL_RenderBatcher::TYPE_LINE || a.lineWidth == b.lineWidth) && a.clip == b.clip &&
           a.alphaFactor == b.alphaFactor;
}

/** Every `runLength` elements the next of eight kinds of run begins. */
std::vector<Element> makeFrame(int runLength)
{
    std::vector<Element> frame(ELEMENTS);
    for (int i = 0; i < ELEMENTS; ++i)
    {
        Element& e = frame[static_cast<size_t>(i)];
        const int run = (i / runLength) % 8;
        e.type = run < 4 ? EGL_RenderBatcher::TYPE_IMAGE
                         : (run < 6 ? EGL_RenderBatcher::TYPE_FILL : EGL_RenderBatcher::TYPE_LINE);
        e.image = e.type == EGL_RenderBatcher::TYPE_IMAGE ? run % IMAGES : -1;
        e.lineWidth = run == 7 ? 2 : 1;
        e.clip = run == 5 ? gr::Rect(0, 0, SIDE / 2, SIDE / 2) : gr::Rect(0, 0, SIDE, SIDE);
        e.alphaFactor = run == 4 ? 0.5f : 1.0f;
        const float x = static_cast<float>((i * 37) % (SIDE - 16));
        const float y = static_cast<float>((i * 91) % (SIDE - 16));
        const float3 corners[4] = {float3(x, y, 0), float3(x + 16, y, 0), float3(x, y + 16, 0),
                                   float3(x + 16, y + 16, 0)};
        const float2 uv[4] = {float2(0, 0), float2(1, 0), float2(0, 1), float2(1, 1)};
        for (int c = 0; c < 4; ++c)
        {
            e.positions[c] = corners[c];
            e.uv[c] = uv[c];
            e.colours[c] = float4(static_cast<float>(i % 256), 128, 255, 255);
        }
    }
    return frame;
}

void BM_RenderBatcher(benchmark::State& state)
{
    test::EglTestContext egl(SIDE, SIDE);
    if (!egl.ok())
    {
        state.SkipWithError(egl.error().c_str());
        return;
    }
    gr::EGL_State::sm_current = gr::EGL_State::sm_defaults;

    test::TestShaderContext shaderCtx;
    gr::createShaders(&shaderCtx);
    lang::Ptr<gr::Shader> sprite = shaderCtx.templates.createShader("sprite-alpha");
    lang::Ptr<gr::Shader> plain = shaderCtx.templates.createShader("sprite-plain");
    lang::Ptr<gr::Shader> lines = shaderCtx.templates.createShader("lines-debug");
    TextureOwner owner;
    std::vector<lang::Ptr<gr::Image>> images;
    for (int i = 0; i < IMAGES; ++i)
        images.push_back(new BenchImage(&owner, static_cast<uint8_t>(64 * i + 32)));

    const std::vector<Element> frame = makeFrame(static_cast<int>(state.range(0)));
    int minRuns = 1;
    for (size_t i = 1; i < frame.size(); ++i)
        minRuns += sameRun(frame[i - 1], frame[i]) ? 0 : 1;

    uint64_t frames = 0;
    uint64_t vertices = 0;
    uint32_t drawCalls = 0;
    {
        test::TestBatcherContext ctx(SIDE, SIDE);
        ctx.recordClips = false;
        EGL_RenderBatcher batcher(&ctx);
        for (auto _ : state)
        {
            const uint32_t before = ctx.stats.renderedPrimitives;
            for (const Element& e : frame)
            {
                ctx.state.clip = e.clip;
                ctx.state.alphaFactor = e.alphaFactor;
                switch (e.type)
                {
                case EGL_RenderBatcher::TYPE_IMAGE:
                    batcher.render(e.type, sprite, e.positions, e.uv, nullptr, images[static_cast<size_t>(e.image)],
                                   1);
                    vertices += 6;
                    break;
                case EGL_RenderBatcher::TYPE_FILL:
                    batcher.render(e.type, plain, e.positions, nullptr, e.colours, nullptr, 1);
                    vertices += 6;
                    break;
                case EGL_RenderBatcher::TYPE_LINE:
                    batcher.render(e.type, lines, e.positions, nullptr, e.colours, nullptr, e.lineWidth);
                    vertices += 2;
                    break;
                }
            }
            batcher.flush();
            glFinish();
            drawCalls = ctx.stats.renderedPrimitives - before;
            ++frames;
        }
        state.counters["primitives_made"] = ctx.primitivesMade;
        ctx.release();
    }
    sprite = plain = lines = nullptr;
    images.clear();
    shaderCtx.templates.clear();

    state.counters["draw_calls"] = drawCalls;
    state.counters["min_runs"] = minRuns;
    state.counters["x_min_runs"] = static_cast<double>(drawCalls) / minRuns;
    state.counters["vertices"] = frames ? static_cast<double>(vertices) / static_cast<double>(frames) : 0.0;
}

BENCHMARK(BM_RenderBatcher)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

} // namespace
