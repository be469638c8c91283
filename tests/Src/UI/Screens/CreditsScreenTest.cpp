// The credits: reached from the main menu's settings through the running
// game, and on a small fixture layout for the sections and the scrolling.

#include "MenuShell.h"

#include <support/BundleSprites.h>
#include <support/MainMenuProbes.h>
#include <support/StandInBrowser.h>
#include <support/WaitUntil.h>

#include <support/UiScreenTest.h>

#include <UI/Scenes/CreditsScene.h>
#include <UI/Scenes/MainMenuScene.h>

#include <Simulation/DeviceParams.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{

class CreditsScreenTest : public test::MenuShellTest
{
protected:
    UI::CreditsView& Credits()
    {
        return dynamic_cast<UI::CreditsScene&>(*Manager()->GetScene("CreditsScene")).GetCreditsView();
    }
    UI::MainMenuView& Menu()
    {
        return dynamic_cast<UI::MainMenuScene&>(*Manager()->GetScene("MainMenuScene")).GetMainMenuView();
    }
};

TEST_F(CreditsScreenTest, FromTheMenuScrollingLicenceLinksAndBack)
{
    Launch(1.f / 64.f, "linkRedirectBase=https://links.example\n");
    BootToMenu();
    Click(Menu().GetSettingsSlider());
    StepFor(0.4f);
    Click(Menu().GetCreditsButton());
    StepFor(1.f);
    ASSERT_EQ(Stack(), (std::vector<std::string>{"MainMenuScene", "CreditsScene"}));
    UI::CreditsView& credits = Credits();
    // The layout rests the back button above the screen; shown, it sits at its reflection.
    EXPECT_LT(credits.GetBackHiddenPosition().y, 0.f);
    EXPECT_EQ(credits.GetBackButton().GetPosition().y, credits.GetBackShownPosition().y);
    EXPECT_EQ(credits.GetBackShownPosition().y,
              -(credits.GetBackHiddenPosition().y + credits.GetBackButton().GetSize().height));
    EXPECT_TRUE(credits.IsInteractable());
    EXPECT_TRUE(credits.IsAutoScrolling());
    // The paper backdrop beside the panel (as the bundle's picture of it
    // shows that point) and the back button in its place.
    const std::vector<uint32_t> frame = Capture("credits_frame.png");
    const uint32_t paper = testsupport::BundleSpritePixel(ZO_BUNDLE_DIR, "BACKGROUND_SIMPLIFIED_BACKGROUND_SIMPLIFIED",
                                                          "BACKGROUND_SIMPLIFIED", 50, 700);
    ASSERT_NE(paper, 0u);
    EXPECT_TRUE(test::CloseColour(frame[700 * 1024 + 50], paper)) << std::hex << frame[700 * 1024 + 50] << " " << paper;
    // The back button's own picture, its pivot on the button's centre.
    const testsupport::BundleSprite back = testsupport::BundleSprite::Read(ZO_BUNDLE_DIR, "MENU_MENU_COMMON", "COMMON_BACK");
    ASSERT_TRUE(back.found);
    const UIPoint at = credits.GetBackButton().GetPosition();
    const UISize size = credits.GetBackButton().GetSize();
    const int sx = 35 - static_cast<int>(at.x + size.width / 2) + back.pivotX;
    const int sy = 75 - static_cast<int>(at.y + size.height / 2) + back.pivotY;
    ASSERT_TRUE(sx >= 0 && sy >= 0 && sx < back.w && sy < back.h && (back.at(sx, sy) >> 24) == 0xFF) << sx << " " << sy;
    EXPECT_TRUE(test::CloseColour(frame[75 * 1024 + 35], back.at(sx, sy)))
        << std::hex << frame[75 * 1024 + 35] << " " << back.at(sx, sy);
    // 6.5 % of the screen height a second.
    const float y0 = credits.GetPanel().GetContentOffset().y;
    Step(64);
    EXPECT_NEAR(credits.GetPanel().GetContentOffset().y - y0, 0.065f * 768.f, 0.5f);
    EXPECT_EQ(credits.GetSectionLabels().size(), 19);
    // Each outside work is named with its licence, and the bundle carries
    // the notice its Debian package gives.
    std::string shown;
    for (int i = 0; i < credits.GetSectionLabels().size(); ++i)
        shown += std::string(credits.GetSectionLabels()[i]->GetText().c_str()) + "\n";
    const struct
    {
        const char* named;
        const char* notice;
        const char* licence;
    } works[] = {
        {"Comic Neue", "fonts-comic-neue.txt", "OFL"},
        {"DejaVu Sans", "fonts-dejavu-core.txt", "Bitstream"},
        {"TimGM6mb", "timgm6mb-soundfont.txt", "GPL-2"},
        {"Box2D", "box2d.txt", "Expat"},
        {"SDL2", "libsdl2-2.0-0.txt", "zlib"},
        {"OpenAL Soft", "libopenal1.txt", "LGPL"},
        {"WebKitGTK", "libwebkit2gtk-4.1-0.txt", "LGPL"},
        {"GTK 3", "libgtk-3-0.txt", "LGPL"},
        {"cairo", "libcairo2.txt", "Mozilla Public"},
        {"GNU C Library", "libc6.txt", "Lesser General Public"},
        // Brought in by the web engine's libraries, not linked by the built files themselves.
        {"zlib", "zlib1g.txt", "Zlib"},
        {"Pango", "libpango-1.0-0.txt", "LGPL"},
        {"HarfBuzz", "libharfbuzz0b.txt", "MIT"},
        {"ATK", "libatk1.0-0.txt", "LGPL"},
        {"gdk-pixbuf", "libgdk-pixbuf-2.0-0.txt", "LGPL"},
        {"libsoup", "libsoup-3.0-0.txt", "LGPL"},
    };
    for (const auto& work : works)
    {
        SCOPED_TRACE(work.named);
        EXPECT_NE(shown.find(work.named), std::string::npos) << shown;
        std::ifstream in(std::string(ZO_BUNDLE_DIR) + "/Licenses/" + work.notice);
        const std::string notice((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(notice.find(work.licence), std::string::npos) << work.notice;
    }
    // Every library the build found linked by the program or the web view's
    // module is credited (the build stops otherwise), under the name this
    // list gives it.
    std::ifstream libraries(ZO_CREDITED_LIBRARIES);
    ASSERT_TRUE(libraries.good());
    int credited = 0;
    for (std::string line; std::getline(libraries, line);)
    {
        const size_t space = line.find(' ');
        if (line.empty() || line[0] == '#' || space == std::string::npos)
            continue;
        ++credited;
        EXPECT_NE(shown.find(line.substr(space + 1)), std::string::npos) << line << "\n" << shown;
    }
    EXPECT_GT(credited, 0);
    EXPECT_NE(shown.find("FluidSynth"), std::string::npos) << shown;
    EXPECT_NE(shown.find("SVG"), std::string::npos) << shown;
    EXPECT_TRUE(std::ifstream(std::string(ZO_BUNDLE_DIR) + "/Licenses/common-licenses/GPL-2").good());

    analytics.clear();
    const std::string version = "1.0.4"; // the program's version
    Click(credits.GetEulaButton());
    const bool tablet = gw::DeviceParams::IsTablet;
    const lang::String platform = gw::DeviceParams::Platform;
    gw::DeviceParams::IsTablet = true;
    gw::DeviceParams::Platform = "ipad";
    Click(credits.GetPrivacyPolicyButton());
    gw::DeviceParams::IsTablet = tablet;
    gw::DeviceParams::Platform = platform;
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "https://links.example/link/redirect/?d=iphone&p=pwl&a=full&v=" + version +
                              "&t=eula&r=game&c=zunda",
                          "https://links.example/link/redirect/?d=ipad&p=pwl&a=HD&v=" + version +
                              "&t=privacypolicy&r=game&c=zunda"}));

    // Without a browser that takes the page, the player is told.
    UI::MenuLinks::SetOpener([](const lang::String&) { return false; });
    Click(credits.GetEulaButton());
    EXPECT_TRUE(credits.GetLinkDialog().IsVisible());
    EXPECT_STREQ("LINK_NO_BROWSER", credits.GetLinkDialog().GetMessage().GetTextKey().c_str());
    Click(credits.GetLinkDialog().GetConfirmButton());
    EXPECT_FALSE(credits.GetLinkDialog().IsVisible());

    Click(credits.GetBackButton());
    StepFor(1.f);
    EXPECT_EQ(Stack(), std::vector<std::string>{"MainMenuScene"});
    EXPECT_FALSE(credits.IsVisible());
    EXPECT_EQ(credits.GetPanel().GetContentOffset().y, 5.f);
    EXPECT_EQ(Menu().GetPanelTop().GetPosition().y, 0.f);
    EXPECT_TRUE(Menu().IsInteractable());
    int events = 0;
    for (const std::string& line : analytics)
        events += line.find("\"event\"") != std::string::npos;
    EXPECT_EQ(events, 0);
}

TEST_F(CreditsScreenTest, ABrowserThatFailsAfterTakingTheLicencePageIsTold)
{
    // The desktop's own launcher runs xdg-open, which finds no browser.
    UI::MenuLinks::SetOpener(nullptr);
    test::StandInBrowser browser(appData, 3);
    Launch(1.f / 64.f, "linkRedirectBase=https://links.example\n");
    BootToMenu();
    Click(Menu().GetSettingsSlider());
    StepFor(0.4f);
    Click(Menu().GetCreditsButton());
    StepFor(1.f);
    UI::CreditsView& credits = Credits();
    Click(credits.GetEulaButton());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return credits.GetLinkDialog().IsVisible(); }, [&] { Step(); }));
    EXPECT_STREQ("LINK_NO_BROWSER", credits.GetLinkDialog().GetMessage().GetTextKey().c_str());
    ASSERT_EQ(browser.Addresses().size(), 1u);
    EXPECT_EQ(browser.Addresses()[0].rfind("https://links.example/link/redirect/?", 0), 0u) << browser.Addresses()[0];
    Click(credits.GetLinkDialog().GetConfirmButton());
    EXPECT_FALSE(credits.GetLinkDialog().IsVisible());
}

// Only the entries of the section "Credits" and a footer at 2000 on a
// screen 320 high: the content is 1.2 x 320 + 2000 + 100 high.
const char* const OnlyCredits = R"({"CreditsView": {
  "ButtonBack": {"ImageStateNormal": "BTN", "X": 10, "Y": -120},
  "PanelScroll": {"X": 0, "Y": 0, "W": 480, "H": 320,
    "ImageHeader": {"Image": "IMG"}, "LabelTitle": {"Font": "FONT_3.dat", "Text": "TITLE"},
    "LabelVersion": {"Font": "FONT_3.dat"}, "LabelCopyright": {"Font": "FONT_3.dat"},
    "ButtonPrivacyPolicy": {"ImageStateNormal": "BTN"}, "ButtonEula": {"ImageStateNormal": "BTN", "Y": 150},
    "ImageSubHeader": {"Image": "IMG"},
    "LabelCredits": {"Font": "FONT_3.dat", "Text": "HELLO", "Y": 550},
    "LabelTitleCredits": {"Font": "FONT_3.dat", "Text": "TITLE", "Y": 500},
    "ImageFooter": {"Image": "IMG", "X": 0, "Y": 2000, "W": 100, "H": 100}}}})";

class CreditsViewTest : public test::UiScreenTest
{
protected:
    void SetUp() override
    {
        bundle.layout(true, "CreditsScene", OnlyCredits);
        OpenScreen({{"IMG", 0, 0, 100, 100, 0, 0}, {"BTN", 0, 0, 110, 110, 55, 55}});
        bundle.proxy().LoadSettings("CreditsScene", true);
    }
};

TEST_F(CreditsViewTest, TheCreditsEntriesAloneGiveTwoLabelsTitleFirst)
{
    UI::CreditsScene scene;
    scene.Init(&bundle.context(), &audio);
    UI::CreditsView& view = scene.GetCreditsView();
    ASSERT_EQ(view.GetSectionLabels().size(), 2);
    EXPECT_EQ(view.GetSectionLabels()[0]->GetViewName(), "LabelTitleCredits");
    EXPECT_EQ(view.GetSectionLabels()[1]->GetViewName(), "LabelCredits");
    EXPECT_EQ(view.GetBackHiddenPosition().y, -120.f);
    EXPECT_EQ(view.GetBackShownPosition().y, 10.f);
    EXPECT_EQ(view.GetPanel().GetContentSize().height, 1.2f * 320.f + 2100.f);
    EXPECT_EQ(view.GetPanel().GetContentOffset().y, 5.f);

    // Shown: the back button slides down in 0.3 s; only then touches and the scrolling start.
    view.Show(true);
    Frame(0.15f);
    EXPECT_FALSE(view.IsInteractable());
    EXPECT_FALSE(view.IsAutoScrolling());
    EXPECT_GT(view.GetBackButton().GetPosition().y, -120.f);
    EXPECT_LT(view.GetBackButton().GetPosition().y, 10.f);
    for (int i = 0; i < 16; ++i)
        Frame(1.f / 64.f);
    EXPECT_TRUE(view.IsInteractable());
    EXPECT_TRUE(view.IsAutoScrolling());
    EXPECT_EQ(view.GetBackButton().GetPosition().y, 10.f);
}

TEST_F(CreditsViewTest, AutoScrollMovesAndWrapsAtBothEnds)
{
    UI::CreditsScene scene;
    scene.Init(&bundle.context(), &audio);
    UI::CreditsView& view = scene.GetCreditsView();
    UI::ScrollView& panel = view.GetPanel();
    const float end = panel.GetContentSize().height - 320.f - 5.f;
    view.ScrollViewFinishedDecelerating(panel.GetID());
    ASSERT_TRUE(view.IsAutoScrolling());
    const struct
    {
        float from;
        float to;
    } rows[] = {
        {100.f, 100.f + 320.f * 0.065f / 64.f}, // 6.5 % of the screen height a second
        {2.f, end},                             // dragged above the start: to the end
        {end + 1.f, 5.f},                       // past the end: back to the start
        {5.f, 5.f + 320.f * 0.065f / 64.f},
    };
    for (const auto& r : rows)
    {
        panel.SetContentOffset(UIPoint(0.f, r.from), false);
        view.Update(1.f / 64.f);
        EXPECT_NEAR(panel.GetContentOffset().y, r.to, 1e-3f) << r.from;
    }
    // A fling stops it; the end of the glide resumes it.
    view.ScrollViewStartedDecelerating(panel.GetID());
    panel.SetContentOffset(UIPoint(0.f, 300.f), false);
    view.Update(1.f / 64.f);
    EXPECT_EQ(panel.GetContentOffset().y, 300.f);
}

} // namespace
