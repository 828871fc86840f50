/*
 * Swaps one fading picture for another as the pointer moves from exit to exit. The scene attach
 * event supplies the scene's input handler, held weakly, and update() compares the exit it reports
 * with shown_exit_. On a change the old shine is killed and make_shine() builds and places the
 * next one, which goes to the session's dispatcher. Settings are read on the first hover of an
 * exit in a screen shape and cached until detach().
 */
#include "game/play/journal/SceneExitsShineGameObject.h"

#include "game/engine/base/data/Screen.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/effects/AlphaFaderImageRenderable.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/GameResources.h"
#include "sexy/Image.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// Static, so an override reaches every instance; make_shine() reads it anew on each call.
std::optional<bool>& wide_override()
{
    static std::optional<bool> wide;
    return wide;
}

} // namespace

void SceneExitsShineGameObject::set_wide_screen_override(std::optional<bool> wide) { wide_override() = wide; }

SceneExitsShineGameObject::SceneExitsShineGameObject() = default;
SceneExitsShineGameObject::~SceneExitsShineGameObject() = default;

void SceneExitsShineGameObject::save(io::OStream& out) const { out.write_i32_le(0); }

void SceneExitsShineGameObject::load(io::IStream& in) { io::read_block_version(in, "SceneExitsShineGameObject", 0); }

void SceneExitsShineGameObject::attach()
{
    logic::BaseGameObject::attach();
    if (!owner() || !owner()->session())
        return;
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(&owner()->session()->actions_dispatcher());
    for (const logic::ActionId& id : {ids::attach_scene, ids::detach_scene})
        registrator_->add(id, [this](const logic::BaseAction& action) { on_action(action); });
}

void SceneExitsShineGameObject::detach()
{
    drop_shine();
    registrator_.reset();
    settings_.clear();
    logic::BaseGameObject::detach();
}

void SceneExitsShineGameObject::drop_shine()
{
    // The dispatched RenderableAction was given the same renderable, so it is killed before this
    // reference is let go.
    if (shine_) {
        shine_->kill();
        shine_.reset();
    }
}

void SceneExitsShineGameObject::on_action(const logic::BaseAction& action)
{
    if (action.id == ids::attach_scene) {
        const auto scene = static_cast<const logic::GameEvent&>(action).as<logic::BaseScene>();
        input_handler_ = scene ? scene_input_handler(*scene) : nullptr;
    } else {
        // attach() registers two ids, so this branch is detach_scene. Clearing shown_exit_ lets an
        // exit of the same name count as new in the next scene.
        input_handler_.reset();
        drop_shine();
        shown_exit_.clear();
    }
}

void SceneExitsShineGameObject::update(float)
{
    const std::optional<std::string> exit = hovered_exit();
    // No value means no input handler and leaves things as they are; an empty name means no exit
    // under the pointer and goes on to drop the shine.
    if (!exit)
        return;
    const std::string& hovered = *exit;
    if (hovered == shown_exit_)
        return;
    // Recorded before the picture is looked up, so an exit without one is not tried again each
    // frame while the pointer stays on it.
    shown_exit_ = hovered;
    drop_shine();
    if (shown_exit_.empty())
        return;
    shine_ = make_shine(shown_exit_);
    if (shine_ && owner() && owner()->session())
        owner()->session()->actions_dispatcher().dispatch(RenderableAction(shine_, 0, 3));
}

std::optional<std::string> SceneExitsShineGameObject::hovered_exit() const
{
    const auto handler = input_handler_.lock();
    return handler ? std::optional<std::string>(handler->exit_under_pointer()) : std::nullopt;
}

std::shared_ptr<Sexy::Image> SceneExitsShineGameObject::shine_picture(const std::string& id) const
{
    const auto resources = owner() ? resources_of_game(*owner()) : nullptr;
    return resources ? resources->image(id) : nullptr;
}

std::shared_ptr<AlphaFaderImageRenderable> SceneExitsShineGameObject::make_shine(const std::string& exit)
{
    const bool wide = wide_override() ? *wide_override() : is_wide_screen();
    const std::string shape = wide ? "wide" : "3_4";
    // The updaters below capture this reference. A std::map keeps its elements in place when
    // others are added, which a vector would not.
    ShineSettings& s = settings_[shape][exit];
    if (!s.holder) {
        s.name = exit;
        // The exit "door" on a 4:3 screen reads "root/common/exit_rects/door/shine/mode_3_4".
        s.holder = std::make_shared<popcap::PopCapPropertyHolder>(
            "root/common/exit_rects/" + exit + "/shine/mode_" + shape, popcap::common_property_manager_id);
        using properties::make_property_value_updater;
        s.offset = s.holder->position_value("offset", math::Point2<int>(0, 0));
        s.h_align = s.holder->value("h_align", "left",
                                    make_property_value_updater([&s](const std::string& v) { s.h_align = v; }));
        s.v_align = s.holder->value("v_align", "top",
                                    make_property_value_updater([&s](const std::string& v) { s.v_align = v; }));
        s.name = s.holder->value("name", exit, make_property_value_updater([&s](const std::string& v) { s.name = v; }));
    }
    const std::shared_ptr<Sexy::Image> image = shine_picture("scene_exits_shine/" + s.name);
    if (!image)
        return {};
    const auto* source = dynamic_cast<const PlayTimeSource*>(owner());
    const auto* scene = source ? dynamic_cast<const KestrelRoadScene*>(source->current_scene().get()) : nullptr;
    const std::array<int, 4> rect = scene ? scene->exit_rects().exit_rect(exit) : std::array<int, 4>{0, 0, 0, 0};
    // The picture hangs on the rectangle's first corner plus the offset, and the alignment says
    // which side of the picture touches that point. With a corner at 200, an offset of 10 and a
    // width of 60, x is 210 for "left", 180 for "center" and 150 for "right".
    int x = rect[0] + s.offset.x(), y = rect[1] + s.offset.y();
    const int w = image->GetWidth(), h = image->GetHeight();
    if (s.h_align == "right")
        x -= w;
    else if (s.h_align == "center")
        x -= w / 2;
    if (s.v_align == "bottom")
        y -= h;
    else if (s.v_align == "center")
        y -= h / 2;
    auto shine = std::make_shared<AlphaFaderImageRenderable>(image, 0, 0.0f, 1.0f, 0.25f, false);
    shine->set_position(math::Point2<int>(x, y));
    return shine;
}

} // namespace tovak::popcap_game::kr_engine
