/*
 * Parses the desktop shell's arguments into Options and escapes user text for messages.
 * parseCommandLine walks argv once. Flags set booleans, one argument containing "://" becomes the
 * link, and known value options take the next argument through small validating parsers for
 * integers, seconds and sizes. The first failure stops the walk with a one-line error built
 * through printable, leaving earlier assignments in place.
 */
#include <App/Shell/CommandLine.h>

#include <Simulation/Utf8Text.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace shell
{

const char* const DEFAULT_SCREENSHOT = "first-screen.png";

namespace
{

bool parseInt(const char* s, long min, long max, int* out)
{
    // The first-character test refuses what strtol would accept, such as leading spaces or "-1".
    // errno catches overflow, and *end catches trailing text such as "5x".
    if (!s || !*s || !(*s == '+' || (*s >= '0' && *s <= '9')))
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s, &end, 10);
    if (errno || *end || v < min || v > max)
        return false;
    *out = static_cast<int>(v);
    return true;
}

bool parseDouble(const char* s, double* out)
{
    if (!s || !*s)
        return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s, &end);
    // end == s means no number was read. isfinite refuses "inf" and "nan".
    if (errno || end == s || *end || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

bool parseDt(const char* s, float* out)
{
    const char* slash = std::strchr(s, '/');
    double v;
    if (slash)
    {
        // Only the first slash splits. "1/2/3" fails because "2/3" leaves trailing text.
        const std::string num(s, slash - s);
        double a, b;
        if (!parseDouble(num.c_str(), &a) || !parseDouble(slash + 1, &b) || b == 0.0)
            return false;
        v = a / b;
    }
    else if (!parseDouble(s, &v))
        return false;
    // For example, "1/60" gives about 0.0167 and passes. "2", "0" and "-1/60" fall outside (0, 1]
    // and fail.
    if (!(v > 0.0 && v <= 1.0))
        return false;
    *out = static_cast<float>(v);
    return true;
}

bool parseSize(const char* s, int* w, int* h)
{
    // The first 'x' splits; "1024x768" gives 1024 and 768. "x768" fails on its empty width.
    const char* x = std::strchr(s, 'x');
    if (!x)
        return false;
    const std::string first(s, x - s);
    return parseInt(first.c_str(), 1, 16384, w) && parseInt(x + 1, 1, 16384, h);
}

} // namespace

std::string printable(const std::string& text)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        unsigned code = 0;
        // Each code point is decoded in turn. A non-positive length marks bytes that start no
        // valid sequence.
        const size_t length = static_cast<size_t>(
            gw::DecodeUtf8(reinterpret_cast<const unsigned char*>(text.data()) + i, text.size() - i, &code));
        // Printable code points are copied whole: at least 0x20, excluding DEL, the C1 range and
        // the backslash.
        if (length > 0 && code >= 0x20 && code != 0x7F && !(code >= 0x80 && code <= 0x9F) && code != '\\')
        {
            out.append(text, i, length);
            i += length;
            continue;
        }
        // A doubled backslash keeps the \x escapes below from being forged by the input.
        if (length > 0 && code == '\\')
            out += "\\\\";
        else
        {
            // A control character, or a byte that starts no UTF-8 sequence: shown byte by byte.
            const size_t bytes = length > 0 ? length : 1;
            // A control character longer than a byte is shown per byte; for example, the C1
            // character U+0085 becomes "\xC2\x85".
            for (size_t k = 0; k < bytes; ++k)
            {
                const unsigned char c = static_cast<unsigned char>(text[i + k]);
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            }
        }
        // The index advances at least one byte each round, so invalid input cannot stall the loop.
        i += length > 0 ? length : 1;
    }
    return out;
}

bool parseCommandLine(int argc, const char* const* argv, Options* options, std::string* error)
{
    for (int i = 0; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Flags may repeat, and each repeat sets the same boolean again.
        if (arg == "--headless")
        {
            options->headless = true;
            continue;
        }
        if (arg == "--fullscreen")
        {
            options->fullscreen = true;
            continue;
        }
        if (arg == "--paced")
        {
            options->paced = true;
            continue;
        }
        if (arg == "--help" || arg == "-h")
        {
            options->help = true;
            continue;
        }
        // One argument that is not an option but an address: a level link,
        // which the game checks itself.
        if (!arg.empty() && arg[0] != '-' && arg.find("://") != std::string::npos)
        {
            // A second address-like argument is an error rather than replacing the first.
            if (!options->link.empty())
            {
                *error = "more than one link given";
                return false;
            }
            options->link = arg;
            continue;
        }
        static const char* const WITH_VALUE[] = {"--frames",      "--screenshot", "--data-dir", "--appdata-dir",
                                                 "--defaults",    "--size",       "--orientation",
                                                 "--fixed-dt",    "--mouse-script"};
        bool known = false;
        // Names must match exactly, so "--frames=5" is an unknown option.
        for (const char* name : WITH_VALUE)
            known = known || arg == name;
        if (!known)
        {
            *error = "unknown option " + printable(arg);
            return false;
        }
        if (i + 1 >= argc)
        {
            *error = printable(arg) + " needs a value";
            return false;
        }
        // The next argument is taken as the value even if it starts with '-'. For example,
        // "--screenshot --headless" saves to a file named "--headless".
        const char* value = argv[++i];
        bool ok = true;
        // --orientation is parsed as 1 to 3 and 2 is refused afterwards, so only 1 or 3 pass.
        if (arg == "--frames")
            ok = parseInt(value, 1, 1000000000, &options->frames);
        else if (arg == "--size")
            ok = parseSize(value, &options->width, &options->height);
        else if (arg == "--orientation")
            ok = parseInt(value, 1, 3, &options->orientation) && options->orientation != 2;
        else if (arg == "--fixed-dt")
            ok = parseDt(value, &options->fixedDt);
        else
        {
            // The text is stored before the emptiness check, but an empty value still ends the
            // parse with an error.
            ok = *value != '\0';
            if (arg == "--screenshot")
                options->screenshot = value;
            else if (arg == "--data-dir")
                options->dataDir = value;
            else if (arg == "--appdata-dir")
                options->appDataDir = value;
            else if (arg == "--mouse-script")
                options->mouseScript = value;
            else
                options->defaultsFile = value;
        }
        if (!ok)
        {
            *error = "bad value for " + printable(arg) + ": " + printable(value);
            return false;
        }
    }
    return true;
}

std::string usage(const char* program)
{
    // The program name is escaped like any other user text.
    return "usage: " + printable(program) +
           " [options] [LINK]\n"
           "  --headless            draw offscreen (SDL's offscreen driver on Mesa's EGL)\n"
           "  --frames N            run N frames, then exit\n"
           "  --screenshot FILE     save the first screen as PNG (headless default: first-screen.png)\n"
           "  --data-dir DIR        the game's data folder (default: the built one)\n"
           "  --appdata-dir DIR     the saved data (default: $XDG_DATA_HOME/widgetron)\n"
           "  --defaults FILE       the settings file (default: $XDG_CONFIG_HOME/widgetron/defaults)\n"
           "  --size WxH            the game's screen in pixels, landscape, and the window's first size\n"
           "                        (default: 1024x768)\n"
           "  --fullscreen          start fullscreen (F11 switches)\n"
           "  --orientation 1|3     landscape with the home button right (1) or left (3)\n"
           "  --fixed-dt SECONDS    every frame advances this much (e.g. 1/60), unpaced\n"
           "  --paced               fixed frames no faster than their length (sound heard as played)\n"
           "  --mouse-script FILE   play the mouse presses, drags, keys and screenshots of FILE, then exit\n"
           "  LINK                  a level link (pwelo://...) to download once the game has started\n";
}

} // namespace shell
