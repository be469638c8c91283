#ifndef GR_OGLES_EGL_EXTENSIONS_H
#define GR_OGLES_EGL_EXTENSIONS_H

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace gr
{

/**
 * Whether the space-separated extension list names name as a whole word
 * (at the start or after a blank, followed by a blank or the end). A null
 * list names nothing.
 */
bool EGL_extensionListed(const char* extensions, const char* name);

/** Whether the current OpenGL context's GL_EXTENSIONS names name as a whole word. */
bool EGL_hasExtension(const char* name);

/**
 * The OES framebuffer-object entry points, looked up with
 * eglGetProcAddress on first use. ok is false when the implementation lacks
 * any of them.
 */
struct EGL_FramebufferFunctions
{
    bool ok = false;
    PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSOESPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSOESPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEROESPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer = nullptr;
};

/** The framebuffer entry points (looked up once per process). */
const EGL_FramebufferFunctions& EGL_framebufferFunctions();

} // namespace gr

#endif
