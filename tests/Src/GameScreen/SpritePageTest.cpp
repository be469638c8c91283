/*
 * Tests for SpritePage, which loads a page from a texture file and a property-list file of named
 * frames. ParseFrame turns a text of four integers into a rectangle, and ReadFrames collects
 * usable frames into a fixed-size table. IsLocationBackground picks the pages that are filtered
 * nearest. Load reads through the scratch allocator, uploads the texture to GL and counts its
 * bytes in the texture heap. Unload, and each failing load case, leave the page empty, the heap
 * back at its starting total and the allocator whole.
 */
#include "GameScreen/SpritePage.h"
#include "GameScreen/TextureUtils.h"

#include <DataDictionary/DataDictionary.h>

#include <io/IOException.h>

#include <support/GameGraphicsTestSupport.h>
#include <support/SpritePageFiles.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using gw::Frame;
using gw::SpritePage;

TEST(SpritePageFrames, FrameTextsParseOrAreRefused)
{
    // For "{{x,y},{w,h}}" the rectangle is left x, bottom y, right x + w and top y + h;
    // {{10,20},{30,40}} gives left 10, bottom 20, right 40 and top 60.
    struct Case
    {
        const char* text;
        bool ok;
        float top, bottom, left, right;
    };
    // The sums are taken beyond int range: 2147483647 + 2147483647 gives 4294967294 as a float,
    // while a single part above 2147483647 is refused.
    const Case cases[] = {
        {"{{10,20},{30,40}}", true, 60.f, 20.f, 10.f, 40.f},
        {" { { 1 , 2 } , { 3 , 4 } } ", true, 6.f, 2.f, 1.f, 4.f},
        {"{{-4,+2},{8,6}}", true, 8.f, 2.f, -4.f, 4.f},
        // Parts after the fourth are not read.
        {"{{1,2},{3,4},{x}}", true, 6.f, 2.f, 1.f, 4.f},
        // Sums beyond an int do not wrap.
        {"{{2147483647,2147483647},{2147483647,2147483647}}", true, 4294967294.f, 2147483647.f, 2147483647.f,
         4294967294.f},
        {"{{1,2},{3}}", false, 0, 0, 0, 0},
        {"{{1,2},{3,x}}", false, 0, 0, 0, 0},
        {"{{1,2},{3,4 5}}", false, 0, 0, 0, 0},
        {"{{1,2},{3,}}", false, 0, 0, 0, 0},
        {"{{1,2},{3,2147483648}}", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The −1 edges show that a refused text leaves the frame untouched.
        Frame frame{7, gw::Rect{-1.f, -1.f, -1.f, -1.f}};
        EXPECT_EQ(c.ok, SpritePage::ParseFrame(c.text, frame));
        if (!c.ok)
        {
            EXPECT_EQ(-1.f, frame.rect.top);
            continue;
        }
        EXPECT_EQ(c.top, frame.rect.top);
        EXPECT_EQ(c.bottom, frame.rect.bottom);
        EXPECT_EQ(c.left, frame.rect.left);
        EXPECT_EQ(c.right, frame.rect.right);
    }
    // A text with a zero byte inside is refused, not read up to the zero.
    Frame frame{};
    // The explicit length of 16 keeps the zero byte and the " 9" after it inside the string.
    EXPECT_FALSE(SpritePage::ParseFrame(lang::String("{{1,2},{3,4\0 9}}", 16), frame));
}

TEST(SpritePageFrames, KeysWithoutUsableFramesTakeNoIndex)
{
    Containers::DataDictionary frames;
    auto entry = [&frames](const char* key, Containers::DataDictionary* value) { frames.AddValueDictionary(key, value); };
    // Of the six keys, only first.png and second.png hold a dictionary whose "frame" is a string
    // that parses. A missing frame, an integer frame, a short frame, or a bare string value is
    // skipped without using a slot.
    Containers::DataDictionary* first = new Containers::DataDictionary;
    first->AddValueString("frame", "{{0,0},{8,8}}");
    entry("first.png", first);
    Containers::DataDictionary* noFrame = new Containers::DataDictionary;
    noFrame->AddValueString("offset", "{0,0}");
    entry("noframe.png", noFrame);
    Containers::DataDictionary* numberFrame = new Containers::DataDictionary;
    numberFrame->AddValueInteger("frame", 5);
    entry("number.png", numberFrame);
    Containers::DataDictionary* shortFrame = new Containers::DataDictionary;
    shortFrame->AddValueString("frame", "{{1,2},{3}}");
    entry("short.png", shortFrame);
    frames.AddValueString("text.png", "{{1,2},{3,4}}");
    Containers::DataDictionary* second = new Containers::DataDictionary;
    second->AddValueString("frame", "{{16,4},{2,6}}");
    entry("second.png", second);

    gw::CountedArrayStorage<Frame, 4> table;
    SpritePage::ReadFrames(frames, table);
    ASSERT_EQ(2, table.count);
    EXPECT_EQ(8.f, table[0].rect.right);
    EXPECT_EQ(16.f, table[1].rect.left);
    // second.png's {{16,4},{2,6}} gives top 4 + 6 = 10.
    EXPECT_EQ(10.f, table[1].rect.top);

    // A full table takes nothing more.
    table.count = 3;
    SpritePage::ReadFrames(frames, table);
    // From count 3 one slot is left; the first usable entry, first.png, fills it with left 0, and
    // the table stops at its capacity of 4.
    EXPECT_EQ(4, table.count);
    EXPECT_EQ(0.f, table[3].rect.left);
}

TEST(SpritePageFrames, LocationBackgroundsAreNamedByTheirLastPart)
{
    struct Case
    {
        const char* path;
        bool background;
    };
    // Only a last path part of exactly "LocationBackground" plus two digits counts; a longer or
    // shorter number, a prefix or a trailing part does not.
    const Case cases[] = {
        {"/bundle/Common/Game/LocationBackgrounds/LocationBackground03", true},
        {"LocationBackground12", true},
        {"/bundle/Common/Game/GameItems", false},
        {"/a/LocationBackground3", false},
        {"/a/LocationBackground003", false},
        {"/a/LocationBackground03/x", false},
        {"/a/XLocationBackground03", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.background, gw::TextureUtils::IsLocationBackground(c.path)) << c.path;
}

class SpritePageTest : public test::GameGlTest
{
protected:
    // A 4096-byte scratch space; the Large case writes a texture that cannot fit in it.
    test::GameDataScope data{4096};
    gw::SequentialAllocator& allocator = data.allocator;
    test::TempFolder folder;

    // A small 4 × 2 texture used by every page in these tests.
    static std::vector<unsigned char> SmallPvr()
    {
        return test::MakePvr(0x12, 4, 2, test::Rgba({1, 2, 3, 4, 5, 6, 7, 8}));
    }

    // Besides reading the min filter, checks that each loaded texture clamps in T.
    static GLint MinFilter(const gw::Texture& texture)
    {
        GLint filter = 0;
        glBindTexture(GL_TEXTURE_2D, texture.name);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        GLint wrap = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
        EXPECT_EQ(GL_CLAMP_TO_EDGE, wrap);
        glBindTexture(GL_TEXTURE_2D, 0);
        return filter;
    }
};

TEST_F(SpritePageTest, LoadsTextureAndFramesInKeyOrder)
{
    const std::string path = folder.file("Game/GameItems");
    test::WritePage(path, SmallPvr(), {{"b.png", "{{0,0},{2,1}}"}, {"a.png", "{{2,1},{2,1}}"}});
    // 100 bytes are taken before loading, yet the offset is 0 after Load: Load leaves the
    // allocator fully reset rather than back at its starting offset.
    allocator.Allocate(100, 4);

    SpritePage page;
    EXPECT_TRUE(page.Load(path.c_str(), allocator));
    EXPECT_NE(0u, page.texture.name);
    EXPECT_EQ(4, page.texture.width);
    EXPECT_EQ(GL_LINEAR, MinFilter(page.texture));
    ASSERT_EQ(2, page.frames.count);
    EXPECT_EQ(0.f, page.frames[0].rect.left);
    // Frames come in the order written, b.png before a.png; a.png's {{2,1},{2,1}} gives top 1 + 1
    // = 2.
    EXPECT_EQ(2.f, page.frames[1].rect.top);
    // The scratch memory is given back.
    EXPECT_EQ(0, allocator.GetOffset());
    // The loaded texture adds 32 bytes to the texture heap, and Unload removes them again.
    EXPECT_EQ(heapAtStart + 32, gw::g_textureHeap.total);

    page.Unload();
    EXPECT_EQ(0u, page.texture.name);
    EXPECT_EQ(0, page.frames.count);
    EXPECT_EQ(heapAtStart, gw::g_textureHeap.total);

    // A location background is filtered nearest.
    const std::string background = folder.file("Game/LocationBackgrounds/LocationBackground03");
    test::WritePage(background, SmallPvr(), {{"bg.png", "{{0,0},{4,2}}"}});
    page.Load(background.c_str(), allocator);
    EXPECT_EQ(GL_NEAREST, MinFilter(page.texture));
    page.Unload();
}

TEST_F(SpritePageTest, KeepsAtMost256Frames)
{
    std::vector<std::pair<std::string, std::string>> frames;
    for (int i = 0; i < 257; ++i)
        frames.emplace_back("f" + std::to_string(1000 + i), "{{" + std::to_string(i) + ",0},{1,1}}");
    const std::string path = folder.file("Many");
    test::WritePage(path, SmallPvr(), frames);
    SpritePage page;
    page.Load(path.c_str(), allocator);
    ASSERT_EQ(256, page.frames.count);
    EXPECT_EQ(255.f, page.frames[255].rect.left);
    page.Unload();
}

TEST_F(SpritePageTest, MissingDamagedOrBadFilesThrowAndLeaveThePageEmpty)
{
    const std::string noFrames = folder.file("NoFrames");
    test::WriteBytes(noFrames + ".pvr", SmallPvr());
    Containers::DataDictionary plist;
    plist.AddValueString("frames", "not a dictionary");
    test::WritePlist(noFrames + ".plist", plist);

    const std::string noPlist = folder.file("NoPlist");
    test::WriteBytes(noPlist + ".pvr", SmallPvr());

    const std::string noPvr = folder.file("NoPvr");
    test::WritePage(noPvr, SmallPvr(), {{"a.png", "{{0,0},{1,1}}"}});
    std::remove((noPvr + ".pvr").c_str());

    // A file larger than the allocator's free room.
    const std::string large = folder.file("Large");
    // 4096 bytes of pixel data alone fill the allocator's 4096 bytes.
    test::WritePage(large, test::MakePvr(0x12, 32, 32, std::vector<unsigned char>(4096, 0xFF)),
                    {{"a.png", "{{0,0},{1,1}}"}});

    // Damaged textures: pages whose pixels would be drawn as plain boxes.
    const std::vector<unsigned char> good = SmallPvr();
    const auto damagedPage = [&](const char* name, std::vector<unsigned char> bytes) {
        const std::string path = folder.file(name);
        test::WritePage(path, bytes, {{"a.png", "{{0,0},{1,1}}"}});
        return path;
    };
    // The single-byte edits, the cut copies, plain text and an empty file are each expected to be
    // refused by Load, naming the texture file.
    std::vector<unsigned char> unknownType = good;
    unknownType[16] = 0x14;
    std::vector<unsigned char> lengthPastEnd = good;
    lengthPastEnd[20] = 0x7F;
    std::vector<unsigned char> zeroWidth = good;
    zeroWidth[8] = 0;
    const std::string text = "no texture at all, just words";

    struct Case
    {
        std::string path;
        const char* named; // the message names this file
    };
    const Case cases[] = {
        {noFrames, "NoFrames.plist"},
        {noPlist, "NoPlist.plist"},
        {noPvr, "NoPvr.pvr"},
        {large, "Large.pvr"},
        {damagedPage("CutHeader", std::vector<unsigned char>(good.begin(), good.begin() + 40)), "CutHeader.pvr"},
        {damagedPage("CutPixels", std::vector<unsigned char>(good.begin(), good.end() - 4)), "CutPixels.pvr"},
        {damagedPage("UnknownType", unknownType), "UnknownType.pvr"},
        {damagedPage("LengthPastEnd", lengthPastEnd), "LengthPastEnd.pvr"},
        {damagedPage("ZeroWidth", zeroWidth), "ZeroWidth.pvr"},
        {damagedPage("Words", std::vector<unsigned char>(text.begin(), text.end())), "Words.pvr"},
        {damagedPage("Empty", {}), "Empty.pvr"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        SpritePage page;
        // A frame is added first, so the test can see that a failed Load clears frames already
        // present.
        page.frames.add(Frame{0, gw::Rect{1.f, 0.f, 0.f, 1.f}});
        try
        {
            page.Load(c.path.c_str(), allocator);
            ADD_FAILURE() << "no exception";
        }
        catch (const lang::Exception& e)
        {
            EXPECT_NE(std::string::npos, std::string(e.getMessage().format().c_str()).find(c.named))
                << e.getMessage().format().c_str();
        }
        EXPECT_EQ(0u, page.texture.name);
        EXPECT_EQ(0, page.frames.count);
        EXPECT_EQ(heapAtStart, gw::g_textureHeap.total);
        // The allocator is still whole.
        EXPECT_EQ(0, allocator.GetOffset());
        EXPECT_EQ(4096, allocator.GetFreeBytes(4));
        EXPECT_NE(nullptr, allocator.Allocate(4096, 4));
        allocator.Reset();
    }
}

} // namespace
