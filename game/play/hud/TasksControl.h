#pragma once
// The engine's task list panel: one line of text per active task over a background, the line under
// the cursor in a second colour; a click on a line hands it to the tasks object. Texts come from
// "root/tasks/@" and the task's name; a missing text is written as the name.
#include "game/play/hud/TasksGameObject.h"

#include "sexy/Color.h"
#include "tovak/Point2.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Sexy {
class Font;
class Image;
} // namespace Sexy
namespace tovak::popcap {
class PopCapPropertyHolder;
class PropertyControlHolder;
} // namespace tovak::popcap

namespace tovak::popcap_game::kr_engine {

class TasksControl : public BaseTasksControl {
public:
    using TaskLine = kr_engine::TaskLine;
    // Where fonts come from; the game's resources by default.
    using FontSource = std::function<std::shared_ptr<Sexy::Font>(const std::string& id)>;
    static FontSource set_font_source(FontSource source);

    explicit TasksControl(TasksGameObject* tasks);
    ~TasksControl() override;

    void on_tasks_changed() override { layout_needed_ = true; }
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;
    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;

    // The first line whose rectangle holds the point (panel coordinates), none otherwise.
    std::optional<TaskLine> line_at(const math::Point2<int>& point) const;
    const std::vector<TaskLine>& lines() const { return lines_; }
    const std::string& hovered() const { return hovered_; }
    const std::shared_ptr<Sexy::Font>& font() const { return font_; }

private:
    void lay_out();
    std::shared_ptr<Sexy::Font> font_of(const std::string& id) const;
    std::shared_ptr<Sexy::Image> image_of(const std::string& id) const;

    std::shared_ptr<Sexy::Image> background_;
    bool layout_needed_ = true;
    std::shared_ptr<Sexy::Font> font_;
    Sexy::Color color_{255, 255, 255, 255};
    Sexy::Color active_color_{0, 0, 0, 255};
    math::Point2<int> first_line_offset_{0, 0};
    math::Point2<int> line_offset_{0, 20};
    std::vector<TaskLine> lines_;
    std::string hovered_;
    std::unique_ptr<popcap::PropertyControlHolder> holder_;
    std::unique_ptr<popcap::PopCapPropertyHolder> lang_holder_;
    std::shared_ptr<TasksControl*> self_;
};

} // namespace tovak::popcap_game::kr_engine
