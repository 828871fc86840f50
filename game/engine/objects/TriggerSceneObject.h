#pragma once
// A trigger watches the conditions of its node under the scene's "triggers" and, the first time they
// hold (or on the update after "do_trigger" named it), runs its actions once and leaves the scene.
// The completion condition waits for the announcements of the scene's lists of objects to find,
// runs the actions stored for each, and fires "scene_complete" once none is awaited.
#include "game/engine/objects/ObjectScene.h"

#include "game/logic/Actions.h"
#include "game/logic/ObjectTree.h"

#include "resources/NamedProperties.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game::kr_engine {

class TriggerSceneObject : public logic::BaseSceneObject {
public:
    TriggerSceneObject() = default;
    explicit TriggerSceneObject(std::string name) : name_(std::move(name)) {}

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::TriggerSceneObject"; }
    void update(float dt) override;
    void attach() override;
    void detach() override;

    const std::string& name() const { return name_; }
    void set_name(const std::string& name) { name_ = name; }
    bool forced() const { return forced_; }
    const ActionList& actions() const { return actions_; }
    const NamedProperties& condition() const { return condition_; }

private:
    std::string name_;
    bool forced_ = false;
    ActionList actions_;
    NamedProperties condition_;
    std::shared_ptr<popcap::PopCapPropertyHolder> actions_holder_;
    std::shared_ptr<popcap::PopCapPropertyHolder> conditions_holder_;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

class CompleteConditionSceneObject : public logic::BaseSceneObject {
public:
    struct CompleteActionsData {
        ActionList actions;
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
    };
    struct IdLess {
        bool operator()(const logic::ActionId& a, const logic::ActionId& b) const { return a.name() < b.name(); }
    };

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::CompleteConditionSceneObject";
    }
    void update(float dt) override;
    void attach() override;
    void detach() override;

    void wait_for(const logic::ActionId& id) { waiting_.push_back(id); }
    void make_complete_actions(const logic::ActionId& id);
    void on_action(const logic::BaseAction& action);

    const std::vector<logic::ActionId>& waiting() const { return waiting_; }
    const std::vector<logic::ActionId>& received() const { return received_; }
    bool completed() const { return completed_; }

private:
    std::vector<logic::ActionId> waiting_;
    std::vector<logic::ActionId> received_;
    std::map<logic::ActionId, std::shared_ptr<CompleteActionsData>, IdLess> actions_by_id_;
    bool completed_ = false;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

} // namespace tovak::popcap_game::kr_engine
