// The game group on the real OpenGL ES context with the bundle the content
// tool builds: the game-screen resources, their render-texture frame buffer
// and the scratch memory come once per stay in the game screens.

#include <support/EglTestContext.h>
#include <support/TestGameApp.h>
#include <support/TestTexts.h>
#include <support/TraySizes.h>

#include <WDResourceProxy.h>
#include <WDSceneManager.h>

#include <GameScreen/GameResources.h>
#include <GameScreen/Toolbox.h>
#include <Graphics/GraphicsDevice.h>
#include <Simulation/DeviceParams.h>
#include <Simulation/GameItem.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>

#include <gr/ogles/EGL_Context.h>
#include <gr/ogles/EGL_State.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{

std::string Bundle()
{
    const char* dir = std::getenv("ZO_BUNDLE");
    return dir && *dir ? dir : ZO_BUNDLE_DIR;
}

class GameGroupTest : public test::EglTest
{
protected:
    void TearDown() override
    {
        gr::EGL_State::sm_current = gr::EGL_State();
        gr::EGL_State::sm_defaults = gr::EGL_State();
        EglTest::TearDown();
    }
};

TEST_F(GameGroupTest, LoadsTheGameScreenOncePerStay)
{
    const lang::String profile = gw::DeviceParams::AssetProfile;
    gw::DeviceParams::AssetProfile = "1024X768";
    test::TraySizesScope traySizes;
    {
        lang::Ptr<gr::EGL_Context> ctx = gr::EGL_createContext(64, 64, gr::Context::ORIENTATION_PORTRAIT, nullptr);
        test::initTestLocalization();
        test::TestGameApp app(Bundle());
        gw::GraphicsDevice device;
        // The screen's frame buffer is the device's first slot, bound, as the game registers it.
        gw::GraphicsDevice::FrameBuffer screen = {true, 0, 0, 0, 64, 64, 1.f};
        ASSERT_EQ(0, device.CreateFrameBuffer(screen));
        gw::GameResources resources;
        app.app().setGameParts(nullptr, &device, &resources);
        UI::ResourceProxy* proxy = UI::ResourceProxy::Instance();
        proxy->Initialize(ctx, "");

        proxy->Load(UI::ResourceProxy::LOADING_GROUP_GAME);
        ASSERT_TRUE(proxy->HasScratchBuffer());
        const int slot = resources.renderFrameBuffer;
        ASSERT_GT(slot, 0);
        EXPECT_TRUE(device.GetSlot(slot).used);
        EXPECT_EQ(0, device.GetFrameBuffer()); // the screen is bound again
        EXPECT_NE(0u, resources.renderTexture.name);
        EXPECT_LT(0, resources.itemsPage.frames.count);
        // The tray's button sizes are measured from the interface page.
        ASSERT_GT(resources.uiPage.frames.count, gw::ToolboxUtils::ToolboxSlideEndFrame);
        const gw::Rect& button = resources.uiPage.frames[gw::ToolboxUtils::ToolboxButtonFrame].rect;
        EXPECT_EQ(gw::ToolboxUtils::ToolboxButtonSize,
                  (gw::Vec2{std::fabs(button.right - button.left), std::fabs(button.top - button.bottom)}));
        EXPECT_GT(gw::ToolboxUtils::ToolboxButtonSize.x, 0.0f);
        EXPECT_GT(gw::ToolboxUtils::ToolboxSlideEndSize, 0.0f);
        const int used = proxy->GetAllocator().GetOffset();

        // A second load without leaving makes nothing again.
        proxy->Load(UI::ResourceProxy::LOADING_GROUP_GAME);
        EXPECT_EQ(slot, resources.renderFrameBuffer);
        EXPECT_EQ(used, proxy->GetAllocator().GetOffset());
        int slotsUsed = 0;
        for (int s = 0; s < 4; ++s)
            slotsUsed += device.GetSlot(s).used ? 1 : 0;
        EXPECT_EQ(2, slotsUsed);

        proxy->Unload(UI::ResourceProxy::LOADING_GROUP_GAME);
        EXPECT_FALSE(proxy->HasScratchBuffer());
        EXPECT_EQ(-1, resources.renderFrameBuffer);
        EXPECT_FALSE(device.GetSlot(slot).used);
        EXPECT_EQ(0u, resources.renderTexture.name);

        proxy->Load(UI::ResourceProxy::LOADING_GROUP_GAME);
        EXPECT_TRUE(proxy->HasScratchBuffer());
        EXPECT_GT(resources.renderFrameBuffer, 0);
        proxy->Unload(UI::ResourceProxy::LOADING_GROUP_GAME);

        delete proxy;
        delete UI::SceneManager::ExistingInstance();
    }
    gw::DeviceParams::AssetProfile = profile;
}

} // namespace
