#include <App/PlaceholderScene.h>

#include <gr/Context.h>

#include <cctype>
#include <cstring>

namespace
{

// 3 x 5 block letters, one row a digit of three bits (left bit first).
const char* glyph(char c)
{
    static const char* const LETTERS[26] = {
        "75755", "65656", "74447", "65556", "74647", "74644", "74557", "55755", "72227", "11157", "55655", "44447",
        "57555", "75555", "75557", "75744", "75571", "75655", "74717", "72222", "55557", "55552", "55575", "55255",
        "55222", "71247"};
    // Only uppercase A to Z have glyphs. Draw uppercases each character first, and anything else
    // gets null.
    if (c >= 'A' && c <= 'Z')
        return LETTERS[c - 'A'];
    return nullptr;
}

} // namespace

PlaceholderScene::PlaceholderScene(const char* name, uint32_t colour) : m_name(name), m_colour(colour)
{
}

PlaceholderScene* PlaceholderScene::Create(const char* name)
{
    const uint32_t colour = ColourFor(name);
    // Names are matched exactly and case-sensitively. Any other name gets the plain placeholder.
    for (const char* level : {"GameScene", "SandboxScene"})
        if (std::strcmp(name, level) == 0)
            return new PlaceholderLevelScene(name, colour);
    for (const char* list : {"MyWidgetronsScene", "ZorizOvIrozezorirScene", "FeaturedLevelsScene"})
        if (std::strcmp(name, list) == 0)
            return new PlaceholderListScene(name, colour);
    return new PlaceholderScene(name, colour);
}

uint32_t PlaceholderScene::ColourFor(const char* name)
{
    // A hash of the name picks mid-range channels that RGB 565 holds exactly.
    uint32_t h = 2166136261u;
    for (const char* p = name; *p; ++p)
        h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    // With k from 0 to 7, red and blue run 0x40 to 0xB0 in steps of 0x10 and green 0x40 to 0xCC in
    // steps of 0x14. The 565 masks therefore never change a value.
    const uint32_t r = (0x40 + (h & 0x7) * 0x10) & 0xF8;
    const uint32_t g = (0x40 + ((h >> 3) & 0x7) * 0x14) & 0xFC;
    const uint32_t b = (0x40 + ((h >> 6) & 0x7) * 0x10) & 0xF8;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

void PlaceholderScene::Draw(gr::Context* context)
{
    context->fillRect2D(m_colour, 0, 0, context->width(), context->height());
    const int cell = 8;
    const int length = static_cast<int>(std::strlen(m_name.c_str()));
    // Each character advances four cells (three columns plus a gap) of 8 pixels. For example, 9
    // characters take 288 pixels and start at x = 368 on a 1024-wide screen.
    int x = (context->width() - length * 4 * cell) / 2;
    const int y = context->height() / 2 - 5 * cell / 2;
    for (const char* p = m_name.c_str(); *p; ++p, x += 4 * cell)
    {
        const char* rows = glyph(static_cast<char>(std::toupper(static_cast<unsigned char>(*p))));
        // Characters without a glyph draw nothing but still take their place, so the spacing stays
        // even.
        if (!rows)
            continue;
        for (int row = 0; row < 5; ++row)
        {
            const int bits = rows[row] - '0';
            for (int col = 0; col < 3; ++col)
            {
                // Column 0 tests bit 4, so each row digit reads left bit first.
                if (bits & (4 >> col))
                    context->fillRect2D(0xFFFFFFFFu, x + col * cell, y + row * cell, cell, cell);
            }
        }
    }
    // The base scene draws after the fill and the letters, so its children appear on top.
    UI::Scene::Draw(context);
}
