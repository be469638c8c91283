#ifndef TESTS_SUPPORT_TESTSHADERCONTEXT_H
#define TESTS_SUPPORT_TESTSHADERCONTEXT_H

// What the OpenGL ES shaders need of their context, for tests that run
// shaders without the OpenGL ES context: each call appends its name to
// `log` ("flush", "world", "view", "projection", "eye", "applyView",
// "applyModelView") and keeps its argument; applyViewMatrix loads the view
// matrix and applyModelViewMatrix loads view x world (the scale and bias
// only kept) as the model-view through the state cache. Templates given to
// addShaderTemplate go to `templates`.

#include <gr/ogles/EGL_ShaderContext.h>
#include <gr/ogles/EGL_ShaderTemplates.h>
#include <gr/ogles/EGL_State.h>
#include <math/float4.h>
#include <math/float4x4.h>

#include <string>
#include <vector>

namespace test
{

class TestShaderContext : public gr::EGL_ShaderContext
{
public:
    std::vector<std::string> log;
    gr::EGL_ShaderTemplates templates;
    math::float4x4 world = math::float4x4(1.f);
    math::float4x4 view = math::float4x4(1.f);
    math::float4x4 projection = math::float4x4(1.f);
    math::float4 eye;
    math::float4 lastScaleBias;

    void flushBatcher() override { log.push_back("flush"); }
    void setWorldMatrix(const math::float4x4& m) override
    {
        log.push_back("world");
        world = m;
    }
    void setViewMatrix(const math::float4x4& m) override
    {
        log.push_back("view");
        view = m;
    }
    void setProjection(const math::float4x4& m) override
    {
        log.push_back("projection");
        projection = m;
    }
    void setEyePoint(const math::float4& e) override
    {
        log.push_back("eye");
        eye = e;
    }
    void applyViewMatrix() override
    {
        log.push_back("applyView");
        gr::EGL_State::setMatrixMode(GL_MODELVIEW);
        gr::EGL_State::loadMatrixf(&view(0, 0));
    }
    void applyModelViewMatrix(const math::float4& scaleBias) override
    {
        log.push_back("applyModelView");
        lastScaleBias = scaleBias;
        math::float4x4 m = view * world;
        gr::EGL_State::setMatrixMode(GL_MODELVIEW);
        gr::EGL_State::loadMatrixf(&m(0, 0));
    }
    void addShaderTemplate(gr::Shader* shader) override { templates.add(shader); }
};

} // namespace test

#endif
