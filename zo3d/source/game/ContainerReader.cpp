/*
 * Copies a whole asset file into memory and parses that copy with a big-endian typed reader. Each
 * header length, chunk size, skip and count is checked against the bytes left before the reader
 * moves. readFile or readAll builds the memory stream that the constructor wraps. readHeader comes
 * first; after it, chunks are read one header at a time, and endPayload realigns the reader at the
 * end of each chunk's payload. Every failed check goes through malformed, which throws with the
 * file name.
 */
#include <game/ContainerReader.h>

#include <io/FileInputStream.h>
#include <io/IOException.h>
#include <lang/Format.h>

#include <vector>

namespace game
{

lang::Ptr<io::ByteArrayInputStream> ContainerReader::readFile(const lang::String& fileName)
{
    io::FileInputStream file(fileName);
    return readAll(&file);
}

lang::Ptr<io::ByteArrayInputStream> ContainerReader::readAll(io::InputStream* stream)
{
    const int size = stream->available();
    // When nothing is available the vector stays empty and readFully is not called.
    std::vector<char> bytes(size > 0 ? static_cast<size_t>(size) : 0u);
    if (size > 0)
    {
        io::DataInputStream in(stream);
        in.readFully(bytes.data(), size);
    }
    return new io::ByteArrayInputStream(bytes.data(), size);
}

ContainerReader::ContainerReader(io::InputStream* memory, const lang::String& fileName)
    : m_in(memory), m_fileName(fileName)
{
}

bool ContainerReader::readHeader(LengthCheck check)
{
    if (m_in.readInt() != MAGIC)
    {
        // The headerless layout's readers expect to start from offset 0, so the magic word just
        // consumed is put back.
        m_in.seek(0, io::InputStream::SEEKMODE_BEGIN);
        return false;
    }
    const int length = m_in.readInt();
    const int left = available();
    // A stored length of 0x80000000 reads as a negative int: the unsigned check sees 2147483648,
    // more than any bytes left, and fails; the signed check sees a negative number below left and
    // passes.
    const bool tooLong = check == LENGTH_UNSIGNED ? static_cast<unsigned>(length) > static_cast<unsigned>(left)
                                                  : length > left;
    if (tooLong)
        malformed();
    return true;
}

ContainerReader::Chunk ContainerReader::readChunk()
{
    Chunk chunk;
    chunk.tag = m_in.readInt();
    chunk.size = m_in.readInt();
    if (chunk.size < 0 || chunk.size > available())
        malformed();
    return chunk;
}

void ContainerReader::skip(int n)
{
    if (n < 0 || n > available())
        malformed();
    m_in.skip(n);
}

int ContainerReader::readCount16()
{
    const int count = m_in.readShort();
    if (count < 0)
        malformed();
    return count;
}

int ContainerReader::readCount8()
{
    const int count = m_in.readChar();
    if (count < 0)
        malformed();
    return count;
}

void ContainerReader::endPayload(int begin, int size)
{
    // Example: the payload begins with 100 bytes left and declares 20; read leaves 88, so used is
    // 12 and 8 bytes are skipped; had read left 75, used would be 25 and the file is malformed.
    const int used = begin - available();
    if (used > size)
        malformed();
    skip(size - used);
}

void ContainerReader::malformed() const
{
    throw io::IOException(lang::Format("Malformed ZO3D file: {0}", m_fileName));
}

} // namespace game
