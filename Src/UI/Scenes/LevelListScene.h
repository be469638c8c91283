#ifndef UI_LEVELLISTSCENE_H
#define UI_LEVELLISTSCENE_H

#include "Scenes/LevelLoadingTargets.h"
#include "Views/ScreenSupport.h"
#include "WDResourceProxy.h"
#include "WDScene.h"

namespace UI
{

/**
 * A level list's scene, made and registered once while the game is built,
 * with its one view of class V held by value. Every activation has the view
 * rebuild its list (RequestRefresh, then Show) and plays the menu music;
 * coming back from a level releases the game's loading group; leaving hides
 * the view. A level of the list that could not be read is reported to the
 * view (ShowParsingError).
 */
template <class V>
class LevelListScene : public Scene, public ParsingErrorTarget
{
public:
    void Init(gr::Context* context, gw::AudioSystem* audioSystem) override
    {
        if (IsInitialized())
            return;
        Scene::Init(context, audioSystem);
        AttachSceneView(*_rootView, _view);
    }

    void Activate() override
    {
        Scene::Activate();
        _view.RequestRefresh();
        _view.Show(true);
        PlayMenuMusic();
    }

    void ActivationComplete() override
    {
        Scene::ActivationComplete();
        ResourceProxy::Instance()->Unload(ResourceProxy::LOADING_GROUP_GAME);
    }

    void InactivationComplete() override
    {
        Scene::InactivationComplete();
        _view.Hide(true);
    }

    void ShowParsingError() override { _view.ShowParsingError(); }

    V& GetView() { return _view; }

protected:
    V _view;
};

} // namespace UI

#endif
