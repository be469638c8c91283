// Fuzzes the toolkit's input routing as the player drives it: bytes decode
// into touches (identifiers 0 to 3, points in and around a 1024 x 768
// screen), keys (the two back keys and another), frames, stack operations
// that always keep one scene stacked, interaction and keyboard switches,
// animations whose delegates change the stack and the animation list from
// their callbacks, purges and scenes de-initialised while touches are held,
// over three scenes with nested views; the second scene also holds a paged
// scroll view full of buttons whose page count and active page a page
// control follows (the count grows past the control's 30 dots as the scene
// is built again), and a sliding button with a menu of three buttons. Touches carry the time of the
// frames so far, so that several moves share one time, and a frame byte of
// 255 turns the clock back. Whatever the bytes say, nothing asserts or
// crashes (AddressSanitizer watches the plain view pointers the event
// handler and the animator keep), the stack is never empty, and every
// frame and scroll offset stays finite.

#include <support/TestContext.h>
#include <support/UiBundle.h>

#include <CustomUIComponents/PageControl.h>
#include <DataDictionary/DataDictionary.h>
#include <WDAnimator.h>
#include <WDButton.h>
#include <WDEvent.h>
#include <WDScene.h>
#include <WDSceneManager.h>
#include <WDScrollView.h>
#include <WDSlidingButton.h>
#include <WDView.h>

#include <pf/TextInput.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_pos < m_size; }
    int next() { return m_pos < m_size ? m_data[m_pos++] : 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

const char* const SceneNames[] = {"Menu", "Levels", "Game", "Nowhere"};

/** The page dots' pictures and the common fonts, loaded once for the whole run. */
void LoadPictures()
{
    static test::UiBundle* bundle = [] {
        test::UiBundle* b = new test::UiBundle();
        b->proxy().Load(UI::ResourceProxy::LOADING_GROUP_COMMON);
        b->sheet("DOTS.dat", {{"DOT", 0, 0, 10, 10, 0, 0}, {"DOT_ON", 0, 0, 14, 14, 0, 0}});
        b->proxy().CreateSpriteSheet("DOTS.dat", false);
        return b;
    }();
    (void)bundle;
}

bool Finite(const UIRect& r)
{
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

/** Every frame in the tree is finite. */
bool FramesFinite(const UI::View& view)
{
    if (!Finite(view.GetFrame()))
        return false;
    const lang::Array<UI::View*>& subviews = view.GetSubviews();
    for (int i = 0; i < subviews.size(); ++i)
        if (!FramesFinite(*subviews[i]))
            return false;
    return true;
}

/**
 * A screen with a clipping panel holding a box with a nested child, a box
 * that does not take touches, a hidden box and a rotated, scaled badge.
 * The second screen's panel also holds a horizontal strip of three pages
 * with tap strips at its ends, each page holding two tiles.
 */
class FuzzScene : public UI::Scene, public UI::ScrollViewDelegate
{
public:
    explicit FuzzScene(int index) : m_index(index) {}

    lang::String GetName() const override { return SceneNames[m_index]; }

    void Init(gr::Context* context, gw::AudioSystem* audio) override
    {
        if (IsInitialized())
            return;
        UI::Scene::Init(context, audio);
        panel.Init(UIRect(100 + 40 * m_index, 100, 600, 400));
        panel.SetClipSubviews(true);
        panel.SetBackgroundColor(0x80102030u);
        box.Init(UIRect(10, 10, 200, 150));
        child.Init(UIRect(20, 20, 50, 50));
        untouchable.Init(UIRect(300, 10, 100, 100));
        untouchable.SetInteraction(false);
        hidden.Init(UIRect(0, 0, 600, 400));
        hidden.SetVisible(false);
        badge.Init(UIRect(450, 250, 64, 64));
        badge.SetAngle(0.3f);
        badge.SetScale(1.5f);
        badge.SetPivot(UIPoint(32, 32));
        GetView()->AddSubview(panel);
        panel.AddSubview(box);
        box.AddSubview(child);
        panel.AddSubview(untouchable);
        panel.AddSubview(hidden);
        panel.AddSubview(badge);
        if (m_index == 1)
        {
            strip.Init(UIRect(20, 170, 480, 200));
            strip.SetViewName("Strip");
            strip.SetVerticalScrolling(false);
            strip.SetPaging(true);
            strip.setScrollingByTap(true);
            strip.SetPageControlAreaLength(60);
            // 1, 8, 15, 22, 29, 36, 3 ... pages as the scene is built again.
            strip.SetContentSize(UISize(480.0f * (1 + 7 * (m_builds % 6)), 200));
            strip.SetDelegate(this);
            for (int i = 0; i < 6; ++i)
            {
                tiles[i].Init(UIRect(40 + 240 * i, 40, 160, 120));
                strip.AddSubview(tiles[i]);
            }
            panel.AddSubview(strip);

            Containers::DataDictionary dots;
            dots.AddValueString("ImageActive", "DOT_ON");
            dots.AddValueString("ImageInactive", "DOT");
            dots.AddValueFloat("ImagePadding", 1.0f);
            Containers::DataDictionary* number = new Containers::DataDictionary();
            number->AddValueString("Font", "FONT_3.dat");
            number->AddValueInteger("W", 20);
            number->AddValueInteger("H", 16);
            dots.AddValueDictionary("Label", number);
            pages.Init(&dots);
            pages.SetFrame(UIRect(20, 375, 480, 20));
            pages.SetPageCount(strip.GetNumberOfPages());
            panel.AddSubview(pages);

            slider.Init(UIRect(520, 300, 60, 60));
            for (UI::Button& b : menu)
            {
                b.Init(UIRect(0, 0, 40, 40));
                slider.AddMenuButton(b);
            }
            panel.AddSubview(slider);
        }
        ++m_builds;
    }

    void ScrollViewMoved(int) override
    {
        pages.SetPageCount(strip.GetNumberOfPages());
        pages.SetActivePage(strip.GetActivePage());
    }

    UI::View* ViewAt(int i)
    {
        UI::View* views[] = {&panel, &box,    &child,  &untouchable, &hidden, &badge, &strip.GetContentView(),
                             &tiles[0], &pages, &slider, &slider.GetMenuContainer(), &menu[1]};
        return views[i % (m_index == 1 ? 12 : 6)];
    }

    bool Finite()
    {
        const UIPoint offset = strip.GetContentOffset();
        return std::isfinite(offset.x) && std::isfinite(offset.y) && (!GetView() || FramesFinite(*GetView())) &&
               FramesFinite(strip);
    }

    UI::View panel, box, child, untouchable, hidden, badge;
    UI::ScrollView strip;
    UI::Button tiles[6];
    UI::PageControl pages;
    UI::SlidingButton slider;
    UI::Button menu[3];

private:
    int m_index;
    int m_builds = 0;
};

/** Changes the stack or the animations from its callbacks, as its mode says. */
struct FuzzDelegate : UI::AnimatorDelegate
{
    int mode = 0;

    void act(int id)
    {
        UI::SceneManager* manager = UI::SceneManager::ExistingInstance();
        UI::Animator* animator = UI::Animator::ExistingInstance();
        switch (mode % 6)
        {
        case 1:
            if (manager)
                manager->PushScene(SceneNames[mode % 3]);
            break;
        case 2:
            if (manager && manager->GetSceneStack().size() > 1)
                manager->PopScene();
            break;
        case 3:
            if (animator)
                animator->CancelAnimation(id);
            break;
        case 4:
            if (animator)
                animator->FinishAnimation(id - 1);
            break;
        case 5:
            if (animator)
                animator->CancelAllAnimations();
            break;
        default:
            break;
        }
    }
    void AnimationStarted(int id) override { act(id); }
    void AnimationFinished(int id) override { act(id); }
    void AnimationCanceled(int id) override
    {
        // Cancellation must not start new work while everything is torn down.
        if (mode % 6 == 3)
            act(id);
    }
};

UI::Event Touch(Bytes& in, double time)
{
    UI::Event e;
    e.time = time;
    e.kind = UI::Event::KIND_TOUCH;
    e.identifier = in.next() & 3;
    e.x = in.next() * (1152.0f / 255.0f) - 64.0f;
    e.y = in.next() * (896.0f / 255.0f) - 64.0f;
    e.taps = 1 + (in.next() & 1);
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    Bytes in(data, size);

    LoadPictures();
    test::TestContext context(768, 1024, gr::Context::ORIENTATION_LANDSCAPE);
    UI::SceneManager* manager = UI::SceneManager::Instance();
    manager->Init(&context);
    FuzzScene* scenes[3];
    for (int i = 0; i < 3; ++i)
    {
        scenes[i] = new FuzzScene(i);
        scenes[i]->Init(&context, nullptr);
        manager->RegisterScene(*scenes[i]);
    }
    FuzzDelegate delegates[4];
    pf::TextInput input;
    double clock = 0.0;

    Check(manager->SetRootScene(SceneNames[0]));
    manager->Update(0.016f);
    manager->Draw();

    while (in.more())
    {
        const int op = in.next() % 16;
        switch (op)
        {
        case 0:
            manager->TouchesStarted(Touch(in, clock));
            break;
        case 1:
            manager->TouchesMoved(Touch(in, clock));
            break;
        case 2:
            manager->TouchesFinished(Touch(in, clock));
            break;
        case 3:
            manager->TouchesCancel(Touch(in, clock));
            break;
        case 4:
        {
            static const int keys[] = {40, 86, 12};
            UI::Event key;
            key.kind = UI::Event::KIND_KEY;
            key.key = keys[in.next() % 3];
            manager->KeyPressed(key);
            break;
        }
        case 5:
        {
            const int ticks = in.next();
            clock += ticks == 255 ? -1.0 : ticks / 2550.0;
            manager->Update(ticks / 2550.0f);
            context.log.clear();
            manager->Draw();
            break;
        }
        case 6:
            manager->PushScene(SceneNames[in.next() % 4]);
            break;
        case 7:
            if (manager->GetSceneStack().size() > 1)
            {
                if (in.next() & 1)
                    manager->PopScene();
                else
                    manager->PopScene(manager->GetActiveScene());
            }
            break;
        case 8:
            manager->PopScenesUntil(SceneNames[in.next() % 4]);
            break;
        case 9:
            manager->SetRootScene(SceneNames[in.next() % 4]);
            break;
        case 10:
            manager->RemoveScene(SceneNames[in.next() % 4]);
            break;
        case 11:
            manager->InsertScene(in.next() % (manager->GetSceneStack().size() + 1), SceneNames[in.next() % 4]);
            break;
        case 12:
            manager->SetUserInteractionEnabled(!manager->IsUserInteractionEnabled());
            break;
        case 13:
            if (input.isActive())
                input.deactivate();
            else
                input.activate("text", nullptr);
            break;
        case 14:
        {
            FuzzScene* scene = scenes[in.next() % 3];
            UI::View* view = scene->ViewAt(in.next());
            FuzzDelegate& delegate = delegates[in.next() % 4];
            delegate.mode = in.next();
            UI::AnimationParameters p;
            p.frame = UIRect(in.next() - 128.0f, in.next() - 128.0f, 0, 0);
            p.alpha = (in.next() - 128) / 128.0f;
            p.angle = (in.next() - 128) / 64.0f;
            p.pivot = UIPoint(in.next() % 32, 0);
            p.easing = in.next() % 5;
            p.delay = (in.next() % 4) * 0.05f;
            p.duration = (in.next() % 8) * 0.05f;
            p.repeat = in.next() % 3;
            lang::Array<UI::View*> views;
            views.add(view);
            if (in.next() & 1)
                views.add(scene->ViewAt(in.next()));
            UI::Animator::Instance()->Animate(views, p, &delegate);
            break;
        }
        default:
        {
            const int what = in.next() % 5;
            FuzzScene* scene = scenes[in.next() % 3];
            if (what == 0)
            {
                if (scene->GetView())
                    manager->GetEventHandler().PurgeTouches(*scene->GetView());
            }
            else if (what == 4)
            {
                // A loading group going away; the next activation rebuilds it.
                scene->DeInit();
            }
            else if (what == 1)
                manager->Pause(in.next() & 1);
            else if (what == 2)
                manager->UpdateLocale();
            else
                UI::Animator::Instance()->CancelAllAnimations();
            break;
        }
        }
        Check(!manager->GetSceneStack().empty());
        Check(manager->GetActiveScene() != nullptr);
        for (FuzzScene* scene : scenes)
            Check(scene->Finite());
    }

    // The application's order: the animator first, the scene manager last.
    delete UI::Animator::ExistingInstance();
    delete manager;
    Check(UI::SceneManager::ExistingInstance() == nullptr);
    input.deactivate();
    return 0;
}
