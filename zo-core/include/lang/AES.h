#ifndef LANG_AES_H
#define LANG_AES_H

#include <cstdint>

/**
 * Table-driven AES (FIPS-197): 128-bit blocks with 128, 192 or 256-bit keys,
 * in ECB or CBC mode.
 *
 * The lookup tables (S-box, inverse S-box, round constants and the combined
 * round tables) are built by the compiler and checked at compile time, so
 * constructing an AES object cannot fail.
 *
 * Usage: SetParameters, then StartEncryption or StartDecryption with the key,
 * then any number of Encrypt or Decrypt calls on whole blocks. In CBC mode
 * every call starts from an all-zero initial vector. Input and output may be
 * the same buffer.
 *
 * The general Rijndael block sizes (192 and 256 bits) are not offered: a
 * block size other than 128 bits leaves the object unusable, like a key size
 * other than 128, 192 or 256 bits. Using an unusable object, starting in one
 * direction and processing in the other, or passing an unknown block mode are
 * programming errors and stop at an assertion.
 */
class AES
{
public:
    enum BlockMode
    {
        ECB = 0,
        CBC = 1
    };

    /** Bytes in one block. */
    static const int BLOCK_BYTES = 16;

    AES();
    ~AES();

    AES(const AES&) = delete;
    AES& operator=(const AES&) = delete;

    /**
     * Chooses the key and block sizes in bits. Keys of 128, 192 or 256 bits
     * and blocks of 128 bits are accepted; other values leave the object
     * unusable until a later call with accepted values.
     */
    void SetParameters(int keyBits, int blockBits = 128);

    /** Expands key (keyBits / 8 bytes) for enciphering. */
    void StartEncryption(const unsigned char* key);

    /** Expands key (keyBits / 8 bytes) into the schedule of the equivalent inverse cipher. */
    void StartDecryption(const unsigned char* key);

    /** Enciphers blockCount blocks of 16 bytes from in to out. */
    void Encrypt(const unsigned char* in, unsigned char* out, unsigned long blockCount, BlockMode mode = ECB);

    /** Deciphers blockCount blocks of 16 bytes from in to out. */
    void Decrypt(const unsigned char* in, unsigned char* out, unsigned long blockCount, BlockMode mode = ECB);

    /** Key length in 32-bit words (4, 6 or 8; 0 while unusable). */
    int keyWords() const { return m_Nk; }

    /** Number of rounds (10, 12 or 14; 0 while unusable). */
    int rounds() const { return m_Nr; }

private:
    enum Direction
    {
        DIRECTION_NONE,
        DIRECTION_ENCRYPT,
        DIRECTION_DECRYPT
    };

    static const int MAX_ROUNDS = 14;

    int m_Nb;        // block length in words
    int m_Nk;        // key length in words
    int m_Nr;        // rounds
    Direction m_direction;
    std::uint32_t m_schedule[4 * (MAX_ROUNDS + 1)];

    void expandKey(const unsigned char* key);
    void encryptBlock(const unsigned char* in, unsigned char* out) const;
    void decryptBlock(const unsigned char* in, unsigned char* out) const;
};

#endif
