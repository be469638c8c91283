// Fuzzes the labels' row breaking with titles as they come from downloads:
// the first bytes choose the label's width (1 to 300 pixels), the letter and
// row limits and automatic width, the rest is the text (any bytes: invalid
// UTF-8, four-byte characters, long runs without spaces, only spaces). The
// font is a fixture font of known advances. Whatever the bytes, breaking
// ends, every row is valid UTF-8 and there is at least one row; the empty
// text gives exactly one, empty, row (a label without text shows one).

#include <zo3d/game/AssetTestSupport.h>

#include <WDLabelView.h>

#include <game/BitmapFont.h>
#include <lang/Ptr.h>

#include <cstdint>
#include <cstdlib>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool ValidUtf8(const lang::String& text)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
    const int n = text.size();
    for (int i = 0; i < n;)
    {
        const unsigned char c = s[i];
        int length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > n)
            return false;
        for (int k = 1; k < length; ++k)
        {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

game::BitmapFont* FixtureFont()
{
    static assettest::AssetContext context;
    static lang::Ptr<game::BitmapFont> font;
    if (!font)
    {
        // Letters 10 wide, digits 6, "." 4, space 8, "\xC3\xA9" 12; anything else has no glyph.
        std::vector<assettest::GlyphRow> glyphs;
        for (int c = 'a'; c <= 'z'; ++c)
            glyphs.push_back({c, 0, 0, 10, 16, 12});
        for (int c = '0'; c <= '9'; ++c)
            glyphs.push_back({c, 0, 0, 6, 16, 12});
        glyphs.push_back({'.', 0, 0, 4, 16, 12});
        glyphs.push_back({' ', 0, 0, 8, 16, 12});
        glyphs.push_back({0xE9, 0, 0, 12, 16, 12});
        const assettest::Bytes bytes = assettest::fontFile("font.png", 20, 1, glyphs);
        font = new game::BitmapFont(&context, "fixture.dat", bytes.data(), static_cast<int>(bytes.size()));
    }
    return font;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    UI::LabelView::WrapSettings settings;
    settings.width = static_cast<float>(1 + (data[0] | (data[1] << 8)) % 300);
    settings.maxLetters = static_cast<int>(data[2] % 16) - 1;
    settings.maxRows = static_cast<int>(data[3] % 8) - 1;
    settings.autoWidth = (data[3] & 0x80) != 0;
    const lang::String text(reinterpret_cast<const char*>(data + 4), static_cast<unsigned>(size - 4));

    lang::Array<lang::String> rows;
    UI::LabelView::BreakIntoRows(*FixtureFont(), text, settings, rows);
    for (int i = 0; i < rows.size(); ++i)
        Check(ValidUtf8(rows[i]));
    Check(rows.size() >= 1);
    Check(text.size() > 0 || (rows.size() == 1 && rows[0].size() == 0));
    return 0;
}
