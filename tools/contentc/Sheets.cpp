/*
 * Builds sprite sheets and composite-sprite sets. Each ".sheet" recipe gives an art group and
 * sprite sizes; the names are checked against that group, the boxes are shelf-packed into one
 * picture, each sprite is drawn there from its SVG picture, and a "SPRT" container plus the PNG
 * picture are written. While sheets are built, a map from sprite name to sheet stem is filled;
 * sets are read only after every sheet, so a ".comp" part may name a sprite of any sheet. Sets
 * write a "COMP" container of named composites, each a list of sprites at offsets.
 */
#include "Sheets.h"

#include "Art.h"
#include "Canvas.h"
#include "Texts.h"

#include <game/ContainerWriter.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace contentc
{

namespace
{

// One "sprite" line; the pivot stays 0 0 when the line gives none.
struct SpriteRecipe
{
    std::string name;
    int line = 0;
    int width = 0;
    int height = 0;
    int pivotX = 0;
    int pivotY = 0;
};

// A name is 1 to 200 characters, each a letter, digit, '_', '-' or '.'.
bool IsName(const std::string& name)
{
    if (name.empty() || name.size() > 200)
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    return true;
}

// Returns the sprite lines in file order and the art group through art. An "art" line may stand
// anywhere in the recipe; a later one replaces an earlier one.
std::vector<SpriteRecipe> ReadSheet(const fs::path& path, std::string& art)
{
    std::vector<SpriteRecipe> sprites;
    std::set<std::string> names;
    const char* form = "sprite NAME WIDTH HEIGHT [pivot X Y]";
    for (const SourceLine& line : ReadRecipe(path))
    {
        const auto& w = line.words;
        if (w[0] == "art" && w.size() == 2)
        {
            art = w[1];
            // Refuses ".." anywhere in the group, and any group that starts with '/'.
            if (art.find("..") != std::string::npos || art.front() == '/')
                throw SourceError(path.string(), line.number, "the art group must stay inside content/art");
            continue;
        }
        // Only the 4-word form and the 7-word form with "pivot X Y" are accepted.
        if (w[0] != "sprite" || (w.size() != 4 && w.size() != 7))
            throw SourceError(path.string(), line.number, std::string("expected \"") + form + "\"");
        SpriteRecipe s;
        s.name = w[1];
        s.line = line.number;
        if (!IsName(s.name))
            throw SourceError(path.string(), line.number, "bad sprite name \"" + s.name + "\"");
        if (!names.insert(s.name).second)
            throw SourceError(path.string(), line.number, "sprite name " + s.name + " used twice");
        // Width and height range from 1 to 2048 pixels.
        s.width = ParseInt(path, line.number, w[2], 1, 2048, "width");
        s.height = ParseInt(path, line.number, w[3], 1, 2048, "height");
        if (w.size() == 7)
        {
            if (w[4] != "pivot")
                throw SourceError(path.string(), line.number, "unknown option \"" + w[4] + "\"");
            s.pivotX = ParseInt(path, line.number, w[5], -4096, 4096, "pivot x");
            s.pivotY = ParseInt(path, line.number, w[6], -4096, 4096, "pivot y");
        }
        sprites.push_back(s);
    }
    if (sprites.empty())
        throw SourceError(path.string(), 0, "a sheet needs one sprite at least");
    if (art.empty())
        throw SourceError(path.string(), 0, "a sheet needs an \"art GROUP\" line: its sprites are drawn from content/art");
    // The sprite count is written as a 16-bit field, so it must fit one.
    if (!game::ContainerWriter::fitsI16(static_cast<long long>(sprites.size())))
        throw SourceError(path.string(), 0, "more than 32767 sprites");
    return sprites;
}

// Every sheet's sprites are added to spriteSheets as it is built, and BuildSet reads that map
// afterwards.
void BuildSheet(const fs::path& path, const fs::path& content, const TextSet& texts, const fs::path& fontFolder,
                const Output& out, const fs::path& previews, std::vector<Preview>& contact,
                std::map<std::string, std::string>& spriteSheets)
{
    std::string artGroup;
    const std::vector<SpriteRecipe> sprites = ReadSheet(path, artGroup);
    ArtGroup art(content, artGroup, &texts, fontFolder);
    {
        std::vector<std::string> names;
        std::vector<int> lines;
        for (const SpriteRecipe& s : sprites)
        {
            names.push_back(s.name);
            lines.push_back(s.line);
        }
        // Every sprite name is checked against the art group, with its recipe line, before any
        // packing or drawing starts.
        art.checkNames(path, names, lines);
    }
    std::vector<PackItem> boxes;
    for (const SpriteRecipe& s : sprites)
    {
        PackItem box;
        box.width = s.width;
        box.height = s.height;
        boxes.push_back(box);
    }
    int width = 0;
    int height = 0;
    // On success, ShelfPack sets the picture size and each box's x and y; boxes[i] stays paired
    // with sprites[i].
    if (!ShelfPack(boxes, 1, 4096, width, height))
        throw SourceError(path.string(), 0, "the sprites do not fit a 4096 x 4096 picture");

    Canvas canvas(width, height);
    for (size_t i = 0; i < sprites.size(); ++i)
        art.draw(canvas, sprites[i].name, boxes[i].x, boxes[i].y, sprites[i].width, sprites[i].height);

    const std::string stem = path.stem().string();
    game::ContainerWriter w;
    w.beginContainer();
    // Layout: the value 1, the PNG's file name, the sprite count, then each sprite's name,
    // position in the picture, size and pivot, in recipe order.
    w.beginChunk("SPRT").i16(1).utf(stem + ".png").i16(static_cast<int>(sprites.size()));
    for (size_t i = 0; i < sprites.size(); ++i)
    {
        const SpriteRecipe& s = sprites[i];
        w.utf(s.name).i16(boxes[i].x).i16(boxes[i].y).i16(s.width).i16(s.height).i16(s.pivotX).i16(s.pivotY);
        // emplace never replaces an entry, so when two sheets use the same sprite name, the sheet
        // built first (in sorted file order) keeps it.
        spriteSheets.emplace(s.name, stem);
    }
    out.write("1024X768/" + stem + ".dat", w.end());
    const std::vector<uint8_t> png = canvas.encodePng();
    out.write("1024X768/" + stem + ".png", png);
    if (!previews.empty())
        Output(previews).write("1024X768/" + stem + ".png", png);
    // The canvas is moved only after its PNG has been encoded and written.
    contact.push_back(Preview{stem, std::move(canvas)});
}

// Reads "compo" lines, each followed by its "part" lines, and writes the composites in file order.
// A part may name a sprite of any sheet, because all sheets are built first.
void BuildSet(const fs::path& path, const std::map<std::string, std::string>& spriteSheets, const Output& out)
{
    struct Part
    {
        std::string sprite;
        int x, y;
    };
    std::vector<std::pair<std::string, std::vector<Part>>> compos;
    std::set<std::string> names;
    for (const SourceLine& line : ReadRecipe(path))
    {
        const auto& w = line.words;
        if (w[0] == "compo" && w.size() == 2)
        {
            if (!IsName(w[1]))
                throw SourceError(path.string(), line.number, "bad composite name \"" + w[1] + "\"");
            if (!names.insert(w[1]).second)
                throw SourceError(path.string(), line.number, "composite name " + w[1] + " used twice");
            // The new composite starts with no parts; the "part" lines that follow are appended to
            // it.
            compos.emplace_back(w[1], std::vector<Part>());
        }
        else if (w[0] == "part" && w.size() == 4)
        {
            // A part belongs to the latest "compo" line, so a part before the first one has
            // nothing to join.
            if (compos.empty())
                throw SourceError(path.string(), line.number, "a part before the first \"compo\"");
            if (!spriteSheets.count(w[1]))
                throw SourceError(path.string(), line.number, "part " + w[1] + " is no sprite of a sheet");
            compos.back().second.push_back(Part{w[1], ParseInt(path, line.number, w[2], -4096, 4096, "x"),
                                                ParseInt(path, line.number, w[3], -4096, 4096, "y")});
        }
        else
        {
            throw SourceError(path.string(), line.number, "expected \"compo NAME\" or \"part SPRITE X Y\"");
        }
    }
    if (compos.empty())
        throw SourceError(path.string(), 0, "a set needs one composite sprite at least");
    // The composite count and each composite's part count are written as 16-bit fields, so each
    // must fit one.
    bool fits = game::ContainerWriter::fitsI16(static_cast<long long>(compos.size()));
    for (const auto& compo : compos)
        fits = fits && game::ContainerWriter::fitsI16(static_cast<long long>(compo.second.size()));
    if (!fits)
        throw SourceError(path.string(), 0, "more than 32767 composite sprites, or parts of one");

    game::ContainerWriter w;
    w.beginContainer();
    // Layout: the value 1, the composite count, then each composite's name, its part count and its
    // parts as sprite name, x and y.
    w.beginChunk("COMP").i16(1).i16(static_cast<int>(compos.size()));
    for (const auto& [name, parts] : compos)
    {
        w.utf(name).i16(static_cast<int>(parts.size()));
        for (const Part& part : parts)
            w.utf(part.sprite).i16(part.x).i16(part.y);
    }
    out.write("1024X768/" + path.stem().string() + ".dat", w.end());
}

} // namespace

// The sheets must all be built before any set is read, since BuildSet checks each part against the
// map the sheets fill.
void BuildSheetsAndSets(const fs::path& content, const TextSet& texts, const fs::path& fontFolder, const Output& out,
                        const fs::path& previews, std::vector<Preview>& contact)
{
    std::map<std::string, std::string> spriteSheets;
    for (const fs::path& sheet : SortedFiles(content / "sprites" / "sheets", ".sheet"))
        BuildSheet(sheet, content, texts, fontFolder, out, previews, contact, spriteSheets);
    for (const fs::path& set : SortedFiles(content / "sprites", ".comp"))
        BuildSet(set, spriteSheets, out);
}

} // namespace contentc
