#pragma once
// Least form of the mini-game objects a scene attaches, keeps unfinished and chains: the flags its
// mini-game control sets (leave, completed, skip countdown), whether it still holds its control,
// its time to skip, the follow-up mini-game and its "/on_complete" and "/on_leave" action lists.
#include "game/logic/ObjectTree.h"

#include "resources/NamedProperties.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class BaseMiniGameSceneObject : public logic::BaseSceneObject {
public:
    using Actions = std::vector<std::shared_ptr<NamedProperties>>;

    BaseMiniGameSceneObject() = default;
    explicit BaseMiniGameSceneObject(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void set_name(const std::string& name) { name_ = name; }

    bool leave() const { return leave_; }
    void set_leave(bool on) { leave_ = on; }
    bool completed() const { return completed_; }
    void set_completed(bool on) { completed_ = on; }
    bool skip_countdown() const { return skip_countdown_; }
    void set_skip_countdown(bool on) { skip_countdown_ = on; }
    virtual bool holds_control() const { return holds_control_; }
    void set_holds_control(bool on) { holds_control_ = on; }
    float time_to_skip() const { return time_to_skip_; }
    void set_time_to_skip(float seconds) { time_to_skip_ = seconds; }
    const std::string& attached_mini_game_type() const { return attached_type_; }
    const std::string& attached_mini_game_name() const { return attached_name_; }
    void set_attached_mini_game(const std::string& type, const std::string& name)
    {
        attached_type_ = type;
        attached_name_ = name;
    }
    const Actions& on_complete_actions() const { return on_complete_; }
    const Actions& on_leave_actions() const { return on_leave_; }
    Actions& on_complete_actions() { return on_complete_; }
    Actions& on_leave_actions() { return on_leave_; }

    // A completed mini-game ends itself.
    void update(float elapsed) override
    {
        (void)elapsed;
        if (completed_)
            leave_ = true;
    }

private:
    std::string name_;
    bool leave_ = false;
    bool completed_ = false;
    bool skip_countdown_ = true;
    bool holds_control_ = false;
    float time_to_skip_ = 120.0f;
    std::string attached_type_;
    std::string attached_name_;
    Actions on_complete_;
    Actions on_leave_;
};

} // namespace tovak::popcap_game::kr_engine
