// Shared libraries stay loaded for the whole life of a test program.
//
// The test programs open and close displays many times: SDL loads and unloads
// its EGL and GL libraries with every window, and Mesa unloads its driver
// (with LLVM) whenever a display is terminated. An unloaded library leaves the
// loader's record of its thread-local storage behind, and the leak checker,
// which walks that storage at exit, then reads freed memory and crashes its
// own thread, failing a program whose tests all passed. Unloading buys a test
// program nothing, so unloading is switched off here at its source: this
// definition takes the place of the C library's for every library in the
// process. The handle stays valid, and a later dlopen of the same library
// finds it loaded.
#include <dlfcn.h>

extern "C" int dlclose(void*)
{
    return 0;
}
