/*
 * Turns an item's name into a picture, centres it on a slot and passes it to the inventory's
 * dispatcher as a fading label.
 */
#include "game/play/inventory/InventoryNameLabel.h"

#include "game/engine/base/data/Screen.h"
#include "game/engine/effects/AlphaFaderImageRenderable.h"
#include "game/engine/util/Lookups.h"
#include "game/engine/util/TextImages.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/play/inventory/InventoryGameObject.h"

#include "resources/GameResources.h"
#include "sexy/Image.h"
#include "tovak/popcap/gui/Skin.h"

namespace tovak::popcap_game::kr_engine {

std::shared_ptr<AlphaFaderImageRenderable> show_item_name_label(InventoryGameObject* inventory, const std::string& item,
                                                                const math::Point2<int>& slot,
                                                                const math::Dimensions2<int>& size,
                                                                const math::Vector2<int>& offset)
{
    const auto resources = inventory && inventory->owner() ? resources_of_game(*inventory->owner()) : nullptr;
    const TextImageResources from = text_image_resources(resources);
    const auto image = make_cursor_name_image("inventory", item, from);
    // No picture means no label, and nothing is dispatched.
    if (!image)
        return nullptr;
    const ScreenMetrics screen = screen_metrics();
    auto label = std::make_shared<AlphaFaderImageRenderable>(image, 0, 0.0f, 1.0f, item_name_fade_seconds, false);
    // Half the picture's size is taken off the slot's middle. With screen and label offsets of 0,
    // a slot at x 100 with width 60 and a picture 40 wide, x is 100 + 30 - 20 = 110, so both
    // centres lie at 130.
    label->set_position(
        math::Point2<int>(screen.offset_x + slot.x() + size.width() / 2 + offset.x() - image->GetWidth() / 2,
                          screen.offset_y + slot.y() + size.height() / 2 + offset.y() - image->GetHeight() / 2));
    // The dispatch needs an owner with a session; otherwise the label is still returned, just not
    // dispatched.
    if (inventory && inventory->owner() && inventory->owner()->session())
        inventory->actions_dispatcher().dispatch(RenderableAction(label, 2, 1));
    return label;
}

} // namespace tovak::popcap_game::kr_engine
