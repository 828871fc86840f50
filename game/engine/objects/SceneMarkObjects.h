#pragma once
// Small scene objects that draw nothing: the scene's marks (named flags set and reset by
// "set_mark" and "reset_mark"), a sequence of objects shown one at a time (a click on the shown
// one puts the next in its place; the last stays), and the groups of items to find by name (how
// many of each group must be found, how many were, and the completion actions run once per group).
#include "game/engine/objects/ObjectScene.h"

#include "game/logic/Actions.h"
#include "game/logic/GameStat.h"
#include "game/logic/ObjectTree.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game::kr_engine {

class KeyHolderSceneObject : public logic::BaseSceneObject {
public:
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::KeyHolderSceneObject"; }
    void attach() override;
    void detach() override;

    bool has_mark(const std::string& name) const { return marks_.count(name) != 0; }
    void add_mark(const std::string& name) { marks_.insert(name); }
    void remove_mark(const std::string& name) { marks_.erase(name); }
    const std::set<std::string>& marks() const { return marks_; }

private:
    void on_custom_action(const NamedProperties& record);

    std::set<std::string> marks_;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

class DynamicSceneObject : public logic::BaseSceneObject {
public:
    void save(io::OStream& out) const override;
    // A current index outside the members fails the stream.
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::DynamicSceneObject"; }
    void added() override;
    void attach() override;
    void detach() override;

    void set_members(std::vector<logic::SceneObjectPtr> members, int32_t current = 0);
    const std::vector<logic::SceneObjectPtr>& members() const { return members_; }
    int32_t current() const { return current_; }

private:
    void on_click(const std::shared_ptr<io::Object>& clicked);

    std::vector<logic::SceneObjectPtr> members_;
    int32_t current_ = 0;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

class ItemsByNameGroupManagerSceneObject : public logic::BaseSceneObject, public GroupCompletion {
public:
    struct ActionsProp {
        ActionList actions;
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
    };

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::ItemsByNameGroupManagerSceneObject";
    }
    void update(float dt) override;
    void attach() override;
    void detach() override;

    bool is_group_enabled(const std::string& group) const { return enabled_groups_.count(group) != 0; }
    bool is_group_complete(const std::string& group) const;
    bool all_enabled_groups_complete() const override;
    int32_t needed_count(const std::string& group) const;
    int32_t collected_count(const std::string& group) const;
    const std::set<std::string>& enabled_groups() const { return enabled_groups_; }
    const std::set<std::string>& completed_groups() const { return completed_groups_; }

    // "debug/@collect_whole_group" unless an override is set (0 off, 1 on, -1 back).
    static void override_collect_whole_group(int value);

private:
    // The needs are counted from the scene's items when first asked for (by the first update, a
    // take or a question, whichever comes first after a load or an attach), never left uncounted.
    void count_once() const;
    void recount() const;
    void load_group_actions(const std::string& group) const;
    void on_action(const logic::BaseAction& action);

    std::set<std::string> enabled_groups_;
    mutable std::map<std::string, int32_t> needed_;
    std::map<std::string, int32_t> collected_;
    std::set<std::string> completed_groups_;
    mutable bool counted_ = false;
    mutable std::map<std::string, std::shared_ptr<ActionsProp>> group_actions_;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

} // namespace tovak::popcap_game::kr_engine
