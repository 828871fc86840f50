/*
 * Gathers items into rows, adds up the row heights to find where the first row starts, then moves
 * each item through its set_position. Both arrangers read all sizes before moving anything, and
 * values given to set_layout take effect only at the next arrange. A simple item may only record
 * its target then, and repeated update calls bring it there.
 */
#include "game/gui/base/dialogs/Arranger.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tovak::popcap_game::gui {

namespace {

// Rounds toward minus infinity, where a too narrow area makes the operand negative.
int floor_div(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// A run of count consecutive items starting at index first. The column layout leaves width at 0.
struct Row {
    size_t first = 0;
    size_t count = 0;
    int width = 0;
    int height = 0;
};

} // namespace

void Arranger::update(float dt)
{
    for (const auto& item : items_)
        item->update(dt);
}

void ColumnArranger::set_layout(const math::Box2<int>& area, const math::Point2<int>& spacing, unsigned columns,
                                bool centre_last_row, int vertical_alignment)
{
    area_ = area;
    spacing_ = spacing;
    columns_ = columns;
    centre_last_row_ = centre_last_row;
    vertical_alignment_ = vertical_alignment;
}

void ColumnArranger::arrange()
{
    // This empty box at the area's corner remains the result when there are no columns or no
    // items.
    bounds_ = {area_.left(), area_.top(), 0, 0};
    if (columns_ == 0)
        return;
    // Clamped before the conversion, as an unsigned value above INT_MAX would not fit an int.
    const int columns = int(std::min<unsigned>(columns_, INT_MAX));
    const int sx = spacing_.x(), sy = spacing_.y();
    std::vector<math::Dimensions2<int>> sizes;
    sizes.reserve(items_.size());
    std::vector<Row> rows;
    for (size_t i = 0; i < items_.size(); ++i) {
        sizes.push_back(items_[i]->dimensions());
        if (rows.empty() || rows.back().count == size_t(columns))
            rows.push_back({i, 0, 0, 0});
        ++rows.back().count;
        rows.back().height = std::max(rows.back().height, sizes.back().height());
    }
    if (rows.empty())
        return;
    int total = sy * int(rows.size() - 1);
    for (const Row& row : rows)
        total += row.height;
    // Signed: an area narrower than the spacings gives negative cells.
    const int cw = (area_.width() - (columns - 1) * sx) / columns;
    const int h = area_.height();
    // With height 300, two rows of 50 and a spacing of 10, total is 110 and centring starts 95
    // below the top. Rows taller than the area start above it when centred.
    int y = vertical_alignment_ == 1   ? area_.top() + (h - total) / 2
            : vertical_alignment_ == 2 ? area_.top() + h - total
                                       : area_.top();
    int least_x = INT_MAX, least_y = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        int shift = 0;
        // Each empty cell is worth half a cell plus spacing: 3 columns of 100 with spacing 10 and
        // 2 items give 110 / 2 = 55. A single short row is also the last one, so it is centred
        // too.
        if (r + 1 == rows.size() && centre_last_row_ && row.count < size_t(columns))
            shift = floor_div((cw + sx) * (columns - int(row.count)), 2);
        for (size_t k = 0; k < row.count; ++k) {
            const math::Dimensions2<int>& size = sizes[row.first + k];
            const int x = area_.left() + int(k) * (cw + sx) + (cw - floor_div(cw, 2)) - size.width() / 2 + shift;
            items_[row.first + k]->set_position({x, y});
            least_x = std::min(least_x, x);
            least_y = std::min(least_y, y);
            right = std::max(right, x + size.width());
            bottom = std::max(bottom, y + size.height());
        }
        y += row.height + sy;
    }
    bounds_ = {least_x, least_y, right - least_x, bottom - least_y};
}

void RectangleArranger::set_layout(const math::Box2<int>& area, const math::Point2<int>& spacing, bool wrap,
                                   int horizontal_alignment)
{
    area_ = area;
    spacing_ = spacing;
    wrap_ = wrap;
    horizontal_alignment_ = horizontal_alignment;
}

void RectangleArranger::arrange()
{
    const int sx = spacing_.x(), sy = spacing_.y();
    const int w = area_.width();
    std::vector<math::Dimensions2<int>> sizes;
    sizes.reserve(items_.size());
    std::vector<Row> rows;
    for (size_t i = 0; i < items_.size(); ++i) {
        sizes.push_back(items_[i]->dimensions());
        const math::Dimensions2<int>& size = sizes.back();
        // In a width of 100 with spacing 10, items of 40, 40 and 20 reach 40, 90 and then 120, so
        // the third starts a new row. An item wider than the area still gets a row.
        if (rows.empty() || (wrap_ && rows.back().count > 0 && rows.back().width + sx + size.width() > w))
            rows.push_back({i, 0, 0, 0});
        Row& row = rows.back();
        row.width += (row.count > 0 ? sx : 0) + size.width();
        row.height = std::max(row.height, size.height());
        ++row.count;
    }
    if (rows.empty())
        return;
    int total = sy * int(rows.size() - 1);
    for (const Row& row : rows)
        total += row.height;
    int y = area_.top() + (area_.height() - total) / 2;
    for (const Row& row : rows) {
        // Here 2 means centre and 1 the far edge, the reverse of the column layout's vertical
        // codes.
        int x = horizontal_alignment_ == 2   ? area_.left() + (w - row.width) / 2
                : horizontal_alignment_ == 1 ? area_.left() + w - row.width
                                             : area_.left();
        for (size_t k = 0; k < row.count; ++k) {
            items_[row.first + k]->set_position({x, y});
            x += sizes[row.first + k].width() + sx;
        }
        y += row.height + sy;
    }
}

// Until the first update each call moves the item at once; afterwards only the target changes and
// update does the moving.
void SimpleArrangerItem::set_position(const math::Point2<int>& p)
{
    target_ = p;
    if (first_placement_ && setter_)
        setter_(p);
}

void SimpleArrangerItem::update(float dt)
{
    (void)dt;
    first_placement_ = false;
    const math::Point2<int> c = position();
    if (c == target_)
        return;
    // The step depends on the number of calls, not on time: an item 100 pixels away moves 10.
    float dx = float(target_.x() - c.x()) * 0.1f, dy = float(target_.y() - c.y()) * 0.1f;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A step under one pixel could round to no movement and the item would never arrive, so 0.5
    // for a distance of 5 becomes 1. The length is not zero, because equal positions have returned
    // above.
    if (length < 1) {
        dx /= length;
        dy /= length;
    }
    if (setter_)
        setter_({int(std::lround(float(c.x()) + dx)), int(std::lround(float(c.y()) + dy))});
}

} // namespace tovak::popcap_game::gui
