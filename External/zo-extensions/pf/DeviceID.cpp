/*
 * Finds the installation's device address text under one process-wide mutex. It reads the address
 * file and keeps it when it has exactly the 17-character, colon-separated hexadecimal shape.
 * Otherwise it sets an existing unusable file aside and saves a fresh random address. Any step
 * that cannot keep an address yields the text "unavailable", and DeviceID hashes whichever text
 * results with SHA-1 into hexadecimal.
 */
#include <pf/DeviceID.h>

#include <crypto/SHA1.h>
#include <io/AppData.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <io/IOException.h>
#include <lang/Mutex.h>

#include <sys/random.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace pf
{

const char* const DeviceIDImpl::AddressFile = "DeviceAddress.txt";
const char* const DeviceIDImpl::Unavailable = "unavailable";

namespace
{

enum
{
    AddressBytes = 6,
    // Two hex digits per byte plus five colons: 3 * 6 - 1 = 17.
    AddressTextLength = 3 * AddressBytes - 1
};

// Making the file is read-check-write: one thread of the process at a time.
lang::Mutex& addressMutex()
{
    static lang::Mutex mutex;
    return mutex;
}

// Reads at most AddressTextLength + 1 bytes of the file into text; the
// length read, or -1 when the file cannot be read.
int readAddressFile(char* text)
{
    try
    {
        io::AppDataInputStream in(DeviceIDImpl::AddressFile);
        int length = 0;
        // Reading one byte more than a valid text makes an over-long file return 18, which
        // IsAddressText rejects.
        while (length < AddressTextLength + 1)
        {
            const int got = in.read(text + length, AddressTextLength + 1 - length);
            if (got <= 0)
                break;
            length += got;
        }
        return length;
    }
    catch (const io::IOException&)
    {
        // A missing file and a failed read both give -1; getDeviceID tells them apart with Exists.
        return -1;
    }
}

bool setAside()
{
    try
    {
        lang::String bad(DeviceIDImpl::AddressFile);
        bad += ".bad";
        const lang::String from = io::AppData::getFullPath(DeviceIDImpl::AddressFile);
        const lang::String to = io::AppData::getFullPath(bad);
        return std::rename(from.c_str(), to.c_str()) == 0;
    }
    catch (const io::IOException&)
    {
        return false;
    }
}

bool randomBytes(unsigned char* bytes, int count)
{
    int filled = 0;
    while (filled < count)
    {
        // Flags 0 block until the system pool is ready; a partial fill is continued, and an error
        // or a zero count gives up.
        const ssize_t got = getrandom(bytes + filled, static_cast<size_t>(count - filled), 0);
        if (got <= 0)
            return false;
        filled += static_cast<int>(got);
    }
    return true;
}

// Makes and saves a new address; false when it cannot be kept.
bool createAddress(char* text)
{
    unsigned char bytes[AddressBytes];
    if (!randomBytes(bytes, AddressBytes))
        return false;
    // Locally administered (bit 1 set), unicast (bit 0 clear).
    bytes[0] = static_cast<unsigned char>((bytes[0] | 0x02) & ~0x01);
    std::snprintf(text, AddressTextLength + 1, "%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2],
                  bytes[3], bytes[4], bytes[5]);
    try
    {
        io::AppDataOutputStream out(DeviceIDImpl::AddressFile);
        // No NUL or newline is written, so a later read gets exactly 17 bytes.
        out.write(text, AddressTextLength);
        out.close();
        return true;
    }
    catch (const io::IOException&)
    {
        return false;
    }
}

lang::Array<char> toArray(const char* text, int length)
{
    lang::Array<char> chars;
    chars.resize(length);
    for (int i = 0; i < length; ++i)
        chars[i] = text[i];
    return chars;
}

} // namespace

bool DeviceIDImpl::IsAddressText(const char* text, int length)
{
    if (length != AddressTextLength)
        return false;
    for (int i = 0; i < length; ++i)
    {
        const char c = text[i];
        // Positions 2, 5, 8, 11 and 14 must be colons, the rest digits or upper-case A to F, so
        // lower-case hex is refused.
        if (i % 3 == 2)
        {
            if (c != ':')
                return false;
        }
        else if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'A' || c > 'F'))
        {
            return false;
        }
    }
    return true;
}

lang::Array<char> DeviceIDImpl::getDeviceID() const
{
    lang::MutexLock lock(addressMutex());
    // Room for the 18 bytes read plus one, zeroed so unread bytes are defined.
    char text[AddressTextLength + 2] = {};
    const int length = readAddressFile(text);
    if (IsAddressText(text, length))
        return toArray(text, length);
    // A file that is there but unusable is kept for inspection, never overwritten.
    if (io::AppData::Exists(AddressFile) && !setAside())
        return toArray(Unavailable, static_cast<int>(std::strlen(Unavailable)));
    if (!createAddress(text))
        return toArray(Unavailable, static_cast<int>(std::strlen(Unavailable)));
    return toArray(text, AddressTextLength);
}

DeviceID::DeviceID() : m_impl(new DeviceIDImpl)
{
}

lang::String DeviceID::getDeviceIDHash() const
{
    const lang::Array<char> address = m_impl->getDeviceID();
    // The array carries no NUL, so its length is passed explicitly.
    const lang::String text(address.data(), static_cast<unsigned>(address.size()));
    return crypto::SHA1().getHashAsHex(text);
}

} // namespace pf
