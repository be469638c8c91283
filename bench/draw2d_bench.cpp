// Two-dimensional drawing through the OpenGL ES context on headless Mesa.
//
// BM_AtlasQuads/<quads>/<surface>: quads of one 256 x 256 atlas drawn with
// gr::EGL_Image::draw, then present(); surface 0 is a 320 x 480 pbuffer in
// landscape, surface 1 an 8 x 8 pbuffer where filling costs next to nothing
// (processor cost only). Counters: "quads_per_s" through Image::draw,
// "direct_quads_per_s" for the same quads, already in clip space, handed
// straight to the batcher in the same run, and "x_direct", their ratio
// (the cost of transforming, culling and choosing the shader per quad).
//
// Both benchmarks draw the same picture every iteration, which the context
// would leave out as unchanged (it neither draws nor shows a frame whose
// queue equals the last presented one's): each frame is invalidated first,
// so that every iteration draws and presents it. "skipped_frames" counts
// frames left out all the same (0 when every frame was drawn).
//
// BM_InterfaceFrame: a frame like the user interface draws (four images,
// fills, circles and lines under two clip rectangles and two opacities).
// Counters: "draw_calls" per frame, "min_runs" (runs of elements that cannot
// share a draw call, counted from the frame's description), "x_min_runs" =
// draw_calls / min_runs (1.00 when every run is one draw call) and
// "primitives_made" (dynamic primitives the context made over the whole
// run: a few, once, when nothing is allocated per frame).

#include <gr/Image.h>
#include <gr/RenderState2D.h>
#include <gr/Shader.h>
#include <gr/ogles/EGL_Context.h>
#include <gr/ogles/EGL_State.h>
#include <lang/Ptr.h>
#include <math/float2.h>
#include <math/float3.h>

#include <support/EglTestContext.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using gr::Context;
using gr::EGL_RenderBatcher;
using gr::SurfaceFormat;
using math::float2;
using math::float3;

namespace
{

using Clock = std::chrono::steady_clock;

/** A context on its own pbuffer, with the state cache started afresh. */
struct Setup
{
    test::EglTestContext egl;
    lang::Ptr<gr::EGL_Context> ctx;

    Setup(int w, int h, Context::OrientationType orientation) : egl(w, h)
    {
        if (egl.ok())
            ctx = gr::EGL_createContext(w, h, orientation, nullptr);
    }
    ~Setup() { ctx = nullptr; }
};

lang::Ptr<gr::Image> solidImage(gr::Context* ctx, int side, uint8_t shade, uint8_t alpha)
{
    lang::Ptr<gr::Image> image = ctx->createImage(side, side, 0, SurfaceFormat::SURFACE_A8B8G8R8, nullptr);
    std::vector<uint8_t> texels(static_cast<size_t>(side) * side * 4, shade);
    for (size_t i = 3; i < texels.size(); i += 4)
        texels[i] = alpha;
    image->blt(0, 0, texels.data(), side * 4, 0, side, side, SurfaceFormat::SURFACE_A8B8G8R8, nullptr,
               SurfaceFormat::SURFACE_UNKNOWN);
    return image;
}

void BM_AtlasQuads(benchmark::State& state)
{
    const int quads = static_cast<int>(state.range(0));
    const bool tiny = state.range(1) == 1;
    Setup setup(tiny ? 8 : 320, tiny ? 8 : 480, tiny ? Context::ORIENTATION_PORTRAIT : Context::ORIENTATION_LANDSCAPE);
    if (!setup.egl.ok())
    {
        state.SkipWithError(setup.egl.error().c_str());
        return;
    }
    gr::EGL_Context* ctx = setup.ctx;
    lang::Ptr<gr::Image> atlas = solidImage(ctx, 256, 0x60, 0xFF);
    const int w = ctx->width();
    const int h = ctx->height();
    const int size = w / 2 < 16 ? w / 2 : 16;

    // The same quads in clip space for the batcher, with the shader
    // Image::draw picks for the atlas.
    std::vector<float3> positions(static_cast<size_t>(quads) * 4);
    std::vector<float2> uvs(static_cast<size_t>(quads) * 4);
    std::vector<float> xs(static_cast<size_t>(quads));
    std::vector<float> ys(static_cast<size_t>(quads));
    std::vector<int> sources(static_cast<size_t>(quads));
    for (int i = 0; i < quads; ++i)
    {
        const float x = static_cast<float>((i * 37) % (w - size + 1));
        const float y = static_cast<float>((i * 91) % (h - size + 1));
        const int src = (i % 16) * 16;
        xs[static_cast<size_t>(i)] = x;
        ys[static_cast<size_t>(i)] = y;
        sources[static_cast<size_t>(i)] = src;
        const float l = x * 2.f / static_cast<float>(w) - 1.f;
        const float r = (x + static_cast<float>(size)) * 2.f / static_cast<float>(w) - 1.f;
        const float t = 1.f - y * 2.f / static_cast<float>(h);
        const float b = 1.f - (y + static_cast<float>(size)) * 2.f / static_cast<float>(h);
        const float u0 = static_cast<float>(src) / 256.f;
        const float u1 = static_cast<float>(src + 16) / 256.f;
        const float3 corners[4] = {float3(l, t, 0.001f), float3(r, t, 0.001f), float3(l, b, 0.001f),
                                   float3(r, b, 0.001f)};
        const float2 uv[4] = {float2(u0, 0), float2(u1, 0), float2(u0, 16.f / 256.f), float2(u1, 16.f / 256.f)};
        for (int c = 0; c < 4; ++c)
        {
            positions[static_cast<size_t>(i) * 4 + c] = corners[c];
            uvs[static_cast<size_t>(i) * 4 + c] = uv[c];
        }
    }
    gr::Shader* shader = ctx->getSpriteAlphaShader();
    EGL_RenderBatcher& batcher = ctx->getBatcher();

    Clock::duration throughDraw{};
    Clock::duration direct{};
    const int skippedBefore = ctx->skippedFrames();
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        ctx->invalidateFrame();
        for (int i = 0; i < quads; ++i)
        {
            const size_t k = static_cast<size_t>(i);
            atlas->draw(ctx, xs[k], ys[k], sources[k], 0, 16, 16, static_cast<float>(size), static_cast<float>(size));
        }
        ctx->present();
        glFinish();
        const Clock::time_point middle = Clock::now();
        // The same quads again: an unchanged frame but for this.
        ctx->invalidateFrame();
        for (int i = 0; i < quads; ++i)
        {
            const size_t k = static_cast<size_t>(i) * 4;
            batcher.render(EGL_RenderBatcher::TYPE_IMAGE, shader, &positions[k], &uvs[k], nullptr, atlas, 1);
        }
        ctx->present();
        glFinish();
        const Clock::time_point end = Clock::now();
        throughDraw += middle - start;
        direct += end - middle;
    }

    const double iterations = static_cast<double>(state.iterations());
    const double drawSeconds = std::chrono::duration<double>(throughDraw).count();
    const double directSeconds = std::chrono::duration<double>(direct).count();
    const double drawRate = drawSeconds > 0 ? quads * iterations / drawSeconds : 0.0;
    const double directRate = directSeconds > 0 ? quads * iterations / directSeconds : 0.0;
    state.counters["quads_per_s"] = drawRate;
    state.counters["direct_quads_per_s"] = directRate;
    state.counters["x_direct"] = directRate > 0 ? drawRate / directRate : 0.0;
    state.counters["skipped_frames"] = ctx->skippedFrames() - skippedBefore;
    state.SetLabel(tiny ? "8x8" : "320x480 landscape");
}

/** One element of the interface frame and the state it is drawn under. */
struct Op
{
    enum Kind
    {
        IMAGE,
        FILL,
        CIRCLE,
        LINE
    } kind;
    int image; // IMAGE: which of the four
    uint32_t colour;
    int x, y, w, h; // CIRCLE: radius in w; LINE: end point in w, h
    int lineWidth;
    int clip; // 0 or 1
    float alphaFactor;
};

/** What decides whether two elements share a draw call: kind, image, shader, line width, clip, opacity. */
std::string runKey(const Op& op, const bool* imageHasAlpha)
{
    std::string key;
    if (op.kind == Op::IMAGE)
        key = "image" + std::to_string(op.image) +
              ((imageHasAlpha[op.image] || op.alphaFactor < 1.f) ? " sprite-alpha" : " sprite");
    else
        key = std::string(op.kind == Op::LINE ? "line" + std::to_string(op.lineWidth) : "fill") +
              (((op.colour >> 24) != 0xFF || op.alphaFactor != 1.f) ? " alphaplain" : " plain");
    return key + " clip" + std::to_string(op.clip) + " alpha" + std::to_string(op.alphaFactor);
}

std::vector<Op> interfaceFrame()
{
    std::vector<Op> frame;
    // Background and a panel.
    frame.push_back({Op::FILL, 0, 0xFF203040u, 0, 0, 480, 320, 1, 0, 1.f});
    frame.push_back({Op::FILL, 0, 0xFF405060u, 20, 20, 440, 60, 1, 0, 1.f});
    // Buttons from image 0, glyphs from image 1.
    for (int i = 0; i < 6; ++i)
        frame.push_back({Op::IMAGE, 0, 0, 30 + 70 * i, 30, 60, 40, 1, 0, 1.f});
    for (int i = 0; i < 40; ++i)
        frame.push_back({Op::IMAGE, 1, 0, 40 + 10 * i, 100, 8, 12, 1, 0, 1.f});
    // Round markers and separators.
    for (int i = 0; i < 5; ++i)
        frame.push_back({Op::CIRCLE, 0, 0xFFFFFFFFu, 100 + 60 * i, 140, 8, 0, 1, 0, 1.f});
    for (int i = 0; i < 4; ++i)
        frame.push_back({Op::LINE, 0, 0xFFC0C0C0u, 20, 160 + 4 * i, 460, 160 + 4 * i, 1, 0, 1.f});
    // A half-transparent scroll view under its own clip.
    frame.push_back({Op::FILL, 0, 0xFF000000u, 20, 180, 440, 120, 1, 1, 0.5f});
    for (int i = 0; i < 12; ++i)
        frame.push_back({Op::IMAGE, 2, 0, 30 + 35 * i, 190, 32, 32, 1, 1, 0.5f});
    for (int i = 0; i < 12; ++i)
        frame.push_back({Op::IMAGE, 3, 0, 30 + 35 * i, 240, 32, 32, 1, 1, 1.f});
    for (int i = 0; i < 3; ++i)
        frame.push_back({Op::LINE, 0, 0x80FFFFFFu, 20, 230 + 4 * i, 460, 230 + 4 * i, 2, 1, 1.f});
    // Page dots over everything.
    for (int i = 0; i < 4; ++i)
        frame.push_back({Op::CIRCLE, 0, 0xFFFFFFFFu, 200 + 20 * i, 310, 4, 0, 1, 0, 1.f});
    return frame;
}

void BM_InterfaceFrame(benchmark::State& state)
{
    Setup setup(320, 480, Context::ORIENTATION_LANDSCAPE);
    if (!setup.egl.ok())
    {
        state.SkipWithError(setup.egl.error().c_str());
        return;
    }
    gr::EGL_Context* ctx = setup.ctx;
    const bool imageHasAlpha[4] = {true, true, true, true};
    lang::Ptr<gr::Image> images[4] = {solidImage(ctx, 64, 0x80, 0xFF), solidImage(ctx, 128, 0xFF, 0xFF),
                                      solidImage(ctx, 32, 0x40, 0x80), solidImage(ctx, 32, 0x20, 0xFF)};
    const gr::Rect clips[2] = {gr::RenderState2D().clip, gr::Rect(20, 180, 460, 300)};
    const std::vector<Op> frame = interfaceFrame();
    int minRuns = 1;
    for (size_t i = 1; i < frame.size(); ++i)
        minRuns += runKey(frame[i - 1], imageHasAlpha) == runKey(frame[i], imageHasAlpha) ? 0 : 1;

    const int primitivesBefore = ctx->dynamicPrimitiveCount();
    const int skippedBefore = ctx->skippedFrames();
    uint32_t drawCalls = 0;
    for (auto _ : state)
    {
        ctx->invalidateFrame();
        gr::RenderState2D& rs = ctx->getRenderState2D();
        rs = gr::RenderState2D();
        ctx->setClipRect(rs.clip);
        const uint32_t before = ctx->statistics().renderedPrimitives;
        for (const Op& op : frame)
        {
            rs.clip = clips[op.clip];
            rs.alphaFactor = op.alphaFactor;
            switch (op.kind)
            {
            case Op::IMAGE: {
                gr::Image* image = images[op.image];
                image->draw(ctx, static_cast<float>(op.x), static_cast<float>(op.y), 0, 0, image->width(),
                            image->height(), static_cast<float>(op.w), static_cast<float>(op.h));
                break;
            }
            case Op::FILL:
                ctx->fillRect2D(op.colour, op.x, op.y, op.w, op.h);
                break;
            case Op::CIRCLE:
                ctx->fillCircle2D(op.colour, op.x, op.y, op.w);
                break;
            case Op::LINE:
                ctx->drawLine2D(op.colour, op.x, op.y, op.w, op.h, op.lineWidth);
                break;
            }
        }
        ctx->present();
        glFinish();
        drawCalls = ctx->statistics().renderedPrimitives - before;
    }

    state.counters["draw_calls"] = drawCalls;
    state.counters["min_runs"] = minRuns;
    state.counters["x_min_runs"] = static_cast<double>(drawCalls) / minRuns;
    state.counters["primitives_made"] = ctx->dynamicPrimitiveCount() - primitivesBefore;
    state.counters["skipped_frames"] = ctx->skippedFrames() - skippedBefore;
}

BENCHMARK(BM_AtlasQuads)
    ->ArgsProduct({{100, 1000, 5000}, {0, 1}})
    ->ArgNames({"quads", "tiny"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InterfaceFrame)->Unit(benchmark::kMicrosecond);

} // namespace
