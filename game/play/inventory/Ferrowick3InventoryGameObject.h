#pragma once
// The inventory of the ferrowick_3 layer: its panel comes from the interface settings
// ("root/gui/interface/inventory": a row of slots or, for "mac_os_like", a dock, optionally inside
// an animated 3-D holder, optionally with a title, at a chosen order among the interface's
// controls), and taken items whirl into their slots.
#include "game/play/inventory/InventoryGameObject.h"

#include <memory>
#include <string>

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game::gui {
class StaticSpotsPanel;
}

namespace tovak::popcap_game::kr_engine {

class Ferrowick3InventoryGameObject : public InventoryGameObject {
public:
    Ferrowick3InventoryGameObject();
    ~Ferrowick3InventoryGameObject() override;

    // A version word (0), then the inventory's own form.
    void save(io::OStream& out) const override;
    // The word's value is not used, but one above 0 raises IOVersionException.
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::Ferrowick3InventoryGameObject";
    }
    void attach() override;
    void detach() override;

    std::shared_ptr<BaseInventoryControl> create_control() override;
    std::shared_ptr<InventoryShowController>
    create_show_controller(const std::shared_ptr<BaseInventoryControl>& control) override;
    void attach_control(logic::ActionDispatcher& dispatcher,
                        const std::shared_ptr<BaseInventoryControl>& control) override;
    // A whirl fitted into the slot; a picture without width or height lands at once.
    std::shared_ptr<BaseRenderable> create_fly_renderable(const std::shared_ptr<Sexy::Image>& picture,
                                                          const math::Point2<int>& position,
                                                          const std::shared_ptr<BaseInventoryControl>& control,
                                                          int window_position) override;

    const std::shared_ptr<gui::StaticSpotsPanel>& title_panel() const { return title_panel_; }
    bool a3d_panel() const { return a3d_panel_; }
    const std::string& inventory_type() const { return inventory_type_; }
    bool need_title() const { return need_title_; }
    int32_t sublayer() const { return sublayer_; }

private:
    std::shared_ptr<gui::StaticSpotsPanel> title_panel_;
    bool a3d_panel_ = false;
    std::string inventory_type_ = "slots";
    bool need_title_ = true;
    int32_t sublayer_ = -1;
    std::shared_ptr<popcap::PopCapPropertyHolder> settings_;
};

} // namespace tovak::popcap_game::kr_engine
