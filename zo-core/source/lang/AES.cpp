/*
 * Implements the AES block cipher with 128-bit blocks and 128-, 192- or 256-bit keys, in ECB or
 * CBC mode. The S-boxes and combined round tables are computed at compile time by makeTables and
 * checked by static_assert. A caller sets the sizes with SetParameters and builds the key schedule
 * with StartEncryption or StartDecryption. It then calls Encrypt or Decrypt, which assert that the
 * matching start came first. The decryption schedule is rearranged so that decryptBlock uses the
 * same round shape as encryptBlock.
 */
#include <lang/AES.h>

#include <lang/assert.h>

#include <cstring>

namespace
{

typedef std::uint32_t u32;
typedef std::uint8_t u8;

// Arithmetic in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.

constexpr u8 xtime(u8 a)
{
    // Multiplying by x is a left shift, reduced by 0x1b when the top bit falls off: xtime(0x80) is
    // 0x1b.
    return static_cast<u8>((a << 1) ^ ((a & 0x80) ? 0x1b : 0x00));
}

// Shift-and-add multiplication: for each set bit of b, the matching doubling of a is added by XOR.
constexpr u8 gmul(u8 a, u8 b)
{
    u8 r = 0;
    while (b)
    {
        if (b & 1)
            r ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return r;
}

constexpr u32 rotr8(u32 w)
{
    return (w >> 8) | (w << 24);
}

struct Tables
{
    u8 sbox[256];
    u8 inv[256];
    u32 te[4][256]; // enciphering rounds: SubBytes, ShiftRows (by index), MixColumns
    u32 td[4][256]; // deciphering rounds: InvSubBytes, InvMixColumns
    // The round constant sits in the top byte, starting at 1 and doubled by xtime each round.
    u32 rcon[10];
};

constexpr Tables makeTables()
{
    Tables t{};

    // Powers and logarithms of the generator 3 give the multiplicative inverses.
    u8 pow[256] = {};
    u8 log[256] = {};
    u8 x = 1;
    // Repeated multiplication by 3 visits all 255 nonzero bytes, so pow and log are inverse
    // tables.
    for (int i = 0; i < 255; ++i)
    {
        pow[i] = x;
        log[x] = static_cast<u8>(i);
        x = static_cast<u8>(x ^ xtime(x)); // x * 3
    }

    for (int i = 0; i < 256; ++i)
    {
        // The inverse of i is 3 raised to minus its logarithm: for i = 1, log is 0 and (255 - 0) %
        // 255 picks pow[0] = 1. Zero has no inverse and maps to 0.
        const u8 inverse = i == 0 ? 0 : pow[(255 - log[i]) % 255];
        // Affine transformation: b ^ rotl(b,1) ^ rotl(b,2) ^ rotl(b,3) ^ rotl(b,4) ^ 0x63.
        u8 s = inverse;
        u8 r = inverse;
        for (int k = 0; k < 4; ++k)
        {
            r = static_cast<u8>((r << 1) | (r >> 7));
            s ^= r;
        }
        s ^= 0x63;
        t.sbox[i] = s;
        t.inv[s] = static_cast<u8>(i);
    }

    for (int i = 0; i < 256; ++i)
    {
        const u8 s = t.sbox[i];
        // The bytes (2s, s, s, 3s), top byte first, are MixColumns applied to a column with s in
        // its first row. te[k] is the same word rotated right by 8k bits, for rows 1 to 3.
        const u32 e = (u32(gmul(s, 2)) << 24) | (u32(s) << 16) | (u32(s) << 8) | u32(gmul(s, 3));
        const u8 v = t.inv[i];
        // Likewise, the InvMixColumns coefficients 14, 9, 13 and 11 are applied to the inverse
        // S-box output.
        const u32 d = (u32(gmul(v, 14)) << 24) | (u32(gmul(v, 9)) << 16) | (u32(gmul(v, 13)) << 8) |
                      u32(gmul(v, 11));
        t.te[0][i] = e;
        t.td[0][i] = d;
        for (int k = 1; k < 4; ++k)
        {
            t.te[k][i] = rotr8(t.te[k - 1][i]);
            t.td[k][i] = rotr8(t.td[k - 1][i]);
        }
    }

    u8 rc = 1;
    for (int i = 0; i < 10; ++i)
    {
        t.rcon[i] = u32(rc) << 24;
        rc = xtime(rc);
    }
    return t;
}

// Evaluated by the compiler, so no table is built at run time.
constexpr Tables T = makeTables();

// The tables are checked here, by the compiler, against values from FIPS-197.
static_assert(T.sbox[0x00] == 0x63 && T.sbox[0x01] == 0x7c && T.sbox[0x53] == 0xed && T.sbox[0xff] == 0x16,
              "S-box");
static_assert(T.inv[0x63] == 0x00 && T.inv[0xed] == 0x53 && T.inv[0x16] == 0xff, "inverse S-box");
static_assert(T.te[0][0x00] == 0xc66363a5u && T.td[0][0x00] == 0x51f4a750u, "round tables");
static_assert(T.rcon[0] == 0x01000000u && T.rcon[7] == 0x80000000u && T.rcon[8] == 0x1b000000u &&
                  T.rcon[9] == 0x36000000u,
              "round constants");

// Bytes are read big-endian, one state column per word.
inline u32 load(const unsigned char* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}

inline void store(unsigned char* p, u32 w)
{
    p[0] = static_cast<unsigned char>(w >> 24);
    p[1] = static_cast<unsigned char>(w >> 16);
    p[2] = static_cast<unsigned char>(w >> 8);
    p[3] = static_cast<unsigned char>(w);
}

inline u32 subWord(u32 w)
{
    return (u32(T.sbox[w >> 24]) << 24) | (u32(T.sbox[(w >> 16) & 0xff]) << 16) |
           (u32(T.sbox[(w >> 8) & 0xff]) << 8) | u32(T.sbox[w & 0xff]);
}

// InvMixColumns of one word: the deciphering tables undo the S-box they
// include when fed S-box outputs.
inline u32 invMixColumn(u32 w)
{
    return T.td[0][T.sbox[w >> 24]] ^ T.td[1][T.sbox[(w >> 16) & 0xff]] ^ T.td[2][T.sbox[(w >> 8) & 0xff]] ^
           T.td[3][T.sbox[w & 0xff]];
}

} // namespace

AES::AES() : m_Nb(0), m_Nk(0), m_Nr(0), m_direction(DIRECTION_NONE), m_schedule()
{
}

AES::~AES()
{
    // The schedule is key material: do not leave it behind in freed memory.
    volatile u32* p = m_schedule;
    // Writing through volatile keeps the compiler from dropping stores to memory that is about to
    // be freed.
    for (unsigned i = 0; i < sizeof(m_schedule) / sizeof(m_schedule[0]); ++i)
        p[i] = 0;
}

void AES::SetParameters(int keyBits, int blockBits)
{
    // Any change of sizes requires a new StartEncryption or StartDecryption.
    m_direction = DIRECTION_NONE;
    if ((keyBits != 128 && keyBits != 192 && keyBits != 256) || blockBits != 128)
    {
        // Unsupported sizes leave m_Nr at 0, which expandKey's assertion rejects.
        m_Nb = m_Nk = m_Nr = 0;
        return;
    }
    m_Nb = 4;
    m_Nk = keyBits / 32;
    // 128-bit keys give Nk 4 and Nr 10, 192-bit keys Nk 6 and Nr 12, and 256-bit keys Nk 8 and Nr
    // 14.
    m_Nr = 6 + (m_Nk > m_Nb ? m_Nk : m_Nb);
}

void AES::expandKey(const unsigned char* key)
{
    ZO_ASSERT(m_Nr > 0);
    ZO_ASSERT(key != nullptr);
    // One four-word round key per round plus the initial one: 44 words for a 128-bit key.
    const int total = m_Nb * (m_Nr + 1);
    for (int i = 0; i < m_Nk; ++i)
        m_schedule[i] = load(key + 4 * i);
    for (int i = m_Nk; i < total; ++i)
    {
        u32 w = m_schedule[i - 1];
        // Every Nk-th word is rotated by one byte, substituted and mixed with the next round
        // constant; word 4 of a 128-bit key uses rcon[0]. Only 256-bit keys, the one size with Nk
        // above 6, also substitute the word four places into each group.
        if (i % m_Nk == 0)
            w = subWord((w << 8) | (w >> 24)) ^ T.rcon[i / m_Nk - 1];
        else if (m_Nk > 6 && i % m_Nk == 4)
            w = subWord(w);
        m_schedule[i] = m_schedule[i - m_Nk] ^ w;
    }
}

void AES::StartEncryption(const unsigned char* key)
{
    expandKey(key);
    m_direction = DIRECTION_ENCRYPT;
}

void AES::StartDecryption(const unsigned char* key)
{
    expandKey(key);

    // Equivalent inverse cipher: round keys in reverse order, InvMixColumns
    // applied to all but the first and the last.
    for (int i = 0, j = 4 * m_Nr; i < j; i += 4, j -= 4)
    {
        // Round key i trades places with round key Nr - i one word at a time; the outer loop stops
        // where the two meet in the middle.
        for (int k = 0; k < 4; ++k)
        {
            const u32 w = m_schedule[i + k];
            m_schedule[i + k] = m_schedule[j + k];
            m_schedule[j + k] = w;
        }
    }
    for (int i = 4; i < 4 * m_Nr; ++i)
        m_schedule[i] = invMixColumn(m_schedule[i]);
    m_direction = DIRECTION_DECRYPT;
}

void AES::encryptBlock(const unsigned char* in, unsigned char* out) const
{
    const u32* rk = m_schedule;
    u32 s0 = load(in) ^ rk[0];
    u32 s1 = load(in + 4) ^ rk[1];
    u32 s2 = load(in + 8) ^ rk[2];
    u32 s3 = load(in + 12) ^ rk[3];
    // Each of the Nr - 1 full rounds takes row k of new column j from state column j + k, which is
    // ShiftRows, and XORs the four table words with the round key.
    for (int r = 1; r < m_Nr; ++r)
    {
        rk += 4;
        const u32 t0 = T.te[0][s0 >> 24] ^ T.te[1][(s1 >> 16) & 0xff] ^ T.te[2][(s2 >> 8) & 0xff] ^
                       T.te[3][s3 & 0xff] ^ rk[0];
        const u32 t1 = T.te[0][s1 >> 24] ^ T.te[1][(s2 >> 16) & 0xff] ^ T.te[2][(s3 >> 8) & 0xff] ^
                       T.te[3][s0 & 0xff] ^ rk[1];
        const u32 t2 = T.te[0][s2 >> 24] ^ T.te[1][(s3 >> 16) & 0xff] ^ T.te[2][(s0 >> 8) & 0xff] ^
                       T.te[3][s1 & 0xff] ^ rk[2];
        const u32 t3 = T.te[0][s3 >> 24] ^ T.te[1][(s0 >> 16) & 0xff] ^ T.te[2][(s1 >> 8) & 0xff] ^
                       T.te[3][s2 & 0xff] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    // The last round has no MixColumns, so plain S-box bytes are used instead of table words.
    rk += 4;
    const u8* S = T.sbox;
    store(out, (u32(S[s0 >> 24]) << 24 | u32(S[(s1 >> 16) & 0xff]) << 16 | u32(S[(s2 >> 8) & 0xff]) << 8 |
                u32(S[s3 & 0xff])) ^ rk[0]);
    store(out + 4, (u32(S[s1 >> 24]) << 24 | u32(S[(s2 >> 16) & 0xff]) << 16 | u32(S[(s3 >> 8) & 0xff]) << 8 |
                    u32(S[s0 & 0xff])) ^ rk[1]);
    store(out + 8, (u32(S[s2 >> 24]) << 24 | u32(S[(s3 >> 16) & 0xff]) << 16 | u32(S[(s0 >> 8) & 0xff]) << 8 |
                    u32(S[s1 & 0xff])) ^ rk[2]);
    store(out + 12, (u32(S[s3 >> 24]) << 24 | u32(S[(s0 >> 16) & 0xff]) << 16 | u32(S[(s1 >> 8) & 0xff]) << 8 |
                     u32(S[s2 & 0xff])) ^ rk[3]);
}

void AES::decryptBlock(const unsigned char* in, unsigned char* out) const
{
    const u32* rk = m_schedule;
    u32 s0 = load(in) ^ rk[0];
    u32 s1 = load(in + 4) ^ rk[1];
    u32 s2 = load(in + 8) ^ rk[2];
    u32 s3 = load(in + 12) ^ rk[3];
    // Rows shift the other way when deciphering: row k of column j comes from column j - k.
    for (int r = 1; r < m_Nr; ++r)
    {
        rk += 4;
        const u32 t0 = T.td[0][s0 >> 24] ^ T.td[1][(s3 >> 16) & 0xff] ^ T.td[2][(s2 >> 8) & 0xff] ^
                       T.td[3][s1 & 0xff] ^ rk[0];
        const u32 t1 = T.td[0][s1 >> 24] ^ T.td[1][(s0 >> 16) & 0xff] ^ T.td[2][(s3 >> 8) & 0xff] ^
                       T.td[3][s2 & 0xff] ^ rk[1];
        const u32 t2 = T.td[0][s2 >> 24] ^ T.td[1][(s1 >> 16) & 0xff] ^ T.td[2][(s0 >> 8) & 0xff] ^
                       T.td[3][s3 & 0xff] ^ rk[2];
        const u32 t3 = T.td[0][s3 >> 24] ^ T.td[1][(s2 >> 16) & 0xff] ^ T.td[2][(s1 >> 8) & 0xff] ^
                       T.td[3][s0 & 0xff] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    // The last inverse round uses the inverse S-box bytes alone.
    const u8* S = T.inv;
    store(out, (u32(S[s0 >> 24]) << 24 | u32(S[(s3 >> 16) & 0xff]) << 16 | u32(S[(s2 >> 8) & 0xff]) << 8 |
                u32(S[s1 & 0xff])) ^ rk[0]);
    store(out + 4, (u32(S[s1 >> 24]) << 24 | u32(S[(s0 >> 16) & 0xff]) << 16 | u32(S[(s3 >> 8) & 0xff]) << 8 |
                    u32(S[s2 & 0xff])) ^ rk[1]);
    store(out + 8, (u32(S[s2 >> 24]) << 24 | u32(S[(s1 >> 16) & 0xff]) << 16 | u32(S[(s0 >> 8) & 0xff]) << 8 |
                    u32(S[s3 & 0xff])) ^ rk[2]);
    store(out + 12, (u32(S[s3 >> 24]) << 24 | u32(S[(s2 >> 16) & 0xff]) << 16 | u32(S[(s1 >> 8) & 0xff]) << 8 |
                     u32(S[s0 & 0xff])) ^ rk[3]);
}

void AES::Encrypt(const unsigned char* in, unsigned char* out, unsigned long blockCount, BlockMode mode)
{
    ZO_ASSERT((mode == ECB || mode == CBC) && "Unknown mode!");
    ZO_ASSERT(m_direction == DIRECTION_ENCRYPT);
    // Null buffers are allowed only with zero blocks.
    ZO_ASSERT(blockCount == 0 || (in != nullptr && out != nullptr));

    // The chain starts from zeros on each call, so a CBC run does not continue from an earlier
    // call.
    unsigned char chain[BLOCK_BYTES] = {};
    unsigned char block[BLOCK_BYTES];
    for (unsigned long b = 0; b < blockCount; ++b, in += BLOCK_BYTES, out += BLOCK_BYTES)
    {
        if (mode == CBC)
        {
            // The block is built before out is written, so in and out may be the same buffer;
            // encryptBlock likewise reads all its input before storing.
            for (int i = 0; i < BLOCK_BYTES; ++i)
                block[i] = static_cast<unsigned char>(in[i] ^ chain[i]);
            encryptBlock(block, out);
            std::memcpy(chain, out, BLOCK_BYTES);
        }
        else
        {
            encryptBlock(in, out);
        }
    }
}

void AES::Decrypt(const unsigned char* in, unsigned char* out, unsigned long blockCount, BlockMode mode)
{
    ZO_ASSERT((mode == ECB || mode == CBC) && "Unknown mode!");
    ZO_ASSERT(m_direction == DIRECTION_DECRYPT);
    ZO_ASSERT(blockCount == 0 || (in != nullptr && out != nullptr));

    unsigned char chain[BLOCK_BYTES] = {};
    unsigned char cipher[BLOCK_BYTES];
    for (unsigned long b = 0; b < blockCount; ++b, in += BLOCK_BYTES, out += BLOCK_BYTES)
    {
        if (mode == CBC)
        {
            // Keep the cipher block first: out may be in.
            std::memcpy(cipher, in, BLOCK_BYTES);
            decryptBlock(cipher, out);
            for (int i = 0; i < BLOCK_BYTES; ++i)
                out[i] ^= chain[i];
            // The saved cipher block chains into the next one.
            std::memcpy(chain, cipher, BLOCK_BYTES);
        }
        else
        {
            decryptBlock(in, out);
        }
    }
}
