#ifndef TESTS_SRC_GAMESCREEN_RENDERERTESTFIXTURE_H
#define TESTS_SRC_GAMESCREEN_RENDERERTESTFIXTURE_H

// A headless world renderer with the fixture pages, a world of its own with
// a set-up physics world, and probes of the drawn pixels at world points.

#include <support/WorldRenderFixture.h>

#include <GameScreen/Rendering/GameRenderer.h>
#include <GameScreen/Rendering/GameRenderState.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace rendertest
{

// 0xAARRGGBB channels.
inline int Red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int Green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

inline uint32_t Rgb(float r, float g, float b)
{
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::min(std::max(v, 0.0f), 255.0f))); };
    return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// Whether two colours agree within a tolerance per channel (alpha ignored).
inline ::testing::AssertionResult SameColour(uint32_t actual, uint32_t expected, int tolerance = 2)
{
    if (std::abs(Red(actual) - Red(expected)) <= tolerance && std::abs(Green(actual) - Green(expected)) <= tolerance &&
        std::abs(Blue(actual) - Blue(expected)) <= tolerance)
        return ::testing::AssertionSuccess();
    char text[96];
    std::snprintf(text, sizeof text, "pixel %06X, expected %06X", actual & 0xFFFFFFu, expected & 0xFFFFFFu);
    return ::testing::AssertionFailure() << text;
}

const uint32_t kClear = 0xFFD9CCCCu;  // (0.85, 0.8, 0.8)

class RendererTest : public ::testing::Test
{
public:
    // A context for the orientation (0: 512 x 384, 1: 384 x 512), the
    // device, the pages and the render state of the whole world.
    void Open(int orientation = 0)
    {
        params.reset();
        params.reset(new test::GameParamsScope(orientation));
        const bool portrait = orientation % 2 == 1;
        width = portrait ? 384 : 512;
        height = portrait ? 512 : 384;
        level.reset();
        device.reset();
        pages.reset();
        egl.reset();
        egl.reset(new test::EglTestContext(width, height));
        ASSERT_TRUE(egl->ok()) << egl->error();
        device.reset(new gw::GraphicsDevice);
        gw::GraphicsDevice::FrameBuffer screen = {true, 0, 0, 0, width, height, 1.0f};
        ASSERT_EQ(0, device->CreateFrameBuffer(screen));
        pages.reset(new test::RenderPages);
        const std::string error = pages->Make();
        ASSERT_TRUE(error.empty()) << error;
        level.reset(new test::BusyLevel);
        ASSERT_TRUE(test::InitTemplatesFromContentFrames().empty());
        gw::CollisionFiltersUtils::Create();
        level->world->physicsWorld = level->physics.get();
        state = test::WholeWorldState();
    }

    // An empty world again on the open context and pages: cheaper than
    // Open() where a test draws one world after another.
    void ClearWorld()
    {
        level.reset();
        level.reset(new test::BusyLevel);
        level->world->physicsWorld = level->physics.get();
        state = test::WholeWorldState();
    }

    void TearDown() override
    {
        level.reset();
        pages.reset();
        device.reset();
        egl.reset();
        params.reset();
    }

    gw::WorldState& World() { return *level->world; }
    gw::VisualWorldState& Visual() { return *level->visual; }
    gw::GameResources& Resources() { return pages->resources; }

    // An item with its set-up bodies; its record.
    template <class Record = gw::GameItem>
    Record& Add(gw::ItemType::Enum kind, gw::Vec2 at)
    {
        gw::PhysicsObject& object = level->Add(kind, at);
        return *static_cast<Record*>(World().handles.Get(object.itemHandle));
    }

    gw::PhysicsObject& ObjectOf(const gw::GameItem& record)
    {
        return gw::WorldStateUtils::GetObject(World(), record);
    }

    void Render()
    {
        gw::GameRenderer::Render(state, *device, World(), Visual(), World().toolbox, Resources(), frameTimes);
        ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    }

    // The drawn colour at a world point (metres), under the world transform
    // the frame left in place.
    uint32_t Probe(gw::Vec2 at)
    {
        int x = 0, y = 0;
        test::ProjectToPixel(at.x, at.y, x, y);
        EXPECT_TRUE(x >= 0 && x < width && y >= 0 && y < height) << "probe outside: " << x << ", " << y;
        return egl->readPixel(std::min(std::max(x, 0), width - 1), std::min(std::max(y, 0), height - 1));
    }

    uint32_t Item(int frame) const { return test::FrameColour(frame, test::ItemsTag); }

    std::unique_ptr<test::GameParamsScope> params;
    std::unique_ptr<test::EglTestContext> egl;
    std::unique_ptr<gw::GraphicsDevice> device;
    std::unique_ptr<test::RenderPages> pages;
    std::unique_ptr<test::BusyLevel> level;
    gw::GameRenderState state;
    gw::Queue<float> frameTimes;
    int width = 0;
    int height = 0;
};

} // namespace rendertest

#endif
