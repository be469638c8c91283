/*
 * Attaches the splash view to the root view once, on the full frame and visible, and shows it,
 * animated, on every activation.
 */
#include "Scenes/SplashScene.h"

namespace UI
{

SplashScene::SplashScene() = default;

SplashScene::~SplashScene() = default;

void SplashScene::Init(gr::Context* context, gw::AudioSystem* audioSystem)
{
    if (_initialized)
        return;
    Scene::Init(context, audioSystem);
    _view.Init(_rootView->GetFrame());
    _view.SetVisible(true);
    _rootView->AddSubview(_view);
}

void SplashScene::Activate()
{
    Scene::Activate();
    _view.Show(true);
}

} // namespace UI
