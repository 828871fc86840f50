#pragma once
// The player's diary: the records the story gives, the diary button, and the opening of the diary
// screen over the scene (the page's resource groups requested, the scene's input locked, an
// animation on the button, the screen growing out of the button while the scene darkens) and its
// closing the same way back.
#include "game/logic/GameObjects.h"
#include "game/play/journal/DiaryControl.h"
#include "game/play/journal/OpenCloseEffectControl.h"

#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap::a3d {
class Animation;
}
namespace tovak::popcap_game::gui {
class ButtonWithSpots;
}

namespace tovak::popcap_game::kr_engine {

class DiaryGameObject;
class KestrelRoadSceneInputHandler;
class PropButtonsWithSpots;

// Holds one input lock of the scene's handler (the effect counter, which a saved game does not keep:
// a loaded game shows the diary closed, so nothing would free a saved lock) while it lives, and
// takes every event.
class DiaryInputDisabler : public popcap::Control {
public:
    explicit DiaryInputDisabler(std::shared_ptr<KestrelRoadSceneInputHandler> handler);
    ~DiaryInputDisabler() override;
    popcap::EventInterest wants_event(const popcap::events::Event& event) override;
    popcap::EventResult process_event(const popcap::events::Event& event) override;

private:
    std::shared_ptr<KestrelRoadSceneInputHandler> handler_;
};

class DiaryGameObject : public BaseDiaryGameObject {
public:
    using GroupRequests = std::function<void(const std::string& group, int32_t priority)>;

    // The add-record animation on the button: a press on it opens the diary and ends it.
    class AddRecordEffectControl : public popcap::StaticAnimation3D {
    public:
        AddRecordEffectControl(std::shared_ptr<popcap::a3d::AnimationRender> animation, DiaryGameObject* owner)
            : StaticAnimation3D(std::move(animation)), owner_(owner)
        {}
        popcap::EventInterest wants_event(const popcap::events::Event& event) override;
        popcap::EventResult process_event(const popcap::events::Event& event) override;

    private:
        DiaryGameObject* owner_;
    };
    using OpenCloseDiaryControl = OpenCloseEffectControl;

    DiaryGameObject();
    ~DiaryGameObject() override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::DiaryGameObject"; }
    void save(io::OStream& out) const override;
    // Raises IOVersionException for a form newer than 2, io::Failure for a damaged one.
    void load(io::IStream& in) override;
    void update(float dt) override;
    void attach() override;
    void detach() override;

    const std::vector<std::string>& records() const { return records_; }
    int32_t page_first_record() const { return page_first_record_; }
    void set_page_first_record(int32_t first) { page_first_record_ = first; }
    // The name at the index; an index outside the records raises std::out_of_range.
    const std::string& record(size_t index) const { return records_.at(index); }
    size_t record_count() const { return records_.size(); }
    void select_record_page(const std::string& name);
    // The records shown at once, and those on view: at most that many from the page's first one.
    static constexpr unsigned pages_per_spread() { return 2; }
    std::vector<std::string> records_on_view() const;
    void open_diary();
    void open_diary_if_closed();
    void request_close();
    bool is_open() const override { return input_disabler_ != nullptr; }
    bool is_playing_add_record_effect() const override { return add_record_effect_ != nullptr; }
    std::shared_ptr<popcap::Control> button_control() const override;
    const std::shared_ptr<gui::ButtonWithSpots>& button() const { return button_; }
    const std::shared_ptr<DiaryControl>& diary_control() const { return diary_control_; }
    const std::shared_ptr<OpenCloseDiaryControl>& open_close_effect() const { return open_close_effect_; }
    const std::shared_ptr<AddRecordEffectControl>& add_record_effect() const { return add_record_effect_; }
    float open_effect_time() const { return open_effect_time_; }
    const math::Point2<int>& open_effect_start_center_pos() const { return open_effect_start_center_pos_; }
    const math::Dimensions2<int>& open_effect_start_dim() const { return open_effect_start_dim_; }

    // Where the resource group requests go (tests); empty asks the group resource manager.
    static GroupRequests set_group_requests(GroupRequests requests);

private:
    void on_action(const logic::BaseAction& action);
    void build_button();
    void attach_control(popcap::Control* control, int layer, int order);
    std::set<std::string> page_records() const;
    void load_page_groups();
    void release_page_groups();
    void disable_input();
    void show_diary_control();
    std::shared_ptr<popcap::StaticAnimation3D> play_effect(const std::shared_ptr<popcap::a3d::Animation>& animation,
                                                           bool add_record);
    void play_add_record_effect();
    std::shared_ptr<OpenCloseDiaryControl> make_open_close(bool opening);

    std::vector<std::string> records_;
    int32_t page_first_record_ = 0;
    std::map<std::string, int32_t> requested_groups_;
    std::shared_ptr<popcap::a3d::Animation> effect_animation_;
    std::shared_ptr<AddRecordEffectControl> add_record_effect_;
    std::shared_ptr<popcap::a3d::Animation> open_effect_animation_;
    std::shared_ptr<popcap::StaticAnimation3D> open_effect_;
    std::shared_ptr<popcap::a3d::Animation> close_effect_animation_;
    std::shared_ptr<popcap::StaticAnimation3D> close_effect_;
    std::shared_ptr<gui::ButtonWithSpots> button_;
    std::shared_ptr<PropButtonsWithSpots> button_builder_;
    std::shared_ptr<DiaryControl> diary_control_;
    std::shared_ptr<OpenCloseDiaryControl> open_close_effect_;
    std::shared_ptr<DiaryInputDisabler> input_disabler_;
    math::Point2<int> open_effect_start_center_pos_{0, 0};
    math::Dimensions2<int> open_effect_start_dim_{150, 150};
    float open_effect_time_ = 0.5f;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

} // namespace tovak::popcap_game::kr_engine
