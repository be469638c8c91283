// The bundle the content tool builds, read by the registry as the loading
// groups read it. The build hands the bundle's folder as ZO_BUNDLE_DIR (and
// the ZO_BUNDLE setting at run time); a build without the tool defines
// neither and leaves this file empty.
#ifdef ZO_BUNDLE_DIR

#include <support/TestContext.h>

#include <game/BitmapFont.h>
#include <game/CompoSpriteSet.h>
#include <game/IFont.h>
#include <game/Resources.h>
#include <game/SpriteSheet.h>

#include <DataDictionary/DataDictionary.h>
#include <DataDictionary/DictionaryObject.h>
#include <Simulation/Storage/GameKeys.h>

#include <gr/SurfaceFormat.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// A non-empty ZO_BUNDLE setting wins. If it is unset or empty, the folder fixed at build time is
// used.
std::string bundle()
{
    const char* dir = std::getenv("ZO_BUNDLE");
    return dir && *dir ? dir : ZO_BUNDLE_DIR;
}

std::string profile()
{
    // All assets are read from the bundle's 1024X768 profile folder.
    return bundle() + "/1024X768";
}

// A context whose images are opened from their files (so each must exist)
// but not decoded.
struct BundleContext : test::TestContext
{
    // Names of the images opened, in the order they were opened.
    std::vector<std::string> opened;
    BundleContext()
    {
        // The hook records each image name and returns a blank 1 x 1 A8R8G8B8 test image. Each
        // load can then be judged by how many names it adds.
        onCreateImage = [this](io::InputStream&, const lang::String& name) -> gr::Image* {
            opened.push_back(name.c_str());
            return new test::TestImage(1, 1, gr::SurfaceFormat::SURFACE_A8R8G8B8);
        };
    }
};

// Chooses which Resources create call a GROUPS entry goes through.
enum class Kind
{
    FONT,
    SHEET,
    SET
};

// Every font, sheet and composite-sprite set of the loading groups, in group
// order (the letter-box border of group 2 included).
const std::vector<std::pair<Kind, const char*>> GROUPS = {
    {Kind::FONT, "FONT_1.dat"},
    {Kind::FONT, "FONT_2.dat"},
    {Kind::FONT, "FONT_3.dat"},
    {Kind::FONT, "FONT_3_OUTLINES.dat"},
    {Kind::FONT, "FONT_4.dat"},
    {Kind::FONT, "FONT_4_OUTLINES.dat"},
    {Kind::FONT, "NUMBERFONT.dat"},
    {Kind::SHEET, "SPLASH_SPLASH.dat"},
    {Kind::SHEET, "MENU_BG.dat"},
    {Kind::SHEET, "LOGO_LOGO.dat"},
    {Kind::SHEET, "MENU_MENU_MAINMENU.dat"},
    {Kind::SHEET, "BOOKS_BOOK_BACKYARD.dat"},
    {Kind::SHEET, "BOOKS_BOOK_BEDROOM.dat"},
    {Kind::SHEET, "BOOKS_BOOK_CLASSROOM.dat"},
    {Kind::SHEET, "BOOKS_BOOK_MYWIDGETRONS.dat"},
    {Kind::SHEET, "BOOKS_BOOK_TREEHOUSE.dat"},
    {Kind::SHEET, "BOOKS_BOOK_ZORIZOVIROZEZORIR.dat"},
    {Kind::SHEET, "BOOKS_BOOK_LEVELSOFTHEWEEK.dat"},
    {Kind::SET, "BOOKS_COMPOSPRITES.dat"},
    {Kind::SHEET, "BACKGROUND_SIMPLIFIED_BACKGROUND_BLUE.dat"},
    {Kind::SHEET, "BACKGROUND_SIMPLIFIED_BACKGROUND_SIMPLIFIED.dat"},
    {Kind::SHEET, "MENU_MENU_COMMON.dat"},
    {Kind::SHEET, "POP_UP_POP_UP.dat"},
    {Kind::SHEET, "MENU_MENU_LEVELMENU.dat"},
    {Kind::SHEET, "MENU_THUMBNAIL.dat"},
    {Kind::SHEET, "BORDER_BORDER.dat"},
    {Kind::SHEET, "MENU_MENU_INGAME.dat"},
    {Kind::SHEET, "MENU_MENU_RESULTS.dat"},
    {Kind::SHEET, "MENU_EDITOR.dat"},
    {Kind::SET, "MENU_COMPOSPRITES.dat"},
    {Kind::SHEET, "MENU_CHAPTER_COMPLETION.dat"},
    {Kind::SHEET, "COMIC_CH1.dat"},
    {Kind::SHEET, "COMIC_CH2.dat"},
    {Kind::SHEET, "COMIC_CH3.dat"},
    {Kind::SHEET, "COMIC_CH4.dat"},
};

TEST(ResourcesGeneratedBundleTest, OneRegistryLoadsEveryGroupInOrder)
{
    BundleContext context;
    lang::Ptr<game::Resources> resources = new game::Resources(&context);
    resources->setPath(profile().c_str());
    // One registry loads every entry in list order. Composite sets resolve their parts through
    // sprites already held, so each set must follow the sheets it uses.
    for (const auto& entry : GROUPS)
    {
        SCOPED_TRACE(entry.second);
        // The count before the load lets each font or sheet be held to opening exactly one image.
        const size_t opened = context.opened.size();
        if (entry.first == Kind::FONT)
        {
            game::IFont* font = resources->createBitmapFont(entry.second, false);
            ASSERT_NE(nullptr, font);
            EXPECT_GT(font->getMaxAscending(), 0);
            EXPECT_GT(font->getStringWidth("0123456789", 0, 10), 0);
            EXPECT_EQ(opened + 1, context.opened.size()) << "one glyph image";
        }
        else if (entry.first == Kind::SHEET)
        {
            game::SpriteSheet* sheet = resources->createSpriteSheet(entry.second, false);
            ASSERT_NE(nullptr, sheet);
            EXPECT_GT(sheet->getSprites().size(), 0);
            EXPECT_EQ(opened + 1, context.opened.size()) << "one sheet image";
            // Right after a sheet loads, each of its sprite names must lead the registry to that
            // sheet's own sprite.
            for (const auto& pair : sheet->getSprites())
                EXPECT_EQ(pair.value.ptr(), resources->getSprite(pair.key)) << pair.key.c_str();
        }
        else
        {
            game::CompoSpriteSet* set = resources->createCompoSpriteSet(entry.second, false);
            ASSERT_NE(nullptr, set);
            EXPECT_GT(set->getCompoSprites().size(), 0);
            // Each composite must have at least one part and must be found by its name through the
            // registry.
            for (const auto& pair : set->getCompoSprites())
            {
                EXPECT_GT(pair.value->getSpriteCount(), 0) << pair.key.c_str();
                EXPECT_EQ(set, resources->findCompoSpriteSet(pair.key)) << pair.key.c_str();
            }
        }
    }
    // After all loads, the font can be chosen by its file name.
    resources->useFont("FONT_3.dat");
    ASSERT_NE(nullptr, resources->getFont());
}

TEST(ResourcesGeneratedBundleTest, OutlineFontsAreTwoOffsetsWiderAndOneOffsetHigher)
{
    gw::GameKeys::Setup();
    Containers::DataDictionary layout;
    // The offsets and the outline font's name come from the profile's Fonts.xml. They are not
    // fixed in the test, so the check follows the bundle's own layout.
    ASSERT_TRUE(layout.Load((profile() + "/XML/Fonts.xml").c_str(), true));
    const Containers::DataDictionary* fonts = layout.GetValueDictionaryAtPath("Fonts");
    ASSERT_NE(nullptr, fonts);
    ASSERT_TRUE(fonts->ContainsKey("FONT_3.dat"));
    const Containers::DataDictionary* entry = fonts->GetValueDictionary("FONT_3.dat");
    // Both offsets must be stored as integers before GetValueInteger reads them.
    ASSERT_EQ(Containers::OBJECT_TYPE_INTEGER, entry->GetValueType("OutlineOffsetX"));
    ASSERT_EQ(Containers::OBJECT_TYPE_INTEGER, entry->GetValueType("OutlineOffsetY"));
    const int offsetX = entry->GetValueInteger("OutlineOffsetX");
    const int offsetY = entry->GetValueInteger("OutlineOffsetY");
    EXPECT_EQ("FONT_3_OUTLINES.dat", std::string(entry->GetValueString("OutlineFont").c_str()));

    BundleContext context;
    lang::Ptr<game::Resources> resources = new game::Resources(&context);
    resources->setPath(profile().c_str());
    game::IFont* base = resources->createBitmapFont("FONT_3.dat", false);
    game::IFont* outline = resources->createBitmapFont("FONT_3_OUTLINES.dat", false);
    for (const char* text : {"A", "Play", "Level 12", "Widgetron!"})
    {
        const int n = static_cast<int>(std::string(text).size());
        // The outline font must be one offset wider on each side, so its width is the base width
        // plus 2 * offsetX. For example, an offset of 2 makes the outline 4 wider.
        EXPECT_EQ(base->getStringWidth(text, 0, n) + 2 * offsetX, outline->getStringWidth(text, 0, n)) << text;
    }
    // The outline font is only one offset higher, not two.
    EXPECT_EQ(base->getMaxAscending() + offsetY, outline->getMaxAscending());
}

} // namespace

#endif
