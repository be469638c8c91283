/*
 * Tests the scene manager's stack and transitions with recording scenes and views that log every
 * callback, and a test context that logs draw calls. Each test starts with scenes A, B and C
 * registered. Settle builds a stack, runs enough frames to finish every transition and then
 * empties both logs, so each test compares only what follows. The tests check the callback and
 * drawing order of push and pop transitions, stack edits that must be rejected, touch routing
 * across transitions, back keys, and the deletion of registered scenes when the manager is
 * destroyed. TearDown deletes the manager and animator singletons, so each test starts with fresh
 * ones.
 */
#include <WDAnimator.h>
#include <WDSceneManager.h>

#include <support/TestContext.h>
#include <support/UiRecorders.h>

#include <pf/TextInput.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

using test::KeyEvent;
using test::RecordingScene;
using test::RecordingView;
using test::TouchEvent;
using test::UiLog;

// Scenes A, B and C on a 1024 x 768 context; A and B each show a recording
// view at (100, 100), 50 x 50, and fill their root with their own colour.
class SceneManagerTest : public ::testing::Test
{
protected:
    // Height 768 and width 1024 in landscape, so a full fill logs 0 0 1024 768.
    test::TestContext context{768, 1024, gr::Context::ORIENTATION_LANDSCAPE};
    UiLog log;
    UI::SceneManager* manager = nullptr;
    RecordingScene* a = nullptr;
    RecordingScene* b = nullptr;
    RecordingScene* c = nullptr;
    RecordingView viewA{&log, "viewA", UIRect(100, 100, 50, 50)};
    RecordingView viewB{&log, "viewB", UIRect(100, 100, 50, 50)};

    void SetUp() override
    {
        manager = UI::SceneManager::Instance();
        manager->Init(&context);
        a = Make("A", 0xff0000a0u, &viewA);
        b = Make("B", 0xff0000b0u, &viewB);
        c = Make("C", 0xff0000c0u, nullptr);
    }

    void TearDown() override
    {
        delete UI::SceneManager::ExistingInstance();
        delete UI::Animator::ExistingInstance();
    }

    RecordingScene* Make(const char* name, unsigned int colour, UI::View* view)
    {
        RecordingScene* scene = new RecordingScene(&log, name);
        // Init runs first, so the root view can be coloured and given its subview.
        scene->Init(&context, nullptr);
        scene->GetView()->SetBackgroundColor(colour);
        if (view)
            scene->GetView()->AddSubview(*view);
        manager->RegisterScene(*scene);
        // Registered twice to show that a duplicate registration is harmless: destruction still
        // deletes each scene once.
        manager->RegisterScene(*scene);
        return scene;
    }

    void Frame()
    {
        // One 0.02-second step followed by a draw; two of these finish a push, as the push test
        // shows.
        manager->Update(0.02f);
        manager->Draw();
    }

    /** Makes the stack hold the named scenes, the first as root, with every transition done. */
    void Settle(std::initializer_list<const char*> names)
    {
        bool first = true;
        for (const char* name : names)
        {
            // The first name becomes the root and the rest are pushed, with two frames after each.
            EXPECT_TRUE(first ? manager->SetRootScene(name) : manager->PushScene(name));
            first = false;
            Frame();
            Frame();
        }
        ASSERT_FALSE(manager->IsTransitionRunning());
        log.clear();
        context.log.clear();
    }

    std::string Stack() const
    {
        // Names are joined from bottom to top, so B pushed on A gives "AB".
        std::string s;
        for (UI::Scene* scene : manager->GetSceneStack())
            s += scene->GetName().c_str();
        return s;
    }
};

TEST_F(SceneManagerTest, PushTakesTwoFramesWithCallbacksInOrder)
{
    Settle({"A"});
    ASSERT_TRUE(manager->PushScene("B"));
    EXPECT_EQ("AB", Stack());
    EXPECT_EQ(a, manager->GetOutgoingScene());
    EXPECT_EQ(b, manager->GetIncomingScene());

    // Pausing during the transition reaches A once and B twice.
    manager->Pause(true);
    EXPECT_EQ((UiLog{"A Paused", "B Paused", "B Paused"}), log);
    log.clear();

    // The first frame runs the outgoing and incoming callbacks and then updates both scenes.
    Frame();
    EXPECT_EQ((UiLog{"A AboutToInactivate", "A Inactivate", "B AboutToActivate", "B Activate", "A Update",
                     "B Update"}),
              log);
    // The pushed scene is drawn over the covered one, with a flush between.
    EXPECT_EQ((std::vector<std::string>{"fillRect2D ff0000a0 0 0 1024 768", "clear 00000000 0 0 0",
                                        "fillRect2D ff0000b0 0 0 1024 768"}),
              context.log);
    log.clear();

    // The second frame completes both sides, and only B is updated.
    Frame();
    EXPECT_EQ((UiLog{"A InactivationComplete", "B ActivationComplete", "B Update"}), log);
    EXPECT_FALSE(manager->IsTransitionRunning());
    EXPECT_EQ(UI::SCENE_STATE_INACTIVE, a->GetState());
    EXPECT_EQ(UI::SCENE_STATE_ACTIVE, b->GetState());
    EXPECT_EQ(b, manager->GetActiveScene());
}

TEST_F(SceneManagerTest, PushDuringATransitionStepsItOnceFirst)
{
    Settle({"A"});
    ASSERT_TRUE(manager->PushScene("B"));
    // A push while B is still coming in first steps the running transition once, with A's
    // inactivation and update, then starts B to C, so B becomes the outgoing scene.
    ASSERT_TRUE(manager->PushScene("C"));
    EXPECT_EQ((UiLog{"A AboutToInactivate", "A Inactivate", "A Update"}), log);
    EXPECT_EQ("ABC", Stack());
    EXPECT_EQ(b, manager->GetOutgoingScene());
    EXPECT_EQ(c, manager->GetIncomingScene());
    Frame();
    Frame();
    EXPECT_FALSE(manager->IsTransitionRunning());
    EXPECT_EQ(UI::SCENE_STATE_INACTIVE, a->GetState());
    EXPECT_EQ(UI::SCENE_STATE_INACTIVE, b->GetState());
    EXPECT_EQ(UI::SCENE_STATE_ACTIVE, c->GetState());
}

TEST_F(SceneManagerTest, StackOperationsOnUnknownNamesChangeNothing)
{
    Settle({"A", "B", "C"});
    // Each operation must return false and leave the stack, the transition and the log untouched;
    // names compare case-sensitively, so "b" does not find B, and PopScene accepts only the top
    // scene.
    const std::pair<const char*, std::function<bool()>> operations[] = {
        {"push", [this] { return manager->PushScene("X"); }},
        {"pop until", [this] { return manager->PopScenesUntil("X"); }},
        {"root", [this] { return manager->SetRootScene("X"); }},
        {"insert", [this] { return manager->InsertScene(0, "X"); }},
        {"remove", [this] { return manager->RemoveScene("X"); }},
        {"pop a scene that is not the top", [this] { return manager->PopScene(a); }},
        {"a name differing in case", [this] { return manager->PushScene("b"); }},
    };
    for (const auto& op : operations)
    {
        SCOPED_TRACE(op.first);
        EXPECT_FALSE(op.second());
        EXPECT_EQ("ABC", Stack());
        EXPECT_FALSE(manager->IsTransitionRunning());
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(SceneManagerTest, PopScenesUntilAndRemoveScene)
{
    Settle({"A", "B", "C"});
    // Popping until the top scene returns true, changes nothing and starts no transition.
    EXPECT_TRUE(manager->PopScenesUntil("C"));
    EXPECT_FALSE(manager->IsTransitionRunning());

    // Neither the bottom nor the top scene can be removed, only a middle one, and removing it
    // starts no transition.
    EXPECT_FALSE(manager->RemoveScene("A"));
    EXPECT_FALSE(manager->RemoveScene("C"));
    EXPECT_EQ("ABC", Stack());
    EXPECT_TRUE(manager->RemoveScene("B"));
    EXPECT_EQ("AC", Stack());
    EXPECT_FALSE(manager->IsTransitionRunning());

    // Inserts at index 1 and then at index 3, the new top, so the same scene appears twice.
    EXPECT_TRUE(manager->InsertScene(1, "B"));
    EXPECT_TRUE(manager->InsertScene(3, "B"));
    EXPECT_EQ("ABCB", Stack());
    // The match is the lowest B, so C and the top B go and ABCB becomes AB; both transition ends
    // are B.
    EXPECT_TRUE(manager->PopScenesUntil("B"));
    EXPECT_EQ("AB", Stack());
    EXPECT_EQ(b, manager->GetOutgoingScene());
    EXPECT_EQ(b, manager->GetIncomingScene());
}

TEST_F(SceneManagerTest, TouchBegunDuringATransitionEndsAfterItWithoutOrigin)
{
    Settle({"A"});
    manager->PushScene("B");
    // Touch 1 starts during the push and is not delivered; the cancel for touch 2 goes straight to
    // B, the incoming scene.
    manager->TouchesStarted(TouchEvent(1, 110, 110));
    manager->TouchesCancel(TouchEvent(2, 110, 110));
    EXPECT_EQ(UiLog{"B TouchesCancel 2"}, log);
    Frame();
    Frame();
    log.clear();
    // After the transition touch 1 has no touched view, yet its finish is reported to viewB as
    // inside.
    EXPECT_EQ(nullptr, manager->GetEventHandler().GetTouchedView(1));
    manager->TouchesFinished(TouchEvent(1, 120, 120));
    EXPECT_EQ(UiLog{"viewB TouchesFinishedInside 1"}, log);
}

TEST_F(SceneManagerTest, InteractionOffSwallowsTouchesAndKeys)
{
    Settle({"A", "B"});
    manager->SetUserInteractionEnabled(false);
    manager->TouchesStarted(TouchEvent(1, 110, 110));
    manager->TouchesMoved(TouchEvent(1, 120, 120));
    manager->TouchesStarted(TouchEvent(2, 110, 110));
    // Key 40 is refused while interaction is off.
    EXPECT_FALSE(manager->KeyPressed(KeyEvent(40)));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ("AB", Stack());

    manager->SetUserInteractionEnabled(true);
    manager->TouchesMoved(TouchEvent(1, 120, 120)); // no longer the swallowed one
    manager->TouchesFinished(TouchEvent(2, 120, 120)); // clears the swallowed identifier
    // The second finish for touch 2 reaches viewB, because the first one only cleared the
    // swallowed state.
    manager->TouchesFinished(TouchEvent(2, 120, 120));
    EXPECT_EQ((UiLog{"viewB TouchesMovedEnter 1", "viewB TouchesFinishedInside 2"}), log);
}

TEST_F(SceneManagerTest, ATouchWhileTheKeyboardShowsOnlyHidesIt)
{
    Settle({"A"});
    pf::TextInput input;
    input.activate("name", nullptr);
    ASSERT_TRUE(pf::TextInput::isVirtualKeyboardVisible());
    // The first touch only hides the keyboard and deactivates the input; neither it nor its finish
    // reaches a view.
    manager->TouchesStarted(TouchEvent(3, 110, 110));
    EXPECT_FALSE(pf::TextInput::isVirtualKeyboardVisible());
    EXPECT_FALSE(input.isActive());
    manager->TouchesFinished(TouchEvent(3, 110, 110));
    EXPECT_TRUE(log.empty());
    manager->TouchesStarted(TouchEvent(3, 110, 110));
    EXPECT_EQ(UiLog{"viewA TouchesStarted 3"}, log);
}

TEST_F(SceneManagerTest, BackKeysPopAllButTheBottomScene)
{
    Settle({"A"});
    // Back key 40 on a stack of one scene is handled but pops nothing.
    EXPECT_TRUE(manager->KeyPressed(KeyEvent(40)));
    EXPECT_FALSE(manager->IsTransitionRunning());
    EXPECT_EQ("A", Stack());

    Settle({"A", "B"});
    // Key 41 is not treated as a back key and reports false, while 86 pops B.
    EXPECT_FALSE(manager->KeyPressed(KeyEvent(41)));
    EXPECT_TRUE(manager->KeyPressed(KeyEvent(86)));
    EXPECT_EQ("A", Stack());
    EXPECT_EQ(b, manager->GetOutgoingScene());
    EXPECT_EQ(a, manager->GetIncomingScene());
    EXPECT_FALSE(manager->KeyPressed(KeyEvent(86))); // nothing passes during a transition

    // The popped scene is drawn over the revealed one.
    manager->Draw();
    EXPECT_EQ((std::vector<std::string>{"fillRect2D ff0000a0 0 0 1024 768", "clear 00000000 0 0 0",
                                        "fillRect2D ff0000b0 0 0 1024 768"}),
              context.log);
}

TEST_F(SceneManagerTest, DestructionDeletesEveryRegisteredSceneLastFirst)
{
    Settle({"A", "B"});
    delete manager;
    EXPECT_EQ(nullptr, UI::SceneManager::ExistingInstance());
    // Scenes are deleted last registered first, C before A, and each only once despite the double
    // registration.
    EXPECT_EQ((UiLog{"C deleted", "B deleted", "A deleted"}), log);
}

TEST_F(SceneManagerTest, ATouchHeldOnARootViewOutlivesItsDeinitialisedScene)
{
    Settle({"A", "B"});
    manager->TouchesStarted(TouchEvent(1, 500, 500)); // empty space of B
    EXPECT_EQ(b->GetView(), manager->GetEventHandler().GetTouchedView(1));
    // The back key pops B while touch 1 is still held on B's root view.
    EXPECT_TRUE(manager->KeyPressed(KeyEvent(40)));
    Frame();
    Frame();
    b->DeInit(); // its loading group goes; the finger stays down
    log.clear();
    manager->TouchesMoved(TouchEvent(1, 110, 110));
    manager->TouchesFinished(TouchEvent(1, 120, 120));
    // The held touch now moves into viewA and finishes there.
    EXPECT_EQ((UiLog{"viewA TouchesMovedEnter 1", "viewA TouchesFinishedInside 1"}), log);
}

} // namespace
