// What a level thumbnail leaves out, on small levels made for it: the
// thumbnail tool names the balls, goal items and moving items that start
// outside the square the thumbnail keeps, and nothing else. The square comes
// from the game's own cut of the picture; the tests place items by the stage
// (its middle, its walls, its top) or by the square the report states, never
// by numbers of their own.

#include "Src/Simulation/Physics/PhysicsTestSupport.h"

#include <support/TestTexts.h>

#include <levelthumbs/ThumbnailCrop.h>

#include <Simulation/ActionQueue.h>
#include <Simulation/GameItem.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/Goal.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Physics/GamePhysicsWorld.h>
#include <Simulation/WorldState.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

using gw::ItemType;
using gw::LevelLayout;

// The largest level thumbnail edge of the shipped windows.
const int TextureSize = levelthumbs::StageTextureSize;
const int Edge = 175;

// The level is 1024 level pixels wide and 638 high.
const float StageWidth = 1024.0f * gw::WorldStateUtils::PixelToMeters;
const float StageHeight = 638.0f * gw::WorldStateUtils::PixelToMeters;
const float MidX = StageWidth / 2.0f;

struct Item
{
    int kind;
    float x, y;
    bool goal;
};

class ThumbnailCrop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The records read the default level title from the texts.
        test::initTestLocalization();
        gwtest::InitTemplatesFromContent();
        state.reset(new gw::GameState());
        actions.reset(new gw::ActionQueue());
        screen = {gw::GameParams::NativeScreenWidth, gw::GameParams::NativeScreenHeight,
                  gw::GameParams::FloorHeightInPixels};
        levelthumbs::SetStage();
    }

    void TearDown() override
    {
        gw::GamePhysicsUtils::DestroyWorld(state->world);
        gw::GameParams::NativeScreenWidth = screen.width;
        gw::GameParams::NativeScreenHeight = screen.height;
        gw::GameParams::FloorHeightInPixels = screen.floor;
    }

    // A level of the world bound and the items; the goal items are touched by anything.
    std::vector<levelthumbs::LeftOut> Report(const std::vector<Item>& items)
    {
        std::unique_ptr<LevelLayout> layout(new LevelLayout());
        auto add = [&](int kind, float x, float y) {
            const int i = layout->itemCount++;
            LevelLayout::ItemInfo& info = layout->itemInfos[i];
            info.type = kind;
            info.handle = gw::Handle(static_cast<uint32_t>(i), 1u, static_cast<uint32_t>(kind));
            info.center = gw::Vec2{x, y};
            info.flags = LevelLayout::ItemFixed;
            return info.handle;
        };
        add(ItemType::WorldBound, 0.0f, 0.0f);
        layout->goal.type = gw::GoalType::TouchAnything;
        for (const Item& item : items)
        {
            const gw::Handle handle = add(item.kind, item.x, item.y);
            if (item.goal)
                layout->goal.itemHandles[layout->goal.itemCount++] = handle;
        }
        std::string reason;
        EXPECT_TRUE(gw::GameStateUtils::CreateNew(*state, *actions, *layout, &reason)) << reason;
        kept = levelthumbs::KeptRect(TextureSize, Edge);
        keptWorld = levelthumbs::KeptWorldRect(*state, kept, TextureSize);
        return levelthumbs::ItemsLeftOut(*state, *actions, kept, TextureSize);
    }

    std::unique_ptr<gw::GameState> state;
    std::unique_ptr<gw::ActionQueue> actions;
    gw::Rect kept{};
    gw::Rect keptWorld{};
    struct
    {
        int width, height;
        float floor;
    } screen{};
};

TEST_F(ThumbnailCrop, KeepsACentralSquareOfTheStage)
{
    Report({});
    const float width = keptWorld.right - keptWorld.left;
    const float height = keptWorld.top - keptWorld.bottom;
    EXPECT_NEAR(width, height, 2.0f * gw::WorldStateUtils::PixelToMeters);
    EXPECT_NEAR(MidX, (keptWorld.left + keptWorld.right) / 2.0f, gw::WorldStateUtils::PixelToMeters);
    EXPECT_GT(keptWorld.left, 0.0f);
    EXPECT_LT(keptWorld.right, StageWidth);
}

TEST_F(ThumbnailCrop, StaysSilentWhenWhatMattersStartsInside)
{
    // The ball and the goal in the middle; a shelf and a star by the walls
    // are scenery and neither moves nor counts for the goal.
    const auto report = Report({{ItemType::TennisBall, MidX, 1.0f, false},
                                {ItemType::Piggy, MidX, 0.15f, true},
                                {ItemType::Shelf, 0.2f, 1.0f, false},
                                {ItemType::Star, StageWidth - 0.1f, 1.0f, false}});
    EXPECT_TRUE(report.empty()) << levelthumbs::WarningLine("fixture", report.front(), keptWorld);
}

TEST_F(ThumbnailCrop, NamesEachItemThatMattersOutsideTheSquare)
{
    struct Case
    {
        const char* what;
        Item item;
        bool ball, goal, moving;
    };
    const Case cases[] = {
        {"a ball by the left wall", {ItemType::TennisBall, 0.15f, 1.0f, false}, true, false, true},
        {"a goal item at the top", {ItemType::Piggy, MidX, StageHeight - 0.2f, true}, false, true, true},
        {"a moving box by the right wall", {ItemType::MediumBox, StageWidth - 0.15f, 0.2f, false}, false, false,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto report = Report({{ItemType::BowlingBall, MidX, 1.0f, false}, c.item});
        ASSERT_EQ(1u, report.size());
        const levelthumbs::LeftOut& out = report.front();
        EXPECT_EQ(c.item.kind, out.kind);
        EXPECT_EQ(c.ball, out.ball);
        EXPECT_EQ(c.goal, out.goal);
        EXPECT_EQ(c.moving, out.moving);
        EXPECT_NEAR(c.item.x, out.place.x, 1e-4f);
        EXPECT_NEAR(c.item.y, out.place.y, 1e-4f);
    }
}

TEST_F(ThumbnailCrop, TheStatedSquareIsTheOneTheReportUses)
{
    // Just inside and just outside the square the report states, on the
    // left and at the top.
    Report({});
    const float step = 2.0f * gw::WorldStateUtils::PixelToMeters;
    const gw::Rect square = keptWorld;
    const auto report = Report({{ItemType::SoccerBall, square.left + step, 1.0f, false},
                                {ItemType::TennisBall, square.left - step, 1.0f, false},
                                {ItemType::BilliardsBall, MidX, square.top - step, false},
                                {ItemType::BouncyBall, MidX, square.top + step, false}});
    ASSERT_EQ(2u, report.size());
    EXPECT_EQ(ItemType::TennisBall, report[0].kind);
    EXPECT_EQ(ItemType::BouncyBall, report[1].kind);
}

TEST_F(ThumbnailCrop, TheWarningSaysLevelKindRolesAndPlace)
{
    const auto report = Report({{ItemType::TennisBall, 0.15f, 1.0f, true}});
    ASSERT_EQ(1u, report.size());
    const std::string line = levelthumbs::WarningLine("03_Treehouse/Fixture", report.front(), keptWorld);
    EXPECT_EQ(0u, line.find("levelthumbs: warning: 03_Treehouse/Fixture: TennisBall (ball, goal, moving) at "
                            "(0.15, 1.00) m starts outside the thumbnail's square (x "))
        << line;
}

} // namespace
