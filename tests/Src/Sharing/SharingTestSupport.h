/*
 * Helpers shared by the sharing tests: converters from std::string into the program's string and
 * byte-array types, JPEG builders, file probes, a temporary application-data root with list
 * helpers, and a delegate that logs its calls. SharingRoot creates its folders in its constructor,
 * so a test makes one before anything saves or loads a list. SaveList and List then write and read
 * a folder's list through LocationInfoUtils. RecordingDelegate guards its log with a mutex, so
 * calls may be added on one thread and read on another.
 */
#ifndef TESTS_SHARING_SHARINGTESTSUPPORT_H
#define TESTS_SHARING_SHARINGTESTSUPPORT_H

// Fixtures of the sharing tests: a fresh application-data root with the
// game's folders, chapter lists filled in code, downloaded records and
// JPEG bytes of given shapes.

#include "support/JpegFiles.h"
#include "support/TempAppDataRoot.h"

#include <Sharing/DowloadLevelInfo.h>
#include <Sharing/SharingManagerDelegate.h>
#include <Sharing/SharingNames.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>

#include <gr/SurfaceFormat.h>
#include <img/ImageWriter.h>
#include <io/AppData.h>
#include <io/ByteArrayOutputStream.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace sharingtest
{

inline lang::String S(const std::string& text)
{
    // Passes the size explicitly rather than relying on a terminator, which lets tests build texts
    // with an embedded NUL byte, as the validator test does.
    return lang::String(text.data(), static_cast<unsigned>(text.size()));
}

inline lang::Array<unsigned char> Bytes(const std::string& text)
{
    lang::Array<unsigned char> bytes;
    // Sized first, then filled byte by byte; the cast to unsigned char keeps bytes above 0x7F,
    // such as the UTF-8 bytes of é, as they are.
    bytes.resize(static_cast<int>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        bytes[static_cast<int>(i)] = static_cast<unsigned char>(text[i]);
    return bytes;
}

/** A colour JPEG of the given size. */
inline lang::Array<unsigned char> ColourJpeg(int width, int height)
{
    // Every pixel gets the same A8R8G8B8 value; the width is widened to size_t before multiplying.
    std::vector<unsigned> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF336699u);
    lang::Array<unsigned char> bytes;
    // The stream appends the encoded JPEG to bytes, which is returned once writeJPG has finished.
    io::ByteArrayOutputStream out(&bytes);
    img::ImageWriter::writeJPG(&out, pixels.data(), width, height, gr::SurfaceFormat::SURFACE_A8R8G8B8, 80);
    return bytes;
}

/** A one-component (grey) JPEG. */
inline lang::Array<unsigned char> GreyJpeg(int width, int height)
{
    const std::vector<uint8_t> file = testsupport::EncodeJpeg(width, height, 1, false);
    lang::Array<unsigned char> bytes;
    bytes.resize(static_cast<int>(file.size()));
    // bytes was resized to the file's length first, so the copy stays inside it.
    std::copy(file.begin(), file.end(), bytes.data());
    return bytes;
}

/** A downloaded level or solution record named stem, with a storable thumbnail. */
inline DowloadLevelInfo Record(const std::string& stem)
{
    DowloadLevelInfo info;
    info.levelFile = S(stem + ".plist");
    // Built with ThumbnailFileName, so the name classifies as a ThumbnailFile.
    info.thumbnailFile = SharingNames::ThumbnailFileName(S(stem));
    // A loopback URL ending in <stem>.plist, the shape that ParseLevelLink accepts.
    info.url = S("http://127.0.0.1/u/" + stem + ".plist");
    info.levelData = Bytes("level " + stem);
    info.thumbnailData = ColourJpeg(16, 16);
    return info;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path)
{
    struct stat st;
    // True for any entry stat can reach, whether a folder or a file.
    return ::stat(path.c_str(), &st) == 0;
}

/** A root with "Downloaded", "Featured", "Solutions" and the profile folders. */
class SharingRoot : public testsupport::TempAppDataRoot
{
public:
    SharingRoot()
    {
        // EXPECT rather than ASSERT: a folder that cannot be created is reported, and the
        // constructor goes on with the rest.
        for (const char* folder : {"Downloaded", "Featured", "Solutions", "State/Profile0"})
            EXPECT_TRUE(io::AppData::CreateDirectory(folder)) << folder;
    }

    /** Saves folder's list with the given names. */
    void SaveList(const char* folder, const std::vector<std::string>& names, const char* listName = "")
    {
        gw::LocationInfo info;
        for (const std::string& name : names)
            EXPECT_TRUE(gw::LocationInfoUtils::AddLevel(info, name.c_str())) << name;
        // snprintf truncates listName to the buffer and always terminates it; the default empty
        // text leaves the list unnamed.
        std::snprintf(info.name, sizeof(info.name), "%s", listName);
        gw::LocationInfoUtils::Save(info, folder);
    }

    /** The names in folder's list. */
    std::vector<std::string> List(const char* folder) const
    {
        std::unique_ptr<gw::LocationInfo> info(new gw::LocationInfo);
        gw::LocationInfoUtils::LoadFromDocs(*info, folder);
        // Copies levels[0] through levels[count - 1], the entries the loaded list holds.
        return std::vector<std::string>(info->levels, info->levels + info->count);
    }

    /** "L0" to "L<n-1>". */
    static std::vector<std::string> Names(int n)
    {
        std::vector<std::string> names;
        // Names(3), for example, gives L0, L1 and L2.
        for (int i = 0; i < n; ++i)
            names.push_back("L" + std::to_string(i));
        return names;
    }
};

/** Records the calls a delegate receives, as short texts. */
class RecordingDelegate : public SharingManagerDelegate
{
public:
    void LevelDownloadBegins() override { Add("begins"); }
    // The reason is logged as its integer value, so reason 2 is logged as error2.
    void LevelDownloadError(ErrorType reason) override { Add("error" + std::to_string(static_cast<int>(reason))); }

    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy taken under the lock, so the caller never reads the vector while Add
        // changes it.
        return m_calls;
    }

protected:
    void Add(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

} // namespace sharingtest

#endif
