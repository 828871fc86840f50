/*
 * Runs the framework's command-line parser on made-up argument lists and checks the result code,
 * the options, the leftover arguments and the text written to the two streams. The parser's
 * options and leftover arguments are read back through global getters, so a helper copies them
 * into a plain value and resets the options before the next parse.
 */
#include "sexy/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using Sexy::CommandLineResult;

struct Parsed {
    CommandLineResult result;
    Sexy::FrameworkOptions options;
    std::vector<std::string> rest;
    std::string out, err;
};

Parsed parse(std::vector<const char*> args)
{
    // The program's path takes the argv[0] place; the help test expects just its last part, as in
    // "Usage: velmora".
    args.insert(args.begin(), "/opt/game/velmora");
    std::ostringstream out, err;
    Parsed p;
    p.result = Sexy::ParseCommandLine(static_cast<int>(args.size()), args.data(), out, err);
    p.options = Sexy::GetFrameworkOptions();
    p.rest = Sexy::GetProgramArguments();
    p.out = out.str();
    p.err = err.str();
    // Without this reset, the 12 frames of one parse could still show in the next.
    Sexy::SetFrameworkOptions({});
    return p;
}

TEST(CommandLine, ReadsTheFrameworkSwitchesAndLeavesTheRest)
{
    Parsed p = parse({"-cleanup", "--frames", "12", "--window=headless", "level1"});
    ASSERT_EQ(p.result, CommandLineResult::Run);
    EXPECT_EQ(p.options.frames, 12);
    EXPECT_EQ(p.options.window_driver, "headless");
    EXPECT_TRUE(p.options.dump_frames.empty());
    // A single-dash word and a bare word pass through in order, while the unknown "--fullscreen"
    // below is an error.
    EXPECT_EQ(p.rest, (std::vector<std::string>{"-cleanup", "level1"}));

    p = parse({"--dump-frames", "/tmp/frames"});
    ASSERT_EQ(p.result, CommandLineResult::Run);
    EXPECT_EQ(p.options.dump_frames, "/tmp/frames");
    EXPECT_EQ(p.options.window_driver, "headless"); // dumping picks the headless backend
}

TEST(CommandLine, HelpListsEverySwitchAndMistakesAreErrors)
{
    Parsed p = parse({"--frames", "3", "--help"});
    EXPECT_EQ(p.result, CommandLineResult::Exit);
    for (const char* s : {"Usage: velmora", "--frames N", "--window NAME", "sdl, headless", "--dump-frames DIR",
                          "--help", "relative names of files and folders are taken from there"})
        EXPECT_NE(p.out.find(s), std::string::npos) << s;

    // The last row fails because dumping needs the headless window.
    const std::vector<std::vector<const char*>> bad = {
        {"--frames"},     {"--frames", "0"},  {"--frames", "x"},
        {"--frames=5x"},  {"--frames", "-1"}, {"--window", "gdi"},
        {"--fullscreen"}, {"--dump-frames="}, {"--window", "sdl", "--dump-frames", "d"},
    };
    for (const auto& args : bad) {
        Parsed e = parse(args);
        EXPECT_EQ(e.result, CommandLineResult::Error) << args[0];
        EXPECT_FALSE(e.err.empty()) << args[0];
        EXPECT_EQ(e.options.frames, 0) << args[0]; // nothing is taken over from a rejected line
    }
}

} // namespace
