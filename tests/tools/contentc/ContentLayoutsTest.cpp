// The screens' layouts as the game reads them: enciphered dictionaries
// below "Common/XML/", whose images are sprites of the sheets, whose texts
// are keys of the reference language and whose fonts are built fonts.

#include "ContentTestSupport.h"

#include <DataDictionary/DataDictionary.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace
{

/** The first word after the given leading word on each line of the files. */
std::set<std::string> namesIn(const test::fs::path& folder, const std::string& extension, const std::string& lead)
{
    // Reads every file directly in the folder, without descending into subfolders, whose extension
    // (dot included) matches, and splits each line into its first two words. With an empty lead,
    // the first word is taken unless it starts with '#'. Otherwise the second word is taken when
    // the first equals lead, so "sprite LOGO 64 32" with lead "sprite" gives "LOGO". The set drops
    // duplicates across files.
    std::set<std::string> names;
    for (const auto& entry : test::fs::directory_iterator(folder))
    {
        if (entry.path().extension() != extension)
            continue;
        std::istringstream lines(test::readText(entry.path()));
        std::string line;
        while (std::getline(lines, line))
        {
            std::istringstream words(line);
            std::string first, second;
            words >> first >> second;
            if (lead.empty() && !first.empty() && first[0] != '#')
                names.insert(first);
            else if (!lead.empty() && first == lead)
                names.insert(second);
        }
    }
    return names;
}

// The three name sets are built once, when a Vocabulary is constructed. Sprites come from the
// sheets' "sprite" lines, texts and fonts from the first word of each .txt line.
struct Vocabulary
{
    std::set<std::string> sprites = namesIn(test::fs::path(ZO_CONTENT_DIR) / "sprites/sheets", ".sheet", "sprite");
    std::set<std::string> texts = namesIn(test::fs::path(ZO_CONTENT_DIR) / "texts", ".txt", "");
    std::set<std::string> fonts = namesIn(test::fs::path(ZO_CONTENT_DIR) / "fonts", ".txt", "");
};

bool isImageKey(const std::string& key)
{
    // rfind(prefix, 0) == 0 is a prefix test, so "ImageState0" matches. "LocalizedImageState0"
    // does not match, so such keys go unchecked in checkNames.
    return key == "Image" || key == "Background" || key == "ImageBackground" || key.rfind("ImageState", 0) == 0;
}

bool isTextKey(const std::string& key)
{
    // Same prefix test: every key beginning "TextState" is a text key.
    return key == "Text" || key == "Title" || key == "Message" || key == "VersionText" ||
           key.rfind("TextState", 0) == 0;
}

void checkNames(const Containers::DataDictionary& d, const Vocabulary& known, const std::string& where)
{
    // Walks the dictionary depth-first and extends the path at each key, e.g.
    // "MainMenuScene/MainMenuView/ImageLogo", so a failure names where the bad value sits. Only
    // string values are checked; every other non-dictionary value is skipped.
    for (int i = 0; i < d.Size(); ++i)
    {
        const std::string key = d.GetKeys()[i].c_str();
        const std::string at = where + "/" + key;
        // Nested dictionaries are descended into before any type check on the value.
        if (d.GetValueType(key.c_str()) == Containers::OBJECT_TYPE_DICTIONARY)
        {
            checkNames(*d.GetValueDictionary(key.c_str()), known, at);
            continue;
        }
        if (d.GetValueType(key.c_str()) != Containers::OBJECT_TYPE_STRING)
            continue;
        const std::string value = d.GetValueString(key.c_str()).c_str();
        if (isImageKey(key))
        {
            // count is 0 or 1, so it works as the expectation's truth value.
            EXPECT_TRUE(known.sprites.count(value)) << at << " names no sprite: " << value;
        }
        else if (isTextKey(key))
        {
            EXPECT_TRUE(known.texts.count(value)) << at << " names no text: " << value;
        }
        else if (key == "Font" || key == "TextFont")
        {
            EXPECT_TRUE(known.fonts.count(value)) << at << " names no font: " << value;
        }
    }
}

TEST(ContentLayouts, ScreensFindTheirEntriesAndEveryNameResolves)
{
    // The game's keys are set up before any Load in this test.
    test::setUpGameKeys();
    // Each layout name maps to "Common/XML/<name>.xml" in the bundle, and each of its paths must
    // reach a dictionary.
    const struct
    {
        const char* layout;
        std::vector<const char*> paths;
    } screens[] = {
        {"SplashScene", {"SplashView/Page0/ImageLegalText", "SplashView/Page1/LabelLoading"}},
        {"MainMenuScene",
         {"MainMenuView/ImageLogo", "MainMenuView/PanelTop/SettingsSlider/ButtonAudio",
          "MainMenuView/PanelTop/LinkSlider/ButtonTwitter", "MainMenuView/ButtonPlay", "MainMenuView/ExitDialog"}},
        {"CreditsScene",
         {"CreditsView/ButtonBack", "CreditsView/PanelScroll/ButtonEula", "CreditsView/PanelScroll/LabelTitleCredits",
          "CreditsView/PanelScroll/ImageFooter"}},
        {"Dialogs", {"Dialogs/ExitDialog/Background/ImageMiddle", "Dialogs/ExitDialog/CancelButton"}},
    };
    const Vocabulary known;
    // These anchors stop the test early if the sheets or texts were not read at all; otherwise
    // every name check would fail separately.
    ASSERT_TRUE(known.sprites.count("LOGO"));
    ASSERT_TRUE(known.texts.count("EXIT_TITLE"));
    for (const auto& screen : screens)
    {
        Containers::DataDictionary layout;
        const test::fs::path file = test::bundleDir() / "Common/XML" / (std::string(screen.layout) + ".xml");
        ASSERT_TRUE(layout.Load(file.string().c_str(), true)) << file;
        for (const char* path : screen.paths)
            EXPECT_NE(layout.GetValueDictionaryAtPath(path), nullptr) << screen.layout << ": " << path;
        checkNames(layout, known, screen.layout);
    }
    // Numbers keep their kinds: whole numbers as integers, numbers with a point as reals.
    Containers::DataDictionary menu;
    ASSERT_TRUE(menu.Load((test::bundleDir() / "Common/XML/MainMenuScene.xml").string().c_str(), true));
    const Containers::DataDictionary* panel = menu.GetValueDictionaryAtPath("MainMenuView/PanelTop");
    ASSERT_NE(panel, nullptr);
    // 768 and -20 must stay integers, and Relative/W must stay a real, after the layout is built.
    EXPECT_EQ(panel->GetValueType("H"), Containers::OBJECT_TYPE_INTEGER);
    EXPECT_EQ(panel->GetValueInteger("H"), 768);
    EXPECT_EQ(panel->GetValueDictionary("Relative")->GetValueType("W"), Containers::OBJECT_TYPE_REAL);
    const Containers::DataDictionary* slider = panel->GetValueDictionary("SettingsSlider");
    EXPECT_EQ(slider->GetValueInteger("X"), -20);
    EXPECT_EQ(slider->GetValueType("X"), Containers::OBJECT_TYPE_INTEGER);
}


/** A sheet source's sprite: its size and the point it is drawn from. */
struct SpriteBox
{
    // A sheet line with no "pivot" part leaves the pivot at 0,0, the corner, which fails the
    // centring check for any sprite with a nonzero size.
    int w = 0, h = 0, pivotX = 0, pivotY = 0;
};

std::map<std::string, SpriteBox> spriteBoxes()
{
    std::map<std::string, SpriteBox> boxes;
    // Only ".sheet" files directly in the folder are read.
    for (const auto& entry : test::fs::directory_iterator(test::fs::path(ZO_CONTENT_DIR) / "sprites/sheets"))
    {
        if (entry.path().extension() != ".sheet")
            continue;
        std::istringstream lines(test::readText(entry.path()));
        std::string line;
        while (std::getline(lines, line))
        {
            std::istringstream words(line);
            std::string lead, name, pivot;
            SpriteBox box;
            // Lines with fewer than four fields, with a width or height that is not an integer, or
            // with a first word other than "sprite" are skipped. A name seen again overwrites the
            // earlier box.
            if (!(words >> lead >> name >> box.w >> box.h) || lead != "sprite")
                continue;
            // Only the word right after the height can introduce a pivot. "sprite B 40 20 pivot 20
            // 10" gives {40, 20, 20, 10}.
            if (words >> pivot && pivot == "pivot")
                words >> box.pivotX >> box.pivotY;
            boxes[name] = box;
        }
    }
    return boxes;
}

/** Every button picture named below the dictionary, with the path it is named at. */
void buttonPictures(const Containers::DataDictionary& d, const std::string& where,
                    std::vector<std::pair<std::string, std::string>>& found)
{
    // Collects (path, sprite name) pairs. A "LocalizedImageState" value "PLAY" adds "PLAY_EN" and
    // "PLAY_DE" at the same path, so both languages' pictures are checked.
    for (int i = 0; i < d.Size(); ++i)
    {
        const std::string key = d.GetKeys()[i].c_str();
        if (d.GetValueType(key.c_str()) == Containers::OBJECT_TYPE_DICTIONARY)
            buttonPictures(*d.GetValueDictionary(key.c_str()), where + "/" + key, found);
        else if (d.GetValueType(key.c_str()) == Containers::OBJECT_TYPE_STRING)
        {
            const std::string value = d.GetValueString(key.c_str()).c_str();
            // The two prefixes never match the same key, since "LocalizedImageState" does not
            // start with "ImageState".
            if (key.rfind("ImageState", 0) == 0)
                found.emplace_back(where + "/" + key, value);
            else if (key.rfind("LocalizedImageState", 0) == 0)
                for (const char* language : {"_EN", "_DE"})
                    found.emplace_back(where + "/" + key, value + language);
        }
    }
}

// A button draws its picture with the sprite's pivot on the button's centre:
// a picture whose pivot is not its centre is drawn away from where the
// button takes touches (half its size down and right for a pivot at the
// corner), so every button picture of every screen must be centred on its pivot.
TEST(ContentLayouts, ButtonPicturesAreCentredOnTheirTouchAreas)
{
    test::setUpGameKeys();
    const std::map<std::string, SpriteBox> boxes = spriteBoxes();
    // This anchor stops the test if spriteBoxes read nothing.
    ASSERT_TRUE(boxes.count("RESULTS_MENU"));
    int checked = 0;
    // Every entry of the layouts folder is taken, with no extension filter. Its stem must have a
    // built XML, or the ASSERT below ends the test.
    for (const auto& entry : test::fs::directory_iterator(test::fs::path(ZO_CONTENT_DIR) / "layouts"))
    {
        const std::string name = entry.path().stem().string();
        Containers::DataDictionary layout;
        const test::fs::path file = test::bundleDir() / "Common/XML" / (name + ".xml");
        ASSERT_TRUE(layout.Load(file.string().c_str(), true)) << file;
        std::vector<std::pair<std::string, std::string>> pictures;
        buttonPictures(layout, name, pictures);
        for (const auto& picture : pictures)
        {
            const auto box = boxes.find(picture.second);
            if (box == boxes.end())
                continue; // an unknown name is the name check's finding
            ++checked;
            // The check is done in integers, so an odd size can never pass. For w = 33, centring
            // needs a pivot of 16.5, and 16 * 2 is 32.
            EXPECT_EQ(box->second.pivotX * 2, box->second.w) << picture.first << ": " << picture.second;
            EXPECT_EQ(box->second.pivotY * 2, box->second.h) << picture.first << ": " << picture.second;
        }
    }
    // Keeps the test from passing when few or no picture names resolve to a sprite.
    EXPECT_GT(checked, 20);
}

} // namespace
