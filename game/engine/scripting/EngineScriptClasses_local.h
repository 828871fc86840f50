#pragma once
// The script classes of the scene and its objects, joined into the game's script registration.
#include <luabind/luabind.hpp>

namespace tovak::popcap_game::kr_engine {

luabind::scope object_script_class(); // "Object"
// "TextSceneObject", "LuaObject" and "LuaMaterialObject", each an "Object" with methods of its own
luabind::scope scene_object_script_classes();
luabind::scope scene_script_class();    // "Scene" and "Sound"
luabind::scope script_object_classes(); // "Script", "GlobalScript" and "Renderable"
luabind::scope game_script_class();     // "Game" and the free functions of the game
// "TextRenderable", "SpotsPanelRenderable" and "ButtonRenderable", each a "Renderable"
luabind::scope renderable_script_classes();

} // namespace tovak::popcap_game::kr_engine
