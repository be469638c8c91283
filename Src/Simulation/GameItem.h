#ifndef GW_GAME_ITEM_H
#define GW_GAME_ITEM_H

#include <Core/Handle.h>

#include <type_traits>

namespace gw
{

// The kind of an item. 0 means no item and never appears in a world.
struct ItemType
{
    enum Enum
    {
        None = 0,
        Shelf = 1,
        TennisBall = 2,
        BowlingBall = 3,
        SoccerBall = 4,
        Balloon = 5,
        Scissors = 6,
        Bucket = 7,
        Hook = 8,
        Rope = 9,
        MediumBox = 10,
        SmallBox = 11,
        FishBowl = 12,
        Piggy = 13,
        BoxingGlove = 14,
        Book = 15,
        BilliardsBall = 16,
        Pipe = 17,
        Pipe90 = 18,
        Doll = 19,
        Skateboard = 20,
        Pulley = 21,
        Seesaw = 22,
        Star = 23,
        Billboard = 24,
        Magnet = 25,
        Pinball = 26,
        Plane = 27,
        Spring = 28,
        Dart = 29,
        Lamp = 30,
        WorldBound = 31,
        Basket = 32,
        Bumper = 33,
        Slingshot = 34,
        Truck = 35,
        RadioController = 36,
        Trapdoor = 37,
        TrapdoorLever = 38,
        Helicopter = 39,
        ReturnItemArea = 40,
        BouncyBall = 41,
        ZipLine = 42,

        Count = 43
    };
};

// The common head of every item record. A kind's record is this head
// followed by the kind's own fields; kinds without fields use the head alone.
//
// Records live packed in the world's item collection and are moved with
// memmove, so every record type is trivially copyable. Records that hold
// physics-library pointers need 8-byte alignment on a 64-bit build: the head
// is 8-aligned, which makes every record's size a multiple of 8.
struct alignas(8) GameItem
{
    Handle handle;         // the item's own handle; its type bits hold the kind
    int objectIndex = -1;  // the item's physics object in the world's collection

    ItemType::Enum GetType() const { return static_cast<ItemType::Enum>(handle.Type()); }
};

static_assert(sizeof(GameItem) == 8, "the item head is two 32-bit words");
static_assert(std::is_trivially_copyable<GameItem>::value, "item records are moved as bytes");

} // namespace gw

#endif
