/*
 * Plays blink animations over a scene's material objects in two ways. Glints take turns on a
 * timer, while steady blinks are kept in a map that update() matches against each object's
 * visibility. Both go through show_blink(), which checks whether a blink is allowed, places it,
 * hands it to the render layer and records it in shown_blinks_ so that stop_all() can kill it.
 * Custom actions change the blink data and the lowest level, and mark the glint list for
 * rebuilding. Callbacks reach the object through the shared cell self_, which the destructor
 * empties.
 */
#include "game/engine/objects/BlinksSceneObject.h"

#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/objects_local.h"

#include "game/logic/Difficulty.h"
#include "game/logic/SkipableBlocks.h"
#include "game/render/Animation3DRenderable.h"

#include "app/ConfigValue.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"
#include "sexy/Image.h"
#include "sexy/KeyCodes.h"
#include "sexy/Rand.h"
#include "tovak/HookSlot.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <algorithm>
#include <cstdlib>

namespace tovak::popcap_game::kr_engine {

namespace {

// Each empty member is replaced by its default at the moment of use, except held_in_hand: without
// it no object counts as held.
constinit tovak::HookSlot<BlinksSceneObject::Services> services;

// A negative value defers to the configuration, 1 means on, and any other non-negative value reads
// as off.
int always_blink_override = -1;
int cheat_override = -1;

bool always_blink()
{
    return always_blink_override >= 0 ? always_blink_override == 1 : popcap::config::always_blink.value();
}

bool cheat_enabled() { return cheat_override >= 0 ? cheat_override == 1 : popcap::config::cheat_enabled.value(); }

// Callers take remainders of this number, so a replacement source must return non-negative values
// or results fall below their range.
int draw() { return services().random ? services().random() : Sexy::Rand(); }

bool is_glint(const MaterialSceneObject::BlinkData& data) { return data.type.str() == ids::small_blink; }

BasicStrDup key(const char* name) { return BasicStrDup(std::string(name)); } // interned, on any thread

// The open close-up: of the scene's faders, the topmost (greatest deep level, first added among
// equals) that shows.
std::shared_ptr<ContainerFaderSceneObject> find_open_fader(const logic::BaseScene& scene)
{
    std::vector<std::shared_ptr<ContainerFaderSceneObject>> faders;
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto fader = std::dynamic_pointer_cast<ContainerFaderSceneObject>(scene.object_at(unsigned(i))))
            faders.push_back(std::move(fader));
    std::stable_sort(faders.begin(), faders.end(),
                     [](const auto& a, const auto& b) { return a->deep_level() > b->deep_level(); });
    for (const auto& fader : faders)
        if (fader->own_visible())
            return fader;
    return nullptr;
}

} // namespace

BlinksSceneObject::Services BlinksSceneObject::set_services(Services s) { return services.set(std::move(s)); }
void BlinksSceneObject::override_always_blink(int value) { always_blink_override = value; }
void BlinksSceneObject::override_cheat_enabled(int value) { cheat_override = value; }

// The cell holds a raw pointer back to this object. Callbacks keep it weakly and test both the
// cell and its content before use.
BlinksSceneObject::BlinksSceneObject() : self_(std::make_shared<BlinksSceneObject*>(this)) {}

BlinksSceneObject::~BlinksSceneObject()
{
    *self_ = nullptr;
    // The cell is already null here, so a callback set off by killing a blink cannot enter the
    // object while it is being destroyed.
    stop_all();
}

// Neither the timer nor the blink lists are written; they are built again from the scene's objects
// after loading.
void BlinksSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(1);
    save_block(out);
}

void BlinksSceneObject::load(io::IStream& in)
{
    io::read_block_version(in, "BlinksSceneObject", 1);
    load_block(in);
}

float BlinksSceneObject::random_between(float lo, float hi) const
{
    if (hi <= lo)
        return lo;
    // k runs from 0 to 100, so both ends can occur. With 5 to 10 and a drawn 250, k is 48 and the
    // result is 7.4.
    const int k = draw() % 101;
    return lo + (hi - lo) * (float(k) / 100.0f);
}

// With always_blink on, the pause is fixed at 1 and no random number is used up.
float BlinksSceneObject::draw_pause() const { return always_blink() ? 1.0f : random_between(delay_min_, delay_max_); }

void BlinksSceneObject::attach()
{
    settings_holder_ =
        std::make_shared<popcap::PopCapPropertyHolder>("root/common/blink", ids::common_property_manager_id);
    std::weak_ptr<BlinksSceneObject*> self = self_;
    // A later change of either limit affects the next pause drawn; the one already running is not
    // shortened or stretched.
    delay_min_ = settings_holder_->float_value(
        "blink_delay_min", 5.0f, std::make_shared<properties::PropertyValueUpdater<float>>([self](float v) {
            if (auto cell = self.lock(); cell && *cell)
                (*cell)->delay_min_ = v;
        }));
    delay_max_ = settings_holder_->float_value(
        "blink_delay_max", 10.0f, std::make_shared<properties::PropertyValueUpdater<float>>([self](float v) {
            if (auto cell = self.lock(); cell && *cell)
                (*cell)->delay_max_ = v;
        }));
    // On the very first run update() draws this pause again. After a detach and a new attach
    // timer_started_ is still set, so this value is the one that counts.
    timer_ = draw_pause();
    // The old registrator goes before a new one is made, so attaching twice does not leave two
    // handlers on this object.
    registrator_.reset();
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this)) {
        registrator_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher);
        registrator_->add(logic::actions::custom_action(), [self](const logic::BaseAction& action) {
            if (auto cell = self.lock(); cell && *cell)
                (*cell)->on_custom_action(action);
        });
    }
}

void BlinksSceneObject::detach()
{
    // Both lists are marked stale, so update() collects the objects afresh after the next attach.
    glints_dirty_ = true;
    steady_countdown_ = 2;
    glint_objects_.clear();
    // Clearing the map only drops pointers; the animations are still listed in shown_blinks_,
    // where stop_all() kills them.
    steady_blinks_.clear();
    stop_all();
    registrator_.reset();
    settings_holder_.reset();
}

// Entries in steady_blinks_ keep pointing at the killed animations. The next update() finds them
// dead and shows them again unless blinks are disabled.
void BlinksSceneObject::stop_all()
{
    for (const auto& blink : shown_blinks_)
        if (blink && !blink->is_dead())
            blink->kill();
    shown_blinks_.clear();
}

// Blinks that have died since the last sweep in update() are still in the list, so they are left
// out of the count.
size_t BlinksSceneObject::shown_count() const
{
    return size_t(std::count_if(shown_blinks_.begin(), shown_blinks_.end(),
                                [](const auto& blink) { return blink && !blink->is_dead(); }));
}

// Returns strong pointers, so the objects stay alive while a caller walks the list. Its order is
// also the order in which glints take turns.
std::vector<std::shared_ptr<MaterialSceneObject>> BlinksSceneObject::material_objects() const
{
    std::vector<std::shared_ptr<MaterialSceneObject>> list;
    if (!owner())
        return list;
    for (size_t i = 0; i < owner()->objects_count(); ++i)
        if (auto material = std::dynamic_pointer_cast<MaterialSceneObject>(owner()->object_at(unsigned(i))))
            list.push_back(std::move(material));
    // The drawing order: by deep level, in order of addition within a level.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->deep_level() < b->deep_level(); });
    return list;
}

// The first object of that name in drawing order decides the answer, even if a later one with the
// same name blinks.
bool BlinksSceneObject::object_blinks(const std::string& name) const
{
    for (const auto& object : material_objects())
        if (object->name() == name)
            return object->is_visible() && object->blink_data();
    return false;
}

// Returns null when blinks are off, the object has no blink data, the difficulty forbids the type,
// the object is in the hand or there is no such animation. Steady blinks rely on this: update()
// simply asks again each time.
BlinksSceneObject::AnimationPtr BlinksSceneObject::show_blink(MaterialSceneObject& object)
{
    const MaterialSceneObject::BlinkData* data = object.blink_data();
    if (!enabled_ || !data)
        return nullptr;
    const std::string type = data->type.str();
    const std::shared_ptr<GameDifficultRules> rules =
        services().difficulty ? services().difficulty() : current_difficult_rules();
    // Without rules every type is allowed.
    if (rules && !rules->blinks_allowed(type))
        return nullptr;
    if (services().held_in_hand && services().held_in_hand(object))
        return nullptr;
    ObjectScene* scene = object_scene(*this);
    std::shared_ptr<ObjectResources> resources = scene ? scene->scene_resources() : nullptr;
    // The kind is checked first, so a resource of another kind under this name is never requested
    // as an animation.
    std::shared_ptr<popcap::a3d::Animation> animation =
        resources && resources->kind("blinks/" + type) == ObjectResources::animation_kind
            ? resources->animation("blinks/" + type)
            : nullptr;
    if (!animation)
        return nullptr;
    auto blink = std::make_shared<Animation3DRenderable>();
    blink->set_animation(animation);
    if (is_glint(*data))
        blink->set_kill_at_end(); // a glint plays once
    // One level above the object, so that the blink is drawn over it.
    blink->set_deep_level(object.deep_level() + 1);
    math::Point2<int> p = object.position();
    int x = p.x(), y = p.y();
    // The centre comes from the explicit offset, else the middle of the input mask, else the
    // middle of the object. An object at 100,50 with a 40 by 20 mask offset by 5,6 gives 125,66.
    if (data->offset) {
        x += data->offset->x();
        y += data->offset->y();
    } else if (const std::shared_ptr<Sexy::Image>& mask = object.input_mask()) {
        const math::Vector2<int>& offset = object.input_offset();
        x += offset.x() + mask->GetWidth() / 2;
        y += offset.y() + mask->GetHeight() / 2;
    } else {
        x += object.dimensions().width() / 2;
        y += object.dimensions().height() / 2;
    }
    // Scatters the blink around the centre. With w 10, x 125 and a drawn 27, x becomes 7 + 125 - 5
    // = 127, within 120 to 129. A size of zero keeps the centre and avoids a remainder by zero.
    const int w = data->area_dim.width(), h = data->area_dim.height();
    if (w > 0)
        x = draw() % w + x - w / 2;
    if (h > 0)
        y = draw() % h + y - h / 2;
    blink->set_position(math::Point2<float>(float(x), float(y)));
    shown_blinks_.push_back(blink);
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this))
        dispatcher->dispatch(RenderableAction(blink, object.render_layer(), scene ? scene->layer_index() : 0));
    return blink;
}

void BlinksSceneObject::update(float dt)
{
    if (!timer_started_) {
        timer_started_ = true;
        timer_ = draw_pause();
    }
    timer_ -= dt;
    // While the key is held the timer is zeroed on each call, so glints follow one another without
    // a pause.
    if (cheat_enabled() && (services().cheat_key_down ? services().cheat_key_down() : key_held(Sexy::KEYCODE_TAB)))
        timer_ = 0;
    if (timer_ <= 0 && owner()) {
        // The pause is drawn before an object is chosen; the branch for an unsuitable object
        // overwrites it with 0, so the next update() tries the next object at once.
        timer_ = draw_pause();
        if (glints_dirty_) {
            glints_dirty_ = false;
            glint_objects_.clear();
            for (const auto& object : material_objects())
                if (const auto* data = object->blink_data(); data && is_glint(*data))
                    glint_objects_.push_back(object);
        }
        if (!glint_objects_.empty()) {
            // A rebuilt list may be shorter than the old one, so the index is wrapped here and not
            // where it is advanced.
            if (next_index_ >= glint_objects_.size())
                next_index_ = 0;
            // An open close-up raises the floor to its own level, which keeps objects beneath it
            // from glinting. With no minimum set and a fader at 30, an object at 20 is skipped.
            int32_t floor = min_deep_level_;
            if (auto fader = find_open_fader(*owner()))
                floor = std::max(floor, int32_t(fader->deep_level()));
            auto it = std::next(glint_objects_.begin(), next_index_);
            std::shared_ptr<MaterialSceneObject> object = it->lock();
            const MaterialSceneObject::BlinkData* data = object ? object->blink_data() : nullptr;
            // Objects in auto mode glint only while they can be taken. A refusal inside
            // show_blink() is not noticed here and still costs a full pause.
            if (object && object->is_visible() && object->deep_level() >= floor && data &&
                (!data->auto_mode || object->can_take()))
                show_blink(*object);
            else
                timer_ = 0;
            ++next_index_;
        }
    }

    // The countdown starts at 2, so the steady list is built on the second update() after
    // attaching. It then rests at 0 until detach() sets it back.
    if (steady_countdown_ > 0 && --steady_countdown_ == 0) {
        for (auto& [object, blink] : steady_blinks_)
            if (blink)
                blink->kill();
        steady_blinks_.clear();
        for (const auto& object : material_objects())
            if (const auto* data = object->blink_data(); data && !is_glint(*data))
                steady_blinks_[object] = nullptr;
    }

    // The owner-based ordering of the map stays valid when an object expires, so dead keys can be
    // found and erased during the walk.
    for (auto it = steady_blinks_.begin(); it != steady_blinks_.end();) {
        std::shared_ptr<MaterialSceneObject> object = it->first.lock();
        AnimationPtr& blink = it->second;
        if (!object) {
            if (blink)
                blink->kill();
            it = steady_blinks_.erase(it);
            continue;
        }
        // Forgetting a finished animation first lets the branch below start a new one in the same
        // pass.
        if (blink && blink->is_dead())
            blink.reset();
        const bool shown = object->is_visible() && object->blink_data();
        if (blink && !shown) {
            blink->kill();
            blink.reset();
        } else if (!blink && shown) {
            blink = show_blink(*object);
        }
        ++it;
    }

    // Runs last, so blinks killed above are dropped from the list in the same update().
    shown_blinks_.erase(std::remove_if(shown_blinks_.begin(), shown_blinks_.end(),
                                       [](const auto& blink) { return !blink || blink->is_dead(); }),
                        shown_blinks_.end());
}

void BlinksSceneObject::on_custom_action(const logic::BaseAction& action)
{
    // The cast holds because attach() registers this handler for the custom action alone. Records
    // with other names fall through without effect.
    const NamedProperties& record = static_cast<const logic::CustomActionEvent&>(action).properties;
    const std::string type = record.name.str();
    if (type == "enable_blink") {
        std::string names, enable;
        // If either property is missing, the whole action is ignored.
        if (!record.get_text(key("object_name"), names) || !record.get_text(key("enable"), enable))
            return;
        std::vector<std::string> list;
        split_list(list, names);
        for (const std::string& name : list) {
            std::shared_ptr<MaterialSceneObject> object;
            for (const auto& candidate : material_objects())
                if (candidate->name() == name) {
                    object = candidate;
                    break;
                }
            if (!object)
                continue;
            // Only the exact text true switches blinking on; anything else switches it off.
            if (enable == "true") {
                object->init_blink();
                // While the countdown is running, the coming rebuild picks the object up anyway.
                // try_emplace leaves an existing entry alone, so a steady blink already playing is
                // not lost from the map.
                if (const auto* data = object->blink_data(); data && !is_glint(*data) && steady_countdown_ == 0)
                    steady_blinks_.try_emplace(object, nullptr);
            } else {
                object->disable_blink();
            }
        }
        glints_dirty_ = true;
    } else if (type == "set_objects_min_deep_level") {
        std::string level;
        // Text that does not begin with a number is read as 0 and sets the floor to 0.
        if (record.get_text(key("deep_level"), level))
            min_deep_level_ = int32_t(std::atoi(level.c_str()));
    } else if (type == "reset_objects_min_deep_level") {
        // The smallest integer lets any level pass, though an open close-up still raises the
        // floor.
        min_deep_level_ = INT32_MIN;
    }
}

} // namespace tovak::popcap_game::kr_engine

namespace tovak::popcap_game::kr_engine {

// The flag is what keeps blinks away: stop_all() alone would let steady ones return on the next
// update(). Once enabled again, steady blinks come back by themselves and glints wait for the
// timer, which keeps running meanwhile.
void enable_blinks(logic::BaseScene& scene, bool enable)
{
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto blinks = std::dynamic_pointer_cast<BlinksSceneObject>(scene.object_at(unsigned(i)))) {
            blinks->set_enabled(enable);
            if (!enable)
                blinks->stop_all();
        }
}

} // namespace tovak::popcap_game::kr_engine
