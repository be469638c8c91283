#ifndef LANG_AESUTIL_H
#define LANG_AESUTIL_H

#include <lang/AES.h>
#include <lang/Array.h>

namespace lang
{

/**
 * Enciphers and deciphers whole byte buffers with AES in CBC mode from an
 * all-zero initial vector (restarted on every call), padded as in PKCS #7.
 *
 * One object serves one direction: its first call fixes the direction and the
 * key schedule (computed from the key of that first call; later calls only
 * check the key's length). Make a new object for each buffer.
 *
 * The cipher hides content but does not authenticate it: a wrong key or
 * damaged data gives garbage, never an error, so deciphered data is still
 * untrusted input for its parser.
 */
class AESUtil
{
public:
    enum KeyLengthBits
    {
        KEYLENGTH_128BIT = 0,
        KEYLENGTH_192BIT = 1,
        KEYLENGTH_256BIT = 2 // also any other value
    };

    enum Mode
    {
        MODE_NONE = 0,
        MODE_ENCRYPT = 1,
        MODE_DECRYPT = 2
    };

    explicit AESUtil(KeyLengthBits bits = KEYLENGTH_256BIT);
    ~AESUtil();

    AESUtil(const AESUtil&) = delete;
    AESUtil& operator=(const AESUtil&) = delete;

    /**
     * Pads data with 1 to 16 bytes (each the padding count) and enciphers it
     * into out, which is resized to the padded length. data and out may be the
     * same array. The key must hold exactly the chosen key length in bytes.
     */
    void encrypt(const Array<unsigned char>& key, const Array<unsigned char>& data, Array<unsigned char>& out);

    /**
     * Deciphers data into out and removes min(p, 16) bytes from its end, p
     * being the last deciphered byte; the padding is not otherwise checked.
     * Returns false, leaving out untouched, when the length of data is 0 or
     * not a multiple of 16. data and out may be the same array.
     */
    bool decrypt(const Array<unsigned char>& key, const Array<unsigned char>& data, Array<unsigned char>& out);

    /** The direction fixed by the first call (MODE_NONE before it). */
    Mode mode() const { return m_mode; }

private:
    Mode m_mode;
    int m_keyBytes;
    AES m_aes;
};

} // namespace lang

#endif
