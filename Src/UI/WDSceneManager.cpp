/*
 * Runs the screen stack. Scenes registered by name are pushed, popped or replaced on a stack whose
 * top is the current screen. Push, pop, pop-until and set-root record an outgoing and an incoming
 * scene, which Update drives through their activation states frame by frame. In simultaneous mode
 * both scenes animate together, and the incoming one completes once the outgoing one is inactive;
 * in sequential mode the outgoing scene finishes before the incoming one starts. Input goes to the
 * event handler or the top scene only while no scene is coming in.
 */
#include "WDSceneManager.h"

#include "WDAnimator.h"

#include <gr/Context.h>
#include <lang/assert.h>
#include <pf/TextInput.h>

namespace UI
{

SceneManager* SceneManager::_instance = nullptr;

// Created on first use; the destructor clears this pointer only when it points at the object being
// destroyed.
SceneManager* SceneManager::Instance()
{
    if (!_instance)
        _instance = new SceneManager;
    return _instance;
}

SceneManager::SceneManager()
    : _context(nullptr), _simultaneous(true), _incomingScene(nullptr), _outgoingScene(nullptr),
      _incomingDrawnFirst(false), _userInteraction(true), _lastFrameTime(0.0f)
{
}

SceneManager::~SceneManager()
{
    _sceneStack.clear();
    _incomingScene = nullptr;
    _outgoingScene = nullptr;
    // Each scene leaves the registry before it is deleted, so that code run
    // by its destructor finds a consistent manager.
    while (!_registeredScenes.empty())
    {
        Scene* scene = _registeredScenes.last();
        _registeredScenes.remove(_registeredScenes.size() - 1);
        delete scene;
    }
    if (_instance == this)
        _instance = nullptr;
}

void SceneManager::Init(gr::Context* context)
{
    ZO_ASSERT(_context == NULL);
    _context = context;
}

Scene* SceneManager::Top() const
{
    return _sceneStack.empty() ? nullptr : _sceneStack.last();
}

void SceneManager::Update(float dt)
{
    ZO_ASSERT(_context != NULL);
    // Kept so that push and pop calls made between frames can advance a running transition with
    // the last frame's time.
    _lastFrameTime = dt;
    Animator::Instance()->Update(dt);
    if (_simultaneous)
        SimultaneousStep(dt);
    else
        SequentialStep(dt);
}

void SceneManager::CompleteInactivation(Scene* scene)
{
    // Touches the handler tracked in the leaving scene's tree are purged before the scene hears
    // that it is inactive.
    if (View* root = scene->GetView())
        _eventHandler.PurgeTouches(*root);
    scene->InactivationComplete();
}

void SceneManager::StartActivation(Scene* scene)
{
    scene->AboutToActivate();
    // AboutToActivate runs first because it may Init the scene and create the root view. The
    // handler is then re-rooted before Activate, so input goes to the incoming scene's tree.
    if (View* root = scene->GetView())
        _eventHandler.SetRootView(*root);
    scene->Activate();
}

// Scene callbacks may start, replace or end a transition themselves (a
// screen pushes the next one when its activation completes), so the fields
// are cleared before a completion is delivered and read again after every
// callback.
void SceneManager::SimultaneousStep(float dt)
{
    if (Scene* out = _outgoingScene)
    {
        switch (out->GetState())
        {
        case SCENE_STATE_INACTIVE:
        case SCENE_STATE_INACTIVATING:
            break;
        case SCENE_STATE_ACTIVE:
            out->AboutToInactivate();
            out->Inactivate();
            break;
        case SCENE_STATE_ACTIVATING:
            // A scene still coming in when it must leave is completed first, so it gets
            // ActivationComplete before AboutToInactivate.
            out->SetState(SCENE_STATE_ACTIVE);
            out->ActivationComplete();
            out->AboutToInactivate();
            out->Inactivate();
            break;
        default:
            ZO_ASSERT(false);
        }
    }

    if (Scene* in = _incomingScene)
    {
        switch (in->GetState())
        {
        case SCENE_STATE_INACTIVATING:
            // The incoming scene was itself still leaving, as when popping back to a scene whose
            // own exit has not finished. Its inactivation completes at once, and it is activated
            // only if that callback did not replace it.
            in->SetState(SCENE_STATE_INACTIVE);
            in->InactivationComplete();
            if (_incomingScene == in)
                StartActivation(in);
            break;
        case SCENE_STATE_INACTIVE:
            StartActivation(in);
            break;
        case SCENE_STATE_ACTIVATING:
            break;
        case SCENE_STATE_ACTIVE:
            // Completion waits until the outgoing scene is inactive. The outgoing completion is
            // then delivered before the incoming one, and each field is cleared before its
            // callback runs.
            if (_outgoingScene && _outgoingScene->GetState() != SCENE_STATE_INACTIVE)
                break;
            if (Scene* out = _outgoingScene)
            {
                _outgoingScene = nullptr;
                CompleteInactivation(out);
            }
            if (_incomingScene == in)
            {
                _incomingScene = nullptr;
                in->ActivationComplete();
            }
            break;
        default:
            ZO_ASSERT(false);
        }
    }

    // During a transition only the two transition scenes update; otherwise the top scene updates
    // alone.
    if (_outgoingScene || _incomingScene)
    {
        if (Scene* out = _outgoingScene)
            out->Update(dt);
        if (Scene* in = _incomingScene)
            in->Update(dt);
    }
    else if (Scene* top = Top())
    {
        top->Update(dt);
    }
}

void SceneManager::SequentialStep(float dt)
{
    // Each call advances one phase and returns. A push from A to B takes these steps: A goes from
    // active to Inactivate, and then, once A is inactive, its completion is delivered; B then
    // starts activating, and finally B gets ActivationComplete once active.
    if (Scene* out = _outgoingScene)
    {
        switch (out->GetState())
        {
        case SCENE_STATE_INACTIVE:
            _outgoingScene = nullptr;
            CompleteInactivation(out);
            return;
        case SCENE_STATE_INACTIVATING:
            out->Update(dt);
            return;
        case SCENE_STATE_ACTIVE:
            out->AboutToInactivate();
            out->Inactivate();
            out->Update(dt);
            return;
        default:
            ZO_ASSERT(false);
        }
    }

    if (Scene* in = _incomingScene)
    {
        switch (in->GetState())
        {
        case SCENE_STATE_ACTIVATING:
            in->Update(dt);
            return;
        case SCENE_STATE_ACTIVE:
            _incomingScene = nullptr;
            in->ActivationComplete();
            return;
        case SCENE_STATE_INACTIVE:
            StartActivation(in);
            in->Update(dt);
            return;
        default:
            ZO_ASSERT(false);
        }
    }

    if (Scene* top = Top())
        top->Update(dt);
}

void SceneManager::Draw()
{
    ZO_ASSERT(_context != NULL);
    if (_incomingScene && _outgoingScene)
    {
        // A push draws the new scene over the old one. Pops and set-root draw the returning scene
        // first, so the leaving one stays on top while it animates out.
        Scene* first = _incomingDrawnFirst ? _incomingScene : _outgoingScene;
        Scene* second = _incomingDrawnFirst ? _outgoingScene : _incomingScene;
        first->Draw(_context);
        // Sends what the first scene batched before the second draws over it.
        _context->clear(0, false, false, false);
        second->Draw(_context);
    }
    else if (_incomingScene)
    {
        _incomingScene->Draw(_context);
    }
    else
    {
        Scene* top = Top();
        // Whenever no scene is coming in, a scene must be on the stack to draw.
        ZO_ASSERT(top != NULL);
        top->Draw(_context);
    }
}

void SceneManager::Pause(bool paused)
{
    if (_outgoingScene)
        _outgoingScene->SetPaused(paused);
    if (_incomingScene)
        _incomingScene->SetPaused(paused);
    // The top scene may also be the incoming scene, so the same scene can receive SetPaused twice.
    if (Scene* top = Top())
        top->SetPaused(paused);
}

void SceneManager::UpdateLocale()
{
    for (int i = 0; i < _registeredScenes.size(); ++i)
        _registeredScenes[i]->UpdateLocale();
}

void SceneManager::RegisterScene(Scene& scene)
{
    // Registering twice keeps one entry; the destructor deletes every registered scene.
    if (_registeredScenes.indexOf(&scene) < 0)
        _registeredScenes.add(&scene);
}

Scene* SceneManager::GetScene(const lang::String& name) const
{
    // Linear search; with two scenes of the same name, the one registered first wins.
    for (int i = 0; i < _registeredScenes.size(); ++i)
        if (_registeredScenes[i]->GetName() == name)
            return _registeredScenes[i];
    return nullptr;
}

Scene* SceneManager::GetActiveScene() const
{
    return Top();
}

bool SceneManager::PushScene(const lang::String& name)
{
    // A running transition is advanced by one sequential phase, not finished; the push then
    // overwrites both transition fields.
    if (IsTransitionRunning())
        SequentialStep(_lastFrameTime);
    Scene* scene = GetScene(name);
    if (!scene)
        return false;
    // On an empty stack there is no outgoing scene, and the pushed scene comes in alone.
    _outgoingScene = Top();
    _sceneStack.add(scene);
    _incomingScene = scene;
    _incomingDrawnFirst = false;
    return true;
}

void SceneManager::PopTop()
{
    // Callers check that the stack is not empty; popping the only scene leaves no incoming scene.
    _outgoingScene = _sceneStack.last();
    _sceneStack.remove(_sceneStack.size() - 1);
    _incomingScene = Top();
    _incomingDrawnFirst = true;
}

bool SceneManager::PopScene()
{
    if (IsTransitionRunning())
        SequentialStep(_lastFrameTime);
    if (_sceneStack.empty())
        return false;
    PopTop();
    return true;
}

bool SceneManager::PopScene(const Scene* scene)
{
    // Pops only when the given scene is on top, so a request from a scene no longer on top does
    // nothing.
    if (_sceneStack.empty() || Top() != scene)
        return false;
    return PopScene();
}

bool SceneManager::PopScenesUntil(const lang::String& name)
{
    int found = -1;
    // The search starts at the bottom, so the lowest scene of that name is chosen.
    for (int i = 0; i < _sceneStack.size(); ++i)
        if (_sceneStack[i]->GetName() == name)
        {
            found = i;
            break;
        }
    if (found < 0)
        return false;
    // A match on the top scene succeeds with no transition. With stack A,B,C,D and name B, D
    // becomes outgoing and B incoming; the drawing order keeps the value set by the last
    // transition.
    if (found != _sceneStack.size() - 1)
    {
        _outgoingScene = Top();
        _incomingScene = _sceneStack[found];
        _sceneStack.remove(found + 1, _sceneStack.size());
    }
    return true;
}

bool SceneManager::SetRootScene(const lang::String& name)
{
    Scene* scene = GetScene(name);
    if (!scene)
        return false;
    // The whole stack is replaced, and the old top leaves while drawn above the new root.
    _outgoingScene = Top();
    _sceneStack.clear();
    _sceneStack.add(scene);
    _incomingScene = scene;
    _incomingDrawnFirst = true;
    return true;
}

bool SceneManager::InsertScene(int index, const lang::String& name)
{
    Scene* scene = GetScene(name);
    if (!scene)
        return false;
    // No transition runs and no scene callback is delivered.
    _sceneStack.add(index, scene);
    return true;
}

bool SceneManager::RemoveScene(const lang::String& name)
{
    // Only scenes strictly between the bottom and the top are searched. With stack A,B,C, only B
    // is checked, so the root and the current screen stay.
    for (int i = 1; i < _sceneStack.size() - 1; ++i)
        if (_sceneStack[i]->GetName() == name)
        {
            _sceneStack.remove(i);
            return true;
        }
    return false;
}

bool SceneManager::CanRoute() const
{
    // Input waits while a scene is coming in, so touches during a transition are ignored.
    return !_sceneStack.empty() && !_incomingScene;
}

// The event handler serves the scene that came in last. Until a scene has
// come in through a transition it has no tree, and the top scene hears the
// input itself.
void SceneManager::TouchesStarted(const Event& event)
{
    // A touch that hides the keyboard, or that arrives while interaction is off, is remembered so
    // its moves and its end are dropped too. Only one such touch is tracked at a time.
    if (pf::TextInput::isVirtualKeyboardVisible())
    {
        _swallowedTouch = event;
        pf::TextInput::hideVirtualKeyboard();
        return;
    }
    if (!_userInteraction)
    {
        _swallowedTouch = event;
        return;
    }
    if (!CanRoute())
        return;
    if (!_eventHandler.GetRootView() || !_eventHandler.TouchesStarted(event))
        Top()->TouchesStarted(event);
}

void SceneManager::TouchesMoved(const Event& event)
{
    if (event.identifier == _swallowedTouch.identifier)
        return;
    if (!CanRoute())
        return;
    if (!_eventHandler.GetRootView() || !_eventHandler.TouchesMoved(event))
        Top()->TouchesMovedInside(event);
}

void SceneManager::TouchesFinished(const Event& event)
{
    if (event.identifier == _swallowedTouch.identifier)
    {
        // Reset so that a later touch reusing this identifier is routed again.
        _swallowedTouch.identifier = -1;
        return;
    }
    if (!CanRoute())
        return;
    if (!_eventHandler.GetRootView() || !_eventHandler.TouchesFinished(event))
        Top()->TouchesFinishedInside(event);
}

void SceneManager::TouchesCancel(const Event& event)
{
    // The top scene hears the cancel even during a transition; the handler hears it only when
    // routing is possible.
    if (CanRoute())
        _eventHandler.TouchesCancel(event);
    if (Scene* top = Top())
        top->TouchesCancel(event);
}

bool SceneManager::KeyPressed(const Event& event)
{
    // Keys are refused while a scene is coming in or interaction is off.
    if (!_userInteraction || _sceneStack.empty() || _incomingScene)
        return false;
    if (_eventHandler.GetRootView() && _eventHandler.KeyPressed(event))
        return true;
    if (!IsBackKey(event.key))
        return false;
    // A back key on the bottom scene is consumed without popping.
    if (_sceneStack.size() < 2)
        return true;
    // An outgoing scene still leaving after a pop is advanced one phase first.
    if (_outgoingScene)
        SequentialStep(_lastFrameTime);
    // The step's callbacks may have changed the stack; the bottom scene stays.
    if (_sceneStack.size() >= 2)
        PopTop();
    return true;
}

} // namespace UI
