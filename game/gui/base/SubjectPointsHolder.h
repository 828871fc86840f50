#pragma once
// The named points of a design way map and their links, as the map's node keeps them: "names" lists
// the points ("; " between names), and each point's node (the map node, "/" and the point's name)
// holds its "position" ("x; y") and its "linked_points" (a list of names). A link is undirected:
// two points are linked when either node lists the other.
#include "tovak/Point2.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap_game::gui {

class SubjectPointsHolder {
public:
    struct Point {
        std::string name;
        math::Point2<int> position;
    };

    // Reads the map node of the path in the manager of the id; a missing node gives no points.
    SubjectPointsHolder(const std::string& path, const std::string& manager_id);

    const std::string& path() const { return path_; }
    const std::string& manager_id() const { return manager_id_; }
    // Every point, in name order.
    std::vector<Point> points() const;
    // The names linked to the named point, in name order; names without a point are skipped.
    std::vector<std::string> linked_points(const std::string& name) const;
    bool is_linked(const std::string& a, const std::string& b) const;

private:
    std::string path_;
    std::string manager_id_;
    std::map<std::string, math::Point2<int>> points_;
    std::map<std::string, std::set<std::string>> links_;
};

// The ";"-separated entries of a list, blanks around each dropped, empty entries skipped.
std::vector<std::string> split_point_names(const std::string& text);

} // namespace tovak::popcap_game::gui
