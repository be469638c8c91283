#ifndef HGR_RESOURCEMANAGER_H
#define HGR_RESOURCEMANAGER_H

#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace gr
{
class CubeTexture;
class Shader;
class Texture;
} // namespace gr

namespace hgr
{

class ParticleSystem;

/**
 * Where the scene layer gets its shaders, textures, cube textures and
 * particle systems: a scene asks for a resource by name and gets a shared
 * instance. DefaultResourceManager is the implementation the program
 * installs; see it for what is cached and how.
 *
 * Failures of the underlying creation (a missing file, a missing shader
 * template, a refused description) reach the caller as the exceptions the
 * creating code throws.
 */
class ResourceManager : public lang::Object
{
public:
    ~ResourceManager() override;

    /** A shader instance of the named template, with the given creation flags. */
    virtual lang::Ptr<gr::Shader> getShader(const lang::String& name, int flags) = 0;

    /** The texture read from the named file. */
    virtual lang::Ptr<gr::Texture> getTexture(const lang::String& name) = 0;

    /** The cube texture read from the named file. */
    virtual lang::Ptr<gr::CubeTexture> getCubeTexture(const lang::String& name) = 0;

    /**
     * A particle system read from the named description file; texturePath
     * and shaderPath are passed to the system (ParticleSystem's constructor).
     */
    virtual lang::Ptr<ParticleSystem> getParticleSystem(const lang::String& name, const lang::String& texturePath,
                                                        const lang::String& shaderPath) = 0;
};

} // namespace hgr

#endif
