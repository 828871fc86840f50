#pragma once
// The ambient sounds of a scene: named groups of sounds from the scene's "sounds" node, each sound
// started again after a random pause, or looping for ever when its pause range is empty. Groups are
// switched and their volume changed by actions, a movie pauses the whole ambience, and a sound that
// starts while the scene's fade-in window is open rises from silence. The playing itself is done by
// an ambient sounds manager made at attach and dropped at detach.
#include "game/logic/ObjectTree.h"

#include "tovak/Point2.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game::kr_engine {

class AmbientSoundsManager;

class SoundsSceneObject : public logic::BaseSceneObject {
public:
    using Range = std::pair<int, int>;
    struct SoundGroupElement {
        Range start_delay{0, 0};
        Range delay{0, 0};
        int handle = -1;
        float time_left = 0;
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
    };
    struct SoundGroup {
        std::map<std::string, std::shared_ptr<SoundGroupElement>> sounds;
        float volume = 1.0f;
        bool enabled = true;
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
    };
    struct Fade {
        int handle;
        float from, to, duration, time_left;
    };
    // The manager made at each attach (a plain one unless a maker is installed).
    static std::function<std::shared_ptr<AmbientSoundsManager>()>
    set_manager_maker(std::function<std::shared_ptr<AmbientSoundsManager>()> maker);
    // The runtime's shared pseudo-random generator (`rand`) unless a source is installed.
    static std::function<int()> set_random_source(std::function<int()> source);
    // min + (r1 mod (max - min)) - 0.5 + (r2 mod 100) / 100; min when max is not above it.
    static float random_delay(const Range& range);

    SoundsSceneObject();
    ~SoundsSceneObject() override;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override; // raises IOVersionException for a newer form
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::SoundsSceneObject"; }
    void update(float dt) override;
    void attach() override;
    void detach() override;

    void enable_group(const std::string& name, bool enable);
    void set_group_volume(const std::string& name, float volume, float time);
    void set_paused(bool paused);

    const std::map<std::string, std::shared_ptr<SoundGroup>>& groups() const { return groups_; }
    const std::list<Fade>& fades() const { return fades_; }
    float fade_in_left() const { return fade_in_left_; }
    const std::shared_ptr<AmbientSoundsManager>& ambients() const { return ambients_; }

private:
    void on_groups_changed(const std::string& value);
    void on_group_sounds_changed(const std::string& group, const std::string& value);
    void stop_element(SoundGroupElement& element);

    bool paused_ = false;
    std::list<Fade> fades_;
    std::map<std::string, std::shared_ptr<SoundGroup>> groups_;
    std::shared_ptr<AmbientSoundsManager> ambients_;
    float fade_in_left_ = 0;
    std::shared_ptr<popcap::PopCapPropertyHolder> holder_;
    std::shared_ptr<SoundsSceneObject*> self_;
};

} // namespace tovak::popcap_game::kr_engine
