/*
 * Reads and writes the player's settings record as a dictionary file, and gives access to the
 * active profile's name and to the audio switches. Load makes sure a file exists by saving the
 * current record first. It then lays each key it finds with the expected kind over the record, so
 * a missing or mistyped key keeps the field's current value. Save writes every field except
 * profileCount, with each of the first profileCount profiles as a child dictionary under a key
 * such as "profiles_0". Every stored name passes through CopyStoredText, so it fits NameSize and
 * reads back as written.
 */
#include <Simulation/Storage/Settings.h>

#include <Simulation/GameState.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <Simulation/Utf8Text.h>

#include <DataDictionary/DataDictionary.h>
#include <io/AppData.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <cstring>
#include <memory>

namespace gw
{

// profileCount starts at MaxProfiles, so Load and Save go over all six slots.
Settings::Settings()
    : profileCount(MaxProfiles),
      soundEffectsOn(true),
      musicOn(true),
      autosubmitSolutions(true),
      lastTimeNewsChecked(0.0),
      activeProfile(0)
{
    for (int i = 0; i < MaxProfiles; ++i)
    {
        Profile& profile = profiles[i];
        std::memset(profile.name, 0, sizeof profile.name);
        profile.active = i == 0;
        profile.avatarIndex = i == 0 ? 0 : -1;
        profile.legalMyLevelsShown = false;
    }
    // Goes through CopyStoredText so that the default name is held in the same condensed, cut form
    // that a load would give back.
    CopyStoredText(profiles[0].name, NameSize, SettingsParams::DefaultPlayerName);
}

namespace SettingsUtils
{

namespace
{

using Containers::DataDictionary;

lang::String ProfileKey(int index)
{
    // The key of one profile's child dictionary; for example, index 2 gives "profiles_2". Load and
    // Save must both build keys this way.
    return lang::Format("{0}_{1}", "profiles", index).format();
}

int SlotCount(const Settings& settings)
{
    // This bound limits every profile loop in Load and Save, so profiles[i] stays inside the
    // array.
    ZO_ASSERT(settings.profileCount >= 0 && settings.profileCount <= Settings::MaxProfiles);
    return settings.profileCount;
}

bool IsBool(const DataDictionary& dict, const char* key)
{
    const int type = dict.GetValueType(key);
    return type == Containers::OBJECT_TYPE_FALSE || type == Containers::OBJECT_TYPE_TRUE;
}

bool IsKind(const DataDictionary& dict, const char* key, Containers::ObjectType kind)
{
    return dict.GetValueType(key) == kind;
}

void ReadBool(const DataDictionary& dict, const char* key, bool& field)
{
    // A value of any other kind, or no value at all, leaves the field as it was.
    if (IsBool(dict, key))
        field = dict.GetValueBool(key);
}

void ReadProfile(const DataDictionary& dict, Settings::Profile& profile)
{
    ReadBool(dict, "active", profile.active);
    if (IsKind(dict, "avatarIndex", Containers::OBJECT_TYPE_INTEGER))
        profile.avatarIndex = dict.GetValueInteger("avatarIndex");
    ReadBool(dict, "legalMyLevelsShown", profile.legalMyLevelsShown);
    // Unlike the other fields, a missing or non-string name is cleared rather than kept, so a
    // stale name does not outlive a load.
    if (IsKind(dict, "name", Containers::OBJECT_TYPE_STRING))
        CopyStoredText(profile.name, Settings::NameSize, dict.GetValueString("name").c_str());
    else
        std::memset(profile.name, 0, sizeof profile.name);
}

} // namespace

void Load(Settings& settings)
{
    // On a first run this writes the record's current values, so the read below finds a file.
    if (!io::AppData::Exists(SettingsFile))
        Save(settings);

    std::unique_ptr<DataDictionary> dict = SerializationUtils::LoadDictionaryFromDocs(SettingsFile);
    // If no dictionary comes back, every field keeps its value.
    if (!dict)
        return;

    ReadBool(*dict, "soundEffectsOn", settings.soundEffectsOn);
    ReadBool(*dict, "musicOn", settings.musicOn);
    ReadBool(*dict, "autosubmitSolutions", settings.autosubmitSolutions);
    if (IsKind(*dict, "lastTimeNewsChecked", Containers::OBJECT_TYPE_REAL))
        settings.lastTimeNewsChecked = dict->GetValueDouble("lastTimeNewsChecked");

    const int slots = SlotCount(settings);
    if (IsKind(*dict, "activeProfile", Containers::OBJECT_TYPE_INTEGER))
    {
        const int active = dict->GetValueInteger("activeProfile");
        // Checked against the slot count, so GetPlayerName and SetPlayerName index a loaded
        // profile.
        if (active >= 0 && active < slots)
            settings.activeProfile = active;
    }

    for (int i = 0; i < slots; ++i)
    {
        const lang::String key = ProfileKey(i);
        // A slot with no child dictionary keeps its in-memory profile.
        if (dict->GetValueType(key) == Containers::OBJECT_TYPE_DICTIONARY)
            ReadProfile(*dict->GetValueDictionary(key), settings.profiles[i]);
    }
}

void Save(const Settings& settings)
{
    DataDictionary dict;
    dict.AddValueBool("soundEffectsOn", settings.soundEffectsOn);
    dict.AddValueBool("musicOn", settings.musicOn);
    dict.AddValueBool("autosubmitSolutions", settings.autosubmitSolutions);
    dict.AddValueDouble("lastTimeNewsChecked", settings.lastTimeNewsChecked);
    dict.AddValueInteger("activeProfile", settings.activeProfile);

    const int slots = SlotCount(settings);
    for (int i = 0; i < slots; ++i)
    {
        const Settings::Profile& profile = settings.profiles[i];
        std::unique_ptr<DataDictionary> child(new DataDictionary);
        child->AddValueBool("active", profile.active);
        // The field is always terminated; stop at its end regardless.
        child->AddValueString("name", lang::String(profile.name, static_cast<unsigned>(strnlen(profile.name, Settings::NameSize))));
        child->AddValueInteger("avatarIndex", profile.avatarIndex);
        child->AddValueBool("legalMyLevelsShown", profile.legalMyLevelsShown);
        // release hands the child over to dict, so the unique_ptr no longer deletes it.
        dict.AddValueDictionary(ProfileKey(i), child.release());
    }
    SerializationUtils::SaveDictionary(dict, SettingsFile);
}

const char* GetPlayerName(const Settings& settings)
{
    ZO_ASSERT(settings.activeProfile >= 0 && settings.activeProfile < Settings::MaxProfiles);
    return settings.profiles[settings.activeProfile].name;
}

void SetPlayerName(Settings& settings, const lang::String& name)
{
    ZO_ASSERT(settings.activeProfile >= 0 && settings.activeProfile < Settings::MaxProfiles);
    CopyStoredText(settings.profiles[settings.activeProfile].name, Settings::NameSize, name.c_str());
}

bool AudioEnabled(GameState& state)
{
    // True only while both switches are on; a file with music off reads as audio off even when
    // sound effects are on.
    return state.settings.soundEffectsOn && state.settings.musicOn;
}

void SetAudioState(GameState& state, bool on)
{
    state.settings.soundEffectsOn = on;
    // Music is forced on, so after this call AudioEnabled returns exactly `on`.
    state.settings.musicOn = true;
}

} // namespace SettingsUtils

} // namespace gw
