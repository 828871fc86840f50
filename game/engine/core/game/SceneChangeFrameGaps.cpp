/*
 * Measures the longest wait between presented frames during a scene change. begin restarts the
 * frame-gap meter, and end is polled until a frame has been presented after loading, then reads
 * the result. All callers share one process-wide object, which has no locking.
 */
#include "game/engine/core/game/SceneChangeFrameGaps.h"

#include "app/App.h"
#include "tovak/LogChannel.h"
#include "win32/Clock.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

Sexy::FrameGapMeter* SceneChangeFrameGaps::meter() const
{
    if (meter_)
        return meter_;
    popcap::App* app = popcap::App::instance();
    return app ? &app->mFrameGaps : nullptr;
}

void SceneChangeFrameGaps::begin(const std::string& scene)
{
    if (!scene.empty())
        scene_ = scene;
    // The meter is not restarted for a running measurement, so chained changes count as one, under
    // the last non-empty name.
    closing_ = false; // a further change: its loading is not over
    if (active_)
        return;
    active_ = true;
    if (Sexy::FrameGapMeter* gaps = meter())
        gaps->restart(win32::now_ns());
}

std::optional<uint64_t> SceneChangeFrameGaps::end()
{
    if (!active_)
        return std::nullopt;
    Sexy::FrameGapMeter* gaps = meter();
    if (!gaps) {
        active_ = closing_ = false;
        return std::nullopt;
    }
    if (!closing_) {
        closing_ = true;
        presents_at_close_ = gaps->presents();
        return std::nullopt;
    }
    // With 120 presents noted at close, calls return nothing while the count stays 120; at 121 the
    // gap is read.
    if (gaps->presents() == presents_at_close_)
        return std::nullopt;
    active_ = closing_ = false;
    const uint64_t gap = gaps->longest_ms(win32::now_ns());
    run_longest_ms_ = std::max(run_longest_ms_.value_or(0), gap);
    if (auto s = logs::info().stream())
        s << "scene change to " << scene_ << ": longest frame gap " << gap << " ms" << std::endl;
    return gap;
}

SceneChangeFrameGaps& scene_change_frame_gaps()
{
    static SceneChangeFrameGaps gaps;
    return gaps;
}

} // namespace tovak::popcap_game::kr_engine
