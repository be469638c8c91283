// The bundle as the game reads it: every chapter level loads through the
// chapter list's path, titles and chapter names are English texts, no
// solution lies beside a level, the sounds decode cleanly (loops without a
// seam), the e-mail templates decipher and format, and every chapter level
// has its drawn thumbnails.

#include "LevelReplay.h"

#include <support/BundleApp.h>
#include <support/Mp3Samples.h>

#include <App/GameApp.h>
#include <GameScreen/AudioId.h>
#include <Simulation/DeviceParams.h>
#include <Simulation/GameParams.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <Simulation/ThumbnailUtils.h>
#include <audio/AudioReader.h>
#include <game/TextGroup.h>
#include <game/TextGroupSet.h>
#include <io/FileInputStream.h>
#include <lang/AESUtil.h>
#include <lang/Format.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include <jpeglib.h>

namespace
{

class BundleLintTest : public ::testing::Test
{
protected:
    // Runs before every test here, so the game keys and the test localization are in place before
    // any bundle file, text set or level is read.
    void SetUp() override
    {
        test::setUpGameKeys();
        test::initTestLocalization();
    }
};

TEST_F(BundleLintTest, EveryChapterLevelLoadsFromTheBundleWithEnglishTitles)
{
    // The app over the bundle-backed OS object lives for the whole test, so the chapter and level
    // loads below run while it exists.
    test::BundleOS os(test::bundleDir().string());
    test::BundleApp app(&os);
    const std::vector<uint8_t> bytes = test::readBytes(test::bundleDir() / "Common" / "TEXTS_BASIC.dat");
    game::TextGroupSet texts("TEXTS_BASIC.dat", bytes.data(), static_cast<int>(bytes.size()));
    texts.loadLocaleCodes();
    // Titles and chapter names must resolve in the en_EN group; the ASSERT stops the test at once
    // if that locale is missing.
    game::TextGroup* english = texts.loadTextGroup("en_EN");
    ASSERT_NE(english, nullptr);
    // A lookup of an identifier the group lacks adds it.
    auto isText = [english](const char* id) {
        const int before = english->size();
        english->get(id);
        return english->size() == before;
    };
    // Checks the probe itself: a made-up identifier must report false, or isText would pass every
    // name. Since a miss adds the identifier, a second lookup of the same missing name would count
    // as a text.
    ASSERT_FALSE(isText("LEVEL_THAT_IS_NOT_THERE"));

    int levels = 0;
    // Chapters are loaded by index 0 to 3, each into a fresh heap-allocated LocationInfo, and
    // every level of each is loaded in turn.
    for (int chapter = 0; chapter < 4; ++chapter)
    {
        std::unique_ptr<gw::LocationInfo> info(new gw::LocationInfo());
        gw::LocationInfoUtils::Load(*info, chapter);
        SCOPED_TRACE(info->folder);
        EXPECT_TRUE(isText(info->name)) << info->name;
        EXPECT_GT(info->count, 0);
        for (int i = 0; i < info->count; ++i)
        {
            std::unique_ptr<gw::LevelLayout> layout(new gw::LevelLayout());
            // The level's file path comes from the chapter info through CreateLevelPathName, with
            // ".plist" appended.
            const lang::String path = gw::LocationInfoUtils::CreateLevelPathName(*info, i) + ".plist";
            std::string reason;
            // On failure, reason carries the loader's message, reported next to the level's name
            // from the chapter list.
            EXPECT_TRUE(gw::LevelLayoutUtils::LoadPlist(path, *layout, i, true, &reason))
                << info->levels[i] << ": " << reason;
            EXPECT_TRUE(isText(layout->title)) << info->levels[i] << ": " << layout->title;
            ++levels;
        }
    }
    // The total is summed from each chapter's count, so all four chapters together must hold at
    // least 56 levels.
    EXPECT_GE(levels, 56);
}

TEST_F(BundleLintTest, NoSolutionFileLiesInTheBundle)
{
    int plists = 0;
    // Walks every entry under the bundle recursively, folders included. A name counts as a plist
    // only if it has at least one character before ".plist", e.g. "a.plist" (7 characters) counts.
    for (const auto& entry : test::fs::recursive_directory_iterator(test::bundleDir()))
    {
        const std::string name = entry.path().filename().string();
        plists += name.size() > 6 && name.compare(name.size() - 6, 6, ".plist") == 0;
        EXPECT_EQ(std::string::npos, name.find("_solution")) << entry.path();
    }
    // More than 56 plists must be seen, so the "_solution" check above cannot pass on an empty or
    // wrong folder.
    EXPECT_GT(plists, 56);
}

// The decoded samples of a sound, interleaved.
std::vector<int16_t> decode(const test::fs::path& path, int& channels)
{
    // EXPECT rather than ASSERT: a wrong rate or sample width is reported, and the samples are
    // still returned for the checks that follow.
    test::Mp3Samples decoded = test::DecodeMp3Samples(path.string());
    EXPECT_EQ(44100, decoded.rate);
    EXPECT_EQ(16, decoded.bitsPerSample);
    channels = decoded.channels;
    return std::move(decoded.samples);
}

TEST_F(BundleLintTest, SoundsAreAudibleUnclippedAndLoopsJoinWithoutASeam)
{
    using gw::AudioId;
    // Only these ids get the seam check below: the two music ids plus fixed sound ids.
    const int loops[] = {AudioId::Theme, AudioId::Music, 41, 46, 51, 53, 60};
    // Id 0 is skipped; every id from 1 up to Count is decoded.
    for (int id = 1; id < AudioId::Count; ++id)
    {
        const std::string name = gw::AudioFilenames[id];
        SCOPED_TRACE(name);
        // Music is read from Music_high, every other sound from Sounds_high.
        const bool music = id == AudioId::Theme || id == AudioId::Music;
        int channels = 0;
        const std::vector<int16_t> s = decode(test::bundleDir() / (music ? "Music_high" : "Sounds_high") / name, channels);
        ASSERT_GT(channels, 0);
        // Samples are interleaved, so frames = samples / channels; e.g. 88200 samples in stereo
        // are 44100 frames, one second.
        const size_t frames = s.size() / static_cast<size_t>(channels);
        ASSERT_GT(frames, 1u);
        // The peak is the largest absolute sample over all channels. It must exceed 1000 and stay
        // below 32000, short of the 16-bit limit of 32767.
        int peak = 0;
        for (const int16_t v : s)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 1000) << "silent";
        EXPECT_LT(peak, 32000) << "clipped";
        const bool loop = std::find(std::begin(loops), std::end(loops), id) != std::end(loops);
        // How loud each sound is against its group is measured as loudness
        // (ContentSounds), not by its peak: a click and a crash of the same
        // loudness peak very differently.
        if (music)
        {
            // Music must last at least 16 seconds: 16 × 44100 = 705600 frames.
            EXPECT_GE(frames, 16u * 44100u);
        }
        if (!loop)
            continue;
        // For each channel, the jump from the last frame back to the first must be no larger than
        // the largest jump between neighbouring frames. E.g. with a largest step of 900, a last
        // sample of 100 and a first of -500 give a seam of 600, which passes.
        for (int c = 0; c < channels; ++c)
        {
            int largestStep = 0;
            for (size_t i = 1; i < frames; ++i)
                largestStep = std::max(largestStep, std::abs(s[i * channels + c] - s[(i - 1) * channels + c]));
            const int seam = std::abs(s[c] - s[(frames - 1) * channels + c]);
            EXPECT_LE(seam, largestStep) << "channel " << c;
        }
    }
}

TEST_F(BundleLintTest, EmailTemplatesDecipherAndFormatWithTheirFourArguments)
{
    // The English and the German template are each deciphered and formatted.
    for (const char* language : {"_en", "_de"})
    {
        SCOPED_TRACE(language);
        const std::vector<uint8_t> bytes =
            test::readBytes(test::bundleDir() / "Common" / (std::string("EmailLevelShareBody") + language + ".html"));
        ASSERT_FALSE(bytes.empty());
        lang::Array<unsigned char> cipher;
        cipher.resize(static_cast<int>(bytes.size()));
        std::memcpy(cipher.data(), bytes.data(), bytes.size());
        lang::Array<unsigned char> plain;
        // Deciphered with 256-bit AES under the game's crypting key. The ASSERT ends the test on
        // failure, since nothing after can work without the plain text.
        lang::AESUtil aes(lang::AESUtil::KEYLENGTH_256BIT);
        ASSERT_TRUE(aes.decrypt(gw::GameParams::CryptingKey, cipher, plain));
        // The plain bytes become text with their explicit size, without relying on a terminating
        // zero.
        const std::string pattern(reinterpret_cast<const char*>(plain.data()), static_cast<size_t>(plain.size()));
        EXPECT_NE(std::string::npos, pattern.find("<html>"));
        std::string body;
        // The third argument holds braces, and the check below looks for ">A {title}<": the title
        // must come through with its braces intact, directly inside an element.
        ASSERT_NO_THROW(body = lang::Format(pattern.c_str(), "http://teaser.test/", "pwelo://a/b.plist",
                                            "A {title}", "http://a/b_175.jpg")
                                   .format()
                                   .c_str());
        for (const char* argument : {"http://teaser.test/", "pwelo://a/b.plist", ">A {title}<", "http://a/b_175.jpg"})
            EXPECT_NE(std::string::npos, body.find(argument)) << argument;
    }
}


// A JPEG file decoded with libjpeg: its header's components and size, and
// the decoded samples (RGB), or `error` set.
struct DecodedJpeg
{
    // Taken from the header before the RGB conversion is requested, so a greyscale file reports 1
    // even though samples holds three values per pixel.
    int components = 0;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> samples;
    std::string error;
};

// mgr must stay the first member: onJpegError casts info->err, which points at mgr, back to the
// whole JpegFailure to reach jump.
struct JpegFailure
{
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// libjpeg's standard error_exit ends the process. This replacement jumps back to the setjmp in
// decodeJpeg instead.
void onJpegError(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

DecodedJpeg decodeJpeg(const std::vector<uint8_t>& bytes)
{
    DecodedJpeg result;
    jpeg_decompress_struct cinfo;
    JpegFailure failure;
    cinfo.err = jpeg_std_error(&failure.mgr);
    failure.mgr.error_exit = onJpegError;
    jpeg_create_decompress(&cinfo);
    // setjmp returns 0 on the first pass. After a libjpeg error it returns 1 here, and the
    // decompressor, already created above, is destroyed before the error is reported.
    if (setjmp(failure.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        result.samples.clear();
        result.error = "not a JPEG that decodes";
        return result;
    }
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    result.components = cinfo.num_components;
    // RGB output is requested, so each pixel yields three samples whatever the file's own colour
    // space.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    result.width = static_cast<int>(cinfo.output_width);
    result.height = static_cast<int>(cinfo.output_height);
    result.samples.resize(static_cast<size_t>(result.width) * result.height * 3);
    // Each scanline is read straight into samples at offset scanline × width × 3.
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW row = result.samples.data() + static_cast<size_t>(cinfo.output_scanline) * result.width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return result;
}

// The spread of a picture's brightness: 0 for a flat picture.
double brightnessDeviation(const DecodedJpeg& picture)
{
    // A pixel's brightness is the mean of R, G and B. The result is the population standard
    // deviation, sqrt(E[y²] − mean²), clamped at 0 against rounding. E.g. half the pixels black
    // and half white gives 127.5.
    const size_t n = picture.samples.size() / 3;
    double sum = 0.0;
    double squares = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double y = (picture.samples[3 * i] + picture.samples[3 * i + 1] + picture.samples[3 * i + 2]) / 3.0;
        sum += y;
        squares += y * y;
    }
    const double mean = sum / static_cast<double>(n);
    return std::sqrt(std::max(0.0, squares / static_cast<double>(n) - mean * mean));
}

TEST_F(BundleLintTest, EveryChapterLevelHasADrawnThumbnailForEachWindowOfTheShippedProfile)
{
    const std::vector<test::ChapterLevel> levels = test::allChapterLevels();
    ASSERT_GE(levels.size(), 56u);
    test::BundleOS os(test::bundleDir().string());
    test::BundleApp app(&os);
    // selectAssetProfile changes these global device parameters, so they are saved here and
    // written back at the end of the test.
    const std::string savedProfile = gw::DeviceParams::AssetProfile.c_str();
    const int savedEdge = gw::DeviceParams::LevelThumbProfile;
    const int savedSolutionEdge = gw::DeviceParams::SolutionThumbProfile;
    const float savedScaling = gw::DeviceParams::AssetScalingForWidescreen;
    std::set<int> edges;
    // The windows the desktop shell opens with the shipped sprites; each
    // looks its chapter thumbnails up where the level tiles do.
    for (const auto& window : std::vector<std::pair<int, int>>{{1024, 768}, {1280, 800}, {1136, 640}, {960, 640}})
    {
        // Each window must select the "1024X768" profile. A window whose thumbnail edge was
        // already checked is skipped, so each edge is checked once.
        selectAssetProfile(window.first, window.second);
        ASSERT_EQ("1024X768", std::string(gw::DeviceParams::AssetProfile.c_str()));
        const int edge = ThumbnailUtils::GetThumbnailSize(ThumbnailUtils::LevelThumbnail);
        if (!edges.insert(edge).second)
            continue;
        SCOPED_TRACE("edge " + std::to_string(edge));
        // Holds the raw file bytes, so byte-identical thumbnails count once.
        std::set<std::vector<uint8_t>> distinct;
        for (const test::ChapterLevel& level : levels)
        {
            const std::string path = gw::SerializationUtils::AllocPathFromLevelThumbs(level.name.c_str()).c_str();
            ASSERT_TRUE(test::fs::exists(path)) << path;
            const std::vector<uint8_t> bytes = test::readBytes(path);
            const DecodedJpeg picture = decodeJpeg(bytes);
            ASSERT_EQ("", picture.error) << path;
            EXPECT_EQ(3, picture.components) << path;
            // The whole 4:3 stage picture, `edge` high: it fills a level tile's frame.
            EXPECT_EQ(edge * 4 / 3, picture.width) << path;
            EXPECT_EQ(edge, picture.height) << path;
            // A drawn level, not an empty frame buffer or one flat colour.
            EXPECT_GT(brightnessDeviation(picture), 8.0) << path;
            distinct.insert(bytes);
        }
        // Levels look different: a thumbnail is not one picture for all.
        EXPECT_GT(distinct.size(), levels.size() / 2);
        // Nothing else lies in the folder: no leftovers of an earlier build.
        size_t files = 0;
        const test::fs::path folder = test::bundleDir() / ("LevelThumbnails_" + std::to_string(edge));
        for (const auto& entry : test::fs::directory_iterator(folder))
            files += entry.is_regular_file() ? 1 : 0;
        // Only regular files are counted, so a subfolder in LevelThumbnails_<edge> does not break
        // the match with the level count.
        EXPECT_EQ(levels.size(), files);
    }
    // Between them the four windows must yield exactly the edges 130 and 175.
    EXPECT_EQ((std::set<int>{130, 175}), edges);
    // Only the bundle's top-level entries are checked, not its subfolders.
    for (const auto& entry : test::fs::directory_iterator(test::bundleDir()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp-")) << entry.path();
    gw::DeviceParams::AssetProfile = savedProfile.c_str();
    gw::DeviceParams::LevelThumbProfile = savedEdge;
    gw::DeviceParams::SolutionThumbProfile = savedSolutionEdge;
    gw::DeviceParams::AssetScalingForWidescreen = savedScaling;
}

} // namespace
