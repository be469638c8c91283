/*
 * Builds the two keys in GameParams, the file key and the upload key, each from a hexadecimal
 * setting or, when the setting is null or empty, from a compiled-in default. Setup() reads both
 * settings from the environment and passes them to the two-argument Setup. That Setup decodes and
 * checks both keys in local buffers and copies them into GameParams::CryptingKey and
 * GameParams::UploadKey only after both are accepted, so a throw leaves the globals as they were.
 * The local buffers are zeroed on the error paths and at the end.
 */
#include <lang/Character.h>
#include <Simulation/Storage/GameKeys.h>

#include <Simulation/GameParams.h>
#include <lang/Exception.h>
#include <lang/Format.h>

#include <cstdlib>
#include <cstring>

namespace gw
{
namespace GameKeys
{

const char* const FileKeySetting = "ZO_FILE_KEY";
const char* const UploadKeySetting = "ZO_UPLOAD_KEY";

namespace
{

// The program's own keys. Files enciphered by one build are read by every
// other, so these never change.
const unsigned char DEFAULT_FILE_KEY[GameParams::CryptingKeyLength] = {
    0xeb, 0x14, 0xa1, 0xb2, 0xe9, 0xce, 0x8a, 0xde, 0x6b, 0xa9, 0xfc, 0x10, 0x19, 0xe7, 0x93, 0x7b,
    0x4c, 0x5e, 0x03, 0x0c, 0x2a, 0x91, 0xf3, 0x38, 0x6d, 0xcf, 0xc8, 0x81, 0x77, 0xd7, 0x85, 0x7d};

// Written as separate character literals rather than a string literal, so no terminating zero is
// stored; Setup copies it by size.
const char DEFAULT_UPLOAD_KEY[GameParams::UploadKeyLength] = {
    'N', 'T', 'D', 'S', 't', 'U', 'x', 'M', 'v', 'r', 's', '1', 'w', 'L', 'v', 'N', '0', 'f', '6'};

// Decodes exactly count bytes of hexadecimal text into out; false when the
// text has another length or a character that is not a hexadecimal digit.
bool decodeHex(const char* text, unsigned char* out, int count)
{
    // Checking the length first also keeps the reads of text[2 * i + 1] inside the string. For
    // example, a count of 32 needs exactly 64 characters.
    if (std::strlen(text) != static_cast<size_t>(count) * 2)
        return false;
    for (int i = 0; i < count; ++i)
    {
        const int hi = lang::Character::hexValue(text[2 * i]);
        const int lo = lang::Character::hexValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // hexValue gives a negative value for a non-digit, which is refused above. For example,
        // the text "3f" gives 3 * 16 + 15 = 63.
        out[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return true;
}

bool isSet(const char* value)
{
    return value != nullptr && value[0] != 0;
}

void wipe(unsigned char* p, int n)
{
    // Writing through a volatile pointer keeps the compiler from dropping the zeroing of buffers
    // that are never read again.
    volatile unsigned char* v = p;
    for (int i = 0; i < n; ++i)
        v[i] = 0;
}

} // namespace

void Setup(const char* fileKeyHex, const char* uploadKeyHex)
{
    // These are local buffers: the globals are written only once both keys are valid.
    unsigned char fileKey[GameParams::CryptingKeyLength];
    unsigned char uploadKey[GameParams::UploadKeyLength];

    // Messages name the setting and its form only, never the value.
    if (!isSet(fileKeyHex))
    {
        std::memcpy(fileKey, DEFAULT_FILE_KEY, sizeof(fileKey));
    }
    else if (!decodeHex(fileKeyHex, fileKey, GameParams::CryptingKeyLength))
    {
        wipe(fileKey, sizeof(fileKey));
        throw lang::Exception(lang::Format("The setting {0} must be {1} hexadecimal digits", FileKeySetting,
                                           2 * GameParams::CryptingKeyLength));
    }

    bool uploadKeyOk = true;
    if (!isSet(uploadKeyHex))
        std::memcpy(uploadKey, DEFAULT_UPLOAD_KEY, sizeof(uploadKey));
    else if (!decodeHex(uploadKeyHex, uploadKey, GameParams::UploadKeyLength))
        uploadKeyOk = false;
    else if (std::memchr(uploadKey, 0, sizeof(uploadKey)) != nullptr)
        uploadKeyOk = false;
    if (!uploadKeyOk)
    {
        // The file key was already decoded, and throwing skips the wipe at the end, so it is
        // zeroed here as well.
        wipe(fileKey, sizeof(fileKey));
        wipe(uploadKey, sizeof(uploadKey));
        throw lang::Exception(lang::Format("The setting {0} must be {1} hexadecimal digits of bytes other than 00",
                                           UploadKeySetting, 2 * GameParams::UploadKeyLength));
    }

    GameParams::CryptingKey.resize(GameParams::CryptingKeyLength);
    for (int i = 0; i < GameParams::CryptingKeyLength; ++i)
        GameParams::CryptingKey[i] = fileKey[i];
    GameParams::UploadKey.resize(GameParams::UploadKeyLength);
    for (int i = 0; i < GameParams::UploadKeyLength; ++i)
        GameParams::UploadKey[i] = static_cast<char>(uploadKey[i]);

    wipe(fileKey, sizeof(fileKey));
    wipe(uploadKey, sizeof(uploadKey));
}

void Setup()
{
    // getenv gives null for an unset variable; isSet treats null and empty alike, and both select
    // the default.
    Setup(std::getenv(FileKeySetting), std::getenv(UploadKeySetting));
}

} // namespace GameKeys
} // namespace gw
