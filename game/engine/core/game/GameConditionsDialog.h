#pragma once
// The developer tools' dialog of a scene's start conditions: it shows the conditions the current
// scene depends on with their state now, lets the developer change the values and answers whether
// they are to be applied. The engine installs none; the developer tools put theirs in place.
#include "game/engine/base/data/LevelData.h"

#include <memory>

namespace tovak::popcap_game::kr_engine {

class GameConditionsDialog {
public:
    virtual ~GameConditionsDialog() = default;
    // May change the values of the list; true to apply them, false when cancelled.
    virtual bool edit(SceneDependencies& dependencies) = 0;
};

// Null until one is installed (and again after installing null).
void set_game_conditions_dialog(std::shared_ptr<GameConditionsDialog> dialog);
std::shared_ptr<GameConditionsDialog> game_conditions_dialog();

} // namespace tovak::popcap_game::kr_engine
