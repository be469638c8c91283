#ifndef UI_WDSCENE_H
#define UI_WDSCENE_H

#include "WDEvent.h"
#include "WDNonCopyable.h"
#include "WDView.h"

#include <lang/String.h>

#include <cstdint>

namespace gr
{
class Context;
}

namespace gw
{
class AudioSystem;
}

namespace UI
{

/** Activation state of a scene. */
enum SceneState : int32_t
{
    /** Constructed, never initialised. */
    SCENE_STATE_NONE = -1,
    SCENE_STATE_INACTIVE = 0,
    SCENE_STATE_ACTIVE = 1,
    /** Showing itself. */
    SCENE_STATE_ACTIVATING = 2,
    /** Hiding itself. */
    SCENE_STATE_INACTIVATING = 3
};

/**
 * The base of every screen. A scene owns the root view of its screen, knows
 * the rendering context and the game's audio system, and goes through
 * activation and inactivation when the scene manager switches screens:
 * inactive -> AboutToActivate, Activate (activating) -> active ->
 * ActivationComplete; active -> AboutToInactivate, Inactivate
 * (inactivating) -> inactive -> InactivationComplete.
 *
 * Subclasses answer GetName with the name that is both their key in the
 * scene manager and the name of their layout, build their views in Init
 * while not initialised and may hold the state at activating or
 * inactivating while they animate, setting it to active or inactive
 * themselves; otherwise Update completes a transition at once. Main thread
 * only.
 */
class Scene : public EventReceiver, public NonCopyable
{
public:
    /** State -1, no root view, the next scene identifier. */
    Scene();
    /** Deletes the root view; the scene manager's event handler forgets it first. */
    ~Scene() override;

    void TouchesStarted(const Event&) override {}
    void TouchesFinishedInside(const Event&) override {}
    void TouchesFinishedOutside(const Event&) override {}
    void TouchesMovedInside(const Event&) override {}
    void TouchesMovedOutside(const Event&) override {}
    void TouchesMovedEnter(const Event&) override {}
    void TouchesMovedExit(const Event&) override {}

    /**
     * State inactive; stores the context and audio system; makes a root
     * view covering the context, named "DefaultName". A root view left by an
     * earlier Init without DeInit is not deleted: subclasses call Init only
     * while not initialised.
     */
    virtual void Init(gr::Context* context, gw::AudioSystem* audioSystem);
    /**
     * Detaches the screen's views from the root view, deletes the root view
     * (which the scene manager's event handler forgets first) and marks the
     * scene not initialised; context, audio system and state stay.
     */
    virtual void DeInit();
    virtual void SetPaused(bool) {}
    /** Completes activating -> active and inactivating -> inactive, then updates the views. */
    virtual void Update(float dt);
    /** Draws the root view's tree. */
    virtual void Draw(gr::Context* context);
    /** Init with the stored context and audio system when not initialised. */
    virtual void AboutToActivate();
    virtual void AboutToInactivate() {}
    /** State activating. */
    virtual void Activate();
    /** State inactivating. */
    virtual void Inactivate();
    virtual void ActivationComplete() {}
    virtual void InactivationComplete() {}
    virtual void UpdateLocale();
    /** The scene's key in the scene manager and the name of its layout. */
    virtual lang::String GetName() const = 0;
    virtual void TouchesCancel(const Event&) {}

    SceneState GetState() const { return _state; }
    void SetState(SceneState state) { _state = state; }
    gw::AudioSystem* GetAudioSystem() const { return _audioSystem; }
    gr::Context* GetContext() const { return _context; }
    View* GetView() const { return _rootView; }
    bool IsInitialized() const { return _initialized; }
    int32_t GetID() const { return _id; }

    /** The first view of that name in the root view's tree, or null. */
    View* FindView(const lang::String& name);
    /** Show(animated) on the named view; nothing when there is none. */
    void ShowView(const lang::String& name, bool animated);

    /** The identifier the next scene will get. */
    static int32_t NextID() { return _idCounter; }

protected:
    static int32_t _idCounter;

    View* _rootView;
    bool _initialized;
    SceneState _state;
    int32_t _id;
    gr::Context* _context;
    gw::AudioSystem* _audioSystem;

private:
    /** Deletes the root view after the scene manager's event handler forgot it. */
    void DeleteRootView();
};

/**
 * The first view whose GetName equals name, depth first (the view itself,
 * then its subviews in list order, parents before children); null when
 * nothing matches or view is null.
 */
View* FindViewByName(View* view, const lang::String& name);

} // namespace UI

#endif
