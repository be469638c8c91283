// A level's own items refuse the finger: drags that start on the first
// chapter level's fixed box, played by the mouse through the desktop shell,
// show the refusal and move nothing, however the finger goes.

#include "GameScreenShell.h"

#include <GameScreen/Toolbox.h>

#include <cmath>
#include <vector>

namespace
{

using gw::Vec2;

class FixedItemDragTest : public test::GameScreenShell
{
protected:
    void MoveMouse(const UIPoint& p)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = static_cast<int>(std::lround(p.x));
        e.motion.y = static_cast<int>(std::lround(p.y));
        shell->handleEvent(e);
        Step();
    }

    const gw::PhysicsObject* FixedBox()
    {
        const gw::PhysicsObjectCollection& objects = State().world.objects;
        for (int i = 0; i < objects.count; ++i)
            if (objects.objects[i].kind == gw::ItemType::MediumBox)
                return &objects.objects[i];
        return nullptr;
    }

    std::vector<Vec2> Positions()
    {
        std::vector<Vec2> all;
        const gw::PhysicsObjectCollection& objects = State().world.objects;
        for (int i = 0; i < objects.count; ++i)
            all.push_back(objects.objects[i].pos);
        return all;
    }
};

TEST_F(FixedItemDragTest, ADragFromAFixedItemShowsTheRefusalAndMovesNothing)
{
    PlayFirstLevel();
    WaitActive();
    const gw::PhysicsObject* box = FixedBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->flags & gw::PhysicsObjectFlags::Fixed);
    const gw::Handle boxHandle = box->itemHandle;
    const UIPoint on = WorldToWindow(box->pos);
    const gw::Toolbox& tray = *Controller().activeToolbox();
    const UIPoint onTray(tray.buttonX - tray.ejectLength * 0.5f,
                         static_cast<float>(gw::GameParams::NativeScreenHeight) - tray.buttonY);

    const struct
    {
        const char* name;
        float holdFirst; // seconds the finger rests before it moves
        UIPoint to;
    } rows[] = {
        {"moved at once", 0.0f, UIPoint(on.x + 150.0f, on.y)},
        {"held still, then moved", 0.4f, UIPoint(on.x - 60.0f, on.y - 200.0f)},
        {"moved onto the tray", 0.0f, onTray},
        {"moved off the window", 0.0f, UIPoint(-40.0f, on.y - 100.0f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::vector<Vec2> before = Positions();
        const int undoCurrent = Controller().undoQueue().current;
        const int undoLast = Controller().undoQueue().last;
        const gw::Vec2 camera = State().world.camera.center;

        Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(on.x), static_cast<int>(on.y));
        bool highlighted = false;
        for (int i = 0; i < 2 + static_cast<int>(row.holdFirst / dt); ++i)
        {
            Step();
            highlighted = highlighted || Controller().transitions().highlightHandle.value == boxHandle.value;
        }
        for (int i = 1; i <= 20; ++i)
        {
            MoveMouse(UIPoint(on.x + (row.to.x - on.x) * i / 20, on.y + (row.to.y - on.y) * i / 20));
            highlighted = highlighted || Controller().transitions().highlightHandle.value == boxHandle.value;
        }
        Step(3);
        // The finger holds the refusal: the box lit up, nothing is handled.
        EXPECT_EQ(State().touchState.mode, gw::TouchMode::FixedItemTouched);
        EXPECT_TRUE(highlighted);
        EXPECT_EQ(Controller().activeItem().value, 0xFFFFFFFFu);
        Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(row.to.x), static_cast<int>(row.to.y));
        StepFor(0.5f);

        EXPECT_EQ(State().touchState.mode, gw::TouchMode::Idle);
        const std::vector<Vec2> after = Positions();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i)
        {
            EXPECT_EQ(after[i].x, before[i].x) << i;
            EXPECT_EQ(after[i].y, before[i].y) << i;
        }
        EXPECT_EQ(State().world.camera.center.x, camera.x);
        EXPECT_EQ(State().world.camera.center.y, camera.y);
        EXPECT_EQ(Controller().undoQueue().current, undoCurrent);
        EXPECT_EQ(Controller().undoQueue().last, undoLast);
        EXPECT_EQ(Controller().activeToolbox()->slotCount, tray.slotCount);
    }
}

} // namespace
