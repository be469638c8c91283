// Fuzz target of the text-set reader: any bytes, read as a text file, must
// load or fail with lang::Exception; never assert, crash or leave the buffer.
#include <game/TextGroup.h>
#include <game/TextGroupSet.h>

#include <lang/Exception.h>
#include <lang/Ptr.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    lang::Ptr<game::TextGroupSet> set = new game::TextGroupSet("fuzz.dat", data, static_cast<int>(size));
    try
    {
        set->loadLocaleCodes();
    }
    catch (const lang::Exception&)
    {
        return 0;
    }

    const lang::Array<lang::String> locales = set->getLocales();
    const int count = locales.size() < 16 ? locales.size() : 16;
    for (int i = 0; i < count; ++i)
    {
        try
        {
            if (game::TextGroup* group = set->loadTextGroup(locales[i]))
            {
                group->get("MISSING_ID");
                group->get(locales[i]);
            }
            set->getTextGroup(locales[i]);
        }
        catch (const lang::Exception&)
        {
        }
    }
    try
    {
        set->loadTextGroup("ALL");
    }
    catch (const lang::Exception&)
    {
    }
    for (int i = 0; i < count; ++i)
    {
        try
        {
            set->releaseTextGroup(locales[i]);
        }
        catch (const lang::Exception&)
        {
        }
    }
    set->releaseTextGroup("ALL");
    return 0;
}
