// The game screen's world renderer on a busy level against the same quads
// drawn as one batch through the sprite renderer, on headless Mesa. Reports
// the mean time of each, their ratio, draw calls per drawn item and
// vertices per frame. Report only: nothing here asserts a time.

#include <support/EglTestContext.h>
#include <support/WorldRenderFixture.h>

#include <GameScreen/Rendering/GameRenderer.h>
#include <GameScreen/SpriteRenderer.h>

#include <benchmark/benchmark.h>

#include <GLES/gl.h>

#include <chrono>
#include <functional>
#include <memory>

// Draw calls of this program, counted through the linker's wrapping of the
// two OpenGL ES drawing entry points (see bench/CMakeLists.txt).
extern "C" void __real_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
extern "C" void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);

namespace
{

long long g_drawCalls = 0;
long long g_vertices = 0;

} // namespace

extern "C" void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    ++g_drawCalls;
    g_vertices += count * 2 / 3;  // quads: four vertices per six indices
    __real_glDrawElements(mode, count, type, indices);
}

extern "C" void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    ++g_drawCalls;
    g_vertices += count;
    __real_glDrawArrays(mode, first, count);
}

namespace
{

const int kWidth = 512;
const int kHeight = 384;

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
        error = level->Build(pages->resources);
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

// The same number of quads as one batch: every quad a frame of the items
// page at the items' places, one flush.
struct OneBatch
{
    enum { MaxQuads = 4096 };
    gw::CountedArrayStorage<gw::SpriteVertex, MaxQuads * 4> vertices;
    gw::CountedArrayStorage<unsigned short, MaxQuads * 6> indices;

    void Draw(Scene& scene, int quads)
    {
        const gw::SpritePage& page = scene.pages->resources.itemsPage;
        const gw::WorldState& world = *scene.level->world;
        for (int i = 0; i < quads && i < MaxQuads && world.objects.count > 0; ++i)
        {
            const gw::PhysicsObject& object = world.objects.objects[i % world.objects.count];
            gw::SpriteRenderer::AddQuadCenteredAt(vertices, indices, i % page.frames.count, object.pos, page,
                                                  gw::WorldStateUtils::PixelToMeters);
        }
        gw::SpriteRenderer::Render(vertices, indices, page.texture, gw::BlendingType::Premultiplied, *scene.device);
    }
};

double MeanSeconds(int frames, const std::function<void()>& frame)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        frame();
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_WorldRender(benchmark::State& state)
{
    Scene scene;
    if (!scene.error.empty())
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    // One frame counted: draw calls and vertices.
    scene.Render();
    glFinish();
    g_drawCalls = 0;
    g_vertices = 0;
    scene.Render();
    const long long calls = g_drawCalls;
    const long long vertices = g_vertices;
    const int quads = static_cast<int>(vertices / 4);

    for (auto _ : state)
    {
        scene.Render();
        glFinish();
    }

    // Both measured in this run, one after the other.
    std::unique_ptr<OneBatch> batch(new OneBatch);
    const double render = MeanSeconds(30, [&] { scene.Render(); });
    const double oneBatch = MeanSeconds(30, [&] {
        scene.device->Clear(gw::Color{0.85f, 0.8f, 0.8f, 1.0f});
        batch->Draw(scene, quads);
    });
    const int items = scene.DrawnItems();
    state.counters["items"] = items;
    state.counters["draw_calls_per_frame"] = static_cast<double>(calls);
    state.counters["draw_calls_per_item"] = items > 0 ? static_cast<double>(calls) / items : 0.0;
    state.counters["vertices_per_frame"] = static_cast<double>(vertices);
    state.counters["render_ms"] = render * 1000.0;
    state.counters["one_batch_ms"] = oneBatch * 1000.0;
    state.counters["render_over_one_batch"] = oneBatch > 0.0 ? render / oneBatch : 0.0;
}

BENCHMARK(BM_WorldRender)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
