/*
 * Fills a rectangle of a dialog page with one colour that follows its property node. The holder
 * opened in the constructor keeps rect_ up to date, and both draw() and hit_test() work from that
 * rectangle.
 */
#include "game/gui/base/dialogs/DialogPageColorSpot.h"

#include "game/gui/base/dialogs/DialogResources.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Graphics.h"
#include "tovak/popcap/gui/PropertySpotHolder.h"

namespace tovak::popcap_game::gui {

DialogPageColorSpot::DialogPageColorSpot(std::shared_ptr<DialogResources> resources, popcap::Control* owner,
                                         const std::string& path, const std::string& manager_id)
    : resources_(std::move(resources))
{
    popcap::PropertySpotHolder& h = open_spot_holder(&rect_, owner, path, manager_id);
    read_die_on_page(h);
    read_deep_level(h);
    color_ = h.color_value("color", Sexy::Color(0, 0, 0, 150),
                           std::make_shared<properties::PropertyValueUpdater<const Sexy::Color&>>(
                               [this](const Sexy::Color& c) { color_ = c; }));
    // The position is read a second time for the spot itself; the fill and the hit test use rect_
    // instead.
    const math::Point2<int> at = h.position_value(
        "position", math::Point2<int>(0, 0),
        properties::make_point_updater([this](const math::Point2<int>& p) { set_position(p.x(), p.y()); }));
    set_position(at.x(), at.y());
}

DialogPageColorSpot::~DialogPageColorSpot() = default;

void DialogPageColorSpot::draw(Sexy::Graphics& g)
{
    if (alpha() == 0)
        return;
    // The fade works on a copy, so color_ keeps its full alpha for the next frame. The 0.5 rounds
    // to nearest: alpha 150 at a quarter fade gives 37.5 + 0.5, so 38.
    Sexy::Color c = color_;
    if (alpha() < 1)
        c.mAlpha = int(alpha() * float(c.mAlpha) + 0.5f);
    // The graphics object is shared with whatever is drawn next, so its colour is put back after
    // the fill.
    const Sexy::Color previous = g.GetColor();
    g.SetColor(c);
    const popcap::SpotRect& r = rect_.rect();
    g.FillRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    g.SetColor(previous);
}

bool DialogPageColorSpot::hit_test(const math::Point2<int>& p)
{
    const popcap::SpotRect& r = rect_.rect();
    // With left 10 and right 30, x from 10 to 29 is inside, the same 20 columns that draw() fills.
    return p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom;
}

} // namespace tovak::popcap_game::gui
