#pragma once
// The design-mode control on which a developer sees a way map's points and links: each point is a
// small square at its position, each link a line between two points. It holds the points weakly and
// draws nothing once they are gone; the scene script shows it through "attach_control" and drops it
// to end the editing.
#include "tovak/popcap/gui/Control.h"

#include <memory>

namespace tovak::popcap_game::gui {

class SubjectPointsHolder;

class DesignSubjectWaysControl : public popcap::Control {
public:
    explicit DesignSubjectWaysControl(std::weak_ptr<SubjectPointsHolder> points);

    void draw(Sexy::Graphics& g) override;
    std::shared_ptr<SubjectPointsHolder> points() const { return points_.lock(); }

private:
    std::weak_ptr<SubjectPointsHolder> points_;
};

} // namespace tovak::popcap_game::gui
