#ifndef TESTS_GAMESCREEN_BUILT_IN_LEVEL_BY_TOUCH_H
#define TESTS_GAMESCREEN_BUILT_IN_LEVEL_BY_TOUCH_H

// A built-in level of the bundle played through the game-screen controller
// by the mouse, as the desktop shell sends it:
//
//   class MyTest : public ctltest::BuiltInLevelByTouch {};
//   TEST_F(MyTest, X) {
//       PlayBuiltInLevel(1, "Rope", 1);                    // chapter 1's "Rope.plist", its second level
//       Drag(TraySlotCentre(0), ScreenOf(Vec2{1.0f, 1.2f}));  // screen pixels, y from the bottom
//   }

#include "ControllerFixture.h"

#include <support/ScreenParamsScope.h>
#include <support/TestContext.h>
#include <support/TouchScript.h>
#include <support/TraySizes.h>

#include <GameScreen/Camera.h>
#include <GameScreen/GhostAnimation.h>
#include <GameScreen/Toolbox.h>
#include <Simulation/GameParams.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ctltest
{

// A 1024 x 768 landscape window showing the screen one to one: the level's
// 638 rows above a floor strip of 130, at zoom 1 a world pixel per screen
// pixel. The tray's button and icons have sizes of their own (no sprite
// pages are loaded here).
class BuiltInLevelByTouch : public ControllerTest
{
protected:
    test::ScreenParamsScope screenParams;
    test::TraySizesScope traySizes;
    std::unique_ptr<test::TestContext> context;
    std::unique_ptr<test::TouchScript> script;

    void SetUp() override
    {
        screenParams.SetOneToOneLandscape();
        gw::ToolboxUtils::ToolboxButtonSize = Vec2{64.0f, 64.0f};
        gw::ToolboxUtils::ToolboxSlideEndSize = 10.0f;
        std::fill(gw::ToolboxUtils::ButtonWidths, gw::ToolboxUtils::ButtonWidths + ItemType::Count, 60);
        std::fill(gw::ToolboxUtils::ButtonHeights, gw::ToolboxUtils::ButtonHeights + ItemType::Count, 60);
        ControllerTest::SetUp();
    }

    void TearDown() override
    {
        script.reset();
        context.reset();
        ControllerTest::TearDown();
    }

    // A level of the bundle's chapter at its place in the chapter's list
    // (tutorials go by the place), started as from the level selection, in
    // set-up with its tray out.
    void PlayBuiltInLevel(int chapter, const std::string& name, int index)
    {
        const std::string folder = gw::LocationFolders[chapter];
        const std::string dir = bundle + "/Levels/" + folder;
        std::filesystem::create_directories(dir);
        std::vector<std::string> names;
        for (int i = 0; i <= index; ++i)
            names.push_back(i == index ? name : "Other" + std::to_string(i));
        std::filesystem::copy_file(std::string(ZO_BUNDLE_DIR) + "/Levels/" + folder + "/" + name + ".plist",
                                   dir + "/" + name + ".plist", std::filesystem::copy_options::overwrite_existing);
        SetChapter(chapter, names);
        LoadChapterLevel(index);
        controller->setMode(GameMode::Chapter);
        controller->playNewLevel();
        WaitForSetUp();
    }

    // A downloaded level of the layout, in set-up with its tray out.
    void PlayLayout(const gw::LevelLayout& layout)
    {
        ApplyLayout(layout);
        controller->setMode(GameMode::Shared);
        controller->prepareForNewLevel();
        controller->startLevelWithGoals(false);
        WaitForSetUp();
    }

    // Frames until the set-up shows with its tray slid out; the mouse made
    // ready for it.
    void WaitForSetUp()
    {
        ASSERT_TRUE(RunUntilState(gw::GameScreenState::SetUp));
        ASSERT_NE(nullptr, controller->activeToolbox());
        for (int i = 0; i < 120 && controller->activeToolbox()->ejectLength <= 0.0f; ++i)
            RunFrames(1);
        RunFrames(30);
        if (!script)
        {
            context.reset(new test::TestContext(768, 1024, gr::Context::ORIENTATION_LANDSCAPE));
            script.reset(new test::TouchScript(app(), *context, controller->touches()));
        }
    }

    // The screen pixel (y from the bottom) where a world point is drawn.
    Vec2 ScreenOf(Vec2 metres)
    {
        return gw::CameraUtils::ScreenToPixelPos(gw::WorldStateUtils::WorldPtToScreenPt(metres, world()),
                                                 world().camera);
    }
    static int WindowX(Vec2 s) { return static_cast<int>(std::lround(s.x)); }
    static int WindowY(Vec2 s) { return static_cast<int>(std::lround(768.0f - s.y)); }

    void Frame()
    {
        script->wait(1.0 / 60.0);
        RunFrames(1);
    }

    // The mouse pressed at screen point a, moved to b in steps of at most
    // `step` pixels, a frame each, and released there; frames until the
    // game screen holds nothing.
    void Drag(Vec2 a, Vec2 b, float step = 6.0f)
    {
        script->press(WindowX(a), WindowY(a));
        Frame();
        const int n = std::max(1, static_cast<int>(std::ceil(gw::Length(b - a) / step)));
        for (int i = 1; i <= n; ++i)
        {
            const Vec2 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(n));
            script->move(WindowX(p), WindowY(p));
            Frame();
        }
        ReleaseAt(b);
    }

    // The mouse released at screen point a; frames until the game screen
    // holds nothing, then `rest` more.
    void ReleaseAt(Vec2 a, int rest = 10)
    {
        script->release(WindowX(a), WindowY(a));
        Frame();
        for (int i = 0; i < 120 && Busy(); ++i)
            Frame();
        RunFrames(rest);
    }

    // A piece is still held, flying back or going into the tray.
    bool Busy()
    {
        return state().touchState.mode != gw::TouchMode::Idle || controller->isAddingOrRemovingItems() ||
               controller->ghostAnimation().state != gw::GhostAnimationState::Idle;
    }

    // The shelf the player placed: the one that is not the level's.
    gw::PhysicsObject* PlacedShelf()
    {
        for (int i = 0; i < world().objects.count; ++i)
        {
            gw::PhysicsObject& o = world().objects.objects[i];
            if (o.kind == ItemType::Shelf && (o.flags & gw::PhysicsObjectFlags::Fixed) == 0 &&
                (o.stateFlags & gw::PhysicsObjectStateFlags::GhostCopy) == 0)
                return &o;
        }
        return nullptr;
    }

    // The tray slot that holds the kind, -1 when none does.
    int SlotOf(ItemType::Enum kind)
    {
        const gw::Toolbox& tray = *controller->activeToolbox();
        for (int i = 0; i < tray.slotCount; ++i)
            if (tray.slots[i].type == kind)
                return i;
        return -1;
    }

    // The centre of a tray slot on the screen.
    Vec2 TraySlotCentre(int slot)
    {
        const gw::Toolbox& tray = *controller->activeToolbox();
        return gw::ToolboxUtils::GetCenterForSlot(tray, slot) + Vec2{tray.buttonX, tray.buttonY};
    }
};

} // namespace ctltest

#endif
