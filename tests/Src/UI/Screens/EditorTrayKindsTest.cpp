// Every kind the editor's tray offers, played by the mouse through the
// desktop shell on an empty stage with every kind earned: dragged out of its
// slot onto the stage, turned by its ring, dragged again and dropped back
// onto the tray. The slots are reached by scrolling the tray with the finger.

#include "GameScreenShell.h"
#include "OwnLevelFiles.h"

#include <DataDictionary/DataDictionary.h>
#include <GameScreen/Toolbox.h>
#include <Simulation/ItemInfos.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <UI/Scenes/MyWidgetronsScene.h>
#include <UI/Scenes/SandboxScene.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using gw::ItemType;
using gw::Vec2;

class EditorTrayKindsTest : public test::GameScreenShell
{
protected:
    UI::SandboxScene* Editor() { return dynamic_cast<UI::SandboxScene*>(Manager()->GetScene("SandboxScene")); }
    gw::Toolbox& Tray() { return *Controller().activeToolbox(); }

    /** The own level "own0": the floor and walls only, an empty tray and no goal. */
    void WriteEmptyOwnLevel()
    {
        const fs::path sandbox = fs::path(appData) / gw::AppConfig::SandboxDir;
        fs::create_directories(sandbox);
        std::unique_ptr<gw::LevelLayout> layout(new gw::LevelLayout);
        ASSERT_TRUE(gw::LevelLayoutUtils::LoadPlist(
            gw::SerializationUtils::AllocPathFromBundle("Levels/00_Classroom/Drop.plist"), *layout, 0, true));
        int kept = 0;
        for (int i = 0; i < layout->itemCount; ++i)
            if (layout->itemInfos[i].type == ItemType::WorldBound)
                layout->itemInfos[kept++] = layout->itemInfos[i];
        ASSERT_EQ(kept, 1);
        layout->itemCount = 1;
        layout->toolboxSlotCount = 0;
        layout->goal = gw::Goal();
        layout->tested = false;
        test::SaveOwnLevel(*layout, sandbox);
    }

    /** Every kind earned; the empty own level opened from the own-levels screen, its panels in. */
    void OpenEmptyEditor()
    {
        Launch(1.f / 64.f);
        BootToMenu();
        WriteEmptyOwnLevel();
        for (int k = 1; k < ItemType::Count; ++k)
            State().progress.items[k].unlocked = true;
        State().settings.profiles[State().settings.activeProfile].legalMyLevelsShown = true;
        Manager()->PushScene("MyWidgetronsScene");
        StepFor(1.0f);
        auto* list = dynamic_cast<UI::MyWidgetronsScene*>(Manager()->GetScene("MyWidgetronsScene"));
        ASSERT_NE(list, nullptr);
        list->GetView().ButtonPressed(list->GetView().GetTile(0).GetID());
        for (int i = 0; i < 600 && !(Editor() && Stack().back() == "SandboxScene"); ++i)
            Step();
        ASSERT_EQ(Stack().back(), "SandboxScene");
        for (int i = 0; i < 200 && Editor()->GetState() != UI::SCENE_STATE_ACTIVE; ++i)
            Step();
        ASSERT_EQ(Editor()->GetState(), UI::SCENE_STATE_ACTIVE);
        Settle();
        ASSERT_EQ(Controller().getMode(), GameMode::Editor);
        ASSERT_EQ(Controller().getScreenState(), gw::GameScreenState::SetUp);
    }

    /**
     * The button goes down at the first point, moves through the others a
     * frame each (each segment in `steps` moves), rests a few frames and
     * goes up at the last point; then the drop settles.
     */
    void DragThrough(const std::vector<UIPoint>& path, int steps = 20)
    {
        Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(std::lround(path[0].x)), static_cast<int>(std::lround(path[0].y)));
        Step(3);
        for (size_t k = 1; k < path.size(); ++k)
            for (int i = 1; i <= steps; ++i)
                MouseMove(UIPoint(path[k - 1].x + (path[k].x - path[k - 1].x) * i / steps,
                               path[k - 1].y + (path[k].y - path[k - 1].y) * i / steps));
        Step(12);
        const UIPoint& end = path.back();
        Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(std::lround(end.x)), static_cast<int>(end.y));
        Settle();
    }

    /** Frames until no piece flies, pops or goes into the tray, and the tray rests. */
    void Settle()
    {
        StepFor(0.3f);
        for (int i = 0; i < 64 * 4 && (Controller().isAddingOrRemovingItems() ||
                                       Controller().ghostAnimation().state != gw::GhostAnimationState::Idle);
             ++i)
            Step();
        // The strip slides out to its length frame by frame.
        float eject = -1.0f;
        for (int i = 0; i < 64 * 4 && (Controller().transitions().trayPosition.active ||
                                       Controller().transitions().trayEject.active || Tray().ejectLength != eject);
             ++i)
        {
            eject = Tray().ejectLength;
            Step();
        }
        StepFor(0.2f);
    }

    /** A window point of a screen point (y from the bottom). */
    static UIPoint Window(const Vec2& screen)
    {
        return UIPoint(screen.x, static_cast<float>(gw::GameParams::NativeScreenHeight) - screen.y);
    }

    /** The centre of slot i on the screen (y from the bottom). */
    Vec2 SlotCentre(int i)
    {
        const Vec2 c = gw::ToolboxUtils::GetCenterForSlot(Tray(), i);
        return Vec2{Tray().buttonX + c.x, Tray().buttonY + c.y};
    }

    /** Whether slot i lies wholly on the strip, clear of the button. */
    bool SlotShown(int i)
    {
        const gw::Toolbox& tray = Tray();
        const float half = tray.slots[i].width * 0.5f;
        const float x = SlotCentre(i).x;
        return x - half >= tray.buttonX - tray.ejectLength && x + half <= tray.buttonX - gw::ToolboxUtils::ToolboxButtonSize.x * 0.5f;
    }

    /** Scrolls the tray by horizontal drags on the strip until slot i shows. */
    void ScrollToSlot(int i)
    {
        for (int tries = 0; tries < 8 && !SlotShown(i); ++tries)
        {
            const gw::Toolbox& tray = Tray();
            const float middle = tray.buttonX - tray.ejectLength * 0.5f;
            const float by = SlotCentre(i).x - middle;
            const float step = by > 0.0f ? std::min(by, tray.ejectLength * 0.4f) : std::max(by, -tray.ejectLength * 0.4f);
            const Vec2 from{by > 0.0f ? middle + tray.ejectLength * 0.2f : middle - tray.ejectLength * 0.2f, tray.buttonY};
            DragThrough({Window(from), Window(Vec2{from.x - step, from.y})});
        }
        ASSERT_TRUE(SlotShown(i)) << i;
    }

    /** The world's one piece of a kind that is no ghost copy, or null. */
    const gw::PhysicsObject* Piece(ItemType::Enum kind)
    {
        const gw::PhysicsObject* found = nullptr;
        const gw::PhysicsObjectCollection& objects = State().world.objects;
        for (int i = 0; i < objects.count; ++i)
        {
            const gw::PhysicsObject& o = objects.objects[i];
            if (o.kind == kind && (o.flags & gw::PhysicsObjectFlags::Valid) &&
                !(o.stateFlags & gw::PhysicsObjectStateFlags::GhostCopy))
            {
                if (found)
                    return nullptr;
                found = &o;
            }
        }
        return found;
    }

    /** Where the finger takes hold of a piece: its main body. */
    static Vec2 GrabPoint(const gw::PhysicsObject& o)
    {
        const b2Vec2 p = o.bodies[0]->GetPosition();
        return Vec2{p.x, p.y};
    }

    /** A finger of a touch screen (the shell's finger events), at a window point. */
    void Finger(Uint32 type, int finger, const UIPoint& p)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = finger;
        e.tfinger.x = p.x / static_cast<float>(gw::GameParams::NativeScreenWidth);
        e.tfinger.y = p.y / static_cast<float>(gw::GameParams::NativeScreenHeight);
        shell->handleEvent(e);
    }

    /** The piece of a kind nearest to a point, or null. */
    const gw::PhysicsObject* PieceNear(ItemType::Enum kind, const Vec2& at)
    {
        const gw::PhysicsObject* best = nullptr;
        float bestDistance = 1e9f;
        const gw::PhysicsObjectCollection& objects = State().world.objects;
        for (int i = 0; i < objects.count; ++i)
        {
            const gw::PhysicsObject& o = objects.objects[i];
            const float d = std::hypot(o.pos.x - at.x, o.pos.y - at.y);
            if (o.kind == kind && (o.flags & gw::PhysicsObjectFlags::Valid) && d < bestDistance)
                best = &o, bestDistance = d;
        }
        return best;
    }

    int CountOf(ItemType::Enum kind)
    {
        int n = 0;
        const gw::PhysicsObjectCollection& objects = State().world.objects;
        for (int i = 0; i < objects.count; ++i)
            n += objects.objects[i].kind == kind && (objects.objects[i].flags & gw::PhysicsObjectFlags::Valid);
        return n;
    }

    /**
     * What every mistaken touch must leave: nothing half handled, every piece
     * either in the tray or on the stage where it may stay (inside the walls,
     * on or above the floor, in nothing else), and no piece lost or gained.
     */
    void ExpectSound(const char* row, int pieces)
    {
        SCOPED_TRACE(row);
        EXPECT_FALSE(Controller().isAddingOrRemovingItems());
        EXPECT_EQ(State().touchState.mode, gw::TouchMode::Idle);
        EXPECT_EQ(Controller().ghostAnimation().state, gw::GhostAnimationState::Idle);
        const gw::PhysicsObjectCollection& objects = State().world.objects;
        for (int i = 0; i < objects.count; ++i)
        {
            const gw::PhysicsObject& o = objects.objects[i];
            if (o.kind != ItemType::MediumBox)
                continue;
            EXPECT_EQ(o.stateFlags & (gw::PhysicsObjectStateFlags::Ghost | gw::PhysicsObjectStateFlags::GhostCopy), 0)
                << i;
            EXPECT_FALSE(gw::PhysicsObjectUtils::IsColliding(o)) << i << " at " << o.pos.x << ", " << o.pos.y;
            EXPECT_GE(o.pos.x, 0.0f) << i;
            EXPECT_LE(o.pos.x, 3.41f) << i;
            EXPECT_GE(o.pos.y, 0.0f) << i;
        }
        const int slot = gw::ToolboxUtils::GetSlotIndexForType(ItemType::MediumBox, Tray());
        EXPECT_EQ(CountOf(ItemType::MediumBox) + (slot >= 0 ? Tray().slots[slot].amount : 0), pieces);
    }

    /** A box from the tray to a point of the stage. */
    void BoxTo(const Vec2& at)
    {
        const int i = gw::ToolboxUtils::GetSlotIndexForType(ItemType::MediumBox, Tray());
        ASSERT_GE(i, 0);
        ScrollToSlot(i);
        const Vec2 slot = SlotCentre(i);
        const UIPoint target = At(at);
        DragThrough({Window(slot), UIPoint(Window(slot).x, target.y), target});
    }

    /** The window point of a world point in metres. */
    UIPoint At(const Vec2& metres) { return WorldToWindow(metres); }
};

TEST_F(EditorTrayKindsTest, EveryKindIsPlacedTurnedMovedAgainAndGivenBackToTheTray)
{
    OpenEmptyEditor();
    const int slots = Tray().slotCount;
    ASSERT_EQ(slots, 35); // three stars and every kind the tray can offer
    const Vec2 stage{1.7f, 1.2f};
    const float mm = 0.004f; // a screen pixel is 3.3 mm
    for (int i = 0; i < slots; ++i)
    {
        const ItemType::Enum kind = Tray().slots[i].type;
        SCOPED_TRACE(gw::ItemInfos[kind].name);
        const int amount = Tray().slots[i].amount;
        ScrollToSlot(i);

        // Out of its slot, straight up onto the stage.
        const Vec2 slot = SlotCentre(i);
        const UIPoint target = At(stage);
        DragThrough({Window(slot), UIPoint(Window(slot).x, target.y), target});
        const gw::PhysicsObject* piece = Piece(kind);
        if (!piece)
        {
            ADD_FAILURE() << "not on the stage after the drop";
            continue;
        }
        EXPECT_EQ(Tray().slots[i].amount, amount - 1);
        // The finger carries a new piece by its main body.
        EXPECT_NEAR(GrabPoint(*piece).x, stage.x, mm);
        EXPECT_NEAR(GrabPoint(*piece).y, stage.y, mm);
        EXPECT_EQ(piece->stateFlags & gw::PhysicsObjectStateFlags::Ghost, 0);

        // Turned by its ring, a quarter turn anticlockwise.
        if (gw::ItemInfos[kind].canBeTurned)
        {
            const Vec2 c = piece->pos;
            const float before = piece->angle;
            std::vector<UIPoint> arc;
            for (int k = 0; k <= 6; ++k)
            {
                const float a = 1.5707964f * k / 6.0f;
                arc.push_back(At(Vec2{c.x + 0.38f * std::cos(a), c.y + 0.38f * std::sin(a)}));
            }
            DragThrough(arc, 6);
            piece = Piece(kind);
            ASSERT_NE(piece, nullptr);
            EXPECT_NEAR(piece->angle - before, 1.5707964f, 0.03f);
            EXPECT_NEAR(piece->pos.x, c.x, mm);
            EXPECT_NEAR(piece->pos.y, c.y, mm);
        }

        // Dragged again, by its main body.
        const Vec2 was = piece->pos;
        const Vec2 grab = GrabPoint(*piece);
        const Vec2 by{0.45f, 0.2f}; // away from a partner, which comes to the left
        DragThrough({At(grab), At(grab + by)});
        piece = Piece(kind);
        ASSERT_NE(piece, nullptr);
        EXPECT_NEAR(piece->pos.x, was.x + by.x, mm);
        EXPECT_NEAR(piece->pos.y, was.y + by.y, mm);

        // Dropped on the tray's strip: back in its slot, gone from the stage.
        const Vec2 onTray{Tray().buttonX - Tray().ejectLength * 0.5f, Tray().buttonY};
        const UIPoint itemOnScreen = At(piece->pos);
        const UIPoint from = At(GrabPoint(*piece));
        const UIPoint trayPoint = Window(onTray);
        DragThrough({from, UIPoint(trayPoint.x + from.x - itemOnScreen.x, trayPoint.y + from.y - itemOnScreen.y)});
        EXPECT_EQ(Piece(kind), nullptr);
        const int back = gw::ToolboxUtils::GetSlotIndexForType(kind, Tray());
        ASSERT_GE(back, 0);
        EXPECT_EQ(Tray().slots[back].amount, amount);
    }
}

// Touches a player makes by mistake, one after the other on the same stage:
// each leaves every box in the tray or where it may stay, and nothing half
// handled.
TEST_F(EditorTrayKindsTest, MistakenDropsLeaveEveryPieceInTheTrayOrWhereItMayStay)
{
    OpenEmptyEditor();
    const int pieces = Tray().slots[gw::ToolboxUtils::GetSlotIndexForType(ItemType::MediumBox, Tray())].amount;
    const Vec2 a{1.7f, 1.2f}, b{2.6f, 1.2f};
    BoxTo(a);
    BoxTo(b);
    ASSERT_EQ(CountOf(ItemType::MediumBox), 2);
    ExpectSound("two boxes placed", pieces);

    // A new box dropped on another, and a box moved onto another, end
    // where they fit.
    BoxTo(a);
    ExpectSound("a new box dropped on another", pieces);
    DragThrough({At(b), At(a + Vec2{0.05f, 0.0f})});
    ExpectSound("a box moved onto another", pieces);

    const gw::Rect drop = Tray().getDropRectangle();
    const gw::Rect strip = Tray().getToolboxRectangle();
    const struct
    {
        const char* name;
        UIPoint to;
    } rows[] = {
        {"on the tray's top edge", Window(Vec2{(drop.left + drop.right) * 0.5f, drop.top + 1.0f})},
        {"just inside the tray's top edge", Window(Vec2{(drop.left + drop.right) * 0.5f, drop.top - 1.0f})},
        {"on the tray's left end", Window(Vec2{strip.left - 2.0f, (strip.top + strip.bottom) * 0.5f})},
        {"on the tray button", Window(Vec2{Tray().buttonX, Tray().buttonY})},
        {"on the sidebar", UIPoint(20.0f, 300.0f)},
        {"on the floor below the stage", Window(Vec2{300.0f, strip.top + 4.0f})},
        {"off the window", UIPoint(-60.0f, 200.0f)},
    };
    for (const auto& row : rows)
    {
        if (CountOf(ItemType::MediumBox) == 0)
            BoxTo(a);
        const gw::PhysicsObject* box = PieceNear(ItemType::MediumBox, a);
        ASSERT_NE(box, nullptr) << row.name;
        DragThrough({At(box->pos), row.to});
        ExpectSound(row.name, pieces);
    }

    // A flick out of the tray that lets go in the frame it pulls the piece
    // out takes nothing, and the next take works.
    {
        const int i = gw::ToolboxUtils::GetSlotIndexForType(ItemType::MediumBox, Tray());
        ScrollToSlot(i);
        const UIPoint slot = Window(SlotCentre(i));
        const int before = CountOf(ItemType::MediumBox);
        Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(slot.x), static_cast<int>(slot.y));
        Step(2);
        MouseMove(UIPoint(slot.x, slot.y - 3.0f));
        Mouse(SDL_MOUSEMOTION, static_cast<int>(slot.x), static_cast<int>(slot.y - 120.0f));
        Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(slot.x), static_cast<int>(slot.y - 120.0f));
        Settle();
        EXPECT_EQ(CountOf(ItemType::MediumBox), before);
        ExpectSound("a flick out of the tray", pieces);
        BoxTo(Vec2{0.9f, 1.5f});
        EXPECT_EQ(CountOf(ItemType::MediumBox), before + 1);
        ExpectSound("the take after the flick", pieces);
    }

    // Two fingers at once: the second, on another box, is ignored while the
    // first drags.
    {
        const gw::PhysicsObject* first = PieceNear(ItemType::MediumBox, Vec2{0.9f, 1.5f});
        ASSERT_NE(first, nullptr);
        const Vec2 from = first->pos;
        const Vec2 to{0.9f, 0.6f};
        if (CountOf(ItemType::MediumBox) < 2)
            BoxTo(Vec2{2.6f, 1.6f});
        const gw::PhysicsObject* other = nullptr;
        for (int i = 0; i < State().world.objects.count; ++i)
            if (State().world.objects.objects[i].kind == ItemType::MediumBox && &State().world.objects.objects[i] != first)
                other = &State().world.objects.objects[i];
        ASSERT_NE(other, nullptr);
        const Vec2 otherAt = other->pos;
        Finger(SDL_FINGERDOWN, 1, At(from));
        Step(2);
        for (int k = 1; k <= 10; ++k)
        {
            Finger(SDL_FINGERMOTION, 1, At(from + (to - from) * (k / 10.0f)));
            if (k == 3)
                Finger(SDL_FINGERDOWN, 2, At(otherAt));
            if (k > 3)
                Finger(SDL_FINGERMOTION, 2, At(otherAt + Vec2{0.02f * k, 0.0f}));
            Step();
        }
        Finger(SDL_FINGERUP, 1, At(to));
        Step(2);
        Finger(SDL_FINGERUP, 2, At(otherAt + Vec2{0.2f, 0.0f}));
        Settle();
        ExpectSound("two fingers at once", pieces);
        const gw::PhysicsObject* moved = PieceNear(ItemType::MediumBox, to);
        ASSERT_NE(moved, nullptr);
        EXPECT_NEAR(moved->pos.y, to.y, 0.004f);
        const gw::PhysicsObject* still = PieceNear(ItemType::MediumBox, otherAt);
        ASSERT_NE(still, nullptr);
        EXPECT_NEAR(still->pos.x, otherAt.x, 1e-4f);
        EXPECT_NEAR(still->pos.y, otherAt.y, 1e-4f);
    }
}

// Another box taken while the first still flies back from where it could
// not stay, then the pause: each box keeps a place of its own.
TEST_F(EditorTrayKindsTest, AnotherPieceTakenWhileOneFliesBackThenThePause)
{
    OpenEmptyEditor();
    const int pieces = Tray().slots[gw::ToolboxUtils::GetSlotIndexForType(ItemType::MediumBox, Tray())].amount;
    // A row of three boxes side by side, a fourth on its own, and the one
    // that will fly.
    const float w = 2.0f * gw::PhysicsObjectTemplates[ItemType::MediumBox].size + 0.01f;
    for (int k = 0; k < 3; ++k)
        BoxTo(Vec2{1.6f + w * k, 0.9f});
    const Vec2 other{0.8f, 1.7f}, flier{0.6f, 0.9f};
    BoxTo(other);
    BoxTo(flier);
    ASSERT_EQ(CountOf(ItemType::MediumBox), 5);
    ExpectSound("five boxes", pieces);

    // The flier goes fast into the row and is let go inside its far end.
    const gw::PhysicsObject* box = PieceNear(ItemType::MediumBox, flier);
    ASSERT_NE(box, nullptr);
    const Vec2 inside{1.6f + 2.0f * w, 0.9f};
    Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(At(flier).x), static_cast<int>(At(flier).y));
    Step(2);
    for (int i = 1; i <= 4; ++i)
        MouseMove(UIPoint(At(flier).x + (At(inside).x - At(flier).x) * i / 4, At(flier).y));
    Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(At(inside).x), static_cast<int>(At(inside).y));
    Step();
    ASSERT_EQ(Controller().ghostAnimation().state, gw::GhostAnimationState::Running);

    // The other box is taken and dragged while the flight goes on.
    const Vec2 otherTo{0.6f, 1.5f};
    Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(At(other).x), static_cast<int>(At(other).y));
    Step();
    for (int i = 1; i <= 10; ++i)
        MouseMove(UIPoint(At(other).x + (At(otherTo).x - At(other).x) * i / 10,
                       At(other).y + (At(otherTo).y - At(other).y) * i / 10));
    // The player pauses with the finger still down, then lets go.
    Controller().releaseHeldItems();
    Step();
    Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(At(otherTo).x), static_cast<int>(At(otherTo).y));
    Settle();

    ExpectSound("after the pause", pieces);
    EXPECT_EQ(CountOf(ItemType::MediumBox), 5);
    // No two boxes share a place.
    const gw::PhysicsObjectCollection& objects = State().world.objects;
    for (int i = 0; i < objects.count; ++i)
        for (int j = i + 1; j < objects.count; ++j)
        {
            if (objects.objects[i].kind != ItemType::MediumBox || objects.objects[j].kind != ItemType::MediumBox)
                continue;
            EXPECT_GT(std::hypot(objects.objects[i].pos.x - objects.objects[j].pos.x,
                                 objects.objects[i].pos.y - objects.objects[j].pos.y),
                      0.1f)
                << i << " and " << j;
        }
}

} // namespace
