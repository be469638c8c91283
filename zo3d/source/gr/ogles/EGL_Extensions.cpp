/*
 * Tests whether the OpenGL ES extension string names an extension as a whole word. It also gathers
 * the ten OES framebuffer-object entry points into one struct, built on first use.
 * EGL_hasExtension passes the current context's GL_EXTENSIONS string, so a null result from
 * glGetString reads as not listed. If any lookup fails, the ok flag falls to false, but the other
 * pointers are still filled.
 */
#include <gr/ogles/EGL_Extensions.h>

#include <EGL/egl.h>

#include <cstring>

namespace gr
{

bool EGL_extensionListed(const char* extensions, const char* name)
{
    if (!extensions || !name || !*name)
        return false;
    const size_t len = std::strlen(name);
    // Searching again from p + 1 skips a hit inside a longer name: looking for GL_OES_foo in
    // "GL_OES_foo_bar GL_OES_foo" rejects the first hit and accepts the second.
    for (const char* p = std::strstr(extensions, name); p; p = std::strstr(p + 1, name))
    {
        const bool startsWord = p == extensions || p[-1] == ' ';
        const bool endsWord = p[len] == ' ' || p[len] == 0;
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

bool EGL_hasExtension(const char* name)
{
    return EGL_extensionListed(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

namespace
{

template <class F> void load(F& f, const char* name, bool& ok)
{
    f = reinterpret_cast<F>(eglGetProcAddress(name));
    if (!f)
        ok = false;
}

EGL_FramebufferFunctions loadFramebufferFunctions()
{
    EGL_FramebufferFunctions f;
    f.ok = true;
    load(f.genFramebuffers, "glGenFramebuffersOES", f.ok);
    load(f.deleteFramebuffers, "glDeleteFramebuffersOES", f.ok);
    load(f.bindFramebuffer, "glBindFramebufferOES", f.ok);
    load(f.framebufferTexture2D, "glFramebufferTexture2DOES", f.ok);
    load(f.checkFramebufferStatus, "glCheckFramebufferStatusOES", f.ok);
    load(f.genRenderbuffers, "glGenRenderbuffersOES", f.ok);
    load(f.deleteRenderbuffers, "glDeleteRenderbuffersOES", f.ok);
    load(f.bindRenderbuffer, "glBindRenderbufferOES", f.ok);
    load(f.renderbufferStorage, "glRenderbufferStorageOES", f.ok);
    load(f.framebufferRenderbuffer, "glFramebufferRenderbufferOES", f.ok);
    return f;
}

} // namespace

const EGL_FramebufferFunctions& EGL_framebufferFunctions()
{
    // A later call never retries the lookup, so entry points that were missing stay missing for
    // the whole process.
    static const EGL_FramebufferFunctions functions = loadFramebufferFunctions();
    return functions;
}

} // namespace gr
