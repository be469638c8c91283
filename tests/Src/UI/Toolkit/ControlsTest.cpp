/*
 * Tests buttons, image views, labels and dialogs on one test screen. The fixture registers a
 * "Dialogs" layout group of dialog parts and opens a screen with a sheet of named test pictures.
 * Tests add views to the screen, send touches and keys through the scene manager, move time
 * forward with Frame, and check states, sizes, drawing log lines and delegate calls. Recorder
 * writes those calls into events, together with the clock value at the time of the call. The
 * button touch reservation is shared by the whole program, so a test that leaves a press
 * unfinished releases the reservation itself.
 */
#include <support/UiBundle.h>
#include <support/UiScreenTest.h>
#include <support/UiRecorders.h>

#include <CustomUIComponents/ActivityIndicator.h>
#include <CustomUIComponents/DialogBackground.h>
#include <CustomUIComponents/InfoDialog.h>
#include <CustomUIComponents/LoadingDialog.h>
#include <CustomUIComponents/MessageDialog.h>
#include <CustomUIComponents/OutlineLabelView.h>
#include <WDAnimator.h>
#include <WDButton.h>
#include <WDImageView.h>
#include <WDLabelView.h>
#include <WDScene.h>
#include <WDSceneManager.h>

#include <GameScreen/AudioSystem.h>

#include <gr/RenderState2D.h>
#include <pf/AppSettings.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Proxy = UI::ResourceProxy;

/** The legal dialog's parts, shared here by three type names. */
const char* const LegalParts = R"({
    "Background": {"ImageTop": {"Image": "DLG_TOP", "AutoResize": true}, "ImageMiddle": {"Image": "DLG_MID"},
                   "ImageBottom": {"Image": "DLG_BOT"},
                   "ImageTopWide": {"Image": "DLG_TOP_WIDE", "AutoResize": true},
                   "ImageMiddleWide": {"Image": "DLG_MID", "AutoResize": true},
                   "ImageBottomWide": {"Image": "DLG_BOT", "AutoResize": true}, "H": 100},
    "Message": {"Font": "FONT_3.dat", "W": 50, "H": 30},
    "ConfirmButton": {"ImageStateNormal": "BUTTON"}})";

// The same legal parts appear under "LegalDialog", "LegalDialogX" and "legaldialog", so the
// information-dialog test can show that only the exact name "LegalDialog" takes the wide frame.
std::string DialogsLayout()
{
    std::string text = R"({"Dialogs": {
  "Message": {
    "Background": {"ImageTop": {"Image": "DLG_TOP", "AutoResize": true},
                   "ImageMiddle": {"Image": "DLG_MID", "AutoResize": true, "Y": 40},
                   "ImageBottom": {"Image": "DLG_BOT", "AutoResize": true,
                                   "Anchor": {"V": {"Self": "BOTTOM", "View": {"Name": "Background", "Target": "BOTTOM"}}}},
                   "H": 200},
    "Title": {"Font": "FONT_3.dat", "X": 20, "Y": 20, "W": 260, "H": 40},
    "Message": {"Font": "FONT_3.dat", "X": 10, "Y": 60, "W": 100, "H": 60, "Padding": {"Left": 20, "Right": 30}},
    "ConfirmButton": {"ImageStateNormal": "BUTTON", "X": 20, "Y": 150},
    "SingleConfirmButton": {"ImageStateNormal": "BUTTON", "X": 100, "Y": 150},
    "CancelButton": {"ImageStateNormal": "BUTTON", "X": 180, "Y": 150}},
"LegalDialog": )" + std::string(LegalParts) + R"(, "LegalDialogX": )" + LegalParts +
           R"(, "legaldialog": )" + LegalParts + R"(,
  "LoadingDialog": {
    "Background": {"ImageTop": {"Image": "DLG_TOP", "AutoResize": true},
                   "ImageMiddle": {"Image": "DLG_MID", "AutoResize": true},
                   "ImageBottom": {"Image": "DLG_BOT", "AutoResize": true}, "H": 300},
    "Message": {"Font": "FONT_3.dat", "W": 100, "H": 40},
    "ActivityIndicator": {"ImageIndicator": {"Image": "SPIN", "AutoResize": true}}}}})";
    return text;
}

/** The controls' world: fixture bundle with the common group and a sheet of test pictures, one screen shown. */
class ControlsTest : public test::UiScreenTest
{
protected:
    std::vector<std::string> events;

    void SetUp() override
    {
        // The group is given to the bundle before the screen opens; dialogs built later find their
        // parts in it by DialogType.
        bundle.layout(true, "Dialogs", DialogsLayout().c_str());
        // Each picture entry is a name, x, y, width, height, then pivot x and y; for example the
        // LATE entry below is 12 wide with pivot x 3.
        OpenScreen({{"BUTTON", 0, 0, 100, 40, 50, 20},
                    {"BUTTON_SEL", 0, 0, 100, 40, 50, 20},
                    {"IMG", 0, 0, 100, 50, 0, 0},
                    {"DLG_TOP", 0, 0, 300, 40, 0, 0},
                    {"DLG_TOP_WIDE", 0, 0, 400, 40, 0, 0},
                    {"DLG_MID", 0, 0, 300, 10, 0, 0},
                    {"DLG_BOT", 0, 0, 300, 30, 0, 0},
                    {"SPIN", 0, 0, 32, 32, 0, 0},
                    {"LOGO_EN", 0, 0, 60, 20, 0, 0},
                    {"LOGO_FR", 0, 0, 70, 20, 0, 0}});
    }
};

// Logs each delegate call as "<what> <id>" and keeps lastTime, the clock reading at the latest
// call.
class Recorder : public UI::ButtonDelegate, public UI::MessageDialogDelegate, public UI::InfoDialogDelegate
{
public:
    Recorder(std::vector<std::string>& log, const double& clock) : m_log(log), m_clock(clock) {}
    void ButtonPressed(int id) override { add("pressed", id); }
    void ButtonAboutToBePressed(int id) override { add("about", id); }
    void MessageConfirmed(int id) override { add("confirmed", id); }
    void MessageCanceled(int id) override { add("canceled", id); }
    double lastTime = -1.0;

private:
    std::vector<std::string>& m_log;
    // A reference, so each call reads the fixture clock as it is at that moment, not the value it
    // had at construction.
    const double& m_clock;
    void add(const char* what, int id)
    {
        m_log.push_back(std::string(what) + " " + std::to_string(id));
        lastTime = m_clock;
    }
};

TEST_F(ControlsTest, APressIsDeliveredWhenTheZoomBackEnds)
{
    // The button is 100x40 at (100, 100), so the touch at (150, 120) falls inside it.
    auto entry = test::Layout(R"({"X": 100, "Y": 100, "ImageStateNormal": "BUTTON", "ImageStateSelected": "BUTTON_SEL"})");
    UI::Button button;
    button.Init(entry.get());
    EXPECT_EQ(100.0f, button.GetSize().width);
    EXPECT_EQ(40.0f, button.GetSize().height);
    Recorder recorder(events, now);
    button.SetDelegate(&recorder);
    screen->GetView()->AddSubview(button);
    const std::string id = std::to_string(button.GetID());

    manager->TouchesStarted(Touch(1, 150, 120));
    EXPECT_EQ(UI::Button::BUTTON_STATE_HIGHLIGHTED, button.GetState());
    EXPECT_TRUE(UI::Button::TouchEventsReservedForButton());
    ASSERT_NE(nullptr, audio.recentRequest(0));
    EXPECT_EQ(UI::Button::PushSound, audio.recentRequest(0)->id);
    EXPECT_FLOAT_EQ(0.2f, audio.recentRequest(0)->volume);

    // Two frames pass before release, so the press zoom is under way when the touch ends.
    Frame(0.01f);
    Frame(0.01f);
    manager->TouchesFinished(Touch(1, 150, 120));
    ASSERT_EQ(std::vector<std::string>{"about " + id}, events);
    EXPECT_EQ(UI::Button::ReleaseSound, audio.recentRequest(0)->id);
    EXPECT_EQ(UI::Button::BUTTON_STATE_SELECTED, button.GetState());
    // The back key is taken while the press is under way.
    EXPECT_TRUE(manager->KeyPressed(test::KeyEvent(UI::BACK_KEY_A)));

    // Runs frames until the press arrives or one second passes, so a lost callback ends the test
    // instead of looping forever.
    while (events.size() < 2 && now < 1.0)
        Frame(0.01f);
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ("pressed " + id, events[1]);
    // The press arrives at about 0.15 s on the clock, within 0.035, and never before 0.15 s less a
    // rounding margin.
    EXPECT_NEAR(0.15, recorder.lastTime, 0.035);
    EXPECT_GE(recorder.lastTime, 0.1 + 0.05 - 1e-6);
    EXPECT_EQ(UI::Button::BUTTON_STATE_NORMAL, button.GetState());
    EXPECT_FALSE(UI::Button::TouchEventsReservedForButton());
    EXPECT_TRUE(manager->IsUserInteractionEnabled());
    // The zoom came back to the button's own scale.
    EXPECT_FLOAT_EQ(1.0f, button.GetStateImageView().GetScale());
    screen->GetView()->RemoveSubview(button);
}

TEST_F(ControlsTest, OneButtonHoldsATouchAtATime)
{
    auto entry = test::Layout(R"({"ImageStateNormal": "BUTTON"})");
    UI::Button a;
    UI::Button b;
    a.Init(entry.get());
    b.Init(entry.get());
    a.SetPosition(UIPoint(0, 0));
    b.SetPosition(UIPoint(200, 0));
    Recorder recorder(events, now);
    a.SetDelegate(&recorder);
    b.SetDelegate(&recorder);
    screen->GetView()->AddSubview(a);
    screen->GetView()->AddSubview(b);

    // Touch 2 falls inside b at x 200..300, but a already holds the reservation, so b stays
    // normal.
    manager->TouchesStarted(Touch(1, 50, 20));
    manager->TouchesStarted(Touch(2, 250, 20));
    EXPECT_EQ(UI::Button::BUTTON_STATE_HIGHLIGHTED, a.GetState());
    EXPECT_EQ(UI::Button::BUTTON_STATE_NORMAL, b.GetState());
    manager->TouchesFinished(Touch(2, 250, 20));

    // The first touch leaves and ends outside: the reservation is free again.
    manager->TouchesMoved(Touch(1, 50, 300));
    EXPECT_EQ(UI::Button::BUTTON_STATE_NORMAL, a.GetState());
    manager->TouchesFinished(Touch(1, 50, 300));
    EXPECT_FALSE(UI::Button::TouchEventsReservedForButton());
    for (int i = 0; i < 20; ++i)
        Frame(0.01f);
    EXPECT_TRUE(events.empty());

    manager->TouchesStarted(Touch(3, 250, 20));
    EXPECT_EQ(UI::Button::BUTTON_STATE_HIGHLIGHTED, b.GetState());
    // A cancelled touch restores the normal state and releases the reservation, just as an ended
    // one does.
    manager->TouchesCancel(Touch(3, 250, 20));
    EXPECT_EQ(UI::Button::BUTTON_STATE_NORMAL, b.GetState());
    EXPECT_FALSE(UI::Button::TouchEventsReservedForButton());
    screen->GetView()->ClearSubviews();
}

/** Shows the running zooms' identifiers. */
struct ZoomingButton : UI::Button
{
    int pressZoom() const { return _pressZoom; }
    int releaseZoom() const { return _releaseZoom; }
};

TEST_F(ControlsTest, AButtonDestroyedMidZoomCancelsIt)
{
    auto entry = test::Layout(R"({"ImageStateNormal": "BUTTON"})");
    ZoomingButton* button = new ZoomingButton;
    button->Init(entry.get());
    screen->GetView()->AddSubview(*button);
    manager->TouchesStarted(Touch(1, 50, 20));
    // A nonzero identifier means the press zoom was started.
    const int zoom = button->pressZoom();
    ASSERT_NE(0, zoom);
    EXPECT_TRUE(UI::Animator::Instance()->IsRunning(zoom));
    screen->GetView()->RemoveSubview(*button);
    // The event handler forgets the button before it is deleted, so no pointer to freed memory is
    // left for later events.
    manager->GetEventHandler().ForgetView(*button);
    delete button;
    EXPECT_FALSE(UI::Animator::Instance()->IsRunning(zoom));
    for (int i = 0; i < 20; ++i)
        Frame(0.01f);
    // The press never ended, so the shared reservation is released here and later tests start with
    // it free.
    UI::Button::StopReservingTouchEventsForButton();
}

TEST_F(ControlsTest, APressedButtonDoublesItsHitArea)
{
    auto entry = test::Layout(R"({"ImageStateNormal": "BUTTON"})");
    UI::Button button;
    button.Init(entry.get());
    struct Case
    {
        float x;
        bool atRest;
        bool pressed;
    } cases[] = {{50 + 50, true, true}, {50 + 51, false, true}, {50 + 90, false, true}, {50 + 101, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        button.SetState(UI::Button::BUTTON_STATE_NORMAL);
        EXPECT_EQ(c.atRest, button.IsPointInView(UIPoint(c.x, 20)));
        button.TouchesStarted(Touch(5, 0, 0));
        EXPECT_EQ(c.pressed, button.IsPointInView(UIPoint(c.x, 20)));
        button.TouchesCancel(Touch(5, 0, 0));
    }
}

TEST_F(ControlsTest, LayoutFallbacksOverlaysAndTitles)
{
    auto entry = test::Layout(R"({"ImageStateNormal": "BUTTON", "TextFont": "FONT_3.dat", "TextStateNormal": "OK",
                                  "TextStateSelected": "TITLE"})");
    UI::Button button;
    button.Init(entry.get());
    // Disabled has no picture of its own and falls back to the normal one; highlighted gives an
    // empty name.
    EXPECT_STREQ("BUTTON", button.GetImageForState(UI::Button::BUTTON_STATE_DISABLED).c_str());
    EXPECT_STREQ("", button.GetImageForState(UI::Button::BUTTON_STATE_HIGHLIGHTED).c_str());
    // Highlighted has no text of its own and takes the normal "OK".
    EXPECT_STREQ("OK", button.GetTextForState(UI::Button::BUTTON_STATE_HIGHLIGHTED).c_str());
    EXPECT_STREQ("TITLE", button.GetTextForState(UI::Button::BUTTON_STATE_SELECTED).c_str());

    button.SetOverlayForState("SPIN", UI::Button::BUTTON_STATE_NORMAL, UIPoint(50, 0));
    EXPECT_EQ(50.0f, button.GetOverlayOffset(UI::Button::BUTTON_STATE_NORMAL).x);
    button.Update(0.0f);
    EXPECT_TRUE(button.GetTitle().IsVisible());
    EXPECT_STREQ("OK", button.GetTitle().GetText().c_str());
    EXPECT_EQ(80.0f, button.GetTitle().GetSize().width);
    EXPECT_TRUE(button.GetOverlayView().IsVisible());

    button.SetState(UI::Button::BUTTON_STATE_DISABLED);
    button.Update(0.0f);
    // Disabled draws at half alpha and ignores touches, and the overlay, which was set only for
    // the normal state, is hidden.
    EXPECT_FLOAT_EQ(0.5f, button.GetAlpha());
    EXPECT_FALSE(button.IsInteractable());
    EXPECT_FALSE(button.GetOverlayView().IsVisible());
    EXPECT_STREQ("BUTTON", button.GetStateImageView().GetImageName().c_str());
}

struct Mode
{
    UI::ImageViewDrawMode mode;
    std::vector<std::string> draws;
};

std::vector<std::string> ImageDraws(test::TestContext& context)
{
    std::vector<std::string> draws;
    for (const std::string& line : context.log)
    {
        // Only draws of the fixture sheet count; substr(16) skips the 15-character name and the
        // space after it.
        if (line.rfind("FIXTURE.dat.png", 0) == 0)
        {
            // "<image> x y sx sy sw sh w h": keep x y w h.
            std::istringstream in(line.substr(16));
            float x, y, sx, sy, sw, sh, w, h;
            in >> x >> y >> sx >> sy >> sw >> sh >> w >> h;
            std::ostringstream out;
            out << x << ' ' << y << ' ' << w << ' ' << h;
            draws.push_back(out.str());
        }
    }
    return draws;
}

// IMG is 100x50 in a 300x300 view. SCALE stretches it to 300x300. FIT scales by 3 to 300x150,
// centred at y 75. FILL scales by 6 to 600x300 at x -150. TILE lays 3 columns by 6 rows. CENTER
// draws it at its own size at (100, 125).
TEST_F(ControlsTest, ImageDrawModes)
{
    std::vector<std::string> tile;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 6; ++r)
            tile.push_back(std::to_string(c * 100) + ' ' + std::to_string(r * 50) + " 100 50");
    const Mode modes[] = {
        {UI::IMAGE_VIEW_DRAW_MODE_SCALE, {"0 0 300 300"}},
        {UI::IMAGE_VIEW_DRAW_MODE_FIT, {"0 75 300 150"}},
        {UI::IMAGE_VIEW_DRAW_MODE_FILL, {"-150 0 600 300"}},
        {UI::IMAGE_VIEW_DRAW_MODE_TILE, tile},
        {UI::IMAGE_VIEW_DRAW_MODE_CENTER, {"100 125 100 50"}},
    };
    for (const Mode& m : modes)
    {
        SCOPED_TRACE(m.mode);
        UI::ImageView image;
        image.Init(UIRect(0, 0, 300, 300));
        image.SetImage("IMG", false);
        image.SetDrawMode(m.mode);
        gr::RenderState2D& state = bundle.context().getRenderState2D();
        const gr::Rect before(-5, -6, 700, 800);
        state.clip = before;
        state.translation = math::float2(0, 0);
        bundle.context().log.clear();
        image.Draw(&bundle.context(), image.GetFrame());
        EXPECT_EQ(m.draws, ImageDraws(bundle.context()));
        // Drawing may narrow the clip while it works, but it must put the caller's clip back
        // afterwards.
        EXPECT_EQ(before.left(), state.clip.left());
        EXPECT_EQ(before.bottom(), state.clip.bottom());
    }
}

TEST_F(ControlsTest, ImageLayoutKeysAndMissingImages)
{
    struct Case
    {
        const char* layout;
        UISize size;
        UI::ImageViewDrawMode mode;
        float angle;
    } cases[] = {
        {R"({"Background": "IMG", "DrawMode": "FIT", "Angle": 1.0})", {480, 320}, UI::IMAGE_VIEW_DRAW_MODE_FILL, 0},
        {R"({"W": 7, "H": 9, "Image": "IMG", "DrawMode": "fit"})", {7, 9}, UI::IMAGE_VIEW_DRAW_MODE_SCALE, 0},
        {R"({"W": 7, "H": 9, "Image": "IMG", "AutoResizeH": true, "DrawMode": "TILE", "Angle": 0.5})", {7, 50},
         UI::IMAGE_VIEW_DRAW_MODE_TILE, 0.5f},
        {R"({"W": 7, "H": 9, "LocalizedImage": "LOGO", "AutoResize": true})", {60, 20}, UI::IMAGE_VIEW_DRAW_MODE_SCALE, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layout);
        UI::ImageView image;
        image.Init(test::Layout(c.layout).get());
        EXPECT_EQ(c.size.width, image.GetSize().width);
        EXPECT_EQ(c.size.height, image.GetSize().height);
        EXPECT_EQ(c.mode, image.GetDrawMode());
        EXPECT_FLOAT_EQ(c.angle, image.GetAngle());
    }

    // A name set before its sheet is loaded is looked up again when drawn.
    UI::ImageView late;
    late.Init(UIRect(0, 0, 10, 10));
    late.SetImage("LATE", false);
    EXPECT_TRUE(late.IsMissing());
    bundle.sheet("LATE.dat", {{"LATE", 0, 0, 12, 14, 3, 4}});
    bundle.proxy().CreateSpriteSheet("LATE.dat", false);
    late.Draw(&bundle.context(), late.GetFrame());
    EXPECT_FALSE(late.IsMissing());
    EXPECT_EQ(12.0f, late.GetImageSize().width);
    EXPECT_EQ(3.0f, late.GetPivot().x);

    // Clearing the name also clears the size and pivot taken from the old picture.
    late.SetImage("", false);
    EXPECT_EQ(0.0f, late.GetImageSize().width);
    EXPECT_EQ(0.0f, late.GetPivot().x);
}

/** The player chose French outside the game. */
struct FrenchSettings : pf::AppSettingsImpl
{
    // Reports a "locale" string of fr_FR and no booleans.
    bool isString(const lang::String& key) const override { return key == "locale"; }
    lang::String getString(const lang::String&) const override { return "fr_FR"; }
    bool isBoolean(const lang::String&) const override { return false; }
    bool getBoolean(const lang::String&) const override { return false; }
};

TEST_F(ControlsTest, LoadLocalizationRenewsLabelsAndLocalizedImagesOfRegisteredScenes)
{
    UI::LabelView label;
    label.Init(test::Layout(R"({"Font": "FONT_3.dat", "W": 200, "H": 40, "Text": "TITLE"})").get());
    UI::LabelView plain;
    plain.Init(UIRect(0, 0, 200, 40));
    plain.SetNonLocalizedText("Downloaded");
    UI::ImageView logo;
    logo.Init(test::Layout(R"({"LocalizedImage": "LOGO", "AutoResize": true})").get());
    screen->GetView()->AddSubview(label);
    screen->GetView()->AddSubview(plain);
    screen->GetView()->AddSubview(logo);
    EXPECT_STREQ("Title", label.GetText().c_str());
    EXPECT_EQ(60.0f, logo.GetImageSize().width);

    // The French settings are installed before LoadLocalization so that it reads the new locale.
    // The key label changes from "Title" to "Titre", the non-localized text stays as it is, and
    // the logo switches to the 70-wide LOGO_FR.
    bundle.app().getAppSettings()->setImplementation(new FrenchSettings);
    bundle.proxy().LoadLocalization();
    EXPECT_STREQ("Titre", label.GetText().c_str());
    EXPECT_STREQ("Downloaded", plain.GetText().c_str());
    EXPECT_EQ(70.0f, logo.GetImageSize().width);
    screen->GetView()->ClearSubviews();
}

struct Wrap
{
    const char* name;
    const char* text;
    float width;
    int maxRows;
    int maxLetters;
    std::vector<std::string> rows;
};

TEST_F(ControlsTest, RowBreaking)
{
    // Each case gives a name, text, label width, row limit and letter limit (-1 leaves the limit
    // unset), then the expected rows. The font's letters are 10 pixels wide, so "abcd efgh" is 90
    // and fits in 100, but adding " jklm" does not.
    const Wrap cases[] = {
        {"two spaces kept", "ab  cd", 200, -1, -1, {"ab  cd"}},
        {"escaped line break", "ab\\ncd", 200, -1, -1, {"ab", "cd"}},
        {"real line break and a dropped backslash", "a\\bc\nd", 200, -1, -1, {"abc", "d"}},
        {"40-pixel words in 100", "abcd efgh jklm", 100, -1, -1, {"abcd efgh", "jklm"}},
        {"max rows 1 shortens before the dots", "abcd efgh jklm", 100, 1, -1, {"abcd efg..."}},
        {"max rows 1 keeps the space when it fits", "abcd efgh jklm", 120, 1, -1, {"abcd efgh ..."}},
        {"max letters 10", "abcdefghjklmn", 1000, -1, 10, {"abcdefg..."}},
        {"a long word is split", "abcdefghjklmnopq", 100, -1, -1, {"abcdefghjk", "lmnopq"}},
        // Cuts fall between characters, never inside one.
        {"two-byte letters", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 35, -1, -1,
         {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"}},
        {"letter limit inside a two-byte letter", "ab\xC3\xA9\xC3\xA9\xC3\xA9xyz", 1000, -1, 6, {"ab..."}},
        // Narrower than one letter: one letter per row, and breaking ends.
        {"narrower than a letter", "abc", 5, -1, -1, {"a", "b", "c"}},
        {"dots alone wider than the label", "abc def", 5, 1, -1, {"..."}},
        {"invalid bytes become question marks", "a\xFF\xC3z", 200, -1, -1, {"a??z"}},
    };
    for (const Wrap& c : cases)
    {
        SCOPED_TRACE(c.name);
        UI::LabelView label;
        label.Init(UIRect(0, 0, c.width, 40));
        label.SetFont("FONT_3.dat");
        label.SetMaxRows(c.maxRows);
        label.SetMaxLetters(c.maxLetters);
        label.SetNonLocalizedText(c.text);
        std::vector<std::string> rows;
        for (int i = 0; i < label.GetRows().size(); ++i)
            rows.push_back(label.GetRows()[i].c_str());
        EXPECT_EQ(c.rows, rows);
    }
}

TEST_F(ControlsTest, LabelSizingAnchorsAndOutlines)
{
    UI::LabelView fitted;
    fitted.Init(test::Layout(R"({"Font": "FONT_3.dat", "X": 5, "Y": 6, "W": 1, "H": 1, "AutoResize": true,
                                 "Text": "HELLO", "Wrapping": true})").get());
    fitted.SetNonLocalizedText("ab\\ncdef");
    EXPECT_EQ(5.0f, fitted.GetFrame().x);
    // Width 40 is the longer row "cdef" at 10 pixels a letter, and X 5 from the layout is kept.
    EXPECT_EQ(40.0f, fitted.GetSize().width);
    EXPECT_EQ(44.0f, fitted.GetSize().height); // descent 4 and two leadings of 20
    // With automatic width only line breaks start rows.
    fitted.SetNonLocalizedText("abcd efgh jklm abcd efgh jklm");
    EXPECT_EQ(1, fitted.GetRows().size());

    // The first row of three starts a leading (centred) or two (bottom) above a single row.
    auto firstGlyphY = [this](const char* anchorV, const char* text) {
        UI::LabelView label;
        std::string layout = std::string(R"({"Font": "FONT_3.dat", "W": 200, "H": 100, "FontAnchorV": ")") +
                             anchorV + "\"}";
        label.Init(test::Layout(layout.c_str()).get());
        label.SetNonLocalizedText(text);
        bundle.context().log.clear();
        label.Draw(&bundle.context(), label.GetFrame());
        std::istringstream in(bundle.context().log.at(0).substr(bundle.context().log.at(0).find(' ') + 1));
        float x, y;
        in >> x >> y;
        return y;
    };
    // Y values are negative upward here: three rows centred start 20 (one leading) above a single
    // row, and bottom-anchored rows start 40 above.
    EXPECT_FLOAT_EQ(-20.0f, firstGlyphY("VCENTER", "a\\nb\\nc") - firstGlyphY("VCENTER", "a"));
    EXPECT_FLOAT_EQ(-40.0f, firstGlyphY("BOTTOM", "a\\nb\\nc") - firstGlyphY("BOTTOM", "a"));

    UI::OutlineLabelView outline;
    outline.Init(UIRect(0, 0, 200, 40));
    outline.SetFont("FONT_3.dat");
    // The outline label uses the "_OUTLINES" variant of the font for itself and gives the plain
    // font to its inner label.
    EXPECT_STREQ("FONT_3_OUTLINES.dat", outline.GetFontName().c_str());
    EXPECT_STREQ("FONT_3.dat", outline.GetInnerLabel().GetFontName().c_str());
    const UIRect inner = outline.GetInnerLabel().GetFrame();
    // The inner label is inset 2 on the left and 3 on top, and is 4 narrower and 6 shorter: 196x34
    // inside 200x40.
    EXPECT_EQ(2.0f, inner.x);
    EXPECT_EQ(3.0f, inner.y);
    EXPECT_EQ(196.0f, inner.width);
    EXPECT_EQ(34.0f, inner.height);
    // A width of -1 keeps the current 200; the inner label follows at 196x44.
    outline.SetSize(UISize(-1, 50));
    EXPECT_EQ(200.0f, outline.GetSize().width);
    EXPECT_EQ(50.0f, outline.GetSize().height);
    EXPECT_EQ(196.0f, outline.GetInnerLabel().GetSize().width);
    EXPECT_EQ(44.0f, outline.GetInnerLabel().GetSize().height);
    outline.SetText("TITLE");
    EXPECT_STREQ("Title", outline.GetInnerLabel().GetText().c_str());
}

struct BackKey
{
    const char* name;
    bool single;
    bool delegate;
    const char* reported;
    bool visibleAfter;
};

TEST_F(ControlsTest, DialogBackKeys)
{
    const BackKey cases[] = {
        {"single form cancels", true, true, "canceled", true},
        {"two buttons confirm", false, true, "confirmed", true},
        {"no delegate hides", true, false, nullptr, false},
    };
    for (const BackKey& c : cases)
    {
        SCOPED_TRACE(c.name);
        events.clear();
        UI::MessageDialog dialog(c.single);
        dialog.Init(test::Layout(R"({"W": 480, "H": 320, "DialogType": "Message", "Title": "TITLE", "Message": "OK"})").get());
        Recorder recorder(events, now);
        if (c.delegate)
            dialog.SetDelegate(&recorder);
        // The two-button form has one extra subview, the cancel button.
        EXPECT_EQ(c.single ? 3 : 4, dialog.GetSubviews().size());
        EXPECT_TRUE(dialog.KeyDown(test::KeyEvent(UI::BACK_KEY_B)));
        if (c.reported)
            EXPECT_EQ(std::vector<std::string>{std::string(c.reported) + " " + std::to_string(dialog.GetID())}, events);
        else
            EXPECT_TRUE(events.empty());
        EXPECT_EQ(c.visibleAfter, dialog.IsVisible());
        // Key 12 is not a back key, so the dialog reports it as not handled.
        EXPECT_FALSE(dialog.KeyDown(test::KeyEvent(12)));
    }
}

TEST_F(ControlsTest, MessageDialogParts)
{
    UI::MessageDialog dialog(true);
    dialog.Init(test::Layout(R"({"W": 480, "H": 320, "DialogType": "Message", "Title": "TITLE", "Message": "OK"})").get());
    EXPECT_STREQ("ConfirmButton", dialog.GetConfirmButton().GetViewName().c_str());
    // The view keeps the name "ConfirmButton", but the single form places it from
    // "SingleConfirmButton" at x 100.
    EXPECT_EQ(100.0f, dialog.GetConfirmButton().GetFrame().x); // from "SingleConfirmButton"
    EXPECT_FALSE(dialog.GetInvisibleBackground().IsInteractable());
    EXPECT_EQ(480.0f, dialog.GetInvisibleBackground().GetSize().width);
    // The frame: as wide as its top, the middle filling what top and bottom leave.
    EXPECT_EQ(300.0f, dialog.GetBackground().GetSize().width);
    // The frame height is 200, so the middle is 200 - 40 (top) - 30 (bottom) = 130, and the
    // bottom, anchored to the frame's bottom edge, sits at y 170.
    EXPECT_EQ(130.0f, dialog.GetBackground().GetMiddle().GetSize().height);
    EXPECT_EQ(170.0f, dialog.GetBackground().GetBottom().GetFrame().y);
    // The message fits the frame less its padding and keeps its height.
    EXPECT_EQ(250.0f, dialog.GetMessage().GetSize().width);
    EXPECT_EQ(60.0f, dialog.GetMessage().GetSize().height);
    EXPECT_STREQ("Title", dialog.GetTitle().GetText().c_str());
    // Title (y 20, height 40) ends 10 below the message's top at 60: lifted by 10 pixels in percent.
    EXPECT_NEAR(100.0f * -10.0f / 320.0f, dialog.GetTitle().GetRelativePosition().y, 1e-4f);

    // Without a delegate, a pressed button hides the dialog.
    dialog.ButtonPressed(dialog.GetConfirmButton().GetID());
    EXPECT_FALSE(dialog.IsVisible());
}

TEST_F(ControlsTest, InformationDialogFramesAndMessage)
{
    struct Case
    {
        const char* type;
        float frameWidth;
        const char* topName;
    } cases[] = {{"LegalDialog", 400, "ImageTopWide"}, {"LegalDialogX", 300, "ImageTop"},
                 {"legaldialog", 300, "ImageTop"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        events.clear();
        UI::InfoDialog dialog;
        const std::string own = std::string(R"({"DialogType": ")") + c.type +
                                R"(", "Message": {"Font": "FONT_3.dat", "W": 10, "H": 30, "Padding": {"Left": 5, "Right": 5}}})";
        dialog.Init(test::Layout(own.c_str()).get());
        // Only "LegalDialog" picks the 400-wide top, so the message is 390 wide there and 290
        // elsewhere, after padding of 5 on each side.
        EXPECT_EQ(c.frameWidth, dialog.GetBackground().GetSize().width);
        EXPECT_STREQ(c.topName, dialog.GetBackground().GetTop().GetViewName().c_str());
        EXPECT_EQ(c.frameWidth - 10.0f, dialog.GetMessage().GetSize().width);
        EXPECT_EQ(30.0f, dialog.GetMessage().GetSize().height);
        Recorder recorder(events, now);
        dialog.SetDelegate(&recorder);
        // With a delegate, the back key confirms the information dialog.
        EXPECT_TRUE(dialog.KeyDown(test::KeyEvent(UI::BACK_KEY_A)));
        EXPECT_EQ(std::vector<std::string>{"confirmed " + std::to_string(dialog.GetID())}, events);
    }
}

TEST_F(ControlsTest, BusyDialogTakesEveryKeyAndItsSpinnerTurns)
{
    UI::LoadingDialog busy;
    busy.Init(test::Layout(R"({"W": 480, "H": 320, "Message": "OK"})").get());
    // Frame height 300 less top 40 and bottom 30 leaves 230; the message takes the full 300 width.
    EXPECT_EQ(230.0f, busy.GetBackground().GetMiddle().GetSize().height);
    EXPECT_EQ(300.0f, busy.GetMessage().GetSize().width);
    EXPECT_EQ(32.0f, busy.GetActivityIndicator().GetSize().width);
    // The spinner's pivot is its centre, 16 of 32, even though the SPIN sheet entry has pivot 0.
    EXPECT_EQ(16.0f, busy.GetActivityIndicator().GetImage().GetPivot().x);
    for (int key : {40, 86, 7})
        EXPECT_TRUE(busy.KeyDown(test::KeyEvent(key)));

    busy.Show();
    UI::ActivityIndicator& spinner = busy.GetActivityIndicator();
    const float pi = 3.14159265f;
    // Ten updates of 0.1 s reach pi, so the spinner turns pi radians per second. After 20 more it
    // is back at pi, because it wraps at a full turn and never goes past 2 pi.
    for (int i = 0; i < 10; ++i)
        busy.Update(0.1f);
    EXPECT_NEAR(pi, spinner.GetRotation(), 1e-4f);
    float largest = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        busy.Update(0.1f);
        largest = std::max(largest, spinner.GetRotation());
    }
    EXPECT_NEAR(pi, spinner.GetRotation(), 1e-4f);
    EXPECT_LE(largest, 2.0f * pi + 1e-4f);
    EXPECT_NEAR(pi, spinner.GetImage().GetAngle(), 1e-4f);
    busy.Hide();
    EXPECT_FALSE(busy.IsVisible());
    EXPECT_FALSE(spinner.IsRunning());
    spinner.StartAnimation();
    // Hiding stops the spinner; starting it again begins from rotation 0.
    EXPECT_EQ(0.0f, spinner.GetRotation());
}

} // namespace
