// The entry of every test program: runs headless unless told otherwise.
#include "support/TestSupport.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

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
    // The run's own home folder: the home and the per-user data, configuration and cache folders
    // point into a fresh temporary folder, removed at the end, so that nothing a test (or the code
    // under test, or a program it starts) writes lands in the home of whoever runs the tests. It is
    // the work folder as well: what is written to a relative path stays with the run instead of
    // waiting in the build folder for the next run to read it. It is removed on exit() as well (a
    // death test's child that ends by it), once the static objects made during the run are gone.
    static testsupport::TempDir home;
    if (chdir(home.path().c_str()) != 0)
        return 1;
    // The program stands in that folder too, under its own name: what is written beside the
    // executable (its log, the traces) and where an application makes its working folder (the
    // program's own folder) is the run's, never the build folder every test program shares. A test
    // that places the program elsewhere puts this place back.
    const std::string program = argc > 0 ? argv[0] : "tests";
    win32::set_module_file_name_override(home.path() + "/" + program.substr(program.find_last_of('/') + 1));
    setenv("HOME", home.path().c_str(), 1);
    const struct {
        const char* variable;
        const char* below_home;
    } folders[] = {{"XDG_DATA_HOME", "/.local/share"},
                   {"XDG_CONFIG_HOME", "/.config"},
                   {"XDG_CACHE_HOME", "/.cache"},
                   {"XDG_STATE_HOME", "/.local/state"}};
    for (const auto& folder : folders)
        setenv(folder.variable, (home.path() + folder.below_home).c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    testsupport::watch_temp_dirs();
    return RUN_ALL_TESTS();
}
