#include <support/BundleApp.h>
#include <support/SimulationHarness.h>

#include <Simulation/DeviceParams.h>
#include <Simulation/Storage/GameKeys.h>
#include <Simulation/GameParams.h>
#include <Simulation/Physics/IntersectionQueries.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <Simulation/ThumbnailUtils.h>
#include <Simulation/TimeUtils.h>
#include <Simulation/WorldState.h>

#include <lang/AESUtil.h>
#include <lang/Exception.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

// Before start-up the floor strip is empty: the world's origin is the
// level's lower left pixel, and 3.41 m span the level's 1024 pixels.
TEST(GameParams, BeforeStartUpTheWorldsOriginIsTheLevelsCorner)
{
    std::unique_ptr<gw::WorldState> world(new gw::WorldState);
    const gw::Vec2 origin = gw::WorldStateUtils::WorldPtToScreenPt(gw::Vec2{0.0f, 0.0f}, *world);
    EXPECT_EQ(0.0f, origin.x);
    EXPECT_EQ(0.0f, origin.y);
    const gw::Vec2 corner = gw::WorldStateUtils::WorldPtToScreenPt(gw::Vec2{3.41f, 3.41f * 638.0f / 1024.0f}, *world);
    EXPECT_NEAR(1024.0f, corner.x, 0.01f);
    EXPECT_NEAR(638.0f, corner.y, 0.01f);
}

// In set-up a ball smaller than the selection radius is picked up by a touch
// up to 0.2 m from its centre, and not beyond.
TEST(GameParams, SmallBallsArePickedUpWithinTheSelectionRadius)
{
    test::SimulationHarness sim(gw::PhysicsMode::Setup);
    const gw::Vec2 at{1.5f, 1.5f};
    gw::PhysicsObject& ball = sim.AddItem(gw::ItemType::TennisBall, at);
    ASSERT_LT(0.9f * ball.size, 0.15f); // the ball itself is well inside the radius
    gw::IntersectionQueries::Result hit;
    for (const gw::Vec2 d : {gw::Vec2{0.19f, 0.0f}, gw::Vec2{0.0f, -0.19f}, gw::Vec2{-0.13f, 0.13f}})
    {
        ASSERT_TRUE(gw::IntersectionQueries::GetNearestIntersectingObject(hit, at + d, *sim.state))
            << d.x << ", " << d.y;
        EXPECT_EQ(&ball, hit.object);
    }
    for (const gw::Vec2 d : {gw::Vec2{0.21f, 0.0f}, gw::Vec2{0.0f, -0.21f}, gw::Vec2{-0.15f, 0.15f}})
        EXPECT_FALSE(gw::IntersectionQueries::GetNearestIntersectingObject(hit, at + d, *sim.state))
            << d.x << ", " << d.y;
}

TEST(GameParams, KeysStartAsZerosOfTheirLengths)
{
    // Other tests of this binary set the keys up; the keys of a program that
    // has just started are looked at in a fresh process of its own, whatever
    // ran before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto startsZero = [] {
        bool zero = gw::GameParams::CryptingKey.size() == 32 && gw::GameParams::UploadKey.size() == 19;
        for (unsigned char b : gw::GameParams::CryptingKey)
            zero = zero && b == 0;
        for (char c : gw::GameParams::UploadKey)
            zero = zero && c == 0;
        return zero;
    };
    EXPECT_EXIT(std::exit(startsZero() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// Before start-up the level thumbnails are the bundle's 175-pixel ones.
TEST(DeviceParams, BeforeStartUpLevelThumbnailsAreTheBundled175PixelOnes)
{
    const char* bundle = std::getenv("ZO_BUNDLE");
    ASSERT_NE(nullptr, bundle);
    test::BundleOS os(bundle);
    test::BundleApp app(&os);
    const std::string path = gw::SerializationUtils::AllocPathFromLevelThumbs("Backyard").c_str();
    const std::string tail = "/LevelThumbnails_175/Backyard_175.jpg";
    ASSERT_GE(path.size(), tail.size());
    EXPECT_EQ(tail, path.substr(path.size() - tail.size())) << path;
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
}

TEST(ThumbnailUtils, SolutionEdgeForTypeOneLevelEdgeOtherwise)
{
    const int level = gw::DeviceParams::LevelThumbProfile;
    const int solution = gw::DeviceParams::SolutionThumbProfile;
    gw::DeviceParams::LevelThumbProfile = 350;
    gw::DeviceParams::SolutionThumbProfile = 280;
    EXPECT_EQ(350, ThumbnailUtils::GetThumbnailSize(ThumbnailUtils::LevelThumbnail));
    EXPECT_EQ(280, ThumbnailUtils::GetThumbnailSize(ThumbnailUtils::SolutionThumbnail));
    EXPECT_EQ(350, ThumbnailUtils::GetThumbnailSize(static_cast<ThumbnailUtils::ThumbnailType>(7)));
    gw::DeviceParams::LevelThumbProfile = level;
    gw::DeviceParams::SolutionThumbProfile = solution;
}

TEST(TimeUtils, AbsoluteTimeIsTheWallClockInSeconds)
{
    // Bounds from the precise wall clock (std::time may read a coarse clock
    // that lags it by a tick); the time is kept in whole milliseconds.
    const auto now = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    const double before = now();
    const double t = gw::TimeUtils::GetAbsoluteTime();
    const double after = now();
    EXPECT_GE(t, before - 0.001);
    EXPECT_LE(t, after);
}

std::string keyBytes()
{
    return std::string(gw::GameParams::CryptingKey.begin(), gw::GameParams::CryptingKey.end());
}

std::string uploadKey()
{
    return std::string(gw::GameParams::UploadKey.begin(), gw::GameParams::UploadKey.end());
}

// The upload key enciphered with the file key: pins both compiled-in
// defaults without spelling them out. Changing either default would make
// every file written by earlier builds unreadable.
std::string pinOfKeys()
{
    lang::Array<unsigned char> data(gw::GameParams::UploadKeyLength);
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(gw::GameParams::UploadKey[i]);
    lang::Array<unsigned char> cipher;
    lang::AESUtil().encrypt(gw::GameParams::CryptingKey, data, cipher);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : cipher)
    {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

const char* const FILE_KEY_HEX = "000102030405060708090A0B0C0D0E0F101112131415161718191a1b1c1d1e1f";
const char* const UPLOAD_KEY_HEX = "41424344454647484950515253545556575859";

class GameKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        unsetenv(gw::GameKeys::FileKeySetting);
        unsetenv(gw::GameKeys::UploadKeySetting);
    }
    void TearDown() override
    {
        unsetenv(gw::GameKeys::FileKeySetting);
        unsetenv(gw::GameKeys::UploadKeySetting);
    }
};

TEST_F(GameKeysTest, UnsetOrEmptySettingsGiveTheCompiledInDefault)
{
    gw::GameKeys::Setup();
    EXPECT_EQ("c85223391cf85372d2f7f9ae132d1cdb8268537cabef87a13d7bdd1a1b9c27f7", pinOfKeys());

    setenv(gw::GameKeys::FileKeySetting, "", 1);
    setenv(gw::GameKeys::UploadKeySetting, "", 1);
    gw::GameKeys::Setup(FILE_KEY_HEX, UPLOAD_KEY_HEX);
    gw::GameKeys::Setup();
    EXPECT_EQ("c85223391cf85372d2f7f9ae132d1cdb8268537cabef87a13d7bdd1a1b9c27f7", pinOfKeys());
}

TEST_F(GameKeysTest, KeysComeFromTheSettings)
{
    std::string expectedFile;
    for (int i = 0; i < 32; ++i)
        expectedFile += static_cast<char>(i);

    // The settings' names are the ones the operator sets.
    setenv("ZO_FILE_KEY", FILE_KEY_HEX, 1);
    setenv("ZO_UPLOAD_KEY", UPLOAD_KEY_HEX, 1);
    gw::GameKeys::Setup();
    EXPECT_EQ(expectedFile, keyBytes());
    EXPECT_EQ("ABCDEFGHIPQRSTUVWXY", uploadKey());

    // Each key falls back to its default on its own.
    gw::GameKeys::Setup(nullptr, UPLOAD_KEY_HEX);
    EXPECT_NE(expectedFile, keyBytes());
    EXPECT_EQ("ABCDEFGHIPQRSTUVWXY", uploadKey());
    gw::GameKeys::Setup(FILE_KEY_HEX, nullptr);
    EXPECT_EQ(expectedFile, keyBytes());
    EXPECT_NE("ABCDEFGHIPQRSTUVWXY", uploadKey());
}

TEST_F(GameKeysTest, MalformedSettingIsRefusedWithoutShowingItsValue)
{
    struct Case
    {
        const char* fileKey;
        const char* uploadKey;
        const char* named;
    };
    const std::string fileKey(FILE_KEY_HEX);
    const std::string badDigit = "zz" + fileKey.substr(2);
    const std::string tooShort = fileKey.substr(0, 62);
    const std::string tooLong = fileKey + "00";
    const std::string spaced = " " + fileKey.substr(1);
    const std::string zeroInUpload = std::string(UPLOAD_KEY_HEX).substr(0, 36) + "00";
    const Case cases[] = {
        {badDigit.c_str(), nullptr, "ZO_FILE_KEY"},
        {tooShort.c_str(), nullptr, "ZO_FILE_KEY"},
        {tooLong.c_str(), nullptr, "ZO_FILE_KEY"},
        {spaced.c_str(), nullptr, "ZO_FILE_KEY"},
        {nullptr, "4142", "ZO_UPLOAD_KEY"},
        {nullptr, zeroInUpload.c_str(), "ZO_UPLOAD_KEY"},
        {FILE_KEY_HEX, "ABCDEFGHIPQRSTUVWXY", "ZO_UPLOAD_KEY"},
    };

    gw::GameKeys::Setup();
    const std::string fileBefore = keyBytes();
    const std::string uploadBefore = uploadKey();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.named);
        try
        {
            gw::GameKeys::Setup(c.fileKey, c.uploadKey);
            ADD_FAILURE() << "accepted a malformed setting";
        }
        catch (const lang::Exception& e)
        {
            const std::string message = e.getMessage().format().c_str();
            EXPECT_NE(std::string::npos, message.find(c.named)) << message;
            for (const char* value : {c.fileKey, c.uploadKey})
            {
                if (value)
                {
                    EXPECT_EQ(std::string::npos, message.find(std::string(value).substr(2, 8))) << message;
                }
            }
        }
        EXPECT_EQ(fileBefore, keyBytes());
        EXPECT_EQ(uploadBefore, uploadKey());
    }
}

} // namespace
