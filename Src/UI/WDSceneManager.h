#ifndef UI_WDSCENEMANAGER_H
#define UI_WDSCENEMANAGER_H

#include "WDEvent.h"
#include "WDEventHandler.h"
#include "WDScene.h"

#include <lang/Array.h>
#include <lang/String.h>

namespace gr
{
class Context;
}

namespace UI
{

/**
 * The process-wide owner of the screens. It keeps a registry of scenes by
 * name (the first registered scene of a name wins) and a stack of shown
 * scenes, the last one on top; switches between them with transitions in
 * which the outgoing scene inactivates while the incoming one activates;
 * updates and draws them every frame; and routes touches and keys to the
 * top scene's views through its event handler.
 *
 * With scenes that complete their transitions at once a switch takes two
 * frames: in the first the outgoing scene inactivates and the incoming one
 * activates, in the second both completions are delivered. While a
 * transition runs (an incoming or outgoing scene is set) touches and keys
 * are not passed on. A stack operation made while one runs first performs
 * one step of the one-after-the-other transition with the last frame time.
 *
 * The bottom scene must never be popped: drawing with an empty stack and no
 * incoming scene is a programming error. Main thread only.
 */
class SceneManager
{
public:
    /** The instance, created on first use. */
    static SceneManager* Instance();
    /** The instance when one exists, else null; never creates one. */
    static SceneManager* ExistingInstance() { return _instance; }

    /**
     * Empties the stack and deletes every registered scene, the last
     * registered first; clears the instance.
     */
    ~SceneManager();

    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    /** Stores the context; only once. */
    void Init(gr::Context* context);
    /** The frame update: the animator first, then one transition step, which updates the scenes. */
    void Update(float dt);
    /** Draws the shown scenes; during a transition both, flushing between them. */
    void Draw();
    /** SetPaused on the outgoing, the incoming and the top scene, each when present. */
    void Pause(bool paused);
    /** UpdateLocale on every registered scene. */
    void UpdateLocale();
    /** Switches the passing of touches and keys on or off. */
    void SetUserInteractionEnabled(bool enabled) { _userInteraction = enabled; }
    bool IsUserInteractionEnabled() const { return _userInteraction; }

    /** Takes ownership of the scene and registers it, once. */
    void RegisterScene(Scene& scene);
    /** The registered scene of that name, or null. */
    Scene* GetScene(const lang::String& name) const;
    /** The top of the stack, or null. */
    Scene* GetActiveScene() const;

    /** Shows the named scene over the top one; false when no scene has the name. */
    bool PushScene(const lang::String& name);
    /** Takes the top scene away, revealing the one below; false with an empty stack. */
    bool PopScene();
    /** PopScene when scene is the top; false otherwise. */
    bool PopScene(const Scene* scene);
    /**
     * Returns to the lowest stacked scene of the name, removing the scenes
     * above it; true when found (nothing changes when it is the top).
     */
    bool PopScenesUntil(const lang::String& name);
    /** Makes the named scene the only stacked one, with a transition from the top. */
    bool SetRootScene(const lang::String& name);
    /** Inserts the named scene into the stack at index (0 to the stack size), without a transition. */
    bool InsertScene(int index, const lang::String& name);
    /**
     * With three or more stacked scenes, removes the first of the name
     * strictly between the bottom and the top, without a transition.
     */
    bool RemoveScene(const lang::String& name);

    void TouchesStarted(const Event& event);
    void TouchesMoved(const Event& event);
    void TouchesFinished(const Event& event);
    void TouchesCancel(const Event& event);
    /** Offers the key to the top scene's views; a back key pops the top scene. */
    bool KeyPressed(const Event& event);

    /** Whether a transition runs. */
    bool IsTransitionRunning() const { return _incomingScene || _outgoingScene; }
    Scene* GetIncomingScene() const { return _incomingScene; }
    Scene* GetOutgoingScene() const { return _outgoingScene; }
    const lang::Array<Scene*>& GetSceneStack() const { return _sceneStack; }
    EventHandler& GetEventHandler() { return _eventHandler; }

private:
    static SceneManager* _instance;

    gr::Context* _context;
    bool _simultaneous;
    EventHandler _eventHandler;
    lang::Array<Scene*> _sceneStack;
    lang::Array<Scene*> _registeredScenes;
    Scene* _incomingScene;
    Scene* _outgoingScene;
    bool _incomingDrawnFirst;
    bool _userInteraction;
    Event _swallowedTouch;
    float _lastFrameTime;

    SceneManager();

    bool CanRoute() const;
    Scene* Top() const;
    void SimultaneousStep(float dt);
    void SequentialStep(float dt);
    /** Removes the top scene and makes it the outgoing one; the new top, if any, comes in. */
    void PopTop();
    /** Purges the scene's views from the event handler and completes its inactivation. */
    void CompleteInactivation(Scene* scene);
    /** Makes the scene's root view the event handler's and activates it. */
    void StartActivation(Scene* scene);
};

} // namespace UI

#endif
