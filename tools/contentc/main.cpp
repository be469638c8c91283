// contentc: builds the game's data folder (the bundle) from the sources
// under content/.
//
//   contentc --content DIR --fonts DIR --out DIR [--previews DIR] [--solutions DIR] [--werror]
//   contentc --content DIR --fonts DIR --measure FONT TEXT
//
// The second form prints the width, ascent and tracking FreeType gives a
// text in one of the recipe's fonts (for checking the built fonts).
//
// --solutions names the folder that receives the levels' solutions: test
// data, never part of the bundle. It is replaced the same way as the bundle.
//
// Warnings (a text missing in one language) go to stderr as "file: warning:
// ..."; with --werror they also fail the build.
//
// Everything is written into a temporary folder beside DIR, which replaces
// DIR only once every file has been written: a bad source stops the build
// with "file:line: reason" on stderr and exit code 1, and leaves the
// previous bundle as it was. The same sources always give the same bytes.

#include "Fonts.h"
#include "Layouts.h"
#include "Levels.h"
#include "Pages.h"
#include "Sheets.h"
#include "Sounds.h"
#include "Source.h"
#include "Templates.h"
#include "Texts.h"

#include <Simulation/Storage/GameKeys.h>

#include <WDLocalization.h>
#include <game/TextGroupSet.h>
#include <lang/Throwable.h>

#include <cstring>
#include <exception>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

using namespace contentc;

namespace
{

struct Options
{
    fs::path content;
    fs::path fonts;
    fs::path out;
    fs::path previews;
    fs::path solutions;
    std::string measureFont;
    std::string measureText;
    bool warningsAreErrors = false;
};

[[noreturn]] void Usage()
{
    std::cerr << "usage: contentc --content DIR --fonts DIR --out DIR [--previews DIR] [--solutions DIR] [--werror]\n"
                 "       contentc --content DIR --fonts DIR --measure FONT TEXT\n";
    std::exit(2);
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--measure" && i + 2 < argc)
        {
            options.measureFont = argv[++i];
            options.measureText = argv[++i];
            continue;
        }
        if (arg == "--werror")
        {
            options.warningsAreErrors = true;
            continue;
        }
        if (i + 1 >= argc)
            Usage();
        const fs::path value = argv[++i];
        if (arg == "--content")
            options.content = value;
        else if (arg == "--fonts")
            options.fonts = value;
        else if (arg == "--out")
            options.out = value;
        else if (arg == "--previews")
            options.previews = value;
        else if (arg == "--solutions")
            options.solutions = value;
        else
            Usage();
    }
    if (options.content.empty() || options.fonts.empty() || (options.out.empty() == options.measureFont.empty()))
        Usage();
    return options;
}

void Build(const Options& options, const fs::path& folder, const fs::path& solutions)
{
    const Output out(folder);
    for (const char* sub : {"Common", "1024X768", "Music_high", "Sounds_high"})
        fs::create_directories(folder / sub);

    std::ostringstream warnings;
    const TextSet texts = ReadTexts(options.content / "texts", warnings);
    std::cerr << warnings.str();
    if (options.warningsAreErrors && !warnings.str().empty())
        throw std::runtime_error("warnings are errors (--werror)");
    const std::vector<uint8_t> textBytes = EncodeTexts(texts);
    out.write("Common/TEXTS_BASIC.dat", textBytes);
    // Level records take their default title from the localisation.
    UI::Localization::Instance()->InitWithTextGroupSet(
        new game::TextGroupSet("TEXTS_BASIC.dat", textBytes.data(), static_cast<int>(textBytes.size())));
    // The sound sources are only read here: their faults show at once,
    // while rendering them, the slowest step, comes last.
    const SoundSources sounds = ReadSounds(options.content);
    // Levels first: their checks are the ones a content author trips most.
    BuildLevels(options.content, texts, out, solutions);
    // Then the quick checks of layouts and templates, before the pictures,
    // the longest step but the sounds.
    BuildLayouts(options.content, out);
    BuildTemplates(options.content, out);
    BuildFonts(options.content, options.fonts, TextCharacters(texts), out);
    std::vector<Preview> contact;
    BuildSheetsAndSets(options.content, texts, options.fonts, out, options.previews, contact);
    BuildPages(options.content, texts, options.fonts, out, options.previews, contact);
    // Every page and sheet on one picture, to look the art over.
    if (!options.previews.empty())
        Output(options.previews).write("contact-sheet.png", ContactSheet(contact, 512).encodePng());
    BuildSounds(sounds, out);
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    if (!options.measureFont.empty())
    {
        try
        {
            const Measure m = MeasureText(options.content, options.fonts, options.measureFont, options.measureText);
            std::cout << m.width << " " << m.ascent << " " << m.tracking << "\n";
            return 0;
        }
        catch (const std::exception& e)
        {
            std::cerr << "contentc: " << e.what() << "\n";
            return 1;
        }
    }
    const fs::path target = fs::absolute(options.out).lexically_normal();
    const fs::path temporary = target.string() + ".tmp-" + std::to_string(getpid());
    fs::path solutionTarget;
    fs::path solutionTemporary;
    if (!options.solutions.empty())
    {
        solutionTarget = fs::absolute(options.solutions).lexically_normal();
        solutionTemporary = solutionTarget.string() + ".tmp-" + std::to_string(getpid());
    }
    std::error_code ec;
    fs::remove_all(temporary, ec);
    if (!solutionTemporary.empty())
        fs::remove_all(solutionTemporary, ec);
    try
    {
        // The same file key as the game: the setting ZO_FILE_KEY or the default.
        gw::GameKeys::Setup();
        Build(options, temporary, solutionTemporary);
        if (!solutionTemporary.empty())
        {
            fs::create_directories(solutionTemporary);
            ReplaceFolder(solutionTemporary, solutionTarget);
        }
        ReplaceFolder(temporary, target);
        return 0;
    }
    catch (const SourceError& e)
    {
        std::cerr << e.what() << "\n";
    }
    catch (const lang::Throwable& e)
    {
        std::cerr << "contentc: " << e.getMessage().format().c_str() << "\n";
    }
    catch (const std::exception& e)
    {
        std::cerr << "contentc: " << e.what() << "\n";
    }
    fs::remove_all(temporary, ec);
    if (!solutionTemporary.empty())
        fs::remove_all(solutionTemporary, ec);
    return 1;
}
