/*
 * Keeps the list of diary records and steps the diary screen through opening and closing over
 * successive update calls. Custom actions add records or turn the page; a click on the button, or
 * a press on the add-record animation, reaches open_diary, which requests resource groups, locks
 * the scene's input and starts an animation. update then notices when that animation has ended,
 * puts up the diary control, and swaps it for the closing effects once it wants to close. The
 * control pointers double as the state, and is_open tests the input disabler alone.
 */
#include "game/play/journal/DiaryGameObject.h"

#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/PropButtonsWithSpots.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/play/SavedForms.h"

#include "animation/render/AnimationRender.h"
#include "app/App.h"
#include "app/ConfigValue.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "resources/SplitList.h"
#include "sexy/Graphics.h"
#include "tovak/HookSlot.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Tooltip.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

// Raise this together with any change to the saved form, and teach load to read the older layout.
// Version 0 ends with a flag, version 1 adds the page index after it, and version 2 drops the
// flag.
constexpr int32_t saved_version = 2;
const char* const block = "DiaryGameObject";
const char* const button_path = "root/gui/interface/diary/button";
const BasicStrDup key_name(std::string("name"));

constinit tovak::HookSlot<DiaryGameObject::GroupRequests> group_requests;

// An installed hook takes the request instead of the manager. With neither a hook nor a manager
// the request is dropped silently.
void request_group(const std::string& group, int32_t priority)
{
    if (group_requests())
        group_requests()(group, priority);
    else if (resources::GroupResourceManager* manager = popcap::group_resource_manager())
        manager->request(BasicStrDup(group), priority);
}

// A null game, or one that is not a PlayTimeSource, gives a null scene, so callers must test the
// result.
std::shared_ptr<logic::BaseScene> current_scene_of(const logic::BaseGame* game)
{
    const auto* source = dynamic_cast<const PlayTimeSource*>(game);
    return source ? source->current_scene() : nullptr;
}

// A control without a render counts as ended. Otherwise update would wait for it forever and the
// button would stay hidden.
bool animation_ended(popcap::StaticAnimation3D& control)
{
    const auto& render = control.animation();
    return !render || render->time() >= render->length();
}

} // namespace

DiaryGameObject::GroupRequests DiaryGameObject::set_group_requests(GroupRequests requests)
{
    return group_requests.set(std::move(requests));
}

// The input lock

DiaryInputDisabler::DiaryInputDisabler(std::shared_ptr<KestrelRoadSceneInputHandler> handler)
    : handler_(std::move(handler))
{
    // The constructor and destructor must call lock_input in a matched pair on the same handler,
    // which is why the handler is kept as a member. A null handler makes both calls no-ops.
    if (handler_)
        handler_->lock_input(false, false);
}

DiaryInputDisabler::~DiaryInputDisabler()
{
    if (handler_)
        handler_->lock_input(true, false);
}

popcap::EventInterest DiaryInputDisabler::wants_event(const popcap::events::Event&) { return {true, false}; }

popcap::EventResult DiaryInputDisabler::process_event(const popcap::events::Event& event)
{
    event.set_handled(reinterpret_cast<uintptr_t>(this));
    return {true};
}

// The add-record animation

popcap::EventInterest DiaryGameObject::AddRecordEffectControl::wants_event(const popcap::events::Event& event)
{
    return {dynamic_cast<const popcap::SelectPressEvent*>(&event) != nullptr, false};
}

// Opens the diary and cuts the animation short. A press already handled or outside the control is
// left alone.
popcap::EventResult DiaryGameObject::AddRecordEffectControl::process_event(const popcap::events::Event& event)
{
    const auto* press = dynamic_cast<const popcap::SelectPressEvent*>(&event);
    if (event.handled() || !press || !hit_test(press->position()))
        return {};
    // This runs while the owner's add_record_effect_ is still set, which makes open_diary skip the
    // opening animation and show the screen directly.
    if (owner_)
        owner_->open_diary();
    // Moving the time to the end makes animation_ended true, so the next update removes this
    // control and shows the button again. It happens even if open_diary refused to open.
    if (const auto& render = animation())
        render->set_time(render->length());
    event.set_handled(reinterpret_cast<uintptr_t>(this));
    return {true};
}

// The diary object

DiaryGameObject::DiaryGameObject() = default;
DiaryGameObject::~DiaryGameObject() = default;

std::shared_ptr<popcap::Control> DiaryGameObject::button_control() const { return button_; }

// The order written here is the order load reads: version, record count, the records, then the
// page index. The open or closed state is not written.
void DiaryGameObject::save(io::OStream& out) const
{
    out.write_i32_le(saved_version);
    out.write_i32_le(int32_t(records_.size()));
    for (const std::string& record : records_)
        out.write_string(record);
    out.write_i32_le(page_first_record_);
}

// Accepts versions 0 to 2 and replaces the current records. The fields must be read in exactly
// this order, as the stream holds no names for them.
void DiaryGameObject::load(io::IStream& in)
{
    const int32_t version = io::read_block_version(in, block, saved_version);
    records_.clear();
    for (uint32_t i = 0, n = saved_forms::read_count(in, 4, block, "records"); i < n; ++i)
        records_.push_back(saved_forms::read_text(in, block, "record"));
    // Versions 0 and 1 carry a flag that is no longer used. It still has to be read, or the page
    // index after it would be taken from the wrong bytes.
    if (version < 2) {
        bool dropped = false;
        in.read_bool(dropped);
        saved_forms::check(in, block, "old flag");
    }
    page_first_record_ = 0;
    if (version > 0) {
        in.read_i32_le(page_first_record_);
        saved_forms::check(in, block, "page");
    }
    // The page opens at a spread of the records: a damaged index is brought to the nearest one.
    const int32_t spread = int32_t(pages_per_spread());
    // With 5 records and 2 per spread the last spread starts at 4 / 2 * 2 = 4. A saved index of 7
    // is clamped to 4, and an index of 3 becomes 3 / 2 * 2 = 2. With no records the page is 0.
    const int32_t last_spread = records_.empty() ? 0 : int32_t(records_.size() - 1) / spread * spread;
    page_first_record_ = std::clamp(page_first_record_, 0, last_spread) / spread * spread;
}

// Without an owner or a session there is nothing to register with, so no button is built and the
// object only keeps its records.
void DiaryGameObject::attach()
{
    BaseDiaryGameObject::attach();
    if (!owner() || !owner()->session())
        return;
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(&owner()->session()->actions_dispatcher());
    for (const logic::ActionId& id : {ids::make_app_window, ids::custom_action})
        registrator_->add(id, [this](const logic::BaseAction& action) { on_action(action); });
    build_button();
    // This setting replaces the records held so far with the names of all nodes under the records
    // path. Going through a set puts them in alphabetical order instead of the order they were
    // given.
    if (popcap::config::show_all_diary_records.value()) {
        std::set<std::string> names;
        if (const properties::PropertyManager* manager = popcap::property_manager(popcap::common_property_manager_id))
            properties::child_names(*manager, "root/gui/diary/records", names);
        records_.assign(names.begin(), names.end());
    }
}

// Dropping the disabler lets its destructor release the scene's input lock. The registrator, whose
// callbacks capture this object, goes before the base class detaches.
void DiaryGameObject::detach()
{
    input_disabler_.reset();
    diary_control_.reset();
    button_.reset();
    registrator_.reset();
    BaseDiaryGameObject::detach();
}

void DiaryGameObject::attach_control(popcap::Control* control, int layer, int order)
{
    if (control && owner() && owner()->session())
        owner()->session()->actions_dispatcher().dispatch(AttachControlAction(control, layer, order));
}

// Runs from attach and again from on_action when the window is made anew, so it must cope with
// members left by an earlier build. The click handler and the updaters all capture this object.
void DiaryGameObject::build_button()
{
    button_builder_ = std::make_shared<PropButtonsWithSpots>(button_path, popcap::common_property_manager_id);
    button_ = button_builder_->button();
    popcap::Tooltip::register_border_link_properties(button_.get(), button_path, popcap::common_property_manager_id);
    button_->use_manual_finger_cursor();
    button_->set_on_click([this] { open_diary(); });
    attach_control(button_.get(), 1, 3);
    popcap::PopCapPropertyHolder* holder = button_builder_->property_holder();
    if (!holder)
        return;
    // Every setting is an attribute of the button's node bound to its member: an edit in design
    // mode takes effect at once (an animation id loads its animation anew).
    using properties::PropertyValueUpdater;
    // Makes an updater that loads an animation by id into the given member. An empty id or a
    // missing owner stores null, which play_effect later treats as no animation.
    auto animation_of = [this](std::shared_ptr<popcap::a3d::Animation> DiaryGameObject::*member) {
        return properties::make_property_value_updater([this, member](const std::string& id) {
            const auto resources = owner() ? resources_of_game(*owner()) : nullptr;
            this->*member =
                resources && !id.empty() ? resources->animation(id) : std::shared_ptr<popcap::a3d::Animation>();
        });
    };
    // Cleared before the attributes are bound, so a rebuild does not carry over animations from
    // the previous build.
    effect_animation_ = open_effect_animation_ = close_effect_animation_ = nullptr;
    holder->value("effect_anim", "", animation_of(&DiaryGameObject::effect_animation_));
    holder->value("open_effect_anim", "", animation_of(&DiaryGameObject::open_effect_animation_));
    holder->value("close_effect_anim", "", animation_of(&DiaryGameObject::close_effect_animation_));
    open_effect_start_center_pos_ = holder->position_value(
        "open_effect_start_center_pos", math::Point2<int>(0, 0),
        properties::make_point_updater([this](const math::Point2<int>& p) { open_effect_start_center_pos_ = p; }));
    open_effect_start_dim_ = holder->dimensions_value(
        "open_effect_start_dim", math::Dimensions2<int>(150, 150),
        properties::make_dimensions_updater([this](const math::Dimensions2<int>& d) { open_effect_start_dim_ = d; }));
    open_effect_time_ =
        holder->float_value("open_effect_time", 0.5f,
                            std::make_shared<PropertyValueUpdater<float>>([this](float v) { open_effect_time_ = v; }));
}

void DiaryGameObject::on_action(const logic::BaseAction& action)
{
    // A new window needs a new button, but only if one was built before.
    if (action.id == ids::make_app_window) {
        if (button_)
            build_button();
        return;
    }
    // The cast relies on attach registering just two ids: make_app_window has returned above, so
    // what remains is custom_action. Registering another id there needs a branch here first.
    const NamedProperties& params = static_cast<const logic::CustomActionEvent&>(action).properties;
    const std::string custom = params.name.str();
    std::string name;
    if (custom == "add_diary_record") {
        if (!params.get_text(key_name, name) || name.empty())
            return;
        std::vector<std::string> parts;
        // One action may carry several names. Names already in the list are skipped without
        // turning the page; for new ones the page ends on the last added, and they share one
        // animation because play_add_record_effect ignores calls while one is playing.
        split_list(parts, name);
        for (const std::string& part : parts)
            if (!part.empty() && std::find(records_.begin(), records_.end(), part) == records_.end()) {
                records_.push_back(part);
                select_record_page(part);
                play_add_record_effect();
            }
    } else if (custom == "ensure_diary_record_visible") {
        // Here the text is looked up as a single name and is not split. An unknown name leaves the
        // page where it is.
        if (params.get_text(key_name, name) && !name.empty())
            select_record_page(name);
    }
}

// A negative first index is treated as 0, and the last spread may hold a single record.
std::vector<std::string> DiaryGameObject::records_on_view() const
{
    std::vector<std::string> shown;
    for (size_t i = size_t(std::max(page_first_record_, 0)); i < records_.size() && shown.size() < pages_per_spread();
         ++i)
        shown.push_back(records_[i]);
    return shown;
}

void DiaryGameObject::select_record_page(const std::string& name)
{
    const auto found = std::find(records_.begin(), records_.end(), name);
    if (found == records_.end())
        return;
    const int32_t i = int32_t(found - records_.begin());
    // Rounds down to the start of the spread: record 5 gives 5 - 5 % 2 = 4, so records 4 and 5 are
    // shown together.
    page_first_record_ = i - i % int32_t(pages_per_spread());
}

// Gives the names whose resource groups the current spread needs. The indices are 64-bit so that
// adding 1 cannot overflow, and those outside the list are skipped.
std::set<std::string> DiaryGameObject::page_records() const
{
    std::set<std::string> names;
    for (int64_t i : {int64_t(page_first_record_), int64_t(page_first_record_) + 1})
        if (i >= 0 && uint64_t(i) < records_.size())
            names.insert(records_[size_t(i)]);
    return names;
}

// Puts an animation control in the button's place and hides the button. It returns null, with the
// button untouched, when there is no animation or no button. Whoever keeps the control must show
// the button again when removing it, as update does.
std::shared_ptr<popcap::StaticAnimation3D>
DiaryGameObject::play_effect(const std::shared_ptr<popcap::a3d::Animation>& animation, bool add_record)
{
    if (!animation || !button_)
        return {};
    auto render = std::make_shared<popcap::a3d::AnimationRender>();
    render->set_animation(animation);
    std::shared_ptr<popcap::StaticAnimation3D> control;
    if (add_record)
        control = std::make_shared<AddRecordEffectControl>(render, this);
    else
        control = std::make_shared<popcap::StaticAnimation3D>(render);
    // The animation may reach beyond the button.
    control->set_dimensions(button_->dimensions());
    control->set_position(button_->position());
    attach_control(control.get(), 1, 3);
    button_->set_visible(false);
    return control;
}

void DiaryGameObject::play_add_record_effect()
{
    // The static cast holds because passing true makes play_effect build an
    // AddRecordEffectControl; a null result stays null.
    if (!add_record_effect_)
        add_record_effect_ = std::static_pointer_cast<AddRecordEffectControl>(play_effect(effect_animation_, true));
}

// Starts the opening and leaves the rest to update. The input check must come before
// disable_input, which takes the lock itself.
void DiaryGameObject::open_diary()
{
    const std::shared_ptr<logic::BaseScene> scene = current_scene_of(owner());
    const auto handler = scene ? scene_input_handler(*scene) : nullptr;
    if (scene && (!handler || !handler->input_enabled()))
        return;
    if (is_open())
        return;
    load_page_groups();
    disable_input();
    // The screen comes up at once when there is no opening animation, when the add-record
    // animation already stands in the button's place, or when play_effect could not start.
    // Otherwise update shows it after the animation.
    if (!open_effect_animation_ || add_record_effect_) {
        show_diary_control();
    } else if (!open_effect_) {
        open_effect_ = play_effect(open_effect_animation_, false);
        if (!open_effect_)
            show_diary_control();
    }
}

void DiaryGameObject::open_diary_if_closed()
{
    if (!is_open())
        open_diary();
}

// Only passes the wish to the diary control; update does the closing when wants_close turns true.
// During the opening animation there is no control yet, so the call does nothing.
void DiaryGameObject::request_close()
{
    if (is_open() && diary_control_)
        diary_control_->request_close();
}

// Each group requested here is also noted with priority 0, the value that release_page_groups will
// send for it unless the group belongs to the page then on view.
void DiaryGameObject::load_page_groups()
{
    request_group("diary", 2);
    requested_groups_["diary"] = 0;
    for (const std::string& name : page_records()) {
        request_group("diary_" + name, 3);
        requested_groups_["diary_" + name] = 0;
    }
}

// Sends every noted group its closing priority. If the diary opened on records a and b and closes
// on c and d, then diary, diary_a and diary_b get 0, while diary_c and diary_d get 1.
void DiaryGameObject::release_page_groups()
{
    for (const std::string& name : page_records())
        requested_groups_["diary_" + name] = 1;
    for (const auto& [group, priority] : requested_groups_)
        request_group(group, priority);
    requested_groups_.clear();
}

// Creating the disabler is what makes is_open true. Without a scene or a handler nothing is locked
// and is_open stays false.
void DiaryGameObject::disable_input()
{
    const std::shared_ptr<logic::BaseScene> scene = current_scene_of(owner());
    const auto handler = scene ? scene_input_handler(*scene) : nullptr;
    if (!handler)
        return;
    input_disabler_ = std::make_shared<DiaryInputDisabler>(handler);
    attach_control(input_disabler_.get(), 3, -1);
    handler->set_cursor("normal");
}

// Needs diary_control_ to be set, as it is dereferenced here. When closing, update therefore calls
// this before it resets the control.
std::shared_ptr<DiaryGameObject::OpenCloseDiaryControl> DiaryGameObject::make_open_close(bool opening)
{
    DiaryControl* diary = diary_control_.get();
    return std::make_shared<OpenCloseDiaryControl>(*diary_control_, opening, open_effect_start_center_pos_,
                                                   open_effect_start_dim_, open_effect_time_,
                                                   [diary](bool on) { diary->dimmed = on; });
}

void DiaryGameObject::show_diary_control()
{
    diary_control_ = std::make_shared<DiaryControl>(this);
    attach_control(diary_control_.get(), 3, 3);
    open_close_effect_ = make_open_close(true);
    attach_control(open_close_effect_.get(), 3, 3);
    // The control stays hidden while the opening effect runs; update makes it visible once the
    // effect is done.
    diary_control_->set_visible(false);
}

// Moves the diary on by one step. The blocks depend on their order: effects that have ended are
// cleared first, then a close request is served, and the input lock is looked at last.
void DiaryGameObject::update(float)
{
    if (button_)
        give_button_tooltip(*button_, owner(), "text(button, diary, hand)");
    if (add_record_effect_ && animation_ended(*add_record_effect_)) {
        add_record_effect_->remove_from_parent();
        add_record_effect_.reset();
        if (button_)
            button_->set_visible(true);
    }
    // open_effect_ stays set after its animation ends and keeps the button hidden until the diary
    // closes. The test on diary_control_ stops the screen from being created again on each update.
    if (open_effect_ && !diary_control_ && animation_ended(*open_effect_))
        show_diary_control();
    if (close_effect_ && animation_ended(*close_effect_)) {
        close_effect_->remove_from_parent();
        close_effect_.reset();
        if (button_)
            button_->set_visible(true);
    }
    // This serves both directions. After a closing effect diary_control_ is already null, so only
    // the effect itself is removed.
    if (open_close_effect_ && open_close_effect_->done()) {
        open_close_effect_->remove_from_parent();
        open_close_effect_.reset();
        if (diary_control_)
            diary_control_->set_visible(true);
    }
    if (diary_control_ && diary_control_->wants_close()) {
        release_page_groups();
        // The button is shown here before the closing animation is tried. play_effect hides it
        // again if that animation starts; if there is none, the button simply remains visible.
        if (open_effect_) {
            open_effect_->remove_from_parent();
            open_effect_.reset();
            if (button_)
                button_->set_visible(true);
        }
        if (!close_effect_)
            close_effect_ = play_effect(close_effect_animation_, false);
        if (open_close_effect_)
            open_close_effect_->remove_from_parent();
        open_close_effect_ = make_open_close(false);
        attach_control(open_close_effect_.get(), 3, 3);
        diary_control_->remove_from_parent();
        diary_control_.reset();
    }
    // The lock lasts through the opening animation and the diary itself. It is released in the
    // same update that removes the diary control, so the scene takes input again while the closing
    // effects are still playing.
    if (input_disabler_ && !diary_control_ && !open_effect_) {
        input_disabler_->remove_from_parent();
        input_disabler_.reset();
    }
}

} // namespace tovak::popcap_game::kr_engine
