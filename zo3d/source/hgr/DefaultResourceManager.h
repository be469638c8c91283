#ifndef HGR_DEFAULTRESOURCEMANAGER_H
#define HGR_DEFAULTRESOURCEMANAGER_H

#include <gr/Context.h>
#include <gr/CubeTexture.h>
#include <gr/Texture.h>
#include <hgr/ParticleSystem.h>
#include <hgr/ResourceManager.h>
#include <lang/Hash.h>
#include <lang/Hashtable.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace hgr
{

/**
 * The resource manager the program installs: it creates resources through
 * its rendering context and caches textures, cube textures and particle
 * systems by name (shaders are not cached).
 *
 * - getShader: a new instance from the context's createShader every time.
 * - getTexture: the texture cached under the name, created on first request
 *   by the context's createTexture from getTextureSystemFilename(name). A
 *   texture the context cannot make (it throws) is not cached, and the next
 *   request tries again.
 * - getCubeTexture: the same with createCubeTexture, from the name itself.
 * - getParticleSystem: cached under the file's base name; the first request
 *   loads the system and returns the cached instance itself, every later one
 *   a new copy of it (sharing its description, without emissions).
 *
 * The manager holds a counted reference to its context and releases its
 * caches before it: cached textures unlist themselves from a live context.
 *
 * One manager is installed per process (set, get): the shell creates it
 * for its context at launch (install) and hgr::Globals::cleanup releases it
 * at termination. Main thread only.
 */
class DefaultResourceManager : public ResourceManager
{
public:
    /** A cached texture: created on first request, null until then. */
    struct TextureResource
    {
        lang::Ptr<gr::Texture> texture;
        lang::String name;
    };

    explicit DefaultResourceManager(gr::Context* context);
    ~DefaultResourceManager() override;

    DefaultResourceManager(const DefaultResourceManager&) = delete;
    DefaultResourceManager& operator=(const DefaultResourceManager&) = delete;

    lang::Ptr<gr::Shader> getShader(const lang::String& name, int flags) override;
    lang::Ptr<gr::Texture> getTexture(const lang::String& name) override;
    lang::Ptr<gr::CubeTexture> getCubeTexture(const lang::String& name) override;
    lang::Ptr<ParticleSystem> getParticleSystem(const lang::String& name, const lang::String& texturePath,
                                                const lang::String& shaderPath) override;

    /**
     * The file a texture is read from: the name itself while the texture
     * suffix is empty or the name is shorter than 5 characters; otherwise
     * the name without its last 4 characters (its extension, such as
     * ".png") followed by the suffix.
     */
    lang::String getTextureSystemFilename(const lang::String& name) const;

    /**
     * Installs manager as the process-wide resource manager (creating the
     * scene globals when they do not exist yet) and releases the one
     * installed before.
     */
    static void set(ResourceManager* manager);

    /**
     * The installed manager; when none is installed, a new
     * DefaultResourceManager for context is installed first. Once a manager
     * is installed the context is not looked at.
     */
    static ResourceManager* get(gr::Context* context);

    /** The launch step: installs a new manager for the shell's context and returns it. */
    static DefaultResourceManager* install(gr::Context* context);

protected:
    /** Replaces a texture name's four-character extension when not empty; empty in this class. */
    lang::String m_textureSuffix;

private:
    // Destroyed from the last to the first: the caches before the context.
    lang::Ptr<gr::Context> m_context;
    lang::Hashtable<lang::String, TextureResource, lang::Hash<lang::String>> m_textures;
    lang::Hashtable<lang::String, lang::Ptr<gr::CubeTexture>, lang::Hash<lang::String>> m_cubeTextures;
    lang::Hashtable<lang::String, lang::Ptr<ParticleSystem>, lang::Hash<lang::String>> m_particleSystems;
};

} // namespace hgr

#endif
