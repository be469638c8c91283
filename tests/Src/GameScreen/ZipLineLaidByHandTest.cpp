// A zip line laid as a player lays it, by the mouse as the desktop shell
// sends it, in the tree house's levels that teach it ("Zip line") and turn
// it round ("Down the trunk"): taken out of the tray at a hand's pace and
// dropped with its start where the level's solution starts, then its end
// taken where it is drawn and dragged onto where the solution ends. The
// game makes room where the fresh line or its turned handle meets a star
// (the line's other end moves, what the finger let go stays), the end lies
// where it was let go, and play wins the level.

#include "BuiltInLevelByTouch.h"

#include <GameScreen/Rendering/ItemFlags.h>
#include <Simulation/Items/ZipLine.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/Storage/SerializationUtils.h>

#include <box2d/box2d.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{

using namespace ctltest;

class ZipLineLaidByHand : public BuiltInLevelByTouch
{
protected:
    // The level's solution file, as the content tool wrote it; false when it
    // cannot be read.
    bool ReadSolution(const std::string& name, gw::LevelLayout& layout)
    {
        const std::string folder = gw::LocationFolders[3];
        std::filesystem::create_directories(bundle + "/Solutions");
        const std::string file = "Solutions/" + name + "_solution";
        std::filesystem::copy_file(std::string(ZO_SOLUTION_DIR) + "/" + folder + "/" + name + "_solution.plist",
                                   bundle + "/" + file + ".plist", std::filesystem::copy_options::overwrite_existing);
        std::string reason;
        const bool read = gw::LevelLayoutUtils::LoadPlist(gw::SerializationUtils::AllocPathFromBundle((file + ".plist").c_str()),
                                                          layout, 0, true, &reason);
        EXPECT_TRUE(read) << reason;
        return read;
    }

    gw::PhysicsObject* Zip() { return FindKind(ItemType::ZipLine); }
    Vec2 End()
    {
        const auto* zip = static_cast<const gw::ZipLine*>(world().handles.Get(Zip()->itemHandle));
        return Zip()->pos + zip->endOffset;
    }
    // Where the end is drawn: its anchor's body.
    Vec2 DrawnEnd()
    {
        const b2Vec2 p = Zip()->bodies[1]->GetPosition();
        return Vec2{p.x, p.y};
    }
};

struct Level
{
    const char* name;
    int index; // its place in the chapter
};

TEST_F(ZipLineLaidByHand, DroppedAtItsStartThenItsEndDraggedOntoItsEndWinsTheLevel)
{
    // A hand's pace: about 12 pixels a frame.
    const float pace = 12.0f;
    for (const Level& level : {Level{"Zip", 0}, Level{"Trunk", 4}})
    {
        SCOPED_TRACE(level.name);
        std::unique_ptr<gw::LevelLayout> solution(new gw::LevelLayout());
        ASSERT_TRUE(ReadSolution(level.name, *solution));
        const gw::LevelLayout::ItemInfo* line = nullptr;
        for (int i = 0; i < solution->itemCount; ++i)
            if (solution->itemInfos[i].type == ItemType::ZipLine)
                line = &solution->itemInfos[i];
        ASSERT_NE(nullptr, line);
        const Vec2 start = line->center;
        const Vec2 end = line->center + line->ropeEndPos;

        PlayBuiltInLevel(3, level.name, level.index);
        const int slot = SlotOf(ItemType::ZipLine);
        ASSERT_GE(slot, 0);
        Drag(TraySlotCentre(slot), ScreenOf(start), pace);
        ASSERT_NE(nullptr, Zip()) << "the zip line went back into the tray";
        const Vec2 dropped = Zip()->pos;
        EXPECT_LT(gw::Length(dropped - start), 0.4f) << dropped.x << ", " << dropped.y;

        Drag(ScreenOf(DrawnEnd()), ScreenOf(end), pace);
        ASSERT_NE(nullptr, Zip());
        EXPECT_FALSE(gw::ItemFlags::IsGhost(*Zip()));
        world().physicsWorld->Step(0.0f, 1, 1);
        EXPECT_FALSE(gw::PhysicsObjectUtils::IsColliding(*Zip()));
        // The end lies where it was let go (a pixel's rounding).
        EXPECT_LT(gw::Length(End() - end), 0.005f) << End().x << ", " << End().y;
        // The start stays within the push's reach of where it was dropped.
        EXPECT_LT(gw::Length(Zip()->pos - dropped), 0.4f);

        controller->handleButtonRelease(5);
        EXPECT_TRUE(RunUntilState(gw::GameScreenState::Completed, 60 * 20))
            << "the line from " << Zip()->pos.x << ", " << Zip()->pos.y << " to " << End().x << ", " << End().y;
    }
}

} // namespace
