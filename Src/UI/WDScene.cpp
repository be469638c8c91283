/*
 * Implements the scene base. Each new scene takes the next identifier from a shared counter. Init
 * builds a root view covering the context, and DeInit or the destructor removes it through
 * DeleteRootView, which has the scene manager's event handler forget the root first. Update
 * finishes a pending activating or inactivating state before updating the views, and
 * FindViewByName walks the tree depth first.
 */
#include "WDScene.h"

#include "WDSceneManager.h"

#include <gr/Context.h>
#include <lang/assert.h>

namespace UI
{

// Shared by all scenes: each constructor takes the current value and then increments it, so the
// first scene gets 1000 and the next 1001.
int32_t Scene::_idCounter = 1000;

Scene::Scene()
    : _rootView(nullptr), _initialized(false), _state(SCENE_STATE_NONE), _id(_idCounter++), _context(nullptr),
      _audioSystem(nullptr)
{
}

Scene::~Scene()
{
    DeleteRootView();
}

void Scene::DeleteRootView()
{
    if (!_rootView)
        return;
    // Purging a scene's views spares its root, so touches that began on
    // empty space of the screen may still name it.
    if (SceneManager* manager = SceneManager::ExistingInstance())
        manager->GetEventHandler().ForgetView(*_rootView);
    delete _rootView;
    _rootView = nullptr;
}

void Scene::Init(gr::Context* context, gw::AudioSystem* audioSystem)
{
    ZO_ASSERT(context != NULL);
    _state = SCENE_STATE_INACTIVE;
    _context = context;
    _audioSystem = audioSystem;
    _rootView = new View(this);
    // The root frame spans the whole context; a 1024x768 context gives the frame (0, 0, 1024,
    // 768).
    _rootView->Init(UIRect(0.0f, 0.0f, static_cast<float>(context->width()), static_cast<float>(context->height())));
    _initialized = true;
}

void Scene::DeInit()
{
    if (_rootView)
    {
        _rootView->ClearSubviews();
        DeleteRootView();
    }
    _initialized = false;
}

void Scene::Update(float dt)
{
    ZO_ASSERT(_context != NULL);
    // A transition completes one frame after it starts: a scene set to activating by Activate
    // reads active after its next Update. State NONE means Init never ran, and it trips the
    // assertion.
    switch (_state)
    {
    case SCENE_STATE_ACTIVATING:
        _state = SCENE_STATE_ACTIVE;
        break;
    case SCENE_STATE_INACTIVATING:
        _state = SCENE_STATE_INACTIVE;
        break;
    case SCENE_STATE_INACTIVE:
    case SCENE_STATE_ACTIVE:
        break;
    default:
        ZO_ASSERT(false);
    }
    if (_rootView)
        _rootView->Update(dt);
}

void Scene::Draw(gr::Context* context)
{
    if (_rootView)
        _rootView->BaseDraw(context, _rootView->GetFrame());
}

void Scene::AboutToActivate()
{
    // Rebuilds a de-initialised scene with the context and audio system kept from its first Init.
    // A scene that was never initialised still has a null context here, which Init's assertion
    // rejects.
    if (!_initialized)
        Init(_context, _audioSystem);
}

void Scene::Activate()
{
    _state = SCENE_STATE_ACTIVATING;
}

void Scene::Inactivate()
{
    _state = SCENE_STATE_INACTIVATING;
}

void Scene::UpdateLocale()
{
    if (_rootView)
        _rootView->UpdateLocale();
}

View* Scene::FindView(const lang::String& name)
{
    return FindViewByName(_rootView, name);
}

void Scene::ShowView(const lang::String& name, bool animated)
{
    if (View* view = FindView(name))
        view->Show(animated);
}

View* FindViewByName(View* view, const lang::String& name)
{
    if (!view)
        return nullptr;
    if (view->GetName() == name)
        return view;
    const lang::Array<View*>& subviews = view->GetSubviews();
    for (int i = 0; i < subviews.size(); ++i)
        if (View* found = FindViewByName(subviews[i], name))
            return found;
    return nullptr;
}

} // namespace UI
