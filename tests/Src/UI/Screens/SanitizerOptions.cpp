// Sanitizer settings of the screen tests, which boot the whole game on SDL's
// offscreen driver and Mesa, many times per process.
//
// LeakSanitizer's bookkeeping of dynamic thread-local storage (the blocks
// __tls_get_addr hands out for libraries loaded at run time) goes stale once
// such a library is unloaded when a test's shell closes its display; at
// process exit its leak check then reads a freed entry and the checker's own
// thread crashes ("Tracer caught signal 11"), failing a test that passed.
// Without the interception the leak check still scans every thread's stack,
// registers and static TLS and the whole heap; only the blocks of those
// libraries are no longer treated as roots.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
