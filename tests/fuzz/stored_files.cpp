// Fuzzes the readers of small files the program finds on the machine: the
// first input byte chooses the reader, the rest is the file's content.
//
//   0  the desktop settings file ("key=value" lines) and the friends list
//      it holds, as the settings reader and the game service read them;
//   1  the user-defaults file: read, then one key written, and every other
//      key reads as before; a file that cannot be used is set aside whole
//      as "<name>.bad" and the write still succeeds; read as the settings
//      file (read-only), it is never changed;
//   2  the validators stored beside a solution ("<Last-Modified>\n<ETag>")
//      and the reply headers they come from;
//   3  the solution cache list, enciphered as the game stores it;
//   4  the launch record, enciphered as the game stores it;
//   5  a damaged enciphered file: the bytes as the cipher text (or, with the
//      second byte odd, a good cipher text of the rest cut short), read by
//      the decipherer and as the settings, progress and cache-list files;
//   6  the item frame table.
//
// Whatever the bytes, nothing asserts or crashes and what is accepted keeps
// the readers' promises (stated at each check).

#include <fuzz/FuzzAppData.h>

#include <App/LaunchRecord.h>
#include <DataDictionary/DataDictionary.h>
#include <Sharing/GameCenterBackend.h>
#include <Sharing/HttpUtils.h>
#include <Sharing/LinuxGameCenterBackend.h>
#include <Sharing/SharingReplies.h>
#include <Sharing/SharingStorage.h>
#include <Sharing/UserDefaults.h>
#include <Simulation/CountedArray.h>
#include <Simulation/FrameTable.h>
#include <Simulation/GameParams.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/GameKeys.h>
#include <Simulation/Storage/GameProgress.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <Simulation/Storage/Settings.h>

#include <lang/AESUtil.h>
#include <pf/WebPageText.h>
#include <pf/linux/LinuxPlatform.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{

using fuzz::Check;

const std::string& Root()
{
    static const std::string& root = [] () -> const std::string& {
        const std::string& made = fuzz::AppDataRoot("zo_fuzz_files_", {"Solutions", "State/Profile0"});
        // The launch record's day never changes between runs.
        gw::LaunchRecord::SetClock([] { return static_cast<std::time_t>(1797000000); });
        return made;
    }();
    return root;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Check(out.good());
}

lang::Array<unsigned char> Bytes(const uint8_t* data, size_t size)
{
    lang::Array<unsigned char> bytes(static_cast<int>(size));
    if (size > 0)
        std::memcpy(bytes.data(), data, size);
    return bytes;
}

void WriteEnciphered(const std::string& name, const uint8_t* data, size_t size)
{
    lang::Array<unsigned char> cipher;
    lang::AESUtil aes(lang::AESUtil::KEYLENGTH_256BIT);
    aes.encrypt(gw::GameParams::CryptingKey, Bytes(data, size), cipher);
    WriteFile(Root() + "/" + name, cipher.data(), static_cast<size_t>(cipher.size()));
}

bool Trimmed(const std::string& s)
{
    return s.empty() || (s.front() != ' ' && s.back() != ' ' && s.front() != '\t' && s.back() != '\t');
}

// The key of the first "key=value" line, so that lookups also hit.
std::string FirstKey(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t end = text.find_first_of("=\n");
    std::string key = text.substr(0, end == std::string::npos ? 0 : end);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
        key.pop_back();
    while (!key.empty() && (key.front() == ' ' || key.front() == '\t'))
        key.erase(0, 1);
    return key;
}

void FuzzDesktopSettings(const uint8_t* data, size_t size)
{
    const std::string path = Root() + "/defaults";
    WriteFile(path, data, size);
    pf::LinuxAppSettingsImpl settings(path);
    for (const std::string& key : {FirstKey(data, size), std::string("gc_friends"), std::string("SharingServer")})
    {
        const lang::String k(key.c_str());
        // A value that is not UTF-8 is absent; a string never holds a line break.
        if (settings.isString(k))
        {
            const std::string value = settings.getString(k).c_str();
            Check(pf::validUTF8(value) && value.find('\n') == std::string::npos && Trimmed(value));
        }
        if (settings.isBoolean(k))
            settings.getBoolean(k);
    }
    // The friends list: "id:alias" entries, trimmed, none with an empty id.
    const lang::String friendsText = settings.isString("gc_friends") ? settings.getString("gc_friends") : lang::String();
    const lang::Array<gw::GameCenterPlayer> friends = gw::LinuxGameCenterBackend::ParseFriends(friendsText);
    for (int i = 0; i < friends.size(); ++i)
    {
        const std::string id = friends[i].id.c_str();
        const std::string alias = friends[i].alias.c_str();
        Check(!id.empty() && id.find(',') == std::string::npos && id.find(':') == std::string::npos);
        Check(alias.find(',') == std::string::npos && Trimmed(id) && Trimmed(alias));
    }
    // And the same text given whole as the list.
    gw::LinuxGameCenterBackend::ParseFriends(lang::String(reinterpret_cast<const char*>(data), static_cast<unsigned>(size)));
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void FuzzUserDefaults(const uint8_t* data, size_t size)
{
    const std::string path = Root() + "/userdefaults";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    WriteFile(path, data, size);
    {
        // As the settings file: read, never written.
        gw::FileUserDefaults settings(path, gw::FileUserDefaults::READ_ONLY);
        gw::MemoryUserDefaults kept;
        gw::LayeredUserDefaults layered(settings, kept);
        lang::String value;
        settings.GetString(FirstKey(data, size).c_str(), value);
        Check(!settings.SetString("fuzz_written", "a value") && layered.SetString("fuzz_written", "a value"));
        Check(ReadWhole(path) == bytes);
    }
    std::remove((path + ".bad").c_str());
    gw::FileUserDefaults defaults(path);
    const std::string first = FirstKey(data, size);
    lang::String before;
    const bool had = defaults.GetString(first.c_str(), before);
    // A write replaces one key's line and keeps the others.
    Check(defaults.SetString("fuzz_written", "a value"));
    // A damaged file (one holding a NUL) was kept aside as it was.
    const bool damaged = bytes.find('\0') != std::string::npos;
    Check(damaged == (ReadWhole(path + ".bad") == bytes && std::ifstream(path + ".bad").good()));
    lang::String written;
    Check(defaults.GetString("fuzz_written", written) && written == lang::String("a value"));
    if (first != "fuzz_written" && !first.empty())
    {
        lang::String after;
        const bool has = defaults.GetString(first.c_str(), after);
        Check(has == had && (!had || after == before));
    }
}

void FuzzValidators(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    lang::String lastModified;
    lang::String etag;
    if (SharingReplies::ReadValidators(text, lastModified, etag))
    {
        // The two pieces are the text, split at its first line break.
        Check(static_cast<size_t>(lastModified.size() + 1 + etag.size()) == size);
        Check(std::memcmp(lastModified.data(), data, static_cast<size_t>(lastModified.size())) == 0);
        // A value that is sent as a request header cannot end the line.
        for (const lang::String* value : {&lastModified, &etag})
            if (SharingReplies::IsSafeValidator(*value))
                Check(std::memchr(value->data(), '\n', static_cast<size_t>(value->size())) == nullptr &&
                      std::memchr(value->data(), '\r', static_cast<size_t>(value->size())) == nullptr);
    }
    // The same bytes as a reply's header text.
    const lang::String headers(reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
    for (const char* name : {"Last-Modified", "ETag"})
    {
        const lang::String value = HttpUtils::ParseHeaderField(headers, name);
        SharingReplies::IsSafeValidator(value);
    }
}

void FuzzSolutionCacheList(const uint8_t* data, size_t size)
{
    WriteEnciphered(SharingStorage::CacheListPath().c_str(), data, size);
    SharingStorage::SolutionCacheList list;
    list.Load();
    // What was read saves and reads back the same.
    list.Save();
    SharingStorage::SolutionCacheList again;
    again.Load();
    Check(again.Size() == list.Size());
    for (int i = 0; i < list.Size(); ++i)
        Check(again.Keys()[i] == list.Keys()[i] && again.Get(list.Keys()[i]) == list.Get(list.Keys()[i]));
}

void FuzzLaunchRecord(const uint8_t* data, size_t size)
{
    WriteEnciphered(gw::LaunchRecord::FileName, data, size);
    gw::LaunchRecord::Update();
    // Afterwards the record reads, with a date not before today.
    std::unique_ptr<Containers::DataDictionary> record =
        gw::SerializationUtils::LoadDictionaryFromDocs(gw::LaunchRecord::FileName);
    Check(record != nullptr);
    Check(record->GetValueType(gw::LaunchRecord::LastLaunchDateKey) == Containers::OBJECT_TYPE_STRING);
    const std::string stored = record->GetValueString(gw::LaunchRecord::LastLaunchDateKey).c_str();
    Check(stored >= std::string(gw::LaunchRecord::Today().c_str()));
}

void FuzzDamagedCipher(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    lang::Array<unsigned char> cipher;
    lang::AESUtil aes(lang::AESUtil::KEYLENGTH_256BIT);
    lang::AESUtil decipher(lang::AESUtil::KEYLENGTH_256BIT);
    if (data[0] & 1)
    {
        // A good file of the rest, cut at a point the input names.
        const size_t rest = size > 3 ? size - 3 : 0;
        aes.encrypt(gw::GameParams::CryptingKey, Bytes(data + 3, rest), cipher);
        const unsigned at = size > 2 ? static_cast<unsigned>(data[1] | (data[2] << 8)) : 0u;
        cipher.resize(static_cast<int>(at % static_cast<unsigned>(cipher.size() + 1)));
    }
    else
        cipher = Bytes(data + 1, size - 1);

    // Whatever deciphers, enciphers and deciphers back to itself.
    lang::Array<unsigned char> plain;
    if (decipher.decrypt(gw::GameParams::CryptingKey, cipher, plain))
    {
        lang::Array<unsigned char> again;
        lang::Array<unsigned char> back;
        lang::AESUtil(lang::AESUtil::KEYLENGTH_256BIT).encrypt(gw::GameParams::CryptingKey, plain, again);
        Check(lang::AESUtil(lang::AESUtil::KEYLENGTH_256BIT).decrypt(gw::GameParams::CryptingKey, again, back));
        Check(back.size() == plain.size() && (plain.size() == 0 || std::memcmp(back.data(), plain.data(), plain.size()) == 0));
    }

    // The same bytes as the stored files that are read through the cipher.
    for (const char* name : {"Settings.plist", "State/Profile0/GameProgress.bin", "Solutions/SolutionCachelist.plist"})
        WriteFile(Root() + "/" + name, cipher.data(), static_cast<size_t>(cipher.size()));
    gw::Settings settings;
    gw::SettingsUtils::Load(settings);
    Check(settings.activeProfile >= 0 && settings.activeProfile < gw::Settings::MaxProfiles);
    gw::GameProgress progress;
    gw::SerializationUtils::Load(progress, gw::AppConfig::GameProgressFile, 0);
    SharingStorage::SolutionCacheList list;
    list.Load();
    Containers::DataDictionary dictionary;
    dictionary.Load((Root() + "/Settings.plist").c_str(), true);
}

void FuzzFrameTable(const uint8_t* data, size_t size)
{
    gw::CountedArrayStorage<gw::Frame, 64> frames;
    std::vector<std::string> names;
    std::string error;
    if (gw::FrameTableUtils::Parse(reinterpret_cast<const char*>(data), size, frames, &names, error))
    {
        // Every frame lies inside the largest page, with a name of its own line.
        Check(static_cast<int>(names.size()) == frames.count);
        for (int i = 0; i < frames.count; ++i)
        {
            const gw::Rect& r = frames[i].rect;
            for (float v : {r.left, r.right, r.top, r.bottom})
                Check(std::isfinite(v) && v >= 0.0f && v <= 2.0f * gw::FrameTableUtils::MaxPixels);
            Check(!names[static_cast<size_t>(i)].empty());
        }
    }
    else
        Check(!error.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    Root();
    const uint8_t* rest = data + 1;
    const size_t n = size - 1;
    switch (data[0] % 7)
    {
    case 0:
        FuzzDesktopSettings(rest, n);
        break;
    case 1:
        FuzzUserDefaults(rest, n);
        break;
    case 2:
        FuzzValidators(rest, n);
        break;
    case 3:
        FuzzSolutionCacheList(rest, n);
        break;
    case 4:
        FuzzLaunchRecord(rest, n);
        break;
    case 5:
        FuzzDamagedCipher(rest, n);
        break;
    default:
        FuzzFrameTable(rest, n);
        break;
    }
    return 0;
}
