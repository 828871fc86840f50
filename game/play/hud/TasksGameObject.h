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

// A laid-out line of the task list: the task, its text and its rectangle in the panel.
struct TaskLine {
    std::string name;
    std::wstring text;
    int x = 0, y = 0, width = 0, height = 0;
};

// The base of every task panel: it knows its tasks object, which tells it when the active tasks
// changed.
class BaseTasksControl : public popcap::Control {
public:
    explicit BaseTasksControl(TasksGameObject* tasks) : tasks_(tasks) {}
    virtual void on_tasks_changed() = 0;

protected:
    TasksGameObject* tasks_;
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
    virtual std::shared_ptr<BaseTasksControl> create_control();
    virtual void attach_control(logic::ActionDispatcher& dispatcher, const std::shared_ptr<BaseTasksControl>& control);

    unsigned string_vector_size() const { return unsigned(active_tasks_.size()); }
    const std::vector<std::string>& active_tasks() const { return active_tasks_; }
    std::vector<std::string> active_task_names() const override { return active_tasks_; }
    bool is_task_active(const std::string& name) const override;
    bool is_task_complete(const std::string& name) const override;
    bool interface_off() const override { return interface_off_; }
    // A line of the panel clicked: runs the task's hint when the battery is full (spending all of
    // it), else the low-battery text.
    void on_task_clicked(const TaskLine& line);
    const std::shared_ptr<BaseTasksControl>& control() const { return control_; }

private:
    void on_action(const logic::BaseAction& action);

    std::vector<std::string> active_tasks_;
    std::set<std::string> completed_tasks_;
    bool interface_off_;
    std::shared_ptr<BaseTasksControl> control_;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

} // namespace tovak::popcap_game::kr_engine
