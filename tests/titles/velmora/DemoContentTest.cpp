// The demo's story as its built packages hold it, taken from the files themselves so that the next
// scene, object or text is covered the day it is written:
// - every flag (scene mark, global mark, counter) that a level, the scenario or a script sets is
//   read by something (but for the few that only record that a list ran), and every one read is
//   set somewhere;
// - every object a task, a hint or a guide page names is in its scene and can be reached by play
//   (shown from the start, or shown by something of the scene);
// - every guide page's steps name the objects (or exits) they are about, in the order the scene's
//   content lets the player use them;
// - no object of a scene that takes clicks lies under a button of the interface, in the wide layout
//   or the 4:3 one.
//
// The forms recognised (an element's name may carry a number, "set_mark_2"):
//   sets  <set_mark name>, <reset_mark name>                 a mark of the scene
//         <set_global_mark name>, <reset_global_mark name>   a global mark
//         <inc_counter name>, <dec_counter name>             a counter
//         Lua :set_mark('x'), :set_global_mark('x'), :inc_counter('x')
//   reads <have_marks keys>, <have_not_marks keys>           marks of the scene
//         <have_global_marks keys>, <have_not_global_marks keys>
//         <counter_value counter_name>
//         Lua :have_mark('x'), :have_global_mark('x'), :counter('x')
// A guide step names what it is about in its attributes: <li object="a; b"> or <li exit="to_x">.
#include "tests/game/logic/DemoPackages.h"
#include "tests/titles/velmora/DemoScenes.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_text(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!logictest::read_packaged_file(path, bytes))
        return {};
    return std::string(bytes.begin(), bytes.end());
}

bool read_document(const std::string& path, pugi::xml_document& doc)
{
    const std::string text = read_text(path);
    return !text.empty() && doc.load_buffer(text.data(), text.size());
}

// "set_mark_2" is a second "set_mark" of one action list.
std::string kind_of(const std::string& element)
{
    const size_t under = element.rfind('_');
    if (under != std::string::npos && under + 1 < element.size() &&
        std::all_of(element.begin() + long(under) + 1, element.end(), [](char c) { return std::isdigit(c); }))
        return element.substr(0, under);
    return element;
}

// The scenes of every level set of the scenario, in the scenario's order, each once.
std::vector<std::string> scenario_scenes(const pugi::xml_document& scenario)
{
    std::vector<std::string> scenes;
    for (const pugi::xpath_node& found : scenario.select_nodes("/root/*/scenario/scenes/*"))
        if (std::find(scenes.begin(), scenes.end(), found.node().name()) == scenes.end())
            scenes.push_back(found.node().name());
    return scenes;
}

struct Demo {
    pugi::xml_document scenario;
    std::map<std::string, pugi::xml_document> levels; // by scene, the scenes that have a level file
    std::map<std::string, std::string> scripts;       // the Lua package's files, by path

    bool load()
    {
        if (!read_document("xml/scenario.xml", scenario))
            return false;
        std::vector<std::string> scenes = scenario_scenes(scenario);
        scenes.push_back("common_scene");
        for (const std::string& scene : scenes) {
            const std::string text = read_text("xml/levels/" + scene + ".xml");
            if (text.empty())
                continue; // a scene of the scenario the demo does not build
            if (!levels[scene].load_buffer(text.data(), text.size()))
                return false;
        }
        const std::string main = read_text("lua/main.lua");
        if (main.empty())
            return false;
        scripts["lua/main.lua"] = main;
        static const std::regex required(R"(require\('([^']+)'\))");
        for (std::sregex_iterator it(main.begin(), main.end(), required), end; it != end; ++it)
            scripts[(*it)[1]] = read_text((*it)[1]);
        return levels.count("hall") && levels.count("cellar");
    }
    pugi::xml_node scene_node(const std::string& scene) const
    {
        auto found = levels.find(scene);
        return found == levels.end() ? pugi::xml_node()
                                     : found->second.child("root").child("scenes").child(scene.c_str());
    }
};

// A flag by its kind and name: "mark hall:door_unlocked", "global lamp_lit", "counter hall_visits".
using Flags = std::map<std::string, std::set<std::string>>; // flag -> where

void collect_xml_flags(const pugi::xml_node& node, const std::string& scene, const std::string& where, Flags& sets,
                       Flags& reads)
{
    const std::string kind = kind_of(node.name());
    const auto add = [&](Flags& to, const std::string& prefix, const std::string& list) {
        for (const std::string& name : titletest::demo_list(list))
            to[prefix + name].insert(where);
    };
    if (kind == "set_mark" || kind == "reset_mark")
        add(sets, "mark " + scene + ":", node.attribute("name").value());
    else if (kind == "set_global_mark" || kind == "reset_global_mark")
        add(sets, "global ", node.attribute("name").value());
    else if (kind == "inc_counter" || kind == "dec_counter")
        add(sets, "counter ", node.attribute("name").value());
    else if (kind == "have_marks" || kind == "have_not_marks")
        add(reads, "mark " + scene + ":", node.attribute("keys").value());
    else if (kind == "have_global_marks" || kind == "have_not_global_marks")
        add(reads, "global ", node.attribute("keys").value());
    else if (kind == "counter_value")
        add(reads, "counter ", node.attribute("counter_name").value());
    for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_element)
            collect_xml_flags(child, scene, where, sets, reads);
}

// A scene's script reads and sets the marks of the scene it runs in: the one whose level starts it.
void collect_lua_flags(const std::string& text, const std::string& file, const std::vector<std::string>& scenes,
                       Flags& sets, Flags& reads)
{
    static const std::regex call(
        R"(:(set_mark|set_global_mark|inc_counter|have_mark|have_global_mark|counter)\('([^']+)'\))");
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
        const std::string what = (*it)[1], name = (*it)[2];
        const bool global = what.find("global") != std::string::npos;
        const bool counter = what.find("counter") != std::string::npos;
        const bool set = what.rfind("set_", 0) == 0 || what == "inc_counter";
        std::vector<std::string> flags;
        if (counter)
            flags.push_back("counter " + name);
        else if (global)
            flags.push_back("global " + name);
        else
            for (const std::string& scene : scenes)
                flags.push_back("mark " + scene + ":" + name);
        for (const std::string& flag : flags)
            (set ? sets : reads)[flag].insert(file);
    }
}

// The scenes whose level starts a script of the file's classes.
std::vector<std::string> scenes_running(const Demo& demo, const std::string& script)
{
    static const std::regex declared(R"(class '([A-Za-z_0-9]+)')");
    std::set<std::string> classes;
    for (std::sregex_iterator it(script.begin(), script.end(), declared), end; it != end; ++it)
        classes.insert((*it)[1]);
    std::vector<std::string> scenes;
    for (const auto& [scene, doc] : demo.levels)
        for (const pugi::xpath_node& start : doc.select_nodes("//*[@class_name]"))
            if (classes.count(start.node().attribute("class_name").value()))
                scenes.push_back(scene);
    return scenes;
}

// The English packages mounted and the story's files read from them.
class DemoContent : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(packages.mounted());
        ASSERT_TRUE(demo.load());
    }
    logictest::DemoPackages packages{"en"};
    Demo demo;
};

TEST_F(DemoContent, EveryFlagSetIsReadAndEveryFlagReadIsSet)
{
    Flags sets, reads;
    for (const auto& [scene, doc] : demo.levels)
        collect_xml_flags(doc.document_element(), scene, "xml/levels/" + scene + ".xml", sets, reads);
    collect_xml_flags(demo.scenario.document_element(), "", "xml/scenario.xml", sets, reads);
    for (const auto& [file, text] : demo.scripts) {
        EXPECT_FALSE(text.empty()) << file;
        collect_lua_flags(text, file, scenes_running(demo, text), sets, reads);
    }
    // Some of each form is found, so that a renamed form does not pass by finding nothing.
    for (const char* flag : {"mark hall:door_unlocked", "global lamp_lit", "counter hall_visits"}) {
        EXPECT_TRUE(sets.count(flag)) << flag;
        EXPECT_TRUE(reads.count(flag)) << flag;
    }
    EXPECT_TRUE(reads["global lamp_lit"].count("lua/scenes/hall.lua"));
    // The visit lists' counters and the start-of-game mark record that those lists ran: nothing of
    // the play reads them, the engine's tests and the developers' marks panel do.
    const std::set<std::string> records{"counter attic_visits", "counter hall_entries", "global game_started"};
    for (const std::string& record : records)
        EXPECT_TRUE(sets.count(record) && !reads.count(record)) << record << " is no longer a record only";
    for (const auto& [flag, where] : sets)
        EXPECT_TRUE(reads.count(flag) || records.count(flag))
            << flag << " is set (" << testing::PrintToString(where) << ") and read nowhere";
    for (const auto& [flag, where] : reads)
        EXPECT_TRUE(sets.count(flag)) << flag << " is read (" << testing::PrintToString(where) << ") and set nowhere";
}

// What a scene's content gives and needs, object by object: an object's "facts" are the marks its
// actions set, the objects they show or take and the containers they open; its needs are the marks
// its conditions test (in their positive form), the items it wants in the inventory, and its being
// shown when it starts hidden. An inventory item's use on a target, a mini-game or skipable block an
// object starts, and the content of a container an object opens, count as that object's doing.
struct SceneChain {
    std::map<std::string, pugi::xml_node> objects;         // by name
    std::map<std::string, std::set<std::string>> gives;    // object -> facts
    std::map<std::string, std::set<std::string>> needs;    // object -> facts
    std::map<std::string, std::set<std::string>> shown_by; // hidden object -> objects that show it
    std::map<std::string, pugi::xml_node> exits;           // by name
    std::set<std::string> shown_by_scene;                  // objects the scene's own lists show

    void read(const pugi::xml_node& scene)
    {
        for (const pugi::xml_node& object : scene.child("objects").children())
            if (object.type() == pugi::node_element && object.attribute("object_type"))
                objects[object.name()] = object;
        for (const pugi::xml_node& exit : scene.child("params").child("exit_rects").children())
            exits[exit.name()] = exit;
        for (const auto& [name, object] : objects)
            walk(object, name);
        // The lists a mini-game, a block or a container of an object ends with are the object's.
        for (const auto& [name, object] : objects) {
            for (const pugi::xpath_node& start : object.select_nodes(".//*"))
                if (const std::string kind = kind_of(start.node().name());
                    kind == "start_mini_game" || kind == "enter_skipable_block") {
                    const std::string started = start.node().attribute("name").value();
                    walk(scene.child("mini_games").child(started.c_str()), name);
                    walk(scene.child("stored_actions").child("skipable_blocks").child(started.c_str()), name);
                }
            if (const pugi::xml_node container = object.child("container"))
                for (const std::string& item : titletest::demo_list(container.attribute("items").value()))
                    shown_by[item].insert(name);
            // An item used on a target: the target's use waits for the item.
            for (const char* uses : {"inventory_actions", "use_on_objects"})
                for (const pugi::xml_node& target : object.child(uses).children())
                    if (target.type() == pugi::node_element)
                        needs[target.name()].insert("item " + name);
        }
        for (const char* list : {"on_start", "on_visit", "on_complete", "necessary_objects_by_name_taked"})
            for (const pugi::xpath_node& show : scene.child("stored_actions").child(list).select_nodes(".//*"))
                if (kind_of(show.node().name()) == "show_object")
                    shown_by_scene.insert(show.node().attribute("name").value());
        for (const pugi::xpath_node& trigger : scene.child("triggers").select_nodes(".//*"))
            if (kind_of(trigger.node().name()) == "show_object")
                shown_by_scene.insert(trigger.node().attribute("name").value());
    }
    void walk(const pugi::xml_node& node, const std::string& object)
    {
        if (!node)
            return;
        const std::string kind = kind_of(node.name());
        const auto each = [&](const char* attribute, const std::function<void(const std::string&)>& f) {
            for (const std::string& name : titletest::demo_list(node.attribute(attribute).value()))
                f(name);
        };
        if (kind == "set_mark" || kind == "set_global_mark")
            each("name", [&](const std::string& n) { gives[object].insert("mark " + n); });
        else if (kind == "show_object" || kind == "take_object")
            each("name", [&](const std::string& n) { shown_by[n].insert(object); });
        else if (kind == "open_container")
            each("name", [&](const std::string& n) { gives[object].insert("open " + n); });
        else if (kind == "have_marks" || kind == "have_global_marks")
            each("keys", [&](const std::string& n) { needs[object].insert("mark " + n); });
        else if (kind == "item_in_inventory")
            each("name", [&](const std::string& n) { needs[object].insert("item " + n); });
        for (const pugi::xml_node& child : node.children())
            if (child.type() == pugi::node_element)
                walk(child, object);
    }
    // Whether the object comes into play: shown from the start, or shown by something of the scene.
    bool reachable(const std::string& name) const
    {
        auto found = objects.find(name);
        if (found == objects.end())
            return false;
        const pugi::xml_attribute visible = found->second.attribute("visible");
        return !visible || visible.as_bool() || shown_by.count(name) || shown_by_scene.count(name);
    }
    // The objects whose doing the object's use waits for, directly.
    std::set<std::string> prerequisites(const std::string& name) const
    {
        std::set<std::string> out;
        std::set<std::string> wanted;
        if (auto n = needs.find(name); n != needs.end())
            wanted = n->second;
        for (const auto& [other, facts] : gives)
            for (const std::string& fact : facts)
                if (other != name && wanted.count(fact))
                    out.insert(other);
        for (const std::string& fact : wanted)
            if (fact.rfind("item ", 0) == 0 && objects.count(fact.substr(5)) && fact.substr(5) != name)
                out.insert(fact.substr(5));
        if (auto shown = shown_by.find(name); shown != shown_by.end() && !reachable_from_start(name))
            for (const std::string& other : shown->second)
                if (other != name)
                    out.insert(other);
        // The content of a container waits for whoever opens the container.
        for (const auto& [container_name, object] : objects)
            if (const pugi::xml_node container = object.child("container"))
                for (const std::string& item : titletest::demo_list(container.attribute("items").value()))
                    if (item == name)
                        for (const auto& [opener, facts] : gives)
                            if (facts.count("open " + container_name))
                                out.insert(opener);
        return out;
    }
    bool reachable_from_start(const std::string& name) const
    {
        auto found = objects.find(name);
        if (found == objects.end())
            return false;
        const pugi::xml_attribute visible = found->second.attribute("visible");
        return !visible || visible.as_bool();
    }
    // Every object the object's use waits for, directly or through others.
    std::set<std::string> all_prerequisites(const std::string& name) const
    {
        std::set<std::string> seen;
        std::vector<std::string> todo{name};
        while (!todo.empty()) {
            const std::string next = todo.back();
            todo.pop_back();
            for (const std::string& p : prerequisites(next))
                if (seen.insert(p).second)
                    todo.push_back(p);
        }
        seen.erase(name);
        return seen;
    }
    // What an exit's conditions wait for.
    std::set<std::string> exit_prerequisites(const std::string& exit) const
    {
        SceneChain probe = *this;
        probe.objects.clear();
        probe.needs.clear();
        probe.walk(exits.at(exit), "exit " + exit);
        std::set<std::string> out;
        for (const auto& [other, facts] : gives)
            for (const std::string& fact : facts)
                if (probe.needs["exit " + exit].count(fact))
                    out.insert(other);
        std::set<std::string> all = out;
        for (const std::string& o : out)
            for (const std::string& p : all_prerequisites(o))
                all.insert(p);
        return all;
    }
};

TEST_F(DemoContent, EveryObjectATaskOrAHintNamesIsInItsSceneAndComesIntoPlay)
{
    size_t checked = 0;
    for (const auto& [scene, doc] : demo.levels) {
        if (scene == "common_scene")
            continue;
        SceneChain chain;
        chain.read(demo.scene_node(scene));
        const auto check = [&](const std::string& name, const std::string& what) {
            ++checked;
            EXPECT_TRUE(chain.objects.count(name)) << scene << ": " << what << " names \"" << name << "\", no object";
            EXPECT_TRUE(chain.reachable(name))
                << scene << ": " << what << " names \"" << name << "\", hidden and shown by nothing";
        };
        for (const pugi::xpath_node& found : doc.select_nodes("//*")) {
            const std::string kind = kind_of(found.node().name());
            if (kind == "inventory_item_task") {
                for (const std::string& item : titletest::demo_list(found.node().attribute("item_names").value()))
                    check(item, "the item task");
            } else if (kind == "hint_object") {
                check(found.node().attribute("name").value(), "a hint");
            }
        }
    }
    EXPECT_GE(checked, 4u); // the hall's key and medal, the cellar's gear, the attic's lamp
}

struct GuideStep {
    std::string text;
    std::vector<std::string> objects, exits;
};

// The inventory follows the player from scene to scene of a game, and an item's pictures in its slot
// and in hand come from the resources of the scene it is in: every item a scene of a game gives
// (an inventory item by its name; an item found by its kind under the kind, and the kind's
// collected picture) has its picture in the objects folder of every scene of that game.
TEST_F(DemoContent, EveryInventoryItemHasItsPicturesInEverySceneOfItsGame)
{
    int checked = 0;
    for (const pugi::xml_node game : demo.scenario.child("root").children()) {
        std::map<std::string, std::string> folders; // by scene, of the scenes with a level
        std::set<std::string> pictures;
        for (const pugi::xml_node scene : game.child("scenario").child("scenes").children()) {
            const pugi::xml_node level = demo.scene_node(scene.name());
            if (!level)
                continue;
            std::string folder = scene.attribute("objects_folder").value();
            std::replace(folder.begin(), folder.end(), '\\', '/');
            std::transform(folder.begin(), folder.end(), folder.begin(), [](char c) { return char(std::tolower(c)); });
            folders[scene.name()] = "data/objects/" + folder + "/inventory/";
            for (const pugi::xpath_node& item : level.select_nodes(".//*[@object_type='inventory_item']"))
                pictures.insert(item.node().name());
            for (const pugi::xpath_node& item : level.select_nodes(".//*[@object_type='item_by_type']")) {
                const std::string kind = item.node().attribute("type_name").value();
                pictures.insert(kind);
                pictures.insert(kind + "_collected");
            }
        }
        for (const auto& [scene, folder] : folders)
            for (const std::string& picture : pictures) {
                std::vector<uint8_t> bytes;
                EXPECT_TRUE(logictest::read_packaged_file(folder + picture + ".png", bytes))
                    << game.name() << ": " << scene << " has no picture of " << picture;
                ++checked;
            }
    }
    EXPECT_GE(checked, 4 * 6) << "the main game's four scenes and six pictures at least";
}

TEST(DemoGuide, EveryPageNamesItsScenesObjectsInTheOrderThePlayUsesThem)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        logictest::DemoPackages packages(language);
        ASSERT_TRUE(packages.mounted());
        Demo demo;
        ASSERT_TRUE(demo.load());
        pugi::xml_document guide;
        ASSERT_TRUE(read_document(std::string("xml_") + language + "/guide_" + language + ".xml", guide));
        std::set<std::string> chapters;
        for (const pugi::xml_node& chapter : guide.child("xml").child("guide").children()) {
            const std::string scene = chapter.name();
            chapters.insert(scene);
            SceneChain chain;
            chain.read(demo.scene_node(scene));
            ASSERT_FALSE(chain.objects.empty()) << "the guide's chapter \"" << scene << "\" is no scene";
            std::vector<GuideStep> steps;
            for (const pugi::xpath_node& line : chapter.select_nodes("page/ul/li")) {
                GuideStep& step = steps.emplace_back();
                step.text = line.node().child_value();
                step.objects = titletest::demo_list(line.node().attribute("object").value());
                step.exits = titletest::demo_list(line.node().attribute("exit").value());
                EXPECT_FALSE(step.objects.empty() && step.exits.empty())
                    << scene << ": the step \"" << step.text << "\" names no object or exit";
                for (const std::string& object : step.objects) {
                    EXPECT_TRUE(chain.objects.count(object)) << scene << ": \"" << step.text << "\" names " << object;
                    EXPECT_TRUE(chain.reachable(object))
                        << scene << ": \"" << step.text << "\" names " << object << ", hidden for ever";
                }
                for (const std::string& exit : step.exits)
                    EXPECT_TRUE(chain.exits.count(exit)) << scene << ": \"" << step.text << "\" names exit " << exit;
            }
            // No step waits for a later one: what a step uses is not given by a step after it.
            for (size_t i = 0; i < steps.size(); ++i) {
                std::set<std::string> waits_for;
                for (const std::string& object : steps[i].objects)
                    for (const std::string& p : chain.all_prerequisites(object))
                        waits_for.insert(p);
                for (const std::string& exit : steps[i].exits)
                    if (chain.exits.count(exit))
                        for (const std::string& p : chain.exit_prerequisites(exit))
                            waits_for.insert(p);
                for (size_t j = i + 1; j < steps.size(); ++j)
                    for (const std::string& later : steps[j].objects)
                        EXPECT_FALSE(waits_for.count(later)) << scene << ": \"" << steps[i].text << "\" waits for "
                                                             << later << " of the later \"" << steps[j].text << "\"";
            }
            // And every step's object that waits for another comes after a step naming that one.
            std::set<std::string> named;
            for (const GuideStep& step : steps) {
                for (const std::string& object : step.objects)
                    for (const std::string& p : chain.prerequisites(object))
                        if (std::any_of(steps.begin(), steps.end(), [&](const GuideStep& s) {
                                return std::count(s.objects.begin(), s.objects.end(), p);
                            }))
                            EXPECT_TRUE(named.count(p) || std::count(step.objects.begin(), step.objects.end(), p))
                                << scene << ": \"" << step.text << "\" comes before the step of " << p;
                for (const std::string& object : step.objects)
                    named.insert(object);
            }
        }
        // A chapter for every scene the player walks (of the main game and the bonus game).
        for (const pugi::xpath_node& found : demo.scenario.select_nodes("/root/*/scenario/scenes/*")) {
            if (demo.levels.count(found.node().name()))
                EXPECT_TRUE(chapters.count(found.node().name()))
                    << "the guide has no chapter for the scene " << found.node().name();
        }
    }
}

} // namespace

namespace {

// A button of the interface, where properties.xml places it in one shape of the layout.
struct LaidBox {
    std::string name;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool overlaps(const LaidBox& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

std::ostream& operator<<(std::ostream& out, const LaidBox& b)
{
    return out << b.name << " (" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

// A node's box, its "_wide" position and size in the wide shape where it has them; false where it
// has none.
bool laid_box(const pugi::xml_node node, bool wide, const std::string& name, LaidBox& box)
{
    const auto pick = [&](const char* attribute) {
        const pugi::xml_attribute shaped = node.attribute((std::string(attribute) + "_wide").c_str());
        return std::string(wide && shaped ? shaped.value() : node.attribute(attribute).value());
    };
    const std::vector<std::string> at = titletest::demo_list(pick("position")),
                                   size = titletest::demo_list(pick("dimensions"));
    if (at.size() != 2 || size.size() != 2)
        return false;
    box = {name, std::stoi(at[0]), std::stoi(at[1]), 0, 0};
    box.right = box.left + std::stoi(size[0]);
    box.bottom = box.top + std::stoi(size[1]);
    return true;
}

// The interface's buttons: each child of <interface> placed itself (the menu, the mirror), or by
// its <button> or its <indicator> (the diary, the map, the hint). The drawer and its holder are left
// out: the objects lie above the open drawer by the levels' own rule, and it slides shut.
std::vector<LaidBox> interface_buttons(const pugi::xml_node interface, bool wide)
{
    std::vector<LaidBox> found;
    for (const pugi::xml_node child : interface.children()) {
        const std::string name = child.name();
        if (name.rfind("inventory", 0) == 0)
            continue;
        LaidBox box;
        if (laid_box(child, wide, name, box))
            found.push_back(box);
        else
            for (const char* part : {"button", "indicator"})
                if (laid_box(child.child(part), wide, name, box))
                    found.push_back(box);
    }
    return found;
}

TEST(DemoLayout, NoObjectThatTakesClicksLiesUnderAnInterfaceButton)
{
    const logictest::DemoPackages packages{"en"};
    ASSERT_TRUE(packages.mounted());
    pugi::xml_document properties;
    ASSERT_TRUE(read_document("xml/properties.xml", properties));
    const pugi::xml_node interface = properties.select_node("//interface[menu]").node();
    ASSERT_TRUE(interface) << "properties.xml's interface";
    const std::vector<titletest::DemoScene> scenes = titletest::demo_scenes();
    ASSERT_GE(scenes.size(), 3u);
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide" : "4:3");
        const std::vector<LaidBox> buttons = interface_buttons(interface, wide);
        std::set<std::string> names;
        for (const LaidBox& b : buttons)
            names.insert(b.name);
        for (const char* needed : {"menu", "mirror", "hint", "diary", "global_map"})
            EXPECT_TRUE(names.count(needed)) << needed;
        size_t checked = 0;
        for (const titletest::DemoScene& scene : scenes) {
            pugi::xml_document level;
            ASSERT_TRUE(read_document("xml/levels/" + scene.name + ".xml", level)) << scene.name;
            const pugi::xml_node objects =
                level.child("root").child("scenes").child(scene.name.c_str()).child("objects");
            // One to find, take, open or press, one with actions of its own, or one something is used on.
            std::set<std::string> takes_clicks;
            for (const titletest::DemoThing& thing : titletest::demo_scene_content(scene.name).things)
                if (thing.role != titletest::DemoRole::scenery)
                    takes_clicks.insert(thing.name);
            for (const pugi::xml_node object : objects.children()) {
                LaidBox box;
                if (!takes_clicks.count(object.name()) ||
                    !laid_box(object, wide, scene.name + "'s " + object.name(), box))
                    continue;
                ++checked;
                for (const LaidBox& b : buttons)
                    EXPECT_FALSE(b.overlaps(box)) << "the " << b << " covers " << box;
            }
        }
        EXPECT_GE(checked, 20u);
    }
}

} // namespace
