/*
 * Tests game::Resources, the registry that loads sprite sheets, composite-sprite sets, bitmap
 * fonts and audio clips from files and serves their members by name. The graphics tests write
 * asset files into a scratch folder and read them through an AssetContext that records each image
 * path opened. They show that a load is keyed by the file's base name, that a sprite name belongs
 * to the latest sheet that holds it, that a reload replaces names while a failed load keeps them,
 * that a set needs its sheets loaded first, and how useFont picks the current font. The audio
 * tests create clips from WAV and MP3 files, then stream, play, stop, replace and release them.
 */
#include "AssetTestSupport.h"
#include "../audio/AudioTestSupport.h"

#include <game/CompoSpriteSet.h>
#include <game/IFont.h>
#include <game/Resources.h>
#include <game/SpriteSheet.h>

#include <audio/AudioClip.h>
#include <audio/AudioClipCursor.h>
#include <audio/AudioOutput.h>
#include <audio/AudioReader.h>
#include <io/FileInputStream.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/Thread.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace
{

using assettest::Bytes;

// A registry over a scratch folder as its base path; files are written
// there by name, images come from the test context.
struct Registry
{
    audiotest::TempDir dir;
    assettest::AssetContext context;
    // Members are built in declaration order, so dir and context exist before resources takes the
    // context's address.
    lang::Ptr<game::Resources> resources = new game::Resources(&context);

    Registry() { resources->setPath(dir.path().c_str()); }

    // Writes a sheet file that names its image and lists its sprites. Writing the same file again
    // replaces its contents.
    void sheet(const std::string& file, const std::string& image, const std::vector<assettest::SpriteRow>& sprites)
    {
        dir.file(file, assettest::sheetFile(image, sprites));
    }

    // The path the context is expected to record for an image read beside the sheet files.
    std::string imagePath(const std::string& image) const { return dir.path() + "/" + image; }
};

// Rows are name, source x, y, width, height, pivot x and pivot y.
const std::vector<assettest::SpriteRow> PARTS = {{"P", 0, 0, 10, 10, 5, 5}, {"Q", 10, 0, 4, 4, 0, 0}};

TEST(ResourcesTest, OneReadServesEveryFolderAndSuffixOfABaseName)
{
    Registry r;
    r.sheet("MENU.dat", "menu.png", PARTS);
    // The leading "./" is ignored, and the load opens the sheet's image once.
    game::SpriteSheet* sheet = r.resources->createSpriteSheet("./MENU.dat", false);
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(std::vector<std::string>{r.imagePath("menu.png")}, r.context.imagePaths);

    // No file of these names exists: the held sheet answers.
    EXPECT_EQ(sheet, r.resources->createSpriteSheet("other/folder/MENU.png", false));
    // A different folder, a different suffix or no suffix at all maps to the same base name MENU,
    // so no file is read.
    EXPECT_EQ(sheet, r.resources->createSpriteSheet("MENU", false));
    EXPECT_EQ(1u, r.context.imagePaths.size());
    // getSprite finds a sprite by name across all held sheets.
    EXPECT_EQ(sheet->getSprites()["P"].ptr(), r.resources->getSprite("P"));
}

TEST(ResourcesTest, LaterSheetWinsASharedNameAndItsReleaseRemovesIt)
{
    Registry r;
    r.sheet("ONE.dat", "one.png", {{"SHARED", 1, 1, 1, 1, 0, 0}, {"ONLY1", 1, 1, 1, 1, 0, 0}});
    r.sheet("TWO.dat", "two.png", {{"SHARED", 2, 2, 2, 2, 0, 0}, {"ONLY2", 2, 2, 2, 2, 0, 0}});
    game::SpriteSheet* one = r.resources->createSpriteSheet("ONE.dat", false);
    game::SpriteSheet* two = r.resources->createSpriteSheet("TWO.dat", false);
    // TWO was loaded last, so SHARED resolves to its sprite. ONLY1 is still served by ONE.
    EXPECT_EQ(two->getSprites()["SHARED"].ptr(), r.resources->getSprite("SHARED"));
    EXPECT_EQ(one->getSprites()["ONLY1"].ptr(), r.resources->getSprite("ONLY1"));

    // The release is matched by base name, so this folder and suffix release TWO.
    r.resources->releaseSpriteSheet("some/folder/TWO.bin");
    EXPECT_EQ(nullptr, r.resources->getSprite("SHARED")) << "the first sheet is held, but its name went";
    EXPECT_EQ(nullptr, r.resources->getSprite("ONLY2"));
    EXPECT_EQ(one->getSprites()["ONLY1"].ptr(), r.resources->getSprite("ONLY1"));
    // ONE stays held and is returned without another read.
    EXPECT_EQ(one, r.resources->createSpriteSheet("ONE.dat", false));

    r.resources->releaseSpriteSheet("TWO.dat"); // not held: nothing
    // Releasing the last sheet that holds a name removes that name.
    r.resources->releaseSpriteSheet("ONE.dat");
    EXPECT_EQ(nullptr, r.resources->getSprite("ONLY1"));
}

TEST(ResourcesTest, ReloadReplacesNamesAndAFailedLoadChangesNothing)
{
    Registry r;
    r.sheet("ONE.dat", "one.png", {{"X", 1, 1, 1, 1, 0, 0}, {"OLD", 1, 1, 1, 1, 0, 0}});
    game::SpriteSheet* first = r.resources->createSpriteSheet("ONE.dat", false);
    game::Sprite* oldX = r.resources->getSprite("X");

    r.sheet("ONE.dat", "one.png", {{"X", 2, 2, 2, 2, 0, 0}, {"NEW", 2, 2, 2, 2, 0, 0}});
    // Without the reload flag, the held sheet is returned even though the file has changed.
    EXPECT_EQ(first, r.resources->createSpriteSheet("ONE.dat", false)) << "no reload asked for";
    game::SpriteSheet* second = r.resources->createSpriteSheet("ONE.dat", true);
    ASSERT_NE(first, second);
    // A reload removes the old sheet's names, so OLD is gone and X now leads to the new sprite.
    EXPECT_EQ(nullptr, r.resources->getSprite("OLD"));
    EXPECT_EQ(second->getSprites()["X"].ptr(), r.resources->getSprite("X"));
    EXPECT_NE(oldX, r.resources->getSprite("X"));
    EXPECT_EQ(second->getSprites()["NEW"].ptr(), r.resources->getSprite("NEW"));

    // A damaged file and a missing one: the registry keeps what it had.
    Bytes damaged = assettest::sheetFile("one.png", {{"X", 3, 3, 3, 3, 0, 0}, {"BAD", 3, 3, 3, 3, 0, 0}});
    // Cutting 3 bytes off the end leaves a file the reader rejects with an IOException.
    damaged.resize(damaged.size() - 3);
    r.dir.file("ONE.dat", damaged);
    EXPECT_THROW(r.resources->createSpriteSheet("ONE.dat", true), io::IOException);
    EXPECT_THROW(r.resources->createSpriteSheet("MISSING.dat", false), io::IOException);
    // After both failures, the registry still holds the second sheet and its names, and BAD was
    // never added.
    EXPECT_EQ(second, r.resources->createSpriteSheet("ONE.dat", false));
    EXPECT_EQ(second->getSprites()["X"].ptr(), r.resources->getSprite("X"));
    EXPECT_EQ(nullptr, r.resources->getSprite("BAD"));
}

TEST(ResourcesTest, CompositeSetsResolveThroughTheSheetsLoadedBefore)
{
    Registry r;
    r.sheet("PARTS.dat", "parts.png", PARTS);
    r.dir.file("SET.dat", assettest::compoFile({{"HOUSE", {{"P", 0, 0}, {"Q", 10, -2}}}}));

    try
    {
        // The set's parts name sprites P and Q, which no sheet provides yet.
        r.resources->createCompoSpriteSet("SET.dat", false);
        ADD_FAILURE() << "a set loaded before its sheet";
    }
    catch (const lang::Exception& e)
    {
        EXPECT_EQ("Sprite \"P\" not loaded while loading " + r.dir.path() + "/SET.dat", assettest::message(e));
    }
    // A failed set load registers none of its composites.
    EXPECT_EQ(nullptr, r.resources->findCompoSpriteSet("HOUSE"));

    r.resources->createSpriteSheet("PARTS.dat", false);
    game::CompoSpriteSet* set = r.resources->createCompoSpriteSet("SET.dat", false);
    ASSERT_NE(nullptr, set);
    const game::CompoSprite* house = set->getCompoSprite("HOUSE");
    ASSERT_NE(nullptr, house);
    // A part points at the very sprite object the registry serves under that name.
    EXPECT_EQ(r.resources->getSprite("P"), house->getSprite(0).sprite);
    // P is 10 x 10 with pivot (5, 5) at (0, 0), and Q is 4 x 4 with pivot (0, 0) at (10, -2).
    // Together they span -5 to 14 and -5 to 5: 19 x 10.
    EXPECT_EQ("19x10", std::to_string(house->getWidth()) + "x" + std::to_string(house->getHeight()));

    EXPECT_EQ(nullptr, r.resources->getSprite("HOUSE")) << "a composite is no sheet sprite";
    EXPECT_EQ(set, r.resources->findCompoSpriteSet("HOUSE"));
    EXPECT_EQ(nullptr, r.resources->findCompoSpriteSet("P")) << "a sheet sprite is no composite";
    EXPECT_EQ(nullptr, r.resources->findCompoSpriteSet("NOTHING"));
    // Sets are keyed by base name too.
    EXPECT_EQ(set, r.resources->createCompoSpriteSet("menus/SET.bin", false));

    // Releasing the set drops its composite names but leaves the sheet's sprites.
    r.resources->releaseCompoSpriteSet("SET.dat");
    EXPECT_EQ(nullptr, r.resources->findCompoSpriteSet("HOUSE"));
    EXPECT_NE(nullptr, r.resources->getSprite("P"));
}

TEST(ResourcesTest, UseFontByKeyOrFileName)
{
    Registry r;
    // Arguments are image, leading, tracking and glyph rows. FONT_3 has tracking 1 and a 5-wide A.
    r.dir.file("FONT_3.dat", assettest::fontFile("f3.png", 0, 1, {{65, 0, 0, 5, 5, 5}}));
    r.dir.file("FONT_4.dat", assettest::fontFile("f4.png", 0, 2, {{65, 0, 0, 7, 5, 5}}));
    game::IFont* three = r.resources->createBitmapFont("FONT_3.dat", false);
    game::IFont* four = r.resources->createBitmapFont("FONT_4.dat", false);
    EXPECT_EQ(three, r.resources->createBitmapFont("Fonts/FONT_3.xyz", false));
    // No font is current until useFont picks one.
    EXPECT_EQ(nullptr, r.resources->getFont());

    const struct
    {
        const char* name;
        game::IFont* current;
    } rows[] = {
        {"FONT_4.dat", four},   {"FONT_3", three}, {"NOFONT.dat", three}, {"1024X768/FONT_4.dat", four},
        {"", four},             {"FONT_4.png", four}, {"FONT_3.dat", three},
    };
    for (const auto& row : rows)
    {
        r.resources->useFont(row.name);
        EXPECT_EQ(row.current, r.resources->getFont()) << row.name;
    }

    // A reload of the current font makes the new font current.
    game::IFont* reloaded = r.resources->createBitmapFont("FONT_3.dat", true);
    EXPECT_NE(three, reloaded);
    EXPECT_EQ(reloaded, r.resources->getFont());
    // Two 5-wide A glyphs plus tracking 1: 5 + 1 + 5 = 11.
    EXPECT_EQ(11, reloaded->getStringWidth("AA", 0, 2));
    game::IFont* newFour = r.resources->createBitmapFont("FONT_4.dat", true);
    // Reloading a font that is not current does not change the current font.
    EXPECT_EQ(reloaded, r.resources->getFont());

    // A name is taken apart once, but what it names is looked up each time:
    // a name used before its font was held finds the font once it is, and
    // one used before a reload finds the new font.
    r.resources->useFont("1024X768/FONT_4.dat");
    EXPECT_EQ(newFour, r.resources->getFont());
    r.dir.file("FONT_5.dat", assettest::fontFile("f5.png", 0, 1, {{65, 0, 0, 3, 5, 5}}));
    // FONT_5's file exists but the font is not held, so useFont neither loads it nor changes the
    // current font.
    r.resources->useFont("Fonts/FONT_5.dat");
    EXPECT_EQ(newFour, r.resources->getFont());
    game::IFont* five = r.resources->createBitmapFont("FONT_5.dat", false);
    r.resources->useFont("Fonts/FONT_5.dat");
    EXPECT_EQ(five, r.resources->getFont());
}

// --- The audio half (the null OpenAL device) ---

using audiotest::GAME;
using audiotest::waitFor;

/** A stereo 16-bit WAV of frames frames of a ramp. */
Bytes wav(int frames)
{
    // Stereo 16-bit frames take 2 * 2 = 4 bytes each, so the ramp is frames * 4 bytes long. For
    // example, 44100 frames is one second at 44100 Hz.
    return audiotest::WavWriter().fmt(2, 44100, 16).data(audiotest::ramp(frames * 4)).bytes();
}

TEST(ResourcesTest, AudioOperationsWithoutAnOutputThrow)
{
    // A registry with no render context still serves audio.
    lang::Ptr<game::Resources> resources = new game::Resources(nullptr);
    const struct
    {
        std::function<void()> call;
        const char* message;
    } rows[] = {
        {[&] { resources->startAudioOutput(); }, "Trying to start audio output but no audio output has been created"},
        {[&] { resources->playAudio("x", 1, false, 0); },
         "Trying to play audio clip but no audio output has been created"},
        {[&] { resources->stopAudio("x"); }, "Trying to stop audio clip but no audio output has been created"},
        {[&] { resources->createAudio("x.wav", "x", false); },
         "Trying to create audio but no audio output has been created"},
    };
    // Creating and then releasing the output leaves the registry with none, so each row's call
    // must throw with its message.
    resources->createAudioOutput(GAME);
    resources->releaseAudioOutput();
    for (const auto& row : rows)
    {
        try
        {
            row.call();
            ADD_FAILURE() << "no exception for " << row.message;
        }
        catch (const lang::Exception& e)
        {
            EXPECT_EQ(row.message, assettest::message(e));
        }
    }
    // These need no output.
    resources->stopAudioOutput();
    resources->releaseAudio("x");
    resources->releaseAudioOutput();
}

TEST(ResourcesTest, WholeAndStreamedClipsFromFiles)
{
    audiotest::TempDir dir;
    // 4000 bytes are 1000 stereo 16-bit frames.
    const Bytes pcm = audiotest::ramp(4000);
    dir.file("ramp.wav", audiotest::WavWriter().fmt(2, 44100, 16).data(pcm).bytes());
    lang::Ptr<game::Resources> resources = new game::Resources(nullptr);
    resources->createAudioOutput(GAME);

    // The known size of a WAV file: read in one piece.
    resources->setPath(dir.path().c_str());
    audio::AudioClip* whole = resources->createAudio("ramp.wav", "ramp", false);
    ASSERT_EQ(4000, whole->dataSize());
    Bytes read(4000);
    audio::AudioClipCursor cursor;
    EXPECT_EQ(4000, whole->getData(read.data(), 4000, &cursor));
    EXPECT_EQ(pcm, read);

    // MP3 shows its size only when decoding ends: the whole clip holds
    // everything a reader of its own decodes.
    resources->setPath(audiotest::dataPath("audio").c_str());
    for (const char* name : {"tone_stereo_44100.mp3", "tone_mono_22050.mp3"})
    {
        SCOPED_TRACE(name);
        io::FileInputStream in(audiotest::dataPath(std::string("audio/") + name).c_str());
        lang::Ptr<audio::AudioReader> reader = new audio::AudioReader(&in, io::FILEFORMAT_MP3);
        Bytes decoded;
        Bytes piece(1000);
        // A separate reader decodes the file in pieces of up to 1000 bytes until readData returns
        // 0 or less. The result is the reference that the clip must match.
        for (int n; (n = reader->readData(piece.data(), static_cast<int>(decoded.size()), 1000)) > 0;)
            decoded.insert(decoded.end(), piece.begin(), piece.begin() + n);
        ASSERT_GT(decoded.size(), 4096u * 2) << "more than two pieces";

        audio::AudioClip* clip = resources->createAudio(name, "tone", false);
        EXPECT_EQ(static_cast<int>(decoded.size()), clip->dataSize());
        EXPECT_EQ(reader->channels(), clip->channels());
        EXPECT_EQ(reader->sampleRate(), clip->sampleRate());
        EXPECT_EQ(16, clip->bitsPerSample());
        Bytes all(decoded.size());
        audio::AudioClipCursor start;
        EXPECT_EQ(static_cast<int>(all.size()), clip->getData(all.data(), static_cast<int>(all.size()), &start));
        EXPECT_EQ(decoded, all);

        audio::AudioClip* streamed = resources->createAudio(name, "streamed", true);
        // A streamed clip reports -1 for its size, yet its first 2000 bytes match the start of the
        // reference decoding.
        EXPECT_EQ(-1, streamed->dataSize());
        EXPECT_EQ(reader->sampleRate(), streamed->sampleRate());
        Bytes first(2000);
        audio::AudioClipCursor from;
        EXPECT_EQ(2000, streamed->getData(first.data(), 2000, &from));
        EXPECT_TRUE(std::equal(first.begin(), first.end(), decoded.begin()));
    }
    // A missing file throws IOException rather than returning no clip.
    EXPECT_THROW(resources->createAudio("missing.mp3", "x", false), io::IOException);
}

TEST(ResourcesTest, PlayingReplacingAndReleasingClips)
{
    audiotest::TempDir dir;
    dir.file("a.wav", wav(44100));
    dir.file("b.wav", wav(44100));
    lang::Ptr<game::Resources> resources = new game::Resources(nullptr);
    resources->setPath(dir.path().c_str());
    audio::AudioOutput* output = resources->createAudioOutput(GAME);
    resources->startAudioOutput();

    // An unknown name plays as -1, and stopping it throws nothing.
    EXPECT_EQ(-1, resources->playAudio("nothing", 1, false, 0));
    resources->stopAudio("nothing");

    lang::Ptr<audio::AudioClip> a = resources->createAudio("a.wav", "S", false);
    // A non-negative result is an instance id that the output can be asked about.
    const int first = resources->playAudio("S", 1, true, 0);
    ASSERT_GE(first, 0);
    EXPECT_TRUE(output->isClipPlaying(first));

    // The same name again: the old clip's instances end at once.
    audio::AudioClip* b = resources->createAudio("b.wav", "S", false);
    EXPECT_NE(a.ptr(), b);
    EXPECT_FALSE(output->isClipPlaying(first));
    // Only the test's own pointer still holds the old clip once both the registry and the mixer
    // have let go.
    EXPECT_TRUE(waitFor([&] { return a->references() == 1; })) << "the mixer let go of the old clip";

    // Holding b here keeps it alive after release, so its reference count can be watched.
    lang::Ptr<audio::AudioClip> held = b;
    const int second = resources->playAudio("S", 1, true, 0);
    ASSERT_GE(second, 0);
    EXPECT_TRUE(output->isClipPlaying(second));
    resources->stopAudio("S");
    EXPECT_FALSE(output->isClipPlaying(second));

    // Releasing a playing clip stops it; it goes when the mixer lets go.
    const int third = resources->playAudio("S", 1, true, 0);
    ASSERT_GE(third, 0);
    resources->releaseAudio("S");
    EXPECT_FALSE(output->isClipPlaying(third));
    EXPECT_TRUE(waitFor([&] { return held->references() == 1; }));
    // After release, the name is unknown again and plays as -1.
    EXPECT_EQ(-1, resources->playAudio("S", 1, false, 0));

    // A stopped output refuses to play.
    resources->createAudio("a.wav", "S", false);
    resources->stopAudioOutput();
    EXPECT_EQ(-1, resources->playAudio("S", 1, false, 0));
}

} // namespace
