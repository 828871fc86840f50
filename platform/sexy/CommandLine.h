#pragma once
// The framework's command-line switches. They begin with "--"; every other argument is left to
// the program. The program hands its arguments over once, before it makes the application.
#include <iosfwd>
#include <string>
#include <vector>

namespace Sexy {

struct FrameworkOptions {
    int frames = 0;            // --frames N: quit after N frames (update and draw ticks); 0 runs on
    std::string window_driver; // --window NAME: the window backend; empty tries them in order
    std::string dump_frames;   // --dump-frames DIR: headless frames as PNG files into DIR
    std::string record_demo;   // --record FILE: record the session into the demo file FILE
    std::string play_demo;     // --play FILE: play the demo file FILE back
};

enum class CommandLineResult {
    Run,  // go on
    Exit, // --help was answered: end with exit code 0
    Error // a message was written: end with exit code 2
};

// Reads the switches into the process-wide options; --help writes the usage to out, mistakes
// are written to err.
CommandLineResult ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

FrameworkOptions GetFrameworkOptions();
void SetFrameworkOptions(const FrameworkOptions& options);
// The arguments that are not the framework's, in order (without the program name).
std::vector<std::string> GetProgramArguments();

} // namespace Sexy
