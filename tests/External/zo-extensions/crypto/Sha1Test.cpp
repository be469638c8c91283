/*
 * Checks the SHA-1 helper's lowercase hex and raw outputs against fixed digests, one case with an
 * embedded NUL. Each hex result must be 40 lowercase hex digits, and a null expected value checks
 * only that format.
 */
#include <crypto/SHA1.h>

#include <gtest/gtest.h>

namespace
{

struct Sha1Case
{
    lang::String input;
    const char* hex;
};

TEST(Sha1Test, KnownDigestsInLowerCaseHex)
{
    const Sha1Case cases[] = {
        {lang::String(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {lang::String("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d"},
        // The NUL and the byte after it count: hashing stops at no terminator.
        {lang::String("a\0b", 3u), "4a3dec2d1f8245280855c42db0ee4239f917fdb8"},
        {lang::String("unavailable"), nullptr},
    };
    crypto::SHA1 sha;
    for (const Sha1Case& c : cases)
    {
        const lang::String hex = sha.getHashAsHex(c.input);
        ASSERT_EQ(40, hex.length());
        for (int i = 0; i < hex.length(); ++i)
            EXPECT_TRUE((hex[i] >= '0' && hex[i] <= '9') || (hex[i] >= 'a' && hex[i] <= 'f')) << hex.c_str();
        if (c.hex)
        {
            EXPECT_STREQ(c.hex, hex.c_str());
        }
    }
    // The explicit length of 3 keeps the NUL and the "b": the digest must differ from hashing "a"
    // alone.
    EXPECT_NE(sha.getHashAsHex(lang::String("a\0b", 3u)), sha.getHashAsHex(lang::String("a")));
}

TEST(Sha1Test, RawDigestIsTwentyBytes)
{
    crypto::SHA1Impl impl;
    const lang::Array<unsigned char> digest = impl.getHash(lang::String("abc"));
    ASSERT_EQ(20, digest.size());
    // The raw digest's first and last bytes match the first ("a9") and last ("9d") hex pairs of
    // the "abc" case above.
    EXPECT_EQ(0xa9, digest[0]);
    EXPECT_EQ(0x9d, digest[19]);
}

} // namespace
