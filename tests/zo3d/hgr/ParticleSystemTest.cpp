// Particle systems on the real OpenGL ES context (headless): loading a
// description with its texture and shader through the installed manager,
// reserved particle storage, restart, copies, the release of the shared
// description, and drawing nothing on this context.
#include "ParticleTestSupport.h"
#include "SceneContextFixture.h"

#include <gr/Shader.h>
#include <gr/Texture.h>
#include <gr/ogles/EGL_Shader_Default.h>
#include <gr/ogles/EGL_Texture.h>
#include <hgr/Camera.h>
#include <hgr/DefaultResourceManager.h>
#include <hgr/Globals.h>
#include <hgr/ParticleSystem.h>
#include <lang/Float.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using hgr::ParticleSystem;

namespace
{

class ParticleSystemTest : public test::SceneContextTest
{
protected:
    static std::string sparks() { return sceneData("spark.txt"); }
};

TEST_F(ParticleSystemTest, LoadsThroughTheInstalledManagerAndGoesCleanlyAtTermination)
{
    hgr::DefaultResourceManager::set(new hgr::DefaultResourceManager(ctx));
    lang::Ptr<ParticleSystem> ps = new ParticleSystem(ctx, sparks().c_str(), nullptr, "", "");

    EXPECT_STREQ(sparks().c_str(), ps->name().c_str());
    EXPECT_EQ(hgr::Node::NODE_PARTICLESYSTEM, ps->classId());
    const ParticleSystem::Description& desc = *ps->description();

    // The texture next to the description, read and listed by the context.
    ASSERT_NE(nullptr, desc.texture.ptr());
    EXPECT_EQ(2, desc.texture->width());
    EXPECT_EQ(2, desc.texture->height());
    ASSERT_EQ(1, ctx->textures().size());
    EXPECT_EQ(desc.texture.ptr(), ctx->textures()[0]);
    // The same texture from the manager: the system's request was cached.
    EXPECT_EQ(desc.texture.ptr(), hgr::DefaultResourceManager::get(nullptr)
                                      ->getTexture(sceneData("spark.png").c_str())
                                      .ptr());

    // A "sprite-alpha" shader with the texture as its base map.
    const auto* shader = dynamic_cast<const gr::EGL_Shader_Default*>(desc.shader.ptr());
    ASSERT_NE(nullptr, shader);
    EXPECT_STREQ("sprite-alpha", shader->name().c_str());
    EXPECT_EQ(desc.texture.ptr(), shader->basemap());

    lang::Array<gr::Shader*> shaders;
    ps->getShaders(shaders);
    ASSERT_EQ(1, shaders.size());
    EXPECT_EQ(desc.shader.ptr(), shaders[0]);

    ps = nullptr;
    hgr::Globals::cleanup();
    EXPECT_EQ(0, ctx->textures().size());
    EXPECT_EQ(1, ctx->references());
}

TEST_F(ParticleSystemTest, ReservesParticleStorageForEveryEmissionAndRestarts)
{
    lang::Ptr<hgr::DefaultResourceManager> manager = new hgr::DefaultResourceManager(ctx);
    lang::Ptr<ParticleSystem> ps = new ParticleSystem(ctx, sparks().c_str(), manager, "", "");

    // Restarted: no emissions, the run state reset, the stop time drawn from
    // RANGE 1 2, the lifetime from CONSTANT 5, the basis from (0, 0, 1).
    EXPECT_EQ(0, ps->emissions().size());
    EXPECT_EQ(0, ps->emissionCounter());
    EXPECT_EQ(-lang::Float::MAX_VALUE, ps->timeSinceRender());
    EXPECT_EQ(0.f, ps->systemAge());
    EXPECT_GE(ps->systemStopTime(), 1.f);
    EXPECT_LE(ps->systemStopTime(), 2.f);
    EXPECT_EQ(5.f, ps->systemLifeTime());
    EXPECT_EQ(math::float3(0.f, 0.f, 1.f), ps->userNormalBasis().getColumn(2));
    EXPECT_EQ(nullptr, ps->primitive());

    // Starting both emissions and filling them allocates nothing.
    ASSERT_GE(ps->emissions().capacity(), 2);
    ps->emissions().resize(2);
    std::vector<const ParticleSystem::Particle*> storage;
    for (const ParticleSystem::Emission& e : ps->emissions())
    {
        EXPECT_GE(e.particles.capacity(), 8);
        storage.push_back(e.particles.data());
    }
    for (int i = 0; i < 2; ++i)
    {
        ps->emissions()[i].particles.resize(8);
        EXPECT_EQ(storage[static_cast<size_t>(i)], ps->emissions()[i].particles.data());
    }

    ps->restart();
    EXPECT_EQ(0, ps->emissions().size());
    ps->emissions().resize(2);
    EXPECT_EQ(storage[1], ps->emissions()[1].particles.data());
    EXPECT_EQ(0, ps->emissions()[1].particles.size());
}

TEST_F(ParticleSystemTest, CopiesShareTheDescriptionWhichGoesWithTheLastSystem)
{
    lang::Ptr<hgr::DefaultResourceManager> manager = new hgr::DefaultResourceManager(ctx);
    lang::Ptr<ParticleSystem> ps = new ParticleSystem(ctx, sparks().c_str(), manager, "", "");
    ps->emissions().resize(1);
    ps->emissions()[0].particles.resize(3);
    lang::Ptr<gr::Shader> shader = ps->description()->shader;
    EXPECT_EQ(2, shader->references());

    lang::Ptr<ParticleSystem> copy = new ParticleSystem(*ps);
    lang::Ptr<hgr::Node> clone = ps->clone();
    auto* cloned = dynamic_cast<ParticleSystem*>(clone.ptr());
    ASSERT_NE(nullptr, cloned);
    for (ParticleSystem* other : {copy.ptr(), cloned})
    {
        EXPECT_EQ(ps->description(), other->description());
        EXPECT_EQ(0, other->emissions().size());
        EXPECT_EQ(ps->userNormalBasis(), other->userNormalBasis());
        EXPECT_EQ(ps->name(), other->name());
        EXPECT_EQ(hgr::Node::NODE_PARTICLESYSTEM, other->classId());
    }
    EXPECT_EQ(3, ps->description()->references());

    // The shader is held by the description alone (shaders are not cached).
    ps = nullptr;
    copy = nullptr;
    EXPECT_EQ(2, shader->references());
    clone = nullptr;
    EXPECT_EQ(1, shader->references());
}

TEST_F(ParticleSystemTest, RenderOnThisContextDrawsNothing)
{
    lang::Ptr<hgr::DefaultResourceManager> manager = new hgr::DefaultResourceManager(ctx);
    lang::Ptr<ParticleSystem> ps = new ParticleSystem(ctx, sparks().c_str(), manager, "", "");
    ps->emissions().resize(1);
    ParticleSystem::Particle p;
    p.position = math::float3(0.f, 0.f, 5.f);
    p.size = 1.f;
    ps->emissions()[0].particles.add(p);
    lang::Ptr<hgr::Camera> camera = new hgr::Camera;

    const gr::Context::Statistics before = ctx->statistics();
    const int dynamicPrimitives = ctx->dynamicPrimitiveCount();
    ps->render(ctx, camera, ps->description()->shader->priority());

    EXPECT_EQ(before.renderedPrimitives, ctx->statistics().renderedPrimitives);
    EXPECT_EQ(before.renderedTriangles, ctx->statistics().renderedTriangles);
    EXPECT_EQ(dynamicPrimitives, ctx->dynamicPrimitiveCount());
    EXPECT_EQ(nullptr, ps->primitive());
}

} // namespace
