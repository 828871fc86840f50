#pragma once
// The glints and steady blinks of a scene's material objects. Objects whose blink type is "small"
// glint one after the other, a random pause apart, each playing its "blinks/" animation once;
// objects of any other blink type show their animation all the time while visible. The difficulty
// may forbid blinks, scripts switch all of them off and on, and actions switch single objects and
// set the lowest deep level that may glint.
#include "game/engine/objects/KRSceneObject.h"
#include "game/logic/Actions.h"

#include <climits>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap {
class PopCapPropertyHolder;
}
namespace tovak::popcap_game {
class Animation3DRenderable;
class BaseRenderable;
} // namespace tovak::popcap_game

namespace tovak::popcap_game::kr_engine {

class GameDifficultRules;
class MaterialSceneObject;

class BlinksSceneObject : public KRSceneObject {
public:
    using AnimationPtr = std::shared_ptr<Animation3DRenderable>;
    using ObjectWeak = std::weak_ptr<MaterialSceneObject>;

    // What the blinks ask of the world around the scene: the framework's random integer, whether the
    // cheat key (Tab) is down, whether the input handler holds the object in the hand now.
    struct Services {
        std::function<int()> random;
        std::function<bool()> cheat_key_down;
        std::function<bool(const MaterialSceneObject&)> held_in_hand;
        std::function<std::shared_ptr<GameDifficultRules>()> difficulty; // the current player's rules
    };
    static Services set_services(Services services); // empty members: the defaults
    // "debug/@always_blink" and "debug/@cheat_enabled", unless overridden (0 off, 1 on, -1 back).
    static void override_always_blink(int value);
    static void override_cheat_enabled(int value);

    BlinksSceneObject();
    ~BlinksSceneObject() override;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::BlinksSceneObject"; }
    void update(float dt) override;
    void attach() override;
    void detach() override;

    void set_enabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    // Kills every blink animation shown and forgets them.
    void stop_all();
    AnimationPtr show_blink(MaterialSceneObject& object);
    bool object_blinks(const std::string& name) const;

    // lo + (hi - lo) * (r mod 101) / 100 with r the random integer; lo when hi is not above lo.
    float random_between(float lo, float hi) const;
    float timer() const { return timer_; }
    float delay_min() const { return delay_min_; }
    float delay_max() const { return delay_max_; }
    int32_t min_deep_level() const { return min_deep_level_; }
    size_t steady_count() const { return steady_blinks_.size(); }
    size_t shown_count() const;

private:
    float draw_pause() const;
    void on_custom_action(const logic::BaseAction& action);
    std::vector<std::shared_ptr<MaterialSceneObject>> material_objects() const;

    float delay_min_ = 5.0f;
    float delay_max_ = 10.0f;
    float timer_ = 0;
    bool timer_started_ = false;
    int32_t min_deep_level_ = INT32_MIN;
    bool enabled_ = true;
    std::shared_ptr<popcap::PopCapPropertyHolder> settings_holder_;
    uint32_t next_index_ = 0;
    std::list<ObjectWeak> glint_objects_;
    std::map<ObjectWeak, AnimationPtr, std::owner_less<ObjectWeak>> steady_blinks_;
    bool glints_dirty_ = true;
    int32_t steady_countdown_ = 2;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
    std::vector<std::shared_ptr<BaseRenderable>> shown_blinks_;
    std::shared_ptr<BlinksSceneObject*> self_;
};

// The script function "enable_blinks": switches the scene's blinks object, and off also removes every
// blink shown.
void enable_blinks(logic::BaseScene& scene, bool enable);

} // namespace tovak::popcap_game::kr_engine
