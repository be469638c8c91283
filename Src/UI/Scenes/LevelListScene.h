#ifndef UI_LEVELLISTSCENE_H
#define UI_LEVELLISTSCENE_H

#include "Scenes/LevelLoadingTargets.h"
#include "Views/ScreenSupport.h"
#include "WDScene.h"

namespace UI
{

/** The menu music: what the level lists play when they come up. */
void PlayMenuMusic();

/** Releases the game's loading group, which the lists no longer need once they are back. */
void ReleaseGameGroup();

/**
 * A level list's scene, holding its one view of class V by value: Init
 * (once) builds the view on the root view's frame; every activation asks
 * for a refresh, shows the view and plays the menu music; a completed
 * activation releases the game's loading group; a completed inactivation
 * hides the view. The loading screen's parsing-error notice goes to the
 * view. V offers RequestRefresh, Show, Hide and ShowParsingError.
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
        ReleaseGameGroup();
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
