// The entry of every test program: runs headless unless told otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build (VELMORA_SANITIZE) stops at the first finding and looks for leaks; the
// environment's ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS still win.
extern "C" const char* __asan_default_options() { return "halt_on_error=1:detect_leaks=1:strict_string_checks=1"; }
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
// Known leaks, each waiting for its fix; delete a line once it is fixed.
extern "C" const char* __lsan_default_suppressions()
{
    // An object stream that fails part-way through a graph of plain pointers leaves the objects it
    // has made so far to nobody (the truncated and damaged stream fixtures).
    return "leak:tests/tovak/io/TruncatedStreamsTest.cpp\n";
}
#endif

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
