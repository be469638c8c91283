#ifndef GW_GAMEKEYS_H
#define GW_GAMEKEYS_H

namespace gw
{

/**
 * Setup of the two keys the program builds at start-up:
 * GameParams::CryptingKey (the 32-byte AES-256 file key) and
 * GameParams::UploadKey (19 characters mixed into the upload hash).
 *
 * Each comes from a setting whose default is the program's own compiled-in
 * value. The settings are environment variables holding the key in
 * hexadecimal digits (either case, nothing else, no separators):
 * - "ZO_FILE_KEY": 64 digits, the 32 key bytes in order;
 * - "ZO_UPLOAD_KEY": 38 digits, the 19 characters' byte values in order;
 *   none may be zero.
 * An unset or empty variable selects the compiled-in default. Every build
 * that shares files (the game, the content tool, the tests) must use the
 * same file key.
 *
 * The game, the content tool and the tests all call Setup; there is no other
 * definition of the keys. Keys never appear in logs, messages or exception
 * texts: a setting of the wrong form is reported by its name and the form
 * it must have, never by its value.
 */
namespace GameKeys
{

/** Name of the file-key setting. */
extern const char* const FileKeySetting;

/** Name of the upload-key setting. */
extern const char* const UploadKeySetting;

/**
 * Fills both keys from the settings in the environment. Throws
 * lang::Exception when a setting has the wrong form; the keys then stay as
 * they were.
 */
void Setup();

/**
 * Fills both keys from the given setting values; null or empty selects the
 * compiled-in default. Throws lang::Exception when a value has the wrong
 * form; the keys then stay as they were.
 */
void Setup(const char* fileKeyHex, const char* uploadKeyHex);

} // namespace GameKeys

} // namespace gw

#endif
