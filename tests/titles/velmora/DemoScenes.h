#pragma once
// The demo's scenes as its scenarios name them (xml/scenario.xml in the mounted packages), so that
// a test that walks "every scene" walks the one written tomorrow too: each scene that has its level
// file (xml/levels/<scene>.xml), once, with the level set (the scenario's part: "main", "bonus")
// that plays it first, in the file's order. The scenario's places without a level of their own
// (the map's garden, not yet playable) are left out.
// What a scene holds for the player is read from its level and its scripts in the same way
// (demo_scene_content): the things to find, to take and to use, and the ways out.
#include "tests/game/logic/DemoPackages.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace titletest {

struct DemoScene {
    std::string level_set, name;
};

inline std::vector<DemoScene> demo_scenes()
{
    std::vector<DemoScene> found;
    std::vector<uint8_t> bytes;
    pugi::xml_document doc;
    if (!logictest::read_packaged_file("xml/scenario.xml", bytes) || !doc.load_buffer(bytes.data(), bytes.size()))
        return found;
    for (const pugi::xml_node part : doc.child("root").children())
        for (const pugi::xml_node scene : part.child("scenario").child("scenes").children()) {
            const std::string name = scene.name();
            std::vector<uint8_t> level;
            if (std::none_of(found.begin(), found.end(), [&](const DemoScene& s) { return s.name == name; }) &&
                logictest::read_packaged_file("xml/levels/" + name + ".xml", level))
                found.push_back({part.name(), name});
        }
    return found;
}

// The names of a list of the level data, "a; b".
inline std::vector<std::string> demo_list(const std::string& list)
{
    std::vector<std::string> out;
    std::stringstream in(list);
    std::string part;
    while (std::getline(in, part, ';')) {
        const size_t first = part.find_first_not_of(" \t\r\n");
        const size_t last = part.find_last_not_of(" \t\r\n");
        if (first != std::string::npos)
            out.push_back(part.substr(first, last - first + 1));
    }
    return out;
}

// What an object of a scene is to the player.
enum class DemoRole {
    scenery, // only shows (the backdrop, a picture that stands in for another)
    find,    // found by its name, its kind or its contour, or flown into the circles
    item,    // taken into the inventory or into the hand
    use,     // clicked (a button, a close-up, the circles, an object with actions of its own) or used on
};

struct DemoThing {
    std::string name, object_type, type_name; // type_name: the kind an item found by its kind counts for
    DemoRole role = DemoRole::scenery;
    bool shown_at_start = false;
    std::string container; // the close-up that shows it, which places it: empty for one the scene places
};

struct DemoSceneContent {
    std::vector<DemoThing> things; // the level's objects, in its order
    std::vector<std::string> exits;
    // The things of one of the roles that the scene itself places (none inside a close-up).
    std::vector<std::string> placed(std::initializer_list<DemoRole> roles) const
    {
        std::vector<std::string> out;
        for (const DemoThing& t : things)
            if (t.container.empty() && std::find(roles.begin(), roles.end(), t.role) != roles.end())
                out.push_back(t.name);
        return out;
    }
};

// The buttons the scripts a level starts answer by name: each script of lua/main.lua that defines
// one of the classes, read for its `button == 'name'`.
inline std::set<std::string> demo_script_buttons(const std::set<std::string>& classes)
{
    std::set<std::string> buttons;
    std::vector<uint8_t> bytes;
    if (classes.empty() || !logictest::read_packaged_file("lua/main.lua", bytes))
        return buttons;
    const std::string main(bytes.begin(), bytes.end());
    const std::regex required(R"(require\(\s*'([^']+)'\s*\))"), defined(R"(class\s+'(\w+)')"),
        answered(R"(button\s*==\s*'(\w+)')");
    for (auto r = std::sregex_iterator(main.begin(), main.end(), required); r != std::sregex_iterator(); ++r) {
        std::vector<uint8_t> script_bytes;
        if (!logictest::read_packaged_file((*r)[1].str(), script_bytes))
            continue;
        const std::string script(script_bytes.begin(), script_bytes.end());
        bool started = false;
        for (auto c = std::sregex_iterator(script.begin(), script.end(), defined); c != std::sregex_iterator(); ++c)
            started = started || classes.count((*c)[1].str());
        if (started)
            for (auto b = std::sregex_iterator(script.begin(), script.end(), answered); b != std::sregex_iterator();
                 ++b)
                buttons.insert((*b)[1].str());
    }
    return buttons;
}

// The scene's things and exits as its level (xml/levels/<scene>.xml) and its scripts make them;
// empty for a scene without a level.
inline DemoSceneContent demo_scene_content(const std::string& scene)
{
    DemoSceneContent content;
    std::vector<uint8_t> bytes;
    pugi::xml_document level;
    if (!logictest::read_packaged_file("xml/levels/" + scene + ".xml", bytes) ||
        !level.load_buffer(bytes.data(), bytes.size()))
        return content;
    const pugi::xml_node root = level.child("root").child("scenes").child(scene.c_str());
    content.exits = demo_list(root.child("params").child("exit_rects").attribute("rects").value());
    const pugi::xml_node objects = root.child("objects");
    std::set<std::string> used_on, in_circles, classes;
    std::vector<std::pair<std::string, std::string>> in_containers; // item, container
    for (const pugi::xpath_node& user : level.select_nodes("//*[@objects]"))
        for (const std::string& target : demo_list(user.node().attribute("objects").value()))
            used_on.insert(target);
    for (const pugi::xpath_node& started : level.select_nodes("//start_script[@class_name]"))
        classes.insert(started.node().attribute("class_name").value());
    const std::set<std::string> script_buttons = demo_script_buttons(classes);
    for (const pugi::xml_node object : objects.children()) {
        for (const std::string& item : demo_list(object.child("circles").attribute("items").value()))
            in_circles.insert(item);
        for (const std::string& item : demo_list(object.child("container").attribute("items").value()))
            in_containers.emplace_back(item, object.name());
    }
    static const std::set<std::string> found{"item_by_name", "item_by_type", "item_by_contour"},
        taken{"inventory_item", "object_in_hand"}, clicked{"button", "container", "circles"};
    for (const pugi::xml_node object : objects.children()) {
        // A node without a type and a picture of its own (a close-up's content, the zooms) is no object.
        if (object.type() != pugi::node_element || !object.attribute("object_type"))
            continue;
        DemoThing thing{object.name(), object.attribute("object_type").value(), object.attribute("type_name").value()};
        thing.shown_at_start = std::string(object.attribute("visible").value()) == "true";
        for (const auto& [item, container] : in_containers)
            if (item == thing.name)
                thing.container = container;
        if (found.count(thing.object_type) || in_circles.count(thing.name))
            thing.role = DemoRole::find;
        else if (taken.count(thing.object_type))
            thing.role = DemoRole::item;
        else if (clicked.count(thing.object_type) || object.child("actions").first_child() || object.child("states") ||
                 used_on.count(thing.name) || script_buttons.count(thing.name))
            thing.role = DemoRole::use;
        content.things.push_back(std::move(thing));
    }
    return content;
}

} // namespace titletest
