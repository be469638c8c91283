/*
 * Implements the fixed-function OpenGL ES shader and registers its templates. Setters record
 * parameters in the instance, except matrices and the eye point, which go straight to the
 * EGL_ShaderContext. begin() flushes the context's 2D batcher and opens the bracket in the Shared
 * record. beginPass turns the shared flags, blend factors and instance parameters into OpenGL
 * state through the EGL_State cache, and it ends by loading the model-view matrix. end() closes
 * the bracket. createShaders builds one template per table row and gives each to the context.
 */
#include <gr/ogles/EGL_Shader_Default.h>

#include <gr/ogles/EGL_ShaderContext.h>
#include <gr/ogles/EGL_State.h>
#include <gr/ogles/EGL_Texture.h>
#include <gr/ogles/GLCheck.h>
#include <lang/assert.h>

#include <cfloat>
#include <cstring>

namespace gr
{

namespace
{

bool isLightPosition(Shader::ParamType param)
{
    return param >= Shader::LIGHTP0 && param <= Shader::LIGHTP7;
}

bool isLightColour(Shader::ParamType param)
{
    return param >= Shader::LIGHTC0 && param <= Shader::LIGHTC7;
}

/** The OpenGL texture name of a texture made by the OpenGL ES context. */
GLuint glTextureName(BaseTexture* texture)
{
    // Only the class id is checked; the static_cast then assumes that every texture with that id
    // is an EGL_Texture.
    ZO_ASSERT(texture->classId() == ContextObject::CLASSID_TEXTURE);
    return static_cast<EGL_Texture*>(texture)->textureName();
}

} // namespace

// Shared starts with GL_ONE/GL_ZERO (no blending), SORT_NONE and priority 0. A scaleBias of (1, 0,
// 0, 0) means a scale of 1 with a zero offset.
EGL_Shader_Default::EGL_Shader_Default(EGL_ShaderContext* context, const lang::String& name, int flags)
    : m_shared(new Shared(context, flags)), m_basemap(nullptr), m_basemap1(nullptr),
      // The starting light and colours are OpenGL's own starting values for
      // light 0 and the material, with a white diffuse colour.
      m_lightPos0(0.f, 0.f, 1.f, 0.f), m_lightDiffuse0(1.f, 1.f, 1.f, 1.f), m_ambient(0.f, 0.f, 0.f, 1.f),
      m_diffuse(1.f, 1.f, 1.f, 1.f), m_specular(0.f, 0.f, 0.f, 1.f), m_scaleBias(1.f, 0.f, 0.f, 0.f),
      m_lineWidth(1.f), m_alphaFactor(1.f), m_name(name)
{
    ZO_ASSERT(context);
}

EGL_Shader_Default::~EGL_Shader_Default() = default;

Shader* EGL_Shader_Default::clone() const
{
    // The defaulted copy constructor copies the Ptr, so the clone shares the template's Shared
    // record (flags, blending, sort, bracket). Colours, line width, alpha factor and name are
    // copied. Texture pointers are copied as plain pointers.
    return new EGL_Shader_Default(*this);
}

void EGL_Shader_Default::setTexture(const char* name, BaseTexture* texture)
{
    // Other names are ignored. A null texture is stored as given, and beginPass then leaves that
    // unit unbound and disabled.
    if (0 == std::strcmp(name, "BASEMAP"))
        m_basemap = texture;
    else if (0 == std::strcmp(name, "BASEMAP1"))
        m_basemap1 = texture;
}

void EGL_Shader_Default::setMatrix(ParamType param, const math::float4x4& value)
{
    // The bracket flag lives in Shared, so begin() on any instance of the same template satisfies
    // this check. ParamTypes other than the three below are ignored.
    ZO_ASSERT(m_shared->inBegin);
    switch (param)
    {
    case WORLDTM:
        m_shared->context->setWorldMatrix(value);
        break;
    case VIEWTM:
        m_shared->context->setViewMatrix(value);
        break;
    case PROJTM:
        m_shared->context->setProjection(value);
        break;
    default:
        break;
    }
}

void EGL_Shader_Default::setVector(ParamType param, const math::float4& value)
{
    // All eight light positions and all eight light colours land on light 0, so whichever was set
    // last wins. CAMERAP is dropped unless setSort chose a sort other than SORT_NONE.
    if (isLightPosition(param))
        m_lightPos0 = value;
    else if (isLightColour(param))
        m_lightDiffuse0 = value;
    else if (param == CAMERAP && m_shared->sort != SORT_NONE)
        m_shared->context->setEyePoint(value);
}

void EGL_Shader_Default::setVector(const char* name, const math::float4& value)
{
    if (0 == std::strcmp(name, "AMBIENTC"))
        m_ambient = value;
    else if (0 == std::strcmp(name, "DIFFUSEC"))
        m_diffuse = value;
    else if (0 == std::strcmp(name, "SPECULARC"))
        m_specular = value;
    else if (0 == std::strcmp(name, "SCALEBIAS"))
        m_scaleBias = value;
}

void EGL_Shader_Default::setFloat(const char* name, float value)
{
    if (0 == std::strcmp(name, "LINE_WIDTH"))
    {
        // OpenGL refuses widths that are not positive; such a width would
        // stop the program at the next pass, so it is not taken.
        if (value > 0.f && value <= FLT_MAX)
            m_lineWidth = value;
    }
    else if (0 == std::strcmp(name, "ALPHA_FACTOR"))
    {
        // No range check here: beginPass multiplies this value into alpha, and also into red,
        // green and blue under premultiplied blending.
        m_alphaFactor = value;
    }
}

int EGL_Shader_Default::begin()
{
    // The batcher's held geometry is drawn before this shader's beginPass changes OpenGL state.
    // The return value of 1 means one pass, and beginPass ignores its index.
    m_shared->context->flushBatcher();
    m_shared->inBegin = true;
    return 1;
}

void EGL_Shader_Default::beginPass(int)
{
    const Shared& shared = *m_shared;
    const int flags = shared.flags;
    // Ambient and specular need to be finite only when SHADER_LIGHTING makes beginPass read them.
    ZO_ASSERT(m_ambient.finite() || 0 == (m_shared->flags & SHADER_LIGHTING));
    ZO_ASSERT(m_specular.finite() || 0 == (m_shared->flags & SHADER_LIGHTING));

    // Current colour; a primitive with vertex colours replaces it.
    const bool premultiplied = shared.srcBlend == GL_ONE && shared.dstBlend != GL_ZERO;
    // Example: "sprite-alpha" blends with (GL_ONE, GL_ONE_MINUS_SRC_ALPHA), so it counts as
    // premultiplied. Its flags lack SHADER_MATERIALCOLOR, so an alpha factor of 0.5 gives the
    // colour (0.5, 0.5, 0.5, 0.5). "sprite-straightalpha" uses GL_SRC_ALPHA and gives (1, 1, 1,
    // 0.5).
    if (flags & SHADER_MATERIALCOLOR)
    {
        EGL_State::enable(GL_COLOR_MATERIAL);
        math::float4 c = m_diffuse;
        c.w *= m_alphaFactor;
        if (premultiplied)
        {
            c.x *= m_alphaFactor;
            c.y *= m_alphaFactor;
            c.z *= m_alphaFactor;
        }
        glColor4f(c.x, c.y, c.z, c.w);
        ZO_GL_CHECK();
    }
    else
    {
        const float f = premultiplied ? m_alphaFactor : 1.f;
        glColor4f(f, f, f, m_alphaFactor);
        ZO_GL_CHECK();
        EGL_State::disable(GL_COLOR_MATERIAL);
    }

    // Texture unit 0: the base map.
    EGL_State::activeTexture(GL_TEXTURE0);
    // Both units need SHADER_BASEMAP and a non-null texture. Without them the unit is unbound and
    // disabled, so "unlit-tex" with no BASEMAP draws untextured.
    if ((flags & SHADER_BASEMAP) && m_basemap)
    {
        EGL_State::enable(GL_TEXTURE_2D);
        EGL_State::bindTexture(GL_TEXTURE_2D, glTextureName(m_basemap));
    }
    else
    {
        EGL_State::bindTexture(GL_TEXTURE_2D, 0);
        EGL_State::disable(GL_TEXTURE_2D);
    }

    // Texture unit 1: the second map replaces the colour of unit 0. Unit 1
    // stays the active unit.
    EGL_State::activeTexture(GL_TEXTURE1);
    if ((flags & SHADER_BASEMAP) && m_basemap1)
    {
        EGL_State::enable(GL_TEXTURE_2D);
        EGL_State::bindTexture(GL_TEXTURE_2D, glTextureName(m_basemap1));
        // GL_COMBINE with GL_REPLACE on GL_PREVIOUS makes unit 1's RGB output equal to unit 0's
        // result; the alpha combiner is not set here. These texture-environment calls bypass
        // EGL_State and are issued on every pass.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        ZO_GL_CHECK();
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
        ZO_GL_CHECK();
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS);
        ZO_GL_CHECK();
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        ZO_GL_CHECK();
    }
    else
    {
        EGL_State::bindTexture(GL_TEXTURE_2D, 0);
        EGL_State::disable(GL_TEXTURE_2D);
    }

    // Normals are renormalised after the model-view transform, which keeps lighting right when
    // scaleBias.x scales that matrix.
    EGL_State::enable(GL_NORMALIZE);
    EGL_State::disable(GL_DITHER);
    EGL_State::lineWidth(m_lineWidth);

    if (flags & SHADER_NOCULL)
        EGL_State::disable(GL_CULL_FACE);
    else
        EGL_State::enable(GL_CULL_FACE);

    // The pair (GL_ONE, GL_ZERO) is read as no blending, so those shaders switch GL_BLEND off
    // rather than set a blend function.
    if (shared.srcBlend == GL_ONE && shared.dstBlend == GL_ZERO)
    {
        EGL_State::disable(GL_BLEND);
    }
    else
    {
        EGL_State::enable(GL_BLEND);
        EGL_State::blendFunc(shared.srcBlend, shared.dstBlend);
    }

    // Without the depth test, depth writes are also switched off. Otherwise the test is GL_LESS,
    // so a fragment at exactly the stored depth is rejected.
    if (flags & SHADER_NODEPTH)
    {
        EGL_State::disable(GL_DEPTH_TEST);
        EGL_State::depthMask(false);
    }
    else
    {
        EGL_State::enable(GL_DEPTH_TEST);
        EGL_State::depthFunc(GL_LESS);
        EGL_State::depthMask(true);
    }

    if (flags & SHADER_LIGHTING)
    {
        ZO_ASSERT(m_lightPos0.finite());
        ZO_ASSERT(m_lightDiffuse0.finite());
        EGL_State::enable(GL_LIGHTING);
        EGL_State::enable(GL_LIGHT0);
        // The light position is taken in view space.
        shared.context->applyViewMatrix();
        const GLfloat noSpecular[4] = {0.f, 0.f, 0.f, 0.f};
        glLightfv(GL_LIGHT0, GL_POSITION, &m_lightPos0.x);
        ZO_GL_CHECK();
        // The shader's ambient colour becomes the light's ambient colour. The light's specular is
        // zero, so the material specular set below adds nothing from light 0.
        glLightfv(GL_LIGHT0, GL_AMBIENT, &m_ambient.x);
        ZO_GL_CHECK();
        glLightfv(GL_LIGHT0, GL_DIFFUSE, &m_lightDiffuse0.x);
        ZO_GL_CHECK();
        glLightfv(GL_LIGHT0, GL_SPECULAR, noSpecular);
        ZO_GL_CHECK();
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &m_specular.x);
        ZO_GL_CHECK();
    }
    else
    {
        EGL_State::disable(GL_LIGHTING);
    }

    // This is loaded last, after the light position has been taken under the view matrix alone.
    // Geometry is then drawn under view x world with scaleBias applied.
    shared.context->applyModelViewMatrix(m_scaleBias);
}

void EGL_Shader_Default::endPass()
{
}

void EGL_Shader_Default::end()
{
    // Only the shared flag is cleared. No OpenGL state is restored, so the next shader's beginPass
    // sets everything it relies on.
    m_shared->inBegin = false;
}

void EGL_Shader_Default::setName(const lang::String& name)
{
    m_name = name;
}

void EGL_Shader_Default::setSort(SortType sort)
{
    m_shared->sort = sort;
}

int EGL_Shader_Default::priority() const
{
    return m_shared->priority;
}

Shader::SortType EGL_Shader_Default::sort() const
{
    return m_shared->sort;
}

const lang::String& EGL_Shader_Default::name() const
{
    return m_name;
}

int EGL_Shader_Default::flags() const
{
    return m_shared->flags;
}

void EGL_Shader_Default::setBlend(GLenum src, GLenum dst)
{
    m_shared->srcBlend = src;
    m_shared->dstBlend = dst;
}

void createShaders(EGL_ShaderContext* context)
{
    struct Template
    {
        const char* name;
        int flags;
        GLenum src;
        GLenum dst;
    };
    // Flags are sums of ShaderFlags. For example, 0x1C000 is SHADER_BASEMAP | SHADER_NODEPTH |
    // SHADER_NOCULL, and 0xB000 is SHADER_MATERIALCOLOR | SHADER_LIGHTING | SHADER_NODEPTH.
    static const Template TEMPLATES[] = {
        {"unlit-plain", 0x1000, GL_ONE, GL_ZERO},
        {"unlit-tex", 0x4000, GL_ONE, GL_ZERO},
        {"unlit-tex-alpha", 0xC000, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"diff-plain", 0x3000, GL_ONE, GL_ZERO},
        {"diff-tex", 0x6000, GL_ONE, GL_ZERO},
        {"diff-tex-alpha", 0xB000, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"sprite", 0x1C000, GL_ONE, GL_ZERO},
        {"sprite-alpha", 0x1C000, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
        {"sprite-straightalpha", 0x1C000, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"sprite-plain", 0x19000, GL_ONE, GL_ZERO},
        {"sprite-alphaplain", 0x19000, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"sprite-alpha-reversed", 0x1C000, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA},
        {"lines-debug", 0x9000, GL_ONE, GL_ZERO},
    };
    ZO_ASSERT(context);
    for (const Template& t : TEMPLATES)
    {
        // The Ptr holds the new shader only for this iteration. After that, the template lives on
        // through the context's reference.
        lang::Ptr<EGL_Shader_Default> shader(new EGL_Shader_Default(context, t.name, t.flags));
        // Rows with (GL_ONE, GL_ZERO) keep the Shared default, which beginPass reads as no
        // blending.
        if (t.src != GL_ONE || t.dst != GL_ZERO)
            shader->setBlend(t.src, t.dst);
        context->addShaderTemplate(shader);
    }
}

} // namespace gr
