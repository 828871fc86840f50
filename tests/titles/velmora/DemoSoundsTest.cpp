// Every sound the demo can play, opened from its built packages as the game opens a sound: the
// sounds its levels name (play_sound commands, the ambient groups, the containers' opening and
// closing sounds, the keys of a close-up's keypad), those its scripts play, the buttons' sounds of
// every property file of every language, and the sounds the code plays by names of its own for what
// the content holds (the pick-ups, the hint and its pointer at an exit, the item in hand flying
// back, the close-up's close button, the inventory panel, the menus', the dialogs', the diary's and
// the interface's buttons). The content is read whole, file by file, so that a scene or a screen
// added later is checked as well. Each sound must open, also with its path in capitals, and hold
// some sound rather than a silent placeholder.
#include "tests/game/logic/DemoPackages.h"

#include "game/engine/util/EngineNames.h"
#include "game/logic/Paths.h"

#include "media/DSoundManager.h"
#include "paklib/PakApi.h"
#include "resources/SoundResources.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tovak::popcap_game::kr_engine::game_data_folder;
using tovak::popcap_game::kr_engine::read_objects_folder_table;
namespace kr_engine = tovak::popcap_game::kr_engine;

// The states a button plays its "%state%" sound in.
const char* const button_states[] = {"selected", "deselected", "activated", "deactivated"};

// A sound path and what names it.
using Named = std::map<std::string, std::set<std::string>>;

std::string packaged_text(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!logictest::read_packaged_file(path, bytes))
        return {};
    return std::string(bytes.begin(), bytes.end());
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Files below a packaged folder whose names end in the suffix, by their path (the packages keep
// their names in capitals).
void packaged_files(const std::string& folder, const std::string& suffix, std::vector<std::string>& out)
{
    paklib::FindData found;
    paklib::FindHandle search = paklib::pak_find_first_file(folder + "/*", found);
    if (search == paklib::INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string path = folder + "/" + lower(found.file_name);
        if (found.file_name == "." || found.file_name == "..")
            continue;
        if (found.file_attributes & paklib::FILE_ATTRIBUTE_DIRECTORY)
            packaged_files(path, suffix, out);
        else if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(path);
    } while (paklib::pak_find_next_file(search, found));
    paklib::pak_find_close(search);
}

std::vector<std::string> split_list(const std::string& text)
{
    std::vector<std::string> words;
    std::stringstream in(text);
    for (std::string word; std::getline(in, word, ';');) {
        word.erase(0, word.find_first_not_of(" \t"));
        word.erase(word.find_last_not_of(" \t") + 1);
        if (!word.empty())
            words.push_back(word);
    }
    return words;
}

struct Sounds {
    Named named;
    std::map<std::string, std::string> folders; // the scenes' object folders, from the scenario

    std::string scene_folder(const std::string& scene) const
    {
        auto found = folders.find(scene);
        return found != folders.end() ? found->second : game_data_folder() + "/objects/" + scene;
    }
    void common(const std::string& name, const std::string& by)
    {
        named[kr_engine::common_sound_path(name)].insert(by);
    }
    void scene(const std::string& scene, const std::string& name, const std::string& by)
    {
        named[scene_folder(scene) + "/sounds/" + name].insert(by);
    }
    void button(const std::string& pattern, const std::string& by)
    {
        for (const char* state : button_states)
            named[std::regex_replace(pattern, std::regex("%state%"), state)].insert(by);
    }
};

// A level's scenes: the play_sound commands and ambient groups are the scene's sounds; a container
// plays its opening and closing sounds (common ones unless it says otherwise); items to find by name
// or by contour and items to take into the inventory play the engine's pick-up sounds.
void level_sounds(const std::string& file, Sounds& sounds)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(packaged_text(file).c_str())) << file;
    for (pugi::xml_node scene : doc.child("root").child("scenes").children()) {
        const std::string name = scene.name();
        const std::string by = file + ": " + name;
        for (pugi::xpath_node found : scene.select_nodes(".//play_sound"))
            sounds.scene(name, found.node().attribute("name").value(), by + " play_sound");
        for (pugi::xpath_node found : scene.select_nodes(".//sounds//*[@sounds]"))
            for (const std::string& sound : split_list(found.node().attribute("sounds").value()))
                sounds.scene(name, sound, by + " ambient group " + found.node().name());
        for (pugi::xpath_node found : scene.select_nodes(".//*[@sound]"))
            sounds.button(found.node().attribute("sound").value(), by + " " + found.node().name());
        // A close-up's keypad plays its keys' sounds from the scene's sounds.
        for (pugi::xpath_node found : scene.select_nodes(".//enter_password")) {
            std::vector<std::string> keys = {"submit", "erase"};
            for (int digit = 0; digit <= 9; ++digit)
                keys.push_back("number_" + std::to_string(digit));
            for (const std::string& key : keys)
                for (const char* state : button_states)
                    sounds.scene(name, "password_buttons/" + key + "_" + state,
                                 by + " keypad " + found.parent().name());
        }
        for (pugi::xpath_node found : scene.select_nodes(".//*[@object_type]")) {
            const pugi::xml_node object = found.node();
            const std::string type = object.attribute("object_type").value();
            const std::string what = by + " " + object.name();
            if (type == "container") {
                const pugi::xml_node container = object.child("container");
                const bool common = container.attribute("sound_is_common").as_bool(true);
                for (const auto& [key, fallback] : {std::pair{"sound_open_name", "container_open"},
                                                    std::pair{"sound_close_name", "container_close"}}) {
                    const std::string sound = container.attribute(key).as_string(fallback);
                    if (common)
                        sounds.common(sound, what);
                    else
                        sounds.scene(name, sound, what);
                }
            } else if (type == "item_by_name") {
                sounds.common("take_item_by_name", what);
            } else if (type == "item_by_contour") {
                sounds.common("take_item_by_contour", what);
            } else if (type == "inventory_item") {
                sounds.common("take_inventory_item", what);
            }
        }
    }
}

// A script's sound calls: "sound" and "play_sound" on a scene play the scene's sounds (a scene
// script is named after its scene), "play_common_sound" the common ones.
void script_sounds(const std::string& file, Sounds& sounds)
{
    const std::string text = packaged_text(file);
    const size_t slash = file.rfind('/');
    const std::string stem = file.substr(slash + 1, file.size() - slash - 5);
    const std::regex call(R"(\b(play_common_sound|play_sound|sound)\s*\(\s*['"]([^'"]+)['"])");
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
        const std::string function = (*it)[1], sound = (*it)[2];
        if (function == "play_common_sound") {
            sounds.common(sound, file);
        } else {
            EXPECT_TRUE(sounds.folders.count(stem)) << file << " plays the scene sound " << sound << " outside a scene";
            sounds.scene(stem, sound, file);
        }
    }
}

// A property file's buttons name their "%state%" sounds; its interface holds the hint button, which
// sounds when it hints and when it is charged again, and the inventory, whose panel sounds as it
// slides open and shut.
void property_sounds(const std::string& file, Sounds& sounds)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(packaged_text(file).c_str())) << file;
    for (pugi::xpath_node found : doc.select_nodes("//*[@sound]"))
        sounds.button(found.node().attribute("sound").value(), file + ": " + found.node().name());
    // A skin's button may name its pattern in a "sound" node of its own.
    for (pugi::xpath_node found : doc.select_nodes("//sound[@path]"))
        sounds.button(found.node().attribute("path").value(), file + ": " + found.parent().name() + "/sound");
    const pugi::xml_node interface = doc.child("root").child("gui").child("interface");
    if (interface.child("hint")) {
        sounds.common("hint", file + ": hint");
        sounds.common("recharged", file + ": hint");
    }
    if (interface.child("inventory")) {
        sounds.common("inventory_open", file + ": inventory");
        sounds.common("inventory_close", file + ": inventory");
    }
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The sounds the code plays by names of its own, for what the demo holds: the menus' buttons (the
// plain ones, the difficulty's choice among them, and those of the in-game menus), the interface's
// menu and mirror buttons, the options' boxes and sliders, the dialogs' and the diary's buttons, the
// close-up's close button, the hint pointing at an exit, the item in hand flying back, pointing at
// its target or used where it does nothing, the task list's scroll, the miss click and the global
// map's walk.
void code_sounds(Sounds& sounds)
{
    sounds.button(kr_engine::default_button_sound_id(), "the menus' buttons");
    sounds.button(kr_engine::in_game_menu_button_sound_id(), "the in-game menus' buttons");
    sounds.button(kr_engine::button_sound_id("game_menu"), "the interface's menu button");
    sounds.button(kr_engine::button_sound_id("mirror"), "the interface's mirror button");
    sounds.button("data/sounds/options_checkbox_%state%", "the options' boxes");
    sounds.button("data/sounds/dialog_button_%state%", "the dialogs' buttons and answers");
    sounds.button("data/sounds/diary_switch_page_button_%state%", "the diary's and the guide's page buttons");
    sounds.button(kr_engine::common_sound_path("container_close_button_%state%"), "the close-up's close button");
    for (const char* test : {"data/sounds/test_sfx_volume", "data/sounds/test_voice_volume"})
        sounds.named[test].insert("the options' sliders");
    for (const char* name :
         {"hint_exits", "object_in_hand_fly_back", "item_in_hand_fly_back", "item_in_hand_target_hint",
          "inventory_item_miss_target", "global_map_walk", "tasks_scroll"})
        sounds.common(name, "the code");
    // A click that finds nothing plays one of the numbered variants, of which the first must be there.
    sounds.common("miss_click_0", "a click on nothing");
}

TEST(DemoSounds, EverySoundTheDemoPlaysOpensFromItsPackages)
{
    Sounds sounds;
    std::vector<std::string> levels, scripts;
    for (const char* language : {"de", "en"}) {
        logictest::DemoPackages packages(language);
        ASSERT_TRUE(packages.mounted());
        // Every property file of the language's packages and of the common one, the levels aside.
        std::vector<std::string> files;
        packaged_files("xml", ".xml", files);
        packaged_files(std::string("xml_") + language, ".xml", files);
        for (const std::string& file : files)
            if (file.rfind("xml/levels/", 0) != 0)
                property_sounds(file, sounds);
    }
    logictest::DemoPackages packages("en");
    ASSERT_TRUE(packages.mounted());
    sounds.folders = read_objects_folder_table();
    packaged_files("xml/levels", ".xml", levels);
    packaged_files("lua", ".lua", scripts);
    ASSERT_FALSE(levels.empty());
    ASSERT_FALSE(scripts.empty());
    for (const std::string& level : levels)
        level_sounds(level, sounds);
    for (const std::string& script : scripts)
        script_sounds(script, sounds);
    code_sounds(sounds);

    // Each kind of naming was read: a level's command, an ambient group, a container's default, a
    // pick-up, a keypad's key, a script's call, a property file's interface and the menus' buttons.
    for (const char* path : {"data/objects/Manor\\Hall/sounds/lamp_switch", "data/objects/Manor\\Cellar/sounds/wind",
                             "data/sounds/container_open", "data/sounds/take_item_by_name",
                             "data/objects/Manor\\Attic/sounds/password_buttons/number_7_selected",
                             "data/objects/Manor\\Cellar/sounds/voice_squeak", "data/sounds/hint",
                             "data/sounds/in_game_menu_button_activated"})
        EXPECT_TRUE(sounds.named.count(path)) << path;

    Sexy::DSoundManager::Options silent;
    silent.window = false;
    silent.update_thread = false;
    Sexy::DSoundManager manager(silent);
    Sexy::SoundManager* previous = tovak::popcap::sound_system();
    Sexy::MusicInterface* previous_music = tovak::popcap::music_system();
    tovak::popcap::set_sound_system(&manager, previous_music);
    tovak::popcap::forget_failed_sounds();
    for (const auto& [path, by] : sounds.named) {
        std::string names;
        for (const std::string& one : by)
            names += "\n  named by " + one;
        const int32_t id = tovak::popcap::acquire_sound(path, false);
        EXPECT_NE(id, -1) << "cannot open " << tovak::popcap::normalized_sound_path(path) << names;
        if (id == -1)
            continue;
        EXPECT_GT(tovak::popcap::sound_length(id), 0.02) << path << " is silent" << names;
        tovak::popcap::release_sound(id);
        const int32_t in_capitals = tovak::popcap::acquire_sound(upper(path), false);
        EXPECT_NE(in_capitals, -1) << "cannot open " << upper(path);
        tovak::popcap::release_sound(in_capitals);
    }
    tovak::popcap::forget_failed_sounds();
    tovak::popcap::set_sound_system(previous, previous_music);
}

} // namespace
