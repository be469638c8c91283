/*
 * Checks how UI::View reads its layout keys and places itself by anchors on a 480 x 320 screen,
 * set through the global game parameters. ScreenScope swaps in a screen size and aspect factor and
 * puts the old ones back when it is destroyed. BuiltScreen builds a root and its listed children
 * from one JSON dictionary; the tests then call UpdateViewAnchors and compare frames. The cases
 * cover plain and relative keys, anchors against the screen, a sibling, the parent and a cousin,
 * colour and padding parsing, the effect of the resolve flag, and aborts on a reference cycle or a
 * missing entry.
 */
#include <WDView.h>

#include <support/LayoutDict.h>

#include <Simulation/GameParams.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

/** Screen size and aspect correction for one test, put back afterwards. */
class ScreenScope
{
public:
    // The member initialisers save the current globals before the body overwrites them, so the
    // destructor can restore them even when an assertion ends the test early.
    ScreenScope(int w, int h, gw::Vec2 factor = {1.0f, 1.0f})
        : m_w(gw::GameParams::NativeScreenWidth), m_h(gw::GameParams::NativeScreenHeight),
          m_factor(gw::GameParams::AnchorAspectCorrectionFactor)
    {
        gw::GameParams::NativeScreenWidth = w;
        gw::GameParams::NativeScreenHeight = h;
        gw::GameParams::AnchorAspectCorrectionFactor = factor;
    }
    ~ScreenScope()
    {
        gw::GameParams::NativeScreenWidth = m_w;
        gw::GameParams::NativeScreenHeight = m_h;
        gw::GameParams::AnchorAspectCorrectionFactor = m_factor;
    }

private:
    int m_w;
    int m_h;
    gw::Vec2 m_factor;
};

/**
 * A screen built as screens build theirs: the root entry's children (listed
 * as paths) are made, named with their last path component, initialised
 * from their entries and added to their parents; then the root is laid out.
 */
class BuiltScreen
{
public:
    // Paths must list a parent before its children, because the parent is looked up with map::at,
    // which throws for a path not yet built. Each entry is fetched at its full path, but the view
    // is named only with the last component, which is the name that anchors refer to.
    BuiltScreen(const char* layout, const std::vector<std::string>& paths)
        : m_layout(test::Layout(layout)), m_root(new UI::View)
    {
        m_root->SetViewName("Root");
        m_root->Init(m_layout.get());
        for (const std::string& path : paths)
        {
            auto view = std::make_unique<UI::View>();
            const size_t slash = path.rfind('/');
            const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            const std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash);
            view->SetViewName(name.c_str());
            view->Init(m_layout->GetValueDictionaryAtPath(path.c_str()));
            (parent.empty() ? *m_root : *m_views.at(parent)).AddSubview(*view);
            m_views[path] = std::move(view);
        }
    }

    UI::View& root() { return *m_root; }
    UI::View& view(const std::string& path) { return *m_views.at(path); }

private:
    std::unique_ptr<Containers::DataDictionary> m_layout;
    std::unique_ptr<UI::View> m_root;
    std::map<std::string, std::unique_ptr<UI::View>> m_views;
};

// One anchored-placement case: a name for the trace, the aspect factor, the layout, the views to
// build, the path of the view checked and its expected frame.
struct LayoutCase
{
    const char* name;
    gw::Vec2 factor;
    const char* layout;
    std::vector<std::string> paths;
    const char* checked;
    UIRect frame;
};

TEST(Layout, KeysAndAnchoredPlacement)
{
    // On a 480 x 320 screen: relative X 50 is 50% of 480, so 240. A RIGHT anchor on the screen
    // gives 480 − 100 + 10 = 390, so X is added after the edge is aligned. A's centre at 100 + 25
    // = 125 puts B at 115. C against P's right edge and vertical centre gives 200 − 20 = 180 and
    // 50 − 5 = 45, in P's own coordinates. A's right edge at 70 places its cousin Q. An unknown
    // name falls back to the screen's edge, 480 − 20 = 460.
    const LayoutCase cases[] = {
        {"plain keys, no anchoring", {1, 1}, R"({"V": {"X": 10, "Y": 20, "W": 100, "H": 40}})", {"V"}, "V",
         {10, 20, 100, 40}},
        {"relative x only", {1, 1}, R"({"V": {"Y": 7, "W": 30, "Relative": {"X": 50.0}}})", {"V"}, "V",
         {240, 7, 30, 0}},
        {"right/top against the screen", {1, 1},
         R"({"V": {"X": 10, "Y": 5, "W": 100, "H": 10,
                   "Anchor": {"H": {"Self": "RIGHT"}, "V": {"Self": "TOP"}}}})",
         {"V"}, "V", {390, 5, 100, 10}},
        {"centre on a sibling's centre", {1, 1},
         R"({"A": {"X": 100, "W": 50, "H": 10},
             "B": {"W": 20, "H": 10, "Anchor": {"H": {"Self": "HCENTER",
                                                      "View": {"Name": "A", "Target": "HCENTER"}}}}})",
         {"A", "B"}, "B", {115, 0, 20, 10}},
        {"anchored to the parent by name", {1, 1},
         R"({"P": {"X": 50, "Y": 60, "W": 200, "H": 100,
                   "C": {"W": 20, "H": 10,
                         "Anchor": {"H": {"Self": "RIGHT", "View": {"Name": "P", "Target": "RIGHT"}},
                                    "V": {"Self": "VCENTER", "View": {"Name": "P", "Target": "VCENTER"}}}}}})",
         {"P", "P/C"}, "P/C", {180, 45, 20, 10}},
        {"aspect correction on relative offsets", {0.9167f, 1.0417f},
         R"({"R": {"X": 100, "Y": 200, "W": 50, "H": 30},
             "V": {"W": 10, "H": 20, "Relative": {"X": 10.0, "Y": 10.0},
                   "Anchor": {"H": {"Self": "LEFT", "View": {"Name": "R", "Target": "RIGHT"}},
                              "V": {"Self": "BOTTOM", "View": {"Name": "R", "Target": "TOP"}}}}})",
         {"R", "V"}, "V", {195, 147, 10, 20}},
        {"a reference found among cousins", {1, 1},
         R"({"A": {"X": 30, "W": 40}, "P": {"X": 0, "Q": {"W": 10, "H": 10,
             "Anchor": {"H": {"Self": "LEFT", "View": {"Name": "A", "Target": "RIGHT"}}}}}})",
         {"A", "P", "P/Q"}, "P/Q", {70, 0, 10, 10}},
        {"an unknown name places against the screen", {1, 1},
         R"({"V": {"W": 20, "H": 10, "Anchor": {"H": {"Self": "RIGHT",
                                                      "View": {"Name": "Nobody", "Target": "RIGHT"}}}}})",
         {"V"}, "V", {460, 0, 20, 10}},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScreenScope screen(480, 320, c.factor);
        BuiltScreen built(c.layout, c.paths);
        // With the second argument true, anchor names are looked up, as the resolve test below
        // shows.
        built.root().UpdateViewAnchors(true, true);
        const UIRect f = built.view(c.checked).GetFrame();
        EXPECT_FLOAT_EQ(c.frame.x, f.x);
        EXPECT_FLOAT_EQ(c.frame.y, f.y);
        EXPECT_FLOAT_EQ(c.frame.width, f.width);
        EXPECT_FLOAT_EQ(c.frame.height, f.height);
    }
}

TEST(Layout, ColourPaddingAndRelativeFlags)
{
    ScreenScope screen(480, 320);
    BuiltScreen built(R"({"V": {"BackgroundColor": {"R": 1, "G": 2, "B": 3, "A": 128},
                               "Relative": {"X": 50.0, "Padding": {"Left": 10.0}},
                               "Padding": {"Top": 3}},
                          "NoColour": {"BackgroundColor": {"R": 1, "G": 2, "B": 3}}})",
                      {"V", "NoColour"});
    UI::View& v = built.view("V");
    // The four channels pack as alpha, red, green and blue from the high byte down, so A 128
    // becomes 0x80.
    EXPECT_EQ(0x80010203u, v.GetBackgroundColor());
    // Without an A key the whole colour reads as 0, not as an opaque colour.
    EXPECT_EQ(0u, built.view("NoColour").GetBackgroundColor());
    // "Padding" comes after "Relative" and replaces its padding.
    EXPECT_EQ(0.0f, v.GetPadding().left);
    EXPECT_EQ(3.0f, v.GetPadding().top);
    // Only the x flag is set: a layout with a LEFT anchor keeps y as given.
    v.SetSize(UISize(10, 10));
    v.SetPosition(UIPoint(0, 33));
    v.SetViewAnchor(UIAnchor(1, 1), UIAnchor(), "", "");
    v.UpdateViewAnchors(false, true);
    // x comes from the relative 50% of 480 and overrides the 0 just set.
    EXPECT_EQ(240.0f, v.GetFrame().x);
    EXPECT_EQ(33.0f, v.GetFrame().y);
}

TEST(Layout, ResolveFalseSearchesNothingButKeepsEarlierReferences)
{
    ScreenScope screen(480, 320);
    BuiltScreen built(R"({"A": {"X": 100, "W": 50},
                          "B": {"W": 10, "Anchor": {"H": {"Self": "LEFT",
                                                        "View": {"Name": "A", "Target": "RIGHT"}}}}})",
                      {"A", "B"});
    UI::View& b = built.view("B");
    // With resolve false the anchor name is not searched for.
    b.UpdateViewAnchors(false, false);
    EXPECT_EQ(nullptr, b.GetHorizontalAnchorView());
    EXPECT_EQ(480.0f, b.GetFrame().x); // no reference: the screen's right edge

    b.UpdateViewAnchors(false, true);
    EXPECT_EQ(&built.view("A"), b.GetHorizontalAnchorView());
    // A's right edge, 100 + 50.
    EXPECT_EQ(150.0f, b.GetFrame().x);

    // The resolved reference stays, even once its name no longer matches.
    built.view("A").SetViewName("Renamed");
    built.view("A").SetPosition(UIPoint(200, 0));
    b.UpdateViewAnchors(false, false);
    // The kept pointer to the renamed view now gives 200 + 50.
    EXPECT_EQ(250.0f, b.GetFrame().x);
}

TEST(LayoutDeathTest, AReferenceCycleStopsNamingTheView)
{
    ScreenScope screen(480, 320);
    BuiltScreen built(R"({"A": {"Anchor": {"H": {"Self": "LEFT", "View": {"Name": "B", "Target": "RIGHT"}}}},
                          "B": {"Anchor": {"H": {"Self": "LEFT", "View": {"Name": "A", "Target": "RIGHT"}}}}})",
                      {"A", "B"});
    // Either view may be the one reported, so the pattern accepts A or B.
    EXPECT_DEATH(built.root().UpdateViewAnchors(true, true), "cycle through view \"[AB]\"");
}

TEST(LayoutDeathTest, AMissingEntryIsAProgrammingError)
{
    UI::View v;
    // The cast gives the null argument the dictionary pointer type for Init; a null entry aborts
    // with a message containing item.
    EXPECT_DEATH(v.Init(static_cast<Containers::DataDictionary*>(nullptr)), "item");
}

} // namespace
