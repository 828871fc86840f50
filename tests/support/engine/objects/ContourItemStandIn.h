/*
 * Lets tests drive the collecting of objects by contour with a plain item and a plain panel. The
 * panel takes its cells from the list it was built with: request_rebuild only marks them as out of
 * date, and the next update_contents refills them. Between the two, a removed object leaves an
 * empty cell behind.
 */
#pragma once
// Stand-ins of the objects collected by contour and of their panel: a takeable object that names its
// contour group, may start collected and may have use targets; a panel whose cells show the list's
// objects in order after each rebuild.
#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"
#include "game/engine/objects/TakeableSceneObject.h"

#include "tovak/Factory.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <algorithm>

namespace objectstest {

class ContourItemStandIn : public tovak::popcap_game::kr_engine::TakeableSceneObject,
                           public tovak::popcap_game::kr_engine::ContourCollectable {
public:
    // Makes the blank item that load then fills.
    ContourItemStandIn() = default;
    ContourItemStandIn(const std::string& name, std::string group)
        : TakeableSceneObject(name, 0), group_(std::move(group))
    {}
    const char* class_name() const override { return "class objectstest::ContourItemStandIn"; }
    const std::string& contour_group() const override { return group_; }
    bool start_collected() const override { return start_collected_; }
    bool has_use_targets() const override { return use_targets_; }
    // The group follows the base data, and load must read in the same order. The two flags aren't
    // written, so a loaded item has them false until the test sets them.
    void save(tovak::io::OStream& out) const override
    {
        TakeableSceneObject::save(out);
        out.write_string(group_);
    }
    void load(tovak::io::IStream& in) override
    {
        TakeableSceneObject::load(in);
        in.read_string(group_);
    }
    static void register_factory()
    {
        // A function static, so repeated calls register the class once.
        static tovak::Factory<ContourItemStandIn, 2> factory("class objectstest::ContourItemStandIn");
    }

    bool start_collected_ = false;
    bool use_targets_ = false;

private:
    std::string group_;
};

class ContourPanelStandIn : public tovak::popcap_game::kr_engine::NecessaryObjectsByContourControl {
public:
    explicit ContourPanelStandIn(tovak::popcap_game::kr_engine::NecessaryObjectsByContourSceneObject& list)
        : list_(list)
    {}
    // Gives -1 for an object without a cell. A null pointer matches the first emptied cell.
    int index_of(const tovak::popcap_game::logic::BaseSceneObject* object) const override
    {
        auto found = std::find(cells.begin(), cells.end(), object);
        return found == cells.end() ? -1 : int(found - cells.begin());
    }
    unsigned cells_count() const override { return unsigned(cells.size()); }
    // Cells lie in a row 60 apart and are 50 wide, so cell 2 starts at x 620 with a gap of 10
    // before it.
    tovak::math::Point2<int> cell_position(unsigned index) const override { return {500 + 60 * int(index), 700}; }
    tovak::math::Dimensions2<int> cell_dim() const override { return {50, 50}; }
    void remove_object(const tovak::popcap_game::logic::BaseSceneObject* object) override
    {
        // The cell is set to null rather than erased, so the other objects keep their indexes and
        // positions until the rebuild. The cast gives both values the same type, which
        // std::replace needs.
        std::replace(cells.begin(), cells.end(), object, (const tovak::popcap_game::logic::BaseSceneObject*)nullptr);
        forgotten.push_back(object);
    }
    void request_rebuild() override
    {
        ++rebuild_requests;
        dirty = true;
    }
    void update_contents(float) override
    {
        // Without a request the cells stay as they are, even if the list has changed.
        if (!dirty)
            return;
        dirty = false;
        cells.clear();
        for (const auto& item : list_.task_items())
            cells.push_back(item.get());
    }

    std::vector<const tovak::popcap_game::logic::BaseSceneObject*> cells;
    std::vector<const tovak::popcap_game::logic::BaseSceneObject*> forgotten;
    int rebuild_requests = 0;
    bool dirty = false;

private:
    // Held by reference, so the list must outlive the panel.
    tovak::popcap_game::kr_engine::NecessaryObjectsByContourSceneObject& list_;
};

} // namespace objectstest
