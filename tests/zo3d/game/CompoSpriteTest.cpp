/*
 * Checks CompoSprite, which places sprites of a sheet at float offsets from a shared origin. The
 * tests cover the integer bounding box and pivot it computes, where draw puts each part for each
 * anchor, and how a turned render state rotates the offsets and draws each part about its own
 * pivot. Parts gives each test a fresh sheet with sprites A and B. box prints a composite's size
 * and pivot as one string so that a row can compare them in a single check.
 */
#include "AssetTestSupport.h"

#include <game/Anchor.h>
#include <game/CompoSprite.h>

#include <gr/RenderState2D.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using game::Anchor;

// A (10 x 10, pivot (5, 5)) and B (4 x 4, pivot (0, 0)) on a sheet of
// source rectangles at (0, 0).
struct Parts
{
    // The image is named "p.png", and that name begins each draw-log line.
    lang::Ptr<game::SpriteSheet> sheet = new game::SpriteSheet(new assettest::NamedImage("p.png", 64, 64, 0, 0));
    // createSprite takes the name, source x, y, width and height, then pivot x and y.
    game::Sprite* a = sheet->createSprite("A", 0, 0, 10, 10, 5, 5);
    game::Sprite* b = sheet->createSprite("B", 0, 0, 4, 4, 0, 0);
};

std::string box(const game::CompoSprite& c)
{
    return std::to_string(c.getWidth()) + "x" + std::to_string(c.getHeight()) + " pivot " +
           std::to_string(c.getPivotX()) + "," + std::to_string(c.getPivotY());
}

TEST(CompoSpriteTest, BoundingBoxTruncatesOffsetsTowardZero)
{
    Parts parts;
    // With A at the origin, A spans -5 to 5 on both axes. B at (10, -2) spans 10 to 14 and -2 to
    // 2, so the box is -5 to 14 by -5 to 5: 19 x 10, pivot 5,5. An offset of 2.7 counts as 2, so B
    // spans 2 to 6 and the box is -5 to 6, 11 wide. An offset of -7.7 counts as -7, so the box is
    // -7 to 5, 12 wide with pivot 7.
    const struct
    {
        const char* name;
        std::vector<std::pair<float, float>> bOffsets; // after A at (0, 0)
        const char* box;
    } rows[] = {
        {"BesideA", {{10, -2}}, "19x10 pivot 5,5"},
        {"AloneA", {}, "10x10 pivot 5,5"},
        {"PlusTwoSevenCountsTwo", {{2.7f, 2.7f}}, "11x11 pivot 5,5"},
        {"FarPlusTwoSeven", {{7.7f, 7.7f}}, "16x16 pivot 5,5"},
        {"MinusTwoSevenCountsMinusTwo", {{-7.7f, -7.7f}}, "12x12 pivot 7,7"},
    };
    for (const auto& row : rows)
    {
        lang::Ptr<game::CompoSprite> c = new game::CompoSprite;
        c->addSprite(0, "A", 0, 0, parts.a);
        for (const auto& offset : row.bOffsets)
            c->addSprite(c->getSpriteCount(), "B", offset.first, offset.second, parts.b);
        EXPECT_EQ(row.box, box(*c)) << row.name;
    }

    // An empty composite reports 0x0 with pivot 0,0, both before and after calculateBounds.
    lang::Ptr<game::CompoSprite> empty = new game::CompoSprite;
    EXPECT_EQ("0x0 pivot 0,0", box(*empty));
    empty->calculateBounds();
    EXPECT_EQ("0x0 pivot 0,0", box(*empty));
}

TEST(CompoSpriteTest, PlacementThroughTheDrawLog)
{
    Parts parts;
    lang::Ptr<game::CompoSprite> c = new game::CompoSprite;
    c->addSprite(0, "B", 10, -2, parts.b);
    c->addSprite(0, "A", 0, 0, parts.a); // inserted before B: drawn first
    const struct
    {
        Anchor anchor;
        std::vector<std::string> drawn; // A's then B's top-left corner
    } rows[] = {
        {Anchor(Anchor::TOP, Anchor::LEFT), {"p.png 100 100 0 0 10 10 10 10", "p.png 115 103 0 0 4 4 4 4"}},
        {Anchor(Anchor::BASELINE, Anchor::HPIVOT), {"p.png 95 95 0 0 10 10 10 10", "p.png 110 98 0 0 4 4 4 4"}},
        {Anchor(Anchor::VPIVOT, Anchor::HPIVOT), {"p.png 95 95 0 0 10 10 10 10", "p.png 110 98 0 0 4 4 4 4"}},
        // VCENTER: y + 5 - (10 >> 1); HCENTER: x + 5 - (19 >> 1).
        {Anchor(Anchor::VCENTER, Anchor::HCENTER), {"p.png 91 95 0 0 10 10 10 10", "p.png 106 98 0 0 4 4 4 4"}},
        {Anchor(Anchor::BOTTOM, Anchor::RIGHT), {"p.png 81 90 0 0 10 10 10 10", "p.png 96 93 0 0 4 4 4 4"}},
    };
    assettest::AssetContext context;
    for (const auto& row : rows)
    {
        context.log.clear();
        c->draw(&context, 100, 100, row.anchor);
        EXPECT_EQ(row.drawn, context.log) << row.anchor.vertical << "," << row.anchor.horizontal;
    }

    // Drawing uses the exact offsets.
    lang::Ptr<game::CompoSprite> exact = new game::CompoSprite;
    // B's pivot is (0, 0), so its corner is the origin plus the unrounded offsets: 102.7, 97.3.
    exact->addSprite(0, "B", 2.7f, -2.7f, parts.b);
    context.log.clear();
    exact->draw(&context, 100, 100, Anchor(Anchor::BASELINE, Anchor::HPIVOT));
    EXPECT_EQ(std::vector<std::string>{"p.png 102.7 97.3 0 0 4 4 4 4"}, context.log);
}

TEST(CompoSpriteTest, TurnedStateTurnsOffsetsAndEachPartAboutItsPivot)
{
    Parts parts;
    lang::Ptr<game::CompoSprite> c = new game::CompoSprite;
    c->addSprite(0, "A", 0, 0, parts.a);
    c->addSprite(1, "A", 10, 0, parts.a);
    c->addSprite(2, "B", 0, 6, parts.b);

    assettest::AssetContext context;
    gr::RenderState2D& state = context.getRenderState2D();
    const float half = static_cast<float>(M_PI / 2);
    // The rotation entries map an offset (x, y) to (rotation[0] * x + rotation[2] * y, rotation[1]
    // * x + rotation[3] * y). So A's offset (10, 0) becomes (0, 10), giving a corner of 95, 105,
    // and B's (0, 6) becomes (-6, 0), giving 94, 100.
    state.angle = half;
    state.rotation[0] = 0;
    state.rotation[1] = 1;
    state.rotation[2] = -1;
    state.rotation[3] = 0;
    state.pivot = math::float2(7, 8);
    c->draw(&context, 100, 100, Anchor(Anchor::BASELINE, Anchor::HPIVOT));
    // The log suffix "about" gives the part's own pivot, 5 5 for A and 0 0 for B.
    EXPECT_EQ((std::vector<std::string>{"p.png 95 95 0 0 10 10 10 10 about 5 5",
                                        "p.png 95 105 0 0 10 10 10 10 about 5 5",
                                        "p.png 94 100 0 0 4 4 4 4 about 0 0"}),
              context.log);
    // After drawing, the state's pivot is still the caller's (7, 8).
    EXPECT_EQ(7, state.pivot.x);
    EXPECT_EQ(8, state.pivot.y);

    // -0.0 counts as turned: the identity matrix leaves the offsets, but
    // each part is drawn about its own pivot.
    state.angle = -0.0f;
    state.rotation[0] = 1;
    state.rotation[1] = 0;
    state.rotation[2] = 0;
    state.rotation[3] = 1;
    context.log.clear();
    c->draw(&context, 100, 100, Anchor(Anchor::BASELINE, Anchor::HPIVOT));
    EXPECT_EQ((std::vector<std::string>{"p.png 95 95 0 0 10 10 10 10 about 5 5",
                                        "p.png 105 95 0 0 10 10 10 10 about 5 5",
                                        "p.png 100 106 0 0 4 4 4 4 about 0 0"}),
              context.log);
    EXPECT_EQ(7, state.pivot.x);
}

} // namespace
