// The game screen's world renderer on a busy level of 126 objects (the
// level maximum: items of 24 kinds, two ropes, goal markers, sparkles,
// confetti and the tray) at 1024 x 768 on headless Mesa, against bare
// OpenGL drawing the very same triangles in one call.
//
// The bare side replays what the renderer drew in one frame (its vertices,
// caught at glDrawArrays from the arrays the renderer pointed OpenGL at)
// with one glDrawArrays from a client array with the items page, after the
// same clear, as the renderer draws. Every frame of either side ends with glFinish, so the rasteriser's
// work is inside the time; the two sides take turns at going first, and the
// medians of the per-frame times are reported.
// Counters:
//   render_ms        median time of one renderer frame
//   bare_ms          median time of the bare draw of the same triangles
//   x_bare           render_ms / bare_ms: what the renderer's drawing costs
//                    per unit of the plain draw of its triangles (1.0: no
//                    cost beyond the triangles themselves)
//   draw_calls_per_frame, texture_pages, triangles_per_frame  as the batcher
//                    reports them (draw calls also counted at the entry points)
//   allocations_per_frame  calls of malloc and its kin in every thread of
//                    the process (the driver's rasteriser threads included),
//                    per renderer frame once the first frames have run
// Report only: nothing here asserts a time.

#include <support/EglTestContext.h>
#include <support/WorldRenderFixture.h>

#include <GameScreen/Rendering/GameRenderer.h>
#include <GameScreen/SpriteRenderer.h>
#include <Graphics/DrawBatch.h>

#include "Median.h"

#include <benchmark/benchmark.h>

#include <GLES/gl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

// Draw calls of this program, counted through the linker's wrapping of the
// two OpenGL ES drawing entry points (see bench/CMakeLists.txt).
extern "C" void __real_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
extern "C" void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);

extern "C" void __real_glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);

// Every allocation of the process, counted while g_countAllocations is set:
// malloc and its kin are this program's own, forwarding to the C library's.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* p, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);
extern "C" void __libc_free(void* p);

namespace
{

long long g_drawCalls = 0;
long long g_vertices = 0;
std::atomic<bool> g_countAllocations{false};
std::atomic<long long> g_allocations{0};

inline void CountAllocation()
{
    if (g_countAllocations.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
}

// One frame's vertices, caught while g_capture is set: the position array
// of the draws is the start of the batch's vertices.
bool g_capture = false;
const void* g_vertexArray = nullptr;
std::vector<gw::DrawBatch::Vertex> g_capturedVertices;

} // namespace

extern "C" void* malloc(size_t size)
{
    CountAllocation();
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    CountAllocation();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, size_t size)
{
    CountAllocation();
    return __libc_realloc(p, size);
}

extern "C" void* memalign(size_t alignment, size_t size)
{
    CountAllocation();
    return __libc_memalign(alignment, size);
}

extern "C" void* aligned_alloc(size_t alignment, size_t size)
{
    CountAllocation();
    return __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** out, size_t alignment, size_t size)
{
    CountAllocation();
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

extern "C" void free(void* p)
{
    __libc_free(p);
}

extern "C" void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    ++g_drawCalls;
    g_vertices += count;
    __real_glDrawElements(mode, count, type, indices);
}

extern "C" void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    ++g_drawCalls;
    g_vertices += count;
    if (g_capture && g_vertexArray && mode == GL_TRIANGLES)
    {
        const gw::DrawBatch::Vertex* v = static_cast<const gw::DrawBatch::Vertex*>(g_vertexArray) + first;
        g_capturedVertices.insert(g_capturedVertices.end(), v, v + count);
    }
    __real_glDrawArrays(mode, first, count);
}

extern "C" void __wrap_glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    if (g_capture && size == 2 && type == GL_FLOAT && stride == sizeof(gw::DrawBatch::Vertex))
        g_vertexArray = pointer;
    __real_glVertexPointer(size, type, stride, pointer);
}

namespace
{

const int kWidth = 1024;
const int kHeight = 768;

struct Scene
{
    std::unique_ptr<test::GameParamsScope> params{new test::GameParamsScope(0)};
    test::EglTestContext egl{kWidth, kHeight};
    std::unique_ptr<gw::GraphicsDevice> device;
    std::unique_ptr<test::RenderPages> pages;
    std::unique_ptr<test::BusyLevel> level;
    gw::GameRenderState state = test::WholeWorldState();
    gw::Queue<float> frameTimes;
    std::string error;

    Scene()
    {
        if (!egl.ok())
        {
            error = egl.error();
            return;
        }
        device.reset(new gw::GraphicsDevice);
        gw::GraphicsDevice::FrameBuffer screen = {true, 0, 0, 0, kWidth, kHeight, 1.0f};
        device->CreateFrameBuffer(screen);
        pages.reset(new test::RenderPages);
        error = pages->Make();
        if (!error.empty())
            return;
        level.reset(new test::BusyLevel);
        error = level->Build(pages->resources, 126);
        state.drawTray = true;
        level->world->toolbox.buttonX = 980.0f;
        level->world->toolbox.buttonY = 400.0f;
        level->world->toolbox.setEjectLength(300.0f);
    }

    ~Scene()
    {
        level.reset();
        pages.reset();
        device.reset();
    }

    void Render()
    {
        gw::GameRenderer::Render(state, *device, *level->world, *level->visual, level->world->toolbox,
                                 pages->resources, frameTimes);
    }

    int DrawnItems() const
    {
        int n = 0;
        for (int i = 0; i < level->world->objects.count; ++i)
            n += (level->world->objects.objects[i].flags & gw::PhysicsObjectFlags::Valid) != 0 ? 1 : 0;
        return n;
    }
};

// The renderer's triangles of one frame in one draw call from a client
// array, drawn with the items page, premultiplied.
struct BareDraw
{
    void Draw(Scene& scene)
    {
        scene.device->Clear(gw::Color{0.85f, 0.8f, 0.8f, 1.0f});
        typedef gw::DrawBatch::Vertex V;
        const V* v = g_capturedVertices.data();
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, scene.pages->resources.itemsPage.texture.name);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        __real_glVertexPointer(2, GL_FLOAT, sizeof(V), &v->x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(V), &v->u);
        glColorPointer(4, GL_FLOAT, sizeof(V), &v->r);
        __real_glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(g_capturedVertices.size()));
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
};

double Seconds(const std::function<void()>& frame)
{
    const auto start = std::chrono::steady_clock::now();
    frame();
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_WorldRender(benchmark::State& state)
{
    Scene scene;
    if (!scene.error.empty())
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    // First frames set everything up; then one frame is counted and caught.
    for (int i = 0; i < 3; ++i)
    {
        scene.Render();
        glFinish();
    }
    g_drawCalls = 0;
    g_vertices = 0;
    g_capturedVertices.clear();
    g_vertexArray = nullptr;
    g_capture = true;
    scene.Render();
    g_capture = false;
    glFinish();
    const long long calls = g_drawCalls;
    const gw::DrawBatch::Stats stats = scene.device->Batch().GetStats();

    if (g_capturedVertices.empty())
    {
        state.SkipWithError("no vertices caught from the renderer's draws");
        return;
    }
    BareDraw bare;
    bare.Draw(scene);
    glFinish();

    std::vector<double> renderTimes;
    std::vector<double> bareTimes;
    // Sized beforehand: the count of allocations must not see them grow.
    renderTimes.reserve(state.max_iterations);
    bareTimes.reserve(state.max_iterations);
    long long allocations = 0;
    long renderFrames = 0;
    bool renderFirst = true;
    for (auto _ : state)
    {
        auto renderFrame = [&]() {
            g_allocations = 0;
            g_countAllocations = true;
            renderTimes.push_back(Seconds([&] { scene.Render(); }));
            g_countAllocations = false;
            allocations += g_allocations.load();
            ++renderFrames;
        };
        auto bareFrame = [&]() { bareTimes.push_back(Seconds([&] { bare.Draw(scene); })); };
        if (renderFirst)
        {
            renderFrame();
            bareFrame();
        }
        else
        {
            bareFrame();
            renderFrame();
        }
        renderFirst = !renderFirst;
    }
    const double render = benchstats::Median(renderTimes);
    const double bareMedian = benchstats::Median(bareTimes);
    state.counters["objects"] = scene.DrawnItems();
    state.counters["draw_calls_per_frame"] = static_cast<double>(calls);
    state.counters["texture_pages"] = stats.textures;
    state.counters["triangles_per_frame"] = stats.triangles;
    state.counters["render_ms"] = render * 1000.0;
    state.counters["bare_ms"] = bareMedian * 1000.0;
    state.counters["x_bare"] = bareMedian > 0.0 ? render / bareMedian : 0.0;
    state.counters["allocations_per_frame"] = renderFrames ? static_cast<double>(allocations) / renderFrames : 0.0;
}

BENCHMARK(BM_WorldRender)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace
