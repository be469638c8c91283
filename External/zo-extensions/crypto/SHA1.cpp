/*
 * Computes SHA-1 digests with OpenSSL's one-shot EVP_Digest. SHA1 forwards each call to the
 * SHA1Impl it holds and renders the 20 bytes as hex.
 */
#include <crypto/SHA1.h>

#include <lang/Exception.h>
#include <lang/Format.h>

#include <openssl/evp.h>

#include <cstdio>

namespace crypto
{

lang::Array<unsigned char> SHA1Impl::getHash(const lang::String& text) const
{
    lang::Array<unsigned char> digest;
    digest.resize(SHA1::DigestSize);
    unsigned int size = 0;
    // A failed call, or a length other than 20 bytes, throws rather than returning a partial
    // digest.
    if (EVP_Digest(text.data(), static_cast<size_t>(text.size()), digest.data(), &size, EVP_sha1(), nullptr) != 1 ||
        size != static_cast<unsigned int>(SHA1::DigestSize))
        throw lang::Exception(lang::Format("SHA-1 digest failed"));
    return digest;
}

SHA1::SHA1() : m_impl(new SHA1Impl)
{
}

lang::String SHA1::getHashAsHex(const lang::String& text) const
{
    const lang::Array<unsigned char> digest = m_impl->getHash(text);
    char hex[2 * DigestSize + 1];
    for (int i = 0; i < digest.size(); ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return lang::String(hex, static_cast<unsigned>(2 * digest.size()));
}

} // namespace crypto
