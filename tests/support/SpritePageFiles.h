#ifndef TESTS_SUPPORT_SPRITEPAGEFILES_H
#define TESTS_SUPPORT_SPRITEPAGEFILES_H

// Sprite-page files for tests: "<path>.pvr" and the enciphered property list
// "<path>.plist" whose "frames" dictionary holds one "frame" text per key,
// written into a temporary folder that goes with the object. The property
// list is enciphered with the current file key (test::KeysScope).

#include <DataDictionary/DataDictionary.h>
#include <Simulation/DeviceParams.h>
#include <Simulation/GameParams.h>

#include <support/TestGameApp.h>
#include <support/TestTexts.h>

#include <lang/AESUtil.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace test
{

class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/zo_pages_XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(nullptr, made);
        m_path = made != nullptr ? made : "/tmp";
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

/**
 * What loading the game's data needs around a test: the file key, the texts
 * of the test localisation, the "1024X768" asset profile and a scratch
 * array for texture files behind an allocator. The profile and the native
 * screen width are put back afterwards.
 */
class GameDataScope
{
public:
    explicit GameDataScope(int scratchBytes)
        : scratch(scratchBytes), allocator(&scratch), m_profile(gw::DeviceParams::AssetProfile),
          m_nativeWidth(gw::GameParams::NativeScreenWidth)
    {
        initTestLocalization();
        gw::DeviceParams::AssetProfile = "1024X768";
    }
    ~GameDataScope()
    {
        gw::DeviceParams::AssetProfile = m_profile;
        gw::GameParams::NativeScreenWidth = m_nativeWidth;
    }
    GameDataScope(const GameDataScope&) = delete;
    GameDataScope& operator=(const GameDataScope&) = delete;

    lang::Array<unsigned char> scratch;
    gw::SequentialAllocator allocator;

private:
    KeysScope m_keys;
    lang::String m_profile;
    int m_nativeWidth;
};

/** Writes the dictionary as an enciphered property list. */
inline void WritePlist(const std::string& path, const Containers::DataDictionary& dictionary)
{
    lang::String text;
    dictionary.ToString(text);
    lang::Array<unsigned char> plain;
    for (int i = 0; i < text.length(); ++i)
        plain.add(static_cast<unsigned char>(text.c_str()[i]));
    lang::Array<unsigned char> cipher;
    lang::AESUtil aes(lang::AESUtil::KEYLENGTH_256BIT);
    aes.encrypt(gw::GameParams::CryptingKey, plain, cipher);
    WriteBytes(path, std::vector<unsigned char>(cipher.data(), cipher.data() + cipher.size()));
}

/** A "frames" dictionary of (key, frame text) entries in order. */
inline Containers::DataDictionary* FramesDictionary(const std::vector<std::pair<std::string, std::string>>& entries)
{
    Containers::DataDictionary* frames = new Containers::DataDictionary;
    for (const auto& entry : entries)
    {
        Containers::DataDictionary* frame = new Containers::DataDictionary;
        frame->AddValueString("frame", entry.second.c_str());
        frame->AddValueBool("rotated", false);
        frames->AddValueDictionary(entry.first.c_str(), frame);
    }
    return frames;
}

/** "<path>.pvr" with the file's bytes and "<path>.plist" with the frames. */
inline void WritePage(const std::string& path, const std::vector<unsigned char>& pvr,
                      const std::vector<std::pair<std::string, std::string>>& frames)
{
    WriteBytes(path + ".pvr", pvr);
    Containers::DataDictionary plist;
    plist.AddValueDictionary("frames", FramesDictionary(frames));
    Containers::DataDictionary* metadata = new Containers::DataDictionary;
    metadata->AddValueInteger("format", 2);
    plist.AddValueDictionary("metadata", metadata);
    WritePlist(path + ".plist", plist);
}

} // namespace test

#endif
