#include "Scenes/LevelLoadingScene.h"

#include "WDResourceProxy.h"
#include "WDSceneManager.h"

#include <DataDictionary/DataDictionary.h>

namespace UI
{

namespace
{

const float ShowSeconds = 0.7f;

} // namespace

LevelLoadingView::LevelLoadingView() : m_showAnimation(0)
{
}

LevelLoadingView::~LevelLoadingView()
{
    if (m_showAnimation != 0)
        if (Animator* animator = Animator::ExistingInstance())
            animator->CancelAnimation(m_showAnimation);
}

bool LevelLoadingView::KeyDown(const Event&)
{
    return true;
}

void LevelLoadingView::Init(const UIRect& frame)
{
    View::Init(frame);
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings("LevelLoadingScene", "LevelLoadingView");
    m_background.SetViewName("Background");
    m_text.SetViewName("LoadingText");
    // Without its layout the screen is an empty (but working) timer.
    if (layout)
    {
        m_background.Init(layout);
        if (layout->ContainsKey("LabelLoading"))
            m_text.Init(layout->GetValueDictionary("LabelLoading"));
    }
    AddSubview(m_background);
    AddSubview(m_text);
    UpdateViewAnchors(true, true);
}

void LevelLoadingView::Show(bool)
{
    SetVisible(true);
    AnimationParameters target;
    target.frame = GetFrame();
    target.angle = GetAngle();
    target.alpha = GetAlpha();
    target.scale = GetScale();
    target.pivot = GetPivot();
    target.easing = 0;
    target.delay = 0.f;
    target.duration = ShowSeconds;
    target.repeat = 1;
    m_showAnimation = Animator::Instance()->Animate(this, target, this);
}

void LevelLoadingView::Hide(bool)
{
}

void LevelLoadingView::AnimationFinished(int identifier)
{
    if (identifier != m_showAnimation)
        return;
    m_showAnimation = 0;
    LevelLoadingScene* scene = dynamic_cast<LevelLoadingScene*>(GetParentScene());
    if (!scene)
        return;
    SceneManager* manager = SceneManager::Instance();
    switch (scene->GetLoadingLocation())
    {
    case LevelLoadingScene::LOCATION_NONE:
        manager->PopScene();
        break;
    case LevelLoadingScene::LOCATION_BACK_TO_MENUS:
        if (!manager->PopScenesUntil("ChapterSelectionScene"))
            manager->PushScene("ChapterSelectionScene");
        break;
    case LevelLoadingScene::LOCATION_OWN_LEVEL:
    case LevelLoadingScene::LOCATION_NEW_OWN_LEVEL:
        manager->RemoveScene("SandboxScene");
        manager->PushScene("SandboxScene");
        break;
    case LevelLoadingScene::LOCATION_CHAPTER_LEVEL:
    case LevelLoadingScene::LOCATION_DOWNLOADED_LEVEL:
    case LevelLoadingScene::LOCATION_FEATURED_LEVEL:
    case LevelLoadingScene::LOCATION_OWN_SOLUTION:
    case LevelLoadingScene::LOCATION_FRIEND_SOLUTION:
        manager->RemoveScene("GameScene");
        manager->PushScene("GameScene");
        break;
    default:
        break;
    }
}

LevelLoadingScene::LevelLoadingScene() : m_view(), m_location(LOCATION_NONE), m_index(-1), m_name()
{
}

LevelLoadingScene::~LevelLoadingScene()
{
    if (_rootView)
        _rootView->RemoveSubview(m_view);
}

void LevelLoadingScene::Init(gr::Context* context, gw::AudioSystem* audioSystem)
{
    if (IsInitialized())
        return;
    Scene::Init(context, audioSystem);
    m_view.Init(_rootView->GetFrame());
    m_view.SetVisible(true);
    _rootView->AddSubview(m_view);
}

void LevelLoadingScene::DeInit()
{
    Scene::DeInit();
    Reset();
}

void LevelLoadingScene::Activate()
{
    Scene::Activate();
    m_view.Show(false);
}

void LevelLoadingScene::Inactivate()
{
    Scene::Inactivate();
    m_view.Hide(false);
}

void LevelLoadingScene::ActivationComplete()
{
    Scene::ActivationComplete();
    Load();
}

void LevelLoadingScene::InactivationComplete()
{
    Scene::InactivationComplete();
    Reset();
}

void LevelLoadingScene::SetLoadingLocation(int location, int index, const std::string& name)
{
    m_location = location;
    m_index = index;
    m_name = name.c_str();
}

void LevelLoadingScene::Reset()
{
    m_location = LOCATION_NONE;
    m_index = -1;
    m_name = lang::String();
}

void LevelLoadingScene::Load()
{
}

} // namespace UI
