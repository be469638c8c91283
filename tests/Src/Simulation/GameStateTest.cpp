/*
 * Tests the state a fresh test application starts with, and how GameStateUtils::CurrentLevelID
 * builds an identifier from the current location and level. It also tests how GameApp owns its
 * state, action queue and physics world and detects a first run, and how it reads file keys from
 * an environment setting at start-up. Last, it checks that the Rewards table rows are consistent.
 * Each fixture holds a test::KeysScope for the test's lifetime, and GameStateTest initializes test
 * localization before every test.
 */
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <App/GameApp.h>
#include <Simulation/Storage/GameKeys.h>
#include <Simulation/Physics/GamePhysicsWorld.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/GameStateUtils.h>
#include <Simulation/Storage/Rewards.h>

#include <support/TestGameApp.h>
#include <support/TestTexts.h>
#include <support/StdString.h>

#include <lang/Exception.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

using test::StdString;

using namespace gw;

// Names the first count levels L0, L1, and so on. The caller must cap count at
// LocationInfo::MaxLevels, since each name is written into levels[i].
void SetLevels(LocationInfo& location, int chapter, int count)
{
    location.index = chapter;
    location.count = count;
    for (int i = 0; i < count; ++i)
        std::snprintf(location.levels[i], LocationInfo::LevelNameSize, "L%d", i);
}

class GameStateTest : public ::testing::Test
{
protected:
    void SetUp() override { test::initTestLocalization(); }

    test::KeysScope m_keys;
};

TEST_F(GameStateTest, NewStateStartsIdle)
{
    test::TestGameApp app;
    const GameState& state = app.state();
    EXPECT_EQ(0, state.mode);
    EXPECT_EQ(1.0f, state.timeScale);
    EXPECT_FALSE(state.progress.chapters[0].unlocked);
    EXPECT_EQ(-1, state.locationInfo.index);
    EXPECT_EQ(0, state.locationInfo.count);
    EXPECT_EQ(-1, state.locationState.currentLevel);
    EXPECT_EQ(-1, state.levelInfo.index);
    EXPECT_STREQ(test::DEFAULT_LEVEL_TITLE, state.levelInfo.title);
    EXPECT_EQ(-1, state.touchState.selectedObject);
    EXPECT_FALSE(state.tutorialState.running);
    EXPECT_STREQ("Plucky Welo", state.settings.profiles[0].name);
    EXPECT_EQ(1, GameState().random.GetSeed());
    EXPECT_EQ(0.0f, state.elapsedTime);
    EXPECT_FALSE(state.tutorialEnabled);
}

TEST_F(GameStateTest, CurrentLevelIdNamesTheLevel)
{
    test::TestGameApp app;
    GameState& state = app.state();
    struct Case
    {
        int chapter;
        int count;
        int level;
        const char* name;
        const char* expected;
    };
    // The cases show the ID's form. A chapter of zero or more gives chapter and level as two
    // digits each, then the name: chapter 1, level 7 and "abc" give "0107abc". Chapters -1 to -3
    // give the name alone. A level below zero, at or past count, or past the level array gives an
    // empty string.
    const Case cases[] = {
        {1, 8, 7, "abc", "0107abc"},
        {0, 1, 0, "First", "0000First"},
        {3, 20, 12, "x", "0312x"},
        {12, 96, 95, "y", "1295y"},
        {-1, 8, 7, "abc", "abc"},
        // The player's lists (downloaded and own levels) are not chapters:
        // the name alone.
        {-2, 3, 2, "shared", "shared"},
        {-3, 3, 0, "mine", "mine"},
        // A level index that is not an entry of the current list.
        {1, 8, 8, "abc", ""},
        {1, 8, -1, "abc", ""},
        {-1, 0, 0, "abc", ""},
        {2, 96, 96, "abc", ""},
        {2, 500, 96, "abc", ""},
        {2, 8, 1000000, "abc", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.chapter << " " << c.level);
        // Names are written only into slots the array has. count is then set to the case's raw
        // value, which may exceed MaxLevels, so that {2, 500, 96} checks that the index is bounded
        // by the array and not by count alone.
        SetLevels(state.locationInfo, c.chapter, c.count < LocationInfo::MaxLevels ? c.count : LocationInfo::MaxLevels);
        state.locationInfo.count = c.count;
        // Keeps strcpy inside the array for the out-of-range levels, which expect an empty ID.
        if (c.level >= 0 && c.level < LocationInfo::MaxLevels)
            std::strcpy(state.locationInfo.levels[c.level], c.name);
        state.levelInfo.index = c.level;
        EXPECT_EQ(c.expected, StdString(GameStateUtils::CurrentLevelID()));
    }

    // A name filling its whole field without a terminator stops at the field.
    SetLevels(state.locationInfo, 0, 2);
    // All LevelNameSize bytes become 'a' with no terminating NUL, so the expected ID is "0000"
    // followed by exactly that many 'a's.
    std::memset(state.locationInfo.levels[0], 'a', LocationInfo::LevelNameSize);
    state.levelInfo.index = 0;
    EXPECT_EQ("0000" + std::string(LocationInfo::LevelNameSize, 'a'), StdString(GameStateUtils::CurrentLevelID()));
}

TEST_F(GameStateTest, CurrentLevelIdWithAnUnknownLocationAsserts)
{
    test::TestGameApp app;
    // Chapter -4 is below the handled lists, so CurrentLevelID reaches its assert(false) branch;
    // the pattern matches that assertion's text and function name.
    SetLevels(app.state().locationInfo, -4, 2);
    app.state().levelInfo.index = 1;
    EXPECT_DEATH(GameStateUtils::CurrentLevelID(), "Assertion failed: false \\(.*GameState.*, CurrentLevelID\\)");
}

TEST_F(GameStateTest, ApplicationOwnsStateAndQueue)
{
    // Cleared app data makes the first GameApp a first run; writing Settings.plist afterwards
    // makes the second one report that it is not.
    storetest::ResetAppData();
    test::TestOSInterface os("/bundle");
    {
        GameApp app(nullptr, &os);
        // While the instance lives, App::get returns it; once the block's destructor runs,
        // initialized() reports false.
        EXPECT_EQ(&app, framework::App::get());
        EXPECT_EQ(&os, app.getOSInterface());
        EXPECT_TRUE(app.isFirstRun());
        EXPECT_EQ(nullptr, app.getGameState());
        EXPECT_EQ(0, app.getActionQueue().count);
        app.createGameState();
        GameState* state = app.getGameState();
        ASSERT_NE(nullptr, state);
        // A second createGameState keeps the existing state object instead of replacing it.
        app.createGameState();
        EXPECT_EQ(state, app.getGameState());

        // The application frees the live physics world with the state (the
        // leak check of the sanitizer build finds it otherwise).
        gw::GamePhysicsUtils::CreateWorld(*state, app.getActionQueue(), gw::PhysicsMode::Setup);
        EXPECT_NE(nullptr, state->world.physicsWorld);
    }
    EXPECT_FALSE(framework::App::initialized());

    storetest::WriteFile(storetest::Docs("Settings.plist"), "x");
    GameApp app(nullptr, &os);
    EXPECT_FALSE(app.isFirstRun());
}

class GameAppKeysTest : public ::testing::Test
{
protected:
    // Unsets the key variable so that a later test's GameApp cannot read this test's key.
    void TearDown() override { unsetenv(GameKeys::FileKeySetting); }

    test::KeysScope m_keys;
};

TEST_F(GameAppKeysTest, KeysComeFromTheirSettingAtStartUp)
{
    test::TestOSInterface os;
    std::string hex;
    // Builds 64 hex digits for the bytes 0x40 to 0x5f, so each parsed byte of
    // GameParams::CryptingKey can be checked against 0x40 plus its index.
    for (int i = 0; i < 32; ++i)
    {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", 0x40 + i);
        hex += digits;
    }
    setenv(GameKeys::FileKeySetting, hex.c_str(), 1);
    {
        GameApp app(nullptr, &os);
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(0x40 + i, GameParams::CryptingKey[i]) << i;
    }

    // A setting of the wrong form stops start-up and leaves no application.
    setenv(GameKeys::FileKeySetting, "not a key", 1);
    // A malformed value makes the constructor throw lang::Exception, and no App stays registered.
    EXPECT_THROW(GameApp(nullptr, &os), lang::Exception);
    EXPECT_FALSE(framework::App::initialized());
}

TEST(RewardsTest, TableRows)
{
    // Row 0 is the empty reward, so the per-row sticker and name checks below start at row 1.
    EXPECT_STREQ("", Rewards[0].name);
    EXPECT_STREQ("", Rewards[0].sticker);
    EXPECT_EQ(0, Rewards[0].itemCount);

    EXPECT_STREQ("Hook, Rope & Bucket", Rewards[6].name);
    EXPECT_STREQ("StickerHookRopeBucket.png", Rewards[6].sticker);
    ASSERT_EQ(3, Rewards[6].itemCount);
    EXPECT_EQ(ItemType::Hook, Rewards[6].itemTypes[0]);
    EXPECT_EQ(ItemType::Rope, Rewards[6].itemTypes[1]);
    EXPECT_EQ(ItemType::Bucket, Rewards[6].itemTypes[2]);
    EXPECT_STREQ("Helicopter", Rewards[21].name);
    EXPECT_EQ(ItemType::Helicopter, Rewards[21].itemTypes[0]);
    EXPECT_EQ(ItemType::BilliardsBall, Rewards[3].itemTypes[0]);
    EXPECT_EQ(ItemType::Bumper, Rewards[14].itemTypes[1]);

    // kinds sums itemCount over every row; the table holds 27 item entries in total.
    int kinds = 0;
    for (int row = 0; row < RewardCount; ++row)
    {
        SCOPED_TRACE(row);
        const Reward& r = Rewards[row];
        // Used slots must hold a type strictly between None and Count, and unused slots up to
        // MaxItemTypes must stay None.
        ASSERT_TRUE(r.itemCount >= 0 && r.itemCount <= Reward::MaxItemTypes);
        for (int i = 0; i < Reward::MaxItemTypes; ++i)
        {
            if (i < r.itemCount)
                EXPECT_TRUE(r.itemTypes[i] > ItemType::None && r.itemTypes[i] < ItemType::Count);
            else
                EXPECT_EQ(ItemType::None, r.itemTypes[i]);
        }
        kinds += r.itemCount;
        if (row > 0)
        {
            const std::string sticker = r.sticker;
            // rfind starting at position 0 can only match at the start, so this checks the
            // "Sticker" prefix.
            EXPECT_EQ(0u, sticker.rfind("Sticker", 0));
            EXPECT_EQ(".png", sticker.substr(sticker.size() - 4));
            EXPECT_STRNE("", r.name);
        }
    }
    EXPECT_EQ(27, kinds);
}

} // namespace
