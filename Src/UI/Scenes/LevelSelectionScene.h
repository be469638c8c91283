#ifndef UI_LEVELSELECTIONSCENE_H
#define UI_LEVELSELECTIONSCENE_H

#include "Views/LevelSelectionView.h"
#include "WDScene.h"

namespace UI
{

/**
 * The level list "LevelSelectionScene": made and registered once while the
 * game is built and kept for the whole run. Thumbnails are held, and the
 * unplayed levels' numbers pulse, only while it is shown: thumbnails load
 * once its transition has ended, and both go when it has left.
 */
class LevelSelectionScene : public Scene
{
public:
    LevelSelectionScene() = default;
    ~LevelSelectionScene() override = default;

    void Init(gr::Context* context, gw::AudioSystem* audioSystem) override;
    /** Menu music, a refresh on the next update, the view shown. */
    void Activate() override;
    void Inactivate() override;
    /** Releases the game's and the chapter completion's groups, then asks for the thumbnails. */
    void ActivationComplete() override;
    /** Lets the thumbnails go and stops the numbers' pulses. */
    void InactivationComplete() override;
    lang::String GetName() const override { return "LevelSelectionScene"; }

    virtual void PurgeThumbs() { _view.PurgeThumbs(); }
    virtual void SetReturningFromGame(bool returning) { _view.SetReturningFromGame(returning); }

    LevelSelectionView& GetView() { return _view; }

private:
    LevelSelectionView _view;
};

} // namespace UI

#endif
