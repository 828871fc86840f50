/*
 * Registers the two script-made object classes with the object factory at start-up, and picks
 * between them when a script asks for a new object.
 */
#include "game/engine/scripting/LuaRenderableSceneObject.h"

#include "tovak/Factory.h"

namespace tovak::popcap_game::kr_engine {

namespace {
using Plain = LuaRenderableSceneObject<RenderableSceneObject>;
using Material = LuaRenderableSceneObject<MaterialSceneObject>;
// A default object is built just to ask its class name, so the factory's key and the saved name
// come from one function.
const Factory<Plain, 2> plain_factory(Plain().class_name());
const Factory<Material, 2> material_factory(Material().class_name());
} // namespace

std::shared_ptr<RenderableSceneObject> make_script_scene_object(const std::string& name, const std::string& resource,
                                                                bool material)
{
    if (material)
        return std::make_shared<Material>(name, resource);
    return std::make_shared<Plain>(name, resource);
}

} // namespace tovak::popcap_game::kr_engine

// The marker by which every link of the engine core takes this file.
extern "C" const int velmora_engine_script_scene_objects = 1;
