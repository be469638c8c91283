#include <GameScreen/Camera.h>
#include <Simulation/GameParams.h>
#include <GameScreen/GameTouchHandler.h>
#include <GameScreen/Tutorial.h>

#include <gtest/gtest.h>

namespace
{

TEST(Camera, StartsOnTheWholeWorldAtTheNativeWidth)
{
    const int saved = gw::GameParams::NativeScreenWidth;
    gw::GameParams::NativeScreenWidth = 960;
    const gw::Camera camera;
    gw::GameParams::NativeScreenWidth = saved;

    EXPECT_EQ(camera.screenWidth, 960);
    EXPECT_EQ(camera.center, (gw::Vec2{512.0f, 319.0f}));
    EXPECT_EQ(camera.zoom, 1.0f);
    EXPECT_EQ(camera.edgeTimer, 0.0f);
    EXPECT_FALSE(camera.edgeActive);
}

TEST(TouchState, StartsIdleWithNothingHeld)
{
    const gw::TouchState touch;
    EXPECT_EQ(touch.mode, gw::TouchMode::Idle);
    EXPECT_EQ(touch.mainTouch, -1);
    EXPECT_EQ(touch.secondTouch, -1);
    EXPECT_EQ(touch.objectIndex, -1);
    EXPECT_EQ(touch.bodyIndex, -1);
    EXPECT_EQ(touch.slingshotIndex, -1);
    EXPECT_EQ(touch.selectedObject, -1);
    EXPECT_EQ(touch.referencePosition, (gw::Vec2{0.0f, 0.0f}));
    EXPECT_EQ(touch.referenceTime, 0.0);
}

// Copies get their own controlled items but share the script's steps; the
// tutorial's steps are deleted only by stopping it, never by a copy or a
// destructor (ASan reports any such delete of these fake steps).
TEST(TutorialState, CopiesItemsAndSharesSteps)
{
    int fakeSteps[2];
    gw::TutorialState original;
    original.controlledCount = 1;
    original.items.add(gw::ControlledItem());
    original.items[0].type = gw::ItemType::Shelf;
    original.steps.add(reinterpret_cast<gw::TutorialHandState*>(&fakeSteps[0]));
    original.steps.add(reinterpret_cast<gw::TutorialHandState*>(&fakeSteps[1]));
    original.running = true;

    {
        gw::TutorialState copy;
        copy = original;
        EXPECT_TRUE(copy.running);
        ASSERT_EQ(copy.steps.size(), 2);
        EXPECT_EQ(copy.steps[1], original.steps[1]);
        ASSERT_EQ(copy.items.size(), 1);
        copy.items[0].type = gw::ItemType::Book;
        EXPECT_EQ(original.items[0].type, gw::ItemType::Shelf);

        // Resetting to a fresh state empties the lists.
        copy = gw::TutorialState();
        EXPECT_EQ(copy.steps.size(), 0);
        EXPECT_EQ(copy.firstProp, -1);
        EXPECT_EQ(copy.dragIndex, -1);
    }
    EXPECT_EQ(original.steps.size(), 2);
}

} // namespace
