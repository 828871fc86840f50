#pragma once
// This title's task list: the engine's tasks object whose panel is a 3-D scroll in the interface.
// When a task becomes active the scroll opens with the newest task's text (once no dialog is under
// way), stays open for a while (as long as the pointer rests on it) and rolls up again; a click opens
// it or rolls it up.
#include "game/play/hud/TasksGameObject.h"

#include "sexy/Color.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <functional>
#include <memory>
#include <string>

namespace Sexy {
class Font;
}
namespace tovak::popcap {
class PopCapPropertyHolder;
class PropertyControlHolder;
namespace a3d {
class Animation;
class AnimationRender;
} // namespace a3d
} // namespace tovak::popcap

namespace tovak::popcap_game::velmora {

class VLTasksGameObject : public kr_engine::TasksGameObject {
public:
    VLTasksGameObject();
    ~VLTasksGameObject() override;
    const char* class_name() const override { return "class tovak::popcap_game::velmora::VLTasksGameObject"; }

    // A scroll for this list.
    std::shared_ptr<kr_engine::BaseTasksControl> create_control() override;
    // On control layer 1, ordered by the scroll's "deep_level" (2 for another control).
    void attach_control(logic::ActionDispatcher& dispatcher,
                        const std::shared_ptr<kr_engine::BaseTasksControl>& control) override;
};

class VLTasksControl : public kr_engine::BaseTasksControl {
public:
    // The scroll's states.
    enum State { normal = 0, active = 1, opening = 2, opened = 3, closing = 4 };
    static constexpr const char* scroll_sound = "tasks_scroll";
    static constexpr const char* text_texture = "@Scroll_Text";

    // Where animations and fonts come from and how sounds play: the game's resources and the
    // engine's sounds unless set (an empty member keeps that default).
    struct Sources {
        std::function<std::shared_ptr<popcap::a3d::Animation>(const std::string& id)> animation;
        std::function<std::shared_ptr<Sexy::Font>(const std::string& id)> font;
        std::function<void(const std::string& name)> sound;
    };
    static Sources set_sources(Sources sources);

    // Reads "root/gui/tasks", loads the three animations and starts rolled up.
    explicit VLTasksControl(kr_engine::TasksGameObject* tasks);
    ~VLTasksControl() override;

    // A change of the active tasks: an open scroll rolls up, to open again with the new text.
    void on_tasks_changed() override;
    // Only while the scroll and every control above it are visible and enabled.
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;
    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;

    int state() const { return state_; }
    float time_left() const { return time_left_; }
    float time_to_close() const { return time_to_close_; }
    int deep_level() const { return deep_level_; }
    bool tasks_changed() const { return tasks_changed_; }
    const std::shared_ptr<popcap::a3d::AnimationRender>& player() const { return player_; }
    const std::shared_ptr<Sexy::Font>& font() const { return font_; }
    // The text drawn on the scroll at its last opening; empty when it opened without one.
    const std::wstring& text() const { return text_; }

private:
    void set_state(int state);
    void clamp_to_length();
    bool hits(const math::Point2<int>& point, const math::Point2<int>& animation_position) const;
    void set_cursor(const char* name);
    void play(const char* sound) const;
    std::shared_ptr<popcap::a3d::Animation> animation_of(const std::string& id) const;
    std::shared_ptr<Sexy::Font> font_of(const std::string& id) const;
    void draw_task_text();

    std::shared_ptr<popcap::a3d::Animation> normal_animation_, active_animation_, opened_animation_;
    std::shared_ptr<popcap::a3d::AnimationRender> player_;
    Sexy::Color text_color_{255, 255, 255, 255};
    std::string font_id_;
    std::shared_ptr<Sexy::Font> font_;
    std::wstring text_;
    math::Point2<int> normal_anim_pos_{0, 0}, active_anim_pos_{0, 0}, opened_anim_pos_{0, 0};
    math::Dimensions2<int> text_texture_dim_{64, 64};
    float time_to_close_ = 3.0f;
    float time_left_ = 0;
    bool tasks_changed_ = true;
    int deep_level_ = 2;
    int state_ = normal;
    std::unique_ptr<popcap::PropertyControlHolder> holder_;
    std::unique_ptr<popcap::PopCapPropertyHolder> lang_holder_;
};

} // namespace tovak::popcap_game::velmora
