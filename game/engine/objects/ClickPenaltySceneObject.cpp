/*
 * Counts presses that hit nothing useful and runs a penalty when the count reaches a limit.
 * attach() reads the limits and subscribes to presses and custom actions; on_press() raises or
 * lowers the count, with is_miss() asking the installed services for their view. start_penalty()
 * creates the renderable, locks input and hides the cursor. update() lets the count decay and
 * calls end_penalty() once the renderable is dead, while stop_penalty() cuts a running one short.
 */
#include "game/engine/objects/ClickPenaltySceneObject.h"

#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByTypeSceneObject.h"
#include "game/engine/objects/objects_local.h"

#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/support/ServiceSlot.h"
#include "game/logic/ActionNames.h"
#include "game/render/BaseRenderable.h"

#include "animation/render/AnimationRender.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/HookSlot.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/Control.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// The static is built on the first call, so the slot can be used whatever order the program's
// globals are initialised in.
ServiceSlot<ClickPenaltyServices>& slot()
{
    static ServiceSlot<ClickPenaltyServices> services;
    return services;
}

// Wants every pointer event and handles each, so that none reaches the scene while it is attached.
class InputDisabler : public popcap::Control {
public:
    popcap::EventInterest wants_event(const popcap::events::Event&) override { return {true, true}; }
    popcap::EventResult process_event(const popcap::events::Event&) override { return {true}; }
};

// The fog over the scene and the cursor's vanishing at its place; dead once the fog has played.
class ClickPenaltyRenderable : public BaseRenderable {
public:
    // Without the fog animation the renderable is dead from birth, and start_penalty() then drops
    // it before touching input or cursor. Without the cursor animation the fog plays alone and no
    // disabler is attached.
    ClickPenaltyRenderable(ObjectResources* resources, const math::Point2<int>& cursor_at,
                           logic::ActionDispatcher* dispatcher)
    {
        auto fog = resources ? resources->animation(is_wide_screen() ? "game/click_penalty_overed_fog_wide"
                                                                     : "game/click_penalty_overed_fog")
                             : nullptr;
        if (!fog) {
            kill();
            return;
        }
        fog_ = std::make_shared<popcap::a3d::AnimationRender>();
        fog_->set_animation(fog);
        if (auto cursor = resources->animation("game/click_penalty_cursor_dissapear")) {
            cursor_ = std::make_shared<popcap::a3d::AnimationRender>();
            cursor_->set_animation(cursor);
            cursor_->set_position(float(cursor_at.x()), float(cursor_at.y()));
            input_disabler_ = std::make_shared<InputDisabler>();
            // The action carries a raw pointer, so input_disabler_ has to keep the control alive
            // until it has left its parent.
            if (dispatcher)
                dispatcher->dispatch(AttachControlAction(input_disabler_.get(), 2, 0));
        }
    }
    ~ClickPenaltyRenderable() override
    {
        if (input_disabler_)
            input_disabler_->remove_from_parent();
    }
    void update(float dt) override
    {
        if (!fog_) {
            kill();
            return;
        }
        fog_->update(dt);
        // Reaching the end counts as played, so a fog of zero length dies on its first update.
        if (fog_->length() <= fog_->time()) {
            kill();
            return;
        }
        if (cursor_) {
            cursor_->update(dt);
            // The cursor may finish before the fog; the disabler stays until the renderable goes
            // or drop_disabler() is called.
            if (cursor_->length() <= cursor_->time())
                cursor_.reset();
        }
    }
    void draw(Sexy::Graphics& g) override
    {
        if (fog_)
            fog_->draw(g);
        if (cursor_)
            cursor_->draw(g);
    }
    // Detaches the disabler from the screen at once.
    void drop_disabler()
    {
        // The renderable is also handed out through RenderableAction, so its destructor may run
        // later than stop_penalty(); this releases the pointer events without waiting for it.
        if (input_disabler_)
            input_disabler_->remove_from_parent();
        input_disabler_.reset();
    }

private:
    std::shared_ptr<popcap::a3d::AnimationRender> fog_, cursor_;
    std::shared_ptr<InputDisabler> input_disabler_;
};

} // namespace

std::shared_ptr<ClickPenaltyServices> ClickPenaltyServices::get() { return slot().get(); }

void ClickPenaltyServices::install(std::shared_ptr<ClickPenaltyServices> services)
{
    slot().install(std::move(services));
}

bool ClickPenaltyServices::press_is_useful_anyway(logic::BaseScene&) { return false; }
int ClickPenaltyServices::object_verdict(logic::BaseScene&, MaterialSceneObject&) { return -1; }
namespace {

// Initialised at compile time, so a query can be set even while other globals are still being
// constructed.
constinit tovak::HookSlot<ClickPenaltyServices::RunnableQuery> runnable_query;

} // namespace

ClickPenaltyServices::RunnableQuery ClickPenaltyServices::set_runnable_query(RunnableQuery query)
{
    return runnable_query.set(std::move(query));
}

bool ClickPenaltyServices::has_runnable_action(logic::BaseScene& scene, MaterialSceneObject& object)
{
    // Without a query, having any state actions at all counts as runnable.
    return runnable_query() ? runnable_query()(scene, object) : !object.state_actions().empty();
}
math::Point2<int> ClickPenaltyServices::cursor_position(logic::BaseScene&) { return {0, 0}; }
std::string ClickPenaltyServices::difficulty_name() { return {}; }

// The cell holds a plain pointer to this object. Handlers and property updaters keep it weakly,
// and the destructor writes null into it, so one that still holds the cell sees null instead of a
// destroyed object.
ClickPenaltySceneObject::ClickPenaltySceneObject() : self_(std::make_shared<ClickPenaltySceneObject*>(this)) {}

ClickPenaltySceneObject::~ClickPenaltySceneObject() { *self_ = nullptr; }

void ClickPenaltySceneObject::fire(const logic::BaseAction& action)
{
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this))
        dispatcher->dispatch(action);
}

void ClickPenaltySceneObject::attach()
{
    miss_clicks_ = 0;
    std::string path = "root/common/click_penalty";
    // A difficulty of "casual" reads root/common/click_penalty/casual; an empty name reads the
    // common node itself.
    if (const std::string difficulty = ClickPenaltyServices::get()->difficulty_name(); !difficulty.empty())
        path += "/" + difficulty;
    holder_ = std::make_shared<popcap::PopCapPropertyHolder>(path, ids::common_property_manager_id);
    std::weak_ptr<ClickPenaltySceneObject*> self = self_;
    // The returned value sets the limit now, and the updater writes values it is given later into
    // the same field. A limit of 0 or 1 makes the first miss start the penalty.
    max_miss_clicks_ = unsigned(holder_->int_value(
        "max_miss_clicks", 5, std::make_shared<properties::PropertyValueUpdater<int32_t>>([self](int32_t v) {
            if (auto cell = self.lock(); cell && *cell)
                (*cell)->max_miss_clicks_ = unsigned(v);
        })));
    dec_miss_click_time_ = holder_->float_value(
        "dec_miss_click_time", 5.0f, std::make_shared<properties::PropertyValueUpdater<float>>([self](float v) {
            if (auto cell = self.lock(); cell && *cell)
                (*cell)->dec_miss_click_time_ = v;
        }));
    registrator_.reset();
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this)) {
        registrator_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher);
        // One handler serves both registrations and picks the cast by action id: whatever is not
        // lb_down is taken for a CustomActionEvent. Registering a further id needs its own branch
        // before that cast.
        auto handler = [self](const logic::BaseAction& action) {
            auto cell = self.lock();
            if (!cell || !*cell)
                return;
            if (action.id == ids::lb_down) {
                (*cell)->on_press(static_cast<const logic::GameEvent&>(action).as<MaterialSceneObject>());
                return;
            }
            const NamedProperties& record = static_cast<const logic::CustomActionEvent&>(action).properties;
            if (record.name.str() == "change_scene") {
                (*cell)->stop_penalty();
            } else if (record.name.str() == "enable_miss_click_penalty") {
                std::string enable;
                // Just the text "true" enables; other text disables, and a record without "enable"
                // changes nothing. Disabling does not end a penalty already running.
                if (record.get_text(BasicStrDup("enable"), enable))
                    (*cell)->enabled_ = enable == "true";
            }
        };
        registrator_->add(ids::lb_down, handler);
        registrator_->add(logic::actions::custom_action(), handler);
    }
}

void ClickPenaltySceneObject::detach()
{
    // Leaving the scene by any route ends a running penalty, as "change_scene" does; otherwise the
    // input lock and the hidden cursor would outlive the scene.
    stop_penalty();
    registrator_.reset();
    holder_.reset();
}

void ClickPenaltySceneObject::on_press(const std::shared_ptr<MaterialSceneObject>& pressed)
{
    if (!enabled_)
        return;
    // Useful presses restart the forgiving time as well as misses.
    decrease_timer_ = dec_miss_click_time_;
    if (is_miss(pressed.get())) {
        // With a limit of 5, three misses, one useful press and three more misses count 3, 2, 5,
        // and the last one starts the penalty.
        ++miss_clicks_;
        if (miss_clicks_ >= max_miss_clicks_) {
            // Cleared before the start, so counting begins again from 0 even when start_penalty()
            // returns without starting.
            miss_clicks_ = 0;
            start_penalty();
        }
    } else if (miss_clicks_ > 0) {
        --miss_clicks_;
    }
}

// The tests run from the general to the particular and the first that decides wins: no scene, a
// press useful in itself, nothing hit, the services' verdict, the listed kinds, and last the
// object's own actions.
bool ClickPenaltySceneObject::is_miss(MaterialSceneObject* pressed)
{
    logic::BaseScene* scene = owner();
    if (!scene)
        return false;
    ClickPenaltyServices& services = *ClickPenaltyServices::get();
    if (object_scene(*this) && services.press_is_useful_anyway(*scene))
        return false;
    if (!pressed)
        return true;
    // Any verdict of 0 or more is final; -1 passes the question on to the tests below.
    if (const int verdict = services.object_verdict(*scene, *pressed); verdict >= 0)
        return verdict == 1;
    // A collectable whose type is among the kinds of the first list found is no miss. An unlisted
    // one is not yet a miss: it still goes through the action test.
    if (const auto* collectable = dynamic_cast<const KindCollectable*>(pressed))
        for (size_t i = 0; i < scene->objects_count(); ++i)
            if (auto list =
                    std::dynamic_pointer_cast<NecessaryObjectsByTypeSceneObject>(scene->object_at(unsigned(i)))) {
                for (const auto& kind : list->kinds())
                    if (kind->type().str() == collectable->type_name())
                        return false;
                break;
            }
    // An object without state actions is a miss at once; the services are asked just when there
    // are some.
    return pressed->state_actions().empty() || !services.has_runnable_action(*scene, *pressed);
}

void ClickPenaltySceneObject::start_penalty()
{
    ObjectScene* scene = object_scene(*this);
    // A penalty already running is neither restarted nor doubled, so its input lock is taken once.
    if (!enabled_ || !scene || penalty_)
        return;
    penalty_ = make_penalty_renderable();
    // Has to come before the lock and the cursor change: a dead renderable has nothing to play,
    // and input would be locked for nothing.
    if (!penalty_ || penalty_->is_dead()) {
        penalty_.reset();
        return;
    }
    on_penalty_starting();
    // The result is kept because end_penalty() unlocks just when this call returned true.
    locked_ = scene->lock_input(false, false);
    if (hides_cursor())
        fire(SetCursorEvent("none"));
    fire(RenderableAction(penalty_, 2, 0));
    on_penalty_started();
}

// An override may return null or a dead renderable to say that no penalty is to run.
std::shared_ptr<BaseRenderable> ClickPenaltySceneObject::make_penalty_renderable()
{
    ObjectScene* scene = object_scene(*this);
    if (!scene || !owner())
        return nullptr;
    std::shared_ptr<ObjectResources> resources = scene->scene_resources();
    return std::make_shared<ClickPenaltyRenderable>(
        resources.get(), ClickPenaltyServices::get()->cursor_position(*owner()), dispatcher_of(*this));
}

// Both callers reset penalty_ first, so penalty_running() is already false in the two ending
// hooks, whereas it is true in the two starting ones.
void ClickPenaltySceneObject::end_penalty()
{
    ObjectScene* scene = object_scene(*this);
    if (!scene)
        return;
    on_penalty_ending();
    if (locked_)
        scene->lock_input(true, false);
    locked_ = false;
    if (hides_cursor())
        fire(SetCursorEvent("normal"));
    on_penalty_ended();
}

// Does nothing without a running penalty, so "change_scene" followed by detach() ends it once.
void ClickPenaltySceneObject::stop_penalty()
{
    if (!penalty_)
        return;
    if (auto* renderable = dynamic_cast<ClickPenaltyRenderable*>(penalty_.get()))
        renderable->drop_disabler();
    penalty_->kill();
    penalty_.reset();
    end_penalty();
}

void ClickPenaltySceneObject::update(float dt)
{
    if (miss_clicks_ != 0) {
        // With a time of 5 seconds and no presses, 3 misses become 2 after 5 seconds and 1 after
        // 10. One update forgives at most one miss, however large dt is, since the timer is set
        // anew instead of carrying the excess over.
        decrease_timer_ -= dt;
        if (decrease_timer_ <= 0) {
            decrease_timer_ = dec_miss_click_time_;
            --miss_clicks_;
        }
    }
    // The ordinary end: the renderable killed itself when its fog had played.
    if (penalty_ && penalty_->is_dead()) {
        penalty_.reset();
        end_penalty();
    }
}

void ClickPenaltySceneObject::save(io::OStream& out) const
{
    // The count and a running penalty are not saved, just the base block and the switch.
    out.write_i32_le(1);
    save_block(out);
    out.write_bool(enabled_);
}

void ClickPenaltySceneObject::load(io::IStream& in)
{
    const int32_t v = io::read_block_version(in, "ClickPenaltySceneObject", 1);
    load_block(in);
    // Version 0 has no switch, and enabled_ then keeps the value it had.
    if (v > 0)
        in.read_bool(enabled_);
}

} // namespace tovak::popcap_game::kr_engine
