#pragma once
// The engine's naming conventions: scene object paths, object pictures and shadows, the sound files
// of the game and of a scene, the sound pattern of a button, the cursor resources; and the
// operations built on them: playing named sounds, setting the cursor, parsing name lists and text
// cursor specifications, asking the script host for functions.
#include "game/engine/base/data/EngineServices.h"

#include "tovak/BasicStrDup.h"

#include <luabind/object_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace Sexy {
class BaseCursorDrawer;
}
namespace tovak::popcap_game {
class GameResources;
}

namespace tovak::popcap_game::kr_engine {

// "root/scenes/<scene>/objects/<object>[/...]": true with both outs set; false, outs untouched,
// for any other form (nothing after "/objects/", another beginning).
bool parse_scene_object_path(const std::string& path, std::string& scene, std::string& object);

// The picture of an object of the scene: the objects folder of the scene and sub-scene, then "/",
// the resource id and ".png"; its shadow: the scene's objects folder, "/", the shadow path, ".png".
std::string object_image_path(const std::string& scene, const std::string& sub_scene, const std::string& resource_id);
std::string object_shadow_image_path(const std::string& scene, const std::string& sub_scene, const std::string& object);

std::string sound_resource_id(const std::string& name);  // "sounds/" + name
std::string cursor_resource_id(const std::string& name); // "cursors/" + name
std::string common_sound_path(const std::string& name);  // data folder + "/sounds/" + name
std::string scene_sound_file_path(const std::string& name, const std::string& scene);
std::string intro_sound_path(const std::string& name); // data folder + "/intro_sound/" + name
// The common sounds folder, "/", the kind and "_button_%state%" ("%state%" is the button's).
std::string button_sound_id(const std::string& kind);
const std::string& default_button_sound_id();
const std::string& in_game_menu_button_sound_id();
const std::string& user_defined_id(); // "user_defined"

// Sounds: play handles, 0 when nothing could be played.
uint32_t play_sound(const std::string& name);
uint32_t play_sound_variant(const std::string& name);
// The scene's sound resource of the name when its resources know it, else the scene's sound file.
uint32_t play_named_sound(const std::string& name, const ActionScene& scene, bool looped, bool voice = false);
double named_sound_length(const std::string& name, const ActionScene& scene);
// Plays a sound name in the scene while the scene lives; empty unless the scene is its game's
// current scene.
std::function<void(const std::string&)> scene_sound_player(const std::shared_ptr<ActionScene>& scene);

// Through the current scene's input handler, else as "set_cursor" on the game's bus; nothing
// without a game.
void set_cursor(const std::string& cursor);
// An image drawer over "cursors/" + name, else a 3-D animation drawer; empty when neither exists.
std::shared_ptr<Sexy::BaseCursorDrawer> make_resource_cursor_drawer(const std::string& cursor,
                                                                    const GameResources& resources);

void set_string_list(std::set<std::string>& names, const std::string& text);
// The last position at or before `start` where the second name occurs in the first; npos if none.
size_t rfind_in_name(const BasicStrDup& name, const BasicStrDup& part, size_t start);
// "text(first, second[, third])": true with the parts trimmed when at least two are found; the
// outs are untouched otherwise (and the third when there is none).
bool parse_text_cursor_spec(const std::string& spec, std::string& first, std::string& second, std::string& third);

// Whether the script object's class gives it a member of that name (a callback such as
// "on_update"); false for a nil member and for an object that is no script object.
bool script_has_member(const luabind::adl::object& script, const std::string& name);

} // namespace tovak::popcap_game::kr_engine
