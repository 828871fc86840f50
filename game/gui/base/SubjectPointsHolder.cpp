#include "game/gui/base/SubjectPointsHolder.h"

#include "properties/popcap/PopCapPropertyHolder.h"

namespace tovak::popcap_game::gui {

std::vector<std::string> split_point_names(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const size_t first = text.find_first_not_of(" \t\r\n", start);
        if (first != std::string::npos && first < end) {
            const size_t last = text.find_last_not_of(" \t\r\n", end - 1);
            names.push_back(text.substr(first, last - first + 1));
        }
        start = end + 1;
    }
    return names;
}

SubjectPointsHolder::SubjectPointsHolder(const std::string& path, const std::string& manager_id)
    : path_(path), manager_id_(manager_id)
{
    popcap::PopCapPropertyHolder map(path, manager_id);
    if (!map.properties())
        return;
    for (const std::string& name : split_point_names(map.value("names", ""))) {
        popcap::PopCapPropertyHolder point(path + "/" + name, manager_id);
        points_[name] = point.position_value("position", math::Point2<int>(0, 0));
        links_[name];
    }
    for (const auto& [name, position] : points_) {
        (void)position;
        popcap::PopCapPropertyHolder point(path + "/" + name, manager_id);
        for (const std::string& other : split_point_names(point.value("linked_points", ""))) {
            links_[name].insert(other);
            links_[other].insert(name);
        }
    }
}

std::vector<SubjectPointsHolder::Point> SubjectPointsHolder::points() const
{
    std::vector<Point> all;
    for (const auto& [name, position] : points_)
        all.push_back({name, position});
    return all;
}

std::vector<std::string> SubjectPointsHolder::linked_points(const std::string& name) const
{
    std::vector<std::string> linked;
    const auto found = links_.find(name);
    if (found == links_.end())
        return linked;
    for (const std::string& other : found->second)
        if (points_.count(other))
            linked.push_back(other);
    return linked;
}

bool SubjectPointsHolder::is_linked(const std::string& a, const std::string& b) const
{
    const auto found = links_.find(a);
    return found != links_.end() && found->second.count(b) > 0;
}

} // namespace tovak::popcap_game::gui
