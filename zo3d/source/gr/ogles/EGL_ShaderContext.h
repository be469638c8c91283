#ifndef GR_OGLES_EGL_SHADERCONTEXT_H
#define GR_OGLES_EGL_SHADERCONTEXT_H

namespace math
{
class float4;
class float4x4;
} // namespace math

namespace gr
{

class Shader;

/**
 * What the OpenGL ES shaders need of the context that creates them: the
 * OpenGL ES context implements it next to gr::Context. Shaders keep a plain
 * pointer to it, so it must outlive them.
 */
class EGL_ShaderContext
{
public:
    /** Draws whatever the two-dimensional render batcher holds. */
    virtual void flushBatcher() = 0;

    /** Store their matrix and mark the model-view stale. */
    virtual void setWorldMatrix(const math::float4x4& world) = 0;
    virtual void setViewMatrix(const math::float4x4& view) = 0;
    /** Stores (rotated to the screen's orientation) and loads the projection. */
    virtual void setProjection(const math::float4x4& projection) = 0;
    /** The eye point primitives sort their triangles against. */
    virtual void setEyePoint(const math::float4& eye) = 0;

    /** Loads the view matrix as the model-view matrix. */
    virtual void applyViewMatrix() = 0;
    /**
     * Loads view x world as the model-view matrix, with its first three
     * columns scaled by scaleBias.x and its translation moved to
     * (view x world) * (scaleBias.y, scaleBias.z, scaleBias.w, 1).
     */
    virtual void applyModelViewMatrix(const math::float4& scaleBias) = 0;

    /** Appends a shader template; the context holds it by reference. */
    virtual void addShaderTemplate(Shader* shader) = 0;

protected:
    ~EGL_ShaderContext() = default;
};

} // namespace gr

#endif
