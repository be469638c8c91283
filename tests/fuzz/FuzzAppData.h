#ifndef TESTS_FUZZ_FUZZAPPDATA_H
#define TESTS_FUZZ_FUZZAPPDATA_H

// What the stored-file fuzz targets share: a failed check the fuzzer sees
// as a finding, and one application-data folder of their own per process.

#include <Simulation/Storage/GameKeys.h>

#include <io/AppData.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>

namespace fuzz
{

inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}

/**
 * A fresh folder "/tmp/<prefix>XXXXXX", made on the first call, set as the
 * application-data root with the game's keys and the given subfolders, and
 * removed when the process exits. Later calls return the same folder.
 */
inline const std::string& AppDataRoot(const char* prefix, std::initializer_list<const char*> folders)
{
    static std::string root;
    if (root.empty())
    {
        std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
        Check(mkdtemp(pattern.data()) != nullptr);
        io::AppDataInputStream::setRootPath(pattern.c_str());
        io::AppDataOutputStream::setRootPath(pattern.c_str());
        gw::GameKeys::Setup();
        for (const char* folder : folders)
            Check(io::AppData::CreateDirectory(folder));
        root = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        });
    }
    return root;
}

} // namespace fuzz

#endif
