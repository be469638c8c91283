/*
 * Sets up the credits screen: its view is built and attached once, then shown with its animation
 * each time the scene activates.
 */
#include "Scenes/CreditsScene.h"

namespace UI
{

CreditsScene::CreditsScene() = default;

CreditsScene::~CreditsScene() = default;

void CreditsScene::Init(gr::Context* context, gw::AudioSystem* audioSystem)
{
    if (_initialized)
        return;
    Scene::Init(context, audioSystem);
    _view.Init(_rootView->GetFrame());
    _view.SetVisible(true);
    _rootView->AddSubview(_view);
}

void CreditsScene::Activate()
{
    Scene::Activate();
    _view.Show(true);
}

} // namespace UI
