/*
 * Supplies the behaviour that OpenGL ES shaders inherit: a shader that ignores what it does not
 * use, with no-op setters and neutral getters. The ParamType setters pass toString(param) to the
 * matching by-name setter, and a subclass such as EGL_Shader_Default overrides that setter.
 */
#include <gr/ogles/EGL_Shader.h>

namespace gr
{

EGL_Shader::~EGL_Shader() = default;

void EGL_Shader::lock(LockType)
{
}

void EGL_Shader::unlock()
{
}

void EGL_Shader::setTechnique(const char*)
{
}

bool EGL_Shader::hasTechnique(const char*)
{
    return true;
}

void EGL_Shader::setTexture(ParamType param, BaseTexture* texture)
{
    // Because the call goes through the virtual by-name overload, a subclass that handles only
    // names also receives the ParamType calls.
    setTexture(toString(param), texture);
}

void EGL_Shader::setMatrix(const char*, const math::float4x4&)
{
}

void EGL_Shader::setMatrixArray(ParamType, math::float4x4**, int)
{
}

void EGL_Shader::setVector(ParamType param, const math::float4& value)
{
    setVector(toString(param), value);
}

void EGL_Shader::setVector(const char*, const math::float4&)
{
}

void EGL_Shader::setFloat(ParamType param, float value)
{
    setFloat(toString(param), value);
}

void EGL_Shader::setFloat(const char*, float)
{
}

BaseTexture* EGL_Shader::getTexture(const char*)
{
    return nullptr;
}

math::float4x4 EGL_Shader::getMatrix(const char*)
{
    return math::float4x4(0.f);
}

math::float4 EGL_Shader::getVector(const char*)
{
    return math::float4(0.f, 0.f, 0.f, 0.f);
}

float EGL_Shader::getFloat(const char*)
{
    return 0.f;
}

bool EGL_Shader::enabled() const
{
    return true;
}

} // namespace gr
