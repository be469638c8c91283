// Fuzzes the desktop shell's readers of what the user gives it at start:
// with the first input byte even, the rest is a mouse script; odd, the rest
// is a command line, one argument per NUL-separated piece. Whatever the
// bytes, reading never asserts or crashes; a script that reads has its
// steps in time order within the stated limits, hands every one out
// exactly once and ends only when its length (waits after the last step
// included) has passed, and a command line that reads gives values within
// their stated ranges, while one that is refused gives a one-line reason
// with no control character in it.

#include <App/Shell/CommandLine.h>
#include <App/Shell/MouseScript.h>

#include <pf/WebPageText.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

/** No control character (C0, DEL, C1) and nothing but UTF-8: safe to print on a terminal. */
bool Printable(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return false; // U+0080 to U+009F
    }
    return pf::validUTF8(text);
}

void FuzzMouseScript(const std::string& text)
{
    shell::MouseScript script;
    std::string error;
    if (!shell::MouseScript::parse(text, &script, &error))
    {
        Check(!error.empty() && error.rfind("line ", 0) == 0 && Printable(error));
        return;
    }
    double last = 0.0;
    for (const shell::MouseScript::Step& step : script.steps())
    {
        Check(std::isfinite(step.at) && step.at >= last);
        Check(step.x >= -100000 && step.x <= 100000 && step.y >= -100000 && step.y <= 100000);
        last = step.at;
    }
    // Waits after the last step make the script longer.
    Check(std::isfinite(script.length()) && script.length() >= last);
    // Played in frames of a tenth of a second, every step comes once, in
    // order, and the script ends once its length has passed, not before.
    size_t handed = 0;
    double t = 0.0;
    for (; !script.finished(); t += 0.1)
    {
        const std::vector<shell::MouseScript::Step> due = script.due(t);
        for (const shell::MouseScript::Step& step : due)
            Check(step.at <= t + 1e-9);
        handed += due.size();
        Check(t <= script.length() + 1.0 || !due.empty());
    }
    Check(handed == script.steps().size());
    Check(t - 0.1 >= script.length() - 1e-9);
}

void FuzzCommandLine(const std::string& text)
{
    std::vector<std::string> args;
    size_t begin = 0;
    while (begin <= text.size())
    {
        size_t end = text.find('\0', begin);
        if (end == std::string::npos)
            end = text.size();
        args.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    shell::Options options;
    std::string error;
    if (!shell::parseCommandLine(static_cast<int>(args.size()), argv.data(), &options, &error))
    {
        Check(!error.empty() && Printable(error));
        return;
    }
    Check(options.width >= 1 && options.width <= 16384 && options.height >= 1 && options.height <= 16384);
    Check(options.orientation == 1 || options.orientation == 3);
    Check(options.frames == -1 || options.frames >= 1);
    Check(std::isfinite(options.fixedDt) && options.fixedDt >= 0.0f && options.fixedDt <= 1.0f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) == 0)
        FuzzMouseScript(rest);
    else
        FuzzCommandLine(rest);
    return 0;
}
