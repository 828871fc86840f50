#pragma once
// What scene objects ask of the layers above them, set there at start-up: the test of a condition
// record, the rebuild of the scene's debug layer of input masks. Without a hook a record holding
// no conditions passes, one holding conditions fails, and nothing is rebuilt.
#include "resources/NamedProperties.h"

#include <functional>

namespace tovak::popcap_game::logic {
class BaseScene;
}

namespace tovak::popcap_game::kr_engine {

class RenderableSceneObject;
class SceneObjectRenderableInterface;

using ConditionsTest = std::function<bool(const NamedProperties& record, logic::BaseScene* scene)>;
using InputMaskLayerRefresh = std::function<void(logic::BaseScene& scene)>;

ConditionsTest set_conditions_test(ConditionsTest test); // returns the previous hook
InputMaskLayerRefresh set_input_mask_layer_refresh(InputMaskLayerRefresh refresh);

bool test_object_conditions(const NamedProperties& record, logic::BaseScene* scene);
void refresh_input_mask_layer(logic::BaseScene& scene);

// The two objects, where their renderables are drawn, share a point where both pictures (the input
// mask of a material object, else the renderable's picture, else its whole box) are not clear,
// sampled every 8th pixel over the overlap of their boxes; every pixel when exact.
bool objects_crossing(RenderableSceneObject& first, RenderableSceneObject& second, bool exact = false);
// The same test of an object against a renderable that stands in no object (a script's).
bool objects_crossing(RenderableSceneObject& object, SceneObjectRenderableInterface& renderable, bool exact = false);

} // namespace tovak::popcap_game::kr_engine
