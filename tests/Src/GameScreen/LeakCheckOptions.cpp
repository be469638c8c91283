// Leak checking of this test program. The game screen's tests draw through
// Mesa, which reaches much of its state through dynamic thread-local storage;
// the leak checker's walk of that storage at exit can read a stale entry and
// bring the checker itself down (seen for whole tests, every run, depending
// only on how the program is laid out). Thread-local storage is therefore not
// scanned for roots here: a block kept only through it would be reported as
// leaked, never hidden. The loader's own bookkeeping of the libraries Mesa
// opens, reachable only from there, is not the game's.
extern "C" const char* __lsan_default_options()
{
    return "use_tls=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:add_to_global_resize\nleak:_dl_\n";
}
