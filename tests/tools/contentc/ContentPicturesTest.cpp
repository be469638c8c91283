// Every image name the game can ask for resolves to a drawn picture: the
// names of the screens' layouts (localised ones in every language of the
// texts), of the page frame tables and of the composite sprites. A picture is
// drawn when its recipe draws from SVG sources (an "art" line) and its
// rectangle on the built picture shows ink; a localised picture differs from
// language to language where its words do.

#include "ContentAssets.h"

#include <DataDictionary/DataDictionary.h>

#include <gr/SurfaceFormat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace content_pictures_test
{

namespace fs = test::fs;

// Root of the content sources; the languages list, the sheet and page recipes, the .comp and
// .frames files and the art folders are all found below it, while built files come from
// test::profile() and test::bundleDir().
const fs::path kContent = ZO_CONTENT_DIR;

// What the layouts' "{0}" patterns are filled with by the screens.
const std::map<std::string, std::vector<std::string>> kPatternValues = {
    {"CHAPTER_ITEMS_{0}", {"CLASSROOM", "BACKYARD", "BEDROOM", "TREEHOUSE"}},
    {"BOOK_{0}",
     {"CLASSROOM", "BACKYARD", "BEDROOM", "TREEHOUSE", "MYWIDGETRONS", "LEVELSOFTHEWEEK", "ZORIZOVIROZEZORIR"}},
    {"LEVEL_FRAME_{0}", {"1", "2", "3", "4"}},
    {"RESULTS_FRAME_{0}", {"1", "2", "3"}},
};

// Names the game's code asks for itself.
const char* const kCodeNames[] = {"BUTTON_LEVELAD", "DEFAULT_THUMBNAIL", "DEFAULT_THUMBNAIL_SMALL"};

// Four bytes per pixel with row y starting at byte y * w * 4; ink() reads the fourth byte of each
// pixel as its opacity.
struct Pixels
{
    int w = 0;
    int h = 0;
    std::vector<uint8_t> rgba;

    // The share of pixels of the rectangle with some opacity, and a hash-like sum to tell pictures apart.
    double ink(const test::Rect16& r) const
    {
        // Counts the pixels whose fourth byte exceeds 24 and divides by the rectangle's area: 5
        // such pixels in a 10 by 10 rectangle give 0.05, above the 0.02 that expectDrawn requires.
        // The rectangle is not clipped, so it must lie within the picture.
        long opaque = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                opaque += rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] > 24;
        return static_cast<double>(opaque) / (static_cast<double>(r.w) * r.h);
    }

    // Appends the rectangle's rows one after another, r.w * 4 bytes each, so two crops compare
    // equal only when their sizes and every byte match; the localised check uses this to tell
    // languages apart.
    std::vector<uint8_t> crop(const test::Rect16& r) const
    {
        std::vector<uint8_t> out;
        for (int y = r.y; y < r.y + r.h; ++y)
            out.insert(out.end(), rgba.begin() + (static_cast<long>(y) * w + r.x) * 4,
                       rgba.begin() + (static_cast<long>(y) * w + r.x + r.w) * 4);
        return out;
    }
};

// Callers pass io::FILEFORMAT_PNG for built sheets and io::FILEFORMAT_PVR for bundle pages; the
// int is cast back to io::FileFormat for test::readRgba.
Pixels readPicture(const fs::path& path, int format)
{
    test::RgbaPicture read = test::readRgba(path, static_cast<io::FileFormat>(format));
    Pixels p;
    p.w = read.width;
    p.h = read.height;
    p.rgba = std::move(read.rgba);
    return p;
}

// A recipe's art group.
std::string artLine(const fs::path& recipe)
{
    // Returns the second word of the first line whose first word is "art"; with no such line it
    // returns "", which World::source treats as a recipe with no SVG source.
    std::istringstream lines(test::readText(recipe));
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string first, group;
        words >> first >> group;
        if (first == "art")
            return group;
    }
    return "";
}

// pixels points into World::images, whose unique_ptr entries keep each Pixels at one address
// however many images are added later.
struct Picture
{
    std::string recipe; // the sheet's or page's name
    test::Rect16 rect;
    const Pixels* pixels = nullptr;
};

class ContentPictures : public ::testing::Test
{
protected:
    // The world is loaded once for the whole suite and shared read-only by both tests;
    // test::setUpGameKeys runs first, before any built file is read.
    static void SetUpTestSuite()
    {
        test::setUpGameKeys();
        s_world = new World;
        s_world->load();
    }
    static void TearDownTestSuite()
    {
        delete s_world;
        s_world = nullptr;
    }

    // load() fills every map, and expectDrawn, collect and the tests only read them afterwards.
    struct World
    {
        std::map<std::string, Picture> pictures;               // every sprite and frame by name
        std::map<std::string, std::unique_ptr<Pixels>> images; // by recipe
        std::map<std::string, std::string> art;                // recipe -> art group
        std::map<std::string, fs::path> recipes;               // recipe -> file
        std::map<std::string, std::vector<std::string>> composites;
        std::vector<std::string> suffixes; // "_EN", "_DE"

        void load()
        {
            // Words are separated by whitespace; a word starting with '#' drops the rest of its
            // line. Every other word contributes its characters from the third on as a suffix, in
            // file order, so suffixes.front() is the first listed language.
            std::istringstream languages(test::readText(kContent / "texts" / "languages"));
            std::string word;
            while (languages >> word)
            {
                if (word[0] == '#')
                {
                    std::getline(languages, word);
                    continue;
                }
                suffixes.push_back(word.substr(2));
            }
            // Each sheet recipe's stem names its built <stem>.dat in the profile, and that file
            // names the PNG holding the sprites. The image is stored before add() so each Picture
            // can point at it.
            for (const auto& entry : fs::directory_iterator(kContent / "sprites" / "sheets"))
            {
                const std::string stem = entry.path().stem().string();
                recipes[stem] = entry.path();
                const test::SheetFile sheet = test::readSheet(test::profile() / (stem + ".dat"));
                images[stem] = std::make_unique<Pixels>(readPicture(test::profile() / sheet.image, io::FILEFORMAT_PNG));
                for (const auto& [name, rect] : sheet.sprites)
                    add(name, stem, rect);
            }
            // Sheets load before pages. add() reports a sprite name held by two sheets, but
            // loadPage silently keeps an earlier holder, so a page frame that shares a sheet
            // sprite's name is dropped.
            for (const auto& entry : fs::directory_iterator(kContent / "sprites" / "pages"))
                loadPage(entry.path());
            // Only .comp files are read, each through its built .dat. Parts are appended in order,
            // so a composite named in two sets gathers the parts of both.
            for (const auto& entry : fs::directory_iterator(kContent / "sprites"))
                if (entry.path().extension() == ".comp")
                    for (const auto& [name, parts] : test::readCompo(test::profile() / (entry.path().stem().string() + ".dat")))
                        for (const test::CompoPart& part : parts)
                            composites[name].push_back(part.sprite);
            // Art groups are read last, when recipes holds both the sheets and the pages.
            for (const auto& [recipe, file] : recipes)
                art[recipe] = artLine(file);
        }

        // A name held twice is reported, and the later recipe then replaces the earlier entry.
        void add(const std::string& name, const std::string& recipe, const test::Rect16& rect)
        {
            EXPECT_EQ(pictures.count(name), 0u) << name << " is a picture of two recipes";
            pictures[name] = Picture{recipe, rect, images[recipe].get()};
        }

        // The last "page " line wins. Its path, relative to the bundle, names both the .pvr
        // picture and the .plist frame table. An ASSERT here returns only from loadPage, so load()
        // goes on with the next page.
        void loadPage(const fs::path& recipe)
        {
            std::istringstream lines(test::readText(recipe));
            std::string line, bundlePath;
            while (std::getline(lines, line))
                if (line.rfind("page ", 0) == 0)
                    bundlePath = line.substr(5);
            ASSERT_FALSE(bundlePath.empty()) << recipe;
            const std::string stem = recipe.stem().string();
            recipes[stem] = recipe;
            images[stem] = std::make_unique<Pixels>(
                readPicture(test::bundleDir() / (bundlePath + ".pvr"), io::FILEFORMAT_PVR));
            Containers::DataDictionary plist;
            ASSERT_TRUE(plist.Load((test::bundleDir() / (bundlePath + ".plist")).string().c_str(), true)) << bundlePath;
            const Containers::DataDictionary* frames = plist.GetValueDictionary("frames");
            ASSERT_NE(frames, nullptr) << bundlePath;
            // A frame string such as "{{2,4},{10,20}}" has its braces and commas turned into
            // spaces, then reads as x 2, y 4, w 10, h 20.
            for (int i = 0; i < frames->Size(); ++i)
            {
                const std::string name = frames->GetKeys()[i].c_str();
                std::string text = frames->GetValueDictionary(i)->GetValueString("frame").c_str();
                std::replace(text.begin(), text.end(), '{', ' ');
                std::replace(text.begin(), text.end(), '}', ' ');
                std::replace(text.begin(), text.end(), ',', ' ');
                std::istringstream numbers(text);
                test::Rect16 r;
                numbers >> r.x >> r.y >> r.w >> r.h;
                // Two pages share one frame table (the location backgrounds): the first keeps the name.
                if (!pictures.count(name))
                    pictures[name] = Picture{stem, r, images[stem].get()};
            }
        }

        // The SVG source a picture of a recipe is drawn from, or "" when it has none.
        fs::path source(const std::string& recipe, const std::string& name) const
        {
            // at() throws for a recipe that load() never saw. The exact name is tried first, then
            // the name without a language suffix: with suffix "_DE", "TITLE_DE" finds TITLE.svg.
            // The size check leaves at least one character before the suffix.
            const std::string group = art.at(recipe);
            if (group.empty())
                return "";
            const fs::path folder = kContent / "art" / group;
            if (fs::exists(folder / (name + ".svg")))
                return folder / (name + ".svg");
            for (const std::string& suffix : suffixes)
                if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                    fs::exists(folder / (name.substr(0, name.size() - suffix.size()) + ".svg")))
                    return folder / (name.substr(0, name.size() - suffix.size()) + ".svg");
            return "";
        }
    };

    static World* s_world;

    // Checks that a name is a drawn picture (or a composite of drawn pictures); where says who asks.
    static void expectDrawn(const std::string& name, const std::string& where)
    {
        const World& w = *s_world;
        auto compo = w.composites.find(name);
        if (compo != w.composites.end())
        {
            for (const std::string& part : compo->second)
                expectDrawn(part, where + " (part of " + name + ")");
            return;
        }
        auto found = w.pictures.find(name);
        if (found == w.pictures.end())
        {
            ADD_FAILURE() << where << " names " << name << ", which no sheet, page or set holds";
            return;
        }
        const Picture& p = found->second;
        EXPECT_GT(p.pixels->ink(p.rect), 0.02) << where << ": " << name << " is blank on " << p.recipe;
        EXPECT_FALSE(w.source(p.recipe, name).empty()) << where << ": " << name << " of " << p.recipe
                                                        << " is no SVG picture";
    }

    // Matches "Image" anywhere in the key, so keys that start with "Localized" and contain "Image"
    // count as well.
    static bool isImageKey(const std::string& key)
    {
        return key.find("Image") != std::string::npos || key == "Background";
    }

    // Every image name of a layout dictionary, with "{0}" patterns filled and localised names in every language.
    static void collect(const Containers::DataDictionary& d, const std::string& where,
                        std::vector<std::pair<std::string, std::string>>& names, std::set<std::string>& localised)
    {
        for (int i = 0; i < d.Size(); ++i)
        {
            const std::string key = d.GetKeys()[i].c_str();
            if (d.GetValueType(key.c_str()) == Containers::OBJECT_TYPE_DICTIONARY)
            {
                collect(*d.GetValueDictionary(key.c_str()), where + "/" + key, names, localised);
                continue;
            }
            if (d.GetValueType(key.c_str()) != Containers::OBJECT_TYPE_STRING || !isImageKey(key))
                continue;
            const std::string value = d.GetValueString(key.c_str()).c_str();
            std::vector<std::string> filled{value};
            if (value.find("{0}") != std::string::npos)
            {
                auto values = kPatternValues.find(value);
                if (values == kPatternValues.end())
                {
                    ADD_FAILURE() << where << "/" << key << ": the pattern " << value << " is unknown to this test";
                    continue;
                }
                filled.clear();
                for (const std::string& v : values->second)
                    filled.push_back(value.substr(0, value.find("{0}")) + v + value.substr(value.find("{0}") + 3));
            }
            for (const std::string& name : filled)
            {
                if (key.rfind("Localized", 0) == 0)
                {
                    localised.insert(name);
                    for (const std::string& suffix : s_world->suffixes)
                        names.emplace_back(name + suffix, where + "/" + key);
                }
                else
                {
                    names.emplace_back(name, where + "/" + key);
                }
            }
        }
    }
};

// Set by SetUpTestSuite and cleared by TearDownTestSuite; expectDrawn and collect dereference it
// without a check.
ContentPictures::World* ContentPictures::s_world = nullptr;

// Every file in Common/XML must load as a dictionary. The minimum counts make an empty folder or a
// misread layout fail rather than pass with nothing checked.
TEST_F(ContentPictures, EveryNameOfTheLayoutsResolvesToADrawnPictureInEveryLanguage)
{
    std::vector<std::pair<std::string, std::string>> names;
    std::set<std::string> localised;
    int layouts = 0;
    for (const auto& entry : fs::directory_iterator(test::bundleDir() / "Common" / "XML"))
    {
        Containers::DataDictionary layout;
        ASSERT_TRUE(layout.Load(entry.path().string().c_str(), true)) << entry.path();
        collect(layout, entry.path().stem().string(), names, localised);
        ++layouts;
    }
    for (const char* name : kCodeNames)
        names.emplace_back(name, "the game's code");
    EXPECT_GE(layouts, 15);
    EXPECT_GT(names.size(), 150u);
    ASSERT_FALSE(localised.empty());
    for (const auto& [name, where] : names)
        expectDrawn(name, where);

    // A localised picture with words shows them in each language: no two languages share one picture.
    const World& w = *s_world;
    // Each other language is compared with the first. Pictures must differ when the first
    // language's SVG holds "{{" text, or when the two are drawn from different SVG files. A shared
    // SVG without words may give identical pictures.
    for (const std::string& base : localised)
    {
        SCOPED_TRACE(base);
        const std::string first = base + w.suffixes.front();
        ASSERT_TRUE(w.pictures.count(first));
        const fs::path src = w.source(w.pictures.at(first).recipe, first);
        const bool hasWords = test::readText(src).find("{{") != std::string::npos;
        for (size_t l = 1; l < w.suffixes.size(); ++l)
        {
            const std::string other = base + w.suffixes[l];
            ASSERT_TRUE(w.pictures.count(other)) << other;
            const Picture& a = w.pictures.at(first);
            const Picture& b = w.pictures.at(other);
            if (hasWords || src != w.source(b.recipe, other))
            {
                EXPECT_NE(a.pixels->crop(a.rect), b.pixels->crop(b.rect)) << other << " is the picture of " << first;
            }
        }
    }
}

// Each .frames line is read as an index and a name; blank lines, '#' lines and lines with one word
// are skipped. Afterwards every composite is checked as a whole, which checks all its parts.
TEST_F(ContentPictures, EveryFrameOfTheFrameTablesAndEveryCompositePartIsDrawn)
{
    int frames = 0;
    for (const auto& entry : fs::directory_iterator(kContent / "sprites"))
    {
        if (entry.path().extension() != ".frames")
            continue;
        std::istringstream lines(test::readText(entry.path()));
        std::string line;
        while (std::getline(lines, line))
        {
            std::istringstream words(line);
            std::string index, name;
            words >> index >> name;
            if (index.empty() || index[0] == '#' || name.empty())
                continue;
            expectDrawn(name, entry.path().filename().string());
            ++frames;
        }
    }
    EXPECT_GT(frames, 200);
    for (const auto& [compo, parts] : s_world->composites)
        expectDrawn(compo, "composite " + compo);
}

} // namespace content_pictures_test
