// Fuzz target of the bitmap-font reader: any bytes, read as a font file
// beside its image, either build a font or fail with lang::Exception; never
// assert, crash or read outside the data. A font that reads measures,
// filters and draws a few texts, glyphs or not, whole and in ranges.
#include <zo3d/game/AssetTestSupport.h>

#include <game/Anchor.h>
#include <game/BitmapFont.h>

#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <lang/String.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    assettest::AssetContext context;
    lang::Ptr<game::BitmapFont> font;
    try
    {
        font = new game::BitmapFont(&context, "fuzz/ui/font.dat", data, static_cast<int>(size));
    }
    catch (const lang::Exception&)
    {
        return 0;
    }
    const char* const texts[] = {"", "ABC", "AxB", "Hello, World!", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80"};
    for (const char* text : texts)
    {
        font->getStringWidth(text, 0, 2147483647);
        font->getStringWidth(text, 1, 2);
        font->getStringWidth(text, -1, 0);
        font->filter(text);
        for (int v = game::Anchor::TOP; v <= game::Anchor::VPIVOT; ++v)
            font->drawString(&context, text, 5.0f, 6.0f, game::Anchor(v, v % 4));
        font->drawString(&context, text, 2, 5, 0.0f, 0.0f, game::Anchor());
    }
    for (int code = 0; code < 0x10000; code += 97)
        font->isCharacterSupported(static_cast<short>(code));
    return 0;
}
