// A small screen built from a layout dictionary (a titled button, a label,
// a picture and a message dialog) and drawn with OpenGL ES on Mesa: the
// button is pressed through the scene manager and the frame, showing the
// zoomed button under the dialog's side, is written to
// "ui_screen_frame.png" in the working folder.

#include <support/UiBundle.h>
#include <support/EglTestContext.h>
#include <support/UiRecorders.h>

#include <CustomUIComponents/MessageDialog.h>
#include <WDAnimator.h>
#include <WDButton.h>
#include <WDImageView.h>
#include <WDLabelView.h>
#include <WDSceneManager.h>

#include <gr/ogles/EGL_Context.h>
#include <gr/ogles/EGL_State.h>
#include <img/ImageWriter.h>
#include <io/ByteArrayOutputStream.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{

// Colours are compared exactly with read-back pixels; each sheet region is filled with one of
// them, so a sampled pixel tells which picture covers it.
const uint32_t Backdrop = 0xff203040u;
const uint32_t ButtonBlue = 0xff2060e0u;
const uint32_t PictureGreen = 0xff30c040u;
const uint32_t FrameGrey = 0xffc0c0c0u;

// A solid rectangle of the 256 x 128 fixture sheet, with the sprite name it is registered under.
struct Region
{
    const char* name;
    int x, y, w, h;
    uint32_t colour;
};

// The regions don't overlap: the button fills 0..100 by 0..40, the picture lies under it down to y
// 90, and the three dialog pieces stack at y 0, 20 and 30 to its right, all inside the sheet.
const Region Regions[] = {
    {"BUTTON", 0, 0, 100, 40, ButtonBlue},   {"IMG", 0, 40, 100, 50, PictureGreen},
    {"DLG_TOP", 100, 0, 150, 20, FrameGrey}, {"DLG_MID", 100, 20, 150, 10, FrameGrey},
    {"DLG_BOT", 100, 30, 150, 20, FrameGrey},
};

/** An 8-bit RGBA picture as PNG bytes (A8B8G8R8: bytes R, G, B, A). */
std::vector<uint8_t> Png(int w, int h, const std::vector<uint32_t>& argb)
{
    // Each packed value is split as A R G B into bytes R, G, B, A: 0x11223344 gives 0x22, 0x33,
    // 0x44, 0x11.
    std::vector<uint8_t> rgba;
    for (uint32_t p : argb)
    {
        rgba.push_back(static_cast<uint8_t>(p >> 16));
        rgba.push_back(static_cast<uint8_t>(p >> 8));
        rgba.push_back(static_cast<uint8_t>(p));
        rgba.push_back(static_cast<uint8_t>(p >> 24));
    }
    lang::Array<unsigned char> bytes;
    io::ByteArrayOutputStream out(&bytes);
    img::ImageWriter::writePNG(&out, rgba.data(), w, h, gr::SurfaceFormat::SURFACE_A8B8G8R8);
    // The writer fills the library array through the stream, and its bytes are then copied out.
    return std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size());
}

const char* const Layout = R"({"Screen": {
  "Play": {"X": 40, "Y": 40, "ImageStateNormal": "BUTTON", "TextFont": "FONT_3.dat", "TextStateNormal": "OK"},
  "Caption": {"X": 40, "Y": 120, "W": 200, "H": 30, "Font": "FONT_3.dat", "Text": "TITLE"},
  "Picture": {"X": 40, "Y": 200, "Image": "IMG", "AutoResize": true},
  "Dialog": {"X": 250, "Y": 100, "W": 230, "H": 220, "DialogType": "Message", "Title": "TITLE", "Message": "OK"}}})";

// The dialog layout that the screen's "DialogType": "Message" refers to; the confirm button at
// (25, 140), inside a dialog at (250, 100), falls on screen 275..375 by 240..280, which the check
// at (300, 260) samples.
const char* const Dialogs = R"({"Dialogs": {"Message": {
    "Background": {"ImageTop": {"Image": "DLG_TOP", "AutoResize": true},
                   "ImageMiddle": {"Image": "DLG_MID", "AutoResize": true, "Y": 20},
                   "ImageBottom": {"Image": "DLG_BOT", "AutoResize": true, "Y": 180}, "H": 200},
    "Title": {"Font": "FONT_3.dat", "X": 10, "Y": 20, "W": 130, "H": 30},
    "Message": {"Font": "FONT_3.dat", "X": 10, "Y": 60, "W": 130, "H": 60},
    "SingleConfirmButton": {"ImageStateNormal": "BUTTON", "X": 25, "Y": 140}}}})";

class ScreenPictureTest : public test::EglTest
{
protected:
    int surfaceWidth() const override { return 480; }
    int surfaceHeight() const override { return 320; }

    void TearDown() override
    {
        // The static EGL state caches are reset so that later tests don't start from this test's
        // state.
        gr::EGL_State::sm_current = gr::EGL_State();
        gr::EGL_State::sm_defaults = gr::EGL_State();
        EglTest::TearDown();
    }

    // GL rows count from the bottom, so screen row 0 is read from row 319.
    uint32_t Pixel(int x, int y) { return egl().readPixel(x, 320 - 1 - y); }
};

TEST_F(ScreenPictureTest, PressedButtonAndDialogDrawnFromALayout)
{
    lang::Ptr<gr::EGL_Context> ctx = gr::EGL_createContext(480, 320, gr::Context::ORIENTATION_PORTRAIT, nullptr);
    ASSERT_EQ(480, ctx->width());
    {
        test::UiBundle bundle(false);
        // Real pictures for every sheet and font of the bundle.
        std::vector<uint32_t> white(64 * 16, 0xffffffffu);
        bundle.write("480X320/font.png", Png(64, 16, white));
        // Every group sheet gets a small grey picture, so loading the common group finds real
        // files.
        for (const std::string& file : test::GroupSheets())
            bundle.write("480X320/" + file + ".png", Png(20, 10, std::vector<uint32_t>(200, 0xff808080u)));
        std::vector<uint32_t> sheet(256 * 128, 0);
        std::vector<assettest::SpriteRow> sprites;
        for (const Region& r : Regions)
        {
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x)
                    sheet[static_cast<size_t>(y * 256 + x)] = r.colour;
            // Only BUTTON gets its last two fields set, to half its size (50, 20); every other
            // sprite has 0 there.
            const bool button = std::string(r.name) == "BUTTON";
            sprites.push_back({r.name, r.x, r.y, r.w, r.h, button ? r.w / 2 : 0, button ? r.h / 2 : 0});
        }
        bundle.write("480X320/FIXTURE.dat.png", Png(256, 128, sheet));
        bundle.sheet("FIXTURE.dat", sprites);
        bundle.layout(true, "Dialogs", Dialogs);
        bundle.layout(true, "Screen", Layout);

        UI::ResourceProxy& proxy = bundle.proxy();
        // The order used: initialise on the context, load the common group, read the Screen
        // settings, then make the fixture sheet that the layout's sprite names point into.
        proxy.Initialize(ctx, "");
        proxy.Load(UI::ResourceProxy::LOADING_GROUP_COMMON);
        proxy.LoadSettings("Screen", true);
        proxy.CreateSpriteSheet("FIXTURE.dat", false);

        UI::SceneManager* manager = UI::SceneManager::Instance();
        manager->Init(ctx);
        auto* screen = new test::RecordingScene(nullptr, "Screen");
        screen->Init(ctx, nullptr);
        manager->RegisterScene(*screen);

        // The "Screen" dictionary of the Screen settings; each control below is set up from its
        // own entry in it, looked up by the same name it is given.
        Containers::DataDictionary* entry = proxy.GetSettings("Screen", "Screen");
        ASSERT_NE(nullptr, entry);
        UI::View root;
        root.SetViewName("Screen");
        root.Init(entry);
        root.SetFrame(UIRect(0, 0, 480, 320));
        root.SetBackgroundColor(Backdrop);
        UI::Button play;
        UI::LabelView caption;
        UI::ImageView picture;
        UI::MessageDialog dialog(true);
        UI::View* const controls[] = {&play, &caption, &picture, &dialog};
        const char* const names[] = {"Play", "Caption", "Picture", "Dialog"};
        for (int i = 0; i < 4; ++i)
        {
            controls[i]->SetViewName(names[i]);
            controls[i]->Init(entry->GetValueDictionaryAtPath(names[i]));
            root.AddSubview(*controls[i]);
        }
        root.UpdateViewAnchors(true, true);
        screen->GetView()->AddSubview(root);
        manager->SetRootScene("Screen");

        // One frame: a fresh 2D render state, an update of dt seconds and a draw, all inside a
        // RenderScene for the context.
        auto frame = [&](float dt) {
            gr::Context::RenderScene scene(ctx);
            ctx->getRenderState2D() = gr::RenderState2D();
            manager->Update(dt);
            manager->Draw();
            ctx->present();
        };
        frame(0.0f);
        frame(0.0f);
        EXPECT_EQ(ButtonBlue, Pixel(50, 45));
        // The button spans x 40..140 and y 40..80, so (50, 45) is on it and x 36 is just left of
        // it.
        EXPECT_EQ(Backdrop, Pixel(36, 45)); // left of the button at rest

        // Held down: the zoom up (0.1 s) has ended, the button stands 15 % larger.
        manager->TouchesStarted(test::TouchEvent(1, 90, 60));
        for (int i = 0; i < 8; ++i)
            frame(0.02f);
        EXPECT_EQ(UI::Button::BUTTON_STATE_HIGHLIGHTED, play.GetState());
        // Zoomed by 15 % about its centre (90, 60), the button is 115 wide, so its left edge moves
        // from 40 to 32.5 and covers x 36.
        EXPECT_EQ(ButtonBlue, Pixel(36, 45));
        // The picture is sized by its 100 x 50 sprite at (40, 200), so (60, 220) is inside it.
        EXPECT_EQ(PictureGreen, Pixel(60, 220));
        EXPECT_EQ(FrameGrey, Pixel(260, 105));   // the dialog's top
        EXPECT_EQ(ButtonBlue, Pixel(300, 260));  // its confirm button

        // The frame is read back row by row from the top into a 480 x 320 picture before it is
        // written.
        std::vector<uint32_t> pixels(480 * 320);
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x)
                pixels[static_cast<size_t>(y * 480 + x)] = Pixel(x, y);
        const std::vector<uint8_t> png = Png(480, 320, pixels);
        std::ofstream("ui_screen_frame.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

        manager->TouchesFinished(test::TouchEvent(1, 90, 60));
        // Ten more frames, 0.2 s in all, run after the release before the button is expected back
        // at rest.
        for (int i = 0; i < 10; ++i)
            frame(0.02f);
        EXPECT_EQ(UI::Button::BUTTON_STATE_NORMAL, play.GetState());
        // The local root and controls end with this block, so they are taken off the scene's view
        // first.
        screen->GetView()->ClearSubviews();
        delete UI::Animator::ExistingInstance();
    }
    ctx = nullptr;
}

} // namespace
