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

template <class T>
constexpr ItemInfo Row(ItemType::Enum type, const char* name, const T& record, int iconFrame)
{
    return ItemInfo{type, name, static_cast<int>(sizeof(T)), &record, iconFrame};
}
} // namespace

const ItemInfo ItemInfos[ItemType::Count] = {
    {ItemType::None, "", 0, nullptr, 0},
    Row(ItemType::Shelf, "Shelf", kHead, 30),
    Row(ItemType::TennisBall, "Tennis ball", kHead, 35),
    Row(ItemType::BowlingBall, "Bowling ball", kHead, 5),
    Row(ItemType::SoccerBall, "Soccer ball", kHead, 33),
    Row(ItemType::Balloon, "Balloon", kBalloon, 1),
    Row(ItemType::Scissors, "Scissors", kScissors, 28),
    Row(ItemType::Bucket, "Bucket", kHead, 7),
    Row(ItemType::Hook, "Hook", kHead, 16),
    Row(ItemType::Rope, "Rope", kRope, 27),
    Row(ItemType::MediumBox, "Medium box", kHead, 9),
    Row(ItemType::SmallBox, "Small box", kHead, 10),
    Row(ItemType::FishBowl, "Fish bowl", kHead, 13),
    Row(ItemType::Piggy, "Piggy", kPiggyBank, 21),
    Row(ItemType::BoxingGlove, "Boxing glove", kBoxingGlove, 6),
    Row(ItemType::Book, "Book", kBook, 3),
    Row(ItemType::BilliardsBall, "Billiards ball", kHead, 0),
    Row(ItemType::Pipe, "Pipe", kHead, 23),
    Row(ItemType::Pipe90, "Pipe90", kHead, 24),
    Row(ItemType::Doll, "Doll", kHead, 12),
    Row(ItemType::Skateboard, "Skateboard", kSkateboard, 31),
    Row(ItemType::Pulley, "Pulley", kHead, 25),
    Row(ItemType::Seesaw, "Seesaw", kSeesaw, 29),
    Row(ItemType::Star, "Star", kGoalStar, 14),
    Row(ItemType::Billboard, "Billboard", kBillboard, 2),
    Row(ItemType::Magnet, "Magnet", kMagnet, 19),
    Row(ItemType::Pinball, "Pinball", kHead, 22),
    Row(ItemType::Plane, "Plane", kHead, 20),
    Row(ItemType::Spring, "Spring", kSpring, 34),
    Row(ItemType::Dart, "Dart", kDart, 11),
    Row(ItemType::Lamp, "Lamp", kHead, 17),
    Row(ItemType::WorldBound, "World bound", kWorldBound, 0),
    Row(ItemType::Basket, "Basket", kHead, 18),
    Row(ItemType::Bumper, "Bumper", kBumper, 8),
    Row(ItemType::Slingshot, "Slingshot", kSlingshot, 32),
    Row(ItemType::Truck, "Truck", kTruck, 26),
    Row(ItemType::RadioController, "Radio cont", kRadioController, 0),
    Row(ItemType::Trapdoor, "Trapdoor", kTrapdoor, 36),
    Row(ItemType::TrapdoorLever, "Trapdoor lever", kTrapdoorLever, 0),
    Row(ItemType::Helicopter, "Helicopter", kHelicopter, 15),
    Row(ItemType::ReturnItemArea, "ReturnItemArea", kHead, 4),
    Row(ItemType::BouncyBall, "Bouncy ball", kHead, 4),
    Row(ItemType::ZipLine, "Zip line", kZipLine, 37),
};

} // namespace gw
