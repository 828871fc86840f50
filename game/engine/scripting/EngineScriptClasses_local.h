#pragma once
// The script classes of the scene and its objects, joined into the game's script registration.
#include <luabind/luabind.hpp>

namespace tovak::popcap_game::kr_engine {

luabind::scope game_script_class();  // "Game"
luabind::scope scene_script_class(); // "Scene"
// "LuaRenderableController" and "LuaObjectController"
luabind::scope controller_script_classes();
luabind::scope script_object_classes(); // "Script", "MiniGame" and "GlobalScript"
luabind::scope object_script_class();   // "Object"
// "TextSceneObject", "LuaObject" and "LuaMaterialObject", each an "Object" with methods of its own
luabind::scope scene_object_script_classes();
luabind::scope renderable_script_class(); // "Renderable"
// "TextRenderable", "SpotsPanelRenderable" and "ButtonRenderable", each a "Renderable"
luabind::scope renderable_script_classes();

} // namespace tovak::popcap_game::kr_engine
