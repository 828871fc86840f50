/*
 * Builds the ferrowick_3 inventory panel from settings and aims taken items at its slots. attach()
 * reads the settings into fields and leaves updaters on them; create_control() turns those fields
 * into a panel, perhaps wrapped in the 3-D holder, and create_show_controller() picks the
 * controller that fits what was built. create_fly_renderable() then adds the panel's slot to the
 * controller's open position to find where a flight ends. The title panel is owned here while its
 * parent control is given a plain pointer, so it is taken off its parent before it is released.
 */
#include "game/play/inventory/Ferrowick3InventoryGameObject.h"

#include "game/gui/base/SpotsPanel.h"

#include "game/engine/base/data/Screen.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/logic/Actions.h"
#include "game/play/inventory/A3DInventoryHolder.h"
#include "game/play/inventory/Ferrowick3InventoryControl.h"
#include "game/play/inventory/Ferrowick3InventoryShowController.h"
#include "game/play/inventory/MacOSLikeInventoryControl.h"
#include "game/play/inventory/WhirlFlyToInventorySlotRenderable.h"

#include "properties/ValueSelecter.h"
#include "properties/ValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Image.h"
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

const std::string settings_path = "root/gui/interface/inventory";

} // namespace

Ferrowick3InventoryGameObject::Ferrowick3InventoryGameObject() = default;

Ferrowick3InventoryGameObject::~Ferrowick3InventoryGameObject()
{
    // Another owner may keep the panel alive longer than this object, and the panel was given only
    // a raw pointer to the title.
    if (title_panel_)
        title_panel_->remove_from_parent();
}

void Ferrowick3InventoryGameObject::save(io::OStream& out) const
{
    out.write_u32_le(0);
    InventoryGameObject::save(out);
}

void Ferrowick3InventoryGameObject::load(io::IStream& in)
{
    uint32_t version = 0;
    in.read_u32_le(version);
    // Checked before the base reads its part, so a block with a higher version throws while the
    // inventory's own data is still unread.
    if (version > 0)
        throw io::IOVersionException("Attempt to load a newer version (" + std::to_string(version) +
                                     ") of io-block Ferrowick3InventoryGameObject. The maximum supported loadable "
                                     "version: 0");
    InventoryGameObject::load(in);
}

void Ferrowick3InventoryGameObject::attach()
{
    // The fields are filled before the base attaches, so a control made from then on follows the
    // settings and not the defaults. Each updater writes into its field through a pointer; a
    // changed value takes effect when create_control() or attach_control() next reads the field.
    settings_ = std::make_shared<popcap::PopCapPropertyHolder>(settings_path, popcap::common_property_manager_id);
    a3d_panel_ = settings_->bool_value("a3d_panel", false, properties::make_bool_updater(&a3d_panel_));
    inventory_type_ = settings_->value("inventory_type", "slots", properties::make_value_updater(&inventory_type_));
    need_title_ = settings_->bool_value("need_title", true, properties::make_bool_updater(&need_title_));
    sublayer_ = settings_->int_value("sublayer", -1, properties::make_value_updater(&sublayer_));
    // Offers the two types as choices for the setting. create_control() compares with mac_os_like
    // alone, so an unknown text gives the row of slots.
    if (properties::SelecterRegistry* registry = properties::selecter_registry(); registry && settings_->properties())
        properties::register_value_selecter(*registry, settings_->path().str(), "inventory_type",
                                            properties::make_strings_selecter("mac_os_like; slots"));
    InventoryGameObject::attach();
}

void Ferrowick3InventoryGameObject::detach()
{
    InventoryGameObject::detach();
    // Only the holder goes; the fields keep the last values read until the next attach().
    settings_.reset();
}

std::shared_ptr<BaseInventoryControl> Ferrowick3InventoryGameObject::create_control()
{
    std::shared_ptr<InventoryControl> panel;
    if (inventory_type_ == "mac_os_like")
        panel = std::make_shared<MacOSLikeInventoryControl>(this);
    else
        panel = std::make_shared<Ferrowick3InventoryControl>(this);
    // panel stays the inner control and result is what the caller gets; they differ only when
    // a3d_panel_ is set. The title below is hung on panel and takes its property path in both
    // cases.
    std::shared_ptr<InventoryControl> result = panel;
    if (a3d_panel_)
        result = std::make_shared<A3DInventoryHolder>(this, panel);
    if (title_panel_)
        title_panel_->remove_from_parent();
    title_panel_.reset();
    if (need_title_) {
        title_panel_ = std::make_shared<gui::StaticSpotsPanel>();
        panel->add_child(title_panel_.get());
        const std::string path = panel->property_path() + "/title";
        title_panel_->set_property_holder(std::make_shared<popcap::PropertyControlHolder>(
            title_panel_.get(), path, popcap::common_property_manager_id));
        std::weak_ptr<GameResources> resources;
        // Without an owner the weak pointer stays empty, and the font loader is created without
        // resources.
        if (owner())
            resources = resources_of_game(*owner());
        title_panel_->spots_panel().add_spot(gui::SpotsPanelTextSpot::create(
            path + "/text", popcap::common_property_manager_id, gui::GameResourcesFontLoader::create(resources)));
    }
    return result;
}

std::shared_ptr<InventoryShowController>
Ferrowick3InventoryGameObject::create_show_controller(const std::shared_ptr<BaseInventoryControl>& control)
{
    // The choice follows the control's real type and not a3d_panel_, which an updater may have
    // changed since the control was made.
    if (auto* holder = dynamic_cast<A3DInventoryHolder*>(control.get()))
        return std::make_shared<A3DInventoryHolderShowController>(holder);
    return std::make_shared<Ferrowick3InventoryShowController>(control);
}

void Ferrowick3InventoryGameObject::attach_control(logic::ActionDispatcher& dispatcher,
                                                   const std::shared_ptr<BaseInventoryControl>& control)
{
    dispatcher.dispatch(AttachControlAction(control.get(), 1, sublayer_));
}

std::shared_ptr<BaseRenderable> Ferrowick3InventoryGameObject::create_fly_renderable(
    const std::shared_ptr<Sexy::Image>& picture, const math::Point2<int>& position,
    const std::shared_ptr<BaseInventoryControl>& control, int window_position)
{
    const int pw = picture ? picture->GetWidth() : 0, ph = picture ? picture->GetHeight() : 0;
    const math::Point2<int> slot = control ? control->panel_slot_target(window_position) : math::Point2<int>(0, 0);
    math::Point2<int> open(0, 0);
    // The panel may still be closed or sliding, so the flight aims at the place it will have when
    // open, not at its present position.
    if (const auto shower = show_controller().lock())
        open = shower->panel_position(1);
    math::Point2<int> parent(0, 0);
    if (control && control->parent())
        parent = control->parent()->absolute_position();
    const ScreenMetrics screen = screen_metrics();
    // For example, a slot at x 100, an open panel at 20, a parent at 0 and a screen offset of 5
    // give a target x of 125.
    math::Point2<int> target(slot.x() + open.x() + parent.x() + screen.offset_x,
                             slot.y() + open.y() + parent.y() + screen.offset_y);
    const math::Dimensions2<int> box =
        control ? control->panel_slot_dimensions(window_position) : math::Dimensions2<int>(0, 0);
    auto flight = std::make_shared<WhirlFlyToInventorySlotRenderable>(picture, position, target, box);
    // The fit divides by the picture's size: a picture without one has nothing to fly, and the
    // inventory lands a flight that is dead from the start at once.
    if (pw <= 0 || ph <= 0) {
        flight->kill();
        return flight;
    }
    // The smaller ratio keeps the whole picture inside the cell. A 120 by 80 picture in a 60 by 60
    // cell has ratios 0.5 and 0.75, becomes 60 by 40, and its target moves down by 10 to centre
    // it.
    const float scale = std::min(float(box.width()) / float(pw), float(box.height()) / float(ph));
    const int w = int(std::lround(float(pw) * scale)), h = int(std::lround(float(ph) * scale));
    target = {target.x() + (box.width() - w) / 2, target.y() + (box.height() - h) / 2};
    return std::make_shared<WhirlFlyToInventorySlotRenderable>(picture, position, target, math::Dimensions2<int>(w, h));
}

} // namespace tovak::popcap_game::kr_engine
