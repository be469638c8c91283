// Fuzzes the toolkit's input routing as the player drives it: bytes decode
// into touches (identifiers 0 to 3, points in and around a 1024 x 768
// screen), keys (the two back keys and another), frames, stack operations
// that always keep one scene stacked, interaction and keyboard switches,
// animations whose delegates change the stack and the animation list from
// their callbacks, purges and scenes de-initialised while touches are held,
// over three scenes with nested views. Whatever
// the bytes say, nothing asserts or crashes (AddressSanitizer watches the
// plain view pointers the event handler and the animator keep), and the
// stack is never empty.

#include <support/TestContext.h>

#include <WDAnimator.h>
#include <WDEvent.h>
#include <WDScene.h>
#include <WDSceneManager.h>
#include <WDView.h>

#include <pf/TextInput.h>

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

/**
 * A screen with a clipping panel holding a box with a nested child, a box
 * that does not take touches, a hidden box and a rotated, scaled badge.
 */
class FuzzScene : public UI::Scene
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
    }

    UI::View* ViewAt(int i)
    {
        UI::View* views[] = {&panel, &box, &child, &untouchable, &hidden, &badge};
        return views[i % 6];
    }

    UI::View panel, box, child, untouchable, hidden, badge;

private:
    int m_index;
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

UI::Event Touch(Bytes& in)
{
    UI::Event e;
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

    Check(manager->SetRootScene(SceneNames[0]));
    manager->Update(0.016f);
    manager->Draw();

    while (in.more())
    {
        const int op = in.next() % 16;
        switch (op)
        {
        case 0:
            manager->TouchesStarted(Touch(in));
            break;
        case 1:
            manager->TouchesMoved(Touch(in));
            break;
        case 2:
            manager->TouchesFinished(Touch(in));
            break;
        case 3:
            manager->TouchesCancel(Touch(in));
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
            manager->Update(in.next() / 2550.0f);
            context.log.clear();
            manager->Draw();
            break;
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
    }

    // The application's order: the animator first, the scene manager last.
    delete UI::Animator::ExistingInstance();
    delete manager;
    Check(UI::SceneManager::ExistingInstance() == nullptr);
    input.deactivate();
    return 0;
}
