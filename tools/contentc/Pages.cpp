/*
 * Builds each sprite page from its ".page" recipe. It reads the recipe, picks a PVR pixel format
 * whose file fits MaxPageFileBytes, parses the frame table, draws each frame's art onto one
 * canvas, and writes the page as a ".pvr" image plus an enciphered plist that maps frame names to
 * rectangles. BuildPages walks the recipes in sorted order and calls BuildPage for each one.
 * Before drawing, BuildPage checks frame names against the art group and rejects duplicate,
 * out-of-bounds and overlapping frames, and it can run the item shape check on the finished
 * canvas. Every failure is thrown as a SourceError naming the file, with a line when one is known.
 */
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

// One recipe as read. An empty page, frames or art, or a width of 0, means the entry was missing,
// and ReadPageRecipe rejects that at the end.
struct PageRecipe
{
    std::string page;
    int width = 0;
    int height = 0;
    std::string format = "auto";
    fs::path frames;
    int framesLine = 0;
    std::string art;
    bool checkItemShapes = false;
};

// The count includes the key itself, so "size W H" needs three words, and a missing or extra word
// fails with the expected form.
void Expect(const fs::path& file, const SourceLine& line, size_t count, const char* form)
{
    if (line.words.size() != count)
        throw SourceError(file.string(), line.number, std::string("expected \"") + form + "\"");
}

// A later line with the same key overwrites an earlier one. Height is not checked at the end
// because "size" always sets width and height together.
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
            // The test is on the text alone: any "..", even inside a name such as "a..b", or a
            // leading slash is refused.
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
            // The table path is taken relative to the recipe's folder and normalised, so reading
            // and error messages use the same form.
            recipe.frames = (path.parent_path() / line.words[1]).lexically_normal();
            recipe.framesLine = line.number;
        }
        else if (key == "art")
        {
            Expect(path, line, 2, "art GROUP");
            recipe.art = line.words[1];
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
        else
        {
            throw SourceError(path.string(), line.number, "unknown entry \"" + key + "\"");
        }
    }
    if (recipe.page.empty() || recipe.width == 0 || recipe.frames.empty() || recipe.art.empty())
        throw SourceError(path.string(), 0, "a page needs \"page\", \"size\", \"frames\" and \"art\"");
    return recipe;
}

// "auto" tries Rgba8888 first and falls back to Rgba4444. The error reports the Rgba4444 size
// because that was the last format tried. Rgb565 is only used when it is named.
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

// Each item's picture against its physics shape (ItemShapes.h): every case
// must overlap its bodies with an intersection over union of 0.85 at least,
// and show opaque art at each point where a rope ties to it.
// The bodies' masks go with the previews.
void CheckItemShapes(const fs::path& path, const PageRecipe& recipe, const gw::CountedArray<gw::Frame>& frames,
                     const std::vector<std::string>& names, const Canvas& canvas, const fs::path& previews)
{
    // The page wraps the canvas's pixel buffer for the shape code, so it must not outlive the
    // canvas.
    ItemPage page;
    page.width = canvas.width();
    page.height = canvas.height();
    page.rgba = canvas.pixels().data();
    // Rects hold left, bottom, right and top. They become x, y, width and height as ints, the same
    // conversion BuildPage uses.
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
        // The mask of each case is written before that case is checked, so the masks up to and
        // including a failing case still reach the previews.
        if (!previews.empty())
        {
            const int side = 320;
            Canvas mask(side, side);
            mask.put(0, 0, ItemBodyMask(c, side, side).data(), side, side);
            Output(previews).write("item-bodies/" + std::string(c.name) + ".png", mask.encodePng());
        }
        // Every part's frame is range-checked before measuring, so both MeasureItemShape and the
        // names lookup below stay inside the table.
        for (const ItemPart& part : c.parts)
            if (part.frame < 0 || part.frame >= frames.count)
                throw SourceError(recipe.frames.string(), 0,
                                  "the shape check of the " + std::string(c.name) + " names frame " +
                                      std::to_string(part.frame) + ", which the table lacks");
        const ItemShapeMatch match = MeasureItemShape(c, page);
        if (match.iou < 0.85)
        {
            // The first part's frame names the SVG to blame. The path climbs from
            // content/sprites/pages/<recipe> up to content and then into art/<group>.
            const std::string frame = names[static_cast<size_t>(c.parts.front().frame)];
            throw SourceError((path.parent_path().parent_path().parent_path() / "art" / recipe.art / (frame + ".svg")).string(), 0,
                              "the picture of the " + std::string(c.name) + " fails the shape check: it overlaps its physics shape with an intersection over union of " +
                                  std::to_string(match.iou).substr(0, 4) + ", below 0.85 (body " +
                                  std::to_string(match.bodyPixels) + " pixels, picture " +
                                  std::to_string(match.picturePixels) + ")");
        }
        // A rope ties where the picture shows something to tie to.
        for (const TiePointMatch& tie : MeasureTiePoints(c, page))
            if (!tie.onPicture)
            {
                const std::string frame = names[static_cast<size_t>(c.parts.front().frame)];
                throw SourceError((path.parent_path().parent_path().parent_path() / "art" / recipe.art / (frame + ".svg")).string(), 0,
                                  "the picture of the " + std::string(c.name) + " shows nothing at its tie point " +
                                      std::to_string(tie.point) + " (" + std::to_string(tie.x).substr(0, 6) + ", " +
                                      std::to_string(tie.y).substr(0, 6) + " m from its origin), where a rope ties");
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
    // On failure the parser's message is split into a line number and a reason, so the SourceError
    // can point into the table.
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
    // Every line that is not blank and does not start with '#' counts as one frame, so lines[i]
    // matches frames[i] only while each such line holds exactly one frame.
    int number = 0;
    for (const std::string& line : SplitLines(table))
    {
        ++number;
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] != '#')
            lines.push_back(number);
    }

    const std::unique_ptr<ArtGroup> art = std::make_unique<ArtGroup>(content, recipe.art, &texts, fontFolder);
    // Checked before any drawing, so a name that the art group cannot supply fails early, with the
    // table's line numbers.
    art->checkNames(recipe.frames, names, lines);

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
        // Each frame must be at least one pixel in each direction and lie inside the page. For
        // example, x 500 with w 20 on a 512-wide page gives 520, which is more than 512, and
        // fails.
        if (w < 1 || h < 1 || x + w > recipe.width || y + h > recipe.height)
            throw SourceError(recipe.frames.string(), lines[static_cast<size_t>(i)],
                              "frame " + name + " lies outside its " + std::to_string(recipe.width) + " x " +
                                  std::to_string(recipe.height) + " page");
        // Two frames on the same pixels would draw over each other's picture.
        for (int k = 0; k < i; ++k)
        {
            const gw::Rect& o = frames[k].rect;
            // Rectangles are half-open. A frame ending at x 64 and one starting at 64 only touch,
            // so they pass. Each frame is tested against every earlier one.
            if (x < o.right && o.left < x + w && y < o.top && o.bottom < y + h)
                throw SourceError(recipe.frames.string(), lines[static_cast<size_t>(i)],
                                  "frame " + name + " overlaps frame " + names[static_cast<size_t>(k)]);
        }
        art->draw(canvas, name, x, y, w, h);

        Containers::DataDictionary* entry = new Containers::DataDictionary();
        // The rectangle is written as "{{x,y},{w,h}}", for example "{{0,0},{64,32}}" for a 64 by
        // 32 frame at the corner.
        entry->AddValueString("frame", lang::String(("{{" + std::to_string(x) + "," + std::to_string(y) + "},{" +
                                                     std::to_string(w) + "," + std::to_string(h) + "}}")
                                                        .c_str()));
        frameList->AddValueDictionary(lang::String(name.c_str()), entry);
    }

    // This runs after every frame is drawn, because the check reads the finished canvas pixels.
    if (recipe.checkItemShapes)
        CheckItemShapes(path, recipe, frames, names, canvas, previews);

    // Nothing of the page goes to out until every check has passed. Only the preview masks may
    // already have been written.
    out.write(recipe.page + ".pvr", EncodePvr(canvas, type));
    lang::Array<unsigned char> cipher;
    plist.Encipher(cipher);
    out.write(recipe.page + ".plist", cipher.data(), static_cast<size_t>(cipher.size()));
    if (!previews.empty())
        Output(previews).write(recipe.page + ".png", canvas.encodePng());
    // The canvas is moved last, after its encodings and the PNG preview have used it.
    contact.push_back(Preview{recipe.page, std::move(canvas)});
}

} // namespace

void BuildPages(const fs::path& content, const TextSet& texts, const fs::path& fontFolder, const Output& out,
                const fs::path& previews, std::vector<Preview>& contact)
{
    // SortedFiles gives a fixed order, so the contact list and any first error are the same on
    // every run.
    for (const fs::path& recipe : SortedFiles(content / "sprites" / "pages", ".page"))
        BuildPage(recipe, content, texts, fontFolder, out, previews, contact);
}

} // namespace contentc
