#ifndef TESTS_SIMULATION_STOREDDATATESTSUPPORT_H
#define TESTS_SIMULATION_STOREDDATATESTSUPPORT_H

// Files for the stored-data tests: enciphered property lists written byte for
// byte into the application data or a temporary bundle, and an application
// whose bundle is that folder.

#include "External/zo-extensions/io/app_data_environment.h"
#include "Src/DataDictionary/plist_test_util.h"
#include "support/BundleApp.h"

#include <Simulation/GameParams.h>

#include <framework/App.h>
#include <framework/OSInterface.h>
#include <io/AppData.h>
#include <io/AppDataWriter.h>
#include <lang/AESUtil.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace storetest
{

/** The text enciphered with the current file key, as the game stores it. */
inline std::string Encipher(const std::string& text)
{
    lang::Array<unsigned char> plain;
    plain.resize(static_cast<int>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        plain[static_cast<int>(i)] = static_cast<unsigned char>(text[i]);
    lang::Array<unsigned char> cipher;
    lang::AESUtil aes(lang::AESUtil::KEYLENGTH_256BIT);
    aes.encrypt(gw::GameParams::CryptingKey, plain, cipher);
    return std::string(reinterpret_cast<const char*>(cipher.data()), static_cast<size_t>(cipher.size()));
}

inline void WriteFile(const std::string& fullPath, const std::string& bytes)
{
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(out.good()) << fullPath;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << fullPath;
}

/**
 * The whole file, or "<missing>" when it cannot be opened; read from the
 * disk once the application data's writer thread has saved what it holds.
 */
inline std::string ReadFile(const std::string& fullPath)
{
    io::AppDataWriter::flushAll();
    std::ifstream in(fullPath, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool FileExists(const std::string& fullPath)
{
    io::AppDataWriter::flushAll();
    struct stat st;
    return ::stat(fullPath.c_str(), &st) == 0;
}

/** Full path of an application-data name. */
inline std::string Docs(const std::string& name)
{
    return testenv::appDataRoot() + "/" + name;
}

/** A property-list document whose top dictionary holds entries, enciphered. */
inline std::string EncipheredDoc(const std::string& entries)
{
    return Encipher(plisttest::Doc(entries));
}

/** "<array><string>n0</string>...</array>" of the given names. */
template <class Names>
std::string StringArray(const Names& names)
{
    std::string text = "<array>";
    for (const auto& name : names)
        text += "<string>" + std::string(name) + "</string>";
    return text + "</array>";
}

/** Swaps in another file key for the life of the object. */
class OtherKey
{
public:
    OtherKey() : m_saved(gw::GameParams::CryptingKey)
    {
        for (int i = 0; i < gw::GameParams::CryptingKey.size(); ++i)
            gw::GameParams::CryptingKey[i] = static_cast<unsigned char>(0xA5 ^ i);
    }
    ~OtherKey() { gw::GameParams::CryptingKey = m_saved; }

private:
    lang::Array<unsigned char> m_saved;
};

using test::BundleApp;
using test::BundleOS;

/**
 * A temporary bundle folder, registered as the running application's bundle
 * while the object lives; removed afterwards.
 */
class TempBundle
{
public:
    TempBundle() : m_path(MakeDir()), m_os(m_path), m_app(&m_os) {}
    ~TempBundle()
    {
        const std::string cmd = "rm -rf '" + m_path + "'";
        EXPECT_EQ(0, std::system(cmd.c_str()));
    }

    const std::string& path() const { return m_path; }

    /** Creates the folders of relative and writes bytes to the file there. */
    void Write(const std::string& relative, const std::string& bytes)
    {
        const std::string full = m_path + "/" + relative;
        const std::string dir = full.substr(0, full.rfind('/'));
        const std::string cmd = "mkdir -p '" + dir + "'";
        ASSERT_EQ(0, std::system(cmd.c_str()));
        WriteFile(full, bytes);
    }

private:
    static std::string MakeDir()
    {
        char pattern[] = "/tmp/zo_bundle_XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(nullptr, made);
        return made ? made : "/nonexistent";
    }

    std::string m_path;
    BundleOS m_os;
    BundleApp m_app;
};

/** Empties the application data and creates the game's folders, as the application does at start-up. */
inline void ResetAppData()
{
    testenv::clearAppDataRoot();
    for (const char* dir : {"Sandbox", "Downloaded", "Featured", "Solutions", "State/Profile0", "State/Profile1"})
        ASSERT_TRUE(io::AppData::CreateDirectory(dir)) << dir;
}

} // namespace storetest

#endif
