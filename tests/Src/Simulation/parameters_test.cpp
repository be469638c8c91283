#include <Simulation/DeviceParams.h>
#include <Simulation/Storage/GameKeys.h>
#include <Simulation/GameParams.h>
#include <Simulation/ThumbnailUtils.h>
#include <Simulation/TimeUtils.h>
#include <Simulation/Version.h>

#include <lang/AESUtil.h>
#include <lang/Exception.h>

#include <gtest/gtest.h>

#include <chrono>

#include <cstdlib>
#include <ctime>
#include <string>

namespace
{

TEST(GameParams, DefaultsBeforeStartUp)
{
    using namespace gw::GameParams;
    EXPECT_EQ(1, ScreenWidth);
    EXPECT_EQ(1, ScreenHeight);
    EXPECT_EQ(1, NativeScreenWidth);
    EXPECT_EQ(1, NativeScreenHeight);
    EXPECT_EQ(1.0f, PixelScale);
    EXPECT_EQ(1.0f, WorldScaleWithFloor);
    EXPECT_EQ(0.0f, FloorHeightInPixels);
    EXPECT_EQ(0, Orientation);
    EXPECT_FALSE(LetterBox);
    EXPECT_EQ(0.0f, LetterBoxFrameWidth);
    EXPECT_EQ(0.0f, LetterBoxViewportYOffset);
    EXPECT_EQ((gw::Vec2{1.0f, 1.0f}), AnchorAspectCorrectionFactor);
    EXPECT_EQ(0.2f, MinSelectionRadius);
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

TEST(DeviceParams, Defaults)
{
    using namespace gw::DeviceParams;
    EXPECT_STREQ("Unknown", Platform.c_str());
    EXPECT_STREQ("1024x768", AssetProfile.c_str());
    EXPECT_FALSE(IsTablet);
    EXPECT_EQ(1, ScreenWidth);
    EXPECT_EQ(1, ScreenHeight);
    EXPECT_EQ(1.0f, ScreenAspectRatio);
    EXPECT_EQ(1.0f, ScreenScale);
    EXPECT_EQ(0.0f, AssetScalingForWidescreen);
    EXPECT_EQ(175, LevelThumbProfile);
    EXPECT_EQ(140, SolutionThumbProfile);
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

TEST(Version, IsTheProgramVersion)
{
    EXPECT_STREQ("1.0.4", gw::Version::Get().c_str());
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

TEST_F(GameKeysTest, SettingNamesAreFixed)
{
    EXPECT_STREQ("ZO_FILE_KEY", gw::GameKeys::FileKeySetting);
    EXPECT_STREQ("ZO_UPLOAD_KEY", gw::GameKeys::UploadKeySetting);
}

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

    setenv(gw::GameKeys::FileKeySetting, FILE_KEY_HEX, 1);
    setenv(gw::GameKeys::UploadKeySetting, UPLOAD_KEY_HEX, 1);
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
