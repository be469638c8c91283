#ifndef GR_OGLES_EGL_SHADER_DEFAULT_H
#define GR_OGLES_EGL_SHADER_DEFAULT_H

#include <GLES/gl.h>
#include <gr/ogles/EGL_Shader.h>
#include <lang/Object.h>
#include <lang/Ptr.h>

namespace gr
{

class EGL_ShaderContext;

/**
 * The OpenGL ES 1.1 shader: not a program but a description of the
 * fixed-function state (colour, lighting, two texture units, blending,
 * depth, culling, line width) that beginPass applies through the state
 * cache (EGL_State).
 *
 * The technique (flags, priority, blending, sort, the begin/end bracket and
 * the context) lives in a Shared record that a template and all its clones
 * hold together: setBlend and setSort on any of them change them all. The
 * parameters (textures, colours, light, scale and bias, line width, alpha
 * factor) and the name belong to each instance.
 *
 * Parameters by name: floats "LINE_WIDTH" and "ALPHA_FACTOR"; vectors
 * "AMBIENTC", "DIFFUSEC", "SPECULARC" and "SCALEBIAS"; textures "BASEMAP"
 * and "BASEMAP1". By ParamType: the vectors LIGHTP0-7 (all the one light's
 * position), LIGHTC0-7 (its colour) and CAMERAP (the context's eye point,
 * only when the shader sorts); the matrices WORLDTM, VIEWTM and PROJTM,
 * which go to the context and may be set only between begin() and end().
 * Everything else is ignored.
 *
 * Colours are given with straight alpha; under premultiplied blending
 * (source factor GL_ONE with any destination factor but GL_ZERO) the alpha
 * factor also scales red, green and blue.
 */
class EGL_Shader_Default : public EGL_Shader
{
public:
    /** Bits of flags(): what beginPass switches on. */
    enum ShaderFlags
    {
        /** The current colour is the diffuse colour, with colour material on. */
        SHADER_MATERIALCOLOR = 0x1000,
        /** One light. */
        SHADER_LIGHTING = 0x2000,
        /** The two texture units draw BASEMAP and BASEMAP1. */
        SHADER_BASEMAP = 0x4000,
        /** No depth test and no depth writes. */
        SHADER_NODEPTH = 0x8000,
        /** No back-face culling. */
        SHADER_NOCULL = 0x10000
    };

    /** The technique shared by a template and its clones. */
    class Shared : public lang::Object
    {
    public:
        Shared(EGL_ShaderContext* context, int flags)
            : context(context), flags(flags), priority(0), srcBlend(GL_ONE), dstBlend(GL_ZERO), sort(SORT_NONE),
              inBegin(false)
        {
        }

        /** Not counted. */
        EGL_ShaderContext* context;
        int flags;
        int priority;
        GLenum srcBlend;
        GLenum dstBlend;
        SortType sort;
        /** Between begin() and end(). */
        bool inBegin;
    };

    /** A new technique with the given flags, no blending and no sorting, and default parameters. */
    EGL_Shader_Default(EGL_ShaderContext* context, const lang::String& name, int flags);
    ~EGL_Shader_Default() override;

    /** Shares the technique; copies the parameters and the name. */
    Shader* clone() const override;

    using EGL_Shader::setTexture;
    void setTexture(const char* name, BaseTexture* texture) override;
    using EGL_Shader::setMatrix;
    void setMatrix(ParamType param, const math::float4x4& value) override;
    void setVector(ParamType param, const math::float4& value) override;
    void setVector(const char* name, const math::float4& value) override;
    using EGL_Shader::setFloat;
    void setFloat(const char* name, float value) override;

    /** Draws what the context's render batcher holds, then opens the bracket; one pass. */
    int begin() override;
    /** Applies the technique and the parameters to OpenGL. */
    void beginPass(int pass) override;
    void endPass() override;
    void end() override;

    void setName(const lang::String& name) override;
    void setSort(SortType sort) override;
    int priority() const override;
    SortType sort() const override;
    const lang::String& name() const override;
    int flags() const override;

    /** Sets the technique's blend factors; (GL_ONE, GL_ZERO) means no blending. */
    void setBlend(GLenum src, GLenum dst);
    GLenum srcBlend() const { return m_shared->srcBlend; }
    GLenum dstBlend() const { return m_shared->dstBlend; }

    /** The technique, for inspection. */
    const Shared* shared() const { return m_shared; }

    BaseTexture* basemap() const { return m_basemap; }
    BaseTexture* basemap1() const { return m_basemap1; }
    const math::float4& lightPosition() const { return m_lightPos0; }
    const math::float4& lightDiffuse() const { return m_lightDiffuse0; }
    const math::float4& ambient() const { return m_ambient; }
    const math::float4& diffuse() const { return m_diffuse; }
    const math::float4& specular() const { return m_specular; }
    const math::float4& scaleBias() const { return m_scaleBias; }
    float lineWidth() const { return m_lineWidth; }
    float alphaFactor() const { return m_alphaFactor; }

private:
    lang::Ptr<Shared> m_shared;
    BaseTexture* m_basemap;
    BaseTexture* m_basemap1;
    math::float4 m_lightPos0;
    math::float4 m_lightDiffuse0;
    math::float4 m_ambient;
    math::float4 m_diffuse;
    math::float4 m_specular;
    math::float4 m_scaleBias;
    float m_lineWidth;
    float m_alphaFactor;
    lang::String m_name;

    EGL_Shader_Default(const EGL_Shader_Default& other) = default;
    EGL_Shader_Default& operator=(const EGL_Shader_Default&) = delete;
};

/**
 * Registers the thirteen shader templates with the context, in this order:
 * "unlit-plain", "unlit-tex", "unlit-tex-alpha", "diff-plain", "diff-tex",
 * "diff-tex-alpha", "sprite", "sprite-alpha" (premultiplied alpha),
 * "sprite-straightalpha", "sprite-plain", "sprite-alphaplain",
 * "sprite-alpha-reversed", "lines-debug".
 */
void createShaders(EGL_ShaderContext* context);

} // namespace gr

#endif
