#pragma once
// The usage-statistics events of intros and loading, and the loading the main thread does itself
// when the group resource manager has no loading threads.
#include <string>

namespace tovak::popcap_game::gui {

void report_loading_start(const std::string& what);    // "loading&action=start&what=" + what
void report_loading_complete(const std::string& what); // "loading&action=complete&what=" + what
void report_intro_start();                             // "intro&action=start"
void report_intro_finish();                            // "intro&action=finish"
void report_intro_skip();                              // "intro&action=skip"

// Without loading threads: runs the pending loading steps on the calling thread until the manager
// is idle (a resource that fails to load counts as a step done). Nothing with loading threads or
// without a manager.
void load_on_calling_thread_when_threadless();

} // namespace tovak::popcap_game::gui
