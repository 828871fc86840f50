#pragma once
// The global map: its button, the player's place on the map (the last attached scene that is a place
// of it) and the chapter it shows, and the map screen opened with the diary's grow-and-shrink
// picture. While the map is open the scene's input is locked and the inventory panel is held open.
#include "game/logic/GameObjects.h"
#include "game/play/journal/GlobalMapControl.h"
#include "game/play/journal/OpenCloseEffectControl.h"

#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace tovak::popcap_game::gui {
class ButtonWithSpots;
}

namespace tovak::popcap_game::kr_engine {

class BaseInventoryGameObject;
class KestrelRoadSceneInputHandler;
class PropButtonsWithSpots;

// Holds one input lock of the scene's handler (the effect counter, not saved: a loaded game shows
// the map closed) and one hold on the inventory panel while it lives.
class MapInputDisabler : public popcap::Control {
public:
    MapInputDisabler(std::shared_ptr<KestrelRoadSceneInputHandler> handler,
                     std::shared_ptr<BaseInventoryGameObject> inventory);
    ~MapInputDisabler() override;
    popcap::EventInterest wants_event(const popcap::events::Event& event) override;
    popcap::EventResult process_event(const popcap::events::Event& event) override;

private:
    std::shared_ptr<KestrelRoadSceneInputHandler> handler_;
    std::shared_ptr<BaseInventoryGameObject> inventory_;
};

// Whether the scene is a place of the game's map (its level set's map).
bool is_map_place(const logic::BaseGame* game, const std::string& scene);

class GlobalMapGameObject : public BaseGlobalMapGameObject {
public:
    using OpenCloseControl = OpenCloseEffectControl;

    GlobalMapGameObject();
    ~GlobalMapGameObject() override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::GlobalMapGameObject"; }
    void save(io::OStream& out) const override;
    // Raises IOVersionException for a form newer than 1, io::Failure for a damaged one.
    void load(io::IStream& in) override;
    void update(float dt) override;
    void attach() override;
    void detach() override;

    // A disabled map's button is hidden as well.
    void set_button_enabled(bool enabled);
    bool is_map_open() const override { return input_disabler_ != nullptr; }
    std::shared_ptr<popcap::Control> button_control() const override;
    const std::shared_ptr<gui::ButtonWithSpots>& button() const { return button_; }
    const std::string& current_map_scene() const { return current_map_scene_; }
    const std::string& chapter() const { return chapter_; }
    const std::shared_ptr<GlobalMapControl>& map_control() const { return map_control_; }
    const std::shared_ptr<OpenCloseControl>& open_close_effect() const { return open_close_effect_; }
    void open_map();

private:
    void on_action(const logic::BaseAction& action);
    void build_button();
    void show_button();
    void attach_control(popcap::Control* control, int layer, int order);
    std::shared_ptr<OpenCloseControl> make_open_close(bool opening);

    std::string current_map_scene_;
    std::string chapter_;
    bool button_enabled_ = true;
    std::shared_ptr<GlobalMapControl> map_control_;
    std::shared_ptr<gui::ButtonWithSpots> button_;
    std::shared_ptr<PropButtonsWithSpots> button_builder_;
    std::shared_ptr<OpenCloseControl> open_close_effect_;
    std::shared_ptr<MapInputDisabler> input_disabler_;
    math::Point2<int> open_effect_start_center_pos_{0, 0};
    math::Dimensions2<int> open_effect_start_dim_{150, 150};
    float open_effect_time_ = 0.5f;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

} // namespace tovak::popcap_game::kr_engine
