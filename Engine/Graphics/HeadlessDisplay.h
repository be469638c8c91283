#ifndef GW_GRAPHICS_HEADLESSDISPLAY_H
#define GW_GRAPHICS_HEADLESSDISPLAY_H

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace gw
{

// The EGL display for drawing without a window: Mesa's surfaceless platform
// when the EGL library offers platform displays, else the default display.
// EGL_NO_DISPLAY when there is neither; not yet initialized.
inline EGLDisplay OpenHeadlessDisplay()
{
    EGLDisplay display = EGL_NO_DISPLAY;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay)
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    return display;
}

} // namespace gw

#endif
