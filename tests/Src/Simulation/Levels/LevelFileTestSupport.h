#ifndef TESTS_SIMULATION_LEVEL_FILE_TEST_SUPPORT_H
#define TESTS_SIMULATION_LEVEL_FILE_TEST_SUPPORT_H

// Level files for tests: a layout printed field by field (to compare two
// layouts with a readable difference), the largest layout the format holds,
// level-file texts written by hand and changed key by key, and the table of
// damaged files that the level tests check and the level-file fuzz target
// replays as seeds.

#include <Simulation/GameItem.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>

#include <DataDictionary/DataDictionary.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace leveltest
{

using gw::Handle;
using gw::ItemType;
using gw::LevelLayout;

inline Handle MakeHandle(unsigned index, unsigned counter, unsigned kind)
{
    return Handle(index, counter, kind);
}

inline std::string Hex(float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%a", static_cast<double>(value));
    return text;
}

// Every field of the layout that a file carries, one line each; the
// attachments below each item's count, the tray slots and items below their
// counts. levelIndex is printed too.
inline std::string Describe(const LevelLayout& l)
{
    std::string out;
    auto line = [&out](const std::string& key, const std::string& value) { out += key + "=" + value + "\n"; };
    line("version", std::to_string(l.version));
    line("title", l.title);
    line("description", l.description);
    line("authorName", l.authorName);
    line("serverPath", l.serverPath);
    line("backgroundIndex", std::to_string(l.backgroundIndex));
    line("toolboxSlotCount", std::to_string(l.toolboxSlotCount));
    for (int i = 0; i < l.toolboxSlotCount && i < LevelLayout::MaxToolboxSlots; ++i)
        line("slot" + std::to_string(i),
             std::to_string(l.toolboxSlots[i].type) + "," + std::to_string(l.toolboxSlots[i].amount));
    line("itemCount", std::to_string(l.itemCount));
    for (int i = 0; i < l.itemCount && i < LevelLayout::MaxItems; ++i)
    {
        const LevelLayout::ItemInfo& it = l.itemInfos[i];
        std::string v = std::to_string(it.type) + " h" + std::to_string(it.handle.value) + " c" + Hex(it.center.x) +
                        "," + Hex(it.center.y) + " a" + Hex(it.angle) + " f" + std::to_string(it.flags) + " r" +
                        Hex(it.ropeEndPos.x) + "," + Hex(it.ropeEndPos.y) + " d" + std::to_string(it.itemData) +
                        " n" + std::to_string(it.attachmentCount);
        for (int j = 0; j < it.attachmentCount && j < LevelLayout::MaxAttachments; ++j)
            v += " [" + std::to_string(it.attachments[j].state) + "," + std::to_string(it.attachments[j].objectIndex) +
                 "," + std::to_string(it.attachments[j].index) + "]";
        line("item" + std::to_string(i), v);
    }
    std::string g = std::to_string(l.goal.type) + " n" + std::to_string(l.goal.itemCount);
    for (int i = 0; i < gw::Goal::MaxItems; ++i)
        g += " " + std::to_string(l.goal.itemHandles[i].value) + "/" + std::to_string(l.goal.itemHandles2[i].value);
    g += " t" + std::to_string(l.goal.timeLimit) + " h" + Hex(l.goal.height) + " w" + Hex(l.goal.width) + " a" +
         Hex(l.goal.angle) + (l.goal.negated ? " negated" : "");
    line("goal", g);
    line("rewardId", std::to_string(l.rewardId));
    line("tested", l.tested ? "1" : "0");
    line("sharedPublicly", l.sharedPublicly ? "1" : "0");
    line("levelIndex", std::to_string(l.levelIndex));
    return out;
}

// A UTF-8 text of exactly `bytes` bytes made of "é" and words, without
// repeated blanks (the XML reader condenses white space).
inline std::string Utf8Text(int bytes)
{
    std::string text;
    const char* const pieces[] = {"Ré", "sumé", " ", "ü", "x"};
    int k = 0;
    while (static_cast<int>(text.size()) < bytes)
    {
        const std::string piece = pieces[k++ % 5];
        if (static_cast<int>(text.size() + piece.size()) <= bytes)
            text += piece;
        else
            text += "x";
    }
    return text;
}

// The largest layout a file holds: 42 tray slots (one per kind), 126 items
// of every kind in turn with handles of all kinds (negative ones among them),
// paired attachments, links both ways, full goal lists, texts at their
// limits and every flag set somewhere.
inline std::unique_ptr<LevelLayout> MaximalLayout()
{
    std::unique_ptr<LevelLayout> l(new LevelLayout());
    std::strcpy(l->title, Utf8Text(63).c_str());
    std::strcpy(l->description, Utf8Text(255).c_str());
    std::strcpy(l->authorName, Utf8Text(63).c_str());
    std::strcpy(l->serverPath, Utf8Text(127).c_str());
    l->backgroundIndex = 3;
    l->toolboxSlotCount = 42;
    for (int i = 0; i < 42; ++i)
        l->toolboxSlots[i] = LevelLayout::ToolboxSlot{42 - i, i % 5 == 0 ? -1 : i};
    l->itemCount = LevelLayout::MaxItems;
    for (int i = 0; i < LevelLayout::MaxItems; ++i)
    {
        LevelLayout::ItemInfo& it = l->itemInfos[i];
        it.type = 1 + i % 42;
        it.handle = MakeHandle(200 + i, 1 + 37 * i, it.type);
        it.center = gw::Vec2{-1.5f + 0.0251f * i, 0.125f * (i % 17) - 0.3f};
        it.angle = -3.0f + 0.047f * i;
        it.flags = static_cast<uint32_t>(i % 4);
        it.ropeEndPos = gw::Vec2{0.6f - 0.01f * i, -0.6f + 0.003f * i};
        it.itemData = (it.type == ItemType::Book) ? 3 : (it.type == ItemType::Billboard ? -7 : 0);
        it.attachmentCount = i % 3;
    }
    // Pairs: items 0 and 1 tied (point 0 with point 1), items 2 and 3
    // snapped (point 1 with point 0).
    auto pair = [&l](int a, int i, int b, int j, int state) {
        l->itemInfos[a].attachmentCount = 2;
        l->itemInfos[b].attachmentCount = 2;
        l->itemInfos[a].attachments[i] = LevelLayout::Attachment{state, b, j};
        l->itemInfos[b].attachments[j] = LevelLayout::Attachment{state, a, i};
    };
    pair(0, 0, 1, 1, 2);
    pair(2, 1, 3, 0, 1);
    pair(50, 0, 120, 1, 2);
    // Links: in each round of 42 kinds the truck (35) and the radio
    // controller (36), the trapdoor (37) and its lever (38).
    for (int base = 0; base + 38 <= LevelLayout::MaxItems; base += 42)
    {
        auto link = [&l](int a, int b) {
            l->itemInfos[a].itemData = static_cast<int32_t>(l->itemInfos[b].handle.value);
            l->itemInfos[b].itemData = static_cast<int32_t>(l->itemInfos[a].handle.value);
        };
        link(base + 34, base + 35);
        link(base + 36, base + 37);
    }
    l->goal.type = gw::GoalType::InSensor;
    l->goal.itemCount = 9;
    for (int i = 0; i < 9; ++i)
    {
        l->goal.itemHandles[i] = l->itemInfos[i].handle;
        l->goal.itemHandles2[i] = l->itemInfos[100 + i].handle;
    }
    l->goal.timeLimit = 45;
    l->goal.height = 1.25f;
    l->goal.width = -0.75f;
    l->goal.angle = 0.5f;
    l->goal.negated = true;
    l->rewardId = 12;
    l->tested = true;
    l->sharedPublicly = true;
    return l;
}

// An item entry with its handle (counter 2) and `points` attachment entries
// in use, all free.
inline LevelLayout::ItemInfo Entry(unsigned kind, unsigned slot, gw::Vec2 center, uint32_t flags = 0, int points = 0)
{
    LevelLayout::ItemInfo item;
    item.type = static_cast<int32_t>(kind);
    item.handle = MakeHandle(slot, 2, kind);
    item.center = center;
    item.angle = 0.25f;
    item.flags = flags;
    item.attachmentCount = points;
    return item;
}

// A level of kinds the program builds: the world bound, two hooks tied to
// each other (each has one point), a fixed tennis ball, a mirrored box and a
// soccer ball; a tray of two kinds; the goal is the tennis ball falling below
// 0.5 m.
inline std::unique_ptr<LevelLayout> BuildableLayout()
{
    std::unique_ptr<LevelLayout> l(new LevelLayout());
    std::strcpy(l->title, "Buildable");
    std::strcpy(l->authorName, "Author");
    std::strcpy(l->description, "Two hooks");
    l->backgroundIndex = 2;
    l->rewardId = 4;
    l->tested = true;
    l->levelIndex = 6;
    const LevelLayout::ItemInfo items[] = {
        Entry(ItemType::WorldBound, 40, gw::Vec2{0.0f, 0.0f}),
        Entry(ItemType::Hook, 41, gw::Vec2{1.0f, 2.0f}, LevelLayout::ItemFixed, 1),
        Entry(ItemType::TennisBall, 7, gw::Vec2{1.5f, 1.0f}, LevelLayout::ItemFixed),
        Entry(ItemType::Hook, 3, gw::Vec2{1.0f, 1.9f}, 0, 1),
        Entry(ItemType::SmallBox, 100, gw::Vec2{2.5f, 0.5f}, LevelLayout::ItemMirrored),
        Entry(ItemType::SoccerBall, 9, gw::Vec2{0.5f, 0.5f}),
    };
    l->itemCount = 6;
    for (int i = 0; i < 6; ++i)
        l->itemInfos[i] = items[i];
    l->itemInfos[1].attachments[0] = LevelLayout::Attachment{2, 3, 0};
    l->itemInfos[3].attachments[0] = LevelLayout::Attachment{2, 1, 0};
    l->toolboxSlotCount = 2;
    l->toolboxSlots[0] = LevelLayout::ToolboxSlot{ItemType::SmallBox, 2};
    l->toolboxSlots[1] = LevelLayout::ToolboxSlot{ItemType::TennisBall, -1};
    l->goal.type = gw::GoalType::BelowHeight;
    l->goal.itemCount = 1;
    l->goal.itemHandles[0] = l->itemInfos[2].handle;
    l->goal.height = 0.5f;
    return l;
}

// A level with a rope: the world bound, two fixed hooks 0.5 m apart and a
// rope whose ends are tied to them, laid straight from the first hook's
// point to the second's, and a tennis ball; the goal is the ball falling
// below 0.5 m.
inline std::unique_ptr<LevelLayout> RopeLayout()
{
    std::unique_ptr<LevelLayout> l(new LevelLayout());
    std::strcpy(l->title, "Rope");
    std::strcpy(l->authorName, "Author");
    l->backgroundIndex = 2;
    l->levelIndex = 2;
    const float pointY = 2.0f - 0.03f;  // a hook's point lies 0.03 m below it
    LevelLayout::ItemInfo items[] = {
        Entry(ItemType::WorldBound, 40, gw::Vec2{0.0f, 0.0f}),
        Entry(ItemType::Hook, 41, gw::Vec2{1.0f, 2.0f}, LevelLayout::ItemFixed, 1),
        Entry(ItemType::Hook, 42, gw::Vec2{1.5f, 2.0f}, LevelLayout::ItemFixed, 1),
        Entry(ItemType::Rope, 5, gw::Vec2{1.0f, pointY}, 0, 2),
        Entry(ItemType::TennisBall, 7, gw::Vec2{2.5f, 1.0f}, LevelLayout::ItemFixed),
    };
    for (LevelLayout::ItemInfo& item : items)
        item.angle = 0.0f;
    items[3].ropeEndPos = gw::Vec2{0.5f, 0.0f};
    l->itemCount = 5;
    for (int i = 0; i < 5; ++i)
        l->itemInfos[i] = items[i];
    l->itemInfos[1].attachments[0] = LevelLayout::Attachment{2, 3, 0};
    l->itemInfos[3].attachments[0] = LevelLayout::Attachment{2, 1, 0};
    l->itemInfos[2].attachments[0] = LevelLayout::Attachment{2, 3, 1};
    l->itemInfos[3].attachments[1] = LevelLayout::Attachment{2, 2, 0};
    l->toolboxSlotCount = 1;
    l->toolboxSlots[0] = LevelLayout::ToolboxSlot{ItemType::Rope, 1};
    l->goal.type = gw::GoalType::BelowHeight;
    l->goal.itemCount = 1;
    l->goal.itemHandles[0] = l->itemInfos[4].handle;
    l->goal.height = 0.5f;
    return l;
}

// A level with scissors and stars: the world bound; a fixed hook at
// (1, 2.5) with a 0.6 m rope hanging from it (first end tied, second free);
// open scissors at (0.925, 2.2) pointing right, so that their cut circle
// (radius half their size of about 0.15 m) is centred on the rope; a tennis
// ball above the scissors' handle rings that falls onto them; three stars
// stacked at x = 2 under a second tennis ball that falls through all of
// them. The goal is the second ball falling below 0.3 m.
inline std::unique_ptr<LevelLayout> ScissorsStarsLayout()
{
    std::unique_ptr<LevelLayout> l(new LevelLayout());
    std::strcpy(l->title, "Scissors");
    std::strcpy(l->authorName, "Author");
    l->backgroundIndex = 1;
    l->levelIndex = 3;
    LevelLayout::ItemInfo items[] = {
        Entry(ItemType::WorldBound, 40, gw::Vec2{0.0f, 0.0f}),
        Entry(ItemType::Hook, 41, gw::Vec2{1.0f, 2.5f}, LevelLayout::ItemFixed, 1),
        Entry(ItemType::Rope, 5, gw::Vec2{1.0f, 2.47f}, 0, 2),
        Entry(ItemType::Scissors, 6, gw::Vec2{0.925f, 2.2f}, LevelLayout::ItemFixed),
        Entry(ItemType::TennisBall, 7, gw::Vec2{0.835f, 2.45f}, LevelLayout::ItemFixed),
        Entry(ItemType::Star, 8, gw::Vec2{2.0f, 1.2f}, LevelLayout::ItemFixed),
        Entry(ItemType::Star, 9, gw::Vec2{2.0f, 0.9f}, LevelLayout::ItemFixed),
        Entry(ItemType::Star, 10, gw::Vec2{2.0f, 0.6f}, LevelLayout::ItemFixed),
        Entry(ItemType::TennisBall, 11, gw::Vec2{2.0f, 1.6f}, LevelLayout::ItemFixed),
    };
    for (LevelLayout::ItemInfo& item : items)
        item.angle = 0.0f;
    items[2].ropeEndPos = gw::Vec2{0.0f, -0.6f};
    l->itemCount = 9;
    for (int i = 0; i < 9; ++i)
        l->itemInfos[i] = items[i];
    l->itemInfos[1].attachments[0] = LevelLayout::Attachment{2, 2, 0};
    l->itemInfos[2].attachments[0] = LevelLayout::Attachment{2, 1, 0};
    l->toolboxSlotCount = 2;
    l->toolboxSlots[0] = LevelLayout::ToolboxSlot{ItemType::Scissors, 1};
    l->toolboxSlots[1] = LevelLayout::ToolboxSlot{ItemType::Star, 1};
    l->goal.type = gw::GoalType::BelowHeight;
    l->goal.itemCount = 1;
    l->goal.itemHandles[0] = l->itemInfos[8].handle;
    l->goal.height = 0.3f;
    return l;
}

// A level of the kinds that are only shapes: the world bound, a bucket on
// the floor with a pinball above it, a book of size 2, a fixed straight pipe
// snapped to a 90-degree pipe, a billboard with item data 5, a lamp and a
// basket; the goal is the ball lying in the bucket.
inline std::unique_ptr<LevelLayout> ShapesLayout()
{
    std::unique_ptr<LevelLayout> l(new LevelLayout());
    std::strcpy(l->title, "Shapes");
    std::strcpy(l->authorName, "Author");
    l->backgroundIndex = 1;
    l->levelIndex = 4;
    LevelLayout::ItemInfo items[] = {
        Entry(ItemType::WorldBound, 40, gw::Vec2{0.0f, 0.0f}),
        Entry(ItemType::Bucket, 1, gw::Vec2{1.0f, 0.1f}, LevelLayout::ItemFixed, 1),
        Entry(ItemType::Book, 2, gw::Vec2{0.5f, 0.2f}),
        Entry(ItemType::Pipe, 3, gw::Vec2{2.0f, 1.2f}, LevelLayout::ItemFixed, 2),
        Entry(ItemType::Pipe90, 4, gw::Vec2{2.3f, 1.2f}, LevelLayout::ItemMirrored, 2),
        Entry(ItemType::Billboard, 5, gw::Vec2{1.7f, 2.0f}, LevelLayout::ItemFixed),
        Entry(ItemType::Lamp, 6, gw::Vec2{2.7f, 0.2f}, 0, 1),
        Entry(ItemType::Basket, 7, gw::Vec2{3.1f, 0.1f}),
        Entry(ItemType::Pinball, 8, gw::Vec2{1.0f, 0.6f}),
    };
    for (LevelLayout::ItemInfo& item : items)
        item.angle = 0.0f;
    items[2].itemData = 2;
    items[5].itemData = 5;
    l->itemCount = 9;
    for (int i = 0; i < 9; ++i)
        l->itemInfos[i] = items[i];
    l->itemInfos[3].attachments[0] = LevelLayout::Attachment{1, 4, 1};
    l->itemInfos[4].attachments[1] = LevelLayout::Attachment{1, 3, 0};
    l->toolboxSlotCount = 2;
    l->toolboxSlots[0] = LevelLayout::ToolboxSlot{ItemType::Pipe90, 1};
    l->toolboxSlots[1] = LevelLayout::ToolboxSlot{ItemType::Book, 2};
    l->goal.type = gw::GoalType::InSensor;
    l->goal.itemCount = 1;
    l->goal.itemHandles[0] = l->itemInfos[1].handle;
    l->goal.itemHandles2[0] = l->itemInfos[8].handle;
    return l;
}

// A level with a balloon and a magnet: the world bound; a balloon at
// (1, 1.5) whose tie point holds the first end of a 0.5 m rope, whose other
// end holds a bucket; fixed open scissors high above, their lower tip over
// the balloon; a fixed magnet at (2.6, 1.2) mirrored to face left, with a
// pinball 0.4 m to its left. The goal is the bucket rising above 1 m.
inline std::unique_ptr<LevelLayout> BalloonMagnetLayout()
{
    std::unique_ptr<LevelLayout> l(new LevelLayout());
    std::strcpy(l->title, "Balloon");
    std::strcpy(l->authorName, "Author");
    l->backgroundIndex = 1;
    l->levelIndex = 5;
    LevelLayout::ItemInfo items[] = {
        Entry(ItemType::WorldBound, 40, gw::Vec2{0.0f, 0.0f}),
        Entry(ItemType::Balloon, 1, gw::Vec2{1.0f, 1.5f}, 0, 1),
        Entry(ItemType::Rope, 2, gw::Vec2{1.0f, 1.25f}, 0, 2),
        Entry(ItemType::Bucket, 3, gw::Vec2{1.0f, 0.49f}, 0, 1),
        Entry(ItemType::Scissors, 4, gw::Vec2{0.875f, 2.4f}, LevelLayout::ItemFixed),
        Entry(ItemType::Magnet, 5, gw::Vec2{2.6f, 1.2f}, LevelLayout::ItemFixed | LevelLayout::ItemMirrored),
        Entry(ItemType::Pinball, 6, gw::Vec2{2.2f, 1.2f}),
    };
    for (LevelLayout::ItemInfo& item : items)
        item.angle = 0.0f;
    items[2].ropeEndPos = gw::Vec2{0.0f, -0.5f};
    l->itemCount = 7;
    for (int i = 0; i < 7; ++i)
        l->itemInfos[i] = items[i];
    l->itemInfos[1].attachments[0] = LevelLayout::Attachment{2, 2, 0};
    l->itemInfos[2].attachments[0] = LevelLayout::Attachment{2, 1, 0};
    l->itemInfos[2].attachments[1] = LevelLayout::Attachment{2, 3, 0};
    l->itemInfos[3].attachments[0] = LevelLayout::Attachment{2, 2, 1};
    l->toolboxSlotCount = 2;
    l->toolboxSlots[0] = LevelLayout::ToolboxSlot{ItemType::Balloon, 1};
    l->toolboxSlots[1] = LevelLayout::ToolboxSlot{ItemType::Magnet, -1};
    l->goal.type = gw::GoalType::AboveHeight;
    l->goal.itemCount = 1;
    l->goal.itemHandles[0] = l->itemInfos[3].handle;
    l->goal.height = 1.0f;
    return l;
}

// A level with a spring and a bumper: the world bound, a bowling ball above
// a spring and a tennis ball above a fixed bumper.
inline std::unique_ptr<LevelLayout> SpringBumperLayout()
{
    std::unique_ptr<LevelLayout> l(new LevelLayout());
    std::strcpy(l->title, "Springs");
    std::strcpy(l->authorName, "Author");
    l->backgroundIndex = 2;
    l->levelIndex = 7;
    LevelLayout::ItemInfo items[] = {
        Entry(ItemType::WorldBound, 40, gw::Vec2{0.0f, 0.0f}),
        Entry(ItemType::Spring, 1, gw::Vec2{1.0f, 0.6f}),
        Entry(ItemType::BowlingBall, 2, gw::Vec2{1.0f, 2.0f}),
        Entry(ItemType::Bumper, 3, gw::Vec2{3.0f, 1.0f}, LevelLayout::ItemFixed),
        Entry(ItemType::TennisBall, 4, gw::Vec2{3.0f, 2.0f}),
    };
    for (LevelLayout::ItemInfo& item : items)
        item.angle = 0.0f;
    l->itemCount = 5;
    for (int i = 0; i < 5; ++i)
        l->itemInfos[i] = items[i];
    l->toolboxSlotCount = 2;
    l->toolboxSlots[0] = LevelLayout::ToolboxSlot{ItemType::Spring, 2};
    l->toolboxSlots[1] = LevelLayout::ToolboxSlot{ItemType::Bumper, 1};
    return l;
}

// A level with a doll, skateboards, trucks and helicopters, left to right
// on the floor: a doll sitting on a skateboard; a mirrored skateboard with a
// radio controller dropped on it; a mirrored truck whose controller has a
// small box resting on its button, a helicopter whose controller has one
// too; a truck and a mirrored helicopter whose controllers are left alone.
// Each vehicle is linked both ways to its controller.
inline std::unique_ptr<LevelLayout> DollVehiclesLayout()
{
    std::unique_ptr<LevelLayout> l(new LevelLayout());
    std::strcpy(l->title, "Vehicles");
    std::strcpy(l->authorName, "Author");
    l->backgroundIndex = 1;
    l->levelIndex = 11;
    const float floor = 0.041f;   // a controller standing on the floor
    const float onButton = 0.25f;  // a small box resting on its button
    LevelLayout::ItemInfo items[] = {
        Entry(ItemType::WorldBound, 40, gw::Vec2{0.0f, 0.0f}),
        Entry(ItemType::Doll, 1, gw::Vec2{0.35f, 0.45f}, 0, 1),
        Entry(ItemType::Skateboard, 2, gw::Vec2{0.35f, 0.15f}),
        Entry(ItemType::Skateboard, 3, gw::Vec2{0.75f, 0.15f}, LevelLayout::ItemMirrored),
        Entry(ItemType::Truck, 4, gw::Vec2{1.05f, 0.2f}, LevelLayout::ItemMirrored, 1),
        Entry(ItemType::RadioController, 5, gw::Vec2{0.12f, floor}, LevelLayout::ItemFixed),
        Entry(ItemType::SmallBox, 6, gw::Vec2{0.12f, onButton}),
        Entry(ItemType::Truck, 7, gw::Vec2{2.64f, 0.2f}, 0, 1),
        Entry(ItemType::RadioController, 8, gw::Vec2{2.32f, floor}),
        Entry(ItemType::Helicopter, 9, gw::Vec2{1.95f, 0.2f}, 0, 1),
        Entry(ItemType::RadioController, 10, gw::Vec2{1.35f, floor}, LevelLayout::ItemFixed),
        Entry(ItemType::SmallBox, 11, gw::Vec2{1.35f, onButton}),
        Entry(ItemType::Helicopter, 12, gw::Vec2{3.12f, 0.2f}, LevelLayout::ItemMirrored, 1),
        Entry(ItemType::RadioController, 13, gw::Vec2{0.75f, 0.5f}),
    };
    const int count = static_cast<int>(sizeof items / sizeof items[0]);
    for (LevelLayout::ItemInfo& item : items)
        item.angle = 0.0f;
    auto link = [&items](int a, int b) {
        items[a].itemData = static_cast<int32_t>(items[b].handle.value);
        items[b].itemData = static_cast<int32_t>(items[a].handle.value);
    };
    link(4, 5);
    link(7, 8);
    link(9, 10);
    link(12, 13);
    l->itemCount = count;
    for (int i = 0; i < count; ++i)
        l->itemInfos[i] = items[i];
    l->toolboxSlotCount = 2;
    l->toolboxSlots[0] = LevelLayout::ToolboxSlot{ItemType::Truck, 1};
    l->toolboxSlots[1] = LevelLayout::ToolboxSlot{ItemType::Helicopter, 1};
    return l;
}

// A level with slingshots and zip lines: the world bound; a fixed slingshot
// pulled back with a tennis ball in its pouch and a mirrored one with an
// empty pouch; a fixed zip line running down to the right and a movable one
// running down to the left.
inline std::unique_ptr<LevelLayout> SlingshotZipLineLayout()
{
    std::unique_ptr<LevelLayout> l(new LevelLayout());
    std::strcpy(l->title, "Launch");
    std::strcpy(l->authorName, "Author");
    l->backgroundIndex = 1;
    l->levelIndex = 6;
    LevelLayout::ItemInfo items[] = {
        Entry(ItemType::WorldBound, 40, gw::Vec2{0.0f, 0.0f}),
        Entry(ItemType::Slingshot, 1, gw::Vec2{1.0f, 0.3f}, LevelLayout::ItemFixed),
        Entry(ItemType::TennisBall, 2, gw::Vec2{0.7f, 0.4f}),
        Entry(ItemType::Slingshot, 3, gw::Vec2{3.0f, 0.3f}, LevelLayout::ItemMirrored),
        Entry(ItemType::ZipLine, 4, gw::Vec2{0.5f, 2.5f}, LevelLayout::ItemFixed, 1),
        Entry(ItemType::ZipLine, 5, gw::Vec2{3.0f, 2.0f}, 0, 1),
    };
    for (LevelLayout::ItemInfo& item : items)
        item.angle = 0.0f;
    items[1].ropeEndPos = gw::Vec2{-0.3f, 0.1f};
    items[3].ropeEndPos = gw::Vec2{-0.2f, 0.0f};
    items[4].ropeEndPos = gw::Vec2{2.0f, -1.0f};
    items[5].ropeEndPos = gw::Vec2{-1.0f, -0.3f};
    l->itemCount = 6;
    for (int i = 0; i < 6; ++i)
        l->itemInfos[i] = items[i];
    l->toolboxSlotCount = 2;
    l->toolboxSlots[0] = LevelLayout::ToolboxSlot{ItemType::Slingshot, 1};
    l->toolboxSlots[1] = LevelLayout::ToolboxSlot{ItemType::ZipLine, 2};
    return l;
}

// A level with darts and paper planes: the world bound; two fixed shelves
// at y = 0.8 with a dart 0.7 m above each, pointing down: the first plain,
// the second mirrored (its tip on its local -x side, turned by +pi/2); a
// paper plane and a mirrored one high up. The goal is the first dart
// touching the shelf under it.
inline std::unique_ptr<LevelLayout> DartPlaneLayout()
{
    std::unique_ptr<LevelLayout> l(new LevelLayout());
    std::strcpy(l->title, "Darts");
    std::strcpy(l->authorName, "Author");
    l->backgroundIndex = 2;
    l->levelIndex = 5;
    LevelLayout::ItemInfo items[] = {
        Entry(ItemType::WorldBound, 40, gw::Vec2{0.0f, 0.0f}),
        Entry(ItemType::Shelf, 1, gw::Vec2{1.0f, 0.8f}, LevelLayout::ItemFixed),
        Entry(ItemType::Dart, 2, gw::Vec2{1.0f, 1.5f}),
        Entry(ItemType::Dart, 3, gw::Vec2{2.0f, 1.5f}, LevelLayout::ItemMirrored),
        Entry(ItemType::Plane, 4, gw::Vec2{0.5f, 2.5f}),
        Entry(ItemType::Shelf, 5, gw::Vec2{2.0f, 0.8f}, LevelLayout::ItemFixed),
        Entry(ItemType::Plane, 6, gw::Vec2{3.0f, 2.5f}, LevelLayout::ItemMirrored),
    };
    for (LevelLayout::ItemInfo& item : items)
        item.angle = 0.0f;
    items[2].angle = -1.5707963f;
    items[3].angle = 1.5707963f;
    l->itemCount = 7;
    for (int i = 0; i < 7; ++i)
        l->itemInfos[i] = items[i];
    l->toolboxSlotCount = 2;
    l->toolboxSlots[0] = LevelLayout::ToolboxSlot{ItemType::Dart, 1};
    l->toolboxSlots[1] = LevelLayout::ToolboxSlot{ItemType::Plane, 2};
    l->goal.type = gw::GoalType::TouchItem;
    l->goal.itemCount = 1;
    l->goal.itemHandles[0] = l->itemInfos[2].handle;
    l->goal.itemHandles2[0] = l->itemInfos[1].handle;
    return l;
}

// A level with a boxing glove and piggy banks: the world bound; a fixed
// glove low over the floor with a billiards ball above its trigger and a
// piggy bank in front of its fist; a fixed mirrored glove high up and a
// mirrored piggy bank behind the first glove. The goal is the first piggy bank touching anything.
inline std::unique_ptr<LevelLayout> GlovePiggyLayout()
{
    std::unique_ptr<LevelLayout> l(new LevelLayout());
    std::strcpy(l->title, "Punch");
    std::strcpy(l->authorName, "Author");
    l->backgroundIndex = 0;
    l->levelIndex = 5;
    LevelLayout::ItemInfo items[] = {
        Entry(ItemType::WorldBound, 40, gw::Vec2{0.0f, 0.0f}),
        Entry(ItemType::BoxingGlove, 1, gw::Vec2{1.0f, 0.25f}, LevelLayout::ItemFixed),
        Entry(ItemType::BilliardsBall, 2, gw::Vec2{0.8f, 1.2f}),
        Entry(ItemType::Piggy, 3, gw::Vec2{1.8f, 0.3f}),
        Entry(ItemType::BoxingGlove, 4, gw::Vec2{3.0f, 2.0f}, LevelLayout::ItemFixed | LevelLayout::ItemMirrored),
        Entry(ItemType::Piggy, 5, gw::Vec2{0.4f, 0.3f}, LevelLayout::ItemMirrored),
    };
    for (LevelLayout::ItemInfo& item : items)
        item.angle = 0.0f;
    l->itemCount = 6;
    for (int i = 0; i < 6; ++i)
        l->itemInfos[i] = items[i];
    l->toolboxSlotCount = 2;
    l->toolboxSlots[0] = LevelLayout::ToolboxSlot{ItemType::BoxingGlove, 1};
    l->toolboxSlots[1] = LevelLayout::ToolboxSlot{ItemType::Piggy, 2};
    l->goal.type = gw::GoalType::TouchAnything;
    l->goal.itemCount = 1;
    l->goal.itemHandles[0] = l->itemInfos[3].handle;
    return l;
}

// A level-file dictionary written by hand: keys and their XML values in
// order. Values are set and erased key by key to make damaged files.
class Dict
{
public:
    Dict& Set(const std::string& key, const std::string& value)
    {
        for (auto& entry : m_entries)
        {
            if (entry.first == key)
            {
                entry.second = value;
                return *this;
            }
        }
        m_entries.emplace_back(key, value);
        return *this;
    }

    Dict& Erase(const std::string& key)
    {
        for (size_t i = 0; i < m_entries.size(); ++i)
        {
            if (m_entries[i].first == key)
            {
                m_entries.erase(m_entries.begin() + static_cast<long>(i));
                break;
            }
        }
        return *this;
    }

    std::string Body() const
    {
        std::string text;
        for (const auto& entry : m_entries)
            text += "<key>" + entry.first + "</key>" + entry.second;
        return text;
    }

    std::string Xml() const { return "<dict>" + Body() + "</dict>"; }

private:
    std::vector<std::pair<std::string, std::string>> m_entries;
};

inline std::string Int(long long value)
{
    return "<integer>" + std::to_string(value) + "</integer>";
}

inline std::string Real(const std::string& text)
{
    return "<real>" + text + "</real>";
}

inline std::string Str(const std::string& text)
{
    return "<string>" + text + "</string>";
}

inline std::string IntArray(const std::vector<long long>& values)
{
    std::string text = "<array>";
    for (long long v : values)
        text += Int(v);
    return text + "</array>";
}

inline std::string Document(const std::string& topBody)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<plist version=\"1.0\"><dict>" + topBody +
           "</dict></plist>\n";
}

inline Dict Attachment(int state, int objectIndex, int index)
{
    return Dict().Set("state", Int(state)).Set("objectIndex", Int(objectIndex)).Set("index", Int(index));
}

inline Dict Item(unsigned kind, unsigned slot, const std::string& x, const std::string& y)
{
    return Dict()
        .Set("type", Int(kind))
        .Set("handle", Int(static_cast<int32_t>(MakeHandle(slot, 1, kind).value)))
        .Set("center_x", Real(x))
        .Set("center_y", Real(y))
        .Set("angle", Real("0"))
        .Set("flags", Int(0))
        .Set("ropeEndPos_x", Real("0"))
        .Set("ropeEndPos_y", Real("0"))
        .Set("itemData", Int(0))
        .Set("attachmentCount", Int(0));
}

// A small level file as separate parts, so that each can be damaged: a tray
// of two kinds and five items (world bound, tennis ball, hook and box tied
// together, and a truck with its radio controller).
struct LevelText
{
    Dict top;
    std::vector<Dict> slots;
    std::vector<Dict> items;
    Dict goal;
    bool writeGoal = true;
    int itemCountKey = -1;  // the "itemCount" written; -1 the number of items
    int slotCountKey = -1;

    LevelText()
    {
        top.Set("version", Int(7))
            .Set("title", Str("Small"))
            .Set("description", Str("A ball and a box"))
            .Set("authorName", Str("Tester"))
            .Set("serverPath", Str(""))
            .Set("backgroundIndex", Int(1));
        slots.push_back(Dict().Set("type", Int(ItemType::TennisBall)).Set("amount", Int(2)));
        slots.push_back(Dict().Set("type", Int(ItemType::Shelf)).Set("amount", Int(-1)));
        items.push_back(Item(ItemType::WorldBound, 0, "0", "0"));
        items.push_back(Item(ItemType::TennisBall, 1, "1", "2"));
        items.push_back(Item(ItemType::Hook, 2, "0.5", "1.5"));
        items.push_back(Item(ItemType::SmallBox, 3, "0.5", "1.2"));
        items[2].Set("attachmentCount", Int(1)).Set("attachments_0", Attachment(2, 3, 0).Xml());
        items[3].Set("attachmentCount", Int(1)).Set("attachments_0", Attachment(2, 2, 0).Xml());
        items.push_back(Item(ItemType::Truck, 4, "2", "0.2"));
        items.push_back(Item(ItemType::RadioController, 5, "2.5", "0.2"));
        items[4].Set("itemData", Int(static_cast<int32_t>(MakeHandle(5, 1, ItemType::RadioController).value)));
        items[5].Set("itemData", Int(static_cast<int32_t>(MakeHandle(4, 1, ItemType::Truck).value)));
        goal.Set("type", Int(gw::GoalType::BelowHeight))
            .Set("itemCount", Int(1))
            .Set("itemHandles", IntArray({static_cast<int32_t>(MakeHandle(1, 1, ItemType::TennisBall).value), 0, 0,
                                          0, 0, 0, 0, 0, 0}))
            .Set("itemHandles2", IntArray({0, 0, 0, 0, 0, 0, 0, 0, 0}))
            .Set("timeLimit", Int(0))
            .Set("height", Real("0.5"))
            .Set("width", Real("0"))
            .Set("angle", Real("0"))
            .Set("negated", "<false/>");
    }

    std::string Text() const
    {
        Dict all = top;
        all.Set("toolboxSlotCount", Int(slotCountKey >= 0 ? slotCountKey : static_cast<long long>(slots.size())));
        for (size_t i = 0; i < slots.size(); ++i)
            all.Set("toolboxSlots_" + std::to_string(i), slots[i].Xml());
        all.Set("itemCount", Int(itemCountKey >= 0 ? itemCountKey : static_cast<long long>(items.size())));
        for (size_t i = 0; i < items.size(); ++i)
            all.Set("itemInfos_" + std::to_string(i), items[i].Xml());
        if (writeGoal)
            all.Set("goal", goal.Xml());
        all.Set("rewardId", Int(0)).Set("tested", "<true/>").Set("sharedPublicly", "<false/>");
        return Document(all.Body());
    }
};

// One row of the damaged-file table: the file's text and whether the reader
// accepts it; a refusal's reason contains `reasonPart`.
struct BadInput
{
    std::string name;
    std::string text;
    bool accepted;
    std::string reasonPart;
};

// The text with its first `from` replaced by `to`; `from` must occur.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    else
        text = "<missing pattern>";
    return text;
}

template <class Change>
std::string Changed(Change change)
{
    LevelText level;
    change(level);
    return level.Text();
}

// A file of the level-file fuzz corpus, whole.
inline std::string CorpusFile(const std::string& name)
{
    std::ifstream in(std::string(ZO_TEST_DATA_DIR) + "/fuzz/level_file/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<BadInput> BadInputs()
{
    std::vector<BadInput> rows;
    auto add = [&rows](const std::string& name, const std::string& text, bool accepted, const std::string& part) {
        rows.push_back(BadInput{name, text, accepted, part});
    };
    add("not_a_plist", "this is not a property list", false, "");
    add("empty", "", false, "");
    add("wrong_key", Document("<key>levels</key>" + Int(1)), false, "\"goal\" is missing");
    add("version_8", Changed([](LevelText& l) { l.top.Set("version", Int(8)); }), false, "version 8");
    add("version_minus_1", Changed([](LevelText& l) { l.top.Set("version", Int(-1)); }), false, "version -1");
    add("no_version", Changed([](LevelText& l) { l.top.Erase("version"); }), true, "");
    auto withRope = [](const std::string& x, const std::string& y) {
        return Changed([&](LevelText& l) {
            l.items.push_back(Item(ItemType::Rope, 6, "1", "1").Set("ropeEndPos_x", Real(x)).Set("ropeEndPos_y", Real(y)));
        });
    };
    add("rope_5_m_long", withRope("3", "-4"), true, "");
    add("rope_5_01_m_long", withRope("3", "-4.01"), false, "the rope is longer than 5 m");
    auto withEnd = [](unsigned kind, const std::string& x, const std::string& y) {
        return Changed([&](LevelText& l) {
            l.items.push_back(Item(kind, 6, "1", "1").Set("ropeEndPos_x", Real(x)).Set("ropeEndPos_y", Real(y)));
        });
    };
    add("zip_line_0_039_m_long", withEnd(ItemType::ZipLine, "0.039", "0"), false,
        "the zip line is shorter than 0.04 m");
    add("zip_line_0_05_m_long", withEnd(ItemType::ZipLine, "0.03", "-0.04"), true, "");
    add("slingshot_pouch_3_m_out", withEnd(ItemType::Slingshot, "-3", "2"), true, "");
    // A rope is judged where its tied ends will lie once the level is built:
    // item 8, a 0.5 m rope at (10, 1.9), tied to the points of hook 6 at
    // (0.5, 2) and hook 7 at (x, 2), both points 0.03 m below their hooks.
    auto withTiedRope = [](const std::string& x, bool tieFirst, const std::string& endX) {
        return Changed([&](LevelText& l) {
            l.items.push_back(Item(ItemType::Hook, 6, "0.5", "2"));
            l.items.push_back(Item(ItemType::Hook, 7, x, "2").Set("attachmentCount", Int(1)).Set(
                "attachments_0", Attachment(2, 8, 1).Xml()));
            l.items.push_back(Item(ItemType::Rope, 8, "10", "1.9")
                                  .Set("ropeEndPos_x", Real(endX))
                                  .Set("attachmentCount", Int(2))
                                  .Set("attachments_1", Attachment(2, 7, 0).Xml()));
            if (tieFirst)
            {
                l.items[6].Set("attachmentCount", Int(1)).Set("attachments_0", Attachment(2, 8, 0).Xml());
                l.items[8].Set("attachments_0", Attachment(2, 6, 0).Xml());
            }
            else
            {
                l.items[8].Set("attachments_0", Attachment(0, -1, -1).Xml());
            }
        });
    };
    add("rope_tied_4_9_m_apart", withTiedRope("5.4", true, "0.5"), true, "");
    add("rope_tied_5_1_m_apart", withTiedRope("5.6", true, "0.5"), false,
        "itemInfos_8: the rope's tied ends lie more than 5 m apart");
    add("rope_tied_far_apart", withTiedRope("100", true, "0.5"), false,
        "itemInfos_8: the rope's tied ends lie more than 5 m apart");
    // Tied at its second end only, the rope moves whole: its first end would
    // come to lie 0.5 m to the right of a hook at 99.9 m.
    add("rope_tied_at_one_end_beyond_100m", withTiedRope("99.9", false, "-0.5"), false,
        "itemInfos_8: the rope's tied end lies beyond 100 m");
    add("rope_tied_at_one_end_within_100m", withTiedRope("99.9", false, "0.5"), true, "");
    // What a long fuzz run found: a 0.5 m rope (item 3) tied to hooks 100 m
    // apart. Its text is a seed of the corpus already.
    add("repro_rope_tied_far_apart", CorpusFile("repro_level_rope_tied_far_apart.plist"), false,
        "itemInfos_3: the rope's tied ends lie more than 5 m apart");
    auto withBook = [](int size) {
        return Changed([size](LevelText& l) { l.items.push_back(Item(ItemType::Book, 6, "1", "1").Set("itemData", Int(size))); });
    };
    add("book_size_3", withBook(3), true, "");
    add("book_size_4", withBook(4), false, "the book's size 4 is not 0 to 3");
    add("book_size_minus_1", withBook(-1), false, "the book's size -1 is not 0 to 3");
    add("item_count_127", Changed([](LevelText& l) { l.itemCountKey = 127; }), false, "\"itemCount\" is 127");
    add("item_count_minus_1",
        Replaced(LevelText().Text(), "<key>itemCount</key><integer>6</integer>",
                 "<key>itemCount</key><integer>-1</integer>"),
        false, "\"itemCount\" is -1");
    add("slot_count_65", Changed([](LevelText& l) { l.slotCountKey = 65; }), false, "\"toolboxSlotCount\" is 65");
    add("slot_count_minus_1",
        Replaced(LevelText().Text(), "<key>toolboxSlotCount</key><integer>2</integer>",
                 "<key>toolboxSlotCount</key><integer>-1</integer>"),
        false, "\"toolboxSlotCount\" is -1");
    add("attachment_count_3", Changed([](LevelText& l) { l.items[1].Set("attachmentCount", Int(3)); }), false,
        "\"attachmentCount\" is 3");
    add("attachment_count_minus_1", Changed([](LevelText& l) { l.items[1].Set("attachmentCount", Int(-1)); }), false,
        "\"attachmentCount\" is -1");
    add("handle_array_10",
        Changed([](LevelText& l) { l.goal.Set("itemHandles", IntArray({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})); }), false,
        "more than 9");
    add("no_goal", Changed([](LevelText& l) { l.writeGoal = false; }), false, "\"goal\" is missing");
    add("no_center_x", Changed([](LevelText& l) { l.items[1].Erase("center_x"); }), false,
        "itemInfos_1: \"center_x\" is missing");
    add("no_item_3", Changed([](LevelText& l) { l.itemCountKey = 7; }), false, "\"itemInfos_6\" is missing");
    add("no_itemInfos_3", Replaced(LevelText().Text(), "<key>itemInfos_3</key>", "<key>itemInfos_x</key>"), false,
        "\"itemInfos_3\" is missing");
    add("string_for_integer", Changed([](LevelText& l) { l.top.Set("backgroundIndex", Str("1")); }), false,
        "\"backgroundIndex\" is not an integer");
    add("integer_for_real", Changed([](LevelText& l) { l.items[1].Set("angle", Int(1)); }), false,
        "\"angle\" is not a real");
    add("nan", Changed([](LevelText& l) { l.items[1].Set("center_y", Real("nan")); }), false, "");
    add("infinite", Changed([](LevelText& l) { l.goal.Set("height", Real("inf")); }), false, "");
    add("position_beyond_100m", Changed([](LevelText& l) { l.items[1].Set("center_x", Real("100.5")); }), false,
        "\"center_x\" is beyond 100");
    add("rope_end_beyond_100m", Changed([](LevelText& l) { l.items[1].Set("ropeEndPos_y", Real("-1e30")); }), false,
        "\"ropeEndPos_y\" is beyond 100");
    add("angle_1e300", Changed([](LevelText& l) { l.items[1].Set("angle", Real("1e300")); }), false,
        "\"angle\" is beyond");
    add("handle_kind_0",
        Changed([](LevelText& l) {
            l.items[1].Set("type", Int(0)).Set("handle", Int(MakeHandle(1, 1, 0).value));
        }),
        false, "kind 0");
    add("handle_kind_43",
        Changed([](LevelText& l) {
            l.items[1].Set("type", Int(43)).Set("handle", Int(static_cast<int32_t>(MakeHandle(1, 1, 43).value)));
        }),
        false, "kind 43");
    add("handle_repeated",
        Changed([](LevelText& l) {
            l.items[1].Set("handle", Int(static_cast<int32_t>(MakeHandle(2, 5, ItemType::TennisBall).value)));
        }),
        false, "repeats");
    add("handle_found_by_the_empty_handle",
        Changed([](LevelText& l) {
            l.items[0].Set("handle", Int(static_cast<int32_t>(MakeHandle(0, 0, ItemType::WorldBound).value)));
        }),
        false, "which the empty handle finds");
    add("type_not_handle_kind", Changed([](LevelText& l) { l.items[1].Set("type", Int(ItemType::Billboard)); }),
        false, "not the kind of its handle");
    add("tray_kind_0", Changed([](LevelText& l) { l.slots[1].Set("type", Int(0)); }), false, "kind 0");
    add("tray_kind_repeated", Changed([](LevelText& l) { l.slots[1].Set("type", Int(ItemType::TennisBall)); }), false,
        "has a slot already");
    add("attachment_object_200",
        Changed([](LevelText& l) { l.items[2].Set("attachments_0", Attachment(2, 200, 0).Xml()); }), false,
        "names object 200");
    add("attachment_object_minus_2",
        Changed([](LevelText& l) { l.items[2].Set("attachments_0", Attachment(0, -2, 0).Xml()); }), false,
        "names object -2");
    add("attachment_point_5",
        Changed([](LevelText& l) { l.items[2].Set("attachments_0", Attachment(2, 3, 5).Xml()); }), false,
        "names point 5");
    add("attachment_state_3",
        Changed([](LevelText& l) { l.items[2].Set("attachments_0", Attachment(3, 3, 0).Xml()); }), false,
        "state 3");
    add("attachment_one_sided",
        Changed([](LevelText& l) { l.items[3].Set("attachments_0", Attachment(0, -1, -1).Xml()); }), false,
        "one-sidedly");
    add("attachment_to_itself",
        Changed([](LevelText& l) {
            l.items[3].Set("attachments_0", Attachment(0, -1, -1).Xml());
            l.items[2].Set("attachments_0", Attachment(2, 2, 0).Xml());
        }),
        false, "no other item");
    add("truck_linked_to_ball",
        Changed([](LevelText& l) {
            l.items[4].Set("itemData", Int(static_cast<int32_t>(MakeHandle(1, 1, ItemType::TennisBall).value)));
        }),
        false, "partner kind");
    add("truck_link_one_sided",
        Changed([](LevelText& l) { l.items[5].Set("itemData", Int(0)); }),
        false, "does not link back");
    add("goal_item_count_10", Changed([](LevelText& l) { l.goal.Set("itemCount", Int(10)); }), false,
        "\"itemCount\" is 10");
    add("goal_item_count_minus_1", Changed([](LevelText& l) { l.goal.Set("itemCount", Int(-1)); }), false,
        "\"itemCount\" is -1");
    // 299 bytes: "é" from byte 62 on, so the 63-byte limit falls inside a
    // character and the title keeps 62 bytes.
    add("title_300_bytes_cut",
        Changed([](LevelText& l) {
            std::string title(62, 'T');
            while (title.size() < 300)
                title += "é";
            l.top.Set("title", Str(title));
        }),
        true, "");
    return rows;
}

// Reads a level-file text into `layout` the way a downloaded level is read.
inline bool ReadText(const std::string& text, LevelLayout& layout, int levelIndex, std::string* reason)
{
    Containers::DataDictionary file;
    if (!file.FromString(lang::String(text.data(), static_cast<unsigned>(text.size()))))
    {
        if (reason != nullptr)
            *reason = "not a property list";
        return false;
    }
    return gw::LevelLayoutUtils::ReadDictionary(file, layout, levelIndex, reason);
}

// Writes `level` as file text and reads that into `read`, which must equal
// `level`.
inline void ExpectWrittenAndReadBack(const LevelLayout& level, LevelLayout& read)
{
    const std::unique_ptr<Containers::DataDictionary> d(gw::LevelLayoutUtils::GetDictionary(level));
    lang::String text;
    d->ToString(text);
    std::string reason;
    ASSERT_TRUE(ReadText(std::string(text.c_str(), text.length()), read, level.levelIndex, &reason)) << reason;
    EXPECT_EQ(Describe(level), Describe(read));
}

// Captures the world that the game state holds and checks it gives `level`
// back, then writes it as file text and reads that into `read`, which must
// equal `level` too.
inline void ExpectCapturedAndReadBack(const LevelLayout& level, gw::GameState& state, LevelLayout& read)
{
    std::unique_ptr<LevelLayout> got(new LevelLayout());
    gw::LevelLayoutUtils::Get(*got, state);
    EXPECT_EQ(Describe(level), Describe(*got));
    ExpectWrittenAndReadBack(*got, read);
}

// The level a player would save from the world the game state holds: it is
// captured, written as file text and read again, which must be accepted with
// the same items.
inline void ExpectCapturedWorldReadsBack(const gw::GameState& state)
{
    std::unique_ptr<LevelLayout> got(new LevelLayout());
    gw::LevelLayoutUtils::Get(*got, state);
    const std::unique_ptr<Containers::DataDictionary> written(gw::LevelLayoutUtils::GetDictionary(*got));
    lang::String text;
    written->ToString(text);
    std::unique_ptr<LevelLayout> read(new LevelLayout());
    std::string reason;
    ASSERT_TRUE(ReadText(std::string(text.c_str(), text.length()), *read, got->levelIndex, &reason)) << reason;
    EXPECT_EQ(got->itemCount, read->itemCount);
}

} // namespace leveltest

#endif
