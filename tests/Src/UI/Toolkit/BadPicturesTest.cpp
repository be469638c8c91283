// Pictures of the application data (downloaded thumbnails included) read
// through the real OpenGL ES context and image readers: whatever is wrong
// with a file, the proxy gives no sprite and keeps nothing.

#include <support/EglTestContext.h>
#include <support/TempAppData.h>

#include <WDResourceProxy.h>

#include <game/Sprite.h>
#include <gr/ogles/EGL_Context.h>
#include <gr/ogles/EGL_State.h>
#include <io/AppData.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using PictureBytes = std::vector<char>;

// Reads a test data file whole; if the file cannot be opened the stream yields nothing, so the
// result is empty, which is why the good picture is checked with ASSERT_FALSE before use.
PictureBytes ReadData(const std::string& name)
{
    std::ifstream in(std::string(ZO_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return PictureBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/** A valid JPEG whose frame header claims width x height. */
PictureBytes ClaimingSize(int width, int height)
{
    // Starts from a real 8x8 picture, so only the claimed size is false and every other part of
    // the file still reads as JPEG.
    PictureBytes jpeg = ReadData("fuzz/jpeg_reader/ours_8x8_q100.jpg");
    // Looks for the first baseline start-of-frame marker 0xFF 0xC0; i + 9 < size keeps offsets up
    // to i + 8 inside the buffer.
    for (size_t i = 0; i + 9 < jpeg.size(); ++i)
    {
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && static_cast<unsigned char>(jpeg[i + 1]) == 0xC0)
        {
            // After the marker come a two-byte length and a precision byte, then height and width
            // as big-endian 16-bit values; 60000 is 0xEA60, so it is written as 0xEA then 0x60.
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height & 0xFF);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width & 0xFF);
            return jpeg;
        }
    }
    // Without a start-of-frame marker the result is empty, and the "huge" case would then only
    // repeat the empty-file case.
    return {};
}

class BadPicturesTest : public test::EglTest
{
protected:
    test::TempAppData docs;
    lang::Ptr<gr::EGL_Context> ctx;
    // Names written under the application data, deleted in TearDown even when a check fails.
    std::vector<std::string> made;

    void SetUp() override
    {
        EglTest::SetUp();
        // Each test gets its own 64x64 context, and the proxy singleton is initialized with it
        // before any picture is read.
        ctx = gr::EGL_createContext(64, 64, gr::Context::ORIENTATION_PORTRAIT, nullptr);
        UI::ResourceProxy::Instance()->Initialize(ctx, "");
    }

    void TearDown() override
    {
        // The proxy is deleted before the context pointer is dropped, so it never outlives the
        // context it was given; the next test's Instance() then builds a new one.
        delete UI::ResourceProxy::ExistingInstance();
        for (const std::string& name : made)
            std::filesystem::remove_all(io::AppData::getFullPath(name.c_str()).c_str());
        ctx = nullptr;
        // The static current and default GL states are reset so the next test does not start from
        // state this test left behind.
        gr::EGL_State::sm_current = gr::EGL_State();
        gr::EGL_State::sm_defaults = gr::EGL_State();
        EglTest::TearDown();
    }

    std::string Put(const std::string& name, const PictureBytes& bytes)
    {
        // The name is recorded before writing, so cleanup also covers a file that was only partly
        // written.
        made.push_back(name);
        std::ofstream out(io::AppData::getFullPath(name.c_str()).c_str(), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return name;
    }
};

TEST_F(BadPicturesTest, NoSpriteAndNothingKept)
{
    const PictureBytes good = ReadData("fuzz/jpeg_reader/ours_17x9_q50.jpg");
    ASSERT_FALSE(good.empty());
    const std::string text = "not a picture at all";
    const struct
    {
        const char* name;
        PictureBytes bytes;
    } cases[] = {
        {"zo_ui_bad_empty.jpg", {}},
        {"zo_ui_bad_cut.jpg", PictureBytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"zo_ui_bad_text.jpg", PictureBytes(text.begin(), text.end())},
        {"zo_ui_bad_grey.jpg", ReadData("fuzz/jpeg_reader/grey.jpg")},
        {"zo_ui_bad_huge.jpg", ClaimingSize(60000, 60000)},
    };
    UI::ResourceProxy* proxy = UI::ResourceProxy::Instance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Put(c.name, c.bytes);
        // Both calls must give null: the load fails, and nothing is cached under the name, so a
        // later GetSprite cannot return a half-built sprite.
        EXPECT_EQ(nullptr, proxy->ReloadLoadSpriteFromDocs(c.name));
        EXPECT_EQ(nullptr, proxy->GetSprite(c.name));
    }

    // A directory carrying a picture's name must fail like a bad file; it is recorded in made so
    // remove_all deletes it.
    made.push_back("zo_ui_bad_folder.jpg");
    std::filesystem::create_directories(io::AppData::getFullPath("zo_ui_bad_folder.jpg").c_str());
    EXPECT_EQ(nullptr, proxy->ReloadLoadSpriteFromDocs("zo_ui_bad_folder.jpg"));
    // A name with no file behind it at all.
    EXPECT_EQ(nullptr, proxy->ReloadLoadSpriteFromDocs("zo_ui_bad_missing.jpg"));

    // A sound picture still loads after all of them.
    game::Sprite* sprite = proxy->ReloadLoadSpriteFromDocs(Put("zo_ui_good.jpg", good).c_str());
    ASSERT_NE(nullptr, sprite);
    EXPECT_EQ(17, sprite->getWidth());
    EXPECT_EQ(9, sprite->getHeight());
}

} // namespace
