/*
 * Lays names out in a grid whose cells belong to the owning scene object: assign_slot there gives
 * a name its index, and cell_position turns the index into a point. Live names are slots of the
 * base class, placed through the overridden hooks. Found names are drawn from taken_slots_, filled
 * on first use from the owner's records. Both kinds share the width limit of name_room and the
 * same cell formula, so a name keeps its cell once found.
 */
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameControl.h"

#include "game/engine/base/data/ObjectResources.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameSceneObject.h"
#include "game/gui/base/SpotsPanel.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

// The title over the grid: one text spot of its node, drawn at the control's place.
class TitlePanel : public popcap::Control {
public:
    TitlePanel(const std::string& path, const std::shared_ptr<popcap::FontLoader>& fonts)
        : holder_(this, path, popcap::common_property_manager_id)
    {
        spots_.add_spot(gui::SpotsPanelTextSpot::create(path + "/text", popcap::common_property_manager_id, fonts));
    }
    void draw(Sexy::Graphics& g) override { spots_.draw_spots(g); }

private:
    popcap::PropertyControlHolder holder_;
    gui::SpotsPanel spots_;
};

} // namespace

Ferrowick3NecessaryObjectsByNameControl::Ferrowick3NecessaryObjectsByNameControl(
    Ferrowick3NecessaryObjectsByNameSceneObject& owner)
    : Ferrowick3NecessaryObjectsByNameControl(owner, is_wide_screen())
{}

Ferrowick3NecessaryObjectsByNameControl::Ferrowick3NecessaryObjectsByNameControl(
    Ferrowick3NecessaryObjectsByNameSceneObject& owner, bool wide)
    : NecessaryObjectsByNameControl(owner, wide), grid_owner_(owner)
{
    popcap::PropertyControlHolder& h = holder();
    const auto first = h.pair_value("first_pos_offset", {0, 0});
    first_offset_ = {first.first, first.second};
    const auto offset = h.pair_value("slot_offset", {0, 0});
    slot_offset_ = {offset.first, offset.second};
    const int32_t in_row = h.int_value("max_in_row", 4);
    if (in_row <= 0) {
        // No cell would be defined (a modulo by 0): one name a row.
        if (auto s = logs::warning().stream())
            s << "the names' grid at " << settings_path() << ": \"max_in_row\" " << in_row << " counts as 1"
              << std::endl;
        max_in_row_ = 1;
    } else {
        // The value is positive here, so the conversion keeps it, and the modulo and division by
        // it in cell_position are defined.
        max_in_row_ = unsigned(in_row);
    }
    column_width_ = h.int_value("col_width", 200);
    row_height_ = h.int_value("row_height", 25);
    multiline_ = h.bool_value("name_multiline", false);
    lines_y_offset_ = h.int_value("name_lines_y_offset", 0);
    second_holder_ = std::make_unique<popcap::PopCapPropertyHolder>(settings_path(), false);
    using properties::PropertyValueUpdater;
    // The returned value fills the member now, and the updater overwrites it on later changes; the
    // hidden colour and font below work the same way.
    taken_color_ = second_holder_->color_value(
        "taked_color", Sexy::Color(155, 155, 155),
        std::make_shared<PropertyValueUpdater<Sexy::Color>>([this](const Sexy::Color& c) { taken_color_ = c; }));
    hidden_color_ = second_holder_->color_value(
        "hidden_color", Sexy::Color(0, 0, 255),
        std::make_shared<PropertyValueUpdater<Sexy::Color>>([this](const Sexy::Color& c) { hidden_color_ = c; }));
    hidden_font_ = font_of(second_holder_->value(
        "hidden_font", "sys(Courier New, 12)",
        properties::make_property_value_updater([this](const std::string& text) { hidden_font_ = font_of(text); })));
}

Ferrowick3NecessaryObjectsByNameControl::~Ferrowick3NecessaryObjectsByNameControl()
{
    // The updaters registered through this holder capture this and write to its members, so the
    // holder is released before those members go.
    second_holder_.reset();
    if (title_)
        title_->remove_from_parent();
}

Ferrowick3NecessaryObjectByNameSlot::Style Ferrowick3NecessaryObjectsByNameControl::style() const
{
    Ferrowick3NecessaryObjectByNameSlot::Style s;
    s.font = font();
    s.small_font = small_font();
    s.hidden_font = hidden_font_;
    s.hidden_color = hidden_color_;
    s.taken_color = taken_color_;
    // The slot gets the room for a name, not the full column: with a column of 200 and a slot
    // distance of 10, names are fitted to 190.
    s.column_width = name_room();
    s.multiline = multiline_;
    s.lines_y_offset = lines_y_offset_;
    return s;
}

NecessaryObjectsByNameControl::Slot
Ferrowick3NecessaryObjectsByNameControl::create_slot(const std::shared_ptr<ItemByNameSceneObject>& object)
{
    return std::make_shared<Ferrowick3NecessaryObjectByNameSlot>(object, style(), animation_of("game/name_strike_out"));
}

void Ferrowick3NecessaryObjectsByNameControl::measure_slot(NecessaryObjectByNameSlot&, math::Dimensions2<int>& size)
{
    // The width is capped even when the font and wrapping could not make the name fit, and the
    // height is the row's, whatever the text measured.
    size = {std::min(size.width(), name_room()), row_height_};
}

int Ferrowick3NecessaryObjectsByNameControl::name_room() const { return std::max(1, column_width_ - slot_distance()); }

math::Point2<int> Ferrowick3NecessaryObjectsByNameControl::cell_position(size_t a, int width) const
{
    // With 4 in a row, index 5 is column 1, row 1. For cells of 200 x 25, a slot offset of (10,
    // 5), no first offset and a slot 120 wide, the corner is x = 210 + 40 = 250, y = 30: the name
    // is centred in its column.
    const unsigned column = unsigned(a) % max_in_row_, row = unsigned(a) / max_in_row_;
    return {first_offset_.x() + int(column) * (column_width_ + slot_offset_.x()) + (column_width_ - width) / 2,
            first_offset_.y() + int(row) * (row_height_ + slot_offset_.y())};
}

void Ferrowick3NecessaryObjectsByNameControl::place_new_slot(NecessaryObjectByNameSlot& slot, math::Point2<int>& start)
{
    // assign_slot does more than look up: a name without a record claims a cell here, so placing a
    // slot is what enters it in the owner's table.
    start = cell_position(grid_owner_.assign_slot(slot), slot.size().width());
}

void Ferrowick3NecessaryObjectsByNameControl::place_target(NecessaryObjectByNameSlot& slot, TargetRecord& target)
{
    // The name already has its index by now or gets one here, so a new layout returns it to the
    // same cell, and x changes only with the slot's width or the cell it holds.
    const math::Point2<int> at = cell_position(grid_owner_.assign_slot(slot), slot.size().width());
    target = TargetRecord{at.x(), at.y(), 0.0f, 0.0f};
}

bool Ferrowick3NecessaryObjectsByNameControl::on_name_clicked(const std::shared_ptr<ItemByNameSceneObject>&)
{
    return false;
}

Ferrowick3NecessaryObjectByNameSlot& Ferrowick3NecessaryObjectsByNameControl::taken_slot(size_t i)
{
    // The index must be below the owner's slot_count(). The slot is built, measured and placed
    // once, then reused under its name.
    const auto& entry = grid_owner_.slot_record(i);
    auto& slot = taken_slots_[entry.name];
    if (!slot) {
        slot =
            std::make_shared<Ferrowick3NecessaryObjectByNameSlot>(entry.task_context, entry.name, entry.text, style());
        slot->show_as_taken();
        // The same cap as in measure_slot, applied by hand because these slots are not laid out by
        // the base class.
        const int width = std::min(slot->measure().width(), name_room());
        slot->set_size({width, row_height_});
        slot->set_position(cell_position(i, width));
    }
    return *slot;
}

std::vector<Sexy::Rect> Ferrowick3NecessaryObjectsByNameControl::delimiter_rects()
{
    std::vector<Sexy::Rect> found;
    if (!delimiter() || !font())
        return found;
    // The name each cell shows: a live slot in its entry's cell, or the found name kept there.
    std::vector<const NecessaryObjectByNameSlot*> cells(grid_owner_.slot_count(), nullptr);
    for (size_t i = 0; i < slot_count(); ++i)
        if (const unsigned a = grid_owner_.assign_slot(*slot_at(i)); a < cells.size())
            cells[a] = slot_at(i).get();
    for (size_t i = 0; i < cells.size(); ++i)
        if (!cells[i] && !grid_owner_.slot_record(i).occupied)
            cells[i] = &taken_slot(i);
    // Written as i + 1 < size because size() - 1 would wrap around on an empty grid.
    for (size_t i = 0; i + 1 < cells.size(); ++i) {
        const unsigned column = unsigned(i) % max_in_row_, row = unsigned(i) / max_in_row_;
        // The last column gets no delimiter: with 4 in a row, cells 3 and 4 lie on different rows.
        // The second argument moves the mark down, by 60 for row 2 with a height of 25 and an
        // offset of 5.
        if (cells[i] && cells[i + 1] && column + 1 < max_in_row_)
            found.push_back(delimiter_after(*cells[i], int(row) * (row_height_ + slot_offset_.y())));
    }
    return found;
}

void Ferrowick3NecessaryObjectsByNameControl::draw(Sexy::Graphics& g)
{
    NecessaryObjectsByNameControl::draw(g);
    // A found name's slot keeps the style it was made with, so none is made before there is a
    // font.
    if (!font())
        return;
    for (size_t i = 0; i < grid_owner_.slot_count(); ++i)
        if (!grid_owner_.slot_record(i).occupied)
            taken_slot(i).draw(g);
}

} // namespace tovak::popcap_game::kr_engine
