#include "Pages.h"

#include "Art.h"
#include "Canvas.h"
#include "ItemShapes.h"

#include <DataDictionary/DataDictionary.h>
#include <Simulation/CountedArray.h>
#include <Simulation/FrameTable.h>

#include <lang/Array.h>

#include <map>
#include <memory>
#include <set>

namespace contentc
{

namespace
{

struct Style
{
    Shape shape = Shape::Round;
    bool autoFill = true;
    Color fill;
    Color outline{32, 48, 64, 255};
    float outlineWidth = 2.0f;
};

struct PageRecipe
{
    std::string page;
    int width = 0;
    int height = 0;
    std::string format = "auto";
    fs::path frames;
    int framesLine = 0;
    std::map<std::string, Style> styles;
    std::string art;
    bool artFallback = false;
    bool checkItemShapes = false;
};

// A light colour of its own for each name (FNV-1a hash of the name).
Color NameColor(const std::string& name)
{
    uint32_t h = 2166136261u;
    for (char c : name)
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return Color{static_cast<uint8_t>(96 + (h & 0x7F)), static_cast<uint8_t>(96 + ((h >> 8) & 0x7F)),
                 static_cast<uint8_t>(96 + ((h >> 16) & 0x7F)), 255};
}

void Expect(const fs::path& file, const SourceLine& line, size_t count, const char* form)
{
    if (line.words.size() != count)
        throw SourceError(file.string(), line.number, std::string("expected \"") + form + "\"");
}

PageRecipe ReadPageRecipe(const fs::path& path)
{
    PageRecipe recipe;
    for (const SourceLine& line : ReadRecipe(path))
    {
        const std::string& key = line.words[0];
        if (key == "page")
        {
            Expect(path, line, 2, "page PATH");
            recipe.page = line.words[1];
            if (recipe.page.empty() || recipe.page.find("..") != std::string::npos || recipe.page.front() == '/')
                throw SourceError(path.string(), line.number, "the page path must stay inside the bundle");
        }
        else if (key == "size")
        {
            Expect(path, line, 3, "size WIDTH HEIGHT");
            recipe.width = ParseInt(path, line.number, line.words[1], 1, gw::FrameTableUtils::MaxPixels, "width");
            recipe.height = ParseInt(path, line.number, line.words[2], 1, gw::FrameTableUtils::MaxPixels, "height");
        }
        else if (key == "format")
        {
            Expect(path, line, 2, "format auto|rgba8888|rgba4444|rgb565");
            recipe.format = line.words[1];
            if (recipe.format != "auto" && recipe.format != "rgba8888" && recipe.format != "rgba4444" &&
                recipe.format != "rgb565")
                throw SourceError(path.string(), line.number,
                                  "unknown format \"" + recipe.format + "\" (auto, rgba8888, rgba4444 or rgb565)");
        }
        else if (key == "frames")
        {
            Expect(path, line, 2, "frames TABLE");
            recipe.frames = (path.parent_path() / line.words[1]).lexically_normal();
            recipe.framesLine = line.number;
        }
        else if (key == "art")
        {
            if (line.words.size() != 2 && !(line.words.size() == 3 && line.words[2] == "fallback"))
                throw SourceError(path.string(), line.number, "expected \"art GROUP [fallback]\"");
            recipe.art = line.words[1];
            recipe.artFallback = line.words.size() == 3;
            if (recipe.art.empty() || recipe.art.find("..") != std::string::npos || recipe.art.front() == '/')
                throw SourceError(path.string(), line.number, "the art group must stay inside content/art");
        }
        else if (key == "check")
        {
            Expect(path, line, 2, "check item-shapes");
            if (line.words[1] != "item-shapes")
                throw SourceError(path.string(), line.number, "unknown check \"" + line.words[1] + "\" (item-shapes)");
            recipe.checkItemShapes = true;
        }
        else if (key == "style")
        {
            Expect(path, line, 6, "style PREFIX SHAPE FILL OUTLINE WIDTH");
            Style style;
            style.shape = ParseShape(path, line.number, line.words[2]);
            style.autoFill = line.words[3] == "auto";
            if (!style.autoFill)
                style.fill = ParseColor(path, line.number, line.words[3]);
            style.outline = ParseColor(path, line.number, line.words[4]);
            style.outlineWidth =
                static_cast<float>(ParseNumber(path, line.number, line.words[5], 0.0, 16.0, "outline width"));
            recipe.styles[line.words[1] == "*" ? std::string() : line.words[1]] = style;
        }
        else
        {
            throw SourceError(path.string(), line.number, "unknown entry \"" + key + "\"");
        }
    }
    if (recipe.page.empty() || recipe.width == 0 || recipe.frames.empty())
        throw SourceError(path.string(), 0, "a page needs \"page\", \"size\" and \"frames\"");
    return recipe;
}

const Style& StyleOf(const PageRecipe& recipe, const std::string& name)
{
    static const Style fallback;
    const Style* best = &fallback;
    size_t bestLength = 0;
    bool found = false;
    for (const auto& [prefix, style] : recipe.styles)
    {
        if (name.compare(0, prefix.size(), prefix) == 0 && (!found || prefix.size() > bestLength))
        {
            best = &style;
            bestLength = prefix.size();
            found = true;
        }
    }
    return *best;
}

PvrType ChooseType(const fs::path& path, const PageRecipe& recipe)
{
    const std::string limit = " bytes, more than the game's texture scratch of 4718592 bytes";
    if (recipe.format == "auto")
    {
        if (PvrFileSize(recipe.width, recipe.height, PvrType::Rgba8888) <= MaxPageFileBytes)
            return PvrType::Rgba8888;
        if (PvrFileSize(recipe.width, recipe.height, PvrType::Rgba4444) <= MaxPageFileBytes)
            return PvrType::Rgba4444;
        throw SourceError(path.string(), 0,
                          "page file of " + std::to_string(PvrFileSize(recipe.width, recipe.height, PvrType::Rgba4444)) +
                              limit);
    }
    const PvrType type = recipe.format == "rgba8888"   ? PvrType::Rgba8888
                         : recipe.format == "rgba4444" ? PvrType::Rgba4444
                                                       : PvrType::Rgb565;
    const long long size = PvrFileSize(recipe.width, recipe.height, type);
    if (size > MaxPageFileBytes)
        throw SourceError(path.string(), 0, "page file of " + std::to_string(size) + limit);
    return type;
}

// Each item's picture against its physics shape (ItemShapes.h): a case whose
// frames are all drawn from art must overlap its bodies with an intersection
// over union of 0.85 at least. The bodies' masks go with the previews.
void CheckItemShapes(const fs::path& path, const PageRecipe& recipe, const gw::CountedArray<gw::Frame>& frames,
                     const std::vector<std::string>& names, const ArtGroup* art, const Canvas& canvas,
                     const fs::path& previews)
{
    ItemPage page;
    page.width = canvas.width();
    page.height = canvas.height();
    page.rgba = canvas.pixels().data();
    for (int i = 0; i < frames.count; ++i)
    {
        const gw::Rect& r = frames[i].rect;
        page.frames.push_back({static_cast<int>(r.left), static_cast<int>(r.bottom), static_cast<int>(r.right - r.left),
                               static_cast<int>(r.top - r.bottom)});
    }
    if (!SetUpItemTemplates(page.frames))
        throw SourceError(recipe.frames.string(), 0, "the frame table cannot size the items' physics");
    for (const ItemShapeCase& c : ItemShapeCases())
    {
        if (!previews.empty())
        {
            const int side = 320;
            Canvas mask(side, side);
            mask.put(0, 0, ItemBodyMask(c, side, side).data(), side, side);
            Output(previews).write("item-bodies/" + std::string(c.name) + ".png", mask.encodePng());
        }
        bool drawn = art != nullptr;
        for (const ItemPart& part : c.parts)
            drawn = drawn && part.frame < frames.count && art->has(names[static_cast<size_t>(part.frame)]);
        if (!drawn)
            continue;
        const ItemShapeMatch match = MeasureItemShape(c, page);
        if (match.iou < 0.85)
        {
            const std::string frame = names[static_cast<size_t>(c.parts.front().frame)];
            throw SourceError((path.parent_path().parent_path().parent_path() / "art" / recipe.art / (frame + ".svg")).string(), 0,
                              "the picture of the " + std::string(c.name) + " fails the shape check: it overlaps its physics shape with an intersection over union of " +
                                  std::to_string(match.iou).substr(0, 4) + ", below 0.85 (body " +
                                  std::to_string(match.bodyPixels) + " pixels, picture " +
                                  std::to_string(match.picturePixels) + ")");
        }
    }
}

void BuildPage(const fs::path& path, const fs::path& content, const TextSet& texts, const fs::path& fontFolder,
               const Output& out, const fs::path& previews, std::vector<Preview>& contact)
{
    const PageRecipe recipe = ReadPageRecipe(path);
    const PvrType type = ChooseType(path, recipe);

    const std::string table = ReadSource(recipe.frames);
    gw::CountedArrayStorage<gw::Frame, MaxPageFrames> frames;
    std::vector<std::string> names;
    std::string error;
    if (!gw::FrameTableUtils::Parse(table.data(), table.size(), frames, &names, error))
    {
        // The table's message names its line: "frame table line N: reason".
        const std::string prefix = "frame table line ";
        int line = 0;
        std::string reason = error;
        if (error.compare(0, prefix.size(), prefix) == 0)
        {
            line = std::atoi(error.c_str() + prefix.size());
            const size_t colon = error.find(": ");
            reason = colon == std::string::npos ? error : error.substr(colon + 2);
        }
        if (reason == "too many frames")
            reason = "more than 256 frames: the game screen's frame table holds 256";
        throw SourceError(recipe.frames.string(), line, reason);
    }

    // Line numbers of the frames, for messages about a frame.
    std::vector<int> lines;
    int number = 0;
    for (const std::string& line : SplitLines(table))
    {
        ++number;
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] != '#')
            lines.push_back(number);
    }

    std::unique_ptr<ArtGroup> art;
    if (!recipe.art.empty())
    {
        art = std::make_unique<ArtGroup>(content, recipe.art, &texts, fontFolder);
        if (!recipe.artFallback)
            art->checkNames(recipe.frames, names, lines);
    }

    Canvas canvas(recipe.width, recipe.height);
    Containers::DataDictionary* frameList = new Containers::DataDictionary();
    Containers::DataDictionary plist;
    plist.AddValueDictionary("frames", frameList);
    std::set<std::string> seen;
    for (int i = 0; i < frames.count; ++i)
    {
        const gw::Rect& r = frames[i].rect;
        const int x = static_cast<int>(r.left);
        const int y = static_cast<int>(r.bottom);
        const int w = static_cast<int>(r.right - r.left);
        const int h = static_cast<int>(r.top - r.bottom);
        const std::string& name = names[static_cast<size_t>(i)];
        // A repeated key would keep its first place in the frame list and
        // shift the index of every later frame.
        if (!seen.insert(name).second)
            throw SourceError(recipe.frames.string(), lines[static_cast<size_t>(i)],
                              "frame name " + name + " used twice");
        if (w < 1 || h < 1 || x + w > recipe.width || y + h > recipe.height)
            throw SourceError(recipe.frames.string(), lines[static_cast<size_t>(i)],
                              "frame " + name + " lies outside its " + std::to_string(recipe.width) + " x " +
                                  std::to_string(recipe.height) + " page");
        if (art && art->has(name))
        {
            art->draw(canvas, name, x, y, w, h);
        }
        else
        {
            const Style& style = StyleOf(recipe, name);
            canvas.drawShape(style.shape, x, y, w, h, style.autoFill ? NameColor(name) : style.fill, style.outline,
                             style.outlineWidth);
        }

        Containers::DataDictionary* entry = new Containers::DataDictionary();
        entry->AddValueString("frame", lang::String(("{{" + std::to_string(x) + "," + std::to_string(y) + "},{" +
                                                     std::to_string(w) + "," + std::to_string(h) + "}}")
                                                        .c_str()));
        frameList->AddValueDictionary(lang::String(name.c_str()), entry);
    }

    if (recipe.checkItemShapes)
        CheckItemShapes(path, recipe, frames, names, art.get(), canvas, previews);

    out.write(recipe.page + ".pvr", EncodePvr(canvas, type));
    lang::Array<unsigned char> cipher;
    plist.Encipher(cipher);
    out.write(recipe.page + ".plist", cipher.data(), static_cast<size_t>(cipher.size()));
    if (!previews.empty())
        Output(previews).write(recipe.page + ".png", canvas.encodePng());
    contact.push_back(Preview{recipe.page, std::move(canvas)});
}

} // namespace

void BuildPages(const fs::path& content, const TextSet& texts, const fs::path& fontFolder, const Output& out,
                const fs::path& previews, std::vector<Preview>& contact)
{
    for (const fs::path& recipe : SortedFiles(content / "sprites" / "pages", ".page"))
        BuildPage(recipe, content, texts, fontFolder, out, previews, contact);
}

} // namespace contentc
