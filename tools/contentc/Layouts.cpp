#include "Layouts.h"

#include <DataDictionary/DataDictionary.h>

#include <lang/Array.h>
#include <lang/String.h>

namespace contentc
{

void BuildLayouts(const fs::path& content, const Output& out)
{
    for (const fs::path& file : SortedFiles(content / "layouts", ".plist"))
    {
        const std::string text = ReadSource(file);
        Containers::DataDictionary layout;
        if (!layout.FromString(lang::String(text.c_str())) || layout.Size() == 0)
            throw SourceError(file.string(), 0, "not a property list of layout entries");
        lang::Array<unsigned char> cipher;
        layout.Encipher(cipher);
        out.write("Common/XML/" + file.stem().string() + ".xml", cipher.data(), static_cast<size_t>(cipher.size()));
    }
}

} // namespace contentc
