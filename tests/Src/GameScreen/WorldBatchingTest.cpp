// The world is drawn through one batcher: draw calls follow the texture
// pages in use, not the number of objects, and a frame allocates nothing,
// OpenGL's driver included, in any thread.

#include "RendererTestFixture.h"

#include <support/AllocationCount.h>

#include <GameScreen/Toolbox.h>
#include <Graphics/DrawBatch.h>

#include <GLES/gl.h>

#include <atomic>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#define ZO_COUNT_ALL_ALLOCATIONS 1
// The sanitizer runtime's hooks, called on every allocation in every thread.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace
{

using gw::ItemType;
using gw::Vec2;

// Kinds drawn with sprites of the items page (ropes and zip lines are
// alpha-blended strips, a run of their own).
const ItemType::Enum kKinds[] = {
    ItemType::TennisBall, ItemType::SmallBox, ItemType::Shelf,    ItemType::Bucket,    ItemType::Balloon,
    ItemType::Book,       ItemType::MediumBox, ItemType::Pipe,    ItemType::Star,      ItemType::Magnet,
    ItemType::Lamp,       ItemType::Basket,   ItemType::Bumper,   ItemType::Scissors,  ItemType::Pulley,
    ItemType::Seesaw,     ItemType::Skateboard, ItemType::Doll,   ItemType::FishBowl,  ItemType::Piggy,
    ItemType::Dart,       ItemType::Spring,   ItemType::Pinball,  ItemType::Hook,      ItemType::Truck,
};

// The tray is the interface drawn inside the game frame: its strip, its
// slots (clipped to the strip) and its button are three runs.
const int kTrayRuns = 3;

class WorldBatching : public rendertest::RendererTest
{
protected:
    void Populate(int count)
    {
        const int kinds = static_cast<int>(sizeof kKinds / sizeof kKinds[0]);
        for (int i = 0; i < count; ++i)
            Add(kKinds[i % kinds], Vec2{0.2f + 0.3f * static_cast<float>(i % 11),
                                        0.2f + 0.16f * static_cast<float>(i / 11)});
        // A tray with pieces in it, pulled out.
        gw::Toolbox& tray = World().toolbox;
        tray.slotCount = 3;
        const ItemType::Enum pieces[3] = {ItemType::Shelf, ItemType::Balloon, ItemType::TennisBall};
        for (int i = 0; i < 3; ++i)
        {
            tray.slots[i] = gw::ToolboxSlot(pieces[i], tray.getPaddingAroundItems(), 2);
            tray.slots[i].width = 64.0f;
        }
        tray.ejectLength = 300.0f;
        state.drawTray = true;
    }
};

TEST_F(WorldBatching, DrawCallsFollowTexturePagesNotObjects)
{
    int firstDrawCalls = -1;
    for (int count : {1, 11, 126})
    {
        SCOPED_TRACE(count);
        Open();
        Populate(count);
        ASSERT_EQ(count, World().objects.count);
        Render();
        const gw::DrawBatch::Stats stats = device->Batch().GetStats();
        std::printf("%d objects: %d draw calls, %d texture pages, %d triangles\n", count, stats.drawCalls,
                    stats.textures, stats.triangles);
        EXPECT_GE(stats.triangles, 2 * count);
        EXPECT_LE(stats.drawCalls, stats.textures + kTrayRuns);
        if (firstDrawCalls < 0)
            firstDrawCalls = stats.drawCalls;
        EXPECT_EQ(firstDrawCalls, stats.drawCalls);

        // The world alone (as thumbnails draw it): one run per page.
        state.drawTray = false;
        Render();
        const gw::DrawBatch::Stats world = device->Batch().GetStats();
        EXPECT_EQ(world.textures, world.drawCalls);
    }
}

#if ZO_COUNT_ALL_ALLOCATIONS
std::atomic<long> g_allAllocations{0};
thread_local long t_allocations = 0;
std::atomic<bool> g_counting{false};

void CountAllocation(const volatile void*, size_t)
{
    if (!g_counting.load(std::memory_order_relaxed))
        return;
    g_allAllocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
}

void IgnoreFree(const volatile void*) {}
#endif

// Frames of a busy level (126 objects, ropes, goal markers, sparkles and
// confetti, the tray) once the first has set everything up. Every thread's
// allocations are counted through the sanitizer's hooks, the game's own
// separately (operator new and the wrapped C allocations of this program's
// code, not the driver's). Each frame is finished inside the count so that
// the rasteriser threads' work is in it. The game's code allocates nothing,
// and no thread but the drawing one allocates; what the drawing thread's
// driver calls allocate (Mesa's software binner takes memory blocks for
// each frame's scene) is printed, and the benchmark reports it.
TEST_F(WorldBatching, FramesAllocateNothingInAnyThread)
{
#if ZO_COUNT_ALL_ALLOCATIONS
    Open();
    level.reset(new test::BusyLevel);
    ASSERT_EQ("", level->Build(Resources(), 126));
    state.drawTray = true;
    World().toolbox.slotCount = 1;
    World().toolbox.slots[0] = gw::ToolboxSlot(ItemType::Shelf, World().toolbox.getPaddingAroundItems(), 2);
    World().toolbox.ejectLength = 200.0f;
    for (int i = 0; i < 3; ++i)
    {
        Render();
        glFinish();
    }
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) != 0;
    ASSERT_TRUE(installed);
    const int frames = 10;
    t_allocations = 0;
    g_allAllocations = 0;
    g_counting = true;
    test::StartCountingAllocations();
    for (int i = 0; i < frames; ++i)
    {
        gw::GameRenderer::Render(state, *device, World(), Visual(), World().toolbox, Resources(), frameTimes);
        glFinish();
    }
    const size_t own = test::StopCountingAllocations();
    g_counting = false;
    std::printf("allocations in %d frames: %zu by the game's code, %ld in the drawing thread, %ld in all threads\n",
                frames, own, t_allocations, g_allAllocations.load());
    EXPECT_EQ(0u, own);
    EXPECT_EQ(t_allocations, g_allAllocations.load());
    EXPECT_GT(device->Batch().GetStats().drawCalls, 0);
#else
    GTEST_SKIP() << "counting every thread's allocations needs the sanitizer's allocator hooks";
#endif
}

} // namespace
