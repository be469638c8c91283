#ifndef TESTS_ZO3D_HGR_SCENECONTEXTFIXTURE_H
#define TESTS_ZO3D_HGR_SCENECONTEXTFIXTURE_H

// The real OpenGL ES context (see EglContextFixture.h), made in each test's
// SetUp, with the scene globals empty before and after every test, so that
// no installed resource manager outlives the test's context.

#include "zo3d/gr/ogles/EglContextFixture.h"

#include <hgr/Globals.h>

#include <string>

namespace test
{

class SceneContextTest : public EglContextTest
{
protected:
    void SetUp() override
    {
        EglContextTest::SetUp();
        hgr::Globals::cleanup();
        make(gr::Context::ORIENTATION_LANDSCAPE);
    }

    void TearDown() override
    {
        hgr::Globals::cleanup();
        EglContextTest::TearDown();
    }

    /** A file of tests/data/hgr. */
    static std::string sceneData(const char* name) { return std::string(ZO_TEST_DATA_DIR) + "/hgr/" + name; }
};

} // namespace test

#endif
