/*
 * Carries a mini-game object from its settings to its fade-out. attach() fills the settings and
 * action lists through property updaters, enter() receives the control, and update() turns
 * completion into leaving and swaps the control for a fading picture. The control is held weakly
 * while the picture that covers it is owned here, so control_renderable_ doubles as the sign that
 * a fade is running. An object needs attach() before its lists and settings mean anything, and
 * detach() drops the holders again while the progress flags, except entered_, stay.
 */
#include "game/engine/objects/BaseMiniGameSceneObject.h"

#include "game/engine/objects/objects_local.h"

#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/effects/AlphaFaderImageRenderable.h"
#include "game/logic/Actions.h"
#include "game/logic/ObjectTree.h"
#include "game/render/BaseRenderable.h"

#include "app/ScreenCapture.h"
#include "media/RTImage.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// Raise this whenever save() gains a field, and read the new field in load() behind a matching
// version test.
constexpr int32_t saved_version = 4;
const std::string common_mini_games = "root/common/mini_games";
// The order must match the lists array in attach(), since both are indexed by the same number.
const char* const list_nodes[4] = {"/on_complete", "/on_begin_leave", "/on_leave", "/not_ready"};

std::shared_ptr<Sexy::Image> capture(popcap::Control& control) { return capture_control(*control.widget()); }

} // namespace

BaseMiniGameSceneObject::ControlRenderable::ControlRenderable(std::shared_ptr<BaseRenderable> renderable)
    : renderable_(std::move(renderable))
{}

BaseMiniGameSceneObject::ControlRenderable::~ControlRenderable() { renderable_.reset(); }

void BaseMiniGameSceneObject::ControlRenderable::update(float seconds)
{
    // A dead renderable is neither advanced nor drawn; the owning object drops the whole cover in
    // its next update().
    if (renderable_ && !renderable_->is_dead())
        renderable_->update(seconds);
}

void BaseMiniGameSceneObject::ControlRenderable::draw(Sexy::Graphics& g)
{
    if (renderable_ && !renderable_->is_dead() && renderable_->is_visible())
        renderable_->draw(g);
}

// The stored int is never read. Only its lifetime counts: callbacks keep a weak pointer to it and
// find it expired once the object is gone.
BaseMiniGameSceneObject::BaseMiniGameSceneObject() : alive_(std::make_shared<int>(0)) {}
BaseMiniGameSceneObject::BaseMiniGameSceneObject(std::string name)
    : name_(std::move(name)), alive_(std::make_shared<int>(0))
{}
BaseMiniGameSceneObject::~BaseMiniGameSceneObject() = default;

// The scene name goes into every property path of this object, so the owner must be set first;
// without one the name is empty.
void BaseMiniGameSceneObject::attach()
{
    KRSceneObject::attach();
    const std::string scene = owner() ? owner()->name() : std::string();
    // time_to_skip is settled in layers: 120 is the default for the common node, and the common
    // result is the default for the object's own node. With 60 in the common node and no value of
    // its own, the object gets 60.
    float common_time = 120.0f;
    if (properties::PropertyManager* common = popcap::property_manager(ids::common_property_manager_id)) {
        if (in_design_mode())
            popcap::PopCapPropertyHolder(common_mini_games, ids::common_property_manager_id)
                .float_value("time_to_skip", 120.0f);
        if (common->find(common_mini_games))
            common_time = popcap::PopCapPropertyHolder(common_mini_games, ids::common_property_manager_id)
                              .float_value("time_to_skip", 120.0f);
    }
    properties_ =
        std::make_shared<popcap::PopCapPropertyHolder>("root/scenes/" + scene + "/mini_games/" + name_, scene);
    std::weak_ptr<void> alive = alive_;
    // Gives updaters the object, or null once it is destroyed. The raw this is captured beside the
    // weak pointer and must be used only after this test.
    auto me = [this, alive]() { return alive.expired() ? nullptr : this; };
    time_to_skip_ = properties_->float_value("time_to_skip", common_time,
                                             std::make_shared<properties::PropertyValueUpdater<float>>([me](float v) {
                                                 if (auto* o = me())
                                                     o->time_to_skip_ = v;
                                             }));
    // The member pointer lets one lambda bind three strings: the current value is assigned at
    // once, and the updater writes later changes to the same member.
    auto text = [&](const char* key, std::string BaseMiniGameSceneObject::*member) {
        this->*member =
            properties_->value(key, "", properties::make_property_value_updater([me, member](const std::string& v) {
                                   if (auto* o = me())
                                       o->*member = v;
                               }));
    };
    text("attached_mini_game_type", &BaseMiniGameSceneObject::attached_type_);
    text("attached_mini_game_name", &BaseMiniGameSceneObject::attached_name_);
    text("overed_objects", &BaseMiniGameSceneObject::overed_objects_);
    ActionList* lists[4] = {&on_complete_actions_, &on_begin_leave_actions_, &on_leave_actions_, &not_ready_actions_};
    for (int i = 0; i < 4; ++i) {
        // The holder is stored before value() is called on it, because the updater below reaches
        // it through list_holders_ and does nothing while that entry is null.
        list_holders_[i] =
            std::make_shared<popcap::PopCapPropertyHolder>(properties_->path().str() + list_nodes[i], scene);
        ActionList* list = lists[i];
        const int index = i;
        // The returned text is ignored; the list is filled only inside the updater. After detach()
        // the holder is null, so a late call leaves the list as it was.
        list_holders_[i]->value("actions", "",
                                properties::make_property_value_updater([me, list, index](const std::string& v) {
                                    auto* o = me();
                                    ObjectScene* s = o ? object_scene(*o) : nullptr;
                                    if (s && o->list_holders_[index])
                                        s->read_actions(v, o->list_holders_[index]->path().str(),
                                                        o->list_holders_[index]->manager_id(), *list);
                                }));
    }
}

// alive_ is kept here, so guarded callbacks still reach the object after detaching. Clearing
// entered_ lets the next enter() fade the control in again.
void BaseMiniGameSceneObject::detach()
{
    control_renderable_.reset();
    properties_.reset();
    for (auto& holder : list_holders_)
        holder.reset();
    control_.reset();
    entered_ = false;
    KRSceneObject::detach();
}

bool BaseMiniGameSceneObject::is_current() const
{
    // The cast also yields null for a missing owner, so an object outside a scene is never
    // current.
    if (auto* host = dynamic_cast<const MiniGameHost*>(owner()))
        return host->is_current_mini_game(*this);
    return false;
}

void BaseMiniGameSceneObject::run_list(const ActionList& list)
{
    if (list.empty())
        return;
    if (ObjectScene* scene = object_scene(*this))
        scene->execute_action_options(list, this);
}

// Builds a single-record list as if it came from the settings. For entering, that is a show_object
// record with name set to the overed objects and show_time set to the text 0.5.
void BaseMiniGameSceneObject::run_one(const std::string& type, const std::string& names, const char* time_key)
{
    auto record = std::make_shared<NamedProperties>(BasicStrDup(type));
    record->set_text(BasicStrDup("name"), names);
    record->set_text(BasicStrDup(time_key), "0.5");
    run_list({record});
}

void BaseMiniGameSceneObject::enter(const std::weak_ptr<popcap::Control>& weak)
{
    if (!overed_objects_.empty())
        run_one("show_object", overed_objects_, "show_time");
    control_renderable_.reset();
    std::shared_ptr<popcap::Control> control = weak.lock();
    const bool current = is_current();
    // A control that is not current goes to -2, below the inventory at -1.
    const int order = current ? current_control_order() : -2;
    logic::ActionDispatcher* dispatcher = dispatcher_of(*this);
    if (dispatcher && control)
        dispatcher->dispatch(AttachControlAction(control.get(), 1, order));
    control_ = weak;
    // entered_ is saved, so an object loaded with it set shows its control at once instead of
    // fading it in a second time.
    if (current && !entered_ && control) {
        // The picture must be taken before hide(), as it stands in for the visible control until
        // the fader finishes and show_control() runs.
        std::shared_ptr<Sexy::Image> image = capture(*control);
        control->hide();
        auto fader = std::make_shared<AlphaFaderImageRenderable>(image, 0, 0.0f, 1.0f, 0.5f, true);
        std::weak_ptr<void> alive = alive_;
        fader->set_on_finished([this, alive] {
            if (!alive.expired())
                show_control();
        });
        control_renderable_ = std::make_shared<ControlRenderable>(fader);
        control_renderable_->set_position(control->position());
        control_renderable_->set_dimensions(control->dimensions());
        // The action receives a raw pointer; control_renderable_ remains the owner of the cover.
        if (dispatcher)
            dispatcher->dispatch(AttachControlAction(control_renderable_.get(), 1, order));
    } else {
        show_control();
    }
    entered_ = true;
}

void BaseMiniGameSceneObject::show_control()
{
    if (std::shared_ptr<popcap::Control> control = control_.lock())
        control->set_visible(true);
}

// The base kind answers true for any item and position; a derived kind overrides this to be
// choosier.
bool BaseMiniGameSceneObject::use_item(const std::string&, const math::Point2<int>&) { return true; }

// Returns false without a scene, otherwise whatever running the list reports.
bool BaseMiniGameSceneObject::on_not_ready()
{
    ObjectScene* scene = object_scene(*this);
    return scene && scene->execute_action_options(not_ready_actions_, this);
}

// An override may return null: update() then leaves the control in place and asks again on its
// next call.
std::shared_ptr<BaseRenderable> BaseMiniGameSceneObject::create_leave_renderable(popcap::Control& control)
{
    return std::make_shared<AlphaFaderImageRenderable>(capture(control), 0, 1.0f, 0.0f, 0.5f, true);
}

void BaseMiniGameSceneObject::update(float dt)
{
    KRSceneObject::update(dt);
    if (completed_ && !leaving_)
        leaving_ = true;
    // Leaving waits until a running fade-in cover is gone. After the swap control_ is empty, so
    // the lock fails and the begin-leave actions cannot run twice.
    if (leaving_ && !control_renderable_) {
        if (std::shared_ptr<popcap::Control> control = control_.lock()) {
            if (std::shared_ptr<BaseRenderable> renderable = create_leave_renderable(*control)) {
                run_list(on_begin_leave_actions_);
                if (!overed_objects_.empty())
                    run_one("hide_object", overed_objects_, "hide_time");
                control_renderable_ = std::make_shared<ControlRenderable>(renderable);
                control_renderable_->set_position(control->position());
                control_renderable_->set_dimensions(control->dimensions());
                // Picture, position and dimensions are all taken before the control leaves its
                // parent. The local shared pointer keeps it alive until this block ends.
                control->remove_from_parent();
                control_.reset();
                if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this))
                    dispatcher->dispatch(AttachControlAction(control_renderable_.get(), 1, current_control_order()));
            }
        }
    }
    // Clears finished covers of both fades. From here has_control_renderable() is false, which
    // tells callers that the fade is over.
    if (control_renderable_ && (!control_renderable_->renderable() || control_renderable_->renderable()->is_dead()))
        control_renderable_.reset();
}

void BaseMiniGameSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(saved_version);
    save_block(out);
    out.write_string(name_);
    out.write_bool(leaving_);
    out.write_bool(completed_);
    out.write_bool(ready_);
    out.write_bool(entered_);
}

// Fields come in the order save() writes them, each behind the version that introduced it. Version
// 2, for example, holds the block, name, leaving_ and completed_, while ready_ and entered_ keep
// the values they had.
void BaseMiniGameSceneObject::load(io::IStream& in)
{
    int32_t v = 0;
    in.read_i32_le(v);
    if (v >= 2)
        load_block(in);
    in.read_string(name_);
    if (v >= 1) {
        in.read_bool(leaving_);
        in.read_bool(completed_);
    }
    if (v >= 3)
        in.read_bool(ready_);
    if (v >= 4)
        in.read_bool(entered_);
}

} // namespace tovak::popcap_game::kr_engine
