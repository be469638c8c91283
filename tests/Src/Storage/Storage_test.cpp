/*
 * Checks that Storage::GetApplicationPath asks the platform for the data path on every call
 * instead of keeping the first answer. A fake platform returns a path that the test can change and
 * counts how often it is asked, and the TestApp built on it gives Storage that platform.
 */
#include <Storage/Storage.h>

#include <framework/App.h>
#include <framework/OSInterface.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

/** A platform whose bundle folder the test changes. */
class MovingBundleOS : public framework::OSInterface
{
public:
    std::string path = "/opt/game/bundle";
    int calls = 0;

    // Each call is counted so the test can tell asking again from caching.
    lang::String getDefaultDataPath() override
    {
        ++calls;
        return path.c_str();
    }
};

class TestApp : public framework::App
{
public:
    explicit TestApp(framework::OSInterface* os) : framework::App(os) {}
    void update(float, gr::Context*, int) override {}
};

TEST(Storage, ApplicationPathIsAskedFromThePlatformEachTime)
{
    MovingBundleOS os;
    TestApp app(&os);

    EXPECT_EQ("/opt/game/bundle", std::string(Storage::GetApplicationPath().c_str()));
    os.path = "/srv/other/data";
    EXPECT_EQ("/srv/other/data", std::string(Storage::GetApplicationPath().c_str()));
    // Two calls for two reads, with the second read giving the new path, means nothing was cached.
    EXPECT_EQ(2, os.calls);
}

} // namespace
