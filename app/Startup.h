#pragma once
// The program's start-up and shutdown sequence around the framework's main loop.
namespace tovak::popcap {

// Assembles the program, runs the main loop and tears it down; 0 after a normal run, -1 when the
// first script fails.
int run_application();

// The survey page opened after the program ends when "survey.url" or "survey" exists and the
// survey is not switched off.
bool is_survey_enabled();
void open_survey_url();

} // namespace tovak::popcap
