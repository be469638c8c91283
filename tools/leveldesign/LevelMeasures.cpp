/*
 * Measures a level's solution by running the game's simulation headlessly. Player holds one game
 * state with its world copies and action queue: build applies a layout and creates its physics,
 * play runs it for up to 60 s and reports goal and stars, and touches checks new pieces for
 * overlap. The free functions make variant layouts from a Level's plain and solved layouts (pieces
 * removed, nudged or placed at random) and hand them to a Player, or compare layouts and screen
 * covers without simulating. Piece indexes refer to the solved layout, and a carried partner is
 * found through itemData holding the partner's handle value.
 */
#include "LevelMeasures.h"
#include "SeededRandom.h"

#include <GameScreen/AudioSystem.h>
#include <GameScreen/GameResources.h>
#include <GameScreen/GameScreen.h>
#include <Simulation/ActionProcessor.h>
#include <Simulation/ActionQueue.h>
#include <Simulation/GameItem.h>
#include <Simulation/GameMode.h>
#include <Simulation/GameState.h>
#include <Simulation/Goal.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Physics/GamePhysicsWorld.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/WorldState.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

namespace leveldesign
{

namespace
{

using gw::ItemType;
using gw::LevelLayout;

constexpr float FrameTime = 1.0f / 60.0f;
constexpr int MaxFrames = 60 * 60;
// After the goal is reached, play goes on for this much scaled time before the outcome is read:
// about 123 frames at time scale 1.
constexpr float CompletionCountdown = 0.70f + 1.35f;  // the chapter mode's
constexpr int RestFrames = 60;
constexpr double StageWidth = 3.41;
// The stage's 638 rows in metres, about 2.125 m, at the same 3.41 m per 1024 pixels as StageWidth;
// LevelPixel is one such pixel, about 3.3 mm.
constexpr double StageHeight = 638.0 * 3.41 / 1024.0;
constexpr float LevelPixel = 3.41f / 1024.0f;
constexpr float TwoDegrees = 2.0f * 3.14159265f / 180.0f;
// What an item one layout has more than another adds to their distance (m).
constexpr double UnmatchedItem = 0.25;
// How much more often random placements may reach a chapter's second half's
// goals than its first's and still count as no easier (a share of the runs).
constexpr double RisingRateNoise = 0.005;

// Indexed by ItemType value, with an empty name at 0; the array is ItemType::Count long, so each
// kind in ItemType takes one entry here, in the same order.
const char* const KindNames[ItemType::Count] = {
    "", "Shelf", "TennisBall", "BowlingBall", "SoccerBall", "Balloon", "Scissors", "Bucket", "Hook", "Rope",
    "MediumBox", "SmallBox", "FishBowl", "Piggy", "BoxingGlove", "Book", "BilliardsBall", "Pipe", "Pipe90",
    "Doll", "Skateboard", "Pulley", "Seesaw", "Star", "Billboard", "Magnet", "Pinball", "Plane", "Spring",
    "Dart", "Lamp", "WorldBound", "Basket", "Bumper", "Slingshot", "Truck", "RadioController", "Trapdoor",
    "TrapdoorLever", "Helicopter", "ReturnItemArea", "BouncyBall", "ZipLine"};

// The game screen's action processing in the chapter mode, without sound
// or screen: the simulation's own actions, and the goal reached.
class Processor : public ActionProcessor
{
public:
    Processor(gw::GameState& state, gw::GameResources& resources, gw::AudioSystem& audio)
        : m_state(state), m_resources(resources), m_audio(audio)
    {
    }

    // Each action is copied and first offered to the game screen's simulation handler; only one
    // the handler leaves and that is GoalReached sets the goal flag. count is read on every pass,
    // so actions appended during the loop are handled in this same call, and the queue is emptied
    // at the end.
    void processActions(gw::ActionQueue& queue) override
    {
        for (int i = 0; i < queue.count; ++i)
        {
            const gw::Action action = queue.actions[i];
            if (gw::GameScreen::ProcessSimulationAction(action, m_state, m_resources, m_audio, queue))
                continue;
            if (action.type == gw::ActionType::GoalReached)
                m_state.goalState.reached = true;
        }
        queue.count = 0;
    }

private:
    gw::GameState& m_state;
    gw::GameResources& m_resources;
    gw::AudioSystem& m_audio;
};

// The partner kinds that go with a kind when it is taken away.
std::vector<int> KindWithPartners(int kind)
{
    // Vehicles bring their radio controller and a trapdoor its lever; CarriedKind reads the second
    // entry of this list.
    switch (kind)
    {
    case ItemType::Truck:
    case ItemType::Helicopter:
        return {kind, ItemType::RadioController};
    case ItemType::Trapdoor:
        return {kind, ItemType::TrapdoorLever};
    default:
        return {kind};
    }
}

// The places of a layout's level items (world bounds and stars aside),
// optionally mirrored; their kinds do not count.
std::vector<gw::Vec2> Places(const LevelLayout& layout, bool mirror)
{
    // Mirroring reflects x across the stage width, so a point at 0.5 m lands at 2.91 m.
    std::vector<gw::Vec2> places;
    for (int i = 0; i < layout.itemCount; ++i)
    {
        const LevelLayout::ItemInfo& item = layout.itemInfos[i];
        if (item.type == ItemType::WorldBound || item.type == ItemType::Star)
            continue;
        gw::Vec2 p = item.center;
        if (mirror)
            p.x = static_cast<float>(StageWidth) - p.x;
        places.push_back(p);
    }
    return places;
}

// The smallest sum of distances matching each point of a (shifted) to its
// own point of b (a no larger than b): the Hungarian method on the distances.
double Assignment(const std::vector<gw::Vec2>& a, const std::vector<gw::Vec2>& b, gw::Vec2 shift)
{
    // The Hungarian method with potentials u and v, 1-based: p[j] is the point of a matched to
    // point j of b, way records the augmenting path, and column 0 is a sentinel. Points of a are
    // added one at a time along the cheapest alternating path, so a must have no more points than
    // b. With a = {(0,0)}, b = {(1,0), (3,0)} and no shift it matches the first and returns 1.
    const size_t n = a.size(), m = b.size();
    auto cost = [&](size_t i, size_t j) {
        return std::hypot(a[i - 1].x + shift.x - b[j - 1].x, a[i - 1].y + shift.y - b[j - 1].y);
    };
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> u(n + 1, 0.0), v(m + 1, 0.0);
    std::vector<size_t> p(m + 1, 0), way(m + 1, 0);
    for (size_t i = 1; i <= n; ++i)
    {
        p[0] = i;
        size_t j0 = 0;
        std::vector<double> minv(m + 1, inf);
        std::vector<bool> used(m + 1, false);
        do
        {
            used[j0] = true;
            const size_t i0 = p[j0];
            double delta = inf;
            size_t j1 = 0;
            for (size_t j = 1; j <= m; ++j)
                if (!used[j])
                {
                    const double cur = cost(i0, j) - u[i0] - v[j];
                    if (cur < minv[j])
                    {
                        minv[j] = cur;
                        way[j] = j0;
                    }
                    if (minv[j] < delta)
                    {
                        delta = minv[j];
                        j1 = j;
                    }
                }
            for (size_t j = 0; j <= m; ++j)
                if (used[j])
                {
                    u[p[j]] += delta;
                    v[j] -= delta;
                }
                else
                    minv[j] -= delta;
            j0 = j1;
        } while (p[j0] != 0);
        do
        {
            const size_t j1 = way[j0];
            p[j0] = p[j1];
            j0 = j1;
        } while (j0);
    }
    // Points of b left unmatched keep p[j] = 0 and add nothing; an empty a gives 0.
    double sum = 0.0;
    for (size_t j = 1; j <= m; ++j)
        if (p[j] != 0)
            sum += cost(p[j], j);
    return sum;
}

// The partner a piece of the kind carries from the tray (a vehicle's radio
// controller, a trapdoor's lever), or 0.
int CarriedKind(int kind)
{
    const std::vector<int> group = KindWithPartners(kind);
    return group.size() > 1 ? group[1] : 0;
}

int AddPiece(LevelLayout& layout, const LevelLayout::ItemInfo& like, gw::Vec2 at, float angle, bool mirrored)
{
    // Appends a copy of like with a fresh handle made from its index and type; itemInfos must have
    // room for one more item.
    const int index = layout.itemCount++;
    LevelLayout::ItemInfo& info = layout.itemInfos[index];
    info = like;
    info.handle = gw::Handle(static_cast<uint32_t>(index), 1u, static_cast<uint32_t>(like.type));
    info.center = at;
    // A rope's, zip line's or slingshot's second point is kept: it is stored
    // as an offset from the first.
    info.angle = angle;
    // Every other flag of like is dropped: only the mirror bit is set, and all attachments are
    // cleared.
    info.flags = mirrored ? LevelLayout::ItemMirrored : 0u;
    info.attachmentCount = 0;
    info.attachments[0] = info.attachments[1] = LevelLayout::Attachment();
    return index;
}

} // namespace

// One game state, two world copies, an action queue and a scratch layout, reused by every build.
// processor is declared last because it holds references to state, resources and audio, which must
// be constructed before it.
struct Player::Impl
{
    std::unique_ptr<gw::GameState> state{new gw::GameState()};
    std::unique_ptr<gw::WorldState> previous{new gw::WorldState()};
    std::unique_ptr<gw::WorldState> render{new gw::WorldState()};
    std::unique_ptr<gw::ActionQueue> actions{new gw::ActionQueue()};
    std::unique_ptr<LevelLayout> scratch{new LevelLayout()};
    gw::AudioSystem audio;
    gw::GameResources resources;
    Processor processor{*state, resources, audio};
};

Player::Player() : m_impl(new Impl) {}

Player::~Player()
{
    // Destroys the physics world of the last build; the world state itself goes with the Impl.
    gw::GamePhysicsUtils::DestroyWorld(m_impl->state->world);
}

bool Player::build(const LevelLayout& setUp)
{
    gw::GameState& state = *m_impl->state;
    // The previous run's physics is destroyed and the world reset before the new layout is
    // applied, so one Player can run any number of layouts in turn.
    gw::GamePhysicsUtils::DestroyWorld(state.world);
    gw::WorldStateUtils::PartialReset(state.world);
    state.elapsedTime = 0.0f;
    state.mode = GameMode::Chapter;
    *m_impl->scratch = setUp;
    m_reason.clear();
    // CanApply and Apply write their reason into m_reason when they refuse the layout, and no
    // physics is made then.
    if (!gw::LevelLayoutUtils::CanApply(*m_impl->scratch, &m_reason) ||
        !gw::LevelLayoutUtils::Apply(state, *m_impl->scratch, &m_reason))
        return false;
    gw::GamePhysicsUtils::CreateWorld(state, *m_impl->actions, gw::PhysicsMode::Simulation);
    gw::GamePhysicsUtils::CreateDynamicPhysics(state.world, gw::PhysicsMode::Simulation);
    gw::GamePhysicsUtils::CreateAttachments(state.world);
    // Actions queued while the world and its physics were made are dropped, so play starts from an
    // empty queue.
    m_impl->actions->count = 0;
    return true;
}

Outcome Player::play(const LevelLayout& setUp, bool stopAtRest)
{
    Outcome outcome;
    if (!build(setUp))
        return outcome;
    gw::GameState& state = *m_impl->state;
    // previous starts as a copy of the built world, before UpdateSimulation receives it each frame
    // along with render.
    gw::WorldStateUtils::CopyWorld(*m_impl->previous, state.world);
    float leftover = 0.0f;
    float countdown = CompletionCountdown;
    int still = 0;
    for (int frame = 1; frame <= MaxFrames; ++frame)
    {
        m_impl->processor.processActions(*m_impl->actions);
        const float scaled = FrameTime * state.timeScale;
        // The leftover time plus 0.8 of the frame's scaled time goes to the simulation, and what
        // it returns is carried into the next frame.
        leftover = gw::GameScreen::UpdateSimulation(leftover + 0.8f * scaled, state, *m_impl->render,
                                                    *m_impl->previous, *m_impl->actions, &m_impl->processor);
        gw::WorldStateUtils::RemoveInvalidItems(state.world);
        gw::GamePhysicsUtils::StopRunawayObjects(state.world);
        // The first goal frame is kept and the countdown runs down by scaled time; the rest check
        // is skipped from then on, so only the countdown or MaxFrames ends the run.
        if (state.goalState.reached)
        {
            if (outcome.frame < 0)
                outcome.frame = frame;
            countdown -= scaled;
            if (countdown <= 0.0f)
                break;
            continue;
        }
        if (stopAtRest)
        {
            // still counts consecutive frames with nothing moving; any motion resets it, and 60 in
            // a row, one second, ends the run.
            still = gw::GamePhysicsUtils::HasMovingObjects(state.world) ? 0 : still + 1;
            if (still >= RestFrames)
                break;
        }
    }
    outcome.goal = state.goalState.reached;
    outcome.stars = state.goalState.stars;
    return outcome;
}

bool Player::touches(const LevelLayout& setUp, int firstPiece)
{
    // A layout that cannot be built counts as touching, so a caller drawing placements draws
    // again.
    if (!build(setUp))
        return true;
    gw::WorldState& world = m_impl->state->world;
    // A step of no time finds the contacts and moves nothing.
    world.physicsWorld->Step(0.0f, 1, 1);
    // Only items from firstPiece on are checked, so overlaps among the level's own items do not
    // count; an item whose handle finds no record counts as touching.
    for (int i = firstPiece; i < setUp.itemCount; ++i)
    {
        const gw::GameItem* record = static_cast<const gw::GameItem*>(world.handles.Get(setUp.itemInfos[i].handle));
        if (!record || gw::PhysicsObjectUtils::IsColliding(gw::WorldStateUtils::GetObject(world, *record)))
            return true;
    }
    return false;
}

// The item kinds each chapter introduces; any chapter but 1 to 3 has none, which ChapterKindNeeded
// takes as nothing to check.
std::vector<int> ChapterKinds(int chapter)
{
    switch (chapter)
    {
    case 1:
        return {ItemType::Hook,       ItemType::Rope,   ItemType::Pipe,   ItemType::Pipe90,    ItemType::Skateboard,
                ItemType::Seesaw,     ItemType::Spring, ItemType::Dart,   ItemType::Slingshot, ItemType::BoxingGlove};
    case 2:
        return {ItemType::Doll,  ItemType::Magnet, ItemType::Plane,    ItemType::Lamp,
                ItemType::Bumper, ItemType::Truck, ItemType::Trapdoor, ItemType::Piggy};
    case 3:
        return {ItemType::ZipLine, ItemType::Helicopter};
    default:
        return {};
    }
}

// The kinds KindsInFewLevels counts; of the named kinds in KindNames only WorldBound and
// ReturnItemArea are left out.
std::vector<int> TableKinds()
{
    return {ItemType::Shelf,       ItemType::TennisBall,      ItemType::SoccerBall, ItemType::Balloon,
            ItemType::Scissors,    ItemType::Bucket,          ItemType::MediumBox,  ItemType::SmallBox,
            ItemType::Star,        ItemType::Basket,          ItemType::Book,       ItemType::BowlingBall,
            ItemType::Hook,        ItemType::Rope,            ItemType::BilliardsBall, ItemType::Pipe,
            ItemType::Pipe90,      ItemType::Skateboard,      ItemType::Seesaw,     ItemType::Spring,
            ItemType::Dart,        ItemType::Slingshot,       ItemType::BoxingGlove, ItemType::Doll,
            ItemType::Magnet,      ItemType::Pinball,         ItemType::Plane,      ItemType::Lamp,
            ItemType::Bumper,      ItemType::Truck,           ItemType::RadioController, ItemType::Trapdoor,
            ItemType::TrapdoorLever, ItemType::Piggy,         ItemType::BouncyBall, ItemType::ZipLine,
            ItemType::Helicopter,  ItemType::FishBowl,        ItemType::Pulley,     ItemType::Billboard};
}

const char* KindName(int kind)
{
    // Kind 0 and any value outside ItemType's range give "?", so the lookup never reads past the
    // table.
    return kind > 0 && kind < ItemType::Count ? KindNames[kind] : "?";
}

StageCover CoverAt(int width, int height)
{
    // The game screen's proportions (as the application sets them up): the
    // stage is 1024 x 638 level pixels over a floor band of F, scaled to the
    // screen's height, with borders beside it on wider screens.
    const double W = width, H = height;
    // s shrinks the stage only on screens under 677 rows; F, the floor band, is what the height
    // leaves below the 638 stage rows, held between 39 and 130; scale is level pixels per screen
    // pixel. At 1024 x 768: s = 1, F = 130, T = 768, scale = 1 and no letterbox, so the whole 3.41
    // x 2.125 m stage is seen.
    const double s = H / 677.0 <= 1.0 ? std::min(H / 677.0, W / 1024.0) : 1.0;
    const double F = std::ceil(std::max(39.0, std::min(130.0, H - std::ceil(638.0 * s))));
    const double T = F + 638.0;
    const double scale = std::max(T / H, 1024.0 / W);  // level pixels per screen pixel
    const bool letterBox = 1024.0 / T < W / H;
    // At 1280 x 800 the scale is 0.96, the screen is wider than 1024 : 768, and the border is
    // ceil(|1024 - 1229| / 2) = 103 pixels.
    const double L = letterBox ? std::ceil(std::fabs(1024.0 - std::ceil(W * scale)) * 0.5) : 0.0;
    const double metres = 3.41 / 1024.0;
    // A screen pixel (x from the left, y from the top) as a stage point.
    auto stageX = [&](double x) { return (x * scale - L) * metres; };
    auto stageY = [&](double y) { return ((H - y) * scale - F) * metres; };
    StageCover cover;
    // seen is clipped to the stage, so a wider screen's borders never widen it.
    cover.seen = StageRect{std::max(0.0, stageX(0.0)), 0.0, std::min(StageWidth, stageX(W)),
                           std::min(StageHeight, stageY(0.0))};
    // The game scene's layout: the closed tab shows 310 - 200 pixels of its
    // width and its 130 pixels of height at the top left; the play button's
    // plinth is 150 wide and 130 high at the bottom right, and the button
    // (120 across, 8 above the bottom) stays within its rows.
    cover.pauseTab = StageRect{stageX(0.0), stageY(130.0), stageX(110.0), stageY(0.0)};
    // At 1024 x 768 the plinth spans x 2.91 to 3.41 m and y -0.43 to 0 m, inside the floor band
    // below the stage.
    cover.plinth = StageRect{stageX(W - 150.0), stageY(H), stageX(W), stageY(H - 130.0)};
    return cover;
}

std::vector<std::string> PlayAreaFaults(const LevelLayout& plain, const LevelLayout& solved)
{
    struct Place
    {
        std::string what;
        gw::Vec2 at;
    };
    std::vector<Place> places;
    // A handle is a goal item if it appears in either of the goal's handle lists, reading at most
    // MaxItems entries.
    auto isGoalItem = [&](const gw::Handle& h) {
        for (int k = 0; k < plain.goal.itemCount && k < gw::Goal::MaxItems; ++k)
            if (plain.goal.itemHandles[k] == h || plain.goal.itemHandles2[k] == h)
                return true;
        return false;
    };
    for (int i = 0; i < plain.itemCount; ++i)
    {
        const LevelLayout::ItemInfo& item = plain.itemInfos[i];
        const bool ball = item.type == ItemType::TennisBall || item.type == ItemType::BowlingBall ||
                          item.type == ItemType::SoccerBall || item.type == ItemType::BilliardsBall ||
                          item.type == ItemType::Pinball || item.type == ItemType::BouncyBall;
        // Balls, stars, radio controllers and goal items of the plain level are checked, then
        // every piece the solution places, then the goal marker for goal types that keep a point
        // in the goal's width and height.
        if (ball || item.type == ItemType::Star || item.type == ItemType::RadioController || isGoalItem(item.handle))
            places.push_back(Place{KindName(item.type), item.center});
    }
    for (const int i : PlacedPieces(plain, solved))
        places.push_back(Place{std::string("the solution's ") + KindName(solved.itemInfos[i].type), solved.itemInfos[i].center});
    if (plain.goal.type == gw::GoalType::AboveHeight || plain.goal.type == gw::GoalType::BelowHeight ||
        plain.goal.type == gw::GoalType::RightOfWidth || plain.goal.type == gw::GoalType::LeftOfWidth ||
        plain.goal.type == gw::GoalType::OnFloor || plain.goal.type == gw::GoalType::TouchItem ||
        plain.goal.type == gw::GoalType::InSensor)
        places.push_back(Place{"the goal marker", gw::Vec2{plain.goal.width, plain.goal.height}});

    // Left, right and top need a place 5 cm inside the seen stage, while the bottom lets it lie up
    // to 5 cm below; the pause tab is kept 5 cm clear, the play button only by its own rectangle.
    constexpr double Edge = 0.05, Clear = 0.05;
    std::vector<std::string> faults;
    // Each place is checked at 1024 x 768 and at 1280 x 800 and reported once per screen that
    // hides it, with the first of the three reasons that applies.
    for (const int shape : {0, 1})
    {
        const int width = shape == 0 ? 1024 : 1280, height = shape == 0 ? 768 : 800;
        const StageCover cover = CoverAt(width, height);
        auto under = [&](const StageRect& r, const gw::Vec2& p, double clear) {
            return p.x > r.left - clear && p.x < r.right + clear && p.y > r.bottom - clear && p.y < r.top + clear;
        };
        for (const Place& place : places)
        {
            const gw::Vec2 p = place.at;
            const char* why = nullptr;
            if (p.x < cover.seen.left + Edge || p.x > cover.seen.right - Edge || p.y < cover.seen.bottom - Edge ||
                p.y > cover.seen.top - Edge)
                why = "off the stage";
            else if (under(cover.pauseTab, p, Clear))
                why = "under the pause tab";
            else if (under(cover.plinth, p, 0.0))
                why = "under the play button";
            if (why == nullptr)
                continue;
            char line[200];
            // A line longer than the 200-character buffer is cut short.
            std::snprintf(line, sizeof line, "%s at (%.2f, %.2f) m is %s at %d x %d", place.what.c_str(), p.x, p.y,
                          why, width, height);
            faults.push_back(line);
        }
    }
    return faults;
}

int CarriedPartnerOf(const LevelLayout& layout, int piece)
{
    const LevelLayout::ItemInfo& item = layout.itemInfos[piece];
    const int kind = CarriedKind(item.type);
    // Only a piece whose kind carries a partner and whose itemData is set has one; itemData holds
    // the partner's handle value, as RandomPlacements writes it.
    if (kind == 0 || item.itemData == 0)
        return -1;
    for (int i = 0; i < layout.itemCount; ++i)
        if (layout.itemInfos[i].type == kind && layout.itemInfos[i].handle.value == static_cast<uint32_t>(item.itemData))
            return i;
    return -1;
}

std::vector<int> TrayPieces(const LevelLayout& plain, const LevelLayout& solved)
{
    // A partner that a placed piece carried out of the tray is placed too but is no tray piece of
    // its own: it is dropped, so a truck and its controller count as one piece.
    const std::vector<int> placed = PlacedPieces(plain, solved);
    std::vector<int> partners;
    for (const int i : placed)
    {
        const int partner = CarriedPartnerOf(solved, i);
        if (partner >= 0 && std::find(placed.begin(), placed.end(), partner) != placed.end())
            partners.push_back(partner);
    }
    std::vector<int> pieces;
    for (const int i : placed)
        if (std::find(partners.begin(), partners.end(), i) == partners.end())
            pieces.push_back(i);
    return pieces;
}

std::vector<int> PlacedPieces(const LevelLayout& plain, const LevelLayout& solved)
{
    std::vector<int> pieces;
    for (int i = 0; i < solved.itemCount; ++i)
    {
        // A solved item is placed when no plain item shares its handle; the result is in solved
        // index order.
        bool inLevel = false;
        for (int j = 0; j < plain.itemCount && !inLevel; ++j)
            inLevel = plain.itemInfos[j].handle == solved.itemInfos[i].handle;
        if (!inLevel)
            pieces.push_back(i);
    }
    return pieces;
}

void RemoveItems(LevelLayout& out, const LevelLayout& layout, const std::vector<int>& indexes)
{
    out = layout;
    // to maps each kept old index to its new one and each removed index to -1, so attachments can
    // follow the compaction.
    std::vector<int> to(layout.itemCount, -1);
    int count = 0;
    for (int i = 0; i < layout.itemCount; ++i)
        if (std::find(indexes.begin(), indexes.end(), i) == indexes.end())
        {
            to[i] = count;
            out.itemInfos[count++] = layout.itemInfos[i];
        }
    out.itemCount = count;
    for (int i = 0; i < count; ++i)
    {
        LevelLayout::ItemInfo& item = out.itemInfos[i];
        for (int k = 0; k < item.attachmentCount; ++k)
        {
            LevelLayout::Attachment& a = item.attachments[k];
            // Attachment indexes outside the old layout stay as they are; one that pointed at a
            // removed item becomes a default Attachment, while attachmentCount stays the same.
            if (a.objectIndex < 0 || a.objectIndex >= layout.itemCount)
                continue;
            if (to[a.objectIndex] < 0)
                a = LevelLayout::Attachment();
            else
                a.objectIndex = to[a.objectIndex];
        }
    }
}

std::string ChapterKindNeeded(Player& player, const Level& level)
{
    // Returns an empty string when the chapter has no kinds of its own or when removing some
    // placed chapter kind loses three stars; otherwise it names every chapter kind tried without
    // losing them, or says none was placed.
    const std::vector<int> kinds = ChapterKinds(level.chapter);
    if (kinds.empty())
        return std::string();
    const LevelLayout& solved = *level.solved;
    const std::vector<int> placed = PlacedPieces(*level.plain, solved);
    std::string tried;
    std::unique_ptr<LevelLayout> without(new LevelLayout());
    for (const int kind : kinds)
    {
        // The placed pieces of the kind (with a vehicle's controller).
        const std::vector<int> group = KindWithPartners(kind);
        std::vector<int> remove;
        for (const int i : placed)
            if (std::find(group.begin(), group.end(), solved.itemInfos[i].type) != group.end())
                remove.push_back(i);
        // A group holding only partners, such as a radio controller without a truck, is not tried.
        if (std::none_of(remove.begin(), remove.end(), [&](int i) { return solved.itemInfos[i].type == kind; }))
            continue;
        RemoveItems(*without, solved, remove);
        const Outcome outcome = player.play(*without);
        // The first kind the solution cannot do without settles it, so later kinds are not played.
        if (!outcome.threeStars())
            return std::string();
        tried += std::string(tried.empty() ? "" : ", ") + KindName(kind);
    }
    return tried.empty() ? std::string("no placed piece of the chapter's kinds") : "three stars without " + tried;
}

int NeededPieces(Player& player, const Level& level)
{
    // Counts the tray pieces whose removal, together with the partner each brought, costs the
    // solution its three stars.
    int needed = 0;
    std::unique_ptr<LevelLayout> without(new LevelLayout());
    for (const int piece : TrayPieces(*level.plain, *level.solved))
    {
        // A piece goes with the partner it brought from the tray.
        const int partner = CarriedPartnerOf(*level.solved, piece);
        RemoveItems(*without, *level.solved, partner >= 0 ? std::vector<int>{piece, partner} : std::vector<int>{piece});
        needed += player.play(*without).threeStars() ? 0 : 1;
    }
    return needed;
}

std::vector<int> UnusedTrayKinds(const Level& level)
{
    std::set<int> used;
    for (const int piece : PlacedPieces(*level.plain, *level.solved))
        used.insert(level.solved->itemInfos[piece].type);
    std::vector<int> unused;
    // Kinds offered in the tray that no placed piece uses; two slots of one unused kind list it
    // twice.
    for (int s = 0; s < level.plain->toolboxSlotCount; ++s)
        if (!used.count(level.plain->toolboxSlots[s].type))
            unused.push_back(level.plain->toolboxSlots[s].type);
    return unused;
}

std::vector<int> KindsInFewLevels(const std::vector<const Level*>& levels)
{
    // count[k] is the number of levels that use kind k in their solved layout or offer it in their
    // tray, each level counting a kind once; table kinds found in fewer than two levels are
    // returned in TableKinds order.
    std::map<int, int> count;
    for (const Level* level : levels)
    {
        std::set<int> kinds;
        for (int i = 0; i < level->solved->itemCount; ++i)
            kinds.insert(level->solved->itemInfos[i].type);
        for (int s = 0; s < level->plain->toolboxSlotCount; ++s)
            kinds.insert(level->plain->toolboxSlots[s].type);
        for (const int kind : kinds)
            ++count[kind];
    }
    std::vector<int> few;
    for (const int kind : TableKinds())
        if (count[kind] < 2)
            few.push_back(kind);
    return few;
}

double LayoutDistance(const LevelLayout& a, const LevelLayout& b)
{
    // The least, over b as it is and mirrored and over a set of shifts, of the matched distance
    // sum plus 0.25 m for each item the larger layout has more; kinds do not count. With 3 places
    // against 5 the unmatched part is 0.5, and two empty layouts are 0 apart.
    std::vector<gw::Vec2> left = Places(a, false);
    double best = std::numeric_limits<double>::infinity();
    for (const bool mirror : {false, true})
    {
        std::vector<gw::Vec2> right = Places(b, mirror);
        // The smaller layout's items are matched into the larger's.
        const bool swapped = left.size() > right.size();
        const std::vector<gw::Vec2>& small = swapped ? right : left;
        const std::vector<gw::Vec2>& large = swapped ? left : right;
        const double unmatched = UnmatchedItem * static_cast<double>(large.size() - small.size());
        if (small.empty())
        {
            best = std::min(best, unmatched);
            continue;
        }
        // The shifts worth trying: none, the centres together, and each
        // item of the larger layout on the first two of the smaller's.
        gw::Vec2 centreS{0.0f, 0.0f}, centreL{0.0f, 0.0f};
        for (const gw::Vec2& p : small)
            centreS = gw::Vec2{centreS.x + p.x / small.size(), centreS.y + p.y / small.size()};
        for (const gw::Vec2& p : large)
            centreL = gw::Vec2{centreL.x + p.x / large.size(), centreL.y + p.y / large.size()};
        // That makes 2 + min(2, small) x large shifts: with 3 places against 5, 12 Assignment runs
        // for each mirroring.
        std::vector<gw::Vec2> shifts{{0.0f, 0.0f}, {centreL.x - centreS.x, centreL.y - centreS.y}};
        for (size_t k = 0; k < std::min<size_t>(2, small.size()); ++k)
            for (const gw::Vec2& q : large)
                shifts.push_back(gw::Vec2{q.x - small[k].x, q.y - small[k].y});
        for (const gw::Vec2& shift : shifts)
            best = std::min(best, unmatched + Assignment(small, large, shift));
    }
    return best;
}

uint64_t SeedOf(const std::string& name)
{
    // Each byte of the name is mixed in by an exclusive or and a multiply by a fixed 64-bit
    // constant, in order, so one name always gives the same seed.
    uint64_t h = 1469598103934665603ull;
    for (const char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

namespace
{

// Counts three stars; with `outcomes`, every goal and three stars there too.
int RandomPlacements(Player& player, const Level& level, int tries, uint64_t seed, int stopAbove,
                     RandomOutcomes* outcomes)
{
    // Plays tries layouts, each the plain level with every tray piece at a uniformly random place,
    // angle and mirroring, and counts those won with three stars. The loop ends once wins pass
    // stopAbove: with stopAbove 0 it stops at the first win.
    const LevelLayout& plain = *level.plain;
    const LevelLayout& solved = *level.solved;
    const std::vector<int> placed = TrayPieces(plain, solved);
    // The pieces to place: one template item per piece, with the partner
    // it brings from the tray.
    struct Template
    {
        LevelLayout::ItemInfo like, partner;
    };
    std::vector<Template> pieces;
    // One template per tray slot: the solution's first tray piece of that kind with its carried
    // partner, or, when the solution places none, an item with only its kind set.
    for (int s = 0; s < plain.toolboxSlotCount; ++s)
    {
        const int kind = plain.toolboxSlots[s].type;
        int used = 0;
        int like = -1;
        for (const int p : placed)
            if (solved.itemInfos[p].type == kind)
            {
                ++used;
                like = like >= 0 ? like : p;
            }
        Template t;
        t.like.type = kind;
        t.partner.type = CarriedKind(kind);
        if (like >= 0)
        {
            t.like = solved.itemInfos[like];
            const int partner = CarriedPartnerOf(solved, like);
            if (partner >= 0)
                t.partner = solved.itemInfos[partner];
        }
        // A negative slot amount means as many pieces as the solution places of the kind, at least
        // one, so a slot the solution uses twice gives two random pieces.
        const int amount = plain.toolboxSlots[s].amount < 0 ? std::max(1, used) : plain.toolboxSlots[s].amount;
        for (int i = 0; i < amount; ++i)
            pieces.push_back(t);
    }
    // The random stream runs on across attempts and tries, so the whole series follows from the
    // level and the seed.
    SeededRandom random(seed);
    std::unique_ptr<LevelLayout> setUp(new LevelLayout());
    int wins = 0;
    for (int t = 0; t < tries && wins <= stopAbove; ++t)
    {
        // Placements that overlap are drawn again, as a player could not
        // leave a piece there; after 50 draws the last one is played.
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            *setUp = plain;
            for (const Template& t : pieces)
            {
                const gw::Vec2 at{static_cast<float>(random.uniform(0.0, StageWidth)),
                                  static_cast<float>(random.uniform(0.0, StageHeight))};
                const float angle = static_cast<float>(random.uniform(-3.14159265, 3.14159265));
                const int piece = AddPiece(*setUp, t.like, at, angle, (random.next() & 1) != 0);
                if (t.partner.type == 0)
                    continue;
                // The partner, made upright where the piece's first drag
                // ends, is then carried anywhere on the stage.
                const gw::Vec2 partnerAt{static_cast<float>(random.uniform(0.0, StageWidth)),
                                         static_cast<float>(random.uniform(0.0, StageHeight))};
                const int partner = AddPiece(*setUp, t.partner, partnerAt, 0.0f, false);
                // The piece and its partner point at each other's handle value through itemData,
                // the link CarriedPartnerOf follows.
                setUp->itemInfos[piece].itemData = static_cast<int32_t>(setUp->itemInfos[partner].handle.value);
                setUp->itemInfos[partner].itemData = static_cast<int32_t>(setUp->itemInfos[piece].handle.value);
            }
            // Only the added pieces, from plain.itemCount on, are checked for overlap.
            if (!player.touches(*setUp, plain.itemCount))
                break;
        }
        // A random run may end early once everything has rested for 60 frames.
        const Outcome outcome = player.play(*setUp, true);
        wins += outcome.threeStars() ? 1 : 0;
        if (outcomes)
        {
            outcomes->goals += outcome.goal ? 1 : 0;
            outcomes->threeStars += outcome.threeStars() ? 1 : 0;
        }
    }
    return wins;
}

} // namespace

int RandomWins(Player& player, const Level& level, int tries, uint64_t seed, int stopAbove)
{
    // Stops at stopAbove + 1 three-star wins, so the count it returns is at most that.
    return RandomPlacements(player, level, tries, seed, stopAbove, nullptr);
}

RandomOutcomes RandomGoals(Player& player, const Level& level, int tries, uint64_t seed)
{
    RandomOutcomes outcomes;
    outcomes.tries = tries;
    // stopAbove = tries never ends the loop early, so every try is played and counted.
    RandomPlacements(player, level, tries, seed, tries, &outcomes);
    return outcomes;
}

std::string RisingFaults(const std::vector<ChapterPoint>& levels)
{
    // Compares the averages of a chapter's first and second half; empty input, or a half with no
    // level, gives no fault.
    if (levels.empty())
        return std::string();
    int last = 0;
    for (const ChapterPoint& p : levels)
        last = std::max(last, p.index);
    // Levels 1 to 10 against 11 to 20 (of a chapter of n, the first n/2).
    const int half = (last + 1) / 2;
    double pieces[2] = {0, 0}, rate[2] = {0, 0};
    int count[2] = {0, 0};
    for (const ChapterPoint& p : levels)
    {
        const int h = p.index < half ? 0 : 1;
        pieces[h] += p.neededPieces;
        rate[h] += p.goalRate;
        ++count[h];
    }
    if (count[0] == 0 || count[1] == 0)
        return std::string();
    for (int h = 0; h < 2; ++h)
    {
        pieces[h] /= count[h];
        rate[h] /= count[h];
    }
    char line[200];
    std::string faults;
    // Fewer needed pieces in the second half counts as a fault; when both faults are found they
    // are joined by "; ".
    if (pieces[1] < pieces[0])
    {
        std::snprintf(line, sizeof line, "the second half needs %.2f pieces a level, the first %.2f", pieces[1],
                      pieces[0]);
        faults += line;
    }
    // Random goal rates of 200 runs a level are told apart to about a
    // quarter of a percentage point (one standard error over ten levels at
    // the rates seen): the second half counts as easier beyond twice that.
    if (rate[1] > rate[0] + RisingRateNoise)
    {
        std::snprintf(line, sizeof line, "%srandom placements reach the second half's goals %.1f %% of the time, the first's %.1f %%",
                      faults.empty() ? "" : "; ", 100.0 * rate[1], 100.0 * rate[0]);
        faults += line;
    }
    return faults;
}

bool SolvesItself(Player& player, const Level& level)
{
    // The plain level, with none of the solution's pieces, played on its own: true when its goal
    // is reached anyway.
    return player.play(*level.plain).goal;
}

NudgeResult Nudges(Player& player, const Level& level)
{
    NudgeResult result;
    const LevelLayout& solved = *level.solved;
    std::unique_ptr<LevelLayout> moved(new LevelLayout());
    struct Nudge
    {
        float dx, dy, turn;
        const char* name;
    };
    static const Nudge nudges[] = {{-LevelPixel, 0.0f, 0.0f, "left"},     {LevelPixel, 0.0f, 0.0f, "right"},
                                   {0.0f, LevelPixel, 0.0f, "up"},        {0.0f, -LevelPixel, 0.0f, "down"},
                                   {0.0f, 0.0f, TwoDegrees, "turned +2"}, {0.0f, 0.0f, -TwoDegrees, "turned -2"}};
    // Each placed piece is moved by one level pixel (about 3.3 mm) in each of four directions and
    // turned 2 degrees each way, one change at a time on a fresh copy of solved: six runs a piece.
    for (const int piece : PlacedPieces(*level.plain, solved))
    {
        // A piece tied to another moves with it: the ties decide its place.
        if (solved.itemInfos[piece].attachmentCount > 0)
            continue;
        for (const Nudge& n : nudges)
        {
            *moved = solved;
            LevelLayout::ItemInfo& item = moved->itemInfos[piece];
            item.center.x += n.dx;
            item.center.y += n.dy;
            item.angle += n.turn;
            const Outcome outcome = player.play(*moved);
            ++result.nudges;
            result.goalKept += outcome.goal ? 1 : 0;
            result.starsKept += outcome.threeStars() ? 1 : 0;
            // Only nudges that lose the goal are named; those that keep the goal but lose stars
            // show only in starsKept.
            if (!outcome.goal)
                result.lost += std::string(result.lost.empty() ? "" : ", ") + "piece " + std::to_string(piece) + " " +
                               n.name;
        }
    }
    return result;
}

} // namespace leveldesign
