/*
 * Defines the fixed sticker table, indexed by reward id. Each row holds a display name, a sticker
 * picture file, the number of item kinds in use and four kind slots, with unused slots padded with
 * ItemType::None. Row 0 is the empty reward: empty strings, a count of 0 and all slots None. For
 * each row shown, the count equals the number of non-None slots; for example, "8-Ball & Pipes" has
 * 3.
 */
#include <Simulation/Storage/Rewards.h>

namespace gw
{

namespace
{
using T = ItemType;
// Short alias so the padding slots of each row read briefly.
const ItemType::Enum None = ItemType::None;
} // namespace

// The array size is RewardCount. Writing more rows than 22 fails to compile, and fewer would leave
// the last rows zero-filled with null strings.
const Reward Rewards[RewardCount] = {
    {"", "", 0, {None, None, None, None}},
    {"Balloon", "StickerBalloon.png", 1, {T::Balloon, None, None, None}},
    {"Scissors", "StickerScissors.png", 1, {T::Scissors, None, None, None}},
    {"8-Ball & Pipes", "Sticker8ballPipe.png", 3, {T::BilliardsBall, T::Pipe, T::Pipe90, None}},
    {"Piggy Bank", "StickerPiggyBank.png", 1, {T::Piggy, None, None, None}},
    {"Punching Glove", "StickerPunchingGlove.png", 1, {T::BoxingGlove, None, None, None}},
    {"Hook, Rope & Bucket", "StickerHookRopeBucket.png", 3, {T::Hook, T::Rope, T::Bucket, None}},
    {"Spring", "StickerSpring.png", 1, {T::Spring, None, None, None}},
    {"Trapdoor", "StickerTrapdoor.png", 1, {T::Trapdoor, None, None, None}},
    {"Doll", "StickerDoll.png", 1, {T::Doll, None, None, None}},
    {"Seesaw & Bowling Ball", "StickerBowlingBallSeesaw.png", 2, {T::BowlingBall, T::Seesaw, None, None}},
    {"Slingshot", "StickerSlingshot.png", 1, {T::Slingshot, None, None, None}},
    {"Dart", "StickerDart.png", 1, {T::Dart, None, None, None}},
    {"Skateboard", "StickerSkateboard.png", 1, {T::Skateboard, None, None, None}},
    {"Pinball & Bumper", "StickerPinballBumper.png", 2, {T::Pinball, T::Bumper, None, None}},
    {"RC Truck", "StickerRCTruck.png", 1, {T::Truck, None, None, None}},
    {"Lamp", "StickerLamp.png", 1, {T::Lamp, None, None, None}},
    {"Paper Plane", "StickerPlane.png", 1, {T::Plane, None, None, None}},
    {"Magnet", "StickerMagnet.png", 1, {T::Magnet, None, None, None}},
    {"Bouncy Ball", "StickerBouncyBall.png", 1, {T::BouncyBall, None, None, None}},
    {"Zip Line", "StickerZipLine.png", 1, {T::ZipLine, None, None, None}},
    {"Helicopter", "StickerHelicopter.png", 1, {T::Helicopter, None, None, None}},
};

} // namespace gw
