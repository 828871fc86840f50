#include "game/gui/base/DesignSubjectWaysControl.h"

#include "game/gui/base/SubjectPointsHolder.h"

#include "sexy/Color.h"
#include "sexy/Graphics.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tovak::popcap_game::gui {

namespace {

constexpr int point_size = 15;

} // namespace

DesignSubjectWaysControl::DesignSubjectWaysControl(std::weak_ptr<SubjectPointsHolder> points)
    : points_(std::move(points))
{}

void DesignSubjectWaysControl::draw(Sexy::Graphics& g)
{
    const std::shared_ptr<SubjectPointsHolder> holder = points_.lock();
    if (!holder)
        return;
    std::map<std::string, math::Point2<int>> at;
    for (const SubjectPointsHolder::Point& p : holder->points())
        at[p.name] = p.position;
    // A link as a dotted line between the squares' centres, drawn once from its first end.
    g.SetColor(Sexy::Color(255, 255, 0, 200));
    for (const auto& [name, from] : at)
        for (const std::string& other : holder->linked_points(name)) {
            if (other < name)
                continue;
            const math::Point2<int> to = at[other];
            const int dx = to.x() - from.x();
            const int dy = to.y() - from.y();
            const int steps = std::max(1, int(std::hypot(double(dx), double(dy)) / 4));
            for (int i = 0; i <= steps; ++i)
                g.FillRect(from.x() + point_size / 2 + dx * i / steps - 1,
                           from.y() + point_size / 2 + dy * i / steps - 1, 2, 2);
        }
    g.SetColor(Sexy::Color(255, 0, 0, 220));
    for (const auto& [name, p] : at)
        g.FillRect(p.x(), p.y(), point_size, point_size);
}

} // namespace tovak::popcap_game::gui
