// Program entry of the game.
#include "app/App.h"
#include "app/Startup.h"
#include "app/SurveyPoster.h"

#include "sexy/CommandLine.h"
#include "sexy/WindowDriver.h"

#include <iostream>

int main(int argc, char** argv)
{
    switch (Sexy::ParseCommandLine(argc, argv, std::cout, std::cerr)) {
    case Sexy::CommandLineResult::Exit: return 0;
    case Sexy::CommandLineResult::Error: return 2;
    case Sexy::CommandLineResult::Run: break;
    }
    int result = tovak::popcap::run_application();
    if (result == 0 && Sexy::FrameDumpFailed())
        result = 1; // the frames asked for were not written
    if (result == 0 && tovak::popcap::demo_recording_failed())
        result = 1; // the demo asked for was not written
    if (tovak::popcap::is_survey_enabled())
        tovak::popcap::open_survey_url();
    return result;
}
