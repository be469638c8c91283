#ifndef GW_SETTINGS_H
#define GW_SETTINGS_H

#include <lang/String.h>

namespace gw
{

struct GameState;

namespace SettingsParams
{
/** Name of profile 0 in new settings. */
constexpr const char* DefaultPlayerName = "Plucky Welo";
} // namespace SettingsParams

/**
 * The player's settings: the sound, music and automatic-upload switches, the
 * time the news was last checked, and six player profiles of which one is
 * active. A plain record inside the game state, stored in "Settings.plist".
 */
struct Settings
{
    enum
    {
        MaxProfiles = 6,
        NameSize = 64
    };

    struct Profile
    {
        /** The slot holds a profile. */
        bool active;
        /** UTF-8, zero-terminated, at most 63 bytes, never cut inside a character. */
        char name[NameSize];
        int avatarIndex;
        /** The own-levels legal notice was shown for this profile. */
        bool legalMyLevelsShown;
    };

    /** Profile slots in use; never loaded or saved. */
    int profileCount;
    bool soundEffectsOn;
    bool musicOn;
    bool autosubmitSolutions;
    /** Only loaded and saved here. */
    double lastTimeNewsChecked;
    /** Index into profiles, 0 to profileCount - 1. */
    int activeProfile;
    Profile profiles[MaxProfiles];

    /**
     * Six slots, every switch on, news time 0, profile 0 active: it is named
     * SettingsParams::DefaultPlayerName with avatar 0; profiles 1 to 5 are
     * inactive, unnamed, with avatar -1. No legal notice shown.
     */
    Settings();
};

namespace SettingsUtils
{

/** Name of the settings file in the application data. */
constexpr const char* SettingsFile = "Settings.plist";

/**
 * Reads "Settings.plist" into settings. When the file does not exist it is
 * first saved from the record (the defaults on a first run); failures of
 * that save throw io::IOException.
 *
 * The file is untrusted: a key of the wrong kind is ignored like a missing
 * one (the field keeps its value), an "activeProfile" outside the slots is
 * ignored, names are cut to 63 bytes on a character boundary. A profile
 * dictionary without a usable "name" clears that profile's name. A file that
 * exists but cannot be read is renamed to "Settings.plist.bad", so the next
 * save does not destroy it, and the record stays unchanged.
 */
void Load(Settings& settings);

/** Writes "Settings.plist" atomically; failures throw io::IOException. */
void Save(const Settings& settings);

/** The active profile's name. */
const char* GetPlayerName(const Settings& settings);

/** Sets the active profile's name, cut to 63 bytes on a character boundary. */
void SetPlayerName(Settings& settings, const lang::String& name);

/** Whether both the sound effects and the music are on. */
bool AudioEnabled(GameState& state);

/** Sound effects on or off; music on. The one audio switch of the screens. Does not save. */
void SetAudioState(GameState& state, bool on);

} // namespace SettingsUtils

} // namespace gw

#endif
