/*
 * Encrypts and decrypts byte arrays with AES in CBC mode, padding each message to whole blocks.
 * The key schedule is built on the first encrypt or decrypt and ties the object to that direction.
 * Later calls reuse it and pass their key only to the size assertion.
 */
#include <lang/AESUtil.h>

#include <lang/assert.h>

#include <cstring>

namespace lang
{

AESUtil::AESUtil(KeyLengthBits bits) : m_mode(MODE_NONE), m_keyBytes(32)
{
    switch (bits)
    {
    case KEYLENGTH_128BIT:
        m_keyBytes = 16;
        break;
    case KEYLENGTH_192BIT:
        m_keyBytes = 24;
        break;
    // Any other value is treated as 256 bits.
    default:
        m_keyBytes = 32;
        break;
    }
    m_aes.SetParameters(m_keyBytes * 8, 128);
}

AESUtil::~AESUtil()
{
}

void AESUtil::encrypt(const Array<unsigned char>& key, const Array<unsigned char>& data, Array<unsigned char>& out)
{
    const int keyBytes = m_keyBytes;
    ZO_ASSERT(keyBytes == key.size());
    ZO_ASSERT(m_mode != MODE_DECRYPT);

    const int n = data.size();
    // There is at least one byte of padding: 20 bytes become 32 with twelve bytes of value 12, and
    // 16 bytes become 32 with sixteen bytes of value 16.
    const int padded = (n + AES::BLOCK_BYTES) / AES::BLOCK_BYTES * AES::BLOCK_BYTES;
    const unsigned char pad = static_cast<unsigned char>(padded - n);

    // The padded copy is taken before out changes: out may be data.
    Array<unsigned char> temp(padded);
    if (n > 0)
        std::memcpy(temp.data(), data.data(), n);
    std::memset(temp.data() + n, pad, pad);

    if (m_mode == MODE_NONE)
    {
        m_aes.StartEncryption(key.data());
        m_mode = MODE_ENCRYPT;
    }

    out.resize(padded);
    m_aes.Encrypt(temp.data(), out.data(), padded / AES::BLOCK_BYTES, AES::CBC);
}

bool AESUtil::decrypt(const Array<unsigned char>& key, const Array<unsigned char>& data, Array<unsigned char>& out)
{
    const int keyBytes = m_keyBytes;
    ZO_ASSERT(keyBytes == key.size());
    ZO_ASSERT(m_mode != MODE_ENCRYPT);

    const int n = data.size();
    if (n == 0 || n % AES::BLOCK_BYTES != 0)
        return false;

    if (m_mode == MODE_NONE)
    {
        m_aes.StartDecryption(key.data());
        m_mode = MODE_DECRYPT;
    }

    // Resizing to the same length keeps the contents, so data may be out.
    out.resize(n);
    m_aes.Decrypt(data.data(), out.data(), n / AES::BLOCK_BYTES, AES::CBC);

    // The last byte tells how much padding to drop, capped at one block: 32 decrypted bytes ending
    // in 12 leave 20.
    int p = out[n - 1];
    if (p > AES::BLOCK_BYTES)
        p = AES::BLOCK_BYTES;
    out.resize(n - p);
    return true;
}

} // namespace lang
