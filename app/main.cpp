// Program entry of the game.
#include "app/Startup.h"

#include "sexy/CommandLine.h"

#include <iostream>

int main(int argc, char** argv)
{
    switch (Sexy::ParseCommandLine(argc, argv, std::cout, std::cerr)) {
    case Sexy::CommandLineResult::Exit: return 0;
    case Sexy::CommandLineResult::Error: return 2;
    case Sexy::CommandLineResult::Run: break;
    }
    const int result = tovak::popcap::run_application();
    if (tovak::popcap::is_survey_enabled())
        tovak::popcap::open_survey_url();
    return result;
}
