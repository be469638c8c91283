// Fuzzes reading property-list text: any input is either refused, leaving the
// dictionary as it was, or accepted; whatever is accepted must print to a text
// that reads back.

#include <DataDictionary/DataDictionary.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool SameText(const lang::String& a, const lang::String& b)
{
    return a.length() == b.length() && std::memcmp(a.data(), b.data(), a.length()) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;

    Containers::DataDictionary dictionary;
    dictionary.AddValueInteger("keep", 1);
    lang::String before;
    dictionary.ToString(before);

    const lang::String input(reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
    const bool accepted = dictionary.FromString(input);
    Check(dictionary.Size() == dictionary.GetKeys().size());

    lang::String printed;
    dictionary.ToString(printed);
    if (!accepted)
    {
        Check(SameText(before, printed));
        return 0;
    }

    Containers::DataDictionary copy;
    Check(copy.FromString(printed));
    return 0;
}
