/*
 * Runs the map button and the life of the map it opens, and remembers the last scene entered that
 * lies on the map and the chapter an action named. Actions from the session's dispatcher change
 * that memory or have the button built anew; the memory goes into the save and helps decide
 * whether the button shows. A click sets up an input lock, a hidden map and an opening effect, in
 * that order. From then on update moves things along by polling: it reveals the map when the
 * effect is done, drops it when it asks to close, then releases the lock. Without a session at
 * attach, no actions are registered and no button is built.
 */
#include "game/play/journal/GlobalMapGameObject.h"

#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/support/GlobalMapResources.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/PropButtonsWithSpots.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/play/SavedForms.h"
#include "game/play/journal/GlobalMapMarks.h"
#include "game/play/journal/GlobalMapWalk.h"

#include "app/App.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Graphics.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Tooltip.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// Version 1 added the chapter after the scene name; a save of version 0 ends with the scene name.
// A new field needs a higher number here and a matching version check in load.
constexpr int32_t saved_version = 1;
const char* const block = "GlobalMapGameObject";
const char* const button_path = "root/gui/interface/global_map/button";
const BasicStrDup key_chapter(std::string("chapter"));

// The cast goes sideways from the game to another interface, so a null game or one without that
// interface gives a null scene.
std::shared_ptr<logic::BaseScene> current_scene_of(const logic::BaseGame* game)
{
    const auto* source = dynamic_cast<const PlayTimeSource*>(game);
    return source ? source->current_scene() : nullptr;
}

// An empty result stands for "no map": it comes back for a null game and for one that is no
// KestrelRoadGame.
std::string map_id_of(const logic::BaseGame* game)
{
    const auto* engine_game = dynamic_cast<const KestrelRoadGame*>(game);
    return engine_game ? engine_game->level_set_name() : std::string();
}

} // namespace

bool is_map_place(const logic::BaseGame* game, const std::string& scene)
{
    const std::string map_id = map_id_of(game);
    if (map_id.empty())
        return false;
    std::string chapter;
    // The lookup needs somewhere to put the chapter, but here just its success matters, so the
    // text is dropped.
    return GlobalMapResourcesParser::instance(map_id)->chapter_of(scene, chapter);
}

// The input lock and the panel's hold

MapInputDisabler::MapInputDisabler(std::shared_ptr<KestrelRoadSceneInputHandler> handler,
                                   std::shared_ptr<BaseInventoryGameObject> inventory)
    : handler_(std::move(handler)), inventory_(std::move(inventory))
{
    // The lock lasts as long as this object: the destructor undoes both steps in reverse order,
    // panel first and input last. Either part may be null and is then skipped.
    if (handler_)
        handler_->lock_input(false, false);
    if (inventory_)
        if (const auto shower = inventory_->show_controller().lock())
            shower->show(1, 0);
}

// The hold ends on the inventory's controller of this moment: a window made anew since has a
// controller of its own.
MapInputDisabler::~MapInputDisabler()
{
    if (inventory_)
        if (const auto shower = inventory_->show_controller().lock())
            shower->hide();
    if (handler_)
        handler_->lock_input(true, false);
}

popcap::EventInterest MapInputDisabler::wants_event(const popcap::events::Event&) { return {true, false}; }

popcap::EventResult MapInputDisabler::process_event(const popcap::events::Event& event)
{
    // Whatever the kind of event, it is marked as handled, with this object's address as the mark.
    event.set_handled(reinterpret_cast<uintptr_t>(this));
    return {true};
}

// The map object

GlobalMapGameObject::GlobalMapGameObject() = default;
GlobalMapGameObject::~GlobalMapGameObject() = default;

std::shared_ptr<popcap::Control> GlobalMapGameObject::button_control() const { return button_; }

void GlobalMapGameObject::save(io::OStream& out) const
{
    out.write_i32_le(saved_version);
    out.write_string(current_map_scene_);
    out.write_string(chapter_);
}

void GlobalMapGameObject::load(io::IStream& in)
{
    const int32_t version = io::read_block_version(in, block, saved_version);
    current_map_scene_ = saved_forms::read_text(in, block, "map scene");
    // Cleared first, so that a version 0 save, which has no chapter to read, doesn't leave the one
    // from before the load in place.
    chapter_.clear();
    if (version > 0)
        chapter_ = saved_forms::read_text(in, block, "chapter");
    // Does nothing if the button isn't built yet; build_button applies the loaded state later, so
    // load works before or after attach.
    show_button();
}

void GlobalMapGameObject::attach()
{
    BaseGlobalMapGameObject::attach();
    if (!owner() || !owner()->session())
        return;
    // The handlers capture this object, so detach resets the registrator before it takes the
    // controls apart.
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(&owner()->session()->actions_dispatcher());
    for (const logic::ActionId& id : {ids::make_app_window, ids::attach_scene, ids::custom_action})
        registrator_->add(id, [this](const logic::BaseAction& action) { on_action(action); });
    build_button();
}

void GlobalMapGameObject::detach()
{
    registrator_.reset();
    open_close_effect_.reset();
    input_disabler_.reset();
    map_control_.reset();
    button_.reset();
    BaseGlobalMapGameObject::detach();
}

void GlobalMapGameObject::attach_control(popcap::Control* control, int layer, int order)
{
    // Without a control, an owner or a session the call is silently skipped. The action is given a
    // raw pointer, so callers first store the control in a member that keeps it alive.
    if (control && owner() && owner()->session())
        owner()->session()->actions_dispatcher().dispatch(AttachControlAction(control, layer, order));
}

void GlobalMapGameObject::build_button()
{
    // The builder stays in a member because the property holder read below is a plain pointer
    // obtained from it. A second call replaces both builder and button.
    button_builder_ = std::make_shared<PropButtonsWithSpots>(button_path, popcap::common_property_manager_id);
    button_ = button_builder_->button();
    button_->use_manual_finger_cursor();
    button_->set_on_click([this] { open_map(); });
    popcap::PopCapPropertyHolder* holder = button_builder_->property_holder();
    attach_control(button_.get(), 1, holder ? holder->int_value("sublayer", -1) : -1);
    // Without a holder the effect values keep what they had. With one, missing properties fall
    // back to position 0,0, size 150 by 150 and 0.5 for the time.
    if (holder) {
        open_effect_start_center_pos_ = holder->position_value("open_effect_start_center_pos", math::Point2<int>(0, 0));
        open_effect_start_dim_ = holder->dimensions_value("open_effect_start_dim", math::Dimensions2<int>(150, 150));
        open_effect_time_ = holder->float_value("open_effect_time", 0.5f);
    }
    show_button();
    popcap::Tooltip::register_border_link_properties(button_.get(), button_path, popcap::common_property_manager_id);
}

void GlobalMapGameObject::set_button_enabled(bool enabled)
{
    // Keeps the wish separate from the result: enabling while both scene and chapter are empty
    // still hides the button, and a later map scene or chapter brings it up without another call.
    button_enabled_ = enabled;
    show_button();
}

// A game without a map shows no button: a disabled one that looks the same answers no click. Nor
// does a game whose scenes the map has never shown (the bonus game's workshop, which no chapter
// holds): its map would show a chapter with no "you are here".
void GlobalMapGameObject::show_button()
{
    if (!button_)
        return;
    const bool shown = button_enabled_ && (!current_map_scene_.empty() || !chapter_.empty());
    button_->set_enabled(shown);
    button_->set_visible(shown);
}

void GlobalMapGameObject::on_action(const logic::BaseAction& action)
{
    if (action.id == ids::attach_scene) {
        const auto scene = static_cast<const logic::GameEvent&>(action).as<logic::BaseScene>();
        // A scene that is not on the map leaves the remembered one alone. After map scene A and
        // then an unmapped scene B, the map still opens around A and the button stays.
        if (scene && is_map_place(owner(), scene->name()))
            current_map_scene_ = scene->name();
        show_button();
    } else if (action.id == ids::make_app_window) {
        // A button is remade for the new window just where one existed, so an object attached
        // without a session stays without one.
        if (button_)
            build_button();
    } else if (action.id == ids::custom_action) {
        const NamedProperties& params = static_cast<const logic::CustomActionEvent&>(action).properties;
        const std::string custom = params.name.str();
        if (custom == "break_global_map_walk") {
            request_walk_break();
        } else if (custom == "set_global_map_chapter") {
            std::string chapter;
            // An action without the chapter parameter keeps the old chapter. One that sets it to
            // empty hides the button if no map scene is remembered either.
            if (params.get_text(key_chapter, chapter))
                chapter_ = chapter;
            show_button();
        }
    }
}

// Needs a live map_control_, which it dereferences: open_map creates the map first, and update
// makes the closing effect before letting the map go.
std::shared_ptr<GlobalMapGameObject::OpenCloseControl> GlobalMapGameObject::make_open_close(bool opening)
{
    GlobalMapControl* map = map_control_.get();
    return std::make_shared<OpenCloseControl>(*map_control_, opening, open_effect_start_center_pos_,
                                              open_effect_start_dim_, open_effect_time_,
                                              [map](bool on) { map->set_dimmed(on); });
}

void GlobalMapGameObject::open_map()
{
    const std::shared_ptr<logic::BaseScene> scene = current_scene_of(owner());
    const auto handler = scene ? scene_input_handler(*scene) : nullptr;
    // With a scene present, the map opens only if its handler exists and accepts input. With no
    // scene at all it opens too, but without an input lock.
    if (scene && (!handler || !handler->input_enabled()))
        return;
    if (handler) {
        input_disabler_ = std::make_shared<MapInputDisabler>(
            handler, owner() ? find_game_object<BaseInventoryGameObject>(*owner()) : nullptr);
        attach_control(input_disabler_.get(), 3, -1);
        handler->set_cursor("normal");
    }
    map_control_ = std::make_shared<GlobalMapControl>(map_control_game(owner(), this));
    attach_control(map_control_.get(), 3, 0);
    open_close_effect_ = make_open_close(true);
    attach_control(open_close_effect_.get(), 3, 0);
    // Hidden while the opening effect plays; update makes it visible once the effect reports done.
    map_control_->set_visible(false);
    post_statistics_event("global_map&action=open");
}

void GlobalMapGameObject::update(float)
{
    if (button_)
        give_button_tooltip(*button_, owner(), "text(button, global_map, hand)");
    // Serves both directions. After a closing effect the map is normally gone already, so nothing
    // is left to reveal.
    if (open_close_effect_ && open_close_effect_->done()) {
        open_close_effect_->remove_from_parent();
        open_close_effect_.reset();
        if (map_control_)
            map_control_->set_visible(true);
    }
    if (map_control_ && map_control_->close_requested()) {
        // A map that asks to close while still hidden, before its opening effect has ended, goes
        // without a closing effect.
        if (map_control_->is_visible()) {
            if (open_close_effect_)
                open_close_effect_->remove_from_parent();
            open_close_effect_ = make_open_close(false);
            attach_control(open_close_effect_.get(), 3, 0);
        }
        map_control_->remove_from_parent();
        map_control_.reset();
    }
    // Comes after the map is dropped, so input returns in the same update and doesn't wait for the
    // closing effect to finish.
    if (input_disabler_ && !map_control_) {
        input_disabler_->remove_from_parent();
        input_disabler_.reset();
    }
}

} // namespace tovak::popcap_game::kr_engine
