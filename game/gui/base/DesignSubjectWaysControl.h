#pragma once
// The designer's editor of one way map over the running scene: a pale veil, every point as a
// small square, every link as a line and a short help text. The mouse drags points (a drag starts
// once the cursor has left 10 pixels around where it began), the arrow keys nudge the selected
// point, and while a digit key is held a click links the selected point to the clicked one (1),
// creates a point (2), inserts a point into a link (3) or removes the selected point (4). Every
// edit lands in the tree through the map. The control holds the map weakly; once the map is gone
// it draws nothing and its edits do nothing (it still takes all input).
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Sexy {
class SysFont;
}

namespace tovak::popcap_game::gui {

class SubjectPoint;
class SubjectPointsHolder;

class DesignSubjectWaysControl : public popcap::Control {
public:
    explicit DesignSubjectWaysControl(const std::weak_ptr<SubjectPointsHolder>& ways);
    ~DesignSubjectWaysControl() override;

    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void draw(Sexy::Graphics& g) override;

    std::shared_ptr<SubjectPointsHolder> ways() const { return ways_.lock(); }
    int32_t mode() const { return mode_; }
    const std::string& selected_name() const { return selected_name_; }
    const std::string& overed_name() const { return overed_name_; }
    // The help text for the current mode and selection, and whether it shows in red.
    std::string help_text(bool& red) const;

private:
    std::shared_ptr<SubjectPoint> point_at(const SubjectPointsHolder& ways, const math::Point2<int>& at) const;
    void on_key_press(int32_t key);
    void on_move(const math::Point2<int>& at);
    void on_press(const math::Point2<int>& at);

    std::weak_ptr<SubjectPointsHolder> ways_;
    std::shared_ptr<Sexy::SysFont> font_;
    std::string selected_name_;
    std::string overed_name_;
    std::shared_ptr<SubjectPoint> dragged_;
    math::Point2<int> drag_offset_{0, 0};
    math::Point2<int> drag_origin_{0, 0};
    int32_t mode_ = 0;
};

} // namespace tovak::popcap_game::gui
