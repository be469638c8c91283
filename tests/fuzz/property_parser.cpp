// Fuzzes reading a property set: any text is either refused with
// io::IOException or read into pairs, and every lookup on what was read, of
// keys it holds and keys it lacks, answers or throws io::IOException.

#include <io/IOException.h>
#include <io/PropertyParser.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void LookUp(const io::PropertyParser& parser, const char* key)
{
    const bool has = parser.hasKey(key);
    try
    {
        const char* value = parser.getString(key);
        Check(has);
        (void)std::strlen(value);
    }
    catch (const io::IOException&)
    {
        Check(!has);
    }
    try
    {
        Check(std::isfinite(parser.getFloat(key)));
        Check(has);
    }
    catch (const io::IOException&)
    {
    }
    try
    {
        parser.getInt(key);
        Check(has);
    }
    catch (const io::IOException&)
    {
    }
    try
    {
        parser.getBoolean(key);
        Check(has);
    }
    catch (const io::IOException&)
    {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const lang::String text(reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
    try
    {
        io::PropertyParser parser(text, "fuzz");
        Check(parser.text().length() <= text.length());
        for (int i = 0; i < parser.size(); ++i)
        {
            if (i > 0)
                Check(!(parser.pairAt(i) < parser.pairAt(i - 1)));
            // Keys with a NUL byte cannot be asked for as C strings.
            const lang::String& key = parser.pairAt(i).key;
            if (std::strlen(key.c_str()) == static_cast<size_t>(key.length()))
            {
                Check(parser.hasKey(key.c_str()));
                if (i < 64)
                    LookUp(parser, key.c_str());
            }
        }
        for (const char* key : {"", "a", "size", "Size", "zzzz"})
            LookUp(parser, key);
    }
    catch (const io::IOException&)
    {
    }
    return 0;
}
