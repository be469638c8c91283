#ifndef TESTS_SUPPORT_UI_SCREEN_TEST_H
#define TESTS_SUPPORT_UI_SCREEN_TEST_H

// One screen on the fixture bundle, stepped frame by frame by the test: a
// sheet "FIXTURE.dat" of the test's sprites, the common group loaded and a
// recording scene "Screen" as the root scene.

#include <support/UiBundle.h>
#include <support/UiRecorders.h>

#include <WDAnimator.h>
#include <WDButton.h>
#include <WDSceneManager.h>

#include <GameScreen/AudioSystem.h>

#include <gtest/gtest.h>

#include <vector>

namespace test
{

class UiScreenTest : public ::testing::Test
{
protected:
    test::UiBundle bundle;
    gw::AudioSystem audio;
    UI::SceneManager* manager = nullptr;
    test::RecordingScene* screen = nullptr;
    double now = 0.0;

    // Call from SetUp, after any layouts the screen needs.
    void OpenScreen(const std::vector<assettest::SpriteRow>& sprites)
    {
        UI::Button::StopReservingTouchEventsForButton();
        bundle.sheet("FIXTURE.dat", sprites);
        bundle.proxy().Load(UI::ResourceProxy::LOADING_GROUP_COMMON);
        bundle.proxy().CreateSpriteSheet("FIXTURE.dat", false);
        manager = UI::SceneManager::Instance();
        manager->Init(&bundle.context());
        screen = new test::RecordingScene(nullptr, "Screen");
        screen->Init(&bundle.context(), &audio);
        manager->RegisterScene(*screen);
        manager->SetRootScene("Screen");
        Frame(0.0f);
        Frame(0.0f);
    }

    void TearDown() override
    {
        UI::Button::StopReservingTouchEventsForButton();
        delete UI::Animator::ExistingInstance();
    }

    void Frame(float dt)
    {
        now += dt;
        manager->Update(dt);
        manager->Draw();
    }

    // A touch event at the current time.
    UI::Event Touch(int id, float x, float y) const
    {
        UI::Event e = test::TouchEvent(id, x, y);
        e.time = now;
        return e;
    }
};

} // namespace test

#endif
