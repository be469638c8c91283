#ifndef TESTS_SUPPORT_TOUCHSCRIPT_H
#define TESTS_SUPPORT_TOUCHSCRIPT_H

// Scripted mouse input for the game screen's touch table.
//
//   test::TouchScript script(app.app(), context, touches);
//   script.press(600, 300);      // window pixels, origin top left
//   script.wait(0.2);            // no sleeping: the touch clock is scripted
//   script.move(650, 300);
//   script.release(650, 300);
//
// Each press, move and release is converted as the desktop shell converts
// the mouse (shell::windowToScreen, for the context's size and orientation)
// and handed to the application object's touch callbacks, which build the
// toolkit's events (interface-clock time, tap counts) and pass them to the
// scene manager. The script makes a scene of its own the root scene: its
// full-screen view hands every touch callback to gw::TouchUtils with the
// given table, as the game view does. The touch table's clock is the
// script's own while it lives; wait() advances it and the application's
// interface clock together.
//
// The scene manager must not hold a context yet or hold this one. The
// application object deletes the scene manager, and with it the script's
// scene: the script must end before the application.

#include <App/GameApp.h>
#include <App/Shell/DesktopShell.h>
#include <GameScreen/Touches.h>

#include <UI/WDScene.h>
#include <UI/WDSceneManager.h>
#include <UI/WDView.h>
#include <framework/App.h>
#include <gr/Context.h>

namespace test
{

/** A full-screen view that queues every touch into a touch table, as the game view does. */
class TouchTableView : public UI::View
{
public:
    explicit TouchTableView(gw::Touches* touches) : m_touches(touches) {}

    void TouchesStarted(const UI::Event& e) override { gw::TouchUtils::QueueTouchesBegan(e, *m_touches); }
    void TouchesMovedInside(const UI::Event& e) override { gw::TouchUtils::QueueTouchesMoved(e, *m_touches); }
    void TouchesMovedOutside(const UI::Event& e) override { gw::TouchUtils::QueueTouchesMoved(e, *m_touches); }
    void TouchesFinishedInside(const UI::Event& e) override { gw::TouchUtils::QueueTouchesEnded(e, *m_touches); }
    void TouchesFinishedOutside(const UI::Event& e) override { gw::TouchUtils::QueueTouchesEnded(e, *m_touches); }
    void TouchesCancel(const UI::Event& e) override { gw::TouchUtils::QueueTouchesCancel(e, *m_touches); }

private:
    gw::Touches* m_touches;
};

/** The scene holding the touch-table view; completes its transitions at once. */
class TouchTableScene : public UI::Scene
{
public:
    explicit TouchTableScene(gw::Touches* touches) : m_view(touches) {}
    ~TouchTableScene() override
    {
        if (GetView())
            GetView()->ClearSubviews();
    }

    lang::String GetName() const override { return "TouchScriptScene"; }
    void Init(gr::Context* context, gw::AudioSystem* audio) override
    {
        if (GetView())
            return;
        UI::Scene::Init(context, audio);
        m_view.Init(UIRect(0.0f, 0.0f, static_cast<float>(context->width()), static_cast<float>(context->height())));
        GetView()->AddSubview(m_view);
    }

private:
    TouchTableView m_view;
};

class TouchScript
{
public:
    TouchScript(GameApp& app, gr::Context& context, gw::Touches& touches, int windowWidth = 0,
                int windowHeight = 0)
        : m_app(app), m_context(context), m_windowWidth(windowWidth > 0 ? windowWidth : context.width()),
          m_windowHeight(windowHeight > 0 ? windowHeight : context.height())
    {
        s_clock = 1000.0;
        gw::TouchUtils::SetClock(&TouchScript::clock);
        UI::SceneManager* manager = UI::SceneManager::Instance();
        if (!manager->GetScene("TouchScriptScene"))
        {
            manager->Init(&context);
            TouchTableScene* scene = new TouchTableScene(&touches);
            scene->Init(&context, nullptr);
            manager->RegisterScene(*scene);
        }
        manager->SetRootScene("TouchScriptScene");
        for (int i = 0; i < 8 && manager->IsTransitionRunning(); ++i)
            manager->Update(0.0f);
    }
    ~TouchScript() { gw::TouchUtils::SetClock(nullptr); }

    TouchScript(const TouchScript&) = delete;
    TouchScript& operator=(const TouchScript&) = delete;

    /** Mouse button down at a window pixel; finger > 1 adds further fingers. */
    void press(int x, int y, int finger = 1) { m_app.touchBegan(event(x, y, finger)); }
    void move(int x, int y, int finger = 1) { m_app.touchMoved(event(x, y, finger)); }
    void release(int x, int y, int finger = 1) { m_app.touchEnded(event(x, y, finger)); }
    /** The application's cancellation of every held touch (becoming inactive). */
    void cancel() { m_app.touchCancel(); }
    /** Time passes for the touch table and the application's interface clock. */
    void wait(double seconds)
    {
        s_clock += seconds;
        m_app.advanceInterfaceClock(static_cast<float>(seconds));
    }
    /** The scripted time of the touch table, seconds. */
    static double clock() { return s_clock; }

    /** The screen pixel (toolkit frame, origin top left) that a window pixel becomes. */
    void toScreen(int x, int y, int* sx, int* sy) const
    {
        shell::windowToScreen(x, y, m_windowWidth, m_windowHeight, m_context, sx, sy);
    }

private:
    GameApp& m_app;
    gr::Context& m_context;
    int m_windowWidth;
    int m_windowHeight;
    static inline double s_clock = 1000.0;

    framework::TouchEvent event(int x, int y, int finger) const
    {
        framework::TouchEvent e;
        e.id = finger;
        toScreen(x, y, &e.x, &e.y);
        return e;
    }
};

} // namespace test

#endif
