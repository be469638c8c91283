// Entry point of every test executable: sets the environment the tests run in
// (software GL without a display, silent audio, where the test data and the
// built bundle live), keeping any value the caller has set, then runs
// GoogleTest. Mesa runs without rasterizer threads and without its shader
// cache thread: the leak checker stops every thread at exit, and a driver
// thread still winding down then can bring the checker itself down.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ZO_TEST_DATA", ZO_TEST_DATA_DIR, 0);
    setenv("ZO_BUNDLE", ZO_BUNDLE_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
