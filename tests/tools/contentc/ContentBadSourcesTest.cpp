// Bad sources stop the tool with the file, the line and the reason, and
// leave the previous bundle as it was.

#include "ContentTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>

namespace
{

using test::BadSource;
using test::replace;

// Each row names its case, the content file it changes, an edit made to that file's text, the
// place the tool must report (the file, with ":" and a line where the fault lies on one line) and
// a piece of the reason it must give.
const BadSource kBadSources[] = {
    {"RepeatedFrameName", "sprites/GameItems2.frames",
     [](std::string& t) { replace(t, "1 marker_pointer_1 ", "1 marker_pointer_0 "); }, "sprites/GameItems2.frames:5",
     "used twice"},
    {"FrameOutsideItsPage", "sprites/GameItems2.frames",
     [](std::string& t) { replace(t, "25 marker_cross_5 58 246 56 56", "25 marker_cross_5 480 246 56 56"); },
     "sprites/GameItems2.frames:29", "outside"},
    {"FramesOnTheSamePixels", "sprites/GameItems2.frames",
     [](std::string& t) { replace(t, "25 marker_cross_5 58 246 56 56", "25 marker_cross_5 30 246 56 56"); },
     "sprites/GameItems2.frames:29", "frame marker_cross_5 overlaps frame marker_cross_4"},
    {"MoreThan256Frames", "sprites/GameItems2.frames",
     [](std::string& t) {
         for (int i = 26; i <= 256; ++i)
             t += std::to_string(i) + " extra_" + std::to_string(i) + " 0 0 1 1\n";
     },
     "sprites/GameItems2.frames:260", "more than 256 frames"},
    {"PageOverTheLimit", "sprites/pages/UIElements.page", [](std::string& t) { replace(t, "size 1024 1024", "size 2048 2048"); },
     "sprites/pages/UIElements.page", "4718592"},
    {"KeyOnlyInGerman", "texts/de_DE.txt",
     [](std::string& t) { replace(t, "LEVEL_SHARE_WIDGETRON_DEFAULT", "NUR_DEUTSCH = Nur deutsch\nLEVEL_SHARE_WIDGETRON_DEFAULT"); },
     "texts/de_DE.txt:2", "not in en_EN.txt"},
    {"MissingFontFile", "fonts/fonts.txt",
     [](std::string& t) { replace(t, "FONT_1.dat face=DejaVuSans.ttf", "FONT_1.dat face=NoSuchFace.ttf"); },
     "fonts/fonts.txt:8", "NoSuchFace.ttf not found"},
    {"SoundOfLengthZero", "sounds/sounds.txt",
     [](std::string& t) { replace(t, "UIButtonPush.mp3 seconds=0.1", "UIButtonPush.mp3 seconds=0"); },
     "sounds/sounds.txt:21", "length above 0"},
    {"SoundNotInTheSoundTable", "sounds/sounds.txt",
     [](std::string& t) { replace(t, "UIButtonPush.mp3 seconds=0.1", "UIButtonPushed.mp3 seconds=0.1"); },
     "sounds/sounds.txt:21", "UIButtonPushed.mp3 is not a file of the game's sound table"},
    {"SoundOfTheTableWithoutARecipe", "sounds/sounds.txt",
     [](std::string& t) { t.erase(t.find("ResultScreenStar3.mp3")); }, "sounds/sounds.txt",
     "no recipe for ResultScreenStar3.mp3 of the game's sound table"},
    {"SoundfontMissing", "sounds/sounds.txt",
     [](std::string& t) { replace(t, "soundfont TimGM6mb.sf2", "soundfont NoSuchFont.sf2"); }, "sounds/sounds.txt:5",
     "install the package timgm6mb-soundfont"},
    {"ScoreBarOfTheWrongLength", "music/Theme.score",
     [](std::string& t) { replace(t, "melody: E5:1 G5:1 C6:1.5 G5:0.5 |", "melody: E5:1 G5:1 C6:1.5 |"); },
     "music/Theme.score:13", "bar line after 3.5"},
    {"ScoreTempoNotANumber", "music/Music.score",
     [](std::string& t) { replace(t, "tempo 100", "tempo slow"); }, "music/Music.score:4", "tempo"},
    {"ScoreNoteOutsideTheInstrumentsRange", "music/Theme.score",
     [](std::string& t) { replace(t, "bass: C3:1 G2 C3 G2 |", "bass: C3:1 G2 C3 G5 |"); }, "music/Theme.score:17",
     "note G5 outside the range of bass"},
    {"SheetWithoutArt", "sprites/sheets/MENU_EDITOR.sheet", [](std::string& t) { replace(t, "art ui\n", ""); },
     "sprites/sheets/MENU_EDITOR.sheet", "needs an \"art GROUP\" line"},
    {"TemplateWithABareBrace", "email/EmailLevelShareBody_de.html",
     [](std::string& t) { replace(t, "<b>{2}</b>", "<b>{2}</b> {Gruss}"); }, "email/EmailLevelShareBody_de.html:4",
     "needs a backslash"},
    {"TemplateWithoutTheLevelLink", "email/EmailLevelShareBody_en.html",
     [](std::string& t) {
         // Both links carry {1}, so both are stripped. If only one were stripped, the template
         // would still use {1} and the tool would not stop.
         replace(t, "<a href=\"{1}\"><img", "<a><img");
         replace(t, "<a href=\"{1}\">Open", "<a>Open");
     },
     "email/EmailLevelShareBody_en.html", "never uses {1}"},
    {"PageWithoutArt", "sprites/pages/GameItems2.page", [](std::string& t) { replace(t, "art items\n", ""); },
     "sprites/pages/GameItems2.page", "needs \"page\", \"size\", \"frames\" and \"art\""},
    {"LayoutKeyGivenTwice", "layouts/Dialogs.json",
     [](std::string& t) { replace(t, "\"X\": 260, \"Y\": 170", "\"X\": 260, \"X\": 261, \"Y\": 170"); },
     "layouts/Dialogs.json:59", "key \"X\" given twice"},
    {"LayoutArrayValue", "layouts/MainMenuScene.json",
     [](std::string& t) { replace(t, "\"Background\": \"BACKGROUND_BLUE\"", "\"Background\": [1,]"); },
     "layouts/MainMenuScene.json:3", "a value must be"},
    {"ComicOfMoreThan20Frames", "layouts/ComicScene.json",
     [](std::string& t) {
         // Seventeen more frames are put at the front of the comic's list. Since the comics test
         // wants at least 4 frames in each comic, the list comes to 21 or more, one past the limit
         // of 20.
         std::string extra;
         for (int i = 0; i < 17; ++i)
             extra += "{\"Image\": \"COMIC_CH1_PANEL_1\"}, ";
         // Both the search text and its replacement start with "\"Frames\": [", so only the extra
         // frames are inserted and the rest of the array stays as it was.
         replace(t, "\"Frames\": [", "\"Frames\": [" + extra);
     },
     "layouts/ComicScene.json", "more than 20 comic frames"},
    {"LayoutWholeNumberTooLarge", "layouts/SplashScene.json",
     [](std::string& t) { replace(t, "\"W\": 600", "\"W\": 6000000000"); }, "layouts/SplashScene.json:7",
     "bad whole number"},
    {"SvgThatDoesNotParse", "art/items/bucket.svg", [](std::string& t) { replace(t, "</svg>", "</sv"); },
     "art/items/bucket.svg", "does not parse"},
    {"SvgOfZeroSize", "art/items/bucket.svg",
     [](std::string& t) { replace(t, "viewBox=\"0 0 82 168\"", "viewBox=\"0 0 0 168\""); }, "art/items/bucket.svg",
     "size is zero"},
    {"SheetNameWithoutAPicture", "sprites/sheets/LOGO_LOGO.sheet",
     [](std::string& t) { replace(t, "art ui", "art items"); }, "sprites/sheets/LOGO_LOGO.sheet:5",
     "no picture source for LOGO"},
    {"LocalisedPictureWithoutItsGermanVariant", "sprites/sheets/LOGO_LOGO.sheet",
     [](std::string& t) { t = "art items\nsprite tennis_ball_EN 39 39\n"; },
     "sprites/sheets/LOGO_LOGO.sheet:2", "lacks its variant tennis_ball_DE"},
    // Words on pictures: drawn by the tool's own font code, from the texts.
    {"PictureWordsWithACharacterTheFontLacks", "art/ui/LOGO.svg",
     [](std::string& t) { replace(t, ">Widgetron</text>", ">Widgetron \xE4\xB8\xAD</text>"); }, "art/ui/LOGO.svg:8",
     "has no glyph of the character U+4E2D"},
    {"PictureIncludingAMissingPicture", "art/ui/icon_balloon.svg",
     [](std::string& t) { replace(t, "items/balloon", "items/no_such_item"); }, "art/ui/icon_balloon.svg",
     "items/no_such_item has no source"},
    {"ComicSpeechTooLongForItsBubble", "texts/de_DE.txt",
     [](std::string& t) {
         // The change is made in the texts, but the expected place is the comic picture whose box
         // draws that text. The fault is reported where the words fail to fit, not where they were
         // written.
         replace(t, "COMIC_CH2_END_1 = Zack!",
                 "COMIC_CH2_END_1 = Zack! Der Boxhandschuh trifft die Billardkugel mitten auf die Acht");
     },
     "art/comics/COMIC_CH2_END_PANEL_1.svg:3", "does not fit its box"},
    {"ComicSpeechInAPictureOfNoLanguage", "art/comics/COMIC_CH1_BG.svg",
     [](std::string& t) {
         // The background picture gets a text box that draws a text by its key. This picture has
         // no language of its own, so it has no language to take the text from.
         replace(t, "</svg>", "<text box=\"0 0 200 100\" font-size=\"20\">{{COMIC_CH1_1}}</text></svg>");
     },
     "art/comics/COMIC_CH1_BG.svg:4", "a picture of no language"},
    {"ItemPictureFailingTheShapeCheck", "art/items/soccer_ball.svg",
     [](std::string& t) { replace(t, "viewBox=\"0 0 54 54\"", "viewBox=\"0 0 160 160\""); },
     "art/items/soccer_ball.svg", "fails the shape check"},
    {"TitleOfATextTheTextsLack", "art/places/books/BOOK_CLASSROOM_TITLE.svg",
     [](std::string& t) { replace(t, "{{CHAPTER_CLASSROOM}}", "{{CHAPTER_NOWHERE}}"); },
     "art/places/books/BOOK_CLASSROOM_TITLE.svg:3", "no text CHAPTER_NOWHERE"},
    {"TitleInAFontTheFontsFolderLacks", "art/places/books/BOOK_BEDROOM_TITLE.svg",
     [](std::string& t) { replace(t, "font-file=\"DejaVuSans-Bold.ttf\"", "font-file=\"NoSuchFace.ttf\""); },
     "art/places/books/BOOK_BEDROOM_TITLE.svg:3", "cannot open the outline font"},
    {"TitleInABoxWithoutArea", "art/places/books/BOOK_BACKYARD_TITLE.svg",
     [](std::string& t) { replace(t, "box=\"10 10 230 76\"", "box=\"10 10 230 0\""); },
     "art/places/books/BOOK_BACKYARD_TITLE.svg:3", "box is \"X Y WIDTH HEIGHT\" with a WIDTH and HEIGHT above 0"},
    {"TitleOfAPictureOfNoLanguage", "sprites/sheets/BOOKS_BOOK_TREEHOUSE.sheet",
     [](std::string& t) { t += "sprite BOOK_TREEHOUSE_TITLE 250 96\n"; },
     "art/places/books/BOOK_TREEHOUSE_TITLE.svg:3", "names no language"},
};

// The fixture is empty; it only carries the BadSource of each row into the parameterised test.
class ContentBadSources : public ::testing::TestWithParam<BadSource>
{
};

TEST_P(ContentBadSources, StopTheBuildAndKeepTheOldBundle)
{
    // All the checking, both that the build stops and that the earlier bundle is kept, happens in
    // the shared helper. Each row only supplies its data.
    test::expectStopsTheBuild(GetParam());
}

// Each instance is named after its row, so the names in the table must be unique and contain only
// letters, digits and underscores, as googletest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(Table, ContentBadSources, ::testing::ValuesIn(kBadSources),
                         [](const ::testing::TestParamInfo<BadSource>& info) { return std::string(info.param.name); });

// Two builds of the same content must write identical trees. The first tree must also equal the
// bundle the build already made.
TEST(ContentDeterminism, TwoRunsGiveIdenticalTrees)
{
    test::TempDir dir("determinism");
    // Both runs write into separate folders of one temporary directory, so neither can see or
    // overwrite the other's output.
    const test::ToolRun first = test::runContentTool(ZO_CONTENT_DIR, dir.path() / "first");
    const test::ToolRun second = test::runContentTool(ZO_CONTENT_DIR, dir.path() / "second");
    // If either run fails, the test stops here with the tool's error output, instead of going on
    // to compare trees that were never finished.
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    // The shipped texts are whole: nothing to warn about.
    EXPECT_EQ(first.errors.find("warning:"), std::string::npos) << first.errors;
    // The trees are compared as whole values with ==, so both the set of paths and the contents of
    // every file must match.
    const auto a = test::readTree(dir.path() / "first");
    const auto b = test::readTree(dir.path() / "second");
    // Without this check, two empty trees, as a tool that writes nothing would leave, would
    // compare equal and pass.
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == b);
    // And the bundle of the build is the same again, its thumbnails and
    // licence notices apart (they are put into the bundle after the content
    // tool).
    auto built = test::readTree(test::bundleDir());
    // rfind(prefix, 0) == 0 is a starts-with test. erase hands back the next element, so the loop
    // moves on through either branch without using an iterator the erase has invalidated.
    for (auto it = built.begin(); it != built.end();)
        it = it->first.rfind("LevelThumbnails_", 0) == 0 || it->first.rfind("Licenses/", 0) == 0 ? built.erase(it)
                                                                                                 : std::next(it);
    // After the thumbnails and licences are filtered out, the build's bundle must match what the
    // tool writes on its own.
    EXPECT_TRUE(a == built);
}

} // namespace

// A text missing only from the German file is not an error. The run must succeed and report the
// gap as a warning.
TEST(ContentTexts, AMissingGermanTextIsFilledFromEnglishWithAWarning)
{
    test::TempDir dir("missing-german");
    const std::filesystem::path content = dir.path() / "content";
    // The shipped content is copied and the copy is edited, so the real German texts stay
    // untouched for the other tests.
    std::filesystem::copy(ZO_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    std::string text = test::readText(content / "texts/de_DE.txt");
    // The search text includes the trailing newline, so the whole line goes, leaving no empty line
    // in its place.
    test::replace(text, "CHAPTER_COMPLETE_ALL_STARS = Alle Sterne gesammelt: {0} Punkte\n", "");
    test::writeText(content / "texts/de_DE.txt", text);

    const test::ToolRun run = test::runContentTool(content, dir.path() / "bundle");
    // This is an ASSERT, so a failed run stops the test here and never reaches the search for the
    // warning.
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("de_DE.txt: warning: CHAPTER_COMPLETE_ALL_STARS missing, the en_EN text is used"),
              std::string::npos)
        << run.errors;
}
