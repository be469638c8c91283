#ifndef TESTS_SUPPORT_EGLTESTCONTEXT_H
#define TESTS_SUPPORT_EGLTESTCONTEXT_H

// An OpenGL ES 1.x context for tests that draw: an EGL display on Mesa's
// surfaceless platform (falling back to the default display), a pbuffer of
// the requested size, made current on the calling thread. The test
// environment (tests/support/test_main.cpp) selects software rendering.
//
// EglTestContext is a plain RAII object; ok() and error() tell whether the
// context could be made. EglTest is a GoogleTest fixture around it whose
// SetUp FAILS the test (never skips it) when no OpenGL ES 1.x context can be
// created, naming the step that failed.
//
// readPixel(x, y) reads one pixel of the current draw surface as 0xAARRGGBB
// (GL coordinates: the origin is the bottom left).

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <Graphics/HeadlessDisplay.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace test
{

class EglTestContext
{
public:
    explicit EglTestContext(int width = 64, int height = 64) : m_width(width), m_height(height) { create(); }

    ~EglTestContext() { destroy(); }

    EglTestContext(const EglTestContext&) = delete;
    EglTestContext& operator=(const EglTestContext&) = delete;

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }

    EGLDisplay display() const { return m_display; }
    EGLContext context() const { return m_context; }
    EGLSurface surface() const { return m_surface; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    uint32_t readPixel(int x, int y) const
    {
        uint8_t rgba[4] = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return (static_cast<uint32_t>(rgba[3]) << 24) | (static_cast<uint32_t>(rgba[0]) << 16) |
               (static_cast<uint32_t>(rgba[1]) << 8) | rgba[2];
    }

private:
    int m_width;
    int m_height;
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
    EGLSurface m_surface = EGL_NO_SURFACE;
    bool m_initialized = false;
    std::string m_error;

    void fail(const char* step)
    {
        char buf[160];
        std::snprintf(buf, sizeof buf, "EGL: %s failed (error 0x%04X)", step, static_cast<unsigned>(eglGetError()));
        m_error = buf;
    }

    void create()
    {
        m_display = gw::OpenHeadlessDisplay();
        if (m_display == EGL_NO_DISPLAY)
            return fail("getting a display");
        EGLint major = 0;
        EGLint minor = 0;
        if (!eglInitialize(m_display, &major, &minor))
            return fail("eglInitialize");
        m_initialized = true;
        if (!eglBindAPI(EGL_OPENGL_ES_API))
            return fail("eglBindAPI(EGL_OPENGL_ES_API)");

        const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                        EGL_DEPTH_SIZE, 16, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(m_display, configAttribs, &config, 1, &count) || count < 1)
            return fail("choosing an OpenGL ES 1.x pbuffer config");

        const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
        m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttribs);
        if (m_context == EGL_NO_CONTEXT)
            return fail("creating an OpenGL ES 1.x context");

        const EGLint surfaceAttribs[] = {EGL_WIDTH, m_width, EGL_HEIGHT, m_height, EGL_NONE};
        m_surface = eglCreatePbufferSurface(m_display, config, surfaceAttribs);
        if (m_surface == EGL_NO_SURFACE)
            return fail("creating a pbuffer");
        if (!eglMakeCurrent(m_display, m_surface, m_surface, m_context))
            return fail("eglMakeCurrent");

        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (!version || std::string(version).find("OpenGL ES-CM 1.") == std::string::npos)
        {
            m_error = std::string("EGL: the context is not OpenGL ES 1.x: ") + (version ? version : "(none)");
            return;
        }
        glViewport(0, 0, m_width, m_height);
    }

    void destroy()
    {
        if (m_display == EGL_NO_DISPLAY)
            return;
        if (m_initialized)
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_surface != EGL_NO_SURFACE)
            eglDestroySurface(m_display, m_surface);
        if (m_context != EGL_NO_CONTEXT)
            eglDestroyContext(m_display, m_context);
        // The display stays initialized for the rest of the process: Mesa
        // unloads its driver on eglTerminate and leaves allocations behind
        // that the leak checker then reports without a module to name.
    }
};

/** Fixture: every test runs with its own current OpenGL ES 1.x context, or fails. */
class EglTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_egl.reset(new EglTestContext(surfaceWidth(), surfaceHeight()));
        ASSERT_TRUE(m_egl->ok()) << m_egl->error();
        ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    }

    void TearDown() override { m_egl.reset(); }

    virtual int surfaceWidth() const { return 64; }
    virtual int surfaceHeight() const { return 64; }

    EglTestContext& egl() { return *m_egl; }

private:
    std::unique_ptr<EglTestContext> m_egl;
};

} // namespace test

#endif
