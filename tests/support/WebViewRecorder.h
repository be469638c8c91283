#ifndef TESTS_SUPPORT_WEBVIEWRECORDER_H
#define TESTS_SUPPORT_WEBVIEWRECORDER_H

// An observer of web views that keeps what it heard: loads, link clicks and
// script-bridge calls, answering link clicks as told.

#include <support/StdString.h>

#include <pf/WebView.h>

#include <string>
#include <vector>

namespace test
{

class RecordingWebViewObserver : public pf::WebViewObserver
{
public:
    struct Load
    {
        bool success;
        std::string title;
        pf::WebView* view;
    };
    std::vector<Load> loads;
    std::vector<std::string> links;
    std::vector<std::string> calls;
    int linkAnswer = LINK_LOAD;

    void onUrlLoadCompleted(bool success, const lang::String& title, pf::WebView* view) override
    {
        loads.push_back({success, StdString(title), view});
    }
    int onLinkClicked(const lang::String& address, pf::WebView*) override
    {
        links.push_back(StdString(address));
        return linkAnswer;
    }
    void callLuaFunction(const lang::String& text) override { calls.push_back(StdString(text)); }
};

} // namespace test

#endif
