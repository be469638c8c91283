/*
 * Checks the UI animator singleton through a delegate that logs every callback: tests start
 * animations on plain views, advance them with Update, and read back scale, frame, pivot and alpha
 * together with the sequence of started, finished and canceled calls. Ids are logged relative to
 * the first animation's id, so expectations read 0, 1 and so on. The cases cover the easing
 * curves, delays, repeat counts, finishing and cancelling, and delegates that change the animation
 * list from inside their own callbacks. TearDown deletes the singleton, so the next fixture gets a
 * fresh instance from Instance().
 */
#include <WDAnimator.h>
#include <WDView.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using Log = std::vector<std::string>;

// Logs "started <id>", "finished <id>", "canceled <id>" (ids relative to
// `base`) and runs a hook after logging, if one is set.
struct Delegate : UI::AnimatorDelegate
{
    Log log;
    int base = 0;
    std::function<void(const char*, int)> hook;

    void record(const char* what, int id)
    {
        // Subtracting base turns the first animation into 0 and the next one into 1.
        log.push_back(std::string(what) + " " + std::to_string(id - base));
        // The hook runs after the entry is logged, so anything it triggers appears in the log
        // after the callback that caused it.
        if (hook)
            hook(what, id);
    }
    void AnimationStarted(int id) override { record("started", id); }
    void AnimationFinished(int id) override { record("finished", id); }
    void AnimationCanceled(int id) override { record("canceled", id); }
};

class AnimatorTest : public ::testing::Test
{
protected:
    // Called for each fixture, after the previous TearDown deleted the earlier instance.
    UI::Animator* animator = UI::Animator::Instance();
    UI::View view;
    Delegate delegate;

    void TearDown() override
    {
        delete UI::Animator::ExistingInstance();
        EXPECT_EQ(nullptr, UI::Animator::ExistingInstance());
    }

    /** One view towards scale 1.15 in 0.1 s with the cubic easing. */
    UI::AnimationParameters ScaleUp(int repeat = 1) const
    {
        UI::AnimationParameters p;
        // The target frame is the view's current frame, so only the scale changes.
        p.frame = view.GetFrame();
        p.alpha = 1.0f;
        p.scale = 1.15f;
        p.easing = UI::Interpolator::EASING_CUBIC;
        p.duration = 0.1f;
        p.repeat = repeat;
        return p;
    }
};

TEST(Interpolator, CurvesAtQuarterSteps)
{
    struct Case
    {
        const char* name;
        float (*curve)(float, float, float);
        float s[4]; // at t = 0, 0.25, 0.5, 1
    };
    const Case cases[] = {
        {"linear", &UI::Interpolator::Linear, {0, 0.25f, 0.5f, 1}},
        {"ease in", &UI::Interpolator::EaseIn, {0, 0.0625f, 0.25f, 1}},
        {"ease out", &UI::Interpolator::EaseOut, {0, 0.4375f, 0.75f, 1}},
        {"smooth step", &UI::Interpolator::SmoothStep, {0, 0.15625f, 0.5f, 1}},
        {"cubic", &UI::Interpolator::Cubic, {0, 0.15625f, 0.5f, 1}},
    };
    const float ts[4] = {0, 0.25f, 0.5f, 1};
    for (const Case& c : cases)
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(std::string(c.name) + " t=" + std::to_string(ts[i]));
            // From 2 to 6: b * s + a * (1 - s).
            EXPECT_FLOAT_EQ(2 + 4 * c.s[i], c.curve(2, 6, ts[i]));
        }
}

TEST_F(AnimatorTest, ScalePassFinishesOneUpdateAfterItLooksDone)
{
    // After 0.05 of 0.1 s the cubic curve is at 0.5, so the scale is 1 + 0.15 × 0.5 = 1.075; at
    // 0.1 s it reaches 1.15, but the finish is only reported on the update after that.
    const int id = animator->Animate(&view, ScaleUp(), &delegate);
    delegate.base = id;
    animator->Update(0.05f);
    EXPECT_FLOAT_EQ(1.075f, view.GetScale());
    EXPECT_EQ(Log{"started 0"}, delegate.log);
    animator->Update(0.05f);
    EXPECT_FLOAT_EQ(1.15f, view.GetScale());
    EXPECT_EQ(Log{"started 0"}, delegate.log);
    EXPECT_TRUE(animator->IsRunning(id));
    animator->Update(0.05f);
    EXPECT_FLOAT_EQ(1.15f, view.GetScale());
    EXPECT_EQ((Log{"started 0", "finished 0"}), delegate.log);
    EXPECT_FALSE(animator->IsRunning(id));
}

TEST_F(AnimatorTest, IdentifiersCountUpByOneAndAreNeverZero)
{
    const int first = animator->Animate(&view, ScaleUp(), nullptr);
    animator->CancelAnimation(first);
    const int second = animator->Animate(&view, ScaleUp(), nullptr);
    EXPECT_EQ(first + 1, second);
    // Ids follow on from one another even after a cancel, and start at 1000 or above.
    EXPECT_GE(first, 1000);
}

TEST_F(AnimatorTest, DelayIsWaitedOutBeforeTheStartIsReported)
{
    UI::AnimationParameters p = ScaleUp();
    // The first two updates of 0.05 s use up the 0.1 s delay; the third starts the animation and
    // moves it a half step to 1.075.
    p.delay = 0.1f;
    const int id = animator->Animate(&view, p, &delegate);
    delegate.base = id;
    animator->Update(0.05f);
    animator->Update(0.05f);
    EXPECT_TRUE(delegate.log.empty());
    EXPECT_EQ(1.0f, view.GetScale());
    animator->Update(0.05f);
    EXPECT_EQ(Log{"started 0"}, delegate.log);
    EXPECT_FLOAT_EQ(1.075f, view.GetScale());
}

TEST_F(AnimatorTest, OffsetsBelowEpsilonLeaveValuesAlone)
{
    UI::View other;
    view.Init(UIRect(10, 20, 30, 40));
    view.SetPivot(UIPoint(3, 4));
    other.Init(UIRect(50, 60, 70, 80));
    lang::Array<UI::View*> views;
    views.add(&view);
    views.add(&other);
    UI::AnimationParameters offsets;
    // Animate over an array treats the parameters as offsets: pivot x 0.00005 and scale 0.00009
    // fall below the epsilon and change nothing, while pivot y +12 gives 4 + 12 = 16 and 0 + 12 =
    // 12, frame x +5 gives 15 and 55, and alpha -0.5 gives 0.5.
    offsets.pivot = UIPoint(0.00005f, 12);
    offsets.frame.x = 5;
    offsets.alpha = -0.5f;
    offsets.scale = 0.00009f;
    offsets.duration = 0.1f;
    offsets.repeat = 1;
    animator->Animate(views, offsets, nullptr);
    animator->Update(0.1f);
    EXPECT_EQ(3.0f, view.GetPivot().x);
    EXPECT_EQ(16.0f, view.GetPivot().y);
    EXPECT_EQ(15.0f, view.GetFrame().x);
    EXPECT_EQ(20.0f, view.GetFrame().y);
    EXPECT_EQ(55.0f, other.GetFrame().x);
    EXPECT_EQ(12.0f, other.GetPivot().y);
    EXPECT_FLOAT_EQ(0.5f, other.GetAlpha());
    EXPECT_EQ(1.0f, other.GetScale());
}

TEST_F(AnimatorTest, RepeatZeroReportsEveryPassForEver)
{
    const int id = animator->Animate(&view, ScaleUp(0), &delegate);
    delegate.base = id;
    for (int i = 0; i < 4; ++i)
        animator->Update(0.1f);
    // With repeat 0 the first update reports the start and each later full pass reports a finish,
    // while the animation keeps running.
    EXPECT_EQ((Log{"started 0", "finished 0", "finished 0", "finished 0"}), delegate.log);
    EXPECT_TRUE(animator->IsRunning(id));
    // FinishAnimation returns true for a running animation and ends it.
    EXPECT_TRUE(animator->FinishAnimation(id));
    EXPECT_FALSE(animator->IsRunning(id));
}

TEST_F(AnimatorTest, TwoAnimationsEndingInOneUpdateAreBothRemoved)
{
    UI::View other;
    const int a = animator->Animate(&view, ScaleUp(), &delegate);
    const int b = animator->Animate(&other, ScaleUp(), &delegate);
    delegate.base = a;
    animator->Update(0.1f);
    animator->Update(0.1f);
    // Both start in the first update and both finish in the second, each in the order they were
    // created, and neither is left in the list.
    EXPECT_EQ((Log{"started 0", "started 1", "finished 0", "finished 1"}), delegate.log);
    EXPECT_FALSE(animator->IsRunning(a));
    EXPECT_FALSE(animator->IsRunning(b));
}

TEST_F(AnimatorTest, FinishSetsFrameAndAlphaOnlyAndCancelTouchesNothing)
{
    view.Init(UIRect(0, 0, 10, 10));
    UI::AnimationParameters p = ScaleUp();
    p.frame = UIRect(100, 0, 10, 10);
    p.alpha = 0.5f;
    const int finished = animator->Animate(&view, p, &delegate);
    delegate.base = finished;
    animator->Update(0.05f);
    const int cancelled = animator->Animate(&view, p, &delegate);
    // Finishing half way through sets the target frame and alpha, but the scale stays at the 1.075
    // reached so far.
    EXPECT_TRUE(animator->FinishAnimation(finished));
    EXPECT_EQ(100.0f, view.GetFrame().x);
    EXPECT_EQ(0.5f, view.GetAlpha());
    EXPECT_FLOAT_EQ(1.075f, view.GetScale());
    EXPECT_TRUE(animator->CancelAnimation(cancelled));
    // Once cancelled, the id is gone: a second cancel and a finish both return false.
    EXPECT_FALSE(animator->CancelAnimation(cancelled));
    EXPECT_FALSE(animator->FinishAnimation(cancelled));
    EXPECT_EQ(100.0f, view.GetFrame().x);
    EXPECT_EQ((Log{"started 0", "finished 0", "canceled 1"}), delegate.log);
}

// Delegates change the list from inside every callback; AddressSanitizer
// watches for animations used after they were freed.
TEST_F(AnimatorTest, DelegatesMayChangeTheListFromTheirCallbacks)
{
    struct Case
    {
        const char* name;
        const char* when; // the callback that acts
        std::function<void(UI::Animator&, int self, int other)> act;
        Log expected;
    };
    // Each case logs what follows its action; for example cancelling the next one on start means
    // it never starts, and the first still finishes.
    const Case cases[] = {
        {"cancel itself on start", "started", [](UI::Animator& a, int self, int) { a.CancelAnimation(self); },
         {"started 0", "canceled 0", "started 1", "finished 1"}},
        {"finish itself on start", "started", [](UI::Animator& a, int self, int) { a.FinishAnimation(self); },
         {"started 0", "finished 0", "started 1", "finished 1"}},
        {"cancel the next one on start", "started", [](UI::Animator& a, int, int other) { a.CancelAnimation(other); },
         {"started 0", "canceled 1", "finished 0"}},
        {"cancel itself on its last pass", "finished",
         [](UI::Animator& a, int self, int) { a.CancelAnimation(self); },
         {"started 0", "started 1", "finished 0", "canceled 0", "finished 1"}},
        {"finish itself on its last pass", "finished",
         [](UI::Animator& a, int self, int) { a.FinishAnimation(self); },
         {"started 0", "started 1", "finished 0", "finished 0", "finished 1"}},
        {"cancel everything on a pass", "finished", [](UI::Animator& a, int, int) { a.CancelAllAnimations(); },
         {"started 0", "started 1", "finished 0", "canceled 1", "canceled 0"}},
        {"cancel the other when cancelled", "canceled",
         [](UI::Animator& a, int, int other) { a.CancelAnimation(other); }, {"canceled 0", "canceled 1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UI::View other;
        Delegate d;
        const int self = animator->Animate(&view, ScaleUp(), &d);
        const int next = animator->Animate(&other, ScaleUp(), &d);
        d.base = self;
        bool acted = false;
        d.hook = [&](const char* what, int id) {
            // acted makes the action run only once, and only for the first animation's chosen
            // callback.
            if (!acted && id == self && std::string(what) == c.when)
            {
                acted = true;
                c.act(*animator, self, next);
            }
        };
        // The canceled case starts from a direct cancel and needs no updates.
        if (std::string(c.when) == "canceled")
            animator->CancelAnimation(self);
        else
            for (int i = 0; i < 3; ++i)
                animator->Update(0.1f);
        EXPECT_TRUE(acted);
        EXPECT_EQ(c.expected, d.log);
        EXPECT_FALSE(animator->IsRunning(self));
        EXPECT_FALSE(animator->IsRunning(next));
        // Anything still running is cleared so that nothing carries over into the next case.
        animator->CancelAllAnimations();
    }
}

TEST_F(AnimatorTest, AnimationStartedFromACallbackRunsInTheSameUpdate)
{
    UI::View other;
    const int first = animator->Animate(&view, ScaleUp(), &delegate);
    delegate.base = first;
    int started = 0;
    delegate.hook = [&](const char* what, int id) {
        if (id == first && std::string(what) == "finished")
            started = animator->Animate(&other, ScaleUp(), &delegate);
    };
    animator->Update(0.1f);
    // The first update reaches the end; in the second, the finish callback starts the new
    // animation, which is given the same 0.05 s and reaches 1.075.
    animator->Update(0.05f);
    ASSERT_NE(0, started);
    EXPECT_EQ((Log{"started 0", "finished 0", "started 1"}), delegate.log);
    EXPECT_FLOAT_EQ(1.075f, other.GetScale());
    delegate.hook = nullptr;
}

TEST_F(AnimatorTest, DestroyingTheAnimatorCancelsNewestFirst)
{
    UI::View other;
    const int a = animator->Animate(&view, ScaleUp(), &delegate);
    animator->Animate(&other, ScaleUp(), &delegate);
    delegate.base = a;
    // Deleting the singleton cancels what is left, newest first; TearDown then finds no instance
    // to delete.
    delete animator;
    EXPECT_EQ(nullptr, UI::Animator::ExistingInstance());
    EXPECT_EQ((Log{"canceled 1", "canceled 0"}), delegate.log);
}

} // namespace
