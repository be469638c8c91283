#include "RendererTestFixture.h"

#include <Simulation/Items/Balloon.h>
#include <Simulation/Items/Billboard.h>
#include <Simulation/Items/Book.h>
#include <Simulation/Items/Bumper.h>
#include <Simulation/Items/Helicopter.h>
#include <Simulation/Items/Magnet.h>
#include <Simulation/Items/PiggyBank.h>
#include <Simulation/Items/RadioController.h>
#include <Simulation/Items/Truck.h>
#include <Simulation/Items/Trapdoor.h>
#include <Simulation/Items/TrapdoorLever.h>
#include <Simulation/Items/ZipLine.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>

#include <Math/MathConstants.h>

#include <functional>

using namespace gw;
using rendertest::SameColour;

namespace
{

class ItemDrawingTest : public rendertest::RendererTest
{
protected:
    void SetUp() override { Open(); }
};

// One item at a fixed place, its record set up by the case, probed at an
// offset from its position; the expected frame of the items page, or -1 for
// the clear colour.
TEST_F(ItemDrawingTest, ItemStatesByProbedColour)
{
    const Vec2 at{1.6f, 1.0f};
    using Setup = std::function<void(ItemDrawingTest&, GameItem&, PhysicsObject&)>;
    struct Case
    {
        const char* name;
        ItemType::Enum kind;
        Setup setup;
        Vec2 probe;
        int frame;
    };
    auto balloon = [](bool popped, float timer) -> Setup {
        return [=](ItemDrawingTest&, GameItem& r, PhysicsObject&) {
            static_cast<Balloon&>(r).popped = popped;
            static_cast<Balloon&>(r).popTimer = timer;
        };
    };
    auto piggy = [](bool broken, float t) -> Setup {
        return [=](ItemDrawingTest&, GameItem& r, PhysicsObject& o) {
            if (broken)
                o.stateFlags |= PhysicsObjectStateFlags::Broken;
            static_cast<PiggyBank&>(r).breakTime = t;
        };
    };
    auto billboard = [](int value) -> Setup {
        return [=](ItemDrawingTest&, GameItem& r, PhysicsObject&) { static_cast<Billboard&>(r).itemData = value; };
    };
    auto bumper = [](int value) -> Setup {
        return [=](ItemDrawingTest&, GameItem& r, PhysicsObject&) { static_cast<Bumper&>(r).hitState = value; };
    };
    auto magnet = [](bool on, int frame) -> Setup {
        return [=](ItemDrawingTest&, GameItem& r, PhysicsObject&) {
            static_cast<Magnet&>(r).attracting = on;
            static_cast<Magnet&>(r).frame = frame;
        };
    };
    auto star = [](int twinkle) -> Setup {
        return [=](ItemDrawingTest& t, GameItem& r, PhysicsObject&) {
            if (twinkle < 0)
                return;
            t.Visual().stars[2].item = r.handle;
            t.Visual().stars[2].frame = twinkle;
        };
    };
    // A knot hangs below the balloon's tie when its partner is not a hook.
    auto tiedTo = [](ItemType::Enum partnerKind) -> Setup {
        return [=](ItemDrawingTest& t, GameItem&, PhysicsObject& o) {
            const int index = o.index;
            PhysicsObject& partner = t.ObjectOf(t.Add(partnerKind, Vec2{0.3f, 0.3f}));
            PhysicsObject& balloonObject = t.World().objects.objects[index];
            balloonObject.attachmentCount = 1;
            AttachmentPoint& point = balloonObject.attachments[0];
            point = AttachmentPoint();
            point.x = 0.0f;
            point.y = -0.3f;
            point.bodyIndex = 0;
            point.state = AttachmentState::Attached;
            point.partnerObject = partner.index;
            point.partnerPoint = 0;
        };
    };
    auto radioTarget = [](ItemType::Enum kind) -> Setup {
        return [=](ItemDrawingTest& t, GameItem& r, PhysicsObject&) {
            const Handle self = r.handle;
            Handle target;
            if (kind != ItemType::None)
                target = t.Add(kind, Vec2{0.4f, 1.8f}).handle;
            static_cast<RadioController*>(t.World().handles.Get(self))->target = target;
        };
    };
    auto book = [](int variant) -> Setup {
        return [=](ItemDrawingTest&, GameItem& r, PhysicsObject&) { static_cast<Book&>(r).variant = variant; };
    };
    // A trapdoor linked to a lever of its own, placed apart.
    const Setup linkedLever = [](ItemDrawingTest& t, GameItem& r, PhysicsObject&) {
        const Handle self = r.handle;
        GameItem& lever = t.Add(ItemType::TrapdoorLever, Vec2{0.5f, 1.8f});
        static_cast<TrapdoorLever&>(lever).trapdoor = self;
        static_cast<Trapdoor*>(t.World().handles.Get(self))->lever = lever.handle;
    };
    // Flipped: the trapdoor keeps its bodies, the drawing mirrors.
    const Setup mirrored = [](ItemDrawingTest&, GameItem&, PhysicsObject& o) { o.scale.x = -o.scale.x; };
    const Setup none = [](ItemDrawingTest&, GameItem&, PhysicsObject&) {};
    const Vec2 o{0.0f, 0.0f};
    const Vec2 balloonCentre{0.0f, -0.07f};
    const Vec2 knot{0.0f, -0.33f};
    const Case cases[] = {
        {"balloon whole", ItemType::Balloon, balloon(false, 0.15f), balloonCentre, 1},
        {"balloon popping 0.15", ItemType::Balloon, balloon(true, 0.15f), balloonCentre, 2},
        {"balloon popping 0.11", ItemType::Balloon, balloon(true, 0.11f), balloonCentre, 3},
        {"balloon popping 0.07", ItemType::Balloon, balloon(true, 0.07f), balloonCentre, 4},
        {"balloon popping 0.03", ItemType::Balloon, balloon(true, 0.03f), balloonCentre, 5},
        {"balloon popping past 0", ItemType::Balloon, balloon(true, -0.02f), balloonCentre, 5},
        {"piggy whole", ItemType::Piggy, piggy(false, 0.0f), o, 74},
        {"piggy coin 0.00", ItemType::Piggy, piggy(true, 0.0f), o, 69},
        {"piggy coin 0.06", ItemType::Piggy, piggy(true, 0.06f), o, 70},
        {"piggy coin 0.11", ItemType::Piggy, piggy(true, 0.11f), o, 71},
        {"piggy coin 0.16", ItemType::Piggy, piggy(true, 0.16f), o, 72},
        {"piggy coin 0.20", ItemType::Piggy, piggy(true, 0.2f), o, 72},
        {"billboard 2", ItemType::Billboard, billboard(2), o, 110},
        {"billboard 3", ItemType::Billboard, billboard(3), o, 6},
        {"billboard 5", ItemType::Billboard, billboard(5), o, -1},
        {"billboard 0x12 reads its low bits", ItemType::Billboard, billboard(0x12), o, 110},
        // The board covers its square touch area, 0.2 m each way from its place.
        {"billboard 2 to its corner", ItemType::Billboard, billboard(2), Vec2{0.18f, -0.18f}, 110},
        {"billboard 3 to its corner", ItemType::Billboard, billboard(3), Vec2{-0.18f, 0.18f}, 6},
        // The bumper's disc reaches 0.095 m from its centre.
        {"bumper resting", ItemType::Bumper, bumper(0), Vec2{0.0f, 0.07f}, 28},
        {"bumper kicked", ItemType::Bumper, bumper(1), Vec2{-0.07f, 0.0f}, 29},
        // A book stands: 0.342 m tall and 0.052 m wide at its largest
        // (variant 0), 0.278 m tall at its smallest (variant 2).
        {"book standing", ItemType::Book, book(0), Vec2{0.0f, 0.13f}, 8},
        {"book narrow", ItemType::Book, book(0), Vec2{0.05f, 0.0f}, -1},
        {"largest book's top", ItemType::Book, book(0), Vec2{0.0f, 0.16f}, 8},
        {"smallest book's top", ItemType::Book, book(2), Vec2{0.0f, 0.16f}, -1},
        {"book of a variant a level file cannot hold", ItemType::Book, book(7), Vec2{0.0f, 0.16f}, 8},
        // The spring's plates lie 0.073 m above and below its centre.
        {"spring coil between the plates", ItemType::Spring, none, o, 123},
        {"spring top plate", ItemType::Spring, none, Vec2{0.0f, 0.073f}, 124},
        {"spring bottom plate", ItemType::Spring, none, Vec2{0.02f, -0.073f}, 124},
        // The trapdoor's posts 0.24 m out from its centre, the doors between
        // them with their boxes' centres 0.098 m out, the pins below the posts.
        {"trapdoor left door", ItemType::Trapdoor, none, Vec2{-0.098f, 0.0f}, 144},
        {"trapdoor right door", ItemType::Trapdoor, none, Vec2{0.098f, 0.0f}, 145},
        {"flipped trapdoor's left door", ItemType::Trapdoor, mirrored, Vec2{-0.098f, 0.0f}, 144},
        {"trapdoor left post", ItemType::Trapdoor, none, Vec2{-0.24f, 0.02f}, 143},
        {"trapdoor right post", ItemType::Trapdoor, none, Vec2{0.24f, 0.02f}, 143},
        {"trapdoor hinge pin", ItemType::Trapdoor, none, Vec2{0.205f, -0.03f}, 140},
        {"trapdoor linked to a lever shows no lever of its own", ItemType::Trapdoor, linkedLever, Vec2{0.0f, 0.1f},
         -1},
        // The lever's stick reaches 0.28 m above its hinge; its base is 0.16 m wide.
        {"lever stick's top", ItemType::TrapdoorLever, none, Vec2{0.0f, 0.26f}, 141},
        {"lever base", ItemType::TrapdoorLever, none, Vec2{0.07f, 0.0f}, 142},
        {"star", ItemType::Star, star(-1), o, 137},
        {"star twinkling", ItemType::Star, star(7), o, 132},
        {"magnet on", ItemType::Magnet, magnet(true, 2), Vec2{0.0f, 0.19f}, 65},
        {"magnet on, first frame", ItemType::Magnet, magnet(true, 0), Vec2{0.0f, 0.19f}, 63},
        {"balloon tied to a rope end", ItemType::Balloon, tiedTo(ItemType::Rope), knot, 97},
        {"balloon tied to a hook", ItemType::Balloon, tiedTo(ItemType::Hook), knot, -1},
        {"radio controller alone", ItemType::RadioController, radioTarget(ItemType::None), Vec2{0.0f, 0.15f}, 150},
        {"radio controller of a truck", ItemType::RadioController, radioTarget(ItemType::Truck), Vec2{0.0f, 0.15f},
         90},
        {"radio controller of a helicopter", ItemType::RadioController, radioTarget(ItemType::Helicopter),
         Vec2{0.0f, 0.15f}, 92},
        {"slingshot front", ItemType::Slingshot, none, o, 118},
        {"seesaw plank over its box", ItemType::Seesaw, none, Vec2{-0.3f, 0.024f}, 108},
    };
    for (const Case& c : cases)
    {
        ClearWorld();
        GameItem& record = Add(c.kind, at);
        PhysicsObject& object = ObjectOf(record);
        object.flags &= static_cast<uint8_t>(~PhysicsObjectFlags::Fixed);
        c.setup(*this, record, object);
        Render();
        const uint32_t expected = c.frame < 0 ? rendertest::kClear : Item(c.frame);
        // Exact: neighbouring frames' colours differ by one step.
        EXPECT_TRUE(SameColour(Probe(at + c.probe), expected, 0)) << c.name;
    }
}

// Vehicles and their controllers are drawn where their bodies are: each
// case probes a point of one body (its centre plus an offset), where the
// given frame must show, or the clear colour (-1).
TEST_F(ItemDrawingTest, VehiclesAndControllersAreDrawnOnTheirBodies)
{
    const Vec2 at{1.6f, 1.0f};
    using Setup = std::function<void(ItemDrawingTest&, GameItem&, PhysicsObject&)>;
    struct Case
    {
        const char* name;
        ItemType::Enum kind;
        Setup setup;
        int body;
        Vec2 offset;
        int frame;
    };
    // The bodies built again after the record or the mirror changed.
    auto rebuild = [](ItemDrawingTest& t, PhysicsObject& o) {
        PhysicsObjectUtils::DestroyPhysics(o);
        PhysicsObjectUtils::CreatePhysics(o, *t.World().physicsWorld, t.World().handles, PhysicsMode::Setup);
    };
    const Setup none = [](ItemDrawingTest&, GameItem&, PhysicsObject&) {};
    const Setup mirrored = [=](ItemDrawingTest& t, GameItem&, PhysicsObject& o) {
        o.scale.x = -1.0f;
        rebuild(t, o);
    };
    const Setup truckFromTray = [=](ItemDrawingTest& t, GameItem& r, PhysicsObject& o) {
        static_cast<Truck&>(r).needsController = true;
        rebuild(t, o);
    };
    const Setup mirroredFromTray = [=](ItemDrawingTest& t, GameItem& r, PhysicsObject& o) {
        static_cast<Truck&>(r).needsController = true;
        o.scale.x = -1.0f;
        rebuild(t, o);
    };
    const Setup helicopterFromTray = [=](ItemDrawingTest& t, GameItem& r, PhysicsObject& o) {
        static_cast<Helicopter&>(r).needsController = true;
        rebuild(t, o);
    };
    const Setup linkedHelicopter = [](ItemDrawingTest& t, GameItem& r, PhysicsObject&) {
        const Handle self = r.handle;
        GameItem& controller = t.Add(ItemType::RadioController, Vec2{0.4f, 1.8f});
        static_cast<RadioController&>(controller).target = self;
        static_cast<Helicopter*>(t.World().handles.Get(self))->controller = controller.handle;
    };
    auto rotor = [](float phase) -> Setup {
        return [=](ItemDrawingTest&, GameItem& r, PhysicsObject&) { static_cast<Helicopter&>(r).mainRotorAngle = phase; };
    };
    // The button pressed all the way into the base.
    const Setup pressed = [](ItemDrawingTest&, GameItem&, PhysicsObject& o) {
        const b2Vec2 p = o.bodies[1]->GetPosition();
        o.bodies[1]->SetTransform(b2Vec2(p.x, p.y - 0.04f), 0.0f);
    };
    const Case cases[] = {
        // The wheels are 0.085 m across their centre; the chassis lies above them.
        {"truck, rear wheel's rim", ItemType::Truck, none, 1, Vec2{0.0f, 0.07f}, 95},
        {"truck, front wheel's rim", ItemType::Truck, none, 2, Vec2{0.0f, -0.07f}, 95},
        {"mirrored truck, rear wheel's rim", ItemType::Truck, mirrored, 1, Vec2{0.0f, 0.07f}, 95},
        {"truck from the tray, its controller to be", ItemType::Truck, truckFromTray, 3, Vec2{0.08f, 0.0f}, 93},
        // The carried body stays 0.5 m to the left whichever way the truck faces.
        {"mirrored truck from the tray, its controller to be", ItemType::Truck, mirroredFromTray, 3,
         Vec2{0.08f, 0.0f}, 93},
        {"skateboard, rear wheel's rim", ItemType::Skateboard, none, 1, Vec2{0.0f, 0.033f}, 114},
        {"skateboard, hanger over the front wheel", ItemType::Skateboard, none, 2, Vec2{0.0f, 0.055f}, 151},
        {"skateboard, nose turned up", ItemType::Skateboard, none, 0, Vec2{0.13f, 0.042f}, 113},
        {"helicopter, rotor's blade", ItemType::Helicopter, rotor(0.35f), 0, Vec2{-0.3f, 0.107f}, 49},
        {"helicopter, tail fin", ItemType::Helicopter, none, 0, Vec2{0.225f, 0.06f}, 56},
        {"linked helicopter, nothing over its rotor", ItemType::Helicopter, linkedHelicopter, 0, Vec2{0.0f, 0.2f}, -1},
        {"helicopter from the tray, its controller to be", ItemType::Helicopter, helicopterFromTray, 1,
         Vec2{-0.08f, 0.0f}, 93},
        {"radio controller, base", ItemType::RadioController, none, 0, Vec2{0.08f, 0.0f}, 93},
        {"radio controller, button up", ItemType::RadioController, none, 1, Vec2{0.0f, 0.03f}, 91},
        {"radio controller, button pressed in", ItemType::RadioController, pressed, 0, Vec2{0.0f, 0.1f}, -1},
    };
    for (const Case& c : cases)
    {
        ClearWorld();
        GameItem& record = Add(c.kind, at);
        PhysicsObject& object = ObjectOf(record);
        object.flags &= static_cast<uint8_t>(~PhysicsObjectFlags::Fixed);
        c.setup(*this, record, object);
        ASSERT_LT(c.body, object.bodyCount) << c.name;
        const b2Vec2 body = object.bodies[c.body]->GetPosition();
        Render();
        const uint32_t expected = c.frame < 0 ? rendertest::kClear : Item(c.frame);
        EXPECT_TRUE(SameColour(Probe(Vec2{body.x, body.y} + c.offset), expected)) << c.name;
    }
}

// Bodies moved as the simulation moves them: each part's picture goes with
// its body, and leaves the place the body left.
TEST_F(ItemDrawingTest, PartsFollowTheirBodies)
{
    const Vec2 at{1.6f, 1.0f};
    // Body `body` turned by `angle` about the object's point `pivot` (object
    // frame), then moved by `shift`.
    struct Move
    {
        int body;
        Vec2 pivot;
        float angle;
        Vec2 shift;
    };
    struct Look
    {
        Vec2 offset;
        int frame;
    };
    struct Case
    {
        const char* name;
        ItemType::Enum kind;
        Move move;
        Look looks[2];
    };
    const Case cases[] = {
        // The left door swung down by 90 degrees about its hinge (-0.205, -0.03): its box hangs below the hinge.
        {"open trapdoor door",
         ItemType::Trapdoor,
         {1, Vec2{-0.2048f, -0.03f}, -Pi / 2.0f, Vec2{0.0f, 0.0f}},
         {{Vec2{-0.175f, -0.13f}, 144}, {Vec2{-0.098f, 0.0f}, -1}}},
        // The top plate pushed down to 0.04 m: the plate there, the coil shortened below it.
        {"compressed spring",
         ItemType::Spring,
         {2, Vec2{0.0f, 0.0f}, 0.0f, Vec2{0.0f, -0.033f}},
         {{Vec2{0.0f, 0.04f}, 124}, {Vec2{0.0f, 0.09f}, -1}}},
        // The stick thrown over by 36 degrees about its hinge.
        {"thrown lever",
         ItemType::TrapdoorLever,
         {1, Vec2{0.0f, 0.0f}, 0.2f * Pi, Vec2{0.0f, 0.0f}},
         {{Vec2{-0.15f, 0.21f}, 141}, {Vec2{0.0f, 0.26f}, -1}}},
    };
    for (const Case& c : cases)
    {
        ClearWorld();
        PhysicsObject& object = ObjectOf(Add(c.kind, at));
        object.flags &= static_cast<uint8_t>(~PhysicsObjectFlags::Fixed);
        b2Body* body = object.bodies[c.move.body];
        const Vec2 pivot = at + c.move.pivot;
        const b2Vec2 p = body->GetPosition();
        const Vec2 turned = pivot + Rotate(c.move.angle, Vec2{p.x, p.y} - pivot) + c.move.shift;
        body->SetTransform(b2Vec2(turned.x, turned.y), body->GetAngle() + c.move.angle);
        Render();
        for (const Look& look : c.looks)
        {
            const uint32_t expected = look.frame < 0 ? rendertest::kClear : Item(look.frame);
            EXPECT_TRUE(SameColour(Probe(at + look.offset), expected, 0))
                << c.name << " at " << look.offset.x << ", " << look.offset.y;
        }
    }
}

// A trapdoor taken from the tray carries its lever (its fourth body, 0.5 m
// to its left) until its first drag ends.
TEST_F(ItemDrawingTest, TrapdoorFromTheTrayShowsTheLeverItCarries)
{
    const Vec2 at{1.6f, 1.0f};
    GameItem* record = WorldStateUtils::AddNewItem(World(), ItemType::Trapdoor, at, 0.0f, true);
    ASSERT_NE(record, nullptr);
    PhysicsObject& object = ObjectOf(*record);
    object.flags &= static_cast<uint8_t>(~PhysicsObjectFlags::Fixed);
    PhysicsObjectUtils::CreatePhysics(object, *level->physics, World().handles, PhysicsMode::Setup);
    ASSERT_EQ(4, object.bodyCount);
    Render();
    EXPECT_TRUE(SameColour(Probe(at + Vec2{-0.5f, 0.26f}), Item(141), 0));
    EXPECT_TRUE(SameColour(Probe(at + Vec2{-0.43f, 0.0f}), Item(142), 0));
}

// Each of the doll's parts is drawn on its own body, where that body is and
// turned with it, also after a part has swung away from its rest place.
TEST_F(ItemDrawingTest, DollPartsLieOnTheirBodies)
{
    const Vec2 at{1.6f, 1.0f};
    struct Part
    {
        const char* name;
        int body;
        Vec2 probe; // from the body's place, in its own frame
        int frame;
    };
    const Part parts[] = {
        {"torso", 0, Vec2{0.0f, -0.05f}, 35}, {"head", 1, Vec2{0.0f, 0.04f}, 34},
        {"first arm", 2, Vec2{0.0f, -0.03f}, 36}, {"second arm", 3, Vec2{0.0f, -0.03f}, 37},
        {"first leg", 4, Vec2{0.0f, -0.05f}, 38}, {"second leg", 5, Vec2{0.0f, -0.05f}, 39},
    };
    for (bool swung : {false, true})
    {
        Open();
        PhysicsObject& doll = ObjectOf(Add(ItemType::Doll, at));
        ASSERT_EQ(6, doll.bodyCount);
        if (swung)
        {
            // The first leg kicked forward and the head tipped back.
            const b2Vec2 hip = doll.bodies[0]->GetPosition() + b2Vec2(-0.04f, -0.05f);
            doll.bodies[4]->SetTransform(hip + b2Vec2(0.09f, -0.04f), 1.2f);
            doll.bodies[1]->SetTransform(doll.bodies[1]->GetPosition(), -0.6f);
        }
        Render();
        for (const Part& part : parts)
        {
            const b2Body* body = doll.bodies[part.body];
            const b2Vec2 p = body->GetWorldPoint(b2Vec2(part.probe.x, part.probe.y));
            EXPECT_TRUE(SameColour(Probe(Vec2{p.x, p.y}), Item(part.frame)))
                << part.name << (swung ? " (swung)" : "");
        }
    }
}

// The boxing glove's cabinet covers its post, the button sits on the
// trigger and the glove on the fist's body; once the fist is out, the
// folding arm fills the gap from the cabinet's mouth to the wrist.
TEST_F(ItemDrawingTest, BoxingGlovePartsLieOnTheirBodies)
{
    const Vec2 at{1.2f, 1.0f};
    for (bool out : {false, true})
    {
        Open();
        PhysicsObject& glove = ObjectOf(Add(ItemType::BoxingGlove, at));
        glove.flags &= static_cast<uint8_t>(~PhysicsObjectFlags::Fixed);
        ASSERT_EQ(2, glove.bodyCount);
        if (out)
            glove.bodies[1]->SetTransform(b2Vec2(at.x + 0.7f, at.y + 0.01f), 0.0f);
        Render();
        const b2Vec2 fist = glove.bodies[1]->GetPosition();
        const int gloveFrame = out ? 25 : 23;
        const char* state = out ? " (out)" : " (at rest)";
        EXPECT_TRUE(SameColour(Probe(at + Vec2{-0.2f, 0.0f}), Item(14))) << "post" << state;
        EXPECT_TRUE(SameColour(Probe(at + Vec2{-0.2f, -0.17f}), Item(14))) << "post's foot" << state;
        EXPECT_TRUE(SameColour(Probe(at + Vec2{-0.2f, 0.26f}), Item(13))) << "trigger" << state;
        EXPECT_TRUE(SameColour(Probe(Vec2{fist.x, fist.y}), Item(gloveFrame))) << "fist" << state;
        EXPECT_TRUE(SameColour(Probe(Vec2{fist.x - 0.15f, fist.y}), Item(gloveFrame))) << "wrist" << state;
        if (out)
        {
            const uint32_t arm = Probe(at + Vec2{0.3f, 0.0f});
            EXPECT_TRUE(SameColour(arm, Item(19)) || SameColour(arm, Item(20))) << "arm";
        }
    }
}

// A rope's strip is as thick as its links (0.034 m each way from its line)
// and no thicker; a new rope hangs straight down 0.6 m from its place.
TEST_F(ItemDrawingTest, RopeStripIsAsWideAsItsLinks)
{
    const Vec2 at{1.6f, 1.5f};
    Add(ItemType::Rope, at);
    Render();
    const struct
    {
        float across;
        bool drawn;
    } probes[] = {{0.0f, true}, {0.025f, true}, {-0.025f, true}, {0.045f, false}, {-0.045f, false}};
    for (const auto& p : probes)
    {
        const uint32_t expected = p.drawn ? Item(98) : rendertest::kClear;
        EXPECT_TRUE(SameColour(Probe(at + Vec2{p.across, -0.3f}), expected)) << p.across;
    }
}

// The zip line's anchors lie on their bodies and its hanger on the handle's
// body, wherever that body has slid along the wire.
TEST_F(ItemDrawingTest, ZipLineAnchorsAndHangerLieOnTheirBodies)
{
    const Vec2 at{0.8f, 1.6f};
    for (float slid : {0.0f, 0.5f})
    {
        Open();
        PhysicsObject& zip = ObjectOf(Add(ItemType::ZipLine, at));
        ASSERT_GE(zip.bodyCount, 3);
        b2Body* handle = zip.bodies[2];
        const b2Vec2 along = zip.bodies[1]->GetPosition() - zip.bodies[0]->GetPosition();
        handle->SetTransform(handle->GetPosition() + (slid / along.Length()) * along, handle->GetAngle());
        Render();
        for (int anchor = 0; anchor < 2; ++anchor)
        {
            const b2Vec2 p = zip.bodies[anchor]->GetPosition();
            EXPECT_TRUE(SameColour(Probe(Vec2{p.x, p.y}), Item(148))) << "anchor " << anchor << ", slid " << slid;
        }
        for (const b2Vec2& local : {b2Vec2(0.0f, -0.1f), b2Vec2(-0.1f, 0.02f), b2Vec2(0.1f, 0.02f)})
        {
            const b2Vec2 p = handle->GetWorldPoint(local);
            EXPECT_TRUE(SameColour(Probe(Vec2{p.x, p.y}), Item(149)))
                << "hanger at (" << local.x << ", " << local.y << "), slid " << slid;
        }
    }
}

TEST_F(ItemDrawingTest, MagnetOffShowsNoField)
{
    Magnet& magnet = Add<Magnet>(ItemType::Magnet, Vec2{1.6f, 1.0f});
    magnet.attracting = false;
    Render();
    const uint32_t probe = Probe(Vec2{1.6f, 1.19f});
    for (int frame = 63; frame <= 68; ++frame)
        EXPECT_FALSE(SameColour(probe, Item(frame), 0)) << frame;
}

TEST_F(ItemDrawingTest, InvalidObjectsDrawNothing)
{
    PhysicsObject& ball = ObjectOf(Add(ItemType::TennisBall, Vec2{1.6f, 1.0f}));
    ball.flags &= static_cast<uint8_t>(~PhysicsObjectFlags::Valid);
    Render();
    EXPECT_TRUE(SameColour(Probe(Vec2{1.6f, 1.0f}), rendertest::kClear));
}

TEST_F(ItemDrawingTest, EveryKindDrawsWithinTheBatch)
{
    // Each kind alone: something is drawn near its place, and the frame
    // leaves no error behind (the batch asserts on overflow).
    for (int k = 1; k < ItemType::Count; ++k)
    {
        const ItemType::Enum kind = static_cast<ItemType::Enum>(k);
        // Never drawn; a billboard in its first state is invisible.
        if (kind == ItemType::WorldBound || kind == ItemType::ReturnItemArea || kind == ItemType::Billboard)
            continue;
        ClearWorld();
        Add(kind, Vec2{1.7f, 1.0f});
        Render();
        int drawn = 0;
        for (int y = 0; y < height; y += 4)
            for (int x = 0; x < width; x += 4)
                drawn += SameColour(egl->readPixel(x, y), rendertest::kClear, 0) ? 0 : 1;
        EXPECT_GT(drawn, 0) << "kind " << k;
    }
}

} // namespace
