/*
 * Turns a chapter's level list and its stored progress file into progress per list position, and
 * writes it back. Load fetches the file and hands it to Read, which looks up each level by name
 * and then applies the block opening rules; Save writes the same shape without waiting for the
 * disk. MarkLevelAsDone raises one level's status and may open the next block, and the queries
 * derive stars and counts from statuses above Done. Every loop over levels stops at info.count, so
 * state and info must describe the same list.
 */
#include <Simulation/Levels/LocationStateUtils.h>

#include <DataDictionary/DataDictionary.h>
#include <Simulation/Goal.h>
#include <Simulation/Storage/SerializationUtils.h>

#include <lang/assert.h>

#include <algorithm>
#include <memory>

namespace gw
{

namespace LocationStateUtils
{

namespace
{

// Levels open in groups of this size: block k covers positions 4k to 4k + 3.
const int BlockSize = 4;
// Stars a status can hold: DoneMax - Done = 6 - 3 = 3.
const int MaxStars = LevelStatus::DoneMax - LevelStatus::Done;

// Loops use this as their bound, so the debug check keeps them inside the levels array.
int LevelCount(const LocationInfo& info)
{
    ZO_ASSERT(info.count >= 0 && info.count <= LocationInfo::MaxLevels);
    return info.count;
}

// Checks against the array size, not count, so a position past the list passes.
void CheckLevel(int level)
{
    ZO_ASSERT(level >= 0 && level < LocationInfo::MaxLevels);
}

bool IsBool(int type)
{
    return type == Containers::OBJECT_TYPE_TRUE || type == Containers::OBJECT_TYPE_FALSE;
}

/** The flag stored under key; false when it is missing or not a boolean. */
bool ReadFlag(const Containers::DataDictionary& file, const char* key)
{
    return file.GetValueType(key) == Containers::OBJECT_TYPE_TRUE;
}

/** Reads the entry of a level; false when levelData is null or the entry is missing or malformed. */
bool ReadEntry(const Containers::DataDictionary* levelData, const char* name, LocationLevelState& out)
{
    // The type check comes first so that an entry that is not a dictionary is rejected instead of
    // being read as one.
    if (!levelData || levelData->GetValueType(name) != Containers::OBJECT_TYPE_DICTIONARY)
        return false;
    const Containers::DataDictionary* entry = levelData->GetValueDictionary(name);
    if (entry->GetValueType("status") != Containers::OBJECT_TYPE_INTEGER || !IsBool(entry->GetValueType("played")))
        return false;
    // A level of the list is never "no level": 0 is as unknown as 99.
    const int status = entry->GetValueInteger("status");
    // A rejected value makes Read fall back to Locked, so every listed level stays between Locked
    // and DoneMax.
    if (status < LevelStatus::Locked || status > LevelStatus::DoneMax)
        return false;
    // out is written only after every check passes, so a rejected entry leaves it untouched.
    out.status = status;
    out.played = entry->GetValueBool("played");
    return true;
}

// Keeps Done + stars inside Done to DoneMax: 5 stars give 3, -1 gives 0.
int StarsOf(const GoalState& goalState)
{
    return std::min(std::max(goalState.stars, 0), MaxStars);
}

} // namespace

// The chapter folder plus ".plist" names the file; SerializationUtils puts it under the profile.
lang::String AllocStatePath(const LocationInfo& info, int profile)
{
    lang::String name(info.folder);
    name += ".plist";
    return SerializationUtils::AllocStateFilePath(name, profile);
}

void Load(LocationState& state, const LocationInfo& info, int profile)
{
    std::unique_ptr<Containers::DataDictionary> file =
        SerializationUtils::LoadDictionaryFromDocs(AllocStatePath(info, profile));
    // A null file from the loader is passed on, and Read treats it as a chapter with no saved
    // progress.
    Read(state, info, file.get());
}

void Read(LocationState& state, const LocationInfo& info, const Containers::DataDictionary* file)
{
    const int count = LevelCount(info);
    if (!file)
    {
        for (int i = 0; i < count; ++i)
        {
            // With 10 levels, positions 0 to 3 become Open and 4 to 9 Locked; visited and finished
            // keep their values.
            state.levels[i].status = i < BlockSize ? LevelStatus::Open : LevelStatus::Locked;
            state.levels[i].played = false;
        }
    }
    else
    {
        state.visited = ReadFlag(*file, "Visited");
        state.finished = ReadFlag(*file, "Finished");
        // A LevelData that is missing or not a dictionary becomes null, so every level starts
        // Locked and unplayed.
        const Containers::DataDictionary* levelData =
            file->GetValueType("LevelData") == Containers::OBJECT_TYPE_DICTIONARY ? file->GetValueDictionary("LevelData")
                                                                                  : nullptr;
        for (int i = 0; i < count; ++i)
        {
            // Progress is looked up by the level's name, so it follows a level that moved in the
            // list; names in the file but not in the list are ignored.
            if (!ReadEntry(levelData, info.levels[i], state.levels[i]))
            {
                state.levels[i].status = LevelStatus::Locked;
                state.levels[i].played = false;
            }
        }
    }
    // Both branches clear positions past count, so nothing from a longer list is left behind.
    for (int i = count; i < LocationInfo::MaxLevels; ++i)
    {
        state.levels[i].status = LevelStatus::NoLevel;
        state.levels[i].played = false;
    }

    // The first level is always playable even if the file says Locked; max keeps a done status.
    if (count > 0)
        state.levels[0].status = std::max<int32_t>(state.levels[0].status, LevelStatus::Open);

    // A block with any open level is open as a whole. Positions past the
    // list hold no level and stay so.
    for (int start = 0; start < count; start += BlockSize)
    {
        // The last block may be short: with count 10 the blocks are 0-3, 4-7 and 8-9.
        const int end = std::min(start + BlockSize, count);
        bool open = false;
        for (int i = start; i < end; ++i)
            open = open || state.levels[i].status > LevelStatus::Locked;
        if (!open)
            continue;
        for (int i = start; i < end; ++i)
            state.levels[i].status = std::max<int32_t>(state.levels[i].status, LevelStatus::Open);
    }
}

void Save(const LocationState& state, const LocationInfo& info, int profile)
{
    const int count = LevelCount(info);
    std::unique_ptr<Containers::DataDictionary> levelData(new Containers::DataDictionary);
    for (int i = 0; i < count; ++i)
    {
        std::unique_ptr<Containers::DataDictionary> entry(new Containers::DataDictionary);
        entry->AddValueInteger("status", state.levels[i].status);
        entry->AddValueBool("played", state.levels[i].played);
        // Keys are level names, the same keys Read looks up; release passes ownership of each
        // entry to levelData.
        levelData->AddValueDictionary(info.levels[i], entry.release());
    }

    Containers::DataDictionary file;
    file.AddValueBool("Visited", state.visited);
    file.AddValueBool("Finished", state.finished);
    file.AddValueDictionary("LevelData", levelData.release());
    // The level start saves on the frame: the wait for the disk is the
    // writer thread's.
    file.SaveInBackground(AllocStatePath(info, profile));
}

void MarkLevelAsDone(LocationState& state, const GoalState& goalState, int level, const LocationInfo& info)
{
    const int count = LevelCount(info);
    ZO_ASSERT(level >= 0 && level < count);

    LocationLevelState& entry = state.levels[level];
    // max never lowers a result: replaying a 3-star level (status 6) with 1 star keeps 6; 2 stars
    // from Open give 5.
    entry.status = std::max<int32_t>(entry.status, LevelStatus::Done + StarsOf(goalState));

    // Start of the level's block: level 6 gives 6 / 4 * 4 = 4.
    const int start = level / BlockSize * BlockSize;
    // No next block when the list ends inside this one: count 8 and level 5 give start 4, and 8 <=
    // 8 returns.
    if (count <= start + BlockSize)
        return;
    int done = 0;
    for (int i = start; i < start + BlockSize; ++i)
    {
        if (state.levels[i].status > LevelStatus::Open)
            ++done;
    }
    // Three of four done suffice: BlockSize - 1 = 3.
    if (done < BlockSize - 1)
        return;
    for (int i = start + BlockSize; i < start + 2 * BlockSize; ++i)
    {
        // Only Locked levels change, so done levels keep their stars and positions past count
        // holding NoLevel stay so, even in a short next block.
        if (state.levels[i].status == LevelStatus::Locked)
            state.levels[i].status = LevelStatus::Open;
    }
}

bool WasLevelImproved(const LocationState& state, const GoalState& goalState, int level)
{
    CheckLevel(level);
    // Stored 4 (1 star) and 2 new stars give 5 > 4, true; the same stars give false.
    return LevelStatus::Done + StarsOf(goalState) > state.levels[level].status;
}

bool CanPlayNextLevel(const LocationInfo& info, const LocationState& state)
{
    const int next = state.currentLevel + 1;
    // With currentLevel -1 the next is 0; next >= 0 also rejects values below -1.
    return next >= 0 && next < LevelCount(info) && state.levels[next].status > LevelStatus::Locked;
}

int GetLevelStarCount(const LocationState& state, int level)
{
    CheckLevel(level);
    // Locked and Open give negative differences, clamped to 0; status 5 gives 2 stars.
    return std::min(std::max(state.levels[level].status - LevelStatus::Done, 0), MaxStars);
}

int GetCompletedLevelsCount(const LocationInfo& info, const LocationState& state)
{
    const int count = LevelCount(info);
    int completed = 0;
    for (int i = 0; i < count; ++i)
    {
        // Above Open means done, with any number of stars.
        if (state.levels[i].status > LevelStatus::Open)
            ++completed;
    }
    return completed;
}

int GetStarCount(const LocationInfo& info, const LocationState& state)
{
    const int count = LevelCount(info);
    int stars = 0;
    for (int i = 0; i < count; ++i)
        stars += GetLevelStarCount(state, i);
    return stars;
}

bool IsLevelPlayed(const LocationState& state, int level)
{
    CheckLevel(level);
    return state.levels[level].played;
}

void SetLevelPlayed(LocationState& state, int level)
{
    CheckLevel(level);
    // Played is kept apart from status and is set even for a locked level.
    state.levels[level].played = true;
}

} // namespace LocationStateUtils

} // namespace gw
