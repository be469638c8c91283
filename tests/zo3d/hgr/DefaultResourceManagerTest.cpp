// The default resource manager on the real OpenGL ES context (headless):
// caching of textures and particle systems, uncached shaders, refusals that
// cache nothing, texture file names with a suffix, and installation in the
// scene globals from launch to termination.
#include "SceneContextFixture.h"

#include <gr/GraphicsException.h>
#include <gr/Shader.h>
#include <gr/Texture.h>
#include <hgr/DefaultResourceManager.h>
#include <hgr/Globals.h>
#include <hgr/ParticleSystem.h>
#include <io/IOException.h>

#include <gtest/gtest.h>

#include <string>

using hgr::DefaultResourceManager;
using lang::Ptr;

namespace
{

/** A manager whose textures are read from files of another extension. */
class SuffixResourceManager : public DefaultResourceManager
{
public:
    SuffixResourceManager(gr::Context* context, const char* suffix) : DefaultResourceManager(context)
    {
        m_textureSuffix = suffix;
    }
};

using DefaultResourceManagerTest = test::SceneContextTest;

TEST_F(DefaultResourceManagerTest, TexturesAreMadeOnceAndRefusalsAreNotCached)
{
    Ptr<DefaultResourceManager> manager = new DefaultResourceManager(ctx);
    const lang::String name = sceneData("spark.png").c_str();
    Ptr<gr::Texture> first = manager->getTexture(name);
    ASSERT_NE(nullptr, first.ptr());
    EXPECT_EQ(first, manager->getTexture(name));
    EXPECT_EQ(1, ctx->textures().size());
    EXPECT_EQ(1u, ctx->statistics().allocatedTextures);

    // A missing file reaches the caller every time, and nothing is listed.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THROW(manager->getTexture(sceneData("missing.png").c_str()), io::IOException);
    EXPECT_EQ(1, ctx->textures().size());

    try
    {
        manager->getCubeTexture("sky.dds");
        ADD_FAILURE() << "a cube texture was made";
    }
    catch (const gr::GraphicsException& e)
    {
        EXPECT_STREQ("Cube textures not supported", e.getMessage().format().c_str());
    }
}

TEST_F(DefaultResourceManagerTest, ShadersAreNewInstancesEveryTime)
{
    Ptr<DefaultResourceManager> manager = new DefaultResourceManager(ctx);
    Ptr<gr::Shader> a = manager->getShader("shaders/sprite-alpha", 0);
    Ptr<gr::Shader> b = manager->getShader("shaders/sprite-alpha", 0);
    ASSERT_NE(nullptr, a.ptr());
    ASSERT_NE(nullptr, b.ptr());
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), b->name());
    EXPECT_EQ(1, a->references());
}

TEST_F(DefaultResourceManagerTest, ParticleSystemsAreCachedByBaseNameThenCopied)
{
    Ptr<DefaultResourceManager> manager = new DefaultResourceManager(ctx);
    const lang::String name = sceneData("spark.txt").c_str();
    Ptr<hgr::ParticleSystem> cached = manager->getParticleSystem(name, "", "");
    ASSERT_NE(nullptr, cached.ptr());
    // The cache holds it too.
    EXPECT_EQ(2, cached->references());

    cached->emissions().resize(1);
    // Another folder, the same base name: no file is read.
    for (const char* other : {name.c_str(), "elsewhere/spark.fx"})
    {
        SCOPED_TRACE(other);
        Ptr<hgr::ParticleSystem> copy = manager->getParticleSystem(other, "", "");
        ASSERT_NE(nullptr, copy.ptr());
        EXPECT_NE(cached, copy);
        EXPECT_EQ(cached->description(), copy->description());
        EXPECT_EQ(0, copy->emissions().size());
        EXPECT_EQ(cached->userNormalBasis(), copy->userNormalBasis());
    }
    EXPECT_EQ(1, ctx->textures().size());

    // A system that fails to load leaves no entry: the next request reads the file again.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THROW(manager->getParticleSystem(sceneData("missing.txt").c_str(), "", ""), io::IOException);
}

TEST_F(DefaultResourceManagerTest, TextureFileNamesSwapAFourCharacterExtensionForTheSuffix)
{
    struct Case
    {
        const char* name;
        const char* withSuffix;
    };
    const Case cases[] = {
        {"spark.png", "spark.tga"}, {"a.png", "a.tga"}, {"a.pn", "a.pn"}, {"", ""}, {"dir/file.jpeg", "dir/file..tga"},
    };
    Ptr<DefaultResourceManager> plain = new DefaultResourceManager(ctx);
    Ptr<SuffixResourceManager> suffixed = new SuffixResourceManager(ctx, ".tga");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.name, plain->getTextureSystemFilename(c.name).c_str());
        EXPECT_STREQ(c.withSuffix, suffixed->getTextureSystemFilename(c.name).c_str());
    }

    // Textures are read from the mapped name and cached under the asked one.
    Ptr<SuffixResourceManager> toPng = new SuffixResourceManager(ctx, ".png");
    Ptr<gr::Texture> texture = toPng->getTexture(sceneData("spark.bmp").c_str());
    ASSERT_NE(nullptr, texture.ptr());
    EXPECT_EQ(2, texture->width());
    EXPECT_EQ(texture, toPng->getTexture(sceneData("spark.bmp").c_str()));
}

TEST_F(DefaultResourceManagerTest, SetReleasesTheManagerItReplaces)
{
    Ptr<DefaultResourceManager> first = new DefaultResourceManager(ctx);
    Ptr<DefaultResourceManager> second = new DefaultResourceManager(ctx);
    DefaultResourceManager::set(first);
    EXPECT_EQ(2, first->references());
    DefaultResourceManager::set(first);
    EXPECT_EQ(2, first->references());
    DefaultResourceManager::set(second);
    EXPECT_EQ(1, first->references());
    EXPECT_EQ(second.ptr(), DefaultResourceManager::get(nullptr));
}

TEST_F(DefaultResourceManagerTest, GetInstallsAManagerForItsContextOnlyWhenNoneIsInstalled)
{
    EXPECT_EQ(nullptr, hgr::Globals::get());
    const int contextReferences = ctx->references();
    hgr::ResourceManager* installed = DefaultResourceManager::get(ctx);
    ASSERT_NE(nullptr, installed);
    EXPECT_EQ(installed, hgr::Globals::get()->resourceManager.ptr());
    EXPECT_EQ(contextReferences + 1, ctx->references());

    // Installed: the context given is not looked at.
    EXPECT_EQ(installed, DefaultResourceManager::get(nullptr));
    EXPECT_EQ(contextReferences + 1, ctx->references());
}

TEST_F(DefaultResourceManagerTest, LaunchInstallsOneManagerAndTerminationReleasesItBeforeTheContext)
{
    DefaultResourceManager* manager = DefaultResourceManager::install(ctx);
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(manager, DefaultResourceManager::get(nullptr));
    EXPECT_EQ(1, manager->references());
    ASSERT_NE(nullptr, manager->getTexture(sceneData("spark.png").c_str()).ptr());
    EXPECT_EQ(1, ctx->textures().size());

    hgr::Globals::cleanup();
    EXPECT_EQ(nullptr, hgr::Globals::get());
    EXPECT_EQ(0, ctx->textures().size());
    EXPECT_EQ(1, ctx->references());
    hgr::Globals::cleanup();
    EXPECT_EQ(nullptr, hgr::Globals::get());
    ctx = nullptr;
}

} // namespace
