#include "media/SubSceneVisibility.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

void SubSceneVisibility::collect(const std::vector<std::shared_ptr<SubSceneObject>>& objects)
{
    for (const auto& o : objects) {
        groups_[o->sub_scene()].push_back(Entry{o, o->is_visible()});
        if (o->sub_scene() != active_)
            o->hide();
    }
}

void SubSceneVisibility::switch_to(const std::string& name)
{
    if (name == active_)
        return;
    auto gone = [](const Entry& e) {
        auto o = e.object.lock();
        return !o || !o->is_attached();
    };
    if (auto it = groups_.find(active_); it != groups_.end()) {
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());
        for (auto& e : list) {
            auto o = e.object.lock();
            e.was_visible = o->is_visible();
            o->hide();
        }
    }
    if (auto it = groups_.find(name); it != groups_.end()) {
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());
        for (auto& e : list)
            if (e.was_visible)
                e.object.lock()->set_visible(true);
    }
    active_ = name;
}

} // namespace tovak::popcap_game::kr_engine
