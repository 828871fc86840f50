#pragma once
// The label that names the selected item over its panel slot in touch mode: the item's cursor name
// in the "inventory" cursor text style, fading in over a quarter second, centred on the slot moved
// by an offset, handed to the screen's top render layer.
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/Vector2.h"

#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

class AlphaFaderImageRenderable;
class InventoryGameObject;

constexpr float item_name_fade_seconds = 0.25f;

// `slot` is the slot's window rectangle (the control's absolute position already added); empty
// when the item's name makes no picture.
std::shared_ptr<AlphaFaderImageRenderable> show_item_name_label(InventoryGameObject* inventory, const std::string& item,
                                                                const math::Point2<int>& slot,
                                                                const math::Dimensions2<int>& size,
                                                                const math::Vector2<int>& offset);

} // namespace tovak::popcap_game::kr_engine
