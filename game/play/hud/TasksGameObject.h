#pragma once
// The game's task list: the active tasks in the order they were given, the completed ones, the
// control that lists the active tasks, and the hint of a task the player selects there.
#include "game/logic/GameObjects.h"
#include "tovak/popcap/gui/Control.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class TasksGameObject;

// The task list control: the object tells it when its list changed; a select press over a task
// asks the object for the task's hint.
class TasksControl : public popcap::Control {
public:
    explicit TasksControl(TasksGameObject* tasks) : tasks_(tasks) {}
    void mark_list_changed() { list_changed_ = true; }
    bool list_changed() const { return list_changed_; }
    // Lays the list out again when it changed.
    void update(float seconds) override;
    void select_task(const std::string& name);

private:
    TasksGameObject* tasks_;
    bool list_changed_ = true;
};

class TasksGameObject : public BaseTasksGameObject {
public:
    TasksGameObject();
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::TasksGameObject"; }
    void save(io::OStream& out) const override;
    // Raises IOVersionException for a form newer than 0, io::Failure for a damaged one.
    void load(io::IStream& in) override;
    void attach() override;
    void detach() override;
    virtual std::shared_ptr<TasksControl> create_control();
    virtual void attach_control(logic::ActionDispatcher& dispatcher, const std::shared_ptr<TasksControl>& control);

    unsigned string_vector_size() const { return unsigned(active_tasks_.size()); }
    const std::vector<std::string>& active_tasks() const { return active_tasks_; }
    bool is_task_active(const std::string& name) const override;
    bool is_task_complete(const std::string& name) const override;
    bool interface_off() const override { return interface_off_; }
    // Runs the task's hint when the battery is full (spending all of it), else the low-battery text.
    void show_task_hint(const std::string& name);
    const std::shared_ptr<TasksControl>& control() const { return control_; }

private:
    void on_action(const logic::BaseAction& action);

    std::vector<std::string> active_tasks_;
    std::set<std::string> completed_tasks_;
    bool interface_off_;
    std::shared_ptr<TasksControl> control_;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

} // namespace tovak::popcap_game::kr_engine
