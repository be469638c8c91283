#ifndef GR_OGLES_EGL_SHADER_H
#define GR_OGLES_EGL_SHADER_H

#include <gr/Shader.h>

namespace gr
{

/**
 * Base of the OpenGL ES shaders, with the behaviour of a shader that
 * ignores what it does not use: techniques, matrices by name, matrix arrays,
 * vectors and floats by name, lock and unlock do nothing; every technique
 * exists and the shader is always enabled; the getters report null, the
 * all-zero matrix, (0, 0, 0, 0) and 0. Textures, vectors and floats given
 * by ParamType are handed to the by-name setter with toString(param).
 */
class EGL_Shader : public Shader
{
public:
    ~EGL_Shader() override;

    void lock(LockType type) override;
    void unlock() override;

    void setTechnique(const char* name) override;
    bool hasTechnique(const char* name) override;

    void setTexture(ParamType param, BaseTexture* texture) override;
    using Shader::setTexture;
    using Shader::setMatrix;
    void setMatrix(const char* name, const math::float4x4& value) override;
    void setMatrixArray(ParamType param, math::float4x4** values, int count) override;
    void setVector(ParamType param, const math::float4& value) override;
    void setVector(const char* name, const math::float4& value) override;
    void setFloat(ParamType param, float value) override;
    void setFloat(const char* name, float value) override;

    BaseTexture* getTexture(const char* name) override;
    math::float4x4 getMatrix(const char* name) override;
    math::float4 getVector(const char* name) override;
    float getFloat(const char* name) override;

    bool enabled() const override;

    /** The technique's flags (SHADER_ bits of EGL_Shader_Default). */
    virtual int flags() const = 0;
};

} // namespace gr

#endif
