/*
 * Builds the levels: reads each chapter's list and level recipes, checks them, lays each level out
 * twice, and writes the results as enciphered plists. A level's recipe lines become a LevelSource
 * through ReadLevelSource and ParsePiece. CheckLevel then runs every check that needs the whole
 * file: names, links, tray amounts, stars and goal items. Fill turns the named pieces into
 * numbered slots and handles of a LevelLayout, once without and once with the solution's pieces.
 * Each result must pass the game's own Validate in CheckReadable before Encipher writes it.
 * BuildLevels drives this for every chapter and also writes each chapter's level list; ReadLevel
 * runs the same steps for a single file, without the text check.
 */
#include "Levels.h"

#include <DataDictionary/DataDictionary.h>
#include <Simulation/GameItem.h>
#include <Simulation/Goal.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>

#include <lang/Array.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace contentc
{

namespace
{

using gw::ItemType;
using gw::LevelLayout;

// The folder's index is the chapter number, and Fill also uses it as the level's background index.
const char* const ChapterFolders[] = {"00_Classroom", "01_Backyard", "02_Room", "03_Treehouse"};
constexpr int ChapterCount = 4;
constexpr int MaxChapterLevels = 96;
// Bounds item positions, rope end points and goal width or height to plus or minus this many
// metres.
constexpr double MaxCoordinate = 100.0;

// Kind names as the game's item kinds are called in code.
const char* const KindNames[ItemType::Count] = {
    "", "Shelf", "TennisBall", "BowlingBall", "SoccerBall", "Balloon", "Scissors", "Bucket", "Hook", "Rope",
    "MediumBox", "SmallBox", "FishBowl", "Piggy", "BoxingGlove", "Book", "BilliardsBall", "Pipe", "Pipe90",
    "Doll", "Skateboard", "Pulley", "Seesaw", "Star", "Billboard", "Magnet", "Pinball", "Plane", "Spring",
    "Dart", "Lamp", "WorldBound", "Basket", "Bumper", "Slingshot", "Truck", "RadioController", "Trapdoor",
    "TrapdoorLever", "Helicopter", "ReturnItemArea", "BouncyBall", "ZipLine"};

// A name's index is the goal type value it stands for: "InSensor" gives 7. ReadLevelSource rejects
// "None" and "Unused4".
const char* const GoalNames[] = {"None",     "TouchAnything", "TouchItem",   "OnFloor",      "Unused4", "AllBroken",
                                 "AboveHeight", "InSensor",   "BelowHeight", "RightOfWidth", "LeftOfWidth"};

// The partner kind of a linked item, or 0 for kinds without a link.
int LinkPartner(int kind)
{
    // RadioController gives 0 here; CheckLevel allows a controller's link to a Truck or Helicopter
    // on its own terms.
    switch (kind)
    {
    case ItemType::Truck:
    case ItemType::Helicopter:
        return ItemType::RadioController;
    case ItemType::Trapdoor:
        return ItemType::TrapdoorLever;
    case ItemType::TrapdoorLever:
        return ItemType::Trapdoor;
    default:
        return 0;
    }
}

// The partner a piece taken from the tray carries until its first drag
// ends, when the partner becomes an item of its own: a vehicle's radio
// controller, a trapdoor's lever. 0 for the other kinds.
int CarriedPartner(int kind)
{
    // The lever is the only kind with a link partner that brings none from the tray.
    return kind == ItemType::TrapdoorLever ? 0 : LinkPartner(kind);
}

struct Piece
{
    std::string name;  // "-" for an unnamed item
    int line = 0;
    int kind = 0;
    double x = 0.0, y = 0.0, angle = 0.0;
    double endX = 0.0, endY = 0.0;
    bool mirrored = false;
    bool free = false;
    // Stored as the item's data unless link is set, in which case Fill writes the partner's handle
    // value in its place.
    int data = 0;
    std::string link;  // data=@name
    bool solution = false;
};

struct Attach
{
    int line = 0;
    std::string a, b;
    int pointA = 0, pointB = 0;
    int state = 2;  // attached; 1 for snapped pipe ends
};

struct GoalSource
{
    int line = 0;
    int type = 0;
    std::vector<std::string> items, second;
    double width = 0.0, height = 0.0;
    bool hasWidth = false, hasHeight = false;  // the source gives them
    bool placed() const { return hasWidth || hasHeight; }
};

struct LevelSource
{
    fs::path file;
    std::string title;
    int titleLine = 0;
    int background = -1;
    int backgroundLine = 0;
    std::vector<std::pair<int, int>> tray;  // kind, amount
    // Held in the order of their recipe lines; Fill leaves out the solution ones for the plain
    // layout.
    std::vector<Piece> pieces;              // level items, then solution pieces
    std::vector<Attach> attachments;
    GoalSource goal;
    bool hasGoal = false;
};

// Level names become file names: 1 to 63 of A-Z, a-z, 0-9, '_' and '-'.
bool IsLevelName(const std::string& name)
{
    if (name.empty() || name.size() > 63)
        return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return false;
    return true;
}

// Keeps empty parts: "a,,b" gives {"a", "", "b"} and "a," gives {"a", ""}. An empty name later
// fails in CheckLevel as no item of that name.
std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t comma = text.find(',', start);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        parts.push_back(text.substr(start, end - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return parts;
}

int ParseKind(const fs::path& file, int line, const std::string& word)
{
    // Starts at 1 because entry 0 is the empty name of no kind, so an empty word never matches.
    for (int k = 1; k < ItemType::Count; ++k)
        if (word == KindNames[k])
            return k;
    throw SourceError(file.string(), line, "unknown item kind \"" + word + "\"");
}

double ParseCoordinate(const fs::path& file, int line, const std::string& word, const char* what)
{
    return ParseNumber(file, line, word, -MaxCoordinate, MaxCoordinate, what);
}

Piece ParsePiece(const fs::path& file, const SourceLine& line)
{
    const std::vector<std::string>& w = line.words;
    if (w.size() < 5)
        throw SourceError(file.string(), line.number, "expected: " + w[0] + " NAME KIND X Y [settings]");
    Piece p;
    p.line = line.number;
    p.name = w[1];
    p.kind = ParseKind(file, line.number, w[2]);
    p.x = ParseCoordinate(file, line.number, w[3], "x position (metres, within 100)");
    p.y = ParseCoordinate(file, line.number, w[4], "y position (metres, within 100)");
    p.solution = w[0] == "solution";
    // Words after the position are bare flags or key=value settings; when a setting repeats, the
    // last one wins.
    for (size_t i = 5; i < w.size(); ++i)
    {
        if (w[i] == "mirrored")
        {
            p.mirrored = true;
            continue;
        }
        if (w[i] == "free")
        {
            p.free = true;
            continue;
        }
        const Setting s = ParseSetting(file, line.number, w[i]);
        if (s.key == "angle")
            p.angle = ParseNumber(file, line.number, s.value, -100.0, 100.0, "angle (radians)");
        else if (s.key == "data" && !s.value.empty() && s.value[0] == '@')
            p.link = s.value.substr(1);
        else if (s.key == "data")
            p.data = ParseInt(file, line.number, s.value, -1000000, 1000000, "item data");
        else if (s.key == "end")
        {
            // "end=1.5,-2" gives the end point (1.5, -2); "end=1" and "end=1,2,3" fail.
            const std::vector<std::string> xy = SplitList(s.value);
            if (xy.size() != 2)
                throw SourceError(file.string(), line.number, "end= takes X,Y");
            p.endX = ParseCoordinate(file, line.number, xy[0], "end x (metres, within 100)");
            p.endY = ParseCoordinate(file, line.number, xy[1], "end y (metres, within 100)");
        }
        else
            throw SourceError(file.string(), line.number, "unknown setting \"" + s.key + "\"");
    }
    return p;
}

LevelSource ReadLevelSource(const fs::path& file)
{
    LevelSource level;
    level.file = file;
    for (const SourceLine& line : ReadRecipe(file))
    {
        const std::vector<std::string>& w = line.words;
        const std::string& key = w[0];
        // Each key is accepted only with its exact word count; any other count falls through to
        // the final malformed-line error. A repeated title or background line replaces the earlier
        // one.
        if (key == "title" && w.size() == 2)
        {
            level.title = w[1];
            level.titleLine = line.number;
        }
        else if (key == "background" && w.size() == 2)
        {
            level.background = ParseInt(file, line.number, w[1], 0, 3, "background (0 to 3)");
            level.backgroundLine = line.number;
        }
        else if (key == "tray" && w.size() == 3)
        {
            const int kind = ParseKind(file, line.number, w[1]);
            const int amount = ParseInt(file, line.number, w[2], -1, 1000, "tray amount (-1 unlimited)");
            for (const auto& slot : level.tray)
                if (slot.first == kind)
                    throw SourceError(file.string(), line.number, "kind " + w[1] + " repeated in the tray");
            // Tested before adding, so the slot that reaches MaxToolboxSlots is accepted and the
            // next one fails.
            if (static_cast<int>(level.tray.size()) == LevelLayout::MaxToolboxSlots)
                throw SourceError(file.string(), line.number, "more than 64 tray slots");
            level.tray.emplace_back(kind, amount);
        }
        else if (key == "item" || key == "solution")
            level.pieces.push_back(ParsePiece(file, line));
        else if (key == "attach" && (w.size() == 5 || (w.size() == 6 && w[5] == "snapped")))
        {
            Attach a;
            a.line = line.number;
            a.a = w[1];
            // Kept within MaxAttachments, so Fill can index the attachment arrays with these
            // numbers directly.
            a.pointA = ParseInt(file, line.number, w[2], 0, LevelLayout::MaxAttachments - 1, "attachment point");
            a.b = w[3];
            a.pointB = ParseInt(file, line.number, w[4], 0, LevelLayout::MaxAttachments - 1, "attachment point");
            a.state = w.size() == 6 ? 1 : 2;
            level.attachments.push_back(a);
        }
        else if (key == "goal" && w.size() >= 3)
        {
            if (level.hasGoal)
                throw SourceError(file.string(), line.number, "a second goal");
            GoalSource& g = level.goal;
            g.line = line.number;
            g.type = -1;
            // If no name matches, the type stays at -1, and the test below rejects it.
            for (int t = 0; t < static_cast<int>(sizeof GoalNames / sizeof GoalNames[0]); ++t)
                if (w[1] == GoalNames[t])
                    g.type = t;
            if (g.type <= 0 || g.type == gw::GoalType::Unused4)
                throw SourceError(file.string(), line.number, "unknown goal kind \"" + w[1] + "\"");
            g.items = SplitList(w[2]);
            for (size_t i = 3; i < w.size(); ++i)
            {
                const Setting s = ParseSetting(file, line.number, w[i]);
                if (s.key == "second")
                    g.second = SplitList(s.value);
                else if (s.key == "width")
                    g.width = ParseCoordinate(file, line.number, s.value, "goal width (metres)"), g.hasWidth = true;
                else if (s.key == "height")
                    g.height = ParseCoordinate(file, line.number, s.value, "goal height (metres)"), g.hasHeight = true;
                else
                    throw SourceError(file.string(), line.number, "unknown goal setting \"" + s.key + "\"");
            }
            // The second list may not be longer than the first, because second[i] pairs with
            // items[i].
            if (g.items.size() > static_cast<size_t>(gw::Goal::MaxItems) || g.second.size() > g.items.size())
                throw SourceError(file.string(), line.number, "at most 9 goal items, each with at most one second item");
            level.hasGoal = true;
        }
        else
            throw SourceError(file.string(), line.number, "unknown or malformed line \"" + key + "\"");
    }
    return level;
}

// Whether a solution piece is the partner a piece of the solution brought
// from the tray (linked to it), and so takes nothing from the tray itself.
bool ComesWithAPiece(const LevelSource& level, const Piece& p)
{
    // For example, a solution Truck named "t" carries a RadioController, so a solution
    // RadioController with data=@t takes no tray slot of its own.
    if (!p.solution || p.link.empty())
        return false;
    for (const Piece& other : level.pieces)
        if (other.solution && other.name == p.link && CarriedPartner(other.kind) == p.kind)
            return true;
    return false;
}

// Every check of a level source that needs the whole file.
void CheckLevel(const LevelSource& level, int chapter, const std::set<std::string>* textIds)
{
    const std::string file = level.file.string();
    if (level.title.empty())
        throw SourceError(file, 0, "no title");
    // Fill copies at most TitleSize - 1 bytes and a terminating zero, so a title of TitleSize
    // bytes or more would not fit.
    if (level.title.size() >= LevelLayout::TitleSize)
        throw SourceError(file, level.titleLine, "title longer than 63 bytes");
    // ReadLevel passes null here, which skips this test.
    if (textIds && textIds->count(level.title) == 0)
        throw SourceError(file, level.titleLine, "title \"" + level.title + "\" is not a text of the reference language");
    // A background of -1 means none was given; Fill always writes the chapter in any case.
    if (level.background >= 0 && level.background != chapter)
        throw SourceError(file, level.backgroundLine,
                          "background " + std::to_string(level.background) + " is not the chapter's " +
                              std::to_string(chapter));
    if (!level.hasGoal)
        throw SourceError(file, 0, "no goal");

    // Points into level.pieces, which stays unchanged for the whole check.
    std::map<std::string, const Piece*> named;
    int stars = 0;
    std::map<int, int> used;
    for (const Piece& p : level.pieces)
    {
        if (p.name != "-")
        {
            auto found = named.find(p.name);
            if (found != named.end())
            {
                // A name given by both a level item and a later solution piece gets the more
                // specific message.
                if (p.solution && !found->second->solution)
                    throw SourceError(file, p.line, "the solution moves level item \"" + p.name + "\"");
                throw SourceError(file, p.line, "item name \"" + p.name + "\" given twice");
            }
            named[p.name] = &p;
        }
        if (!p.solution)
        {
            // Stars are counted among level items only.
            if (p.kind == ItemType::Star)
                ++stars;
            continue;
        }
        if (ComesWithAPiece(level, p))
            continue;
        int amount = 0;
        bool inTray = false;
        for (const auto& slot : level.tray)
            if (slot.first == p.kind)
            {
                inTray = true;
                amount = slot.second;
            }
        // An amount of -1 is unlimited and never counted. With "tray Book 2" and three solution
        // Books, the third raises used to 3, which is more than 2, and fails.
        if (!inTray || (amount >= 0 && ++used[p.kind] > amount))
            throw SourceError(file, p.line, std::string("the solution uses a ") + KindNames[p.kind] +
                                                " its tray lacks");
    }
    if (stars != 3)
        throw SourceError(file, level.goal.line, "the level has " + std::to_string(stars) + " goal stars, not 3");
    // Counts the solution pieces too, because the solved layout holds every piece.
    if (static_cast<int>(level.pieces.size()) > LevelLayout::MaxItems)
        throw SourceError(file, 0, "more than 126 items");

    // Throws for any name not in the map, "-" included, since unnamed pieces are never inserted.
    auto find = [&](const std::string& name, int line) -> const Piece& {
        auto it = named.find(name);
        if (it == named.end())
            throw SourceError(file, line, "no item named \"" + name + "\"");
        return *it->second;
    };
    for (const Attach& a : level.attachments)
    {
        find(a.a, a.line);
        find(a.b, a.line);
        if (a.a == a.b)
            throw SourceError(file, a.line, "an item attached to itself");
    }
    for (const Piece& p : level.pieces)
        if (!p.link.empty())
        {
            const Piece& other = find(p.link, p.line);
            const bool remote = p.kind == ItemType::RadioController &&
                                (other.kind == ItemType::Truck || other.kind == ItemType::Helicopter);
            if (!remote && (LinkPartner(p.kind) == 0 || other.kind != LinkPartner(p.kind)))
                throw SourceError(file, p.line, std::string("a ") + KindNames[p.kind] + " cannot link to a " +
                                                    KindNames[other.kind]);
            // The plain layout has no solution pieces, so such a link would have no slot to
            // resolve to in Fill.
            if (!p.solution && other.solution)
                throw SourceError(file, p.line, "a level item cannot link to solution piece \"" + p.link + "\"");
        }
    // A piece from the tray brings its partner along, which the player then
    // places: the solution places both, linked both ways.
    for (const Piece& p : level.pieces)
    {
        if (!p.solution || CarriedPartner(p.kind) == 0)
            continue;
        const Piece* partner = p.link.empty() ? nullptr : &find(p.link, p.line);
        // The partner must be a solution piece of the carried kind whose own link names this
        // piece: Trapdoor "d" needs a solution TrapdoorLever with data=@d.
        if (!partner || !partner->solution || partner->kind != CarriedPartner(p.kind) || partner->link != p.name)
            throw SourceError(file, p.line, std::string("a ") + KindNames[p.kind] + " from the tray brings its " +
                                                KindNames[CarriedPartner(p.kind)] + ": link it to a solution " +
                                                KindNames[CarriedPartner(p.kind)] + " that links back (data=@name)");
    }
    // Goal items must be level items, so that Fill finds them in both layouts.
    for (const std::string& name : level.goal.items)
        if (find(name, level.goal.line).solution)
            throw SourceError(file, level.goal.line, "goal item \"" + name + "\" is a solution piece");
    for (const std::string& name : level.goal.second)
        if (find(name, level.goal.line).solution)
            throw SourceError(file, level.goal.line, "goal item \"" + name + "\" is a solution piece");
}

gw::Handle HandleOf(const Piece& p, int slot)
{
    // Built from only the slot and the kind, so each layout works out its own handles from its own
    // slot order.
    return gw::Handle(static_cast<uint32_t>(slot), 1u, static_cast<uint32_t>(p.kind));
}

// The layout of the level, with the solution's pieces placed when asked.
void Fill(LevelLayout& layout, const LevelSource& level, int chapter, bool withSolution)
{
    // Zeroed first and copied one byte short, so the title always ends with a zero; CheckLevel has
    // already made sure it fits.
    std::memset(layout.title, 0, sizeof layout.title);
    std::strncpy(layout.title, level.title.c_str(), sizeof layout.title - 1);
    layout.backgroundIndex = chapter;
    layout.tested = true;

    std::vector<const Piece*> placed;
    for (const Piece& p : level.pieces)
        if (!p.solution || withSolution)
            placed.push_back(&p);
    // Maps names to this layout's slots only; solution pieces are absent from it when withSolution
    // is false.
    std::map<std::string, int> index;
    for (size_t i = 0; i < placed.size(); ++i)
        if (placed[i]->name != "-")
            index[placed[i]->name] = static_cast<int>(i);

    layout.toolboxSlotCount = static_cast<int>(level.tray.size());
    for (size_t s = 0; s < level.tray.size(); ++s)
    {
        // The solved layout's tray shows what is left once the solution's placed pieces are taken:
        // 3 Books less two solution Books leaves 1. Amounts of 0 and -1 stay as they are.
        int amount = level.tray[s].second;
        if (withSolution && amount > 0)
            for (const Piece* p : placed)
                if (p->solution && p->kind == level.tray[s].first)
                    --amount;
        layout.toolboxSlots[s].type = level.tray[s].first;
        layout.toolboxSlots[s].amount = amount;
    }

    layout.itemCount = static_cast<int>(placed.size());
    for (size_t i = 0; i < placed.size(); ++i)
    {
        const Piece& p = *placed[i];
        LevelLayout::ItemInfo& info = layout.itemInfos[i];
        // Reset first, so no attachments or flags are left over in the slot.
        info = LevelLayout::ItemInfo();
        info.type = p.kind;
        info.handle = HandleOf(p, static_cast<int>(i));
        info.center = gw::Vec2{static_cast<float>(p.x), static_cast<float>(p.y)};
        info.angle = static_cast<float>(p.angle);
        // Level items are fixed unless marked free; solution pieces are never fixed.
        info.flags = (p.solution || p.free ? 0u : LevelLayout::ItemFixed) | (p.mirrored ? LevelLayout::ItemMirrored : 0u);
        info.ropeEndPos = gw::Vec2{static_cast<float>(p.endX), static_cast<float>(p.endY)};
        // A link is written as the partner's handle value in this layout; CheckLevel has made sure
        // the partner has a slot here.
        info.itemData = p.link.empty() ? p.data : static_cast<int32_t>(HandleOf(*placed[index[p.link]], index[p.link]).value);
    }
    for (const Attach& a : level.attachments)
    {
        // Skipped when either end is a solution piece that is absent from the plain layout.
        if (!index.count(a.a) || !index.count(a.b))
            continue;  // a solution piece's attachment
        const int ia = index[a.a];
        const int ib = index[a.b];
        LevelLayout::ItemInfo& x = layout.itemInfos[ia];
        LevelLayout::ItemInfo& y = layout.itemInfos[ib];
        // The count grows to the highest point used plus one, and both items record the link so
        // that each points to the other's slot and point.
        x.attachmentCount = std::max(x.attachmentCount, a.pointA + 1);
        x.attachments[a.pointA] = LevelLayout::Attachment{a.state, ib, a.pointB};
        y.attachmentCount = std::max(y.attachmentCount, a.pointB + 1);
        y.attachments[a.pointB] = LevelLayout::Attachment{a.state, ia, a.pointA};
    }

    layout.goal.type = level.goal.type;
    layout.goal.itemCount = static_cast<int>(level.goal.items.size());
    // Goal items are always level items, so their names are in the index of both layouts.
    for (size_t i = 0; i < level.goal.items.size(); ++i)
        layout.goal.itemHandles[i] = layout.itemInfos[index[level.goal.items[i]]].handle;
    for (size_t i = 0; i < level.goal.second.size(); ++i)
        layout.goal.itemHandles2[i] = layout.itemInfos[index[level.goal.second[i]]].handle;
    layout.goal.width = static_cast<float>(level.goal.width);
    layout.goal.height = static_cast<float>(level.goal.height);
    // A touch or sensor goal's place is where the game shows its pointer:
    // unless the source places it, the item to reach (the second item of a
    // touch, the sensor of a sensor goal) rather than the world's corner.
    const std::vector<std::string>& reached =
        level.goal.type == gw::GoalType::TouchItem ? level.goal.second
                                                   : level.goal.type == gw::GoalType::InSensor ? level.goal.items
                                                                                               : std::vector<std::string>();
    // For example, a TouchItem goal with no width or height whose second item "cup" stands at (3,
    // 4) gets width 3 and height 4.
    if (!level.goal.placed() && !reached.empty() && index.count(reached[0]))
    {
        const Piece& target = *placed[index[reached[0]]];
        layout.goal.width = static_cast<float>(target.x);
        layout.goal.height = static_cast<float>(target.y);
    }
    // A line goal's marker stands on its line where the first goal item
    // starts (and a floor goal's on the floor below it), inside the stage
    // rather than at its corner; the check reads only the line's own value.
    else if (!level.goal.items.empty() && index.count(level.goal.items[0]))
    {
        // Reached when the goal is placed, when it is neither a touch nor a sensor goal, or when
        // that goal has no target. An AboveHeight goal given height=6 with its first item at (2,
        // 5) keeps 6 and takes width 2 unless the width was given; an OnFloor goal's height is
        // always set to 0.
        const Piece& item = *placed[index[level.goal.items[0]]];
        const int type = level.goal.type;
        const bool height = type == gw::GoalType::AboveHeight || type == gw::GoalType::BelowHeight;
        const bool width = type == gw::GoalType::RightOfWidth || type == gw::GoalType::LeftOfWidth;
        if ((height || type == gw::GoalType::OnFloor) && !level.goal.hasWidth)
            layout.goal.width = static_cast<float>(item.x);
        if ((width && !level.goal.hasHeight) || type == gw::GoalType::OnFloor)
            layout.goal.height = type == gw::GoalType::OnFloor ? 0.0f : static_cast<float>(item.y);
    }
}

std::vector<uint8_t> Encipher(const LevelLayout& layout)
{
    // The game's own dictionary conversion is used, so the written plist has the form the game's
    // loader reads.
    std::unique_ptr<Containers::DataDictionary> dictionary(gw::LevelLayoutUtils::GetDictionary(layout));
    lang::Array<unsigned char> cipher;
    dictionary->Encipher(cipher);
    return std::vector<uint8_t>(cipher.data(), cipher.data() + cipher.size());
}

void CheckReadable(const LevelLayout& layout, const fs::path& file, const char* what)
{
    gw::LevelLayoutUtils::Reason reason;
    if (!gw::LevelLayoutUtils::Validate(layout, &reason))
        throw SourceError(file.string(), 0, std::string("the ") + what + " breaks the reader's limits: " + reason);
}

// The chapter's name and its level names, keyed "0", "1", ... in the order of chapter.txt.
std::vector<uint8_t> ChapterList(const std::string& name, const std::vector<std::string>& levels)
{
    Containers::DataDictionary plist;
    plist.AddValueString("name", lang::String(name.c_str()));
    Containers::DataDictionary* names = new Containers::DataDictionary();
    for (size_t i = 0; i < levels.size(); ++i)
        names->AddValueString(std::to_string(i).c_str(), lang::String(levels[i].c_str()));
    plist.AddValueArray("levels", names);
    lang::Array<unsigned char> cipher;
    plist.Encipher(cipher);
    return std::vector<uint8_t>(cipher.data(), cipher.data() + cipher.size());
}

} // namespace

// Fills the caller's two layouts, plain and solved, each one checked as soon as it is filled.
void ReadLevel(const fs::path& file, int chapter, LevelLayout& plain, LevelLayout& solved)
{
    const LevelSource level = ReadLevelSource(file);
    CheckLevel(level, chapter, nullptr);
    Fill(plain, level, chapter, false);
    CheckReadable(plain, file, "level");
    Fill(solved, level, chapter, true);
    CheckReadable(solved, file, "solution");
}

void BuildLevels(const fs::path& content, const TextSet& texts, const Output& out, const fs::path& solutions)
{
    const std::set<std::string> textIds(texts.ids.begin(), texts.ids.end());
    // Made even when no solutions folder is given, but only written to when one is.
    const Output solutionOut(solutions);
    // A level's thumbnails are named by the level alone: names are unique
    // across the chapters.
    std::map<std::string, int> chapterOf;
    for (int chapter = 0; chapter < ChapterCount; ++chapter)
    {
        const fs::path folder = content / "levels" / ChapterFolders[chapter];
        const fs::path listFile = folder / "chapter.txt";
        std::string name;
        std::vector<std::string> levels;
        for (const SourceLine& line : ReadRecipe(listFile))
        {
            // Several "levels" lines add up in order; a repeated "name" line replaces the earlier
            // one.
            if (line.words[0] == "name" && line.words.size() == 2)
            {
                name = line.words[1];
                if (textIds.count(name) == 0)
                    throw SourceError(listFile.string(), line.number,
                                      "chapter name \"" + name + "\" is not a text of the reference language");
            }
            else if (line.words[0] == "levels")
                for (size_t i = 1; i < line.words.size(); ++i)
                {
                    const std::string& level = line.words[i];
                    if (!IsLevelName(level))
                        throw SourceError(listFile.string(), line.number, "level name \"" + level +
                                                                              "\" is not 1 to 63 of A-Z a-z 0-9 _ -");
                    if (std::find(levels.begin(), levels.end(), level) != levels.end())
                        throw SourceError(listFile.string(), line.number, "level \"" + level + "\" listed twice");
                    // Shared by all chapters, so a level name listed by an earlier chapter fails
                    // here.
                    const auto other = chapterOf.find(level);
                    if (other != chapterOf.end())
                        throw SourceError(listFile.string(), line.number,
                                          "level \"" + level + "\" is also a level of " + ChapterFolders[other->second]);
                    chapterOf[level] = chapter;
                    levels.push_back(level);
                }
            else
                throw SourceError(listFile.string(), line.number, "unknown or malformed line");
        }
        if (name.empty())
            throw SourceError(listFile.string(), 0, "no chapter name");
        if (static_cast<int>(levels.size()) > MaxChapterLevels)
            throw SourceError(listFile.string(), 0, "more than 96 levels");
        // Every .level file in the folder must be listed, so none is left out of the build
        // unnoticed.
        for (const fs::path& source : SortedFiles(folder, ".level"))
            if (std::find(levels.begin(), levels.end(), source.stem().string()) == levels.end())
                throw SourceError(source.string(), 0, "level not listed in chapter.txt");

        const std::string bundleFolder = std::string("Levels/") + ChapterFolders[chapter] + "/";
        for (const std::string& levelName : levels)
        {
            const fs::path file = folder / (levelName + ".level");
            const LevelSource level = ReadLevelSource(file);
            CheckLevel(level, chapter, &textIds);
            std::unique_ptr<LevelLayout> layout(new LevelLayout());
            Fill(*layout, level, chapter, false);
            CheckReadable(*layout, file, "level");
            std::unique_ptr<LevelLayout> solved(new LevelLayout());
            Fill(*solved, level, chapter, true);
            CheckReadable(*solved, file, "solution");
            // Only the plain layout goes into the bundle; solutions go under their own folder with
            // a "_solution" suffix.
            out.write(bundleFolder + levelName + ".plist", Encipher(*layout));
            if (!solutions.empty())
                solutionOut.write(std::string(ChapterFolders[chapter]) + "/" + levelName + "_solution.plist",
                                  Encipher(*solved));
        }
        // Written after all of the chapter's levels, listing them in chapter.txt order.
        out.write(bundleFolder + "0_Location.plist", ChapterList(name, levels));
    }
}

} // namespace contentc
