/*
 * Builds the item-kind table. Each row gives a kind's label, the byte size of its record type, the
 * default record a new item starts from, its tray icon frame, and whether it may be mirrored or
 * turned. Kinds with no fields of their own share the plain GameItem default, so their recorded
 * size is that of GameItem. A row's size and its default record come from the same template
 * argument, so the two always agree.
 */
#include "Simulation/ItemInfos.h"

#include "Simulation/Items/Balloon.h"
#include "Simulation/Items/Billboard.h"
#include "Simulation/Items/Book.h"
#include "Simulation/Items/BoxingGlove.h"
#include "Simulation/Items/Bumper.h"
#include "Simulation/Items/Dart.h"
#include "Simulation/Items/GoalStar.h"
#include "Simulation/Items/Helicopter.h"
#include "Simulation/Items/Magnet.h"
#include "Simulation/Items/PiggyBank.h"
#include "Simulation/Items/RadioController.h"
#include "Simulation/Items/Rope.h"
#include "Simulation/Items/Scissors.h"
#include "Simulation/Items/Seesaw.h"
#include "Simulation/Items/Skateboard.h"
#include "Simulation/Items/Slingshot.h"
#include "Simulation/Items/Spring.h"
#include "Simulation/Items/Trapdoor.h"
#include "Simulation/Items/TrapdoorLever.h"
#include "Simulation/Items/Truck.h"
#include "Simulation/Items/WorldBound.h"
#include "Simulation/Items/ZipLine.h"

namespace gw
{

namespace
{
// Default records. Their default member initialisers are the table's
// defaults.
const GameItem kHead;
// One default instance per kind with its own record type; they live for the whole program because
// the table keeps their addresses.
const Balloon kBalloon;
const Scissors kScissors;
const Rope kRope;
const PiggyBank kPiggyBank;
const BoxingGlove kBoxingGlove;
const Book kBook;
const Skateboard kSkateboard;
const Seesaw kSeesaw;
const GoalStar kGoalStar;
const Billboard kBillboard;
const Magnet kMagnet;
const Spring kSpring;
const Dart kDart;
const WorldBound kWorldBound;
const Bumper kBumper;
const Slingshot kSlingshot;
const Truck kTruck;
const RadioController kRadioController;
const Trapdoor kTrapdoor;
const TrapdoorLever kTrapdoorLever;
const Helicopter kHelicopter;
const ZipLine kZipLine;

// T is deduced from the record passed in, so a row can never pair a record with another type's
// size.
template <class T>
constexpr ItemInfo Row(ItemType::Enum type, const char* name, const T& record, int iconFrame, bool canBeFlipped,
                       bool canBeTurned)
{
    // The record's address is stored as a GameItem pointer, so each record type must derive from
    // GameItem.
    return ItemInfo{type, name, static_cast<int>(sizeof(T)), &record, iconFrame, canBeFlipped, canBeTurned};
}

// The two last columns of each row.
constexpr bool Flips = true;
// Named false values, so each row reads as words rather than bare booleans.
constexpr bool Symmetric = false;
constexpr bool Turns = true;
constexpr bool ShapedByEnds = false;
} // namespace

// Aggregate initialisation fills the table by position, not by the type column, so the rows must
// stay in ItemType order for ItemInfos[type] to find the right row. Row 0, for kind None, has no
// size, a null default record and both flags off; IsItemType keeps that kind out of worlds.
const ItemInfo ItemInfos[ItemType::Count] = {
    {ItemType::None, "", 0, nullptr, 0, false, false},
    Row(ItemType::Shelf, "Shelf", kHead, 30, Symmetric, Turns),
    Row(ItemType::TennisBall, "Tennis ball", kHead, 35, Symmetric, Turns),
    Row(ItemType::BowlingBall, "Bowling ball", kHead, 5, Symmetric, Turns),
    Row(ItemType::SoccerBall, "Soccer ball", kHead, 33, Symmetric, Turns),
    Row(ItemType::Balloon, "Balloon", kBalloon, 1, Symmetric, Turns),
    Row(ItemType::Scissors, "Scissors", kScissors, 28, Flips, Turns),
    Row(ItemType::Bucket, "Bucket", kHead, 7, Symmetric, Turns),
    Row(ItemType::Hook, "Hook", kHead, 16, Flips, Turns),
    Row(ItemType::Rope, "Rope", kRope, 27, Symmetric, ShapedByEnds),
    Row(ItemType::MediumBox, "Medium box", kHead, 9, Symmetric, Turns),
    Row(ItemType::SmallBox, "Small box", kHead, 10, Symmetric, Turns),
    Row(ItemType::FishBowl, "Fish bowl", kHead, 13, Symmetric, Turns),
    Row(ItemType::Piggy, "Piggy", kPiggyBank, 21, Flips, Turns),
    Row(ItemType::BoxingGlove, "Boxing glove", kBoxingGlove, 6, Flips, Turns),
    Row(ItemType::Book, "Book", kBook, 3, Symmetric, Turns),
    Row(ItemType::BilliardsBall, "Billiards ball", kHead, 0, Symmetric, Turns),
    Row(ItemType::Pipe, "Pipe", kHead, 23, Symmetric, Turns),
    Row(ItemType::Pipe90, "Pipe90", kHead, 24, Flips, Turns),
    Row(ItemType::Doll, "Doll", kHead, 12, Flips, Turns),
    Row(ItemType::Skateboard, "Skateboard", kSkateboard, 31, Symmetric, Turns),
    Row(ItemType::Pulley, "Pulley", kHead, 25, Symmetric, Turns),
    Row(ItemType::Seesaw, "Seesaw", kSeesaw, 29, Symmetric, Turns),
    Row(ItemType::Star, "Star", kGoalStar, 14, Symmetric, Turns),
    Row(ItemType::Billboard, "Billboard", kBillboard, 2, Symmetric, Turns),
    Row(ItemType::Magnet, "Magnet", kMagnet, 19, Flips, Turns),
    Row(ItemType::Pinball, "Pinball", kHead, 22, Flips, Turns),
    Row(ItemType::Plane, "Plane", kHead, 20, Flips, Turns),
    Row(ItemType::Spring, "Spring", kSpring, 34, Symmetric, Turns),
    Row(ItemType::Dart, "Dart", kDart, 11, Flips, Turns),
    Row(ItemType::Lamp, "Lamp", kHead, 17, Symmetric, Turns),
    Row(ItemType::WorldBound, "World bound", kWorldBound, 0, Symmetric, Turns),
    Row(ItemType::Basket, "Basket", kHead, 18, Symmetric, Turns),
    Row(ItemType::Bumper, "Bumper", kBumper, 8, Symmetric, Turns),
    Row(ItemType::Slingshot, "Slingshot", kSlingshot, 32, Symmetric, Turns),
    Row(ItemType::Truck, "Truck", kTruck, 26, Flips, Turns),
    Row(ItemType::RadioController, "Radio cont", kRadioController, 0, Symmetric, Turns),
    Row(ItemType::Trapdoor, "Trapdoor", kTrapdoor, 36, Flips, Turns),
    Row(ItemType::TrapdoorLever, "Trapdoor lever", kTrapdoorLever, 0, Flips, Turns),
    Row(ItemType::Helicopter, "Helicopter", kHelicopter, 15, Flips, Turns),
    Row(ItemType::ReturnItemArea, "ReturnItemArea", kHead, 4, Symmetric, Turns),
    Row(ItemType::BouncyBall, "Bouncy ball", kHead, 4, Symmetric, Turns),
    Row(ItemType::ZipLine, "Zip line", kZipLine, 37, Symmetric, ShapedByEnds),
};

} // namespace gw
