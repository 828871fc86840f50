#include "game/engine/core/game/SceneChangeFrameGaps.h"

#include "app/App.h"
#include "tovak/LogChannel.h"
#include "win32/Clock.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

void SceneChangeFrameGaps::begin(const std::string& scene)
{
    if (!scene.empty())
        scene_ = scene;
    if (active_)
        return;
    active_ = true;
    if (popcap::App* app = popcap::App::instance())
        app->mFrameGaps.restart(win32::now_ns());
}

std::optional<uint64_t> SceneChangeFrameGaps::end()
{
    if (!active_)
        return std::nullopt;
    active_ = false;
    popcap::App* app = popcap::App::instance();
    if (!app)
        return std::nullopt;
    const uint64_t gap = app->mFrameGaps.longest_ms(win32::now_ns());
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
