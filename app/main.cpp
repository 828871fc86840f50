// Program entry of the game.
#include "app/App.h"
#include "app/Startup.h"
#include "app/SurveyPoster.h"

#include "sexy/CommandLine.h"
#include "sexy/WindowDriver.h"
#include "tovak/FilePlacement.h"
#include "win32/AtomicFile.h"

#include <algorithm>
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
    // The player's files written at the end are in place or have failed; each failure was told.
    win32::finish_background_writes();
    if (const uint64_t failed = std::max(tovak::failed_writes(), win32::failed_background_writes()); failed > 0) {
        std::cerr << "velmora: " << failed << " writes of saved data failed (see above)" << std::endl;
        if (result == 0)
            result = 1;
    }
    // A player's file that could not be read was left as it was and told; the run used the defaults.
    if (const uint64_t failed = tovak::failed_reads(); failed > 0) {
        std::cerr << "velmora: " << failed << " reads of saved data failed (see above)" << std::endl;
        if (result == 0)
            result = 1;
    }
    if (tovak::popcap::is_survey_enabled())
        tovak::popcap::open_survey_url();
    return result;
}
