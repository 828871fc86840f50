// The scene's zoom blocks: the static zoom that fits the active zone into the window, the
// wide-screen offset, and the touch-mode pan-zoom view, all below the containers' own zoom views.
#include "game/engine/core/scene/KestrelRoadScene.h"

#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"

#include "app/ConfigValue.h"
#include "tovak/LogChannel.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tovak::popcap_game::kr_engine {

// Finds the level limit that the scene's zoom blocks take their ranges from, using the containers
// that zoom themselves. INT32_MAX in lowest_zoom_level_ means not computed yet. Once computed, the
// value is kept, so a container that joins the scene later is not counted unless the field is set
// back to INT32_MAX.
int32_t KestrelRoadScene::lowest_zoom_level()
{
    if (lowest_zoom_level_ != INT32_MAX)
        return lowest_zoom_level_;
    // Starting one below INT32_MAX keeps the result for a scene without zooming containers apart
    // from the "not computed" mark, so that result is cached too. A single container with own zoom
    // level 10 gives 9.
    int32_t level = INT32_MAX - 1;
    for (size_t i = 0; i < BaseScene::objects_count(); ++i)
        if (auto container =
                std::dynamic_pointer_cast<ContainerSceneObject>(BaseScene::object_at(static_cast<unsigned>(i))))
            if (container->own_zoom() && container->own_zoom_level() < level)
                level = container->own_zoom_level() - 1;
    lowest_zoom_level_ = level;
    return level;
}

// Puts the scene's two fixed blocks in place again from the current screen metrics. Without an
// owner or a session there is no dispatcher to use and nothing changes.
void KestrelRoadScene::refresh_static_zoom()
{
    if (!owner() || !owner()->session())
        return;
    logic::ActionDispatcher& dispatcher = owner()->actions_dispatcher();
    const std::string block = "static_zoom_" + name();
    // The scene's earlier block goes before anything is decided, so the developer branch below can
    // return without leaving an old zoom behind.
    dispatcher.dispatch(RemoveZoomBlockAction(block, 0, 0));
    const ScreenMetrics screen = screen_metrics();
    // With the active zone developer mode on and the window as large as the screen, the scene
    // stays unzoomed and unshifted.
    if (popcap::config::active_zone_dev_mode.value() && screen.screen_width == screen.window_width &&
        screen.screen_height == screen.window_height) {
        dispatcher.dispatch(RemoveZoomBlockAction(block, 0, 0));
        dispatcher.dispatch(RemoveZoomBlockAction("zzz_wide_screen_offset", 0, 0));
        return;
    }
    const float w = static_cast<float>(screen.initial_width);
    const float h = static_cast<float>(screen.initial_height);
    // Both blocks end one level under the limit: a limit of 9 gives them the range INT32_MIN to 8,
    // while the pan-zoom block without a fader or frame may reach 9.
    const int32_t below = lowest_zoom_level() - 1;
    const math::Box2<float> source(0, 0, w, h);
    dispatcher.dispatch(AddZoomBlockAction(block, source, static_zoom_box(), 0, 0, INT32_MIN, below));
    // Half the difference between screen and window goes on each side, which centres the window's
    // picture: a screen 1366 wide and a window 1024 wide give dx = 171.
    const float dx = static_cast<float>(screen.screen_width - screen.window_width) * 0.5f;
    const float dy = static_cast<float>(screen.screen_height - screen.window_height) * 0.5f;
    dispatcher.dispatch(
        AddZoomBlockAction("zzz_wide_screen_offset", source, math::Box2<float>(dx, dy, w, h), 0, 0, INT32_MIN, below));
}

// Shows the given part of the screen in touch mode. The zoomed flag and the allowed area are
// updated even when there is no session; only the zoom block needs one.
void KestrelRoadScene::set_touch_view(const math::Box2<float>& view)
{
    const ScreenMetrics screen = screen_metrics();
    const math::Box2<float> whole(0, 0, static_cast<float>(screen.screen_width),
                                  static_cast<float>(screen.screen_height));
    zoomed_touch_ = !(view == whole);
    // Without a fader the pan-zoom covers everything up to the containers' limit. With one, it
    // starts just above the fader's deep level, and it ends just under the matching frame if that
    // is found.
    int32_t low = INT32_MIN;
    int32_t high = lowest_zoom_level();
    std::optional<math::Box2<int>> close_up;
    for (size_t i = 0; i < BaseScene::objects_count(); ++i)
        if (auto fader =
                std::dynamic_pointer_cast<ContainerFaderSceneObject>(BaseScene::object_at(static_cast<unsigned>(i)))) {
            low = fader->deep_level() + 1;
            const std::string prefix = "container/fader/";
            // Fader and frame share the last part of their names: "container/fader/drawer" leads
            // to "container/frame/drawer". A fader without the prefix is looked up by its whole
            // name.
            const std::string container =
                fader->name().rfind(prefix, 0) == 0 ? fader->name().substr(prefix.size()) : fader->name();
            if (auto frame = find_container_frame("container/frame/" + container))
                high = frame->deep_level() - 1;
            // Only the first fader found sets the range.
            break;
        }
    // An open close-up, with a fader or without one.
    for (size_t i = 0; i < BaseScene::objects_count() && !close_up; ++i)
        if (auto* container = dynamic_cast<ContainerSceneObject*>(BaseScene::object_at(static_cast<unsigned>(i)).get()))
            if (container->is_open() && container->zoom_block()) {
                // The target corners are cut to whole numbers for the integer box. The loop
                // condition ends the search at the first open container with a zoom block.
                const container_zoom::Rect& r = container->zoom_block()->target;
                close_up = math::Box2<int>::from_corners(int(r.left), int(r.top), int(r.right), int(r.bottom));
            }
    // The view keeps an open close-up covered rather than the whole screen.
    if (auto touch = owner() ? find_game_object<BaseTouchModeGameObject>(*owner()) : nullptr) {
        if (close_up)
            touch->set_allowed_area(*close_up);
        else
            touch->clear_allowed_area();
    }
    if (owner() && owner()->session())
        owner()->actions_dispatcher().dispatch(AddZoomBlockAction("www_pan_zoom", whole, view, 0, 0, low, high));
}

// Computes where the whole initial scene rectangle lands in window coordinates so that the active
// zone, widened by the scene offsets, fits into the window. The result can begin at negative
// coordinates, since parts of the scene may lie outside the window.
math::Box2<float> KestrelRoadScene::static_zoom_box() const
{
    const ScreenMetrics screen = screen_metrics();
    const float w0 = static_cast<float>(screen.initial_width), h0 = static_cast<float>(screen.initial_height);
    const float ww = static_cast<float>(screen.window_width), hw = static_cast<float>(screen.window_height);
    float r_left = 0, r_top = 0, r_right = w0, r_bottom = h0;
    const float zx = static_cast<float>(active_zone_position_.x());
    const float zy = static_cast<float>(active_zone_position_.y());
    // The widened zone is cut to the scene's own bounds, so large offsets can't ask for space
    // beyond the scene.
    const float left = std::max(0.0f, zx - static_cast<float>(scene_left_offset_));
    const float top = std::max(0.0f, zy - static_cast<float>(scene_top_offset_));
    const float right = std::min(w0, zx + static_cast<float>(active_zone_dimensions_.width()) +
                                         static_cast<float>(scene_right_offset_));
    const float bottom = std::min(h0, zy + static_cast<float>(active_zone_dimensions_.height()) +
                                          static_cast<float>(scene_bottom_offset_));
    if (!(right > left) || !(bottom > top) || !(ww > 0) || !(hw > 0)) {
        // Nothing to fit: the scene is shown as it is rather than scaled by a division by zero.
        static bool logged = false;
        if (!logged) {
            logged = true;
            if (auto s = logs::warning().stream())
                s << "scene \"" << name() << "\": the active zone or the window has no area; the scene is not zoomed"
                  << std::endl;
        }
        return math::Box2<float>(0, 0, w0, h0);
    }
    // The tighter direction decides the scale, and the cap of 1 means a small zone is centred but
    // not enlarged. A zone of 1000 x 750 in a window of 800 x 600 gives 0.8.
    const float s = std::min({ww / (right - left), hw / (bottom - top), 1.0f});
    r_left *= s;
    r_top *= s;
    r_right *= s;
    r_bottom *= s;
    // u and v are the scene point shown at the window's top left, chosen to centre the zone. Take
    // a scene 1200 x 900, a window 800 x 600 and a zone from (700, 100) to (1100, 400): s is 1, u
    // is 700 - 200 = 500 and v is 100 - 150 = -50. The limits below turn these into 400 and 0.
    float u = left - (ww / s - (right - left)) / 2;
    float v = top - (hw / s - (bottom - top)) / 2;
    if (u + ww / s > w0)
        u = w0 - ww / s;
    if (v + hw / s > h0)
        v = h0 - hw / s;
    // The limit at zero comes last because the far-edge correction can itself give a negative
    // value when the visible part is larger than the scene; the left and top edges then win.
    u = std::max(u, 0.0f);
    v = std::max(v, 0.0f);
    // Back to window units, rounded so that the scene is shifted by whole pixels.
    const float du = std::round(-(s * u));
    const float dv = std::round(-(s * v));
    r_left += du;
    r_right += du;
    r_top += dv;
    r_bottom += dv;
    // A scene that ends short of the window's right side has its right edge moved out to it: 600
    // wide in a window of 800 gives 0 to 800.
    if (ww > r_right)
        r_right = ww;
    return math::Box2<float>::from_corners(r_left, r_top, r_right, r_bottom);
}

// Takes away only this scene's own block; the wide-screen offset stays as it is.
void KestrelRoadScene::remove_static_zoom()
{
    if (owner() && owner()->session())
        owner()->actions_dispatcher().dispatch(RemoveZoomBlockAction("static_zoom_" + name(), 0, 0));
}

} // namespace tovak::popcap_game::kr_engine
