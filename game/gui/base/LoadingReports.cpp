/*
 * Posts the loading and intro events to the usage statistics, and drives the group resource
 * manager by hand when it has no threads of its own to do so.
 */
#include "game/gui/base/LoadingReports.h"

#include "game/logic/Difficulty.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"

namespace tovak::popcap_game::gui {

void report_loading_start(const std::string& what)
{
    kr_engine::post_statistics_event("loading&action=start&what=" + what);
}

void report_loading_complete(const std::string& what)
{
    kr_engine::post_statistics_event("loading&action=complete&what=" + what);
}

void report_intro_start() { kr_engine::post_statistics_event("intro&action=start"); }
void report_intro_finish() { kr_engine::post_statistics_event("intro&action=finish"); }
void report_intro_skip() { kr_engine::post_statistics_event("intro&action=skip"); }

void load_on_calling_thread_when_threadless()
{
    resources::GroupResourceManager* grm = popcap::group_resource_manager();
    if (!grm || grm->thread_count() != 0)
        return;
    // Blocks until run_one_step returns false, so one call works off the whole pending load within
    // the caller's frame.
    while (grm->run_one_step()) {
    }
}

} // namespace tovak::popcap_game::gui
