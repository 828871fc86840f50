/*
 * Keeps the names of the active and completed tasks, changes them as custom actions arrive, and
 * owns the control that lists them. load fills the state that attach reads when it decides whether
 * the panel goes up. attach subscribes on_action to the session's dispatcher and makes the
 * control; from then on on_action edits the lists and notifies the control. A clicked line comes
 * back through on_task_clicked, which runs a hint for battery charge.
 */
#include "game/play/hud/TasksGameObject.h"

#include "game/play/hud/TasksControl.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/objects/SettingsReaders.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/play/SavedForms.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

constexpr int32_t saved_version = 0;
const char* const block = "TasksGameObject";
const BasicStrDup key_name(std::string("name"));
const BasicStrDup key_mode(std::string("mode"));

// Compares whole entries after the split, so "tasks" is not found in an entry like "subtasks", as
// a substring search would find it.
bool lists(const std::string& modes, const char* mode)
{
    std::vector<std::string> parts;
    split_list(parts, modes);
    return std::find(parts.begin(), parts.end(), mode) != parts.end();
}

} // namespace

TasksGameObject::TasksGameObject() : interface_off_(!is_interface_mode_enabled("tasks")) {}

// Saved form

void TasksGameObject::save(io::OStream& out) const
{
    // load reads the same fields in this order. Each count goes before its names because load has
    // no other way to know where a list ends: actives a, b and completed c give 0, 2, a, b, 1, c,
    // then the switch.
    out.write_i32_le(saved_version);
    out.write_i32_le(int32_t(active_tasks_.size()));
    for (const std::string& name : active_tasks_)
        out.write_string(name);
    out.write_i32_le(int32_t(completed_tasks_.size()));
    for (const std::string& name : completed_tasks_)
        out.write_string(name);
    out.write_bool(interface_off_);
}

void TasksGameObject::load(io::IStream& in)
{
    // The version is read before a list is cleared, so a form refused as too new leaves both lists
    // as they were.
    io::read_block_version(in, block, saved_version);
    active_tasks_.clear();
    for (uint32_t i = 0, n = saved_forms::read_count(in, 4, block, "active tasks"); i < n; ++i)
        active_tasks_.push_back(saved_forms::read_text(in, block, "active task"));
    completed_tasks_.clear();
    for (uint32_t i = 0, n = saved_forms::read_count(in, 4, block, "completed tasks"); i < n; ++i)
        completed_tasks_.insert(saved_forms::read_text(in, block, "completed task"));
    in.read_bool(interface_off_);
    saved_forms::check(in, block, "interface off");
}

// Game object

void TasksGameObject::attach()
{
    BaseTasksGameObject::attach();
    if (!owner() || !owner()->session())
        return;
    logic::ActionDispatcher& dispatcher = owner()->session()->actions_dispatcher();
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(&dispatcher);
    registrator_->add(ids::custom_action, [this](const logic::BaseAction& action) { on_action(action); });
    // Made even when the interface is off, so that "switch_interface_mode" later has a control to
    // attach.
    control_ = create_control();
    if (!interface_off_)
        attach_control(dispatcher, control_);
}

void TasksGameObject::detach()
{
    control_.reset();
    registrator_.reset();
    BaseTasksGameObject::detach();
}

std::shared_ptr<BaseTasksControl> TasksGameObject::create_control() { return std::make_shared<TasksControl>(this); }

void TasksGameObject::attach_control(logic::ActionDispatcher& dispatcher,
                                     const std::shared_ptr<BaseTasksControl>& control)
{
    // The action gets a raw pointer; the shared pointer in control_ is what this object holds to
    // keep the control alive.
    dispatcher.dispatch(AttachControlAction(control.get(), 1, 1));
}

bool TasksGameObject::is_task_active(const std::string& name) const
{
    return std::find(active_tasks_.begin(), active_tasks_.end(), name) != active_tasks_.end();
}

bool TasksGameObject::is_task_complete(const std::string& name) const { return completed_tasks_.count(name) != 0; }

void TasksGameObject::on_action(const logic::BaseAction& action)
{
    // The cast relies on attach registering this handler for ids::custom_action alone.
    const NamedProperties& params = static_cast<const logic::CustomActionEvent&>(action).properties;
    const std::string custom = params.name.str();
    std::string text;
    if (custom == "activate_task") {
        // Missing, empty, already active and completed names are all ignored, so a name appears
        // once at most and a completed task cannot become active again through this action.
        if (!params.get_text(key_name, text) || text.empty() || is_task_active(text) || is_task_complete(text))
            return;
        active_tasks_.push_back(text);
        if (control_)
            control_->on_tasks_changed();
    } else if (custom == "set_task_complete") {
        if (!params.get_text(key_name, text) || !is_task_active(text))
            return;
        // The is_task_active test above guarantees that find does not return end(), which erase
        // does not accept.
        active_tasks_.erase(std::find(active_tasks_.begin(), active_tasks_.end(), text));
        completed_tasks_.insert(text);
        if (control_)
            control_->on_tasks_changed();
    } else if (custom == "switch_interface_mode") {
        if (!control_ || !params.get_text(key_mode, text))
            return;
        const bool wanted = lists(text, "tasks");
        // Acts only on a change: repeating the same mode neither attaches the control twice nor
        // removes it twice.
        if (!wanted && !interface_off_) {
            control_->remove_from_parent();
            interface_off_ = true;
        } else if (wanted && interface_off_ && owner() && owner()->session()) {
            attach_control(owner()->session()->actions_dispatcher(), control_);
            interface_off_ = false;
        }
    }
}

void TasksGameObject::on_task_clicked(const TaskLine& line)
{
    const std::string& name = line.name;
    const auto hint = owner() ? find_game_object<BaseHintGameObject>(*owner()) : nullptr;
    const auto* source = dynamic_cast<const PlayTimeSource*>(owner());
    const std::shared_ptr<logic::BaseScene> scene = source ? source->current_scene() : nullptr;
    auto* action_scene = dynamic_cast<ActionScene*>(scene.get());
    if (!hint || !scene)
        return;
    // Anything but exactly 1 is refused: at 0.99 the text is shown and no charge is taken.
    if (hint->charge() != 1.0f) {
        auto low = std::make_shared<NamedProperties>(BasicStrDup(std::string("set_hint")));
        low->set_text(key_name, "root/hints/@cant_hint_low_battery");
        run_action_list(ActionList{low}, action_scene);
        return;
    }
    // For scene "attic" and task "find_key" this is "root/scenes/attic/tasks/find_key/hint".
    const std::string path = "root/scenes/" + scene->name() + "/tasks/" + name + "/hint";
    popcap::PopCapPropertyHolder node(path, scene->name());
    ActionList actions;
    read_actions(node.value("actions", ""), path, scene->name(), actions);
    // Leaving here, before add_charge, means a task without hint actions costs nothing.
    if (actions.empty())
        return;
    run_action_list(actions, action_scene);
    hint->add_charge(-1);
}

} // namespace tovak::popcap_game::kr_engine
