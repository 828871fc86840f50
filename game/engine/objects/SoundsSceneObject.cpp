/*
 * Plays a scene's ambient sounds in named groups, each sound looping or repeating after random
 * waits. attach reads the group names, each group's node lists its sounds, and each sound's node
 * gives its delays; property updaters lead later edits into the same two rebuilding methods.
 * update then counts down the waits, starts sounds, notices ended ones and moves the volume ramps.
 * Handles and ramps belong to one manager and are dropped with it in detach. Saved data holds just
 * names, flags, volumes and waits, so attach has to follow load to supply the holders and delays.
 */
#include "game/engine/objects/SoundsSceneObject.h"

#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/objects/objects_local.h"

#include "game/logic/Paths.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/AmbientSoundsManager.h"
#include "resources/SoundResources.h"
#include "resources/SplitList.h"
#include "tovak/HookSlot.h"
#include "tovak/RuntimeRand.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

// Optional: while it is unset, attach creates a plain AmbientSoundsManager.
constinit tovak::HookSlot<std::function<std::shared_ptr<AmbientSoundsManager>()>> manager_maker;

constinit tovak::HookSlot<std::function<int()>> random_source;

int draw() { return random_source() ? random_source()() : runtime_rand(); }

// The scene's resources object, which answers the ambient sounds' names.
AmbientSource* ambient_source(const logic::BaseScene& scene)
{
    // The first object that implements the interface wins; null when the scene has none, which
    // callers have to check.
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto* source = dynamic_cast<AmbientSource*>(scene.object_at(unsigned(i)).get()))
            return source;
    return nullptr;
}

} // namespace

std::function<std::shared_ptr<AmbientSoundsManager>()>
SoundsSceneObject::set_manager_maker(std::function<std::shared_ptr<AmbientSoundsManager>()> maker)
{
    return manager_maker.set(std::move(maker));
}

std::function<int()> SoundsSceneObject::set_random_source(std::function<int()> source)
{
    return random_source.set(std::move(source));
}

// Gives a wait around the range in steps of a hundredth. For (2, 5) and draws 7 and 250 it is 2 +
// 7 % 3 - 0.5 + 0.50 = 3.0; draws that are not negative give 1.5 to 4.49. From a lower bound of 0
// the result can be slightly negative, which update treats as due.
float SoundsSceneObject::random_delay(const Range& range)
{
    const auto [lo, hi] = range;
    // An empty or reversed range gives its first number, and the modulo below never sees zero.
    if (hi <= lo)
        return float(lo);
    // Two statements fix the order of the draws; inside one expression it would be unspecified,
    // and a given random source could lead to different waits.
    const int r1 = draw();
    const int r2 = draw();
    return float(double(lo) + double(r1 % (hi - lo)) - 0.5 + double(r2 % 100) / 100.0);
}

SoundsSceneObject::SoundsSceneObject() : self_(std::make_shared<SoundsSceneObject*>(this)) {}

// The updaters hold this cell weakly and check its content, so one that runs late finds null
// instead of a destroyed object.
SoundsSceneObject::~SoundsSceneObject() { *self_ = nullptr; }

void SoundsSceneObject::attach()
{
    if (!owner())
        return;
    ambients_ = manager_maker() ? manager_maker()() : std::make_shared<AmbientSoundsManager>();
    const std::string scene = owner()->name();
    holder_ = std::make_shared<popcap::PopCapPropertyHolder>("root/scenes/" + scene + "/sounds", scene);
    {
        popcap::PopCapPropertyHolder params("root/common/params", ids::common_property_manager_id);
        // Length of the opening fade. update counts it down, and sounds that start before it
        // reaches zero are ramped up from silence.
        fade_in_left_ = params.float_value("attach_scene_ambients_fade_in_time", 0.0f);
    }
    std::weak_ptr<SoundsSceneObject*> self = self_;
    const std::string groups =
        holder_->value("groups", "", properties::make_property_value_updater([self](const std::string& text) {
                           if (auto cell = self.lock(); cell && *cell)
                               (*cell)->on_groups_changed(text);
                       }));
    // With no settings node the default is applied by hand; otherwise the updater is the way into
    // on_groups_changed.
    if (!holder_->properties())
        on_groups_changed(groups);
}

// A handle of -1 means "not playing", so repeated calls do no harm. Once the manager is gone, only
// the handle is cleared.
void SoundsSceneObject::stop_element(SoundGroupElement& element)
{
    if (element.handle != -1 && ambients_)
        ambients_->stop(element.handle);
    element.handle = -1;
}

// Sounds are stopped while the manager still exists. The groups stay in the map with their flags,
// volumes and waits, so a later attach can carry on from them.
void SoundsSceneObject::detach()
{
    holder_.reset();
    for (auto& [name, group] : groups_) {
        for (auto& [sound, element] : group->sounds) {
            stop_element(*element);
            element->holder.reset();
        }
        group->holder.reset();
    }
    // The manager's ids start again with the next one, so no ramp may outlive it.
    fades_.clear();
    ambients_.reset();
}

// Rebuilds the map from the list. A group named before keeps its flag, volume and sounds; one no
// longer named goes away with the local map.
void SoundsSceneObject::on_groups_changed(const std::string& value)
{
    std::map<std::string, std::shared_ptr<SoundGroup>> kept;
    kept.swap(groups_);
    if (ambients_)
        ambients_->stop_all();
    // stop_all has ended these instances, so their handles must not be used again.
    for (auto& [name, group] : kept)
        for (auto& [sound, element] : group->sounds)
            element->handle = -1;
    std::vector<std::string> names;
    split_list(names, value);
    for (const std::string& name : names) {
        std::shared_ptr<SoundGroup> group;
        if (auto found = kept.find(name); found != kept.end())
            group = found->second;
        else if (auto present = groups_.find(name); present != groups_.end())
            group = present->second;
        else
            group = std::make_shared<SoundGroup>();
        // Must precede the reading of "sounds", because on_group_sounds_changed looks the group up
        // in groups_ by name and ignores a name it does not find.
        groups_[name] = group;
        const std::string path = (holder_ ? holder_->path().str() : std::string()) + "/" + name;
        group->holder =
            std::make_shared<popcap::PopCapPropertyHolder>(path, holder_ ? holder_->manager_id() : std::string());
        std::weak_ptr<SoundsSceneObject*> self = self_;
        const std::string sounds = group->holder->value(
            "sounds", "", properties::make_property_value_updater([self, name](const std::string& text) {
                if (auto cell = self.lock(); cell && *cell)
                    (*cell)->on_group_sounds_changed(name, text);
            }));
        if (!group->holder->properties())
            on_group_sounds_changed(name, sounds);
    }
}

void SoundsSceneObject::on_group_sounds_changed(const std::string& group_name, const std::string& value)
{
    auto found = groups_.find(group_name);
    if (found == groups_.end())
        return;
    SoundGroup& group = *found->second;
    std::map<std::string, std::shared_ptr<SoundGroupElement>> kept;
    kept.swap(group.sounds);
    std::vector<std::string> names;
    split_list(names, value);
    for (const std::string& name : names) {
        std::shared_ptr<SoundGroupElement> element;
        bool fresh = false;
        if (auto old = kept.find(name); old != kept.end())
            element = old->second;
        else if (auto present = group.sounds.find(name); present != group.sounds.end())
            element = present->second;
        else
            element = std::make_shared<SoundGroupElement>(), fresh = true;
        group.sounds[name] = element;
        element->holder = std::make_shared<popcap::PopCapPropertyHolder>(
            (group.holder ? group.holder->path().str() : std::string()) + "/" + name,
            group.holder ? group.holder->manager_id() : std::string());
        // Held weakly, so the updaters do not keep a sound alive that has left its group.
        std::weak_ptr<SoundGroupElement> weak = element;
        const math::Point2<int> start = element->holder->position_value(
            "start_delay", math::Point2<int>(0, 0), properties::make_point_updater([weak](const math::Point2<int>& p) {
                if (auto e = weak.lock())
                    e->start_delay = {p.x(), p.y()};
            }));
        const math::Point2<int> delay = element->holder->position_value(
            "delay", math::Point2<int>(0, 0), properties::make_point_updater([weak](const math::Point2<int>& p) {
                if (auto e = weak.lock())
                    e->delay = {p.x(), p.y()};
            }));
        // Stored before the first wait is drawn from start_delay below.
        element->start_delay = {start.x(), start.y()};
        element->delay = {delay.x(), delay.y()};
        // A playing instance is stopped before its handle goes, or a loop would play twice.
        stop_element(*element);
        // Only a new sound draws its start delay; a kept one, including one filled by load, goes
        // on with the wait it had.
        if (fresh)
            element->time_left = random_delay(element->start_delay);
        if (in_design_mode() && owner()) {
            AmbientSource* source = ambient_source(*owner());
            // A negative type means the source does not know the sound, so design mode creates a
            // placeholder for it.
            if (!source || source->resource_type("sounds/" + name) < 0)
                popcap::create_placeholder_sound(sub_scene_objects_path(owner()->name(), "") + "/sounds/" + name);
        }
    }
    // Sounds still listed were stopped in the loop above; this stops those that left the list.
    for (auto& [name, element] : kept)
        if (!group.sounds.count(name))
            stop_element(*element);
}

void SoundsSceneObject::update(float dt)
{
    if (!ambients_ || !owner())
        return;
    ambients_->update(dt);
    if (!paused_) {
        AmbientSource* source = ambient_source(*owner());
        for (auto& [name, group] : groups_) {
            // The waits of a disabled group stand still and go on when it is enabled again.
            if (!group->enabled)
                continue;
            for (auto& [sound, element] : group->sounds) {
                if (element->handle == -1) {
                    element->time_left -= dt;
                    if (element->time_left > 0)
                        continue;
                    // A delay of (0, 0) marks a continuous sound, played as a loop instead of
                    // being restarted.
                    const bool loop = element->delay == Range(0, 0);
                    element->handle = source ? ambients_->play("sounds/" + sound, *source, loop) : -1;
                    if (element->handle != -1)
                        ambients_->set_volume(element->handle, group->volume);
                    // Drawn at the start but counted down only while the handle is -1, so the
                    // pause begins when the sound has ended. After a failed start it is the wait
                    // before the next try.
                    element->time_left = random_delay(element->delay);
                    // The ramp lasts as long as what is left of the opening fade: a sound starting
                    // 0.5 into a fade of 2 gets 1.5, so all these ramps end together. The loop
                    // below lowers the full volume just set within the same update.
                    if (fade_in_left_ > 0 && element->handle != -1)
                        fades_.push_back({element->handle, 0.0f, group->volume, fade_in_left_, fade_in_left_});
                } else if (!ambients_->is_playing(element->handle)) {
                    // The ended instance is given back to the manager, and the countdown starts
                    // with the next update.
                    ambients_->stop(element->handle);
                    element->handle = -1;
                }
            }
        }
    }
    for (auto it = fades_.begin(); it != fades_.end();) {
        it->time_left -= dt;
        if (it->time_left > 0) {
            // Linear from start to target: from 0.2 to 0.8 over 2 seconds with 0.5 left gives 0.2
            // + 0.6 * 0.75 = 0.65.
            const float volume =
                std::clamp(it->from + (it->to - it->from) * (1 - it->time_left / it->duration), 0.0f, 1.0f);
            ambients_->set_volume(it->handle, volume);
            ++it;
        } else {
            // The last step sets the exact target, whatever the size of dt.
            ambients_->set_volume(it->handle, it->to);
            it = fades_.erase(it);
        }
    }
    if (fade_in_left_ > 0)
        fade_in_left_ = std::max(fade_in_left_ - dt, 0.0f);
}

void SoundsSceneObject::enable_group(const std::string& name, bool enable)
{
    auto found = groups_.find(name);
    if (found == groups_.end() || found->second->enabled == enable)
        return;
    SoundGroup& group = *found->second;
    group.enabled = enable;
    // Enabling starts nothing itself; update resumes the countdowns.
    if (enable)
        return;
    for (auto& [sound, element] : group.sounds)
        if (element->handle != -1) {
            stop_element(*element);
            // A sound cut off here gets a new wait for when the group returns; a loop gets 0 and
            // starts again at once. Sounds that were waiting keep their time.
            element->time_left = random_delay(element->delay);
        }
}

void SoundsSceneObject::set_group_volume(const std::string& name, float volume, float time)
{
    auto found = groups_.find(name);
    if (found == groups_.end() || found->second->volume == volume)
        return;
    SoundGroup& group = *found->second;
    if (ambients_)
        for (auto& [sound, element] : group.sounds) {
            // Silent sounds need no change: update gives them the group's volume when they start.
            if (element->handle == -1)
                continue;
            if (time <= 0)
                ambients_->set_volume(element->handle, volume);
            else
                fades_.push_back({element->handle, group.volume, volume, time, time});
        }
    // Set after the loop, since the ramps above start from the old volume.
    group.volume = volume;
}

void SoundsSceneObject::set_paused(bool paused)
{
    paused_ = paused;
    if (paused && ambients_) {
        // A ramp left running would keep setting volumes against the fade-out. While paused,
        // update skips the groups, so waits stand still and ended sounds are noticed after the
        // pause.
        fades_.clear();
        ambients_->fade_out_all(0.25f);
    }
}

void SoundsSceneObject::save(io::OStream& out) const
{
    // The block version, which load checks first; the fields after it must be read in exactly this
    // order.
    out.write_i32_le(0);
    out.write_i32_le(int32_t(groups_.size()));
    for (const auto& [name, group] : groups_) {
        out.write_string(name);
        out.write_u8(group->enabled ? 1 : 0);
        out.write_f32_le(group->volume);
        out.write_i32_le(int32_t(group->sounds.size()));
        for (const auto& [sound, element] : group->sounds) {
            out.write_string(sound);
            // For a playing sound this is the wait already drawn for after its end. A loop has 0
            // here, so it starts on the first update after loading.
            out.write_f32_le(element->time_left);
        }
    }
}

void SoundsSceneObject::load(io::IStream& in)
{
    io::read_block_version(in, "SoundsSceneObject", 0);
    groups_.clear();
    // A group is at least its name's length, the flag, the volume and the count.
    const uint32_t count = logic::read_list_count(in, 13);
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        std::string name;
        in.read_string(name);
        auto group = std::make_shared<SoundGroup>();
        uint8_t enabled = 1;
        in.read_u8(enabled);
        group->enabled = enabled != 0;
        in.read_f32_le(group->volume);
        // A sound takes at least 8 bytes: 4 for its name's length and 4 for the wait.
        const uint32_t sounds = logic::read_list_count(in, 8);
        for (uint32_t j = 0; j < sounds && in.good(); ++j) {
            std::string sound;
            in.read_string(sound);
            auto element = std::make_shared<SoundGroupElement>();
            in.read_f32_le(element->time_left);
            group->sounds[sound] = element;
        }
        groups_[name] = group;
    }
}

} // namespace tovak::popcap_game::kr_engine
