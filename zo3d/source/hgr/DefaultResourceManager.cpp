/*
 * Creates scene resources through one rendering context and keeps a single process-wide manager in
 * the Globals cell. Textures, cube textures and particle systems are cached by name, while each
 * shader request gets a fresh shader. The statics all end in set, which creates the cell when it
 * is missing; get installs a default only when none is there, and install always replaces the
 * current one. A particle system built here receives this manager and asks it for its texture and
 * shader while it loads.
 */
#include <hgr/DefaultResourceManager.h>

#include <gr/Shader.h>
#include <hgr/Globals.h>
#include <io/PathName.h>
#include <lang/assert.h>

namespace hgr
{

DefaultResourceManager::DefaultResourceManager(gr::Context* context) : m_context(context)
{
}

DefaultResourceManager::~DefaultResourceManager() = default;

lang::Ptr<gr::Shader> DefaultResourceManager::getShader(const lang::String& name, int flags)
{
    return m_context->createShader(name, flags);
}

lang::Ptr<gr::Texture> DefaultResourceManager::getTexture(const lang::String& name)
{
    // Indexing inserts an empty entry, so a failed createTexture leaves a null texture there and
    // the next call tries again.
    TextureResource& entry = m_textures[name];
    if (!entry.texture)
        entry.texture = m_context->createTexture(getTextureSystemFilename(name));
    return entry.texture;
}

lang::Ptr<gr::CubeTexture> DefaultResourceManager::getCubeTexture(const lang::String& name)
{
    lang::Ptr<gr::CubeTexture>& entry = m_cubeTextures[name];
    if (!entry)
        entry = m_context->createCubeTexture(name);
    return entry;
}

lang::Ptr<ParticleSystem> DefaultResourceManager::getParticleSystem(const lang::String& name,
                                                                    const lang::String& texturePath,
                                                                    const lang::String& shaderPath)
{
    // Keyed by base name, so files with the same base name in different folders share one entry.
    const lang::String key = io::PathName(name).basename();
    // Looked up without inserting: a system that fails to load leaves no entry.
    const auto& systems = m_particleSystems;
    lang::Ptr<ParticleSystem> cached = systems[key];
    // Later requests get a copy that shares the cached description, not the cached instance
    // itself.
    if (cached)
        return new ParticleSystem(*cached);
    cached = new ParticleSystem(m_context, name, this, texturePath, shaderPath);
    m_particleSystems[key] = cached;
    return cached;
}

lang::String DefaultResourceManager::getTextureSystemFilename(const lang::String& name) const
{
    if (m_textureSuffix.empty() || name.length() < 5)
        return name;
    // With a suffix S, "spark.png" (9 characters) becomes "spark" followed by S.
    return name.substring(0, name.length() - 4) + m_textureSuffix;
}

void DefaultResourceManager::set(ResourceManager* manager)
{
    // Held while the globals change, so that installing the manager already
    // installed cannot release it on the way.
    lang::Ptr<ResourceManager> held(manager);
    if (!Globals::get())
        Globals::init();
    Globals::get()->resourceManager = held;
}

ResourceManager* DefaultResourceManager::get(gr::Context* context)
{
    if (!Globals::get() || !Globals::get()->resourceManager)
        set(new DefaultResourceManager(context));
    ResourceManager* res = Globals::get()->resourceManager;
    ZO_ASSERT(res != 0);
    return res;
}

DefaultResourceManager* DefaultResourceManager::install(gr::Context* context)
{
    lang::Ptr<DefaultResourceManager> manager = new DefaultResourceManager(context);
    set(manager);
    return manager;
}

} // namespace hgr
