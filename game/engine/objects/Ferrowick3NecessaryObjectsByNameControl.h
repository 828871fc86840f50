#pragma once
// The grid of names of the ferrowick_3 title's list: every name of the current task context keeps a
// fixed cell (its entry's index in the list's names, "max_in_row" cells a row), new names appear in
// their cells, taken names stay there in the taken colour, and a click asks nothing. A name is at
// most the column less the slot distance wide, and the delimiters follow the cells, not the order of
// the live names, so no name touches one. The grid's
// layout is read once from the panel's settings; the taken and out-of-sight colours and the
// out-of-sight font come from the language settings and reach the slots made after an edit. A
// title panel, a child control at the panel's path + "/title", shows one text spot ("/title/text").
#include "game/engine/objects/Ferrowick3NecessaryObjectByNameSlot.h"
#include "game/engine/objects/NecessaryObjectsByNameControl.h"

#include <map>

namespace tovak::popcap_game::kr_engine {

class Ferrowick3NecessaryObjectsByNameSceneObject;

class Ferrowick3NecessaryObjectsByNameControl : public NecessaryObjectsByNameControl {
public:
    explicit Ferrowick3NecessaryObjectsByNameControl(Ferrowick3NecessaryObjectsByNameSceneObject& owner);
    Ferrowick3NecessaryObjectsByNameControl(Ferrowick3NecessaryObjectsByNameSceneObject& owner, bool wide);
    ~Ferrowick3NecessaryObjectsByNameControl() override;

    void draw(Sexy::Graphics& g) override;
    Slot create_slot(const std::shared_ptr<ItemByNameSceneObject>& object) override;
    void measure_slot(NecessaryObjectByNameSlot& slot, math::Dimensions2<int>& size) override;
    void place_new_slot(NecessaryObjectByNameSlot& slot, math::Point2<int>& start) override;
    void place_target(NecessaryObjectByNameSlot& slot, TargetRecord& target) override;
    bool on_name_clicked(const std::shared_ptr<ItemByNameSceneObject>& object) override;
    // Between each two neighbouring cells of a row that both show a name (found ones included),
    // half the slot distance past the left one's name, at mid-height moved down by the row.
    std::vector<Sexy::Rect> delimiter_rects() override;

    // The top-left corner of the cell of entry index a for a slot of that width.
    math::Point2<int> cell_position(size_t a, int width) const;
    unsigned max_in_row() const { return max_in_row_; }
    int column_width() const { return column_width_; }
    // The widest a name is shown: the column less the slot distance, so that a name keeps half of
    // it clear on either side of its cell, where the delimiters stand. At least 1.
    int name_room() const;
    const std::map<std::string, std::shared_ptr<Ferrowick3NecessaryObjectByNameSlot>>& taken_slots() const
    {
        return taken_slots_;
    }
    popcap::Control& title_panel() const { return *title_; }

private:
    Ferrowick3NecessaryObjectByNameSlot::Style style() const;
    // The slot drawn for the inactive entry of index i, made on first use.
    Ferrowick3NecessaryObjectByNameSlot& taken_slot(size_t i);

    Ferrowick3NecessaryObjectsByNameSceneObject& grid_owner_;
    math::Point2<int> first_offset_{0, 0};
    math::Point2<int> slot_offset_{0, 0};
    unsigned max_in_row_ = 4;
    int column_width_ = 200;
    int row_height_ = 25;
    bool multiline_ = false;
    int lines_y_offset_ = 0;
    Sexy::Color taken_color_{155, 155, 155, 255};
    Sexy::Color hidden_color_{0, 0, 255, 255};
    std::shared_ptr<Sexy::Font> hidden_font_;
    std::map<std::string, std::shared_ptr<Ferrowick3NecessaryObjectByNameSlot>> taken_slots_;
    std::shared_ptr<popcap::Control> title_;
    std::unique_ptr<popcap::PopCapPropertyHolder> second_holder_;
};

} // namespace tovak::popcap_game::kr_engine
