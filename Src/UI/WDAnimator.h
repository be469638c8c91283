#ifndef UI_WDANIMATOR_H
#define UI_WDANIMATOR_H

#include "WDGeometry.h"

#include <lang/Array.h>

#include <cstdint>

namespace UI
{

class View;

/** Targets (or offsets) and timing of one animation. */
struct AnimationParameters
{
    UIRect frame;
    float angle = 0.0f;
    float alpha = 0.0f;
    float scale = 0.0f;
    UIPoint pivot;
    /** 0 linear, 1 ease in, 2 ease out, 3 smooth step, 4 cubic. */
    int32_t easing = 0;
    /** Seconds to wait before the animation starts. */
    float delay = 0.0f;
    /** Seconds of one pass. */
    float duration = 0.0f;
    /** Number of passes; 0 repeats for ever. */
    int32_t repeat = 0;
};

/**
 * The easing curves: each returns b * s + a * (1 - s) for the progress t
 * from 0 to 1, with s depending on the curve.
 */
class Interpolator
{
public:
    enum Easing
    {
        EASING_LINEAR = 0,
        EASING_EASE_IN = 1,
        EASING_EASE_OUT = 2,
        EASING_SMOOTH_STEP = 3,
        EASING_CUBIC = 4
    };

    /** s = t */
    static float Linear(float a, float b, float t);
    /** s = t^2 */
    static float EaseIn(float a, float b, float t);
    /** s = 1 - (1 - t)^2 */
    static float EaseOut(float a, float b, float t);
    /** s = t^2 (3 - 2t) */
    static float SmoothStep(float a, float b, float t);
    /** s = 3t^2 - 2t^3, the same curve as SmoothStep */
    static float Cubic(float a, float b, float t);
};

/** Told of an animation's start, of each completed pass and of its cancellation. */
class AnimatorDelegate
{
public:
    virtual ~AnimatorDelegate() = default;

    virtual void AnimationStarted(int) {}
    virtual void AnimationFinished(int) {}
    virtual void AnimationCanceled(int) {}
};

/**
 * The process-wide animator of view frames, angles, opacities, scales and
 * pivots. The scene manager advances it once per frame before the scenes
 * update. An animation waits out its delay, reports its start, interpolates
 * its views from their values at creation to the targets, and reports each
 * pass one update after the views reached the targets; with repeat 0 it
 * runs until it is finished or cancelled.
 *
 * Delegates may start, finish or cancel animations, the reported one
 * included, from any of their callbacks: an animation is taken out of the
 * list before its delegate hears that it ended, and an update carries on
 * with an animation after a callback only while it is still listed.
 *
 * Identifiers count up from 1000 and are never 0, so holders keep 0 for
 * "none". The animator holds plain pointers: views must outlive their
 * animations or have them cancelled first. Main thread only.
 */
class Animator
{
public:
    /** The instance, created on first use. */
    static Animator* Instance();
    /** The instance when one exists, else null; never creates one. */
    static Animator* ExistingInstance() { return _instance; }

    /** Cancels every animation (delegates hear it) and clears the instance. */
    ~Animator();

    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;

    /**
     * The view's current frame, angle, alpha, scale and pivot as animation
     * values (easing, timing and repeat count zero): the start of a target
     * that changes only some of them.
     */
    static AnimationParameters Capture(const View& view);

    /** Animates one view towards the absolute values of target; returns the identifier. */
    int Animate(View* view, const AnimationParameters& target, AnimatorDelegate* delegate);
    /**
     * Animates several views, each by the offsets: a value whose offset has
     * a magnitude of at least gw::Epsilon becomes current + offset, any
     * other stays; timing is copied. The list must not be empty.
     */
    int Animate(const lang::Array<View*>& views, const AnimationParameters& offsets, AnimatorDelegate* delegate);

    /** Advances every animation by dt seconds. */
    void Update(float dt);

    /**
     * Gives the views their target frames and opacities at once, reports
     * the pass finished and removes the animation; false when not running.
     */
    bool FinishAnimation(int id);
    /** Reports the cancellation and removes the animation, views untouched; false when not running. */
    bool CancelAnimation(int id);
    /** Cancels every running animation, newest first. */
    void CancelAllAnimations();

    /** Whether an animation with the identifier is running. */
    bool IsRunning(int id) const { return IndexOf(id) >= 0; }

private:
    struct AnimationItem
    {
        int id = 0;
        lang::Array<View*> views;
        AnimatorDelegate* delegate = nullptr;
        lang::Array<AnimationParameters> startValues;
        lang::Array<AnimationParameters> targets;
        float delayElapsed = 0.0f;
        float time = 0.0f;
        int passes = 0;
        bool started = false;
        /** The update that last advanced it; each update advances an item once. */
        unsigned int updateSerial = 0;
    };

    static Animator* _instance;

    int _nextId;
    lang::Array<AnimationItem*> _animations;
    unsigned int _updateSerial;
    /**
     * Items of ended animations, kept with the room their arrays grew for
     * the next ones: a steady stream of animations (a number's pulse) runs
     * without allocating.
     */
    lang::Array<AnimationItem*> _spareItems;

    Animator();

    /** A spare item made like new, else a new one. */
    AnimationItem* NewItem();
    /** Keeps an ended animation's item as a spare (a few dozen at most) or deletes it. */
    void Release(AnimationItem* item);
    int Add(AnimationItem* item);
    int IndexOf(int id) const;
    /** Advances one item by one step of the update. */
    void Advance(AnimationItem* item, float dt);
    void Interpolate(AnimationItem& item);
};

} // namespace UI

#endif
