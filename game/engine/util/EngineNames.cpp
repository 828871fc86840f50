/*
 * Turns names into paths and resource ids, and carries out the small operations that rest on them.
 * The path builders join strings and don't check that a file exists. The sound and cursor
 * functions try the scene or its resources first and then fall back, to a sound file, the game's
 * dispatcher or another kind of drawer. The parsers write their results after the whole form has
 * been accepted, so a rejected text leaves the caller's strings alone.
 */
#include "game/engine/util/EngineNames.h"

#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/Paths.h"

#include "media/CursorImageDrawer.h"
#include "resources/GameResources.h"
#include "resources/SoundPlayback.h"
#include "resources/SoundResources.h"
#include "resources/SplitList.h"
#include "tovak/popcap/gui/Animation3D.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

const std::string& data_folder()
{
    // Asked for once, on the first call, and kept until the program ends; a later change of the
    // game's data folder is not picked up here.
    static const std::string folder = game_data_folder();
    return folder;
}

std::string trimmed(const std::string& text)
{
    const size_t b = text.find_first_not_of(" \t\r\n");
    // Text of nothing but whitespace must leave here, since substr throws when its start is npos.
    if (b == std::string::npos)
        return {};
    const size_t e = text.find_last_not_of(" \t\r\n");
    return text.substr(b, e - b + 1);
}

} // namespace

bool parse_scene_object_path(const std::string& path, std::string& scene, std::string& object)
{
    static const std::string prefix = "root/scenes/";
    static const std::string objects = "/objects/";
    // For "root/scenes/hall/objects/door/state" the prefix ends at 12, "/objects/" is found at 16
    // and the object begins at 25. The next slash is at 29, which gives "hall" and "door"; what
    // follows the object is ignored.
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    const size_t at = path.find(objects, prefix.size());
    if (at == std::string::npos)
        return false;
    const size_t begin = at + objects.size();
    // Without a further slash find returns npos, the largest size_t, so the minimum is the end of
    // the path.
    const size_t end = std::min(path.find('/', begin), path.size());
    if (end == begin)
        return false;
    scene = path.substr(prefix.size(), at - prefix.size());
    object = path.substr(begin, end - begin);
    return true;
}

std::string object_image_path(const std::string& scene, const std::string& sub_scene, const std::string& resource_id)
{
    return sub_scene_objects_path(scene, sub_scene) + "/" + resource_id + ".png";
}

std::string object_shadow_image_path(const std::string& scene, const std::string& sub_scene, const std::string& object)
{
    // Unlike the picture, the shadow lies under the folder of the scene itself, and the sub-scene
    // goes into the shadow path instead.
    return sub_scene_objects_path(scene, {}) + "/" + shadows_path(sub_scene, object) + ".png";
}

std::string sound_resource_id(const std::string& name) { return "sounds/" + name; }
std::string cursor_resource_id(const std::string& name) { return "cursors/" + name; }
std::string common_sound_path(const std::string& name) { return data_folder() + "/sounds/" + name; }
std::string scene_sound_file_path(const std::string& name, const std::string& scene)
{
    return sub_scene_objects_path(scene, {}) + "/sounds/" + name;
}
std::string intro_sound_path(const std::string& name) { return data_folder() + "/intro_sound/" + name; }
// The "%state%" text is left in the result as it stands: "default" gives the data folder followed
// by "/sounds/default_button_%state%".
std::string button_sound_id(const std::string& kind) { return data_folder() + "/sounds/" + kind + "_button_%state%"; }

const std::string& default_button_sound_id()
{
    static const std::string id = button_sound_id("default");
    return id;
}

const std::string& in_game_menu_button_sound_id()
{
    static const std::string id = button_sound_id("in_game_menu");
    return id;
}

const std::string& user_defined_id()
{
    static const std::string id = "user_defined";
    return id;
}

uint32_t play_sound(const std::string& name)
{
    // Plays once from the common folder at the sound effects' volume. The current scene is not
    // consulted, unlike in play_named_sound.
    return popcap::play_sound_file(common_sound_path(name), false, false, 0);
}

uint32_t play_sound_variant(const std::string& name)
{
    return popcap::play_random_sound_file(common_sound_path(name), false, 0);
}

uint32_t play_named_sound(const std::string& name, const ActionScene& scene, bool looped, bool voice)
{
    const int32_t volume_class = voice ? 2 : 0; // the voices' volume or the sound effects'
    const std::optional<int32_t> id = scene.scene_sound_id(sound_resource_id(name));
    // An id of -1 counts as unknown, just like no id. For "door" the scene is asked for
    // "sounds/door", and failing that the file "door" in the scene's own sounds folder is played
    // with the same loop and volume settings.
    if (id && *id != -1)
        return popcap::play_sound(*id, looped, volume_class);
    return popcap::play_sound_file(scene_sound_file_path(name, scene.scene_name()), looped, false, volume_class);
}

double named_sound_length(const std::string& name, const ActionScene& scene)
{
    const std::optional<int32_t> id = scene.scene_sound_id(sound_resource_id(name));
    // A sound that play_named_sound would play from a file has no resource id and gives 0.0 here,
    // so 0.0 doesn't mean that the sound can't be played.
    return id && *id != -1 ? popcap::sound_length(*id) : 0.0;
}

std::function<void(const std::string&)> scene_sound_player(const std::shared_ptr<ActionScene>& scene)
{
    const ActionGame* game = scene ? scene->owner_game() : nullptr;
    // This is checked once, when the player is made. Later calls test just whether the scene still
    // lives. The caller must test the result before calling it, as calling an empty std::function
    // throws.
    if (!game || game->current_action_scene() != scene)
        return {};
    // Held weakly, so that a stored player doesn't keep a closed scene alive.
    std::weak_ptr<ActionScene> weak = scene;
    return [weak](const std::string& name) {
        if (std::shared_ptr<ActionScene> s = weak.lock())
            play_named_sound(name, *s, false);
    };
}

void set_cursor(const std::string& cursor)
{
    ActionGame* game = current_game();
    if (!game)
        return;
    // The scene has the first say. When there is no scene, or it answers false, the request goes
    // out as an event.
    if (std::shared_ptr<ActionScene> scene = game->current_action_scene())
        if (scene->set_cursor(cursor))
            return;
    if (logic::ActionDispatcher* dispatcher = game->action_dispatcher())
        dispatcher->dispatch(SetCursorEvent(cursor));
}

std::shared_ptr<Sexy::BaseCursorDrawer> make_resource_cursor_drawer(const std::string& cursor,
                                                                    const GameResources& resources)
{
    const std::string id = cursor_resource_id(cursor);
    // The image wins when both resources exist under this id.
    if (std::shared_ptr<Sexy::Image> image = resources.image(id))
        return std::make_shared<Sexy::CursorImageDrawer>(image);
    if (std::shared_ptr<popcap::a3d::Animation> animation = resources.animation(id))
        return std::make_shared<popcap::A3DCursorDrawer>(animation);
    return {};
}

void set_string_list(std::set<std::string>& names, const std::string& text)
{
    std::vector<std::string> parts;
    split_list(parts, text);
    // The new names replace the old ones and are not added to them; the set also merges repeated
    // names.
    names.clear();
    names.insert(parts.begin(), parts.end());
}

size_t rfind_in_name(const BasicStrDup& name, const BasicStrDup& part, size_t start)
{
    // The start limits where a match may begin, not where it ends: for "door" in "door_open_door",
    // 9 gives 0 and 10 gives 10.
    return std::string(name.c_str()).rfind(part.c_str(), start);
}

bool parse_text_cursor_spec(const std::string& spec, std::string& first, std::string& second, std::string& third)
{
    const size_t text = spec.find("text");
    if (text == std::string::npos)
        return false;
    // The 4 steps over the word "text" itself. Characters between the word and the bracket are
    // ignored, as is anything before the word.
    const size_t open = spec.find('(', text + 4);
    if (open == std::string::npos)
        return false;
    // The first closing bracket ends the list, so a part can't contain one.
    const size_t close = spec.find(')', open + 1);
    if (close == std::string::npos)
        return false;
    std::vector<std::string> parts;
    const std::string inside = spec.substr(open + 1, close - open - 1);
    size_t from = 0;
    // There is one more part than there are commas, and empty parts are kept. "gold, Take it "
    // splits at 4 into "gold" and "Take it", while "a," gives "a" and an empty second part, which
    // still counts as two.
    for (;;) {
        const size_t comma = inside.find(',', from);
        parts.push_back(trimmed(inside.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    if (parts.size() < 2)
        return false;
    // From here on the form is accepted. Parts after the third are dropped.
    first = parts[0];
    second = parts[1];
    if (parts.size() > 2)
        third = parts[2];
    return true;
}

bool script_has_member(const luabind::object& script, const std::string& name)
{
    if (!script.is_valid())
        return false;
    // Values that are neither tables nor userdata are turned away before the lookup, because
    // indexing a number or nil is an error in Lua.
    const int type = luabind::type(script);
    if (type != LUA_TTABLE && type != LUA_TUSERDATA)
        return false;
    lua_State* L = script.interpreter();
    // The lookup can run script code and fail halfway. The remembered height lets the handler drop
    // whatever was left on the Lua stack, and the failure then counts as having no such member.
    const int top = lua_gettop(L);
    try {
        // An instance of a script class reads its members through its class.
        const luabind::object member = script[name];
        return luabind::type(member) != LUA_TNIL;
    } catch (const luabind::error&) {
        lua_settop(L, top);
    }
    return false;
}

} // namespace tovak::popcap_game::kr_engine
