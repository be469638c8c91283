/*
 * Reads big-endian numbers and length-prefixed UTF-8 text from the wrapped stream. Every typed
 * reader goes through readFully, which throws IOException when fewer bytes arrive than were asked
 * for. readUTF() reuses the buffer m_utf from one call to the next.
 */
#include <io/DataInputStream.h>

#include <io/IOException.h>
#include <lang/Format.h>
#include <lang/UTFConverter.h>

#include <cstdint>
#include <cstring>

namespace io
{

DataInputStream::DataInputStream(InputStream* in) : FilterInputStream(in) {}

DataInputStream::~DataInputStream() = default;

int DataInputStream::read(void* data, int size)
{
    return FilterInputStream::read(data, size);
}

int DataInputStream::skip(int n)
{
    return FilterInputStream::skip(n);
}

bool DataInputStream::seek(int offset, SeekMode mode)
{
    return FilterInputStream::seek(offset, mode);
}

void DataInputStream::readFully(void* data, int size)
{
    // A negative count can never be met; it is refused without a read.
    if (size < 0 || read(data, size) != size)
        throw IOException(lang::Format("Unexpected end of file in {0}.", toString()));
}

bool DataInputStream::readBoolean()
{
    unsigned char b;
    readFully(&b, 1);
    return b != 0;
}

int DataInputStream::readByte()
{
    unsigned char b;
    readFully(&b, 1);
    return b;
}

int DataInputStream::readChar()
{
    unsigned char b;
    readFully(&b, 1);
    // The byte is sign-extended: 0xFF gives -1 here, while readByte gives 255.
    return static_cast<signed char>(b);
}

lang::String DataInputStream::readChars(int n)
{
    // Chunks of at most 249 bytes, each taken as zero-terminated text.
    const int chunkSize = 249;
    // k stops at 249, so the terminator always fits. A zero byte ends a chunk's text early, and
    // the bytes after it in that chunk are dropped. Example: n 5 over "ab\0cd" gives "ab".
    char chunk[256];
    lang::String result;
    int k = 0;
    for (int i = 0; i < n; ++i)
    {
        chunk[k++] = static_cast<char>(readChar());
        if (k == chunkSize || i == n - 1)
        {
            chunk[k] = 0;
            result.append(chunk, static_cast<unsigned>(std::strlen(chunk)));
            k = 0;
        }
    }
    return result;
}

double DataInputStream::readDouble()
{
    unsigned char b[8];
    readFully(b, 8);
    uint64_t bits = 0;
    // Bytes are taken most significant first. The 64 bits are then reinterpreted as a double.
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | b[i];
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

float DataInputStream::readFloat()
{
    // Uses readInt's big-endian order and reinterprets the 32 bits as a float.
    const uint32_t bits = static_cast<uint32_t>(readInt());
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

int DataInputStream::readInt()
{
    unsigned char b[4];
    readFully(b, 4);
    const uint32_t bits = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
    return static_cast<int32_t>(bits);
}

short DataInputStream::readShort()
{
    unsigned char b[2];
    readFully(b, 2);
    return static_cast<int16_t>(static_cast<uint16_t>((b[0] << 8) | b[1]));
}

lang::String DataInputStream::readUTF()
{
    // The length prefix is a signed 16-bit value, so prefixes above 32767 come out negative and
    // are refused. A count of 0 returns an empty string without touching m_utf.
    const int count = readShort();
    if (count < 0)
        throw IOException(lang::Format("Invalid UTF-8 data in {0}.", toString()));
    if (count == 0)
        return lang::String();

    // m_utf only grows. It keeps one extra byte for the terminator.
    if (m_utf.size() < count + 1)
        m_utf.resize(count + 1);
    readFully(m_utf.data(), count);
    m_utf[count] = 0;
    return lang::String(m_utf.data(), count, lang::UTFConverter(lang::UTFConverter::ENCODING_UTF8));
}

void DataInputStream::readUTF(char* buffer, int size)
{
    const int count = readShort();
    if (count < 0)
        throw IOException(lang::Format("Invalid UTF-8 data in {0}.", toString()));
    // The buffer needs count + 1 bytes for the terminator, so count == size is refused. The text
    // bytes are then left unread.
    if (count >= size)
        throw IOException(lang::Format("Too small buffer ({0}) for UTF-8 data in {1}.", size, toString()));
    readFully(buffer, count);
    buffer[count] = 0;
}

} // namespace io
