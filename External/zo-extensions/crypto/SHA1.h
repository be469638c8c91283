#ifndef CRYPTO_SHA1_H
#define CRYPTO_SHA1_H

#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace crypto
{

/** SHA-1 (FIPS 180) over OpenSSL's digest interface. */
class SHA1Impl : public lang::Object
{
public:
    /** The 20-byte digest of the string's bytes (its whole size, NULs included). */
    lang::Array<unsigned char> getHash(const lang::String& text) const;
};

/**
 * SHA-1 digests as text. Keeps no shared state: make one on the stack where
 * it is needed, on any thread.
 */
class SHA1 : public lang::Object
{
public:
    /** Digest length in bytes. */
    enum { DigestSize = 20 };

    SHA1();

    /** The digest of the string's bytes as 40 lower-case hexadecimal digits. */
    lang::String getHashAsHex(const lang::String& text) const;

private:
    lang::Ptr<SHA1Impl> m_impl;
};

} // namespace crypto

#endif
