#pragma once
// A way map of a scene script: an undirected graph of named points, read from the map node and kept
// in step with it. "names" lists the points ("; " between names); each point's node (the map node,
// "/" and the point's name) holds its square ("position", "dimensions", 15 by 15 by default), its
// "deep_level" and its "linked_points". Two points are linked when either node lists the other.
// Every edit is written into the tree at once. An older map gives only "count": it becomes the
// points "point_1" to "point_<count>" once.
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/RectanglePropertyHolder.h"
#include "tovak/Point2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap_game::gui {

class SubjectPoint {
public:
    SubjectPoint(const std::string& name, const std::string& path, std::string manager_id);
    SubjectPoint(const SubjectPoint&) = delete;
    SubjectPoint& operator=(const SubjectPoint&) = delete;

    const std::string& name() const { return name_; }
    // The middle of the point's square (halves rounded toward zero).
    const math::Point2<int>& center() const { return center_; }
    int32_t deep_level() const { return deep_level_; }
    // Moves the square so that its middle is the centre.
    void set_center(const math::Point2<int>& center);
    popcap::RectanglePropertyHolder& holder() { return holder_; }

private:
    std::string name_;
    math::Point2<int> center_{0, 0};
    int32_t deep_level_ = 100;
    popcap::RectanglePropertyHolder holder_;
};

class SubjectPointsHolder {
public:
    // The map node of the path in the manager of the id.
    SubjectPointsHolder(const std::string& path, std::string manager_id);
    ~SubjectPointsHolder();
    SubjectPointsHolder(const SubjectPointsHolder&) = delete;
    SubjectPointsHolder& operator=(const SubjectPointsHolder&) = delete;

    std::string path() const { return holder_.path().str(); }
    std::string manager_id() const { return holder_.manager_id(); }
    // Every point, in name order (plain character order: "point_10" before "point_2").
    void points(std::vector<std::shared_ptr<SubjectPoint>>& out) const;
    // The points linked to the named one, in name order; linked names without a point are skipped.
    void linked_points(const std::string& name, std::vector<std::shared_ptr<SubjectPoint>>& out) const;
    std::shared_ptr<SubjectPoint> find_point(const std::string& name) const;
    bool is_linked(const std::string& a, const std::string& b) const;

    // A new point at the centre, named "point_" and the number after the first gap in the numbers
    // in use (numbers below the smallest are not filled).
    std::shared_ptr<SubjectPoint> add_point(const math::Point2<int>& center);
    // Writes b into a's list only; a map read again finds the pair from either side.
    void link(const std::string& a, const std::string& b);
    // Takes each name out of the other's list.
    void unlink(const std::string& a, const std::string& b);
    // Unlinks the point from its neighbours, takes it out of "names" and removes its node.
    void remove_point(const std::string& name);

private:
    void migrate_count();
    void on_names_changed(const std::string& text);
    std::string make_point_name() const;
    void write_names();
    std::string point_path(const std::string& name) const { return path() + "/" + name; }

    std::map<std::string, std::shared_ptr<SubjectPoint>> points_;
    std::map<std::string, std::set<std::string>> links_;
    popcap::PopCapPropertyHolder holder_;
};

} // namespace tovak::popcap_game::gui
