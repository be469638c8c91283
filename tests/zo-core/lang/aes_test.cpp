/*
 * Tests the AES block cipher class against fixed known-answer vectors for each key size, and tests
 * lang::AESUtil against OpenSSL's EVP AES-256-CBC. Helpers build keys and data from repeatable
 * byte patterns. One AESUtil object is bound to the direction of its first call, and a key whose
 * length differs from its configured size stops the program. Decryption returns false only for a
 * cipher length that is not a positive multiple of 16. A wrong key or odd padding still returns
 * true.
 */
#include <support/LangValues.h>
#include <lang/AES.h>
#include <lang/AESUtil.h>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using test::ToVector;

// Reads two hex digits per byte; the i+1 bound drops a trailing odd digit.
std::vector<unsigned char> fromHex(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// 32 bytes, the key size that a default AESUtil requires.
lang::Array<unsigned char> testKey()
{
    lang::Array<unsigned char> key(32);
    for (int i = 0; i < 32; ++i)
        key[i] = static_cast<unsigned char>(0x3c + 7 * i);
    return key;
}

// Byte i is i*31+5 mod 256, so each call with the same n gives equal arrays, which the comparisons
// below rely on.
lang::Array<unsigned char> patternBytes(int n)
{
    lang::Array<unsigned char> data(n);
    for (int i = 0; i < n; ++i)
        data[i] = static_cast<unsigned char>(i * 31 + 5);
    return data;
}

// AES-256-CBC with a zero initial vector and PKCS #7 padding, from OpenSSL.
std::vector<unsigned char> opensslEncrypt(const lang::Array<unsigned char>& key, const lang::Array<unsigned char>& data)
{
    const unsigned char iv[16] = {};
    // Padding adds at most one 16-byte block, so 32 extra bytes leave enough room.
    std::vector<unsigned char> out(data.size() + 32);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0, total = 0;
    EXPECT_EQ(1, EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv));
    EXPECT_EQ(1, EVP_EncryptUpdate(ctx, out.data(), &len, data.data(), data.size()));
    total = len;
    EXPECT_EQ(1, EVP_EncryptFinal_ex(ctx, out.data() + total, &len));
    total += len;
    EVP_CIPHER_CTX_free(ctx);
    // total is the padded length, n rounded up to the next multiple of 16 with a full block added
    // when n is already a multiple: 33 gives 48, 16 gives 32.
    out.resize(total);
    return out;
}

struct FipsCase
{
    int keyBits;
    const char* key;
    const char* cipher;
};

TEST(AES, FipsVectorsBothDirections)
{
    const FipsCase cases[] = {
        {128, "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {192, "000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {256, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    const std::vector<unsigned char> plain = fromHex("00112233445566778899aabbccddeeff");
    for (const FipsCase& c : cases)
    {
        SCOPED_TRACE(c.keyBits);
        const std::vector<unsigned char> key = fromHex(c.key);
        unsigned char out[16];

        AES enc;
        enc.SetParameters(c.keyBits, 128);
        // 128, 192 and 256-bit keys give 10, 12 and 14 rounds.
        EXPECT_EQ(6 + c.keyBits / 32, enc.rounds());
        enc.StartEncryption(key.data());
        enc.Encrypt(plain.data(), out, 1, AES::ECB);
        EXPECT_EQ(fromHex(c.cipher), std::vector<unsigned char>(out, out + 16));

        AES dec;
        dec.SetParameters(c.keyBits, 128);
        dec.StartDecryption(key.data());
        // Input and output are the same buffer, so in-place decryption is covered too.
        dec.Decrypt(out, out, 1, AES::ECB);
        EXPECT_EQ(plain, std::vector<unsigned char>(out, out + 16));
    }
}

TEST(AESDeathTest, RejectedSizesLeaveTheObjectUnusable)
{
    AES aes;
    // A 192-bit block and a 100-bit key are both refused and leave rounds at 0, which the
    // assertion in StartEncryption then catches.
    aes.SetParameters(256, 192);
    EXPECT_EQ(0, aes.rounds());
    aes.SetParameters(100, 128);
    EXPECT_EQ(0, aes.rounds());
    const unsigned char key[32] = {};
    EXPECT_DEATH(aes.StartEncryption(key), "m_Nr > 0");
}

TEST(AESDeathTest, UnknownBlockModeIsAnAssertion)
{
    AES aes;
    aes.SetParameters(256, 128);
    const unsigned char key[32] = {};
    aes.StartEncryption(key);
    unsigned char block[16] = {};
    // The cast produces a mode value that Encrypt does not handle.
    EXPECT_DEATH(aes.Encrypt(block, block, 1, static_cast<AES::BlockMode>(2)), "Unknown mode!");
}

TEST(AESUtil, MatchesOpenSslAndRoundTrips)
{
    const lang::Array<unsigned char> key = testKey();
    for (int n : {0, 5, 16, 33})
    {
        SCOPED_TRACE(n);
        const lang::Array<unsigned char> data = patternBytes(n);

        lang::Array<unsigned char> cipher;
        lang::AESUtil().encrypt(key, data, cipher);
        // 0 and 5 bytes give 16, 16 gives 32 and 33 gives 48, because a whole padding block is
        // added when n is a multiple of 16.
        EXPECT_EQ((n / 16 + 1) * 16, cipher.size());
        EXPECT_EQ(opensslEncrypt(key, data), ToVector(cipher));

        lang::Array<unsigned char> plain;
        lang::AESUtil dec;
        ASSERT_TRUE(dec.decrypt(key, cipher, plain));
        EXPECT_EQ(ToVector(data), ToVector(plain));
    }
}

TEST(AESUtil, WorksInPlace)
{
    const lang::Array<unsigned char> key = testKey();
    const lang::Array<unsigned char> original = patternBytes(33);
    lang::Array<unsigned char> buffer = original;

    // The same array is both input and output in each direction.
    lang::AESUtil().encrypt(key, buffer, buffer);
    EXPECT_EQ(opensslEncrypt(key, original), ToVector(buffer));

    ASSERT_TRUE(lang::AESUtil().decrypt(key, buffer, buffer));
    EXPECT_EQ(ToVector(original), ToVector(buffer));
}

TEST(AESUtil, EachCallRestartsFromTheZeroVector)
{
    const lang::Array<unsigned char> key = testKey();
    const lang::Array<unsigned char> data = patternBytes(20);
    lang::AESUtil util;
    lang::Array<unsigned char> first, second;
    util.encrypt(key, data, first);
    util.encrypt(key, data, second);
    // Equal results show that the chaining vector goes back to zero for each call instead of
    // carrying on from the last block.
    EXPECT_EQ(ToVector(first), ToVector(second));
}

TEST(AESUtil, BadCipherLengthLeavesOutputUntouched)
{
    const lang::Array<unsigned char> key = testKey();
    for (int n : {0, 15, 17})
    {
        SCOPED_TRACE(n);
        lang::Array<unsigned char> out = patternBytes(7);
        // Lengths 0, 15 and 17 are refused, and out still equals its earlier contents.
        EXPECT_FALSE(lang::AESUtil().decrypt(key, patternBytes(n), out));
        EXPECT_EQ(ToVector(patternBytes(7)), ToVector(out));
    }
}

// Enciphers one raw block whose last plain byte is chosen, so that
// deciphering shows how much the unchecked padding count removes.
TEST(AESUtil, PaddingCountIsCappedAndNotChecked)
{
    const lang::Array<unsigned char> key = testKey();
    struct Case
    {
        unsigned char last;
        int kept;
    };
    for (Case c : {Case{200, 0}, Case{0, 16}, Case{3, 13}})
    {
        SCOPED_TRACE(int(c.last));
        lang::Array<unsigned char> block = patternBytes(16);
        // The last byte becomes the padding count: 200 is over 16, so the whole block goes (0
        // kept); 0 removes nothing (16 kept); 3 removes 3 (13 kept). The bytes before it are not
        // compared with the count.
        block[15] = c.last;
        AES aes;
        aes.SetParameters(256, 128);
        aes.StartEncryption(key.data());
        lang::Array<unsigned char> cipher(16);
        aes.Encrypt(block.data(), cipher.data(), 1, AES::CBC);

        lang::Array<unsigned char> out;
        ASSERT_TRUE(lang::AESUtil().decrypt(key, cipher, out));
        ASSERT_EQ(c.kept, out.size());
        EXPECT_EQ(0, std::memcmp(block.data(), out.data(), c.kept));
    }
}

TEST(AESUtil, WrongKeyGivesGarbageNotAnError)
{
    lang::Array<unsigned char> cipher;
    lang::AESUtil().encrypt(testKey(), patternBytes(40), cipher);
    lang::Array<unsigned char> wrong(32);
    lang::Array<unsigned char> out;
    EXPECT_TRUE(lang::AESUtil().decrypt(wrong, cipher, out));
    // 40 bytes encrypt to 48, and from the previous test no more than 16 bytes are removed, so at
    // least 32 remain even from a garbage last byte.
    EXPECT_GE(out.size(), 32);
    EXPECT_NE(0, std::memcmp(out.data(), patternBytes(40).data(), 32));
}

TEST(AESUtilDeathTest, OneDirectionPerObjectAndExactKeyLength)
{
    const lang::Array<unsigned char> key = testKey();
    lang::Array<unsigned char> cipher;
    {
        lang::AESUtil util;
        util.encrypt(key, patternBytes(3), cipher);
        lang::Array<unsigned char> out;
        // After an object has encrypted, decrypt fails the direction check, and the reverse holds
        // in the next block.
        EXPECT_DEATH(util.decrypt(key, cipher, out), "m_mode != MODE_ENCRYPT");
    }
    {
        lang::AESUtil util;
        lang::Array<unsigned char> out;
        ASSERT_TRUE(util.decrypt(key, cipher, out));
        EXPECT_DEATH(util.encrypt(key, out, cipher), "m_mode != MODE_DECRYPT");
    }
    lang::Array<unsigned char> out;
    // A default object needs a 32-byte key, so 16 bytes are refused; a 128-bit object refuses the
    // 32-byte key.
    EXPECT_DEATH(lang::AESUtil().encrypt(patternBytes(16), patternBytes(3), out), "keyBytes == key.size\\(\\)");
    EXPECT_DEATH(lang::AESUtil(lang::AESUtil::KEYLENGTH_128BIT).decrypt(key, cipher, out), "keyBytes == key.size\\(\\)");
}

} // namespace
