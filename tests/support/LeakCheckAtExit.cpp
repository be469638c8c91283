// The leak check at the exit of a test program, kept working for programs
// that open and close displays many times.
//
// SDL loads and unloads its EGL and GL libraries with every window, and Mesa
// unloads its driver (with LLVM) whenever a display is terminated. An
// unloaded library leaves the loader's record of its thread-local storage
// behind, and the leak checker, which walks that storage at exit, then reads
// freed memory and crashes its own thread ("Tracer caught signal 11"),
// failing a program whose tests all passed.
//
// Two measures, for every test program:
// - Libraries are never unloaded: this dlclose takes the place of the C
//   library's for every library in the process. The handle stays valid, and
//   a later dlopen of the same library finds it loaded. Mesa's state stays
//   reachable from its own globals, so nothing of it is reported.
// - The checker does not follow the blocks that __tls_get_addr hands out for
//   libraries loaded at run time (threads of Mesa and of libcurl create and
//   drop them while the checker runs). Every thread's stack, registers and
//   static thread-local storage and the whole heap are still scanned; only
//   those blocks are no longer treated as roots, so a leak is never hidden by
//   this, at worst reported.
#include <dlfcn.h>

extern "C" int dlclose(void*)
{
    return 0;
}

extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// The browser engine's libraries (WebKitGTK, its JavaScript engine, GTK and
// fontconfig and libdbus under them) keep process-wide caches that they
// never free;
// the web-view suites load them. Only those libraries are named. A
// suppression matches any frame of a leaked block's allocation stack, so a
// block of ours allocated inside an engine callback would be hidden too:
// the engine module's callbacks keep no allocations beyond the page that
// owns them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libwebkit2gtk-4.1.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
