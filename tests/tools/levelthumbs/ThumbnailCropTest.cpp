// What a level thumbnail leaves out, on small levels made for it: the
// thumbnail tool names the balls, goal items and moving items that start
// outside the picture the thumbnail keeps (the whole stage with its floor
// band), and nothing else. The tests place items by the stage (its middle,
// its walls, its top) or by the picture the report states, never by numbers
// of their own.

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

const int TextureSize = levelthumbs::StageTextureSize;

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
        kept = levelthumbs::KeptRect(TextureSize);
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

TEST_F(ThumbnailCrop, KeepsTheWholeStageWithItsFloorBandInFourToThree)
{
    Report({});
    const float pixel = gw::WorldStateUtils::PixelToMeters;
    EXPECT_NEAR(0.0f, keptWorld.left, pixel);
    EXPECT_NEAR(StageWidth, keptWorld.right, pixel);
    EXPECT_NEAR(StageHeight, keptWorld.top, pixel);
    EXPECT_LT(keptWorld.bottom, -0.3f);  // the floor band
    EXPECT_NEAR(4.0f / 3.0f, (keptWorld.right - keptWorld.left) / (keptWorld.top - keptWorld.bottom), 0.01f);
    EXPECT_NEAR(4.0f / 3.0f, (kept.right - kept.left) / (kept.top - kept.bottom), 0.01f);
}

TEST_F(ThumbnailCrop, StaysSilentWhenWhatMattersStartsOnTheStage)
{
    // The ball by the left wall, the goal item high up by the right wall, a
    // moving box on the floor; a shelf and a star are scenery.
    const auto report = Report({{ItemType::TennisBall, 0.15f, 1.0f, false},
                                {ItemType::Piggy, StageWidth - 0.2f, StageHeight - 0.2f, true},
                                {ItemType::MediumBox, MidX, 0.149f, false},
                                {ItemType::Shelf, 0.2f, 1.0f, false},
                                {ItemType::Star, StageWidth - 0.1f, 1.0f, false}});
    EXPECT_TRUE(report.empty()) << levelthumbs::ErrorLine("fixture", report.front(), keptWorld);
}

TEST_F(ThumbnailCrop, NamesEachItemThatMattersOutsideThePicture)
{
    struct Case
    {
        const char* what;
        Item item;
        bool ball, goal, moving;
    };
    const Case cases[] = {
        {"a ball above the stage", {ItemType::TennisBall, MidX, StageHeight + 0.2f, false}, true, false, true},
        {"a goal item beyond the left wall", {ItemType::Piggy, -0.2f, 0.5f, true}, false, true, true},
        {"a moving box beyond the right wall", {ItemType::MediumBox, StageWidth + 0.2f, 0.2f, false}, false, false,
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

TEST_F(ThumbnailCrop, TheStatedPictureIsTheOneTheReportUses)
{
    // Just inside and just outside the picture the report states, on the
    // left and at the top.
    Report({});
    const float step = 2.0f * gw::WorldStateUtils::PixelToMeters;
    const gw::Rect picture = keptWorld;
    const auto report = Report({{ItemType::SoccerBall, picture.left + step, 1.0f, false},
                                {ItemType::TennisBall, picture.left - step, 1.0f, false},
                                {ItemType::BilliardsBall, MidX, picture.top - step, false},
                                {ItemType::BouncyBall, MidX, picture.top + step, false}});
    ASSERT_EQ(2u, report.size());
    EXPECT_EQ(ItemType::TennisBall, report[0].kind);
    EXPECT_EQ(ItemType::BouncyBall, report[1].kind);
}

TEST_F(ThumbnailCrop, TheErrorSaysLevelKindRolesAndPlace)
{
    const auto report = Report({{ItemType::TennisBall, 1.7f, StageHeight + 0.3f, true}});
    ASSERT_EQ(1u, report.size());
    const std::string line = levelthumbs::ErrorLine("03_Treehouse/Fixture", report.front(), keptWorld);
    EXPECT_EQ(0u, line.find("levelthumbs: 03_Treehouse/Fixture: TennisBall (ball, goal, moving) at "
                            "(1.70, 2.42) m starts outside the thumbnail (x "))
        << line;
}

} // namespace
