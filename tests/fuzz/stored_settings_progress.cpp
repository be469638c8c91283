// Fuzzes reading the progress file and the settings file from application
// data. The first input byte chooses the file (even: progress, odd:
// settings); the rest is the file's plain content, enciphered with the file
// key as the game stores it. Whatever the content, loading never asserts,
// the records stay within their limits, and what is saved again loads back.
// A profile's name is UTF-8 and keeps the readable text the stored name
// begins with, as far as it fits: no character that fits is lost to a
// damaged byte after it.

#include <fuzz/FuzzAppData.h>

#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/GameKeys.h>
#include <Simulation/GameParams.h>
#include <Simulation/Storage/GameProgress.h>
#include <Simulation/Storage/Settings.h>

#include <DataDictionary/DataDictionary.h>

#include <lang/AESUtil.h>
#include <lang/Format.h>
#include <pf/WebPageText.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <string>

namespace
{

using fuzz::Check;

const std::string& Root()
{
    static const std::string& root = fuzz::AppDataRoot("zo_fuzz_stored_", {"State/Profile0"});
    return root;
}

void WriteEnciphered(const std::string& name, const uint8_t* data, size_t size)
{
    lang::Array<unsigned char> plain(static_cast<int>(size));
    if (size > 0)
        std::memcpy(plain.data(), data, size);
    lang::Array<unsigned char> cipher;
    lang::AESUtil aes(lang::AESUtil::KEYLENGTH_256BIT);
    aes.encrypt(gw::GameParams::CryptingKey, plain, cipher);
    std::ofstream out(Root() + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(cipher.data()), cipher.size());
    Check(out.good());
}

bool SameProgress(const gw::GameProgress& a, const gw::GameProgress& b)
{
    unsigned char ra[gw::GameProgressUtils::RecordSize];
    unsigned char rb[gw::GameProgressUtils::RecordSize];
    gw::GameProgressUtils::WriteRecord(a, ra);
    gw::GameProgressUtils::WriteRecord(b, rb);
    return std::memcmp(ra, rb, sizeof ra) == 0;
}

void FuzzProgress(const uint8_t* data, size_t size)
{
    WriteEnciphered("State/Profile0/GameProgress.bin", data, size);
    gw::GameProgress progress;
    const bool loaded = gw::SerializationUtils::Load(progress, gw::AppConfig::GameProgressFile, 0);
    Check(!loaded || (size == 2056 && std::memcmp(data, "pwgp", 4) == 0));
    gw::GameProgressUtils::GetCollectedStarCount(progress);
    gw::GameProgressUtils::CheckForNewLocationUnlocks(progress);

    gw::SerializationUtils::Save(progress, gw::AppConfig::GameProgressFile, 0);
    gw::GameProgress again;
    Check(gw::SerializationUtils::Load(again, gw::AppConfig::GameProgressFile, 0));
    again.crc = progress.crc;
    Check(SameProgress(progress, again));
}

bool SameSettings(const gw::Settings& a, const gw::Settings& b)
{
    if (a.soundEffectsOn != b.soundEffectsOn || a.musicOn != b.musicOn ||
        a.autosubmitSolutions != b.autosubmitSolutions || a.lastTimeNewsChecked != b.lastTimeNewsChecked ||
        a.activeProfile != b.activeProfile)
        return false;
    for (int i = 0; i < gw::Settings::MaxProfiles; ++i)
    {
        const gw::Settings::Profile& p = a.profiles[i];
        const gw::Settings::Profile& q = b.profiles[i];
        if (p.active != q.active || std::strcmp(p.name, q.name) != 0 || p.avatarIndex != q.avatarIndex ||
            p.legalMyLevelsShown != q.legalMyLevelsShown)
            return false;
    }
    return true;
}

/** The longest start of text, at most limit bytes, made of whole UTF-8 characters; blanks at its end dropped. */
std::string ReadableStart(const std::string& text, size_t limit)
{
    size_t n = 0;
    while (n < text.size())
    {
        size_t length = 1;
        while (length <= 4 && !(n + length <= text.size() && pf::validUTF8(text.substr(n, length))))
            ++length;
        if (length > 4 || n + length > limit)
            break;
        n += length;
    }
    std::string start = text.substr(0, n);
    while (!start.empty() && start.back() == ' ')
        start.pop_back();
    return start;
}

void CheckNamesKeepTheirReadableStart(const gw::Settings& settings, const uint8_t* data, size_t size)
{
    Containers::DataDictionary stored;
    if (!stored.FromString(lang::String(reinterpret_cast<const char*>(data), static_cast<unsigned>(size))))
        return;
    for (int i = 0; i < settings.profileCount; ++i)
    {
        const std::string name = settings.profiles[i].name;
        Check(pf::validUTF8(name));
        const lang::String key = lang::Format("profiles_{0}", i).format();
        if (stored.GetValueType(key) != Containers::OBJECT_TYPE_DICTIONARY)
            continue;
        const Containers::DataDictionary* profile = stored.GetValueDictionary(key);
        if (profile->GetValueType("name") != Containers::OBJECT_TYPE_STRING)
            continue;
        const lang::String text = profile->GetValueString("name");
        const std::string start =
            ReadableStart(std::string(text.data(), static_cast<size_t>(text.size())), gw::Settings::NameSize - 1);
        Check(name.compare(0, start.size(), start) == 0);
    }
}

void FuzzSettings(const uint8_t* data, size_t size)
{
    WriteEnciphered("Settings.plist", data, size);
    gw::Settings settings;
    gw::SettingsUtils::Load(settings);
    Check(settings.activeProfile >= 0 && settings.activeProfile < gw::Settings::MaxProfiles);
    for (const gw::Settings::Profile& profile : settings.profiles)
        Check(std::memchr(profile.name, 0, sizeof profile.name) != nullptr);
    CheckNamesKeepTheirReadableStart(settings, data, size);
    gw::SettingsUtils::GetPlayerName(settings);

    gw::SettingsUtils::Save(settings);
    gw::Settings again;
    gw::SettingsUtils::Load(again);
    Check(SameSettings(settings, again));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    Root();
    if ((data[0] & 1) == 0)
        FuzzProgress(data + 1, size - 1);
    else
        FuzzSettings(data + 1, size - 1);
    return 0;
}
