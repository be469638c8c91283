#ifndef GR_SHADER_H
#define GR_SHADER_H

#include <gr/ContextObject.h>
#include <lang/String.h>
#include <math/float4.h>
#include <math/float4x4.h>

namespace gr
{

class BaseTexture;

/**
 * The drawing technique a primitive is rendered with. A shader takes named
 * parameters (textures, matrices, vectors, floats), either by one of the
 * well-known ParamType values or by name, and draws in passes:
 *
 *     int passes = shader->begin();
 *     for (int i = 0; i < passes; ++i)
 *     {
 *         shader->beginPass(i);
 *         ... draw ...
 *         shader->endPass();
 *     }
 *     shader->end();
 *
 * Shaders are created by the context from its named templates
 * (Context::createShader). Parameter names and types a shader does not
 * handle are ignored. Main thread only.
 */
class Shader : public ContextObject
{
public:
    /** Well-known parameters; toString gives each one's name. */
    enum ParamType
    {
        NONE = 0,
        CAMERAP,
        WORLDTM,
        VIEWTM,
        VIEWTMINV,
        VIEWPROJTM,
        PROJTM,
        TOTALTM,
        BONEWORLDTM,
        TIME,
        LIGHTP0,
        LIGHTP1,
        LIGHTP2,
        LIGHTP3,
        LIGHTP4,
        LIGHTP5,
        LIGHTP6,
        LIGHTP7,
        LIGHTC0,
        LIGHTC1,
        LIGHTC2,
        LIGHTC3,
        LIGHTC4,
        LIGHTC5,
        LIGHTC6,
        LIGHTC7,
        PARAM_COUNT
    };

    /** How primitives drawn with the shader sort their triangles before drawing. */
    enum SortType
    {
        SORT_NONE = 0,
        SORT_BACKTOFRONT = 1,
        SORT_FRONTTOBACK = 2,
        SORT_INSIDEOUT = 3,
        SORT_OUTSIDEIN = 4
    };

    Shader() : ContextObject(CLASSID_SHADER) {}
    ~Shader() override;

    /** A new instance sharing this shader's technique, with its own parameters. */
    virtual Shader* clone() const = 0;

    virtual void setTechnique(const char* name) = 0;
    virtual bool hasTechnique(const char* name) = 0;

    /** The texture is not counted: it must outlive its use by the shader. */
    virtual void setTexture(ParamType param, BaseTexture* texture) = 0;
    virtual void setTexture(const char* name, BaseTexture* texture) = 0;
    virtual void setMatrix(ParamType param, const math::float4x4& value) = 0;
    virtual void setMatrix(const char* name, const math::float4x4& value) = 0;
    virtual void setMatrixArray(ParamType param, math::float4x4** values, int count) = 0;
    virtual void setVector(ParamType param, const math::float4& value) = 0;
    virtual void setVector(const char* name, const math::float4& value) = 0;
    virtual void setFloat(ParamType param, float value) = 0;
    virtual void setFloat(const char* name, float value) = 0;

    virtual BaseTexture* getTexture(const char* name) = 0;
    virtual math::float4x4 getMatrix(const char* name) = 0;
    virtual math::float4 getVector(const char* name) = 0;
    virtual float getFloat(const char* name) = 0;

    /** Starts drawing with the shader; returns the number of passes. */
    virtual int begin() = 0;
    virtual void beginPass(int pass) = 0;
    virtual void endPass() = 0;
    virtual void end() = 0;

    virtual void setName(const lang::String& name) = 0;
    virtual void setSort(SortType sort) = 0;
    virtual int priority() const = 0;
    virtual SortType sort() const = 0;
    virtual bool enabled() const = 0;
    virtual const lang::String& name() const = 0;

    /**
     * The name of a parameter ("NONE", "CAMERAP", "WORLDTM", ..., "LIGHTP0"
     * to "LIGHTP7", "LIGHTC0" to "LIGHTC7"); a value outside 0 to 25 is a
     * programming error.
     */
    static const char* toString(ParamType param);
};

} // namespace gr

#endif
