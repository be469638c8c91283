#ifndef GAME_CONTAINERREADER_H
#define GAME_CONTAINERREADER_H

#include <io/ByteArrayInputStream.h>
#include <io/DataInputStream.h>
#include <io/InputStream.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace game
{

/** A four-letter tag as one 32-bit big-endian integer. */
constexpr int chunkTag(const char (&letters)[5])
{
    return static_cast<int>((static_cast<unsigned>(static_cast<unsigned char>(letters[0])) << 24) |
                            (static_cast<unsigned>(static_cast<unsigned char>(letters[1])) << 16) |
                            (static_cast<unsigned>(static_cast<unsigned char>(letters[2])) << 8) |
                            static_cast<unsigned>(static_cast<unsigned char>(letters[3])));
}

/**
 * Reading of the engine's asset container: a big-endian chunk file that
 * begins with the four letters "ZO3D", a signed 32-bit length of the bytes
 * that follow, and then chunks of {tag, signed 32-bit size, payload} to the
 * end of the file. Files without the magic are headerless files in an older
 * layout of each reader's own.
 *
 * Readers copy the whole file into memory with one read and parse the copy,
 * so a failure leaves nothing half built. The data is untrusted: this reader
 * never reads or skips outside its buffer. Every size, count or skip that
 * would leave the data throws io::IOException "Malformed ZO3D file: {0}"
 * with the file name; a value cut short throws the stream's own
 * "Unexpected end of file in {0}." (naming the memory stream).
 */
class ContainerReader
{
public:
    static constexpr int MAGIC = chunkTag("ZO3D");
    static constexpr int TAG_SPRT = chunkTag("SPRT");
    static constexpr int TAG_FONT = chunkTag("FONT");
    static constexpr int TAG_COMP = chunkTag("COMP");
    static constexpr int TAG_TEXT = chunkTag("TEXT");

    /** How the container length is compared with the bytes left. */
    enum LengthCheck
    {
        /** As unsigned 32-bit numbers: a length with the top bit set fails. */
        LENGTH_UNSIGNED,
        /** As signed numbers: a negative length passes. */
        LENGTH_SIGNED,
    };

    /** A chunk (or sub-chunk) header. */
    struct Chunk
    {
        int tag;
        int size;
    };

    /**
     * Opens the file with io::FileInputStream and copies all of it into a
     * new memory stream with one read. Throws the file stream's
     * io::IOException when the file cannot be opened or read.
     */
    static lang::Ptr<io::ByteArrayInputStream> readFile(const lang::String& fileName);

    /**
     * Copies everything that is left in stream into a new memory stream with
     * one read of available() bytes. A short read throws io::IOException
     * "Unexpected end of file in {0}." naming the stream.
     */
    static lang::Ptr<io::ByteArrayInputStream> readAll(io::InputStream* stream);

    /**
     * Parses memory (not owned; positioned at 0), naming fileName in
     * "Malformed ZO3D file: {0}".
     */
    ContainerReader(io::InputStream* memory, const lang::String& fileName);

    ContainerReader(const ContainerReader&) = delete;
    ContainerReader& operator=(const ContainerReader&) = delete;

    /**
     * Reads the first 32-bit word. When it is the magic, reads the length
     * and checks it against the bytes left as check says (failure: "Malformed
     * ZO3D file: {0}") and returns true. Otherwise rewinds to offset 0 for the
     * headerless layout and returns false.
     */
    bool readHeader(LengthCheck check);

    /** Whether nothing is left to read. */
    bool atEnd() const { return available() <= 0; }

    /** Bytes left in the data. */
    int available() const { return m_in.available(); }

    /** Reads a chunk's tag and size; a negative size or one past the end of the data is malformed. */
    Chunk readChunk();

    /** Skips n bytes; n must lie within 0 and the bytes left, else the file is malformed. */
    void skip(int n);

    /**
     * Reads the next chunk's header. A chunk of another tag is skipped by its
     * size and gives -1. A chunk of tag (at least 2 bytes long, else the file
     * is malformed) has its 16-bit version read into *version; when
     * supported(version) is false the rest of the chunk is skipped and the
     * result is -1, otherwise the result is the payload size after the
     * version, with the reader at the first byte of it.
     */
    template <class Supported>
    int enterChunk(int tag, Supported supported, int* version)
    {
        const Chunk chunk = readChunk();
        if (chunk.tag != tag)
        {
            skip(chunk.size);
            return -1;
        }
        if (chunk.size < 2)
            malformed();
        *version = m_in.readShort();
        if (!supported(*version))
        {
            skip(chunk.size - 2);
            return -1;
        }
        return chunk.size - 2;
    }

    /**
     * Walks the chunks to the end of the data: each chunk of tag and of a
     * version that supported(version) accepts is given to read(version) with
     * the reader at the payload after the version; whatever read leaves of
     * the payload is skipped, and reading past it is malformed. Every other
     * chunk is skipped whole.
     */
    template <class Supported, class Read>
    void readChunks(int tag, Supported supported, Read read)
    {
        while (!atEnd())
        {
            int version = 0;
            const int size = enterChunk(tag, supported, &version);
            if (size < 0)
                continue;
            const int begin = available();
            read(version);
            endPayload(begin, size);
        }
    }

    /**
     * For readers whose older headerless files hold one chunk's payload
     * without its version: reads the header (checking the length as check
     * says) and then either the headerless payload from offset 0 with
     * read(0), or every chunk of tag and version 1 with read(1) as
     * readChunks does.
     */
    template <class Read>
    void readVersion1OrHeaderless(int tag, LengthCheck check, Read read)
    {
        if (!readHeader(check))
        {
            read(0);
            return;
        }
        readChunks(tag, [](int version) { return version == 1; }, read);
    }

    /** Reads a signed 16-bit count; a negative count is malformed. */
    int readCount16();

    /** Reads a signed 8-bit count; a negative count is malformed. */
    int readCount8();

    /**
     * Ends a payload that began with begin bytes left and declared size
     * bytes: skips what the reader left of it; a payload read past its size
     * is malformed.
     */
    void endPayload(int begin, int size);

    /** The typed reader over the data. */
    io::DataInputStream& in() { return m_in; }

    /** The file name given at construction. */
    const lang::String& fileName() const { return m_fileName; }

    /** Throws io::IOException "Malformed ZO3D file: {0}" with the file name. */
    [[noreturn]] void malformed() const;

private:
    io::DataInputStream m_in;
    lang::String m_fileName;
};

} // namespace game

#endif
