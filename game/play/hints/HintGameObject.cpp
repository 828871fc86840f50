/*
 * Keeps the charge that hints are paid from, turns hint requests into shown renderables and cleans
 * them up as they end. Requests come in through on_action, either from the dispatcher registered
 * in attach or as custom actions, and are answered with a hint on the object, on the container
 * holding it, or with actions for the inventory. The price is taken from charge_, which update
 * refills over time. Each update also runs upkeep_shown_hints, which moves a container's hint to
 * its item once that is visible, ends grouped hints together and releases the inventory panel. The
 * derived Ferrowick3 object replaces the control and the hint renderables, and puts one more
 * number before the saved form.
 */
#include "game/play/hints/HintGameObject.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/hints/HintRenderables.h"
#include "game/engine/hints/LuaHinter.h"
#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/OpenContainers.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/util/EngineNames.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/logic/SkipableBlocks.h"
#include "game/play/SavedForms.h"
#include "game/play/hints/Ferrowick3HintGameObjectControl.h"
#include "game/play/hints/HintGameObjectControl.h"

#include "game/engine/objects/SettingsReaders.h"
#include "resources/GameResources.h"
#include "tovak/HookSlot.h"

#include "app/ConfigValue.h"
#include "resources/SplitList.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace tovak::popcap_game::kr_engine {

namespace {

// Heads the saved form and is the version given to read_block_version. A field added later needs a
// higher number here and its own version test in load, as the concealed flag has.
constexpr int32_t saved_version = 1;
const char* const block = "HintGameObject";
// The property node the constructor reads the charge time, prices, dummy switch and hinter type
// from.
const char* const indicator_path = "root/gui/interface/hint/indicator";
const BasicStrDup key_name(std::string("name"));
const BasicStrDup key_from(std::string("from_obj_or_pos"));
const BasicStrDup key_infinite(std::string("infinite"));
const BasicStrDup key_percent(std::string("percent"));
const BasicStrDup key_show(std::string("show"));

// While a sink is set, play hands it the sound names and play_sound is not called.
constinit tovak::HookSlot<HintGameObject::SoundSink> sound_sink;

void play(const std::string& name)
{
    if (sound_sink())
        sound_sink()(name);
    else
        play_sound(name);
}

// A null game, or one that is no PlayTimeSource, has no current scene, so callers must expect
// null.
std::shared_ptr<logic::BaseScene> current_scene_of(const logic::BaseGame* game)
{
    const auto* source = dynamic_cast<const PlayTimeSource*>(game);
    return source ? source->current_scene() : nullptr;
}

// A null scene, or one that is not a KestrelRoadScene, counts as having no zoomed view open.
bool zoomed_view_open(logic::BaseScene* scene)
{
    auto* engine_scene = dynamic_cast<KestrelRoadScene*>(scene);
    return engine_scene && !engine_scene->zoom_objects().all_closed();
}

// Its take flag ("set_takeable" / "reset_takeable"); an inventory item's answer whether it can be
// taken now.
bool takeable(const RenderableSceneObject& object)
{
    if (const auto* takeable = dynamic_cast<const TakeableSceneObject*>(&object))
        return takeable->is_takeable();
    // An object of neither kind is not takeable, so serve_hint_request gives no hint for it and
    // takes no charge.
    const auto* material = dynamic_cast<const MaterialSceneObject*>(&object);
    return material && material->can_take();
}

// In play: the scene's input is not locked.
bool in_play(const logic::BaseScene& scene)
{
    // A scene without an input handler has nothing to lock and counts as in play.
    const auto handler = scene_input_handler(scene);
    return !handler || handler->input_enabled();
}

bool key_down_h()
{
    return false; // the cheat key is read by the application's input, which the cheat build wires in
}

} // namespace

HintGameObject::SoundSink HintGameObject::set_sound_sink(SoundSink sink) { return sound_sink.set(std::move(sink)); }

// Each setting is read once with its default and also registers an updater that writes the same
// member again. The updaters capture this, so the object has to stay at its address while
// properties_ holds them.
HintGameObject::HintGameObject() : procedure_(this), properties_(indicator_path, popcap::common_property_manager_id)
{
    using properties::PropertyValueUpdater;
    charge_time_ = properties_.float_value(
        "charge_time", 0, std::make_shared<PropertyValueUpdater<float>>([this](float v) { charge_time_ = v; }));
    direct_hint_price_ = properties_.float_value(
        "direct_hint_price", 1,
        std::make_shared<PropertyValueUpdater<float>>([this](float v) { direct_hint_price_ = v; }));
    // Taken for a hint that only points at the way to the item. With the defaults a full charge
    // drops to 0.67, while a direct hint empties it.
    indirect_hint_price_ = properties_.float_value(
        "indirect_hint_price", 0.33f,
        std::make_shared<PropertyValueUpdater<float>>([this](float v) { indirect_hint_price_ = v; }));
    dummy_control_ = properties_.bool_value(
        "dummy_control", false, std::make_shared<PropertyValueUpdater<bool>>([this](bool v) { dummy_control_ = v; }));
    set_hinter_type(properties_.value(
        "hinter_type", "default",
        properties::make_property_value_updater([this](const std::string& type) { set_hinter_type(type); })));
}

HintGameObject::~HintGameObject() = default;

void HintGameObject::set_hinter_type(const std::string& type)
{
    // Any type other than "lua" gets the plain Hinter. A changed property comes here again and
    // replaces the hinter with a new one.
    procedure_.set_hinter(type == "lua" ? std::make_shared<LuaHinter>() : std::make_shared<Hinter>());
}

// Saved form

void HintGameObject::save(io::OStream& out) const
{
    // The order of version, charge and concealed flag is the form itself: load reads them in the
    // same order.
    out.write_i32_le(saved_version);
    out.write_f32_le(charge_);
    out.write_bool(button_concealed_);
}

void HintGameObject::load(io::IStream& in)
{
    const int32_t version = io::read_block_version(in, block, saved_version);
    in.read_f32_le(charge_);
    saved_forms::check(in, block, "charge");
    // A damaged charge would keep the battery from ever filling: it is brought back into 0..1,
    // and a charge that is no number at all reads as an empty battery.
    charge_ = std::isnan(charge_) ? 0.0f : std::clamp(charge_, 0.0f, 1.0f);
    // Reset before the version test, so that a form without the flag gives a shown button and not
    // whatever the object held before.
    button_concealed_ = false;
    if (version >= 1) {
        in.read_bool(button_concealed_);
        saved_forms::check(in, block, "button concealed");
    }
}

// Game object

void HintGameObject::attach()
{
    // Without an owner that has a session nothing below is created, which is why the other methods
    // test control_ and renderables_ before use.
    BaseHintGameObject::attach();
    if (!owner() || !owner()->session())
        return;
    logic::ActionDispatcher& dispatcher = owner()->session()->actions_dispatcher();
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(&dispatcher);
    // One handler serves all these ids, and on_action tells them apart. It captures this, so
    // detach drops the registrator.
    for (const logic::ActionId& id : {ids::lb_down, ids::want_hint, ids::hint_button_pressed, ids::init_scene,
                                      ids::make_app_window, ids::custom_action})
        registrator_->add(id, [this](const logic::BaseAction& action) { on_action(action); });
    // Reads button_concealed_, so a saved form has to be loaded before this point to decide
    // whether the button is shown: load changes only the flag, not the control.
    create_control();
    renderables_ = std::make_shared<EventConnections>(&dispatcher);
}

void HintGameObject::detach()
{
    // Taken down in the reverse order of attach, with the base class last, as it was attached
    // first.
    renderables_.reset();
    control_.reset();
    registrator_.reset();
    BaseHintGameObject::detach();
}

// Called by create_control unless dummy_control is set; a derived hint object supplies its own
// control by overriding it.
std::shared_ptr<popcap::Control> HintGameObject::make_control()
{
    return std::make_shared<HintGameObjectControl>(this);
}

// The sibling title's hint object

Ferrowick3HintGameObject::Ferrowick3HintGameObject() = default;
Ferrowick3HintGameObject::~Ferrowick3HintGameObject() = default;

void Ferrowick3HintGameObject::save(io::OStream& out) const
{
    // This number stands in front of the whole base form, so the two classes' saved forms are not
    // interchangeable.
    out.write_i32_le(0);
    HintGameObject::save(out);
}

void Ferrowick3HintGameObject::load(io::IStream& in)
{
    // Read to step over the number that save puts first; the value does not change how the rest is
    // read.
    int32_t version = 0;
    in.read_i32_le(version);
    saved_forms::check(in, "Ferrowick3HintGameObject", "version");
    HintGameObject::load(in);
}

std::shared_ptr<popcap::Control> Ferrowick3HintGameObject::make_control()
{
    return std::make_shared<Ferrowick3HintGameObjectControl>(this);
}

namespace {

// Without a session or its resources the hint is left without loaded animations, but the callers
// still return it.
void give_resources(Ferrowick3HintRenderable& hint, const logic::BaseGame* game)
{
    if (game && game->session())
        if (const std::shared_ptr<GameResources> resources = game->session()->resources())
            hint.load_animations(*resources);
}

} // namespace

// Builds a hint that runs from hint_start_position to the middle of the item's slot. If the item
// is gone or the panel cannot be found, no target is set and the hint is still returned.
std::shared_ptr<BaseRenderable>
Ferrowick3HintGameObject::make_inventory_item_hint(std::weak_ptr<BaseInventorySlotGameObject> item)
{
    const auto inventory = owner() ? find_game_object<BaseInventoryGameObject>(*owner()) : nullptr;
    auto hint = std::make_shared<Ferrowick3HintRenderable>();
    const auto shown = item.lock();
    // An expired item gives -1 just as an unknown name does, and the test below then skips the
    // target.
    const int slot = inventory && shown ? inventory->find_slot(shown->item_name().str()) : -1;
    const auto panel = inventory ? inventory->inventory_panel().lock() : nullptr;
    const auto shower = inventory ? inventory->show_controller().lock() : nullptr;
    if (slot >= 0 && unsigned(slot) < inventory->slots_count() && panel && shower) {
        const math::Point2<int> cell = panel->panel_slot_position(slot);
        // The panel position is asked for with all slots shown, the state
        // open_inventory_for_all_slots brings about, so the hint aims at where the cell is once
        // the panel is open. A cell at (100, 10) of size 60 by 60 with an offset of (0, 500) gives
        // the target (130, 540).
        const math::Point2<int> offset = shower->panel_position(int32_t(inventory->slots_count()));
        const math::Dimensions2<int> size = panel->panel_slot_dimensions(slot);
        hint->set_target_position(
            math::Point2<int>(cell.x() + offset.x() + size.width() / 2, cell.y() + offset.y() + size.height() / 2));
    }
    const math::Point2<int> start = hint_start_position();
    hint->set_start_position(float(start.x()), float(start.y()));
    give_resources(*hint, owner());
    hint->set_scale(0.5f);
    return hint;
}

// Builds a hint that runs from the middle of the hint control to the object. An expired object
// leaves the target unset.
std::shared_ptr<BaseRenderable> Ferrowick3HintGameObject::make_object_hint(std::weak_ptr<RenderableSceneObject> object)
{
    auto hint = std::make_shared<Ferrowick3HintRenderable>();
    if (const auto target = object.lock())
        hint->set_target_position(object_hint_screen_point(*target));
    math::Point2<int> start(0, 0);
    if (const std::shared_ptr<popcap::Control>& shown = control()) {
        const math::Point2<int> at = shown->absolute_position();
        const math::Dimensions2<int> size = shown->dimensions();
        start = math::Point2<int>(at.x() + size.width() / 2, at.y() + size.height() / 2);
    }
    // The control's position does not include the screen offset, so it is added here. A control at
    // (700, 500) of size 80 by 60 has its middle at (740, 530); an offset of (20, 0) makes the
    // start (760, 530). Without a control the start is the offset alone.
    const math::Point2<int> offset = popcap::GuiHost::get().screen_offset();
    start = math::Point2<int>(start.x() + offset.x(), start.y() + offset.y());
    hint->set_start_position(float(start.x()), float(start.y()));
    give_resources(*hint, owner());
    return hint;
}

std::shared_ptr<BaseRenderable>
HintGameObject::make_inventory_item_hint(std::weak_ptr<BaseInventorySlotGameObject> item)
{
    return std::make_shared<InventoryItemSceneObjectHintRenderable>(std::move(item));
}

std::shared_ptr<BaseRenderable> HintGameObject::make_object_hint(std::weak_ptr<RenderableSceneObject> object)
{
    return std::make_shared<RenderableSceneObjectHintRenderable>(std::move(object));
}

// The control is made even when the button is concealed, so that a later "show_hint_button" has
// something to attach.
void HintGameObject::create_control()
{
    control_ = dummy_control_ ? std::make_shared<popcap::Control>() : make_control();
    if (!button_concealed_)
        show_button();
}

// The action carries a raw pointer while control_ keeps its own share of the control, so control_
// must not be dropped while the control is still in use.
void HintGameObject::show_button()
{
    if (control_ && owner() && owner()->session())
        owner()->session()->actions_dispatcher().dispatch(AttachControlAction(control_.get(), 1, 2));
}

// Takes negative amounts too. The clamp yields exactly 1 for a full battery, and other code relies
// on that when it compares charge_ == 1.
void HintGameObject::add_charge(float delta) { charge_ = std::clamp(charge_ + delta, 0.0f, 1.0f); }

float HintGameObject::effective_charge_time() const { return charge_time_ * current_charge_factor(); }

void HintGameObject::update(float dt)
{
    const std::shared_ptr<logic::BaseScene> scene = current_scene_of(owner());
    // The request stays set until give_hint reports success, so it is tried again on each update.
    // While a container is zooming out it waits, as the scene is still changing.
    if (hint_requested_ && scene) {
        const auto* engine_scene = dynamic_cast<const KestrelRoadScene*>(scene.get());
        const bool zooming_out =
            engine_scene && engine_scene->has_marker(ContainerSceneObject::zooming_out_event_name());
        if (!zooming_out && procedure_.give_hint())
            hint_requested_ = false;
    }
    // Hints only raise the flag, so several shown between two updates make one sound.
    if (play_hint_sound_) {
        play_hint_sound_ = false;
        play("hint");
    }
    if (charge_ < 1) {
        // A charge time of zero or less means an instant refill, and taking it here also keeps it
        // out of the division below.
        if (charge_time_ <= 0 || popcap::config::unlimit_hint.value())
            charge_ = 1;
        else
            charge_ += dt / (current_charge_factor() * charge_time_);
        if (popcap::config::cheat_enabled.value() && key_down_h())
            charge_ = 1;
        // Must come before the comparison below: the sum seldom lands on 1 exactly, and the clamp
        // makes it do so. The sound then plays once, since a full charge skips this whole block
        // from the next update on.
        charge_ = std::clamp(charge_, 0.0f, 1.0f);
        if (charge_ == 1 && !recharged_sound_muted_)
            play("recharged");
    }
    upkeep_shown_hints(scene);
    procedure_.resume();
    if (delayed_hint_time_ > 0) {
        // The delayed hint belongs to one scene and is dropped when the player is elsewhere by the
        // time it is due.
        if (!scene || scene->name() != delayed_hint_scene_) {
            delayed_hint_time_ = 0;
            delayed_hint_scene_.clear();
        } else if (in_play(*scene)) {
            // Time runs only while input is enabled. From the 0.05 seconds set at init_scene,
            // updates of 0.03 leave 0.02 and then -0.01, so the hint is due on the second one.
            delayed_hint_time_ -= dt;
            if (delayed_hint_time_ <= 0) {
                // Cleared before the block test, so the delayed hint has one chance: inside a
                // skipable block it is dropped, not put off.
                delayed_hint_time_ = 0;
                delayed_hint_scene_.clear();
                auto* engine_scene = dynamic_cast<KestrelRoadScene*>(scene.get());
                if (!engine_scene || engine_scene->skipable_blocks().current_block_name().empty())
                    request_hint();
            }
        }
    }
}

// Actions

void HintGameObject::on_action(const logic::BaseAction& action)
{
    if (action.id == ids::lb_down) {
        remove_all_hints();
    } else if (action.id == ids::want_hint) {
        // The casts in this method rest on the id alone, so each id must be dispatched with the
        // action type expected here.
        const auto object = static_cast<const logic::GameEvent&>(action).as<RenderableSceneObject>();
        if (!object)
            return;
        // A full battery is required, not just enough for the price: at 0.67 an indirect hint
        // costing 0.33 is still refused with the low battery message.
        if (charge_ == 1)
            serve_hint_request(object);
        else
            low_battery(object->owner());
    } else if (action.id == ids::hint_button_pressed) {
        request_hint();
    } else if (action.id == ids::init_scene) {
        const logic::BaseScene* scene = static_cast<const ScenePointerAction&>(action).scene;
        // Arms the delayed hint only if the scene that starts is the one it was meant for;
        // entering another scene cancels it.
        if (scene && !delayed_hint_scene_.empty() && scene->name() == delayed_hint_scene_) {
            delayed_hint_time_ = 0.05f;
        } else {
            delayed_hint_time_ = 0;
            delayed_hint_scene_.clear();
        }
    } else if (action.id == ids::make_app_window) {
        // With a new window the control is built again, and the shown hints are removed at once
        // instead of fading.
        if (!control_)
            return;
        kill_shown();
        hint_groups_.clear();
        // Their holds end too: the panel's controller made anew with the window took them over.
        for (size_t i = 0; i < inventory_hints_.size(); ++i)
            release_inventory_hold();
        inventory_hints_.clear();
        create_control();
    } else if (action.id == ids::custom_action) {
        on_custom_action(static_cast<const logic::CustomActionEvent&>(action).properties);
    }
}

void HintGameObject::on_custom_action(const NamedProperties& params)
{
    const std::string custom = params.name.str();
    if (custom == "hint_object") {
        std::string name, from;
        bool infinite = false;
        if (!params.get_text(key_name, name))
            return;
        params.get_bool(key_infinite, infinite);
        // The two-point hint is tried first; when it cannot be made, the names get ordinary hints
        // instead.
        if (params.get_text(key_from, from) && !from.empty() && double_hint(from, name))
            return;
        hint_objects(name, infinite);
    } else if (custom == "charge_hint") {
        // A fraction of the full charge in spite of the name: 0.25 adds a quarter, and 1 or more
        // fills the battery.
        float percent = 0;
        if (!params.get_float(key_percent, percent))
            return;
        // Remembered so that the sound marks only the step to full and is not repeated when charge
        // is added to a full battery.
        const bool was_full = charge_ >= 1;
        add_charge(percent);
        if (!was_full && charge_ == 1)
            play("recharged");
    } else if (custom == "fast_remove_hints") {
        remove_all_hints();
    } else if (custom == "change_scene") {
        // Hints of the scene being left are disconnected at once, while "fast_remove_hints" lets
        // them play their hiding.
        kill_shown();
        hint_groups_.clear();
    } else if (custom == "show_hint_button") {
        bool show = true;
        params.get_bool(key_show, show);
        if (control_) {
            // Attaches or removes only on a real change of state, so repeating the same action
            // does not attach the control twice.
            if (show && button_concealed_)
                show_button();
            else if (!show && !button_concealed_)
                control_->remove_from_parent();
        }
        // Kept even when there is no control yet, so that create_control honours it later.
        button_concealed_ = !show;
    }
}

void HintGameObject::low_battery(logic::BaseScene* scene)
{
    auto record = std::make_shared<NamedProperties>(BasicStrDup(std::string("set_hint")));
    record->set_text(key_name, "root/hints/@cant_hint_low_battery");
    run_action_list(ActionList{record}, dynamic_cast<ActionScene*>(scene));
}

// Shown hints

void HintGameObject::show_hint_renderable(RenderablePtr renderable, int layer, bool opens_inventory, bool sound)
{
    if (!renderable)
        return;
    // The flag is only ever raised here: a silent hint shown in the same update does not take away
    // the sound of an earlier one.
    if (!play_hint_sound_)
        play_hint_sound_ = sound;
    if (renderables_)
        renderables_->connect(renderable, layer, 0, "hints");
    // Each call that opens the panel takes one hold on it, and the entry in inventory_hints_
    // stands for that hold. The two must stay paired, because upkeep_shown_hints releases one hold
    // for each entry whose renderable has died.
    if (opens_inventory) {
        open_inventory_for_all_slots();
        inventory_hints_.push_back(std::move(renderable));
    }
}

void HintGameObject::show_hint_group(const std::list<RenderablePtr>& group, int layer, bool sound)
{
    if (group.empty())
        return;
    if (!play_hint_sound_)
        play_hint_sound_ = sound;
    if (renderables_)
        for (const RenderablePtr& renderable : group)
            renderables_->connect(renderable, layer, 0, "hints");
    // Remembered as a unit, so that upkeep can end all its hints once one of them ends.
    hint_groups_.push_back(group);
}

void HintGameObject::remove_all_hints()
{
    if (renderables_) {
        EventConnections::Renderables kept;
        renderables_->renderables(kept);
        // Hints get to play their hiding; a renderable that is no hint has no such state and is
        // killed.
        for (const RenderablePtr& renderable : kept)
            if (auto* hint = dynamic_cast<BaseHintRenderable*>(renderable.get()))
                hint->start_hiding();
            else
                renderable->kill();
    }
    // The groups are no longer needed, as their hints are already hiding. inventory_hints_ stays,
    // since its panel holds are released only when those renderables are dead.
    hint_groups_.clear();
}

// Ends connections without any hiding and leaves hint_groups_ alone; callers that leave the scene
// or window clear the groups themselves.
void HintGameObject::kill_shown()
{
    if (renderables_)
        renderables_->disconnect_all();
}

bool HintGameObject::hints_shown() const
{
    if (renderables_) {
        EventConnections::Renderables kept;
        renderables_->renderables(kept);
        if (!kept.empty())
            return true;
    }
    return !hint_groups_.empty();
}

bool HintGameObject::has_hint_near(const math::Point2<int>& point, int radius) const
{
    if (!renderables_)
        return false;
    EventConnections::Renderables kept;
    renderables_->renderables(kept);
    for (const RenderablePtr& renderable : kept)
        if (const auto* hint = dynamic_cast<const BaseHintRenderable*>(renderable.get())) {
            const math::Point2<int>& at = hint->target_position();
            // Strictly nearer than the radius: a hint 3 across and 4 down from the point is 5
            // away, so radius 5 misses it and 6 finds it. The subtraction is done in double, so
            // far-apart coordinates cannot overflow an int.
            if (std::hypot(double(at.x()) - point.x(), double(at.y()) - point.y()) < radius)
                return true;
        }
    return false;
}

void HintGameObject::open_inventory_for_all_slots()
{
    const auto inventory = owner() ? find_game_object<BaseInventoryGameObject>(*owner()) : nullptr;
    if (const auto shower = inventory ? inventory->show_controller().lock() : nullptr)
        shower->show(int32_t(inventory->slots_count()), 0);
}

// Gives back one hold taken by open_inventory_for_all_slots, so it must run once for each entry
// leaving inventory_hints_.
void HintGameObject::release_inventory_hold()
{
    const auto inventory = owner() ? find_game_object<BaseInventoryGameObject>(*owner()) : nullptr;
    if (const auto shower = inventory ? inventory->show_controller().lock() : nullptr)
        shower->hide();
}

void HintGameObject::report_item_in_other_scene()
{
    if (!owner() || !owner()->session())
        return;
    NamedProperties record{BasicStrDup(std::string("set_hint"))};
    record.set_text(key_name, "root/hints/@item_in_other_scene");
    owner()->session()->actions_dispatcher().dispatch(logic::CustomActionEvent(record));
}

// Chooses the hint for one wanted object: on the object if it is visible, on its container if it
// lies in one, else through the inventory actions. The caller has already checked for a full
// charge.
void HintGameObject::serve_hint_request(const std::shared_ptr<RenderableSceneObject>& object)
{
    auto* scene = dynamic_cast<KestrelRoadScene*>(object->owner());
    // Nothing in the scene can be pointed at behind a zoomed view, so the player gets the message
    // and keeps the charge.
    if (zoomed_view_open(object->owner())) {
        report_item_in_other_scene();
        return;
    }
    // Looked up again by name so that the scene's own object is used; the one sent with the
    // request serves if the scene has none.
    std::shared_ptr<RenderableSceneObject> candidate =
        scene ? find_scene_object<RenderableSceneObject>(*scene, object->name()) : nullptr;
    if (!candidate)
        candidate = object;
    if (candidate->is_visible() && takeable(*candidate)) {
        direct_hint(candidate);
    } else if (!candidate->is_visible() && takeable(*candidate)) {
        const auto container = scene ? find_container_of<ContainerSceneObject>(*scene, candidate->name()) : nullptr;
        // A container that lists the item as hidden is not pointed at; the item's inventory hint
        // actions run instead.
        if (container && !container->contains_hidden_item(candidate->name()))
            container_hint(candidate, container);
        else
            inventory_hint_actions(*candidate);
    }
    // The hint methods subtract without a limit. A price of 1.5 set in the properties would leave
    // -0.5, which becomes 0 here.
    charge_ = std::clamp(charge_, 0.0f, 1.0f);
}

void HintGameObject::direct_hint(const std::shared_ptr<RenderableSceneObject>& object)
{
    const auto* scene = object->owner();
    const auto fader = scene ? find_open_container_fader(*scene) : nullptr;
    // An open container's fader covers whatever lies at a lower level. With the fader at 10, an
    // object at 5 is reported as being elsewhere, without charge taken, while one at 10 gets its
    // hint.
    if (fader && object->deep_level() < fader->deep_level()) {
        report_item_in_other_scene();
        return;
    }
    show_hint_renderable(make_object_hint(object), 1, false, true);
    charge_ -= direct_hint_price_;
}

void HintGameObject::container_hint(const std::shared_ptr<RenderableSceneObject>& object,
                                    const std::shared_ptr<RenderableSceneObject>& container)
{
    const auto* scene = container->owner();
    const auto fader = scene ? find_open_container_fader(*scene) : nullptr;
    if (fader && container->deep_level() < fader->deep_level()) {
        report_item_in_other_scene();
        return;
    }
    const RenderablePtr shown = make_object_hint(container);
    show_hint_renderable(shown, 1, false, true);
    charge_ -= indirect_hint_price_;
    // Remembers what the hint is really about. When the container is opened and the object becomes
    // visible, upkeep_shown_hints moves this same hint onto it and takes the rest of the direct
    // price.
    if (auto hint = std::dynamic_pointer_cast<BaseHintRenderable>(shown))
        pending_moves_[hint] = object;
    if (owner() && owner()->session())
        owner()->session()->actions_dispatcher().dispatch(ObjectPointerAction(ids::container_hint, container.get()));
}

void HintGameObject::inventory_hint_actions(RenderableSceneObject& object)
{
    auto* scene = object.owner();
    if (scene && find_open_container_fader(*scene)) {
        report_item_in_other_scene();
        return;
    }
    if (scene) {
        // The actions are kept per scene and object: for scene "attic" and object "key" the node
        // is root/scenes/attic/inventory_hint/key.
        const std::string path = "root/scenes/" + scene->name() + "/inventory_hint/" + object.name();
        popcap::PopCapPropertyHolder node(path, scene->name());
        ActionList actions;
        read_actions(node.value("actions", ""), path, scene->name(), actions);
        run_action_list(actions, dynamic_cast<ActionScene*>(scene));
    }
    charge_ -= indirect_hint_price_;
}

// Shows hints for a list of names, each found as a visible object, as one inside a container, or
// as an inventory item, in that order. Names that match none of these are passed over.
void HintGameObject::hint_objects(const std::string& names, bool infinite)
{
    std::vector<std::string> parts;
    split_list(parts, names);
    const std::shared_ptr<logic::BaseScene> scene = current_scene_of(owner());
    auto* engine_scene = dynamic_cast<KestrelRoadScene*>(scene.get());
    // Collected by layer and shown after the loop, so that all hints of one layer form one group
    // and end together.
    std::map<int, std::list<RenderablePtr>> groups;
    for (const std::string& name : parts) {
        const auto object = scene ? find_scene_object<RenderableSceneObject>(*scene, name) : nullptr;
        if (object && object->is_visible()) {
            RenderablePtr shown = make_object_hint(object);
            if (auto* hint = dynamic_cast<HintRenderable*>(shown.get()))
                hint->set_looped(infinite);
            int key = 1;
            if (object->render_layer() == 2) { // "above_interface"
                key = 2;
                // The greatest level goes with the separate layer for objects drawn above the
                // interface.
                shown->set_deep_level(std::numeric_limits<int32_t>::max());
            }
            groups[key].push_back(std::move(shown));
            continue;
        }
        const auto container =
            object && engine_scene ? find_container_of<ContainerSceneObject>(*engine_scene, name) : nullptr;
        if (object && container) {
            // Takes the indirect price although no charge was asked for. If that goes below zero,
            // the next update's clamp brings it back.
            container_hint(object, container);
            continue;
        }
        const auto inventory = owner() ? find_game_object<BaseInventoryGameObject>(*owner()) : nullptr;
        const int slot = inventory ? inventory->find_slot(name) : -1;
        // A missing inventory also gives slot -1, so the first test keeps the null pointer from
        // being used in the second.
        if (slot < 0 || inventory->slot_size(unsigned(slot)) == 0)
            continue;
        // Takes the panel hold that belongs to the entry pushed into inventory_hints_ below.
        open_inventory_for_all_slots();
        RenderablePtr shown = make_inventory_item_hint(inventory->slot_object(unsigned(slot), 0));
        if (auto* hint = dynamic_cast<HintRenderable*>(shown.get()))
            hint->set_looped(infinite);
        inventory_hints_.push_back(shown);
        groups[1].push_back(std::move(shown));
    }
    for (const auto& [key, group] : groups)
        show_hint_group(group, key, true);
}

// Shows one hint running from a given place or object to the named one. A false result means no
// such hint was shown, and the caller then falls back to hint_objects.
bool HintGameObject::double_hint(const std::string& from, const std::string& name)
{
    const std::shared_ptr<logic::BaseScene> scene = current_scene_of(owner());
    auto* engine_scene = dynamic_cast<KestrelRoadScene*>(scene.get());
    if (!engine_scene)
        return false;
    std::optional<math::Point2<int>> start;
    int x = 0, y = 0;
    char rest = 0;
    // Two numbers with at least one separator and nothing after them are a position: "120;45"
    // gives exactly 2. In "120 45a" the trailing character is read as well, which makes 3, and the
    // text is then looked up as an object name.
    if (std::sscanf(from.c_str(), "%d%*[ ;,]%d%c", &x, &y, &rest) == 2)
        start = math::Point2<int>(x, y);
    else if (const auto object = find_scene_object<RenderableSceneObject>(*engine_scene, from))
        start = object_hint_screen_point(*object);
    std::shared_ptr<RenderableSceneObject> target = find_scene_object<RenderableSceneObject>(*engine_scene, name);
    if (target && !target->is_visible()) {
        const auto container = find_container_of<ContainerSceneObject>(*engine_scene, name);
        // A hidden target is replaced by its container, but only if that can be seen and used;
        // otherwise there is no target.
        target = container && container->is_visible() && container->enabled() ? container : nullptr;
    }
    if (!start || !target)
        return false;
    const math::Point2<int> end = object_hint_screen_point(*target);
    // Close-ups standing between the target and the player close first.
    const auto target_container = find_container_of<ContainerSceneObject>(*engine_scene, name);
    // Walks from the open container outwards, closing each until the target's own container is
    // reached or no open one is left. For a target in no container that means closing them all.
    // One that stays open would still cover the target, so the hint is given up.
    for (auto open = find_open_container(*engine_scene); open && open != target_container;) {
        open->close(false, true, true);
        if (open->is_open())
            return false;
        open = find_container_of<ContainerSceneObject>(*engine_scene, open->name());
        if (open && !open->is_open())
            break;
    }
    auto shown = std::make_shared<Ferrowick3DoubleHintRenderable>();
    shown->set_target_position(float(end.x()), float(end.y()));
    shown->set_start_position(float(start->x()), float(start->y()));
    if (owner())
        if (const auto resources = resources_of_game(*owner()))
            shown->load_animations(*resources);
    show_hint_renderable(shown, 1, false, true);
    return true;
}

void HintGameObject::upkeep_shown_hints(const std::shared_ptr<logic::BaseScene>& scene)
{
    // A zoomed view covers the scene, so its hints go at once and waiting moves are forgotten.
    if (scene && zoomed_view_open(scene.get())) {
        pending_moves_.clear();
        kill_shown();
    }
    if (renderables_)
        renderables_->remove_expired();
    // Follows the hints that container_hint put on containers: a dead one is dropped, one whose
    // object has become visible moves there, and the others wait for the next update.
    for (auto it = pending_moves_.begin(); it != pending_moves_.end();) {
        // These are references into the map entry, so they must not be used after the erase.
        const auto& [renderable, target] = *it;
        if (renderable->is_dead()) {
            it = pending_moves_.erase(it);
        } else if (target->is_visible()) {
            auto mover = std::make_shared<MoveHintRenderableToObject>(renderable, target);
            if (auto* on_object = dynamic_cast<RenderableSceneObjectHintRenderable*>(renderable.get()))
                on_object->set_object(target);
            renderable->add_controller(mover);
            // The container hint has cost the indirect price, so only the difference is due now:
            // with the defaults 0.33 and then 0.67, together the price of a direct hint.
            charge_ = std::clamp(charge_ - (direct_hint_price_ - indirect_hint_price_), 0.0f, 1.0f);
            it = pending_moves_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = hint_groups_.begin(); it != hint_groups_.end();) {
        // One dead or hiding member ends the whole group, so clicking away or finishing one hint
        // does not leave its companions on the screen.
        const bool ends = std::any_of(it->begin(), it->end(), [](const RenderablePtr& r) {
            const auto* hint = dynamic_cast<const BaseHintRenderable*>(r.get());
            return r->is_dead() || (hint && hint->is_hiding());
        });
        if (!ends) {
            ++it;
            continue;
        }
        for (const RenderablePtr& r : *it)
            if (auto* hint = dynamic_cast<BaseHintRenderable*>(r.get()))
                hint->start_hiding();
        it = hint_groups_.erase(it);
    }
    // Waits for the renderable to be dead, not just hiding, so that the panel stays open until the
    // hint on it is gone.
    for (auto it = inventory_hints_.begin(); it != inventory_hints_.end();)
        if ((*it)->is_dead()) {
            release_inventory_hold();
            it = inventory_hints_.erase(it);
        } else {
            ++it;
        }
}

} // namespace tovak::popcap_game::kr_engine
