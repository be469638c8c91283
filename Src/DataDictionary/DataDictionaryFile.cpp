// Enciphered property-list files: reading from the bundle or application
// data, and the atomic save into application data.

#include <DataDictionary/DataDictionary.h>

#include <Simulation/GameParams.h>

#include <io/AppData.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <io/AppDataWriter.h>
#include <io/FileInputStream.h>
#include <io/InputStream.h>
#include <lang/AESUtil.h>
#include <lang/Throwable.h>

#include <cstring>
#include <exception>

namespace Containers
{

namespace
{

/** Largest file Load accepts; property lists are far smaller. */
const int MaxFileBytes = 64 * 1024 * 1024;

/** Reads everything the stream has left into bytes; false when it is too large or ends early. */
bool ReadWhole(io::InputStream& in, lang::Array<unsigned char>& bytes)
{
    const int size = in.available();
    if (size < 0 || size > MaxFileBytes)
        return false;
    bytes.resize(size);
    int done = 0;
    while (done < size)
    {
        const int n = in.read(bytes.data() + done, size - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

bool DataDictionary::Load(const lang::String& path, bool fromBundle)
{
    try
    {
        lang::Array<unsigned char> cipher;
        if (fromBundle)
        {
            io::FileInputStream in(path);
            if (!ReadWhole(in, cipher))
                return false;
        }
        else
        {
            io::AppDataInputStream in(path);
            if (!ReadWhole(in, cipher))
                return false;
        }

        // A wrong key or damaged file deciphers to garbage, which the text
        // check and the parser refuse.
        lang::Array<unsigned char> plain;
        lang::AESUtil aes(lang::AESUtil::KEYLENGTH_256BIT);
        if (!aes.decrypt(gw::GameParams::CryptingKey, cipher, plain))
            return false;
        plain.add(0);
        return ParseText(reinterpret_cast<const char*>(plain.data()));
    }
    catch (const lang::Throwable&)
    {
        return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void DataDictionary::Encipher(lang::Array<unsigned char>& cipher) const
{
    lang::String text;
    ToString(text);

    lang::Array<unsigned char> plain;
    plain.resize(text.length());
    if (text.length() > 0)
        std::memcpy(plain.data(), text.data(), text.length());

    lang::AESUtil aes(lang::AESUtil::KEYLENGTH_256BIT);
    aes.encrypt(gw::GameParams::CryptingKey, plain, cipher);
}

bool DataDictionary::Save(const lang::String& path, bool always) const
{
    lang::Array<unsigned char> cipher;
    Encipher(cipher);

    // Enciphering is deterministic: the same dictionary gives the same bytes,
    // and a file that already holds them is not written again.
    if (!always && io::AppData::HasContent(path, cipher.data(), cipher.size()))
        return true;
    io::AppDataOutputStream out(path);
    out.write(cipher.data(), cipher.size());
    out.close();
    return true;
}

void DataDictionary::SaveInBackground(const lang::String& path) const
{
    lang::Array<unsigned char> cipher;
    Encipher(cipher);
    if (io::AppData::HasContent(path, cipher.data(), cipher.size()))
        return;
    io::AppDataWriter::save(path, cipher.data(), static_cast<size_t>(cipher.size()));
}

} // namespace Containers
