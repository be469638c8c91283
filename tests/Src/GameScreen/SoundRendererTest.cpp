/*
 * Tests for the sound renderer, which each frame turns item state into audio: skateboard wheel
 * spin, zip line handle speed and magnet distance drive looping clips, and a radio controller
 * steps its vehicle's motor through start, loop and end sounds. The fixture builds item records
 * straight into a WorldState and gives them Box2D bodies in its own b2World. It then calls Render
 * against the fixture's audio system and reads clip volumes back from the mixer. Clip ids are kept
 * on the item records, with -1 meaning none, and StopLoopingSounds clears them. A last test runs a
 * real simulation without an output and checks only the recorded requests.
 */
#include "GameAudioFixture.h"

#include <Src/Simulation/WorldTestSupport.h>
#include <support/SimulationHarness.h>

#include <GameScreen/AudioSystem.h>
#include <GameScreen/GameResources.h>
#include <GameScreen/SoundRenderer.h>
#include <Simulation/Items/Magnet.h>
#include <Simulation/Items/RadioController.h>
#include <Simulation/Items/Skateboard.h>
#include <Simulation/Items/ZipLine.h>
#include <Simulation/Items/ZipLineUtils.h>
#include <Simulation/WorldState.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

using gw::AudioId;
using gw::ItemType;
using gw::Vec2;

// A world of hand-built item records; a small Box2D world supplies the
// skateboard's wheel joints and the zip line's moving body.
class SoundRendererTest : public gameaudio::GameAudioFixture
{
public: // the table rows build their items through the fixture
    // Base setup runs first so the mixer exists; Register then makes the renderer's nine clips
    // playable on the output.
    void SetUp() override
    {
        GameAudioFixture::SetUp();
        worldtest::InitTemplates();
        gw::CollisionFiltersUtils::Create();
        Register({AudioId::SkateboardRoll, AudioId::MagnetActive, AudioId::ZipLineLoop, AudioId::RCTruckStart,
                  AudioId::RCTruckLoop, AudioId::RCTruckEnd, AudioId::HelicopterStart, AudioId::HelicopterLoop,
                  AudioId::HelicopterEnd});
    }

    template <class Record>
    Record& Add(ItemType::Enum kind)
    {
        // Every item is placed at (1, 1) with rotation 0; the returned reference is only good
        // until another item is added.
        return *static_cast<Record*>(gw::WorldStateUtils::AddNewItem(*world, kind, Vec2{1.0f, 1.0f}, 0.0f, false));
    }

    // Records move when one of an earlier kind is added: look them up by
    // handle once the world is built.
    template <class Record>
    Record& Find(gw::Handle handle)
    {
        return *static_cast<Record*>(world->handles.Get(handle));
    }

    gw::PhysicsObject& Object(const gw::GameItem& record) { return gw::WorldStateUtils::GetObject(*world, record); }

    // Each call adds a body with a small circle fixture to the fixture's b2World. Nothing here
    // steps that world, so the velocities set on the bodies stay as set when Render reads them.
    b2Body* Body(b2BodyType type = b2_dynamicBody)
    {
        b2BodyDef def;
        def.type = type;
        b2Body* body = physics.CreateBody(&def);
        b2CircleShape shape;
        shape.m_radius = 0.05f;
        body->CreateFixture(&shape, 1.0f);
        return body;
    }

    // A skateboard whose wheels turn at the given speeds against the board.
    gw::Skateboard& AddSkateboard(float rearSpin, float frontSpin)
    {
        // The deck turns at 1 rad/s and each wheel at 1 plus its spin, so each wheel turns at
        // exactly rearSpin or frontSpin relative to the deck; AddSkateboard(33, 0) turns the rear
        // wheel at 34 rad/s, which is 33 against the deck.
        gw::Skateboard& board = Add<gw::Skateboard>(ItemType::Skateboard);
        b2Body* deck = Body();
        deck->SetAngularVelocity(1.0f);
        b2Body* rear = Body();
        b2Body* front = Body();
        rear->SetAngularVelocity(1.0f + rearSpin);
        front->SetAngularVelocity(1.0f + frontSpin);
        b2WheelJointDef def;
        def.Initialize(deck, rear, b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 1.0f));
        board.rearWheelJoint = static_cast<b2WheelJoint*>(physics.CreateJoint(&def));
        def.Initialize(deck, front, b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 1.0f));
        board.frontWheelJoint = static_cast<b2WheelJoint*>(physics.CreateJoint(&def));
        return board;
    }

    void SetSpin(gw::Skateboard& board, float spin)
    {
        // A rear wheel at 1 − spin against a deck at 1 gives a relative spin of −spin, and the
        // front wheel gives 0; the sign does not matter, since SetSpin(board, 8) is expected to
        // hold the loop at its threshold.
        board.rearWheelJoint->GetBodyB()->SetAngularVelocity(1.0f - spin);
        board.frontWheelJoint->GetBodyB()->SetAngularVelocity(1.0f);
    }

    // A zip line with its run bodies: static anchors and the sliding handle.
    gw::ZipLine& AddZipLine(float speed)
    {
        gw::ZipLine& line = Add<gw::ZipLine>(ItemType::ZipLine);
        // Simulation mode gives the line its bodies, including the handle body that SetSpeed
        // drives.
        gw::ZipLineUtils::CreatePhysics(line, Object(line), physics, gw::PhysicsMode::Simulation);
        SetSpeed(line, speed);
        return line;
    }

    void SetSpeed(gw::ZipLine& line, float speed)
    {
        // (0.6, −0.8) has length 1, so the handle moves at exactly speed m/s.
        gw::ZipLineUtils::GetHandleBody(Object(line))->SetLinearVelocity(b2Vec2(0.6f * speed, -0.8f * speed));
    }

    gw::Magnet& AddMagnet(bool attracting, float distanceSq)
    {
        // The magnet gets no bodies; its loop is driven only by the two fields set below.
        gw::Magnet& magnet = Add<gw::Magnet>(ItemType::Magnet);
        magnet.attracting = attracting;
        magnet.nearestDistanceSq = distanceSq;
        return magnet;
    }

    void Render() { gw::SoundRenderer::Render(*world, resources, audio); }

    // Held by pointer so each table row can swap in an empty world; the b2World and its bodies
    // stay across rows.
    std::unique_ptr<gw::WorldState> world = std::make_unique<gw::WorldState>();
    b2World physics{b2Vec2(0.0f, -10.0f)};
    gw::GameResources resources;
};

TEST_F(SoundRendererTest, LoopsStartAboveTheirThresholdAtTheirLevel)
{
    // The expected levels fit these rules, each multiplied by the system volume. Skateboard: take
    // the faster wheel's relative spin s, sign ignored; the level is (s − 8) / 50, so 33 gives 0.5
    // and 20 gives 0.24, and exactly 8 does not start. Zip line: for handle speed v the level is
    // min(v − 0.1, 0.2), so 0.25 gives 0.15 and 2 is capped at 0.2. Magnet: b is the squared
    // distance less 0.006, as labelled; the level is 1 − b for b from 0 to 2, and it falls again
    // below 0.
    const struct
    {
        const char* name;
        std::function<int*(SoundRendererTest&)> add; // adds the item, returns its loop field
        float systemVolume;
        float level; // -1: no loop
    } rows[] = {
        {"skateboard at 8 rad/s", [](SoundRendererTest& t) { return &t.AddSkateboard(-8.0f, 3.0f).loopClip; }, 1.0f, -1.0f},
        {"skateboard at 33 rad/s", [](SoundRendererTest& t) { return &t.AddSkateboard(2.0f, -33.0f).loopClip; }, 1.0f, 0.5f},
        {"skateboard at 33 rad/s, half volume", [](SoundRendererTest& t) { return &t.AddSkateboard(33.0f, 0.0f).loopClip; }, 0.5f, 0.25f},
        {"skateboard at 20 rad/s", [](SoundRendererTest& t) { return &t.AddSkateboard(20.0f, 0.0f).loopClip; }, 1.0f, 0.24f},
        {"skateboard at 50 rad/s, muted", [](SoundRendererTest& t) { return &t.AddSkateboard(50.0f, 0.0f).loopClip; }, 0.0f, 0.0f},
        {"skateboard without its front joint", [](SoundRendererTest& t) {
             gw::Skateboard& board = t.AddSkateboard(50.0f, 50.0f);
             // A missing front joint means no loop at all, even with both wheels at 50 rad/s.
             board.frontWheelJoint = nullptr;
             return &board.loopClip;
         }, 1.0f, -1.0f},
        {"magnet not attracting", [](SoundRendererTest& t) { return &t.AddMagnet(false, 0.0f).loopClip; }, 1.0f, -1.0f},
        {"magnet, b = 0.5", [](SoundRendererTest& t) { return &t.AddMagnet(true, 0.506f).loopClip; }, 1.0f, 0.5f},
        {"magnet, b = 2", [](SoundRendererTest& t) { return &t.AddMagnet(true, 2.006f).loopClip; }, 1.0f, 0.0f},
        {"magnet, b = 0", [](SoundRendererTest& t) { return &t.AddMagnet(true, 0.006f).loopClip; }, 1.0f, 1.0f},
        {"magnet, b = -0.002", [](SoundRendererTest& t) { return &t.AddMagnet(true, 0.004f).loopClip; }, 1.0f, 0.6f},
        {"magnet touching", [](SoundRendererTest& t) { return &t.AddMagnet(true, 0.0f).loopClip; }, 1.0f, 0.1f},
        {"zip line at 0.05 m/s", [](SoundRendererTest& t) { return &t.AddZipLine(0.05f).wireClip; }, 1.0f, -1.0f},
        {"zip line at 0.25 m/s", [](SoundRendererTest& t) { return &t.AddZipLine(0.25f).wireClip; }, 1.0f, 0.15f},
        {"zip line at 2 m/s", [](SoundRendererTest& t) { return &t.AddZipLine(2.0f).wireClip; }, 1.0f, 0.2f},
        {"zip line without bodies", [](SoundRendererTest& t) {
             gw::ZipLine& line = t.AddZipLine(2.0f);
             // Zeroing bodyCount alone keeps a 2 m/s handle silent.
             t.Object(line).bodyCount = 0;
             return &line.wireClip;
         }, 1.0f, -1.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row gets a new world and adds one item, so no later Add can move the record and the
        // returned field pointer stays valid.
        world = std::make_unique<gw::WorldState>();
        audio.volume = row.systemVolume;
        int* loop = row.add(*this);
        Render();
        // A negative level marks a row where nothing may start: the field stays -1 and track 0
        // plays nothing.
        if (row.level < 0.0f)
        {
            EXPECT_EQ(*loop, -1);
            EXPECT_EQ(Mixer().getPlayingClipCount(0), 0);
            continue;
        }
        ASSERT_GE(*loop, 0);
        EXPECT_NEAR(ClipVolume(*loop), row.level, 1e-5f);
        EXPECT_EQ(audio.playing.size(), 0) << "loops are not held in the playing list";
        const int first = *loop;
        // A second Render with unchanged state must reuse the same clip id rather than restart the
        // loop.
        Render();
        EXPECT_EQ(*loop, first) << "a running loop is kept";
        // StopLoopingSounds both stops the mixer clip and resets the record's field to -1, so no
        // loop carries into the next row.
        gw::SoundRenderer::StopLoopingSounds(*world, audio);
        EXPECT_EQ(*loop, -1);
        EXPECT_FALSE(Playing(first));
    }
}

TEST_F(SoundRendererTest, RunningLoopsFollowTheirItemsAndStopWhenTheyRest)
{
    const gw::Handle boardHandle = AddSkateboard(33.0f, 0.0f).handle;
    const gw::Handle lineHandle = AddZipLine(0.3f).handle;
    const gw::Handle magnetHandle = AddMagnet(true, 0.506f).handle;
    gw::Skateboard& board = Find<gw::Skateboard>(boardHandle);
    gw::ZipLine& line = Find<gw::ZipLine>(lineHandle);
    gw::Magnet& magnet = Find<gw::Magnet>(magnetHandle);
    Render();
    // The three clip ids are kept so the later frames can be shown to adjust these same clips
    // instead of starting new ones.
    const int roll = board.loopClip, wire = line.wireClip, hum = magnet.loopClip;
    ASSERT_GE(roll, 0);
    ASSERT_GE(wire, 0);
    ASSERT_GE(hum, 0);

    // At the threshold the loops keep playing, at level 0.
    SetSpin(board, 8.0f);
    SetSpeed(line, 0.1001f);
    // A squared distance of 0.256 is b = 0.25 in the table's terms, so the hum drops to 1 − 0.25 =
    // 0.75 and keeps playing.
    magnet.nearestDistanceSq = 0.256f;
    Render();
    EXPECT_EQ(board.loopClip, roll);
    EXPECT_NEAR(ClipVolume(roll), 0.0f, 1e-5f);
    EXPECT_EQ(line.wireClip, wire);
    // The tolerance is looser because 0.1001 sits 0.0001 above the 0.1 threshold, which is more
    // than 1e-5.
    EXPECT_NEAR(ClipVolume(wire), 0.0f, 1e-3f);
    EXPECT_NEAR(ClipVolume(hum), 0.75f, 1e-5f);

    // Muting silences the loops at the next frame.
    audio.volume = 0.0f;
    // Spin goes back to 33, where the roll would be heard at 0.5 without the mute; the zip line
    // still sits at its threshold and is not checked.
    SetSpin(board, 33.0f);
    Render();
    // Exact equality: a system volume of 0 scales the level to exactly 0.
    EXPECT_EQ(ClipVolume(roll), 0.0f);
    EXPECT_EQ(ClipVolume(hum), 0.0f);
    // Volume is restored so the next step tests stopping rather than muting.
    audio.volume = 1.0f;

    // Below it they stop.
    SetSpin(board, 7.9f);
    SetSpeed(line, 0.0999f);
    magnet.attracting = false;
    // Just below each threshold (7.9 rad/s, 0.0999 m/s), and with the magnet no longer attracting,
    // every loop stops and its field is reset in the same frame.
    Render();
    EXPECT_EQ(board.loopClip, -1);
    EXPECT_EQ(line.wireClip, -1);
    EXPECT_EQ(magnet.loopClip, -1);
    EXPECT_FALSE(Playing(roll));
    EXPECT_FALSE(Playing(wire));
    EXPECT_FALSE(Playing(hum));
}

TEST_F(SoundRendererTest, ObjectsWhoseRecordIsGoneAreSkipped)
{
    // Both items would otherwise be heard: wheels at 50 rad/s and a magnet at squared distance
    // 0.1.
    const gw::Handle boardHandle = AddSkateboard(50.0f, 50.0f).handle;
    const gw::Handle magnetHandle = AddMagnet(true, 0.1f).handle;
    gw::Skateboard& board = Find<gw::Skateboard>(boardHandle);
    gw::Magnet& magnet = Find<gw::Magnet>(magnetHandle);
    // Only the handle entries are removed; the references taken above still reach the records, so
    // their fields can be checked after Render.
    world->handles.Remove(magnetHandle);
    world->handles.Remove(boardHandle);
    Render();
    EXPECT_EQ(board.loopClip, -1);
    EXPECT_EQ(magnet.loopClip, -1);
    EXPECT_EQ(Mixer().getPlayingClipCount(0), 0);
    // Stops anything that did start before the fixture tears down.
    gw::SoundRenderer::StopLoopingSounds(*world, audio);
}

TEST_F(SoundRendererTest, RadioControllerPlaysStartLoopAndEndOfItsVehicle)
{
    const struct
    {
        ItemType::Enum vehicle;
        int start, loop, end;
    } rows[] = {
        {ItemType::Truck, AudioId::RCTruckStart, AudioId::RCTruckLoop, AudioId::RCTruckEnd},
        {ItemType::Helicopter, AudioId::HelicopterStart, AudioId::HelicopterLoop, AudioId::HelicopterEnd},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.vehicle);
        world = std::make_unique<gw::WorldState>();
        // The controller picks the truck or helicopter sounds from the item type of the record its
        // target names.
        const gw::Handle vehicle = Add<gw::GameItem>(row.vehicle).handle;
        gw::RadioController& rc = Find<gw::RadioController>(Add<gw::RadioController>(ItemType::RadioController).handle);
        rc.target = vehicle;
        // Reads the newest logged request, so each check sees what the last Render asked for.
        auto soundOf = [&]() { return audio.recentRequest(0)->id; };

        // Switched on: the start sound, once.
        rc.active = true;
        Render();
        ASSERT_GE(rc.motorClip, 0);
        EXPECT_EQ(rc.motorSound, row.start);
        EXPECT_EQ(soundOf(), row.start);
        // The start sound plays at volume 0.2.
        EXPECT_FLOAT_EQ(ClipVolume(rc.motorClip), 0.2f);
        const int start = rc.motorClip;
        Render();
        // While the start clip still plays, the next frame keeps it and does not restart it.
        EXPECT_EQ(rc.motorClip, start);

        // Once the start has played out, the loop.
        audio.output->stopClip(start);
        // Render finds the start clip no longer playing and switches the same field to the loop
        // sound, requested with loop set.
        Render();
        EXPECT_EQ(rc.motorSound, row.loop);
        EXPECT_TRUE(Playing(rc.motorClip));
        EXPECT_TRUE(audio.recentRequest(0)->loop);
        EXPECT_EQ(soundOf(), row.loop);

        // Switched off: the end sound.
        const int loop = rc.motorClip;
        rc.active = false;
        Render();
        // Unlike the start, the loop is cut at once when switched off.
        EXPECT_FALSE(Playing(loop));
        EXPECT_EQ(rc.motorSound, row.end);
        EXPECT_EQ(soundOf(), row.end);
        EXPECT_TRUE(Playing(rc.motorClip));

        // Switched on during the end sound: the start again.
        const int end = rc.motorClip;
        rc.active = true;
        Render();
        // Switching on during the end cuts the end short and begins again with the start sound.
        EXPECT_FALSE(Playing(end));
        EXPECT_EQ(rc.motorSound, row.start);
        EXPECT_TRUE(Playing(rc.motorClip));

        // Switched off during the start: it finishes, then the end sound.
        const int restart = rc.motorClip;
        rc.active = false;
        Render();
        // Switching off during the start does not cut it: the clip id is unchanged and still
        // playing.
        EXPECT_EQ(rc.motorClip, restart);
        EXPECT_TRUE(Playing(restart));
        audio.output->stopClip(restart);
        Render();
        EXPECT_EQ(rc.motorSound, row.end);
        // Only after the start clip ends does the end sound play, as a new clip, and the loop is
        // skipped.
        EXPECT_NE(rc.motorClip, restart);
        EXPECT_TRUE(Playing(rc.motorClip));

        // Stopping the loops keeps the sound identifier.
        const int last = rc.motorClip;
        gw::SoundRenderer::StopLoopingSounds(*world, audio);
        // Only the clip is cleared; motorSound still names the end sound.
        EXPECT_EQ(rc.motorClip, -1);
        EXPECT_EQ(rc.motorSound, row.end);
        EXPECT_FALSE(Playing(last));
    }
}

} // namespace

namespace
{

TEST(SoundRenderer, ASlidingZipLineIsHeardUntilItsHandleRests)
{
    // A real run without an output: the audio system records the loop.
    test::SimulationHarness sim;
    gw::GameItem* added = gw::WorldStateUtils::AddNewItem(sim.World(), ItemType::ZipLine, Vec2{1.0f, 2.0f}, 0.0f, false);
    // The far end is offset 0.2 downward; the test expects the handle to slide along the line and
    // then come to rest.
    static_cast<gw::ZipLine*>(added)->endOffset = Vec2{1.0f, -0.2f};
    const gw::Handle handle = added->handle;
    // Physics is created through the general object path in the harness's mode, before Start.
    gw::PhysicsObjectUtils::CreatePhysics(gw::WorldStateUtils::GetObject(sim.World(), *added), sim.Physics(),
                                          sim.World().handles, sim.mode);
    sim.Start();

    gw::GameResources resources;
    int framesHeard = 0;
    // Each pass steps the simulation by 1/60 s, renders, and counts the frames in which the wire
    // loop is held.
    for (int i = 0; i < 375; ++i) // 5 s of game time
    {
        sim.Frame(1.0f / 60.0f);
        gw::SoundRenderer::Render(sim.World(), resources, sim.audio);
        if (static_cast<gw::ZipLine*>(sim.World().handles.Get(handle))->wireClip != -1)
            ++framesHeard;
    }
    EXPECT_GT(framesHeard, 10) << "the handle slides for a while";
    EXPECT_EQ(static_cast<gw::ZipLine*>(sim.World().handles.Get(handle))->wireClip, -1) << "and rests at the end";
    // With no output attached, the check falls on the request log: the newest request is the
    // looping ZipLineLoop.
    const gw::SoundRequest* request = sim.audio.recentRequest(0);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->id, AudioId::ZipLineLoop);
    EXPECT_TRUE(request->loop);
}

} // namespace
