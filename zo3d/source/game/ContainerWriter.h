#ifndef GAME_CONTAINERWRITER_H
#define GAME_CONTAINERWRITER_H

// Builds files of the engine's asset container (and other big-endian data)
// byte by byte: the content tool writes the bundle's sheets, fonts, sets and
// texts with it, and tests build the files of their readers with it.
//
//   game::ContainerWriter w;
//   w.beginContainer();            // "ZO3D" and a length, patched by end()
//   w.beginChunk("TEXT").i16(1);   // tag and a size, patched by endChunk()
//   w.beginChunk("LDAT").i16(1).utf("en_EN").endChunk();
//   w.endChunk();
//   std::vector<uint8_t> file = w.end();
//
// Chunks nest; every open chunk and the container are closed by end().
// Values are written as given, so a test can also write negative counts,
// wrong sizes (patchI32) or cut the result short to build malformed files;
// writers of real data check their ranges before calling (fitsI16).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace game
{

class ContainerWriter
{
public:
    /** Whether v is a value of a signed 16-bit field. */
    static bool fitsI16(long long v) { return v >= -32768 && v <= 32767; }

    ContainerWriter& u8(int v)
    {
        m_bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }

    /** A 16-bit big-endian value (its low 16 bits). */
    ContainerWriter& i16(int v)
    {
        const uint32_t u = static_cast<uint32_t>(v);
        return u8(static_cast<int>((u >> 8) & 0xff)).u8(static_cast<int>(u & 0xff));
    }

    /** A 32-bit big-endian value. */
    ContainerWriter& i32(int32_t v)
    {
        const uint32_t u = static_cast<uint32_t>(v);
        return u8(static_cast<int>(u >> 24)).u8(static_cast<int>((u >> 16) & 0xff)).u8(static_cast<int>((u >> 8) & 0xff)).u8(static_cast<int>(u & 0xff));
    }

    /** Four letters as they stand. */
    ContainerWriter& tag(const char* letters)
    {
        return raw(letters, 4);
    }

    /** A 16-bit byte count and the bytes of s (UTF-8). */
    ContainerWriter& utf(const std::string& s)
    {
        i16(static_cast<int>(s.size()));
        return raw(s.data(), s.size());
    }

    /** Bytes as they stand. */
    ContainerWriter& raw(const void* data, size_t n)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + n);
        return *this;
    }

    /** The magic "ZO3D" and a length of the bytes that follow, set by end(). */
    ContainerWriter& beginContainer()
    {
        tag("ZO3D");
        m_container = static_cast<long>(m_bytes.size());
        return i32(0);
    }

    /** A chunk's tag and a size of its payload, set by endChunk(). */
    ContainerWriter& beginChunk(const char* chunkTag)
    {
        tag(chunkTag);
        m_open.push_back(m_bytes.size());
        return i32(0);
    }

    /** Closes the innermost open chunk. */
    ContainerWriter& endChunk()
    {
        const size_t at = m_open.back();
        m_open.pop_back();
        patchI32(at, static_cast<int32_t>(m_bytes.size() - at - 4));
        return *this;
    }

    /** A whole chunk whose payload is a 16-bit version and then the given bytes. */
    ContainerWriter& chunk(const char* chunkTag, int version, const std::vector<uint8_t>& rest)
    {
        beginChunk(chunkTag).i16(version).raw(rest.data(), rest.size());
        return endChunk();
    }

    /** Overwrites the 32-bit value at byte offset at. */
    ContainerWriter& patchI32(size_t at, int32_t v)
    {
        const uint32_t u = static_cast<uint32_t>(v);
        m_bytes.at(at) = static_cast<uint8_t>(u >> 24);
        m_bytes.at(at + 1) = static_cast<uint8_t>(u >> 16);
        m_bytes.at(at + 2) = static_cast<uint8_t>(u >> 8);
        m_bytes.at(at + 3) = static_cast<uint8_t>(u);
        return *this;
    }

    /** Number of bytes written so far (the offset of the next byte). */
    size_t size() const { return m_bytes.size(); }

    /** Closes every open chunk and the container, and returns the bytes. */
    std::vector<uint8_t> end()
    {
        while (!m_open.empty())
            endChunk();
        if (m_container >= 0)
        {
            patchI32(static_cast<size_t>(m_container), static_cast<int32_t>(m_bytes.size() - static_cast<size_t>(m_container) - 4));
            m_container = -1;
        }
        return m_bytes;
    }

    /** The bytes as they stand, nothing patched. */
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    std::vector<size_t> m_open;
    long m_container = -1;
};

} // namespace game

#endif
