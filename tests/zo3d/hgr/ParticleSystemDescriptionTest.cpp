// Particle descriptions read from files, checked and loaded (without OpenGL):
// one table of small edits to a valid description, each giving the values it
// must load with or the exact message that refuses it.
#include "ParticleTestSupport.h"

#include <hgr/DefaultResourceManager.h>
#include <hgr/ParticleSystem.h>
#include <io/IOException.h>
#include <lang/ByteTempBuffer.h>
#include <lang/Ptr.h>
#include <math/Domain.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using hgr::ParticleSystem;
using math::Domain;

namespace
{

using Check = std::function<void(const ParticleSystem&)>;

// One case of the table: key edits applied to the standard description text, and either the exact
// refusal or checks on the loaded system.
struct Row
{
    const char* name;
    // Key and new value pairs. A null value, as in the missing-key row, leaves the key out so
    // loading reports it missing.
    std::vector<test::Edit> edits;
    /** The refusal with "{file}" for the description's path; null when it loads. */
    const char* message;
    /** What a loaded system must hold. */
    Check expect;
    /** Text appended to the description. */
    std::string extra = "";
};

// Replaces every "{file}" in message with the path. Each search resumes after the inserted path,
// so a path that itself contains "{file}" is not expanded again and the loop still ends.
std::string withFile(std::string message, const std::string& file)
{
    const std::string marker = "{file}";
    for (size_t at = message.find(marker); at != std::string::npos; at = message.find(marker, at + file.size()))
        message.replace(at, marker.size(), file);
    return message;
}

// Checks a side x side texture grid. frameStep is 1 / side, uvcache holds one (u, v) pair per
// frame, and frame i sits at column i % side, row i / side. For side 4, frame 9 is column 1, row
// 2, giving (0.25, 0.5).
void expectGrid(const ParticleSystem& ps, int side, const std::vector<std::pair<int, std::pair<float, float>>>& frames)
{
    const ParticleSystem::Description& d = *ps.description();
    EXPECT_FLOAT_EQ(1.f / static_cast<float>(side), d.frameStep);
    ASSERT_EQ(2 * side * side, d.uvcache.size());
    for (const auto& frame : frames)
    {
        EXPECT_FLOAT_EQ(frame.second.first, d.uvcache[2 * frame.first]) << "u of frame " << frame.first;
        EXPECT_FLOAT_EQ(frame.second.second, d.uvcache[2 * frame.first + 1]) << "v of frame " << frame.first;
    }
}

// Each line is 1004 bytes: three of prefix, 1000 x's and a newline.
const std::string BIG_COMMENT_LINE = "-- " + std::string(1000, 'x') + "\n";

// padding(100) gives 100400 bytes. padding(1100) gives 1104400 bytes, more than 1 MiB (1048576).
std::string padding(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += BIG_COMMENT_LINE;
    return text;
}

std::vector<Row> rows()
{
    // The rows show these rules. Keys and domain type words match in any case, while enumeration
    // words (animation, view, kill) must be upper case. Domain parameters must be finite floats.
    // SystemMaxEmissions times EmissionMaxParticles may not exceed 10922, so 2 x 5461 = 10922
    // loads and 2 x 5462 = 10924 does not. Domains with a negative radius or a zero axis or normal
    // are refused, as are path names that leave their folder.
    return {
        {"keys in any letter case",
         {{"SYSTEMMAXEMISSIONS", "3"}, {"gravity", "2.5"}, {"TextureAnimation", "RANDOM"}, {"TEXTUREVIEW", "WORLDUP"}},
         nullptr,
         [](const ParticleSystem& ps) {
             const ParticleSystem::Description& d = *ps.description();
             // The values the edits leave alone (kill types, wind, emission position, names) come
             // from the unedited description text.
             EXPECT_EQ(3, d.systemMaxEmissions);
             EXPECT_FLOAT_EQ(2.5f, d.gravity);
             EXPECT_EQ(ParticleSystem::ANIM_RANDOM, d.textureAnimation);
             EXPECT_EQ(ParticleSystem::VIEW_WORLDUP, d.view);
             EXPECT_EQ(ParticleSystem::KILL_OLDEST, d.emissionLimitKill);
             EXPECT_EQ(ParticleSystem::KILL_NONE, d.systemLimitKill);
             EXPECT_EQ(math::float3(0.5f, 0.f, 0.f), d.wind);
             EXPECT_EQ(Domain::DOMAIN_SPHERE, d.emissionPosition.getType());
             EXPECT_FLOAT_EQ(0.5f, d.emissionPosition.getParameter(4));
             EXPECT_STREQ("spark.png", d.textureName.c_str());
             EXPECT_STREQ("sprite-alpha", d.shaderName.c_str());
         }},
        {"an enumeration word in lower case", {{"TextureAnimation", "life"}},
         "Failed to read AnimationType textureanimation from {file}", nullptr},
        {"a view word not listed", {{"TextureView", "SCREENUP"}}, "Failed to read ViewType textureview from {file}",
         nullptr},
        {"a kill word in mixed case", {{"SystemLimitKill", "Oldest"}}, "Failed to read KillType systemlimitkill from {file}",
         nullptr},
        {"a domain type word in lower case", {{"EmissionRate", "constant 2"}}, nullptr,
         [](const ParticleSystem& ps) {
             EXPECT_EQ(Domain::DOMAIN_CONSTANT, ps.description()->emissionRate.getType());
             EXPECT_FLOAT_EQ(2.f, ps.description()->emissionRate.getParameter(0));
         }},
        {"a range with one number", {{"EmissionRate", "RANGE 1"}},
         "Failed to parse value domain emissionrate in file {file}", nullptr},
        {"a domain parameter beyond the float range", {{"EmissionRate", "RANGE 1 1e39"}},
         "Failed to parse value domain emissionrate in file {file}", nullptr},
        {"a domain parameter that is not a number", {{"ParticleStartColor", "POINT 1 nan 1"}},
         "Failed to parse value domain particlestartcolor in file {file}", nullptr},
        {"a domain without a type word", {{"EmissionRate", ";"}},
         "Failed to value domain type string from variable emissionrate in file {file}", nullptr},
        {"an unknown domain type word", {{"EmissionRate", "CIRCLE 1 2"}},
         "Invalid value domain type string in variable emissionrate in file {file}", nullptr},
        {"a 3-vector with two numbers", {{"Wind", "1 2"}}, "Failed to parse 3-vector wind in file {file}", nullptr},
        {"a 3-vector with an infinite number", {{"Wind", "1 inf 2"}}, "Failed to parse 3-vector wind in file {file}",
         nullptr},
        {"a missing key", {{"Gravity", nullptr}}, "Failed to parse number, no key gravity in \"{file}\"", nullptr},
        {"10922 particles", {{"SystemMaxEmissions", "1"}, {"EmissionMaxParticles", "10922"}}, nullptr,
         [](const ParticleSystem& ps) { EXPECT_EQ(10922, ps.description()->emissionMaxParticles); }},
        {"10923 particles", {{"SystemMaxEmissions", "1"}, {"EmissionMaxParticles", "10923"}},
         "Invalid value in \"{file}\": MaxParticles=10923 (out-of-range, max is 10922)", nullptr},
        {"no emissions", {{"SystemMaxEmissions", "0"}},
         "Invalid value in \"{file}\": SystemMaxEmissions=0 (out-of-range, max is 10922)", nullptr},
        {"2 x 5461 particles", {{"SystemMaxEmissions", "2"}, {"EmissionMaxParticles", "5461"}}, nullptr,
         [](const ParticleSystem& ps) { EXPECT_EQ(5461, ps.description()->emissionMaxParticles); }},
        {"2 x 5462 particles", {{"SystemMaxEmissions", "2"}, {"EmissionMaxParticles", "5462"}},
         "Invalid value in \"{file}\": SystemMaxEmissions=2 x MaxParticles=5462 (out-of-range, max is 10922)",
         nullptr},
        {"16 frames", {{"TextureFrames", "16"}}, nullptr,
         [](const ParticleSystem& ps) {
             // 16 frames make a 4 x 4 grid. Frame 4 starts the second row at v 0.25, and frame 15
             // is the last cell at (0.75, 0.75).
             expectGrid(ps, 4, {{0, {0.f, 0.f}}, {1, {0.25f, 0.f}}, {3, {0.75f, 0.f}}, {4, {0.f, 0.25f}},
                                {9, {0.25f, 0.5f}}, {15, {0.75f, 0.75f}}});
         }},
        {"25 frames", {{"TextureFrames", "25"}}, nullptr,
         [](const ParticleSystem& ps) {
             // 25 frames give side 5 and step 0.2, and frame 7 is column 2, row 1, so (0.4, 0.2).
             // The largest grid is 4096 = 64 x 64. 4225 = 65 x 65 is square but out of range,
             // while 8 and 0 fail as not square.
             expectGrid(ps, 5, {{0, {0.f, 0.f}}, {4, {0.8f, 0.f}}, {7, {0.4f, 0.2f}}, {24, {0.8f, 0.8f}}});
         }},
        {"8 frames", {{"TextureFrames", "8"}}, "Invalid value in \"{file}\": TextureFrames=8 (not square of integer)",
         nullptr},
        {"no frames", {{"TextureFrames", "0"}}, "Invalid value in \"{file}\": TextureFrames=0 (not square of integer)",
         nullptr},
        {"4096 frames", {{"TextureFrames", "4096"}}, nullptr,
         [](const ParticleSystem& ps) { expectGrid(ps, 64, {{4095, {63.f / 64.f, 63.f / 64.f}}, {64, {0.f, 1.f / 64.f}}}); }},
        {"4225 frames", {{"TextureFrames", "4225"}},
         "Invalid value in \"{file}\": TextureFrames=4225 (out-of-range, max is 4096)", nullptr},
        {"a frame rate above 100", {{"TextureFrameRate", "100.5"}},
         "Invalid value in \"{file}\": textureFrameRate=100.5 (out-of-range 0-100)", nullptr},
        {"elasticity alone", {{"ParticleSpriteElasticity", "CONSTANT 0.5"}}, nullptr,
         [](const ParticleSystem& ps) {
             // Elasticity loads on its own. The next rows refuse it alongside sprite rotation, a
             // start rotation speed or alignment to the user normal.
             EXPECT_FLOAT_EQ(0.5f, ps.description()->particleSpriteElasticity.getParameter(0));
         }},
        {"elasticity with a start rotation speed",
         {{"ParticleSpriteElasticity", "CONSTANT 0.5"}, {"ParticleSpriteStartRotationSpeed", "RANGE 0 1"}},
         "Invalid combination in \"{file}\": Sprite rotation and elasticity are mutually exclusive", nullptr},
        {"elasticity with a rotation", {{"ParticleSpriteElasticity", "RANGE 0 1"}, {"ParticleSpriteRotation", "CONSTANT 1"}},
         "Invalid combination in \"{file}\": Sprite rotation and elasticity are mutually exclusive", nullptr},
        {"elasticity aligned to the user normal",
         {{"ParticleSpriteElasticity", "CONSTANT 0.5"}, {"ParticleAlignedToUserNormal", "yes"}},
         "Invalid combination in \"{file}\": particleAlignedToUserNormal and elasticity are mutually exclusive",
         nullptr},
        {"the optional keys absent", {}, nullptr,
         [](const ParticleSystem& ps) {
             EXPECT_FALSE(ps.description()->particleAlignedToUserNormal);
             // Without the key the user normal is +y.
             EXPECT_EQ(math::float3(0.f, 1.f, 0.f), ps.description()->particleUserNormal);
         }},
        {"the optional keys given", {{"ParticleAlignedToUserNormal", "Enabled"}, {"ParticleUserNormal", "0 0 1"}},
         nullptr,
         [](const ParticleSystem& ps) {
             EXPECT_TRUE(ps.description()->particleAlignedToUserNormal);
             EXPECT_EQ(math::float3(0.f, 0.f, 1.f), ps.description()->particleUserNormal);
             // The user normal becomes column 2 of the basis built from it.
             EXPECT_EQ(math::float3(0.f, 0.f, 1.f), ps.userNormalBasis().getColumn(2));
         }},
        {"a stop time without values", {{"SystemStopTime", "NONE"}},
         "Invalid value in \"{file}\": systemstoptime invalid", nullptr},
        {"a lifetime disk of negative radius", {{"SystemLifeTime", "DISK 0 0 0 0 1 0 -1 0"}},
         "Invalid value in \"{file}\": systemlifetime invalid", nullptr},
        {"a lifetime disk without a normal", {{"SystemLifeTime", "DISK 0 0 0 0 0 0 1 0"}},
         "Invalid value in \"{file}\": systemlifetime invalid", nullptr},
        {"a stop-time cylinder without an axis", {{"SystemStopTime", "CYLINDER 1 2 3 1 2 3 1 1"}},
         "Invalid value in \"{file}\": systemstoptime invalid", nullptr},
        {"a stop-time circle of negative radius", {{"SystemStopTime", "CIRCLE_2D 0 0 1 -2"}},
         "Invalid value in \"{file}\": systemstoptime invalid", nullptr},
        {"a lifetime cylinder with an axis", {{"SystemLifeTime", "cylinder 0 0 0 0 0 5 1 0.5"}}, nullptr,
         [](const ParticleSystem& ps) { EXPECT_EQ(Domain::DOMAIN_CYLINDER, ps.description()->systemLifeTime.getType()); }},
        {"a zero user normal", {{"ParticleUserNormal", "0 0 0"}},
         "Invalid value in \"{file}\": particleusernormal invalid", nullptr},
        {"a user normal of length 2", {{"ParticleUserNormal", "0 2 0"}},
         "Invalid value in \"{file}\": particleusernormal invalid", nullptr},
        {"a texture name leaving its folder", {{"TextureName", "../x.png"}},
         "Invalid value in \"{file}\": textureName=../x.png (not a relative path)", nullptr},
        {"an absolute shader name", {{"ShaderName", "/usr/share/sprite"}},
         "Invalid value in \"{file}\": shaderName=/usr/share/sprite (not a relative path)", nullptr},
        {"a file larger than the scratch memory", {}, nullptr,
         [](const ParticleSystem& ps) { EXPECT_EQ(2, ps.description()->systemMaxEmissions); }, padding(100)},
        {"a file over 1 MiB", {}, "Failed to read particle system {file}", nullptr, padding(1100)},
    };
}

class ParticleSystemDescriptionTest : public ::testing::Test
{
protected:
    test::TempFolder folder;
    // A test context for platform 1, shared with the manager. Loading here only parses and checks,
    // so no OpenGL is needed.
    lang::Ptr<test::ParticleTestContext> context = new test::ParticleTestContext(1);
    lang::Ptr<hgr::DefaultResourceManager> manager = new hgr::DefaultResourceManager(context);

    // Writes text as fire.txt and loads it. A successful load must belong to a row without a
    // message and then passes that row's checks. An io::IOException must match the row's message
    // with {file} replaced by the path. Other exceptions escape and fail the test. A failed
    // ASSERT_NE ends only this call, so later rows still run.
    void run(const Row& row, const std::string& text)
    {
        SCOPED_TRACE(row.name);
        const std::string file = folder.write("fire.txt", text);
        try
        {
            // The empty strings are passed as the last two constructor arguments for every row.
            lang::Ptr<ParticleSystem> ps = new ParticleSystem(context, file.c_str(), manager, "", "");
            EXPECT_EQ(nullptr, row.message) << "loaded, expected: " << row.message;
            if (row.expect)
                row.expect(*ps);
        }
        catch (const io::IOException& e)
        {
            ASSERT_NE(nullptr, row.message) << test::messageOf(e);
            EXPECT_EQ(withFile(row.message, file), test::messageOf(e));
        }
    }
};

TEST_F(ParticleSystemDescriptionTest, LoadsOrRefusesEachRow)
{
    // descriptionText applies the row's edits to the base text. extra is appended afterwards,
    // which is how the padding rows grow the file.
    for (const Row& row : rows())
        run(row, test::descriptionText(row.edits) + row.extra);
}

TEST_F(ParticleSystemDescriptionTest, ReadsWhileTheScratchMemoryIsInUse)
{
    struct Case
    {
        const char* name;
        int buffers;
        int bytes;
    };
    // Nearly all the scratch memory taken, then every scratch buffer taken.
    const Case cases[] = {{"memory", 1, 65000}, {"buffers", lang::ByteTempBuffer::MAX_TEMP_BUFFERS, 16}};
    for (const Case& c : cases)
    {
        // The buffers in held stay taken for the whole load and are freed when the iteration ends,
        // so the second case starts with none held.
        std::vector<std::unique_ptr<lang::ByteTempBuffer>> held;
        for (int i = 0; i < c.buffers; ++i)
            held.emplace_back(new lang::ByteTempBuffer(c.bytes));
        // The load must still succeed and read the edited gravity, even though little or no
        // scratch memory is free.
        run(Row{c.name, {}, nullptr,
                [](const ParticleSystem& ps) { EXPECT_FLOAT_EQ(1.5f, ps.description()->gravity); }},
            test::descriptionText({{"Gravity", "1.5"}}));
    }
}

TEST_F(ParticleSystemDescriptionTest, AMissingFileIsRefusedWithTheStreamsMessage)
{
    // A path inside the temporary folder that is never written.
    const std::string file = folder.path() + "/none.txt";
    try
    {
        lang::Ptr<ParticleSystem> ps = new ParticleSystem(context, file.c_str(), manager, "", "");
        ADD_FAILURE() << "a missing file loaded";
    }
    catch (const io::IOException& e)
    {
        // errno 2 is ENOENT, no such file or directory. The message comes from the stream, not
        // from the particle loader.
        EXPECT_EQ("Failed to open " + file + " with errno 2", test::messageOf(e));
    }
}

} // namespace
