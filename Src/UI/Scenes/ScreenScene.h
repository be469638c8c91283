#ifndef UI_SCREENSCENE_H
#define UI_SCREENSCENE_H

#include "WDScene.h"

namespace UI
{

/**
 * A scene whose screen is one view of class V, held by value: Init (once
 * until DeInit) builds the view on the root view's frame, makes it visible
 * and adds it to the root view; Activate shows it, animated.
 */
template <class V>
class ScreenScene : public Scene
{
public:
    void Init(gr::Context* context, gw::AudioSystem* audioSystem) override
    {
        if (_initialized)
            return;
        Scene::Init(context, audioSystem);
        _view.Init(_rootView->GetFrame());
        _view.SetVisible(true);
        _rootView->AddSubview(_view);
    }

    void Activate() override
    {
        Scene::Activate();
        _view.Show(true);
    }

protected:
    V _view;
};

} // namespace UI

#endif
