#include "game/engine/objects/DeepLevelListener.h"

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/popcap/RectanglePropertyHolderBase.h"

#include <cstdlib>
#include <string>

namespace tovak::popcap_game::kr_engine {

void DeepLevelListener::on_key_down(popcap::RectanglePropertyHolderBase& holder, int32_t key)
{
    // Only while the listener is active: the editing manager keeps the flag while Ctrl is held, so
    // the plain arrows stay the manager's own.
    if (is_ctrl_down())
        step(holder, key);
}

void DeepLevelListener::step(popcap::PopCapPropertyHolder& holder, int32_t key)
{
    if (key != key_up && key != key_down)
        return;
    properties::Properties* node = holder.properties();
    std::shared_ptr<properties::Property> level = node ? node->find_property("deep_level") : nullptr;
    if (!level)
        return;
    const long value = std::atol(level->value().str().c_str()) + (key == key_up ? 1 : -1);
    level->set_value(std::to_string(value));
}

} // namespace tovak::popcap_game::kr_engine
