/*
 * Parses the switches into local variables first and publishes them to mutex-guarded globals at
 * the very end, when nothing was found wrong. Rules that concern two switches are checked after
 * the loop, so the order of the switches on the line does not matter. The getters hand out copies,
 * which callers can keep without holding the lock.
 */
#include "sexy/CommandLine.h"

#include "sexy/WindowDriver.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <ostream>

namespace Sexy {

namespace {

// Guards both globals below.
std::mutex g_mutex;
FrameworkOptions g_options;
std::vector<std::string> g_arguments;

void usage(std::ostream& out, const std::string& program)
{
    std::string names;
    for (const std::string& n : WindowDriverNames())
        names += (names.empty() ? "" : ", ") + n;
    out << "Usage: " << program << " [switches]\n"
        << "Switches of the framework:\n"
        << "  --frames N          run N frames (each one update and one draw), then quit\n"
        << "  --window NAME       the window backend: " << names << "\n"
        << "                      (default: the first that starts; headless needs no display)\n"
        << "  --dump-frames DIR   write every presented frame to DIR/frame00000.png, ...\n"
        << "                      (headless backend; chosen by this switch unless --window is given)\n"
        << "  --record FILE       record the session into the demo file FILE (written at the end)\n"
        << "  --play FILE         play the demo file FILE back\n"
        << "  --help              print this text and quit\n"
        << "Switches may also be written --name=value. Arguments without \"--\" are the program's own.\n"
        << "The program works in its own folder: relative names of files and folders are taken from there.\n";
}

} // namespace

CommandLineResult ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    // The name shown in messages is the last path component of argv[0]: "/opt/bin/game" becomes
    // "game".
    std::string program = argc > 0 && argv[0] ? argv[0] : "velmora";
    if (size_t slash = program.find_last_of('/'); slash != std::string::npos)
        program = program.substr(slash + 1);
    FrameworkOptions options;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        // This tests for the prefix "--" alone, so "-x" and an empty argument go to the program,
        // while a bare "--" is refused below as an unknown switch.
        if (arg.rfind("--", 0) != 0) {
            rest.push_back(arg);
            continue;
        }
        std::string name = arg, value;
        bool inline_value = false;
        // The split is at the first '=', so the value may hold more of them: "--record=a=b" names
        // the file "a=b".
        if (size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inline_value = true;
        }
        // Help ends the parsing at once: later arguments are not looked at and the stored options
        // stay as they were. A mistake earlier on the line is reported instead of the help.
        if (name == "--help") {
            usage(out, program);
            return CommandLineResult::Exit;
        }
        if (name != "--frames" && name != "--window" && name != "--dump-frames" && name != "--record" &&
            name != "--play") {
            err << program << ": unknown switch " << name << " (see --help)\n";
            return CommandLineResult::Error;
        }
        if (!inline_value) {
            if (i + 1 >= argc || !argv[i + 1]) {
                err << program << ": " << name << " needs a value (see --help)\n";
                return CommandLineResult::Error;
            }
            // The next argument is taken whatever it looks like, and the increment keeps the loop
            // from reading it again. "--frames --help" therefore fails as a bad number and does
            // not print the help.
            value = argv[++i];
        }
        if (name == "--frames") {
            char* end = nullptr;
            // strtol sets errno on overflow but does not clear it on success, so an old error
            // would otherwise reject a good number.
            errno = 0;
            long n = std::strtol(value.c_str(), &end, 10);
            // A leftover character rejects input such as "12x", and the upper bound keeps the cast
            // to int below from losing digits.
            if (value.empty() || *end || errno || n < 1 || n > 1000000000) {
                err << program << ": --frames needs a whole number from 1 on, not \"" << value << "\"\n";
                return CommandLineResult::Error;
            }
            options.frames = static_cast<int>(n);
        } else if (name == "--window") {
            // The names come from the same list that the help prints. When a switch is repeated,
            // its last value wins.
            bool known = false;
            for (const std::string& n : WindowDriverNames())
                known = known || n == value;
            if (!known) {
                err << program << ": unknown window backend \"" << value << "\" (see --help)\n";
                return CommandLineResult::Error;
            }
            options.window_driver = value;
        } else if (name == "--record" || name == "--play") {
            if (value.empty()) {
                err << program << ": " << name << " needs a file name\n";
                return CommandLineResult::Error;
            }
            (name == "--record" ? options.record_demo : options.play_demo) = value;
        } else {
            if (value.empty()) {
                err << program << ": --dump-frames needs a folder\n";
                return CommandLineResult::Error;
            }
            options.dump_frames = value;
        }
    }
    if (!options.record_demo.empty() && !options.play_demo.empty()) {
        err << program << ": --record and --play exclude each other\n";
        return CommandLineResult::Error;
    }
    if (!options.dump_frames.empty()) {
        // The backend is filled in after the loop, so a --window given later than --dump-frames is
        // still respected.
        if (options.window_driver.empty())
            options.window_driver = "headless";
        if (options.window_driver != "headless") {
            err << program << ": --dump-frames works with the headless window backend only\n";
            return CommandLineResult::Error;
        }
    }
    // Both globals change under one lock. A parse that ended in an error or in the help has
    // returned before this point and leaves the earlier values in place.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_options = options;
    g_arguments = rest;
    return CommandLineResult::Run;
}

FrameworkOptions GetFrameworkOptions()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_options;
}

// Replaces the options whole, without the checks made in parsing, and leaves the program's
// arguments alone.
void SetFrameworkOptions(const FrameworkOptions& options)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_options = options;
}

std::vector<std::string> GetProgramArguments()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_arguments;
}

} // namespace Sexy
