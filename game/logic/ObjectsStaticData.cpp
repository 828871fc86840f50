/*
 * Builds, keeps and answers look-ups over two tables per scene: which objects cover which, and
 * where change_scene actions lead. A scene's entry comes from its XML file, from a computation
 * over the live scene and the property data, or from a saved game, and each route replaces the
 * entry whole. The engine supplies its shape tests through two hook slots, so covers can be
 * computed only once a builder is set. A separate map holds uncovered names for the scenes entered
 * there, and is_covered consults it before the stored covers. The scene table is keyed by
 * lower-case names, the uncovered map by names as given.
 */
#include "game/logic/ObjectsStaticData.h"

#include "game/logic/ObjectTree.h"
#include "game/logic/Paths.h"

#include "app/ConfigValue.h"
#include "paklib/PakApi.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SplitList.h"
#include "tovak/FilePlacement.h"
#include "tovak/HookSlot.h"
#include "tovak/Paths.h"
#include "tovak/StringHelpers.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/xml/Document.h"

#include <cctype>

#include <sstream>

namespace tovak::popcap_game::kr_engine {

namespace {

// constinit has the slot initialised at compile time, so a setter that runs during another file's
// static initialisation already finds it usable.
constinit tovak::HookSlot<ObjectsStaticData::SceneBuilder> scene_builder;

std::string folder() { return game_data_folder() + "/objects_static_data"; }

// The set is sorted, so the text is the same for equal sets: {key, door} gives "door; key".
// load_scene_file drops the blank after each separator when it reads the text back.
std::string join(const ObjectsStaticData::Names& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : "; ") + name;
    return text;
}

void write_names(io::OStream& out, const ObjectsStaticData::Names& names)
{
    out.write_u32_le(uint32_t(names.size()));
    for (const std::string& name : names)
        out.write_string(name);
}

void read_names(io::IStream& in, ObjectsStaticData::Names& names)
{
    // At least 4 bytes per name: with 40 bytes left a count of 11 would need 44, so it is refused
    // and the loop does not run.
    for (uint32_t n = logic::read_list_count(in, 4); n > 0 && in.good(); --n) {
        std::string name;
        in.read_string(name);
        // A name cut short by a failing stream must not enter the set.
        if (in.good())
            names.insert(std::move(name));
    }
}

std::wstring widened(const std::string& utf8)
{
    std::wstring out;
    to_wide(utf8.data(), static_cast<int>(utf8.size()), out, code_page_utf8);
    return out;
}

} // namespace

ObjectsStaticData::SceneBuilder ObjectsStaticData::set_scene_builder(SceneBuilder builder)
{
    return scene_builder.set(std::move(builder));
}

namespace {

constinit tovak::HookSlot<ObjectsStaticData::CoverTests> cover_tests;

} // namespace

ObjectsStaticData::CoverTests ObjectsStaticData::set_cover_tests(CoverTests tests)
{
    return cover_tests.set(std::move(tests));
}

// Refreshes only a scene that already has an entry, looked up by its exact name. With no test set
// the set ends empty, and is_covered then answers true for every object while the scene has no
// owner.
void ObjectsStaticData::record_uncovered(const logic::BaseScene& scene)
{
    auto found = uncovered_.find(scene.name());
    if (found == uncovered_.end())
        return;
    found->second.clear();
    if (cover_tests().uncovered)
        cover_tests().uncovered(scene, found->second);
}

bool ObjectsStaticData::is_covered(const std::string& object, const logic::BaseScene& scene) const
{
    const CoverTests& tests = cover_tests();
    if (auto found = uncovered_.find(scene.name()); found != uncovered_.end()) {
        if (scene.owner()) {
            // Only 0 means uncovered. A missing test and a name the scene lacks both give -1,
            // which counts as covered just as 1 does.
            const int now = tests.covered_now ? tests.covered_now(scene, object) : -1;
            return now != 0;
        }
        // A scene outside a game is judged by the names last recorded, not by its live objects.
        return found->second.count(object) == 0;
    }
    const SceneStaticData* data = find(scene.name());
    if (!data)
        return false;
    auto covers = data->covers.find(object);
    if (covers == data->covers.end())
        return false;
    // One showing cover is enough. Without a cover_shows test the stored covers prove nothing and
    // the answer is false.
    for (const std::string& cover : covers->second)
        if (tests.cover_shows && tests.cover_shows(scene, cover))
            return true;
    return false;
}

std::string ObjectsStaticData::file_path(const std::string& scene) { return folder() + "/" + scene + ".xml"; }

std::string ObjectsStaticData::key_of(const std::string& scene)
{
    std::string key = scene;
    // The cast matters: tolower is undefined for negative values, which a plain char may hold for
    // bytes above 0x7F.
    for (char& c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Drops entries built or loaded earlier, even when the search finds no file; the uncovered map is
// left as it is.
void ObjectsStaticData::load_all()
{
    scenes_.clear();
    // The search covers the mounted packages, and the disk when there are none.
    paklib::FindData found;
    paklib::FindHandle search = paklib::pak_find_first_file(folder() + "/*.xml", found);
    if (search == paklib::INVALID_HANDLE_VALUE)
        return;
    do {
        // In a do-while, continue jumps to the condition, so the next file is still fetched.
        if (found.file_attributes & paklib::FILE_ATTRIBUTE_DIRECTORY)
            continue;
        // Cuts at the last dot only: "Hall.01.xml" becomes "hall.01".
        load_scene_file(key_of(found.file_name.substr(0, found.file_name.rfind('.'))));
    } while (paklib::pak_find_next_file(search, found));
    paklib::pak_find_close(search);
}

// A file that does not load leaves an existing entry untouched, while a missing section only
// leaves its table empty.
void ObjectsStaticData::load_scene_file(const std::string& scene)
{
    popcap::xml::Document doc;
    if (!doc.load(file_path(scene)))
        return;
    SceneStaticData data;
    if (popcap::xml::Node::Ptr covers = doc.find("root/covers"))
        for (const auto& [name, attribute] : covers->attributes()) {
            std::string text;
            popcap::xml::find_attribute(*covers, name, text);
            std::vector<std::string> parts;
            split_list(parts, text);
            // The entry is made even when the list turns out empty, so the object stays a key of
            // the table.
            Names& set = data.covers[name];
            for (std::string& part : parts) {
                // Strips leading blanks only, and drops a part that is nothing but blanks.
                const size_t start = part.find_first_not_of(' ');
                if (start != std::string::npos)
                    set.insert(part.substr(start));
            }
        }
    if (popcap::xml::Node::Ptr actions = doc.find("root/change_scene_actions"))
        for (const popcap::xml::Node::Ptr& child : actions->children()) {
            std::string path, target;
            popcap::xml::find_attribute(*child, "base", path);
            popcap::xml::find_attribute(*child, "scene_name", target);
            // When two children share a base path, the later one's target wins.
            data.change_scene_targets[path] = target;
        }
    scenes_[key_of(scene)] = std::move(data);
}

std::vector<ObjectsStaticData::ScenePort> ObjectsStaticData::scene_ports(const std::string& scene) const
{
    std::vector<ScenePort> ports;
    const SceneStaticData* data = find(scene);
    if (!data)
        return ports;
    const std::string prefix = "root/scenes/" + scene + "/objects/";
    std::map<std::string, ScenePort> by_object;
    for (const auto& [path, target] : data->change_scene_targets) {
        // Both sides are lowered because recorded paths keep the case of the level data. For scene
        // "hall" the prefix is 25 characters long, so "root/scenes/Hall/objects/door/change_scene"
        // yields object "door" and port path "root/scenes/Hall/objects/door".
        if (path.size() <= prefix.size() || key_of(path.substr(0, prefix.size())) != key_of(prefix))
            continue;
        const size_t end = path.find('/', prefix.size());
        if (end == std::string::npos || end == prefix.size())
            continue; // an action node of no object
        const std::string object = path.substr(prefix.size(), end - prefix.size());
        ScenePort& port = by_object[object];
        // An object name is never empty here, so an empty field marks a port just created by the
        // look-up.
        if (port.object.empty()) {
            port.object = object;
            port.path = path.substr(0, end);
        }
        port.actions.push_back(path);
    }
    // Both maps are sorted, which gives the ports in name order and their actions in path order.
    for (auto& [object, port] : by_object)
        ports.push_back(std::move(port));
    return ports;
}

bool ObjectsStaticData::save_scene_file(const std::string& scene)
{
    // An unknown scene gets an empty entry here and is written as a file with two empty sections.
    const SceneStaticData& data = scenes_[key_of(scene)];
    popcap::xml::Document doc;
    popcap::xml::Node::Ptr covers = doc.create("root/covers");
    popcap::xml::Node::Ptr actions = doc.create("root/change_scene_actions");
    if (!covers || !actions)
        return false;
    for (const auto& [name, set] : data.covers)
        popcap::xml::set_attribute(doc, "root/covers", name, join(set));
    for (const auto& [path, target] : data.change_scene_targets) {
        popcap::xml::Node::Ptr base = actions->add_child("base");
        base->add_attribute("base", widened(path), 0);
        base->add_attribute("scene_name", widened(target), 1);
    }
    create_parent_folders(file_path(scene));
    return doc.save(file_path(scene));
}

namespace {

// The path without a trailing "_" and digits ("…/change_scene_2" → "…/change_scene").
std::string without_number_suffix(const std::string& path)
{
    const size_t underscore = path.find_last_of('_');
    // An underscore at the very end, or one before the last slash as in "room_2/door", starts no
    // number suffix.
    if (underscore == std::string::npos || underscore + 1 == path.size() ||
        path.find('/', underscore) != std::string::npos)
        return path;
    for (size_t i = underscore + 1; i < path.size(); ++i)
        if (path[i] < '0' || path[i] > '9')
            return path;
    return path.substr(0, underscore);
}

// The found flag tells a missing attribute from an empty one, since both return an empty string.
std::string attribute_text(const properties::Properties& node, const char* name, bool* found = nullptr)
{
    std::shared_ptr<properties::Property> a = node.find_property(name);
    if (found)
        *found = a != nullptr;
    return a ? a->value().str() : std::string();
}

// Every "change_scene" action node of the scene's data that its owner's list runs: its target.
void find_change_scene_targets(const std::string& scene, std::map<std::string, std::string>& targets)
{
    properties::PropertyManager* manager = popcap::property_manager(scene);
    if (!manager)
        return;
    // The leading slash makes the whole last element match, so "door/no_change_scene" is not
    // taken.
    const std::string tail = "/change_scene";
    for (const properties::PropertyManager::NodePtr& node : manager->nodes()) {
        const std::string path = node->path().str();
        const std::string plain = without_number_suffix(path);
        if (plain.size() < tail.size() || plain.compare(plain.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        bool has_active = false;
        // A node without the attribute counts as active; one that has it must say "true".
        if (attribute_text(*node, "active", &has_active) != "true" && has_active)
            continue;
        // Cutting the tail leaves the owning node: "a/door/change_scene_2" leads to "a/door".
        properties::PropertyManager::NodePtr owner = manager->find(plain.substr(0, plain.size() - tail.size()));
        bool has_actions = false;
        const std::string actions = owner ? attribute_text(*owner, "actions", &has_actions) : std::string();
        if (!has_actions)
            continue;
        // The name keeps its number, so an owner listing only "change_scene" does not run
        // "change_scene_2".
        const std::string own = path.substr(path.find_last_of('/') + 1);
        bool listed = false;
        std::stringstream list(actions);
        for (std::string name; std::getline(list, name, ';');) {
            // For a piece of blanks the first erase empties the name; npos + 1 then wraps to 0,
            // which is a valid position in the empty string.
            name.erase(0, name.find_first_not_of(' '));
            name.erase(name.find_last_not_of(' ') + 1);
            listed = listed || name == own;
        }
        if (listed)
            targets[path] = attribute_text(*node, "name");
    }
}

} // namespace

// The builder fills the data first and the targets from the properties are added after it, so they
// win on an equal path. Without a builder the covers stay empty.
void ObjectsStaticData::build_from_scene(const logic::BaseScene& scene)
{
    SceneStaticData data;
    if (scene_builder())
        scene_builder()(scene, data);
    find_change_scene_targets(scene.name(), data.change_scene_targets);
    scenes_[key_of(scene.name())] = std::move(data);
}

void ObjectsStaticData::ensure_scene(const logic::BaseScene& scene)
{
    const std::string key = key_of(scene.name());
    if (scenes_.count(key))
        return;
    // Entered before any work, so a scene whose file fails to load still counts as known and is
    // not tried again on the next call.
    scenes_[key];
    // Design mode ignores an existing file, computes the scene afresh and writes the result out.
    const bool design = popcap::config::design_mode.value();
    if (!design && paklib::pak_file_exists(file_path(scene.name()))) {
        load_scene_file(scene.name());
        return;
    }
    build_from_scene(scene);
    if (design)
        save_scene_file(scene.name());
}

// The subscript alone creates an empty set; names already recorded for the scene stay.
void ObjectsStaticData::add_uncovered_entry(const std::string& scene) { uncovered_[scene]; }

// The pointer survives insertions of other scenes, as map nodes do not move, but load_all and load
// clear the map and invalidate it.
const ObjectsStaticData::SceneStaticData* ObjectsStaticData::find(const std::string& scene) const
{
    auto found = scenes_.find(key_of(scene));
    return found == scenes_.end() ? nullptr : &found->second;
}

bool ObjectsStaticData::change_scene_target(const std::string& path, const std::string& scene, std::string* target,
                                            const ConditionsTest& conditions_hold) const
{
    const SceneStaticData* data = find(scene);
    if (!data)
        return false;
    auto found = data->change_scene_targets.find(path);
    if (found == data->change_scene_targets.end())
        return false;
    // Each step lengthens the path, "p/change_scene" becoming
    // "p/change_scene/else_actions/change_scene", so the recursion ends at a recorded path whose
    // conditions hold or at an unrecorded one, which answers false and leaves the target
    // unwritten.
    if (conditions_hold && !conditions_hold(path))
        return change_scene_target(path + "/else_actions/change_scene", scene, target, conditions_hold);
    if (target)
        *target = found->second;
    return true;
}

void ObjectsStaticData::save(io::OStream& out) const
{
    // The version word: load expects the uncovered list at the end only when it is above 0.
    out.write_u32_le(1);
    out.write_u32_le(uint32_t(scenes_.size()));
    for (const auto& [name, data] : scenes_) {
        out.write_string(name);
        // load reads this word and ignores it, but it must stay for the fields after it to line
        // up.
        out.write_u32_le(0);
        out.write_u32_le(uint32_t(data.covers.size()));
        for (const auto& [object, set] : data.covers) {
            out.write_string(object);
            write_names(out, set);
        }
        out.write_u32_le(uint32_t(data.change_scene_targets.size()));
        for (const auto& [path, target] : data.change_scene_targets) {
            out.write_string(path);
            out.write_string(target);
        }
    }
    out.write_u32_le(uint32_t(uncovered_.size()));
    for (const auto& [name, set] : uncovered_) {
        out.write_string(name);
        write_names(out, set);
    }
}

void ObjectsStaticData::load(io::IStream& in)
{
    uint32_t version = 0;
    in.read_u32_le(version);
    scenes_.clear();
    // The smallest scene takes 16 bytes: 4 for an empty name, the unused word and two counts.
    for (uint32_t n = logic::read_list_count(in, 16); n > 0 && in.good(); --n) {
        std::string name;
        in.read_string(name);
        uint32_t word = 0;
        in.read_u32_le(word);
        SceneStaticData data;
        for (uint32_t c = logic::read_list_count(in, 8); c > 0 && in.good(); --c) {
            std::string object;
            in.read_string(object);
            read_names(in, data.covers[object]);
        }
        for (uint32_t t = logic::read_list_count(in, 8); t > 0 && in.good(); --t) {
            std::string path, target;
            in.read_string(path);
            in.read_string(target);
            if (in.good())
                data.change_scene_targets[path] = target;
        }
        // A scene is stored only when read completely; those before a failure remain.
        if (in.good())
            scenes_[name] = std::move(data);
    }
    // Data of version 0 ends after the scenes, and the uncovered map then keeps its present
    // content.
    if (version > 0 && in.good()) {
        uncovered_.clear();
        for (uint32_t n = logic::read_list_count(in, 8); n > 0 && in.good(); --n) {
            std::string name;
            in.read_string(name);
            read_names(in, uncovered_[name]);
        }
    }
}

} // namespace tovak::popcap_game::kr_engine
