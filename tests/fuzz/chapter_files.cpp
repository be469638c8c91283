// Fuzzes reading chapter lists and chapter progress from property-list text:
// whatever the text holds, the records read from it stay within their limits.

#include <DataDictionary/DataDictionary.h>
#include <Simulation/Goal.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationState.h>
#include <Simulation/Levels/LocationStateUtils.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace
{

// Aborting turns a broken limit into a crash, which the fuzzer reports as a finding.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A NUL within the fixed buffer means the field can be read as a C string without running past it.
bool Terminated(const char* field, size_t size)
{
    return std::memchr(field, 0, size) != nullptr;
}

// A level slot must hold a valid name exactly when its index is below count. Listed levels are
// therefore contiguous from slot 0, and no slot past count holds a name.
void CheckList(const gw::LocationInfo& info)
{
    Check(info.count >= 0 && info.count <= gw::LocationInfo::MaxLevels);
    Check(Terminated(info.folder, sizeof(info.folder)));
    Check(Terminated(info.name, sizeof(info.name)));
    for (int i = 0; i < gw::LocationInfo::MaxLevels; ++i)
    {
        Check(Terminated(info.levels[i], sizeof(info.levels[i])));
        Check((i < info.count) == gw::LocationInfoUtils::IsValidLevelName(info.levels[i]));
    }
}

// Listed levels must have a status from 1 to 6 and unlisted ones 0. When there are any levels, the
// first must be at least 2.
void CheckProgress(const gw::LocationInfo& info, const gw::LocationState& state)
{
    namespace LS = gw::LocationStateUtils;
    for (int i = 0; i < gw::LocationInfo::MaxLevels; ++i)
    {
        const int status = state.levels[i].status;
        Check(i < info.count ? (status >= 1 && status <= 6) : status == 0);
    }
    Check(info.count == 0 || state.levels[0].status >= 2);
    Check(LS::GetStarCount(info, state) <= gw::LocationInfoUtils::GetMaxStarCount(info));
    Check(LS::GetCompletedLevelsCount(info, state) <= info.count);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs over 1 MiB are skipped.
    if (size > 1 << 20)
        return 0;

    Containers::DataDictionary file;
    // Built with an explicit length, so NUL bytes in the input stay part of the text.
    const lang::String input(reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
    const bool parsed = file.FromString(input);

    // The text as a chapter list.
    gw::LocationInfo info;
    std::strcpy(info.folder, "Sandbox");
    // When parsing fails, ReadList is skipped, yet the list must still pass CheckList.
    if (parsed)
        gw::LocationInfoUtils::ReadList(info, file);
    CheckList(info);

    // The text as the progress of that list, or of a fixed list when it
    // holds no levels.
    if (info.count == 0)
    {
        // An empty list gets six fixed names so that the progress reader has levels to fill.
        for (const char* name : {"a", "b", "c", "d", "e", "f"})
            Check(gw::LocationInfoUtils::AddLevel(info, name));
    }
    gw::LocationState state;
    // A null file is passed when parsing failed, which exercises reading progress without a file.
    gw::LocationStateUtils::Read(state, info, parsed ? &file : nullptr);
    CheckProgress(info, state);

    gw::GoalState goal;
    goal.stars = 4;
    // Marks the last level done with 4 stars. The list has at least one level here, so the index
    // is in range, and the limits must hold again afterwards.
    gw::LocationStateUtils::MarkLevelAsDone(state, goal, info.count - 1, info);
    CheckProgress(info, state);
    return 0;
}
