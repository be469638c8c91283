// The tray drawn headless in all four screen orientations from a fixture
// "UIElements" page of solid-colour frames. The frames of orientations 0 and
// 1 are saved as "tray_orientation_0.png" and "tray_orientation_1.png" in the
// working folder.

#include <GameScreen/GameResources.h>
#include <GameScreen/Toolbox.h>
#include <GameScreen/ToolboxRenderer.h>
#include <Graphics/GraphicsDevice.h>
#include <Simulation/GameParams.h>
#include <Simulation/ItemInfos.h>

#include <support/GameGraphicsTestSupport.h>
#include <support/ScreenParamsScope.h>
#include <support/TraySizes.h>

#include <gr/SurfaceFormat.h>
#include <img/ImageWriter.h>
#include <io/ByteArrayOutputStream.h>
#include <lang/Array.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using gw::ItemType;
using gw::Vec2;
namespace Tray = gw::ToolboxUtils;

const uint32_t Black = 0xFF000000u;
const uint32_t Grey = 0xFF808080u;
const uint32_t Dark = 0xFF404040u;
const uint32_t White = 0xFFFFFFFFu;
const uint32_t Red = 0xFFFF0000u;
const uint32_t Green = 0xFF00FF00u;
const uint32_t Blue = 0xFF0000FFu;
const uint32_t Yellow = 0xFFFFFF00u;
const uint32_t Magenta = 0xFFFF00FFu;
const uint32_t Cyan = 0xFF00FFFFu;

const int ScreenW = 480;
const int ScreenH = 320;
const int TexSize = 128;

struct Region
{
    int x, y, w, h;
    uint32_t colour;
};

// Regions of the page (from its top row).
const Region StripRegion{0, 0, 20, 40, Grey};
const Region EndRegion{20, 0, 20, 40, Dark};
const Region ButtonRegion{40, 0, 40, 40, White};
const Region OverlayRegion{80, 0, 40, 40, 0x00000000u};
const Region RedIcon{0, 40, 30, 30, Red};
const Region GreenIcon{30, 40, 30, 30, Green};
const Region BlueIcon{60, 40, 30, 30, Blue};
const Region YellowBadge{90, 40, 10, 10, Yellow};
const Region MagentaBadge{100, 40, 10, 10, Magenta};
const Region OtherFrame{110, 40, 10, 10, Cyan};

gw::Frame FrameOf(const Region& r)
{
    gw::Frame f = {};
    f.rect = gw::Rect{static_cast<float>(r.y + r.h), static_cast<float>(r.y), static_cast<float>(r.x),
                      static_cast<float>(r.x + r.w)};
    return f;
}

// Screen point (native pixels, y from the bottom) to frame-buffer pixel for
// an orientation: 1 and 3 draw into a portrait buffer.
void ToFrameBuffer(int orientation, float sx, float sy, float* fx, float* fy)
{
    switch (orientation)
    {
    case 1: *fx = sy; *fy = ScreenW - sx; break;
    case 2: *fx = ScreenW - sx; *fy = ScreenH - sy; break;
    case 3: *fx = ScreenH - sy; *fy = sx; break;
    default: *fx = sx; *fy = sy; break;
    }
}

class TrayDrawing : public test::EglTest, public ::testing::WithParamInterface<int>
{
protected:
    std::unique_ptr<gw::GameResources> resources;
    std::unique_ptr<gw::GraphicsDevice> device;
    gw::Toolbox tray;
    test::ScreenParamsScope screenParams;
    test::TraySizesScope traySizes;

    bool portrait() const { return GetParam() % 2 == 1; }
    int surfaceWidth() const override { return portrait() ? ScreenH : ScreenW; }
    int surfaceHeight() const override { return portrait() ? ScreenW : ScreenH; }

    void SetUp() override
    {
        test::EglTest::SetUp();
        gw::GameParams::Orientation = GetParam();
        gw::GameParams::NativeScreenWidth = ScreenW;
        gw::GameParams::NativeScreenHeight = ScreenH;

        device.reset(new gw::GraphicsDevice);
        gw::GraphicsDevice::FrameBuffer screen = {true, 0, 0, 0, surfaceWidth(), surfaceHeight(), 1.f};
        ASSERT_EQ(0, device->CreateFrameBuffer(screen));

        // The page: solid regions, every frame not named below the cyan one.
        std::vector<uint32_t> pixels(TexSize * TexSize, 0x00000000u);
        for (const Region* r : {&StripRegion, &EndRegion, &ButtonRegion, &OverlayRegion, &RedIcon, &GreenIcon,
                                &BlueIcon, &YellowBadge, &MagentaBadge, &OtherFrame})
            for (int y = r->y; y < r->y + r->h; ++y)
                for (int x = r->x; x < r->x + r->w; ++x)
                    pixels[y * TexSize + x] = r->colour;
        // Premultiplied: the colours are opaque or fully transparent.
        resources.reset(new gw::GameResources);
        test::LoadPvr(resources->uiPage.texture, test::MakePvr(0x12, TexSize, TexSize, test::Rgba(pixels)));
        ASSERT_NE(0u, resources->uiPage.texture.name);
        test::UseNearest(resources->uiPage.texture);
        for (int i = 0; i < 80; ++i)
            resources->uiPage.frames.add(FrameOf(OtherFrame));
        resources->uiPage.frames[gw::ToolboxFrames::Strip] = FrameOf(StripRegion);
        resources->uiPage.frames[gw::ToolboxFrames::StripEnd] = FrameOf(EndRegion);
        resources->uiPage.frames[gw::ToolboxFrames::Button] = FrameOf(ButtonRegion);
        resources->uiPage.frames[gw::ToolboxFrames::ButtonOverlay] = FrameOf(OverlayRegion);
        resources->uiPage.frames[gw::ItemInfos[ItemType::Shelf].iconFrame] = FrameOf(RedIcon);
        resources->uiPage.frames[gw::ItemInfos[ItemType::Book].iconFrame] = FrameOf(GreenIcon);
        resources->uiPage.frames[gw::ItemInfos[ItemType::Balloon].iconFrame] = FrameOf(BlueIcon);
        resources->uiPage.frames[gw::ItemInfos[ItemType::Hook].iconFrame] = FrameOf(GreenIcon);
        resources->uiPage.frames[gw::ItemInfos[ItemType::Rope].iconFrame] = FrameOf(BlueIcon);
        resources->uiPage.frames[gw::spriteIdFromAmount(2)] = FrameOf(YellowBadge);
        resources->uiPage.frames[gw::spriteIdFromAmount(32)] = FrameOf(MagentaBadge);
        Tray::InitializeButtonSizesFromTextures(*resources);

        // Button at (440, 160), strip 250 long, slots 64 wide scrolled by 28:
        // slot centres -246, -182, -118, -54 and 10 relative to the button.
        tray.buttonX = 440.0f;
        tray.buttonY = 160.0f;
        tray.ejectLength = 250.0f;
        tray.scroll = 28.0f;
        tray.buttonScale = 0.25f;
        const ItemType::Enum kinds[] = {ItemType::Shelf, ItemType::Book, ItemType::Balloon, ItemType::Hook,
                                        ItemType::Rope};
        const int amounts[] = {-1, 2, 1, 32, 40};
        for (int i = 0; i < 5; ++i)
        {
            tray.slots[i] = gw::ToolboxSlot(kinds[i], tray.getPaddingAroundItems(), amounts[i]);
            tray.slots[i].width = 64.0f;
        }
        tray.slotCount = 5;

        // Projection: native screen pixels onto the buffer of the orientation.
        glViewport(0, 0, surfaceWidth(), surfaceHeight());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0.f, static_cast<float>(surfaceWidth()), 0.f, static_cast<float>(surfaceHeight()), -1.f, 1.f);
        float ox, oy, ax, ay, bx, by;
        ToFrameBuffer(GetParam(), 0, 0, &ox, &oy);
        ToFrameBuffer(GetParam(), 1, 0, &ax, &ay);
        ToFrameBuffer(GetParam(), 0, 1, &bx, &by);
        const GLfloat m[16] = {ax - ox, ay - oy, 0, 0, bx - ox, by - oy, 0, 0, 0, 0, 1, 0, ox, oy, 0, 1};
        glMultMatrixf(m);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    void TearDown() override
    {
        resources->uiPage.Unload();
        resources.reset();
        device.reset();
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        test::EglTest::TearDown();
    }

    // The pixel at a point relative to the tray button, sampled at the
    // centre of its screen pixel.
    uint32_t At(float rx, float ry)
    {
        float fx, fy;
        ToFrameBuffer(GetParam(), tray.buttonX + rx + 0.5f, tray.buttonY + ry + 0.5f, &fx, &fy);
        return egl().readPixel(static_cast<int>(fx), static_cast<int>(fy));
    }

    void SavePng(const std::string& name)
    {
        const int w = surfaceWidth(), h = surfaceHeight();
        std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<unsigned char> flipped(rgba.size());
        for (int y = 0; y < h; ++y)
            std::copy(rgba.begin() + static_cast<long>(y) * w * 4, rgba.begin() + static_cast<long>(y + 1) * w * 4,
                      flipped.begin() + static_cast<long>(h - 1 - y) * w * 4);
        lang::Array<unsigned char> bytes;
        io::ByteArrayOutputStream out(&bytes);
        img::ImageWriter::writePNG(&out, flipped.data(), w, h, gr::SurfaceFormat::SURFACE_A8B8G8R8);
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_P(TrayDrawing, SlotsAreCutAtTheStripsEndsAndBadgesFollowTheAmounts)
{
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    GLint box[4] = {0, 0, 0, 0};
    const GLint before[4] = {1, 2, 3, 4};
    glScissor(before[0], before[1], before[2], before[3]);
    gw::ToolboxRenderer::Render(nullptr, tray, gw::ToolboxRenderState(), *device, *resources);
    if (GetParam() <= 1)
        SavePng("tray_orientation_" + std::to_string(GetParam()) + ".png");

    // The strip, its end piece and what lies beyond.
    EXPECT_EQ(Grey, At(-150.0f, 18.0f));
    EXPECT_EQ(Dark, At(-260.0f, 18.0f));
    EXPECT_EQ(Black, At(-275.0f, 0.0f));
    // Slot 0 (-261 to -231) is cut at the strip's left end (-250).
    EXPECT_EQ(Dark, At(-253.0f, 0.0f));
    EXPECT_EQ(Red, At(-247.0f, 0.0f));
    // Slot 4 (-5 to 25) is cut at the right end (0, the button's centre).
    EXPECT_EQ(Blue, At(-3.0f, -10.0f));
    EXPECT_EQ(Black, At(15.0f, -10.0f));
    // The button, at a quarter of its size.
    EXPECT_EQ(White, At(0.0f, 0.0f));
    EXPECT_EQ(Black, At(6.0f, 6.0f));
    // Badges on each slot's upper right corner, at 0.7 of their size (7 x 7,
    // centred 26.5 right of the slot's centre and 13.7 up): amount 2 yellow,
    // 1 none, 32 the badge of 32; slot 4 (40 pieces) has its corner beyond
    // the strip's right end, cut with it.
    EXPECT_EQ(Yellow, At(-182.0f + 26.0f, 14.0f));
    EXPECT_EQ(Grey, At(-118.0f + 26.0f, 14.0f));
    EXPECT_EQ(Magenta, At(-54.0f + 26.0f, 14.0f));
    EXPECT_EQ(Black, At(10.0f + 26.0f, 14.0f));
    EXPECT_EQ(Blue, At(-118.0f, 0.0f));

    // The scissor box is back and off; the matrix is popped.
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(std::vector<GLint>(box, box + 4), std::vector<GLint>(before, before + 4));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(1, depth);
}

// Cases are named by gr::Context's orientations, in its order.
std::string OrientationName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"Portrait", "Landscape", "PortraitFlipped", "LandscapeFlipped"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Orientations, TrayDrawing, ::testing::Values(0, 1, 2, 3), OrientationName);

} // namespace
