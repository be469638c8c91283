// Runs a fuzz target's entry point over every file of its seed corpus, so that
// ordinary builds (and CI) replay the corpus without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{

int Fail(const std::filesystem::path& path, const char* what)
{
    std::fprintf(stderr, "replay: %s: %s\n", path.string().c_str(), what);
    return 1;
}

} // namespace

// Every argument must be a corpus folder or file that can be read: a
// missing or unreadable path fails the replay (naming it) rather than
// passing with nothing checked.
int main(int argc, char** argv)
{
    int files = 0;
    for (int i = 1; i < argc; ++i)
    {
        std::filesystem::path arg(argv[i]);
        std::vector<std::filesystem::path> inputs;
        std::error_code error;
        if (std::filesystem::is_directory(arg, error))
        {
            std::filesystem::recursive_directory_iterator it(arg, error);
            if (error)
                return Fail(arg, "cannot be listed");
            for (const std::filesystem::recursive_directory_iterator end; it != end; it.increment(error))
            {
                if (error)
                    return Fail(arg, "cannot be listed");
                if (it->is_regular_file())
                    inputs.push_back(it->path());
            }
            if (error)
                return Fail(arg, "cannot be listed");
        }
        else if (std::filesystem::is_regular_file(arg, error))
        {
            inputs.push_back(arg);
        }
        else
        {
            return Fail(arg, "is no corpus folder or file");
        }
        for (const auto& path : inputs)
        {
            std::ifstream in(path, std::ios::binary);
            if (!in)
                return Fail(path, "cannot be read");
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (in.bad())
                return Fail(path, "cannot be read");
            LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : bytes.data(), bytes.size());
            ++files;
        }
    }
    // The empty input is always worth a run.
    LLVMFuzzerTestOneInput(nullptr, 0);
    std::printf("replayed %d corpus files\n", files);
    return files > 0 ? 0 : 1;
}
