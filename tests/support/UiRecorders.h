#ifndef TESTS_SUPPORT_UIRECORDERS_H
#define TESTS_SUPPORT_UIRECORDERS_H

// Views and scenes of the user-interface toolkit that write every callback
// they receive into a shared log, as "<name> <callback>" lines (touch
// callbacks append the touch identifier: "A TouchesStarted 1").

#include <WDScene.h>
#include <WDView.h>

#include <string>
#include <vector>

namespace test
{

typedef std::vector<std::string> UiLog;

class RecordingView : public UI::View
{
public:
    RecordingView(UiLog* log, const std::string& name, const UIRect& frame) : m_log(log), m_tag(name)
    {
        Init(frame);
        SetViewName(name.c_str());
    }

    void TouchesStarted(const UI::Event& e) override { touch("TouchesStarted", e); }
    void TouchesFinishedInside(const UI::Event& e) override { touch("TouchesFinishedInside", e); }
    void TouchesFinishedOutside(const UI::Event& e) override { touch("TouchesFinishedOutside", e); }
    void TouchesMovedInside(const UI::Event& e) override { touch("TouchesMovedInside", e); }
    void TouchesMovedOutside(const UI::Event& e) override { touch("TouchesMovedOutside", e); }
    void TouchesMovedEnter(const UI::Event& e) override { touch("TouchesMovedEnter", e); }
    void TouchesMovedExit(const UI::Event& e) override { touch("TouchesMovedExit", e); }
    void TouchesCancel(const UI::Event& e) override { touch("TouchesCancel", e); }

private:
    UiLog* m_log;
    std::string m_tag;

    void touch(const char* what, const UI::Event& e)
    {
        if (m_log)
            m_log->push_back(m_tag + " " + what + " " + std::to_string(e.identifier));
    }
};

/**
 * A scene that completes its transitions at once, as the base does, and
 * logs its life-cycle callbacks (Update included) and its destruction.
 */
class RecordingScene : public UI::Scene
{
public:
    RecordingScene(UiLog* log, const std::string& name) : m_log(log), m_name(name) {}
    ~RecordingScene() override { write("deleted"); }

    lang::String GetName() const override { return m_name.c_str(); }

    void AboutToActivate() override
    {
        write("AboutToActivate");
        UI::Scene::AboutToActivate();
    }
    void AboutToInactivate() override { write("AboutToInactivate"); }
    void Activate() override
    {
        write("Activate");
        UI::Scene::Activate();
    }
    void Inactivate() override
    {
        write("Inactivate");
        UI::Scene::Inactivate();
    }
    void ActivationComplete() override { write("ActivationComplete"); }
    void InactivationComplete() override { write("InactivationComplete"); }
    void Update(float dt) override
    {
        write("Update");
        UI::Scene::Update(dt);
    }
    void SetPaused(bool paused) override { write(paused ? "Paused" : "Resumed"); }
    void TouchesStarted(const UI::Event& e) override { write("TouchesStarted " + std::to_string(e.identifier)); }
    void TouchesMovedInside(const UI::Event& e) override
    {
        write("TouchesMovedInside " + std::to_string(e.identifier));
    }
    void TouchesFinishedInside(const UI::Event& e) override
    {
        write("TouchesFinishedInside " + std::to_string(e.identifier));
    }
    void TouchesCancel(const UI::Event& e) override { write("TouchesCancel " + std::to_string(e.identifier)); }

    void write(const std::string& what)
    {
        if (m_log)
            m_log->push_back(m_name + " " + what);
    }

private:
    UiLog* m_log;
    std::string m_name;
};

/** A touch event as the application makes it. */
inline UI::Event TouchEvent(int identifier, float x, float y)
{
    UI::Event e;
    e.identifier = identifier;
    e.kind = UI::Event::KIND_TOUCH;
    e.x = x;
    e.y = y;
    e.taps = 1;
    return e;
}

/** A key event as the application makes it. */
inline UI::Event KeyEvent(int key)
{
    UI::Event e;
    e.kind = UI::Event::KIND_KEY;
    e.key = key;
    return e;
}

} // namespace test

#endif
