/*
 * Turns key and mouse events into edits of a shared point map and draws that map with its current
 * selection. A held digit sets the mode, a press acts according to it, and moves either drag the
 * point grabbed in mode 0 or record which point lies under the cursor. Selected and hovered points
 * are remembered by name and looked up again when needed, while a dragged point is held directly
 * until the button is released. Each operation on the map first locks the weak reference and gives
 * up if that fails.
 */
#include "game/gui/base/DesignSubjectWaysControl.h"

#include "game/gui/base/SubjectPointsHolder.h"

#include "game/scripting/TextUtilities.h"
#include "sexy/Color.h"
#include "sexy/Graphics.h"
#include "sexy/SexyAppBase.h"
#include "sexy/SysFont.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Spot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace tovak::popcap_game::gui {

namespace {

// Half the side of a point's square, shared by drawing and hit testing so that the two stay
// aligned.
constexpr int handle_half = 10;
constexpr int drag_threshold = 10;

enum Key : int32_t {
    key_1 = 49,
    key_2 = 50,
    key_3 = 51,
    key_4 = 52,
    key_left = 37,
    key_up = 38,
    key_right = 39,
    key_down = 40,
};

// A line one pixel wide from end to end in the graphics' colour (the graphics draws no lines).
void draw_line(Sexy::Graphics& g, const math::Point2<int>& from, const math::Point2<int>& to)
{
    const long long dx = static_cast<long long>(to.x()) - from.x(), dy = static_cast<long long>(to.y()) - from.y();
    // Stepping along the longer axis leaves no gaps, since the other coordinate then changes by at
    // most one pixel per step.
    const long long steps = std::max(std::llabs(dx), std::llabs(dy));
    if (steps > 1 << 16) // beyond any screen: nothing worth the pixels
        return;
    for (long long i = 0; i <= steps; ++i) {
        // Half a step is added with the sign of the difference because integer division cuts
        // toward zero, so lines round alike both ways: with 10 steps and a difference of 3, step 5
        // gives (15 + 5) / 10 = 2, and with -3 it gives -2. Equal ends make steps 0, which would
        // divide by zero, so the single pixel takes the start point.
        const long long x = steps ? from.x() + (dx * i + (dx >= 0 ? steps / 2 : -steps / 2)) / steps : from.x();
        const long long y = steps ? from.y() + (dy * i + (dy >= 0 ? steps / 2 : -steps / 2)) / steps : from.y();
        g.FillRect(static_cast<int>(x), static_cast<int>(y), 1, 1);
    }
}

} // namespace

DesignSubjectWaysControl::DesignSubjectWaysControl(const std::weak_ptr<SubjectPointsHolder>& ways)
    : ways_(ways), font_(std::make_shared<Sexy::SysFont>(Sexy::gSexyAppBase, "Courier New", 12, 0, true, false, false))
{
    set_position({0, 0});
    const popcap::GuiHost& host = popcap::GuiHost::get();
    // The size is taken from the host once, here.
    set_dimensions({host.width(), host.height()});
}

DesignSubjectWaysControl::~DesignSubjectWaysControl() = default;

popcap::EventInterest DesignSubjectWaysControl::wants_event(const popcap::events::Event&) { return {true, false}; }

popcap::EventResult DesignSubjectWaysControl::process_event(const popcap::events::Event& e)
{
    // An event someone else has handled is left alone; from here on each one is claimed, even a
    // kind that no branch below acts on.
    if (e.handled())
        return {false};
    // Cursor positions are made relative to this control, the coordinates in which points are
    // tested, created and drawn.
    const math::Point2<int> origin = absolute_position();
    auto relative = [&](const popcap::CursorEvent& c) {
        const math::Point2<int> p = c.position();
        return math::Point2<int>(p.x() - origin.x(), p.y() - origin.y());
    };
    if (const auto* press = dynamic_cast<const popcap::KeyPressEvent*>(&e))
        on_key_press(press->key());
    else if (dynamic_cast<const popcap::KeyReleaseEvent*>(&e))
        mode_ = 0;
    else if (const auto* move = dynamic_cast<const popcap::PositionEvent*>(&e))
        on_move(relative(*move));
    else if (const auto* click = dynamic_cast<const popcap::SelectPressEvent*>(&e))
        on_press(relative(*click));
    else if (dynamic_cast<const popcap::SelectReleaseEvent*>(&e))
        dragged_.reset();
    return {true};
}

std::shared_ptr<SubjectPoint> DesignSubjectWaysControl::point_at(const SubjectPointsHolder& ways,
                                                                 const math::Point2<int>& at) const
{
    std::vector<std::shared_ptr<SubjectPoint>> points;
    ways.points(points);
    for (const std::shared_ptr<SubjectPoint>& p : points) {
        const math::Point2<int> c = p->center();
        // The left and top edges belong to the square, the right and bottom do not: a centre at
        // 100 is hit from 90 to 109. Where squares overlap, the first point in the map's order
        // wins.
        if (at.x() >= c.x() - handle_half && at.x() < c.x() + handle_half && at.y() >= c.y() - handle_half &&
            at.y() < c.y() + handle_half)
            return p;
    }
    return nullptr;
}

void DesignSubjectWaysControl::on_key_press(int32_t key)
{
    switch (key) {
    case key_1: mode_ = 1; return;
    case key_2: mode_ = 2; return;
    case key_3: mode_ = 3; return;
    case key_4: mode_ = 4; return;
    default: break;
    }
    // Each arrow press moves the point by one pixel, with y growing downwards; other keys leave
    // before the map is touched.
    int dx = 0, dy = 0;
    if (key == key_left)
        dx = -1;
    else if (key == key_right)
        dx = 1;
    else if (key == key_up)
        dy = -1;
    else if (key == key_down)
        dy = 1;
    else
        return;
    const std::shared_ptr<SubjectPointsHolder> ways = ways_.lock();
    if (!ways)
        return;
    // The lookup can fail when the remembered name no longer belongs to a point, and the key then
    // does nothing.
    if (const std::shared_ptr<SubjectPoint> point = ways->find_point(selected_name_)) {
        const math::Point2<int> c = point->center();
        point->set_center({c.x() + dx, c.y() + dy});
    }
}

void DesignSubjectWaysControl::on_move(const math::Point2<int>& at)
{
    if (dragged_) {
        // The offset from the press keeps the point from jumping to the cursor. A point at (100,
        // 100) grabbed at (104, 97) has offset (-4, 3), so a cursor at (116, 97) asks for (112,
        // 100).
        const math::Point2<int> target(at.x() + drag_offset_.x(), at.y() + drag_offset_.y());
        const double distance =
            std::hypot(double(target.x()) - drag_origin_.x(), double(target.y()) - drag_origin_.y());
        // The distance is measured from the starting centre on each move, so a small slip while
        // clicking changes nothing, and bringing the point back to within 10 pixels restores its
        // exact old place.
        dragged_->set_center(distance > drag_threshold ? target : drag_origin_);
    }
    overed_name_.clear();
    // A dragged point counts as hovered even while the threshold holds it back and the cursor is
    // already off its square.
    std::shared_ptr<SubjectPoint> over = dragged_;
    if (!over)
        if (const std::shared_ptr<SubjectPointsHolder> ways = ways_.lock())
            over = point_at(*ways, at);
    if (over)
        overed_name_ = over->name();
}

void DesignSubjectWaysControl::on_press(const math::Point2<int>& at)
{
    const std::shared_ptr<SubjectPointsHolder> ways = ways_.lock();
    if (!ways)
        return;
    const std::shared_ptr<SubjectPoint> under = point_at(*ways, at);
    switch (mode_) {
    case 0:
        // A press on empty ground stores null here, so later moves drag nothing, and it also drops
        // the selection.
        dragged_ = under;
        if (under) {
            drag_origin_ = under->center();
            drag_offset_ = {under->center().x() - at.x(), under->center().y() - at.y()};
            selected_name_ = under->name();
        } else {
            selected_name_.clear();
        }
        break;
    case 1:
        if (!selected_name_.empty() && under) {
            ways->link(selected_name_, under->name());
            // The selection moves on to the clicked point, so repeated clicks with the key held
            // build a chain: with A selected, clicking B and then C links A to B and B to C.
            selected_name_ = under->name();
        }
        break;
    case 2:
        // The selection goes even when the click lands on an existing point, where no second one
        // is created.
        selected_name_.clear();
        if (!under)
            ways->add_point(at);
        break;
    case 3: {
        // An insertion needs an existing link from the selected point to the clicked one;
        // otherwise nothing changes.
        if (selected_name_.empty() || !under || !ways->is_linked(selected_name_, under->name()))
            break;
        const std::shared_ptr<SubjectPoint> selected = ways->find_point(selected_name_);
        if (!selected)
            break;
        const math::Point2<int> a = selected->center(), b = under->center();
        // Half the difference is added to the first centre, in floating point, and rounded once:
        // (10, 20) and (30, 60) give (20, 40).
        const math::Point2<int> middle = math::round_point(
            math::Point2<float>(float(a.x()) + float(b.x() - a.x()) / 2, float(a.y()) + float(b.y() - a.y()) / 2));
        const std::string clicked = under->name();
        const std::string from = selected_name_;
        // The direct link is replaced by two that run through the new point in the same direction.
        // Selecting the new point lets another click on the same target split the remaining half
        // again.
        ways->unlink(from, clicked);
        const std::string added = ways->add_point(middle)->name();
        ways->link(from, added);
        ways->link(added, clicked);
        selected_name_ = added;
        break;
    }
    case 4:
        // The click's position does not matter here: the selected point goes, not the one under
        // the cursor. Its name is cleared so that it does not linger as a selection.
        if (!selected_name_.empty()) {
            ways->remove_point(selected_name_);
            selected_name_.clear();
        }
        break;
    default: break;
    }
}

std::string DesignSubjectWaysControl::help_text(bool& red) const
{
    // Written on every call, so the caller gets a definite answer whichever branch returns.
    red = false;
    std::string lines;
    if (!selected_name_.empty())
        lines += "\nSelected point - " + selected_name_;
    if (!overed_name_.empty())
        lines += "\nOvered point - " + overed_name_;
    switch (mode_) {
    case 0:
        return "1 - Set linked point (point must be selected)\n2 - Create point\n3 - Insert point\n4 - Remove "
               "point\n" +
               lines;
    case 2: return "Create point mode\n" + lines;
    case 1:
    case 3:
    case 4:
        // These modes act on the selected point, so without one the warning replaces the whole
        // text, the hovered point's line included.
        if (selected_name_.empty()) {
            red = true;
            return "Point must be selected\n";
        }
        return std::string(mode_ == 1   ? "Set linked point mode\n"
                           : mode_ == 3 ? "Insert point mode\n"
                                        : "Remove point mode\n") +
               lines;
    default: return lines;
    }
}

void DesignSubjectWaysControl::draw(Sexy::Graphics& g)
{
    const std::shared_ptr<SubjectPointsHolder> ways = ways_.lock();
    if (!ways)
        return;
    // The colour the caller has set is the one used for the links, so it is saved before the veil
    // and put back after each coloured part.
    const Sexy::Color line_color = g.GetColor();
    const math::Dimensions2<int> size = dimensions();
    g.SetColor(Sexy::Color(255, 255, 255, 150));
    g.FillRect(0, 0, size.width() - 1, size.height() - 1);
    g.SetColor(line_color);

    std::vector<std::shared_ptr<SubjectPoint>> points;
    ways->points(points);
    g.SetColor(Sexy::Color(0, 0, 0));
    for (const std::shared_ptr<SubjectPoint>& p : points)
        g.DrawRect(p->center().x() - handle_half, p->center().y() - handle_half, 2 * handle_half, 2 * handle_half);
    g.SetColor(line_color);
    if (const std::shared_ptr<SubjectPoint> selected = ways->find_point(selected_name_)) {
        g.SetColor(Sexy::Color(0, 255, 0));
        // The frame is one pixel larger on each side and leaves the black square visible: for a
        // centre at 100 it starts at 89 with width 22, the square at 90 with width 20.
        g.DrawRect(selected->center().x() - handle_half - 1, selected->center().y() - handle_half - 1,
                   2 * handle_half + 2, 2 * handle_half + 2);
        g.SetColor(line_color);
    }
    std::vector<std::shared_ptr<SubjectPoint>> linked;
    for (const std::shared_ptr<SubjectPoint>& p : points) {
        ways->linked_points(p->name(), linked);
        for (const std::shared_ptr<SubjectPoint>& other : linked)
            draw_line(g, p->center(), other->center());
    }

    bool red = false;
    const std::string text = help_text(red);
    // The text is built anew on each draw, so a change of mode, selection or hovered point needs
    // no separate refresh.
    popcap::TextSpot help;
    help.set_position({popcap::GuiHost::get().screen_offset().x(), 30});
    help.set_dimensions({1024, 768});
    help.set_font(font_);
    help.set_color(red ? Sexy::Color(255, 0, 0) : Sexy::Color(0, 0, 0));
    help.set_text(widen_utf8(text));
    help.fit_to_text();
    help.draw(&g);
}

} // namespace tovak::popcap_game::gui
