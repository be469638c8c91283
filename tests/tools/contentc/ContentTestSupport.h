#ifndef TESTS_TOOLS_CONTENTC_CONTENTTESTSUPPORT_H
#define TESTS_TOOLS_CONTENTC_CONTENTTESTSUPPORT_H

// What the content tool's tests share: where the built bundle is, running
// the tool on sources of a test's own, and reading files whole.

#include <Simulation/Storage/GameKeys.h>

#include <gr/SurfaceFormat.h>
#include <img/ImageReader.h>
#include <io/FileInputStream.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace test
{

namespace fs = std::filesystem;

/** The bundle the build made (the ZO_BUNDLE setting). */
inline fs::path bundleDir()
{
    const char* dir = std::getenv("ZO_BUNDLE");
    return fs::path(dir ? dir : ZO_BUNDLE_DIR);
}

/** The bundle's 1024 x 768 profile folder. */
inline fs::path profile()
{
    return bundleDir() / "1024X768";
}

inline std::vector<uint8_t> readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string readText(const fs::path& path)
{
    const std::vector<uint8_t> bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

inline void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/** The game's keys, as the game and the tool set them up. */
inline void setUpGameKeys()
{
    gw::GameKeys::Setup();
}

/** A fresh folder of its own under the system's temporary folder, removed with the object. */
class TempDir
{
public:
    explicit TempDir(const std::string& tag)
    {
        m_path = fs::temp_directory_path() / ("contentc-" + tag + "-" + std::to_string(getpid()));
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

/** A picture of the bundle decoded by the game's own reader, as RGBA bytes. */
struct RgbaPicture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

inline RgbaPicture readRgba(const fs::path& path, io::FileFormat format)
{
    RgbaPicture p;
    io::FileInputStream in(path.string().c_str());
    img::ImageReader reader(&in, format);
    p.width = reader.surfaceWidth();
    p.height = reader.surfaceHeight();
    p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
    reader.readSurface(p.rgba.data(), p.width * 4, p.width, p.height, gr::SurfaceFormat::SURFACE_A8B8G8R8, nullptr,
                       gr::SurfaceFormat());
    return p;
}

/** Exit code and error output of one run of the tool. */
struct ToolRun
{
    int exitCode = -1;
    std::string errors;
};

/** Runs the content tool on content into out (no previews). */
inline ToolRun runContentTool(const fs::path& content, const fs::path& out)
{
    const fs::path errors = out.string() + ".stderr";
    const std::string command = std::string(ZO_CONTENTC) + " --content '" + content.string() + "' --fonts '" +
                                ZO_FONT_DIR + "' --out '" + out.string() + "' 2> '" + errors.string() + "'";
    const int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = readText(errors);
    fs::remove(errors);
    return run;
}

/** Every file below root by its relative path, with its bytes. */
inline std::map<std::string, std::vector<uint8_t>> readTree(const fs::path& root)
{
    std::map<std::string, std::vector<uint8_t>> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        if (entry.is_regular_file())
            tree[fs::relative(entry.path(), root).string()] = readBytes(entry.path());
    }
    return tree;
}

/** A source made bad by an edit, and what the tool must say about it. */
struct BadSource
{
    const char* name;
    const char* file; // relative to the content folder
    std::function<void(std::string&)> edit;
    const char* where;  // "file:line" the message must name (the file relative to the content folder)
    const char* reason; // part of the reason
};

// A source prints as its name: the edit function's bytes would make unstable test names.
inline void PrintTo(const BadSource& s, std::ostream* os)
{
    *os << s.name;
}

inline void replace(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

/**
 * Runs the tool on a copy of the content with the edit made: it must stop
 * with exit code 1, name the file and line and give the reason, and leave
 * the previous bundle as it was with no temporary folder beside it.
 */
inline void expectStopsTheBuild(const BadSource& bad)
{
    TempDir dir(bad.name);
    const fs::path content = dir.path() / "content";
    fs::copy(ZO_CONTENT_DIR, content, fs::copy_options::recursive);
    std::string text = readText(content / bad.file);
    bad.edit(text);
    writeText(content / bad.file, text);

    const fs::path out = dir.path() / "bundle";
    writeText(out / "previous", "the bundle of an earlier build");

    const ToolRun run = runContentTool(content, out);
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.errors.find((content / bad.where).string()), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(bad.reason), std::string::npos) << run.errors;
    // The old bundle as it was, and no temporary folder left beside it.
    const auto tree = readTree(out);
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree.begin()->first, "previous");
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_TRUE(entry.path() == content || entry.path() == out) << entry.path();
}

} // namespace test

#endif
