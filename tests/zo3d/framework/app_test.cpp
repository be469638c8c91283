#include <framework/App.h>
#include <framework/OSInterface.h>

#include <lang/GlobalStorage.h>

#include <gtest/gtest.h>

namespace
{

class TestOS : public framework::OSInterface
{
public:
    lang::String getDefaultDataPath() override { return "/opt/game/bundle"; }
};

class TestApp : public framework::App
{
public:
    explicit TestApp(framework::OSInterface* os) : framework::App(os) {}
    void update(float, gr::Context*, int) override {}
};

TEST(App, RegistersWhileItLives)
{
    TestOS os;
    EXPECT_FALSE(framework::App::initialized());
    {
        TestApp app(&os);
        EXPECT_TRUE(framework::App::initialized());
        EXPECT_EQ(framework::App::get(), &app);
        EXPECT_EQ(lang::GlobalStorage::get().app, &app);
        EXPECT_EQ(framework::App::get()->getOSInterface()->getDefaultDataPath(), "/opt/game/bundle");
    }
    EXPECT_EQ(lang::GlobalStorage::get().app, nullptr);
    EXPECT_FALSE(framework::App::initialized());
}

TEST(AppDeathTest, MisuseStopsTheProgram)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(framework::App::get(), "failed: GlobalStorage::get\\(\\)\\.app");
    TestOS os;
    EXPECT_DEATH(
        {
            TestApp first(&os);
            TestApp second(&os);
        },
        "failed: !GlobalStorage::get\\(\\)\\.app");
}

} // namespace
