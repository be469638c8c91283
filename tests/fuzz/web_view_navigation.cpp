// Fuzzes the web view's page side: the bytes as a page whose title is read
// (a trimmed text of valid UTF-8 without NUL or runs of white space), and,
// after a first byte choosing the navigation type and the observer's answer
// to a clicked link, as an address given to the navigation decision. Bridge
// calls are never loaded and a "js-call:" reaches the observer once as valid
// UTF-8; an allowed navigation, with no page loader installed, ends in one
// failed load with an empty title.

#include <framework/TaskQueue.h>
#include <pf/WebPageText.h>
#include <pf/WebView.h>
#include <pf/linux/LinuxWebViewController.h>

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

bool ValidUTF8(const std::string& text)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();)
    {
        const int n = pf::utf8SequenceLength(s + i, text.size() - i);
        if (n == 0)
            return false;
        i += static_cast<std::size_t>(n);
    }
    return true;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

class Observer : public pf::WebViewObserver
{
public:
    int answer = 0;
    int loads = 0;
    bool lastSuccess = true;
    std::string lastTitle = "none";
    std::vector<std::string> calls;

    void onUrlLoadCompleted(bool success, const lang::String& title, pf::WebView*) override
    {
        ++loads;
        lastSuccess = success;
        lastTitle = title.c_str();
    }
    int onLinkClicked(const lang::String&, pf::WebView*) override { return answer; }
    void callLuaFunction(const lang::String& text) override
    {
        calls.emplace_back(text.c_str(), static_cast<std::size_t>(text.length()));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // Links opened externally are written to a file, never handed to the desktop.
    setenv("ZO_LAUNCHER_LOG", "/dev/null", 1);

    const std::string title = pf::extractDocumentTitle(reinterpret_cast<const char*>(data), size);
    Check(ValidUTF8(title));
    Check(title.find('\0') == std::string::npos);
    Check(title.empty() || (!IsSpace(title.front()) && !IsSpace(title.back())));
    for (std::size_t i = 1; i < title.size(); ++i)
        Check(!(IsSpace(title[i - 1]) && IsSpace(title[i])));

    if (size == 0)
        return 0;
    const int type = data[0] % 6;
    const std::string address(reinterpret_cast<const char*>(data + 1), size - 1);
    Observer observer;
    observer.answer = (data[0] / 6) % 4;
    framework::TaskQueue::main().discard();
    {
        pf::WebViewController controller(100.0f, 0.0f, 380.0f, 320.0f);
        controller.setObserver(&observer);
        const bool allowed =
            controller.navigate(lang::String(address.data(), static_cast<unsigned>(address.size())), type);
        const bool bridge = address.compare(0, 8, "js-call:") == 0 || address.compare(0, 8, "wv-call:") == 0;
        if (bridge)
            Check(!allowed);
        if (address.compare(0, 8, "js-call:") == 0)
        {
            Check(observer.calls.size() == 1);
            Check(ValidUTF8(observer.calls[0]));
        }
        else
            Check(observer.calls.empty());
        framework::TaskQueue::main().drain();
        if (allowed && !address.empty())
        {
            Check(observer.loads == 1);
            Check(!observer.lastSuccess && observer.lastTitle.empty());
        }
        else if (!allowed)
            Check(observer.loads == 0);
    }
    framework::TaskQueue::main().drain();
    return 0;
}
