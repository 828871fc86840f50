#pragma once
// The miss-click penalty of a scene with a list of objects to find: presses that hit nothing useful
// pile up; when they reach the limit faster than useful presses and time forgive them, a fog covers
// the scene, the cursor disappears and input is locked until the fog has played.
#include "game/engine/objects/KRSceneObject.h"
#include "game/logic/Actions.h"

#include "tovak/Point2.h"

#include <functional>
#include <memory>
#include <string>

namespace tovak::popcap {
class PopCapPropertyHolder;
}
namespace tovak::popcap_game {
class BaseRenderable;
}

namespace tovak::popcap_game::kr_engine {

class MaterialSceneObject;

// What the penalty asks of the scene's input handler, its lists and its action runtime. The
// defaults: no exit, nothing in hand, no verdict of the lists, a state's actions are runnable when
// there are any, the cursor at (0, 0), no difficulty.
class ClickPenaltyServices {
public:
    virtual ~ClickPenaltyServices() = default;
    static std::shared_ptr<ClickPenaltyServices> get();
    static void install(std::shared_ptr<ClickPenaltyServices> services); // null restores the defaults
    // The action runtime's answer whether a state's actions can run, used by the default services.
    using RunnableQuery = std::function<bool(logic::BaseScene&, MaterialSceneObject&)>;
    static RunnableQuery set_runnable_query(RunnableQuery query);

    // An exit under the cursor, an inventory item or a scene object in hand: the press is useful.
    virtual bool press_is_useful_anyway(logic::BaseScene& scene);
    // 1 a miss, 0 not a miss, -1 no verdict (an object in hand, a container, an item listed by name
    // or by contour give one).
    virtual int object_verdict(logic::BaseScene& scene, MaterialSceneObject& object);
    virtual bool has_runnable_action(logic::BaseScene& scene, MaterialSceneObject& object);
    virtual math::Point2<int> cursor_position(logic::BaseScene& scene);
    // "casual", "advanced", "expert", "hardcore", "unknown"; empty without difficulty rules.
    virtual std::string difficulty_name();
};

class ClickPenaltySceneObject : public KRSceneObject {
public:
    ClickPenaltySceneObject();
    ~ClickPenaltySceneObject() override;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override; // raises IOVersionException for a newer form
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::ClickPenaltySceneObject"; }
    void update(float dt) override;
    void attach() override;
    void detach() override;

    virtual std::shared_ptr<BaseRenderable> make_penalty_renderable();
    virtual bool hides_cursor() const { return true; }
    virtual void on_penalty_starting() {}
    virtual void on_penalty_ending() {}
    virtual void on_penalty_started() {}
    virtual void on_penalty_ended() {}

    bool enabled() const { return enabled_; }
    unsigned miss_clicks() const { return miss_clicks_; }
    unsigned max_miss_clicks() const { return max_miss_clicks_; }
    float dec_miss_click_time() const { return dec_miss_click_time_; }
    bool penalty_running() const { return penalty_ != nullptr; }
    void on_press(const std::shared_ptr<MaterialSceneObject>& pressed);

private:
    bool is_miss(MaterialSceneObject* pressed);
    void start_penalty();
    void end_penalty();
    void stop_penalty();
    void fire(const logic::BaseAction& action);

    bool enabled_ = true;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
    std::shared_ptr<BaseRenderable> penalty_;
    bool locked_ = false;
    unsigned miss_clicks_ = 0;
    float decrease_timer_ = 0;
    unsigned max_miss_clicks_ = 5;
    float dec_miss_click_time_ = 5.0f;
    std::shared_ptr<popcap::PopCapPropertyHolder> holder_;
    std::shared_ptr<ClickPenaltySceneObject*> self_;
};

} // namespace tovak::popcap_game::kr_engine
