/*
 * Checks the life cycle of UI::Scene through Screen, its smallest concrete subclass. Init builds a
 * root view that covers the context, DeInit frees it, and AboutToActivate builds it again. One
 * Update finishes an activation or an inactivation, and Update dies without a context or on an
 * unknown state. FindView searches names depth first, and in a fresh process views, scenes and
 * animations each get 1000 as their first identifier.
 */
#include <WDAnimator.h>
#include <WDScene.h>
#include <WDView.h>

#include <support/TestContext.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

struct Screen : UI::Scene
{
    lang::String GetName() const override { return "Screen"; }
};

TEST(Scene, InitBuildsARootViewOverTheContextAndDeInitFreesIt)
{
    // The context is given as 768 by 1024 in landscape, and the root frame is expected to be 1024
    // wide and 768 high.
    test::TestContext context(768, 1024, gr::Context::ORIENTATION_LANDSCAPE);
    Screen scene;
    scene.Init(&context, nullptr);
    ASSERT_NE(nullptr, scene.GetView());
    const UIRect frame = scene.GetView()->GetFrame();
    EXPECT_EQ(0, frame.x);
    EXPECT_EQ(0, frame.y);
    EXPECT_EQ(1024, frame.width);
    EXPECT_EQ(768, frame.height);
    EXPECT_EQ(lang::String("DefaultName"), scene.GetView()->GetName());
    EXPECT_EQ(UI::SCENE_STATE_INACTIVE, scene.GetState());

    UI::View* first = scene.GetView();
    scene.AboutToActivate(); // initialised: nothing changes
    EXPECT_EQ(first, scene.GetView());

    // A view owned by the test: DeInit must only unlink it from the root view that it frees.
    UI::View own;
    scene.GetView()->AddSubview(own);
    scene.DeInit();
    EXPECT_EQ(nullptr, scene.GetView());
    EXPECT_FALSE(scene.IsInitialized());
    EXPECT_EQ(nullptr, own.GetParent()); // detached, not deleted

    // After DeInit, AboutToActivate initialises the scene again, with a fresh root that points
    // back to this scene.
    scene.AboutToActivate();
    ASSERT_NE(nullptr, scene.GetView());
    EXPECT_TRUE(scene.IsInitialized());
    EXPECT_EQ(&scene, scene.GetView()->GetParentScene());
}

TEST(Scene, UpdateCompletesActivationAndInactivationAtOnce)
{
    test::TestContext context;
    Screen scene;
    scene.Init(&context, nullptr);
    scene.Activate();
    EXPECT_EQ(UI::SCENE_STATE_ACTIVATING, scene.GetState());
    scene.Update(0.02f);
    EXPECT_EQ(UI::SCENE_STATE_ACTIVE, scene.GetState());
    scene.Inactivate();
    EXPECT_EQ(UI::SCENE_STATE_INACTIVATING, scene.GetState());
    scene.Update(0.02f);
    EXPECT_EQ(UI::SCENE_STATE_INACTIVE, scene.GetState());
}

TEST(SceneDeathTest, UpdateNeedsAContextAndAKnownState)
{
    test::TestContext context;
    // Never initialised, so Update finds no context; the pattern matches the text of the failed
    // assertion.
    Screen never;
    EXPECT_DEATH(never.Update(0.02f), "_context != NULL");
    Screen odd;
    odd.Init(&context, nullptr);
    // A value that names no scene state, so Update is expected to die on an assertion of false.
    odd.SetState(static_cast<UI::SceneState>(7));
    EXPECT_DEATH(odd.Update(0.02f), "false");
}

TEST(Scene, FindsViewsByNameDepthFirst)
{
    test::TestContext context;
    Screen scene;
    scene.Init(&context, nullptr);
    UI::View panel, deep, later;
    panel.SetViewName("panel");
    deep.SetViewName("title");
    later.SetViewName("title");
    scene.GetView()->AddSubview(panel);
    panel.AddSubview(deep);
    scene.GetView()->AddSubview(later);

    // deep is found before later, although later is a direct child of the root, because panel was
    // added first and is searched to the bottom before the next sibling; "titl" finds nothing, so
    // names are matched whole.
    EXPECT_EQ(&deep, scene.FindView("title"));
    EXPECT_EQ(scene.GetView(), scene.FindView("DefaultName"));
    EXPECT_EQ(nullptr, scene.FindView("titl"));
    EXPECT_EQ(nullptr, UI::FindViewByName(nullptr, "title"));

    panel.Hide(false);
    scene.ShowView("panel", true);
    EXPECT_TRUE(panel.IsVisible());
    // An unknown name is expected to pass without a crash.
    scene.ShowView("missing", true);
}

// The counters' first values can only be seen in a process that has made
// nothing yet: the thread-safe death test style runs the statement in a
// freshly started copy of this program.
TEST(FirstIdentifiersDeathTest, ViewsScenesAndAnimationsStartAt1000)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            UI::View view;
            Screen scene;
            UI::AnimationParameters target;
            target.scale = 1.0f;
            const int animation = UI::Animator::Instance()->Animate(&view, target, nullptr);
            delete UI::Animator::Instance();
            std::exit(view.GetID() == 1000 && scene.GetID() == 1000 && animation == 1000 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
