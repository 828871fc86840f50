/*
 * Works through the level XML files in two separate jobs: a clean-up that removes unused entries
 * in place, and a trim that builds a narrow-screen copy of the data. Every step lists the level
 * files afresh and handles them one by one, and a file that does not load is passed over. Most
 * clean-up steps edit a parsed document and carry the removals into the file's own bytes, while
 * the actions step edits a property tree and matches it to the file by path. The trim deletes and
 * rebuilds its two output folders, then cuts pictures inside the copy and leaves the level files
 * as they are.
 */
#include "devtools/maintenance/LevelMaintenance.h"

#include "game/engine/base/data/FileSearch.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/logic/Paths.h"
#include "game/logic/Publisher.h"

#include "media/ImageLoader.h"
#include "paklib/PakApi.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/ValueText.h"
#include "properties/popcap/PopCapPropertyManager.h"
#include "resources/ResourcesWalker.h"
#include "resources/ResourcesWalkerUseLang.h"
#include "resources/SplitList.h"
#include "sexy/ImageLib.h"
#include "sexy/SexyAppBase.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/xml/Document.h"
#include "tovak/popcap/xml/FileEdit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

namespace tovak::popcap_game::devtools {

namespace xml = popcap::xml;
using kr_engine::lower_case;

namespace {

// Spelled in lower case because one comparison lowers the scene name first. The shared scene is
// left out of the level file, scene object and dialog steps, but the actions step treats it like
// any other level.
const std::string common_scene = "common_scene";

struct LevelFile {
    std::string file_name; // as the search returns it
    std::string scene;     // up to the last "."
};

// The list is complete before a caller starts its loop, so a step may delete level files while it
// walks the list.
std::vector<LevelFile> level_files()
{
    std::vector<LevelFile> files;
    for (const paklib::FindData& found : kr_engine::find_files(kr_engine::levels_folder() + "/*.xml")) {
        // A folder whose name ends in ".xml" matches the pattern as well and is no level.
        if (found.file_attributes & paklib::FILE_ATTRIBUTE_DIRECTORY)
            continue;
        // The last dot counts: "hall.old.xml" is the scene "hall.old".
        const size_t dot = found.file_name.rfind('.');
        files.push_back({found.file_name, found.file_name.substr(0, dot)});
    }
    return files;
}

std::string level_path(const std::string& file_name) { return kr_engine::levels_folder() + "/" + file_name; }
// The scene is put in as the file name spells it, so the element below "scenes" is looked up under
// that spelling.
std::string scene_path(const std::string& scene) { return "root/scenes/" + scene; }

// Each scene's objects folder, read afresh for this run (the scenario file may have changed).
class ObjectsFolders {
public:
    // The table is read once for each object, so a step builds one before its loop and sees the
    // same folders for every level.
    ObjectsFolders() : table_(kr_engine::read_objects_folder_table()) {}
    std::string of(const std::string& scene) const
    {
        auto it = table_.find(scene);
        // A scene without an entry in the table has its folder at the default place, "objects/"
        // and the scene name inside the game data folder.
        return it != table_.end() ? it->second : kr_engine::game_data_folder() + "/objects/" + scene;
    }

private:
    kr_engine::ObjectsFolderTable table_;
};

// Returns the value as text, for callers that treat an empty text as no value.
std::string attribute_text(const xml::Node& node, const std::string& name)
{
    std::string text;
    xml::find_attribute(node, name, text);
    return text;
}

// Widens byte by byte, which is right for ASCII only; it is used here for number pairs.
std::wstring ascii_wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The element below the node at a "/"-separated path of child names.
xml::Node::Ptr find_below(const xml::Node::Ptr& node, const std::string& path)
{
    // For "panel/text" this steps to the first child named "panel", then to its first child named
    // "text". A part without a match makes the pointer null, which ends the loop and is the
    // result. Empty parts are skipped, so an empty path gives the node itself.
    xml::Node::Ptr at = node;
    size_t start = 0;
    while (at && start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, slash - start);
        start = slash + 1;
        if (part.empty())
            continue;
        xml::Node::Ptr next;
        for (const xml::Node::Ptr& child : at->children())
            if (child->name() == part) {
                next = child;
                break;
            }
        at = next;
    }
    return at;
}

// Both sides are lowered for each comparison, so neither the registry nor the level file has to
// keep one spelling.
bool is_known(const std::string& name, const std::vector<std::string>& known_names)
{
    const std::string lower = lower_case(name);
    return std::any_of(known_names.begin(), known_names.end(),
                       [&](const std::string& known) { return lower_case(known) == lower; });
}

// A document loaded for a clean-up step with its file's bytes beside it: a save changes in the
// file only what the step removed from the document, and keeps the rest as it stands (comments,
// layout, header). A file whose bytes cannot be tied to the document is written whole instead.
struct LevelDocument {
    // The two members describe the same file: steps remove nodes from doc, and save brings those
    // removals over to file. A step that changes attributes or adds nodes does not fit here, since
    // the tied way of saving carries removals only.
    xml::Document doc;
    xml::FileEdit file;
    bool tied = false;

    bool load(const std::string& path)
    {
        if (!doc.load(path))
            return false;
        // A failure here does not fail the load: the document can still be used, and only the way
        // it is saved changes.
        tied = file.load(path) && file.tie(doc);
        return true;
    }
    bool save(const std::string& path)
    {
        if (!tied)
            return doc.save(path);
        file.apply_removals(doc);
        // True also when there was nothing to write, so the result tells of a failed save and not
        // of a change.
        return !file.changed() || file.save(path); // the same bytes again are not written
    }
};

void note(const std::string& text)
{
    if (auto s = logs::info().stream())
        s << text << std::endl;
}

} // namespace

// The steps that can delete whole level files come before the actions and dialogs steps, so those
// do not spend work on files that are about to go.
void run_level_cleanup()
{
    cleanup_level_files();
    cleanup_common_inventory();
    cleanup_scene_objects();
    cleanup_actions();
    cleanup_dialogs();
}

void cleanup_level_files()
{
    const ObjectsFolders folders;
    for (const LevelFile& level : level_files()) {
        if (lower_case(level.scene) == common_scene)
            continue;
        // The pak layer finds a folder in any case: "Forest" is the objects folder of Forest.xml.
        if (!paklib::pak_folder_exists(folders.of(level.scene)))
            delete_file(level_path(level.file_name));
    }
}

// Takes the names from the engine's registry and leaves the work to the overload, which can be
// called with any list of names.
void cleanup_common_inventory()
{
    std::vector<std::string> names;
    kr_engine::inventory_item_names(names);
    cleanup_common_inventory(names);
}

// Works depth first on the live tree. A node counts as an item only by its direct
// "inventory_actions" child; every other node is taken as a group and searched. A known item is
// kept whole and not searched, and a group stays even when all its items have gone.
bool remove_unknown_inventory_nodes(xml::Node& node, const std::vector<std::string>& known_names)
{
    bool removed = false;
    // A reference, so that erasing here changes the node itself.
    std::vector<xml::Node::Ptr>& children = node.children();
    for (auto it = children.begin(); it != children.end();) {
        xml::Node& child = **it;
        const bool is_item = std::any_of(child.children().begin(), child.children().end(),
                                         [](const xml::Node::Ptr& c) { return c->name() == "inventory_actions"; });
        if (is_item && !is_known(child.name(), known_names)) {
            // erase returns the following child, so the loop must go on without the increment at
            // its end.
            it = children.erase(it);
            removed = true;
            continue;
        }
        // The recursive call does not depend on what was removed before, so every group is
        // searched even after an earlier hit.
        if (!is_item && remove_unknown_inventory_nodes(child, known_names))
            removed = true;
        ++it;
    }
    return removed;
}

void cleanup_common_inventory(const std::vector<std::string>& known_names)
{
    // An empty registry knows no item: every inventory node would go.
    if (known_names.empty())
        return;
    const std::string path = level_path(common_scene + ".xml");
    LevelDocument level;
    if (!level.load(path))
        return;
    xml::Node::Ptr objects = level.doc.find(scene_path(common_scene) + "/objects");
    if (!objects)
        return;
    // Without a removal the file is not touched at all.
    if (remove_unknown_inventory_nodes(*objects, known_names))
        level.save(path);
}

// Compares the objects of each scene with the entries the resources walker lists for the scene's
// folder, by lower-case name. The shared scene is skipped because its objects are handled by the
// inventory step.
void cleanup_scene_objects()
{
    const ObjectsFolders folders;
    for (const LevelFile& level : level_files()) {
        const std::string& scene = level.scene;
        if (scene == common_scene)
            continue;
        const std::string path = level_path(level.file_name);
        LevelDocument file;
        if (!file.load(path))
            continue;
        xml::Node::Ptr scene_node = file.doc.find(scene_path(scene));
        xml::Node::Ptr objects = file.doc.find(scene_path(scene) + "/objects");
        if (!scene_node || !objects)
            continue;

        // The walker that takes the language into account is used, so what it lists for the
        // current language also keeps an object.
        ResourcesWalkerUseLang walker(folders.of(scene), kr_engine::game_data_folder());
        walker.walk("", "layer_positions.xml", "*");
        // An id with a "/" belongs to a sub-folder and does not count as the picture of a scene
        // object. When the folder gives no entries the set is empty, and every object with an
        // object_type goes unless its name holds "_phantom_".
        std::set<std::string> pictures;
        for (const ResourceDescription& entry : walker.results)
            if (entry.id.find('/') == std::string::npos)
                pictures.insert(lower_case(entry.id));

        std::vector<xml::Node::Ptr>& children = objects->children();
        const size_t before = children.size();
        // All three conditions must hold for a removal. An element without an object_type is
        // therefore kept whether or not it has a picture.
        std::erase_if(children, [&](const xml::Node::Ptr& child) {
            return child->find_attribute("object_type") && !pictures.count(lower_case(child->name())) &&
                   child->name().find("_phantom_") == std::string::npos;
        });
        // The size comparison tells whether the file needs saving. The emptiness test below does
        // not depend on it: a level that already came with an empty objects node as its scene's
        // only child is deleted too.
        const bool removed = children.size() != before;
        // Params, dialogs, triggers or stored actions keep the level: only a scene of nothing but
        // its emptied objects node goes.
        const bool scene_empty = children.empty() && scene_node->children().size() == 1;
        if (scene_empty)
            delete_file(path);
        else if (removed)
            file.save(path);
    }
}

// Works in two passes: the first collects each parent that has an "actions" property with the
// names of its direct children, the second removes children from the manager. Collecting first
// keeps the removals from disturbing the walk over the nodes.
bool cleanup_actions_of_level(properties::PropertyManager& manager)
{
    using NodePtr = properties::PropertyManager::NodePtr;
    const std::vector<NodePtr> nodes = manager.nodes(); // path order
    std::vector<std::pair<std::string, std::set<std::string>>> parents;
    for (size_t i = 0; i < nodes.size();) {
        const std::string path = nodes[i]->path().str();
        // Paths that contain "dialogs" anywhere are left out, as are nodes without an "actions"
        // property.
        if (path.find("dialogs") != std::string::npos || !nodes[i]->find_property("actions")) {
            ++i;
            continue;
        }
        // A set, because a child shows up once for each node below it but is to be judged once.
        std::set<std::string> names;
        size_t next = i + 1;
        // The path order puts everything below a node in one run after it, so the scan can stop at
        // the first path that does not begin with the parent's path.
        for (; next < nodes.size(); ++next) {
            const std::string other = nodes[next]->path().str();
            if (other.compare(0, path.size(), path) != 0)
                break;
            // The "/" right after the prefix tells a child from a mere namesake: "root/a2" begins
            // with "root/a" but is not below it. For "root/a/b/c" the name starts at index 7 and
            // ends before the next "/", which gives "b".
            if (other.size() > path.size() && other[path.size()] == '/') {
                const size_t start = path.size() + 1;
                std::string name = other.substr(start, other.find('/', start) - start);
                if (!name.empty())
                    names.insert(std::move(name));
            }
        }
        if (!names.empty())
            parents.emplace_back(path, std::move(names));
        // The whole run is stepped over, so a node inside it that has its own "actions" is not
        // collected as a parent.
        i = next;
    }

    auto remove_subtree = [&manager](const std::string& path) {
        // The added "/" keeps neighbours apart: removing "root/a" takes "root/a/b" with it but
        // leaves "root/ab".
        const std::string below = path + "/";
        for (const NodePtr& node : manager.nodes()) {
            const std::string p = node->path().str();
            if (p == path || p.compare(0, below.size(), below) == 0)
                manager.remove(p);
        }
    };

    bool changed = false;
    for (const auto& [path, names] : parents) {
        // Parent and child are looked up again instead of being kept from the first pass, since a
        // removal may have taken them away in the meantime.
        NodePtr parent = manager.find(path);
        if (!parent)
            continue;
        for (const std::string& name : names) {
            const std::string child_path = path + "/" + name;
            NodePtr child = manager.find(child_path);
            if (!child)
                continue;
            // The list is read anew for each child because the child before it may have shortened
            // the value.
            std::vector<std::string> listed;
            if (auto actions = parent->find_property("actions"))
                split_list(listed, actions->value().str());
            auto it = std::find(listed.begin(), listed.end(), name);
            // A child the list does not name goes without a look at its "active" value, and the
            // list needs no change.
            if (it == listed.end()) {
                remove_subtree(child_path);
                changed = true;
                continue;
            }
            auto active = child->find_property("active");
            // A listed child without an "active" property counts as active. One whose value is any
            // text other than "true" is removed.
            if (!active || active->value().str() == "true")
                continue;
            listed.erase(it);
            // With "a; b; c" and an inactive b the parent's value becomes "a; c", and then the
            // nodes at and below b are removed. Both changes belong together, or the list would
            // name a child that is gone.
            std::string joined;
            for (const std::string& part : listed)
                joined += (joined.empty() ? "" : "; ") + part;
            properties::set_or_add_attribute(*parent, "actions", joined);
            remove_subtree(child_path);
            changed = true;
        }
    }
    return changed;
}

namespace {

// The property path of each element, as the property manager reads the file: its ancestors' and
// its own names joined with "/", a name ending in "." numbered in its path ("item.00002").
std::vector<std::string> property_paths(const xml::FileEdit& file)
{
    const std::vector<xml::FileEdit::Element>& elements = file.elements();
    std::vector<std::string> paths(elements.size());
    // Counts by the full path with its final ".", so the numbering starts again below another
    // parent path. Two elements "item." below "root" become "root/item.00001" and
    // "root/item.00002".
    std::map<std::string, long long> counters;
    // Document order is parents first: each path builds on its parent's.
    for (size_t i = 0; i < elements.size(); ++i) {
        const size_t parent = elements[i].parent;
        std::string path = parent == xml::FileEdit::npos ? std::string() : paths[parent] + "/";
        path += elements[i].name;
        if (path.back() == '.') {
            char number[24];
            std::snprintf(number, sizeof number, "%05lld", ++counters[path]);
            path += number;
        }
        // The result has the same indexes as the file's elements, and the caller relies on that to
        // address an element by its path's position. The numbering has to agree with the
        // manager's, since the paths are all that links the two.
        paths[i] = std::move(path);
    }
    return paths;
}

// The clean-up of the manager's tree made in the file it read: every element at the path of a
// node it removed goes (with what is inside it), and a changed "actions" value is set in the
// element the node was read from (the first of its path with attributes).
void apply_actions_cleanup(xml::FileEdit& file, const properties::PropertyManager& after,
                           const std::set<std::string>& paths_before,
                           const std::map<std::string, std::string>& actions_before)
{
    // Only a path the manager held before and holds no longer is a removal. An element the manager
    // never had as a node is missing from the tree too, but must stay in the file.
    std::set<std::string> removed;
    for (const std::string& path : paths_before)
        if (!after.find(path))
            removed.insert(path);
    const std::vector<std::string> paths = property_paths(file);
    std::set<std::string> met;
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        if (removed.count(path)) {
            file.remove(i);
            continue;
        }
        // The order of the two tests matters: an element without attributes is passed over before
        // its path is marked as met, so a later element of the same path can still be the one that
        // is edited.
        if (file.elements()[i].attributes.empty() || !met.insert(path).second)
            continue;
        auto before = actions_before.find(path);
        properties::PropertyManager::NodePtr node = after.find(path);
        auto actions = node ? node->find_property("actions") : nullptr;
        // Only a value that differs from the one read at the start is set, which leaves the other
        // elements as they were written.
        if (before != actions_before.end() && actions && actions->value().str() != before->second)
            file.set_attribute(i, "actions", actions->value().str());
    }
}

} // namespace

void cleanup_actions()
{
    for (const LevelFile& level : level_files()) {
        const std::string path = level_path(level.file_name);
        // The try block covers one level, so an exception ends the work on that file and the loop
        // goes on with the next.
        try {
            popcap::PopCapPropertyManager manager;
            manager.load(path.c_str());
            // Paths and values are noted before the clean-up because it changes the manager in
            // place; afterwards nothing would tell what was removed or shortened.
            std::set<std::string> paths_before;
            std::map<std::string, std::string> actions_before;
            for (const properties::PropertyManager::NodePtr& node : manager.nodes()) {
                paths_before.insert(node->path().str());
                if (auto actions = node->find_property("actions"))
                    actions_before[node->path().str()] = actions->value().str();
            }
            if (!cleanup_actions_of_level(manager))
                continue;
            // The file is read a second time as text so that only the affected elements change.
            // When that fails, the manager writes the whole file from its tree.
            xml::FileEdit file;
            if (!file.load(path)) {
                manager.save(path.c_str());
                continue;
            }
            apply_actions_cleanup(file, manager, paths_before, actions_before);
            file.save(path);
        } catch (const std::exception&) {
            // a level file that does not parse stays as it is
        }
    }
}

void cleanup_dialogs()
{
    popcap::Skin* skin = popcap::Skin::instance();
    if (!skin)
        return;
    // The test for a text is handed over as a function, so the removal itself does not depend on a
    // skin.
    cleanup_dialogs([skin](const std::string& key) { return skin->exists(key); });
}

namespace {

// One existing text in any spot of any page keeps the whole dialog. A dialog without pages, or
// whose spots lead to no element, has none and counts as unused.
bool dialog_has_texts(const xml::Node& dialog, const TextExists& text_exists)
{
    for (const xml::Node::Ptr& page : dialog.children()) {
        std::vector<std::string> spots;
        split_list(spots, attribute_text(*page, "spots"));
        for (const std::string& spot : spots) {
            xml::Node::Ptr node = find_below(page, spot);
            if (!node)
                continue;
            const std::string key = attribute_text(*node, "text_key");
            if (!key.empty() && text_exists(key))
                return true;
        }
    }
    return false;
}

// Removes the first child with exactly the dialog's name, and does nothing when the scene has no
// dialogs in the text file.
void remove_text_dialog(xml::Document& texts, const std::string& scene, const std::string& dialog)
{
    xml::Node::Ptr dialogs = texts.find(scene_path(scene) + "/dialogs");
    if (!dialogs)
        return;
    auto& children = dialogs->children();
    auto it = std::find_if(children.begin(), children.end(),
                           [&](const xml::Node::Ptr& child) { return child->name() == dialog; });
    if (it != children.end())
        children.erase(it);
}

} // namespace

void cleanup_dialogs(const TextExists& text_exists)
{
    // Listed first so that without any level the language file is not even opened.
    const std::vector<LevelFile> levels = level_files();
    if (levels.empty())
        return;
    const std::string& language = popcap::Skin::language();
    // For the language "en" this is "xml_en/properties_en.xml".
    const std::string texts_path = "xml_" + language + "/properties_" + language + ".xml";
    LevelDocument texts;
    // A text file that does not read whole is not written back.
    const bool texts_loaded = texts.load(texts_path);
    // The text document stays open across all levels and gathers the removals of each, while every
    // level file is saved within its own turn.
    for (const LevelFile& level : levels) {
        if (level.scene == common_scene)
            continue;
        const std::string path = level_path(level.file_name);
        LevelDocument file;
        if (!file.load(path))
            continue;
        xml::Node::Ptr dialogs = file.doc.find(scene_path(level.scene) + "/dialogs");
        if (!dialogs)
            continue;
        bool removed = false;
        auto& children = dialogs->children();
        for (auto it = children.begin(); it != children.end();) {
            if (dialog_has_texts(**it, text_exists)) {
                ++it;
                continue;
            }
            // Must come before the erase, which would leave the iterator without the node whose
            // name is needed here.
            remove_text_dialog(texts.doc, level.scene, (*it)->name());
            it = children.erase(it);
            removed = true;
        }
        if (removed)
            file.save(path);
    }
    // Written once for all levels. When the document is tied to its file and no text was removed,
    // the save leaves the file alone.
    if (texts_loaded)
        texts.save(texts_path);
}

std::string no_wide_data_folder(const std::string& platform)
{
    return platform.empty() ? "data_no_wide" : "data_" + platform;
}

// The language only takes part when there is a platform; with an empty one all languages share the
// same folder.
std::string no_wide_properties_folder(const std::string& platform, const std::string& language)
{
    return platform.empty() ? "xml_no_wide" : "properties_base_" + platform + "_" + language;
}

TrimWideSettings current_trim_wide_settings()
{
    // Without a running application the sizes stay 0, and trim_wide then stops before it deletes
    // or writes anything.
    TrimWideSettings settings;
    if (Sexy::SexyAppBase* app = Sexy::gSexyAppBase) {
        // The wide size is taken only when both of its sides are set; otherwise the application's
        // plain size is the full one.
        const bool wide = app->mWideWidth > 0 && app->mWideHeight > 0;
        settings.full_width = wide ? app->mWideWidth : app->mWidth;
        settings.full_height = wide ? app->mWideHeight : app->mHeight;
        settings.narrow_width = app->m3x4Width;
        settings.narrow_height = app->m3x4Height;
    }
    settings.platform = kr_engine::publisher_platform();
    settings.language = popcap::Skin::language();
    return settings;
}

void trim_wide() { trim_wide(current_trim_wide_settings()); }

namespace {

// A rectangle in scene coordinates whose right and bottom edges lie just outside it, so the width
// is right minus left. The comparison of all four edges is used to see whether a cut changes
// anything.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Box&) const = default;
};

// Copies a folder of the packages or the disk to the disk, below it too; existing files stay.
void copy_folder(const std::string& from, const std::string& to)
{
    // The target is made before the source is searched, so an empty source folder is still present
    // in the copy.
    std::filesystem::create_directories(to);
    paklib::FindData found;
    paklib::FindHandle handle = paklib::pak_find_first_file(from + "/*", found);
    if (handle == paklib::INVALID_HANDLE_VALUE)
        return;
    do {
        // These two entries must be skipped, or the recursion would copy the folder into itself
        // and climb to its parent.
        if (found.file_name == "." || found.file_name == "..")
            continue;
        const std::string source = from + "/" + found.file_name;
        const std::string target = to + "/" + found.file_name;
        if (found.file_attributes & paklib::FILE_ATTRIBUTE_DIRECTORY)
            copy_folder(source, target);
        else if (!file_exists(target)) {
            // A loose file is copied by the file system; a packed one through the pak layer.
            std::error_code error;
            // A loose file that the file system fails to copy is tried once more through the pak
            // layer; the error code keeps the failure from throwing.
            if (paklib::pak_is_packed(source) || !std::filesystem::copy_file(source, target, error))
                paklib::copy_file_to_disk(source, target);
        }
    } while (paklib::pak_find_next_file(handle, found));
    paklib::pak_find_close(handle);
}

bool is_picture_extension(const std::string& extension)
{
    return classify_resource(lower_case(extension)) == ResourceKind::image;
}

// The pictures of the folder by their lower-case names without extension, each name's files in
// the loader's order of preference (".webp", ".png", ".jpg", ".gif", then the others).
std::map<std::string, std::vector<std::filesystem::path>> pictures_by_name(const std::string& folder)
{
    // The position in the list is the rank. An extension that is not in it gets 4, the size of the
    // list, and sorts behind the others.
    auto rank = [](const std::filesystem::path& file) {
        static const std::vector<std::string> order = {".webp", ".png", ".jpg", ".gif"};
        return std::find(order.begin(), order.end(), lower_case(file.extension().string())) - order.begin();
    };
    // "Door.PNG" and "door.webp" both fall under "door", with the ".webp" file first. Sub-folders
    // are not entered, and a folder that cannot be opened gives an empty map.
    std::map<std::string, std::vector<std::filesystem::path>> found;
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(folder, error))
        if (file.is_regular_file(error) && is_picture_extension(file.path().extension().string()))
            found[lower_case(file.path().stem().string())].push_back(file.path());
    for (auto& [name, files] : found)
        std::sort(files.begin(), files.end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    return found;
}

// The folder on the disk that the name means as the pak layer reads names: "\\" as "/", each part
// in any case (the scenario may write "Manor\\Hall" for "data/objects/manor/hall"). Empty when none.
std::string disk_folder(const std::string& name)
{
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    // Grows by one real folder name for each part. Empty parts are skipped, so a leading "/" is
    // dropped and the search starts in the working folder.
    std::filesystem::path found;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, slash - start);
        start = slash + 1;
        if (part.empty())
            continue;
        const std::filesystem::path here = found.empty() ? std::filesystem::path(".") : found;
        std::error_code error;
        // The exact spelling is tried first; the folder is searched for another case only when
        // that fails.
        if (std::filesystem::is_directory(here / part, error)) {
            found = found.empty() ? std::filesystem::path(part) : found / part;
            continue;
        }
        std::filesystem::path match;
        for (const auto& entry : std::filesystem::directory_iterator(here, error))
            if (entry.is_directory(error) && lower_case(entry.path().filename().string()) == lower_case(part)) {
                match = entry.path().filename();
                break;
            }
        // One part without a match ends the search, so the result is either the whole path or
        // empty.
        if (match.empty())
            return {};
        found = found.empty() ? match : found / match;
    }
    return found.string();
}

// An exact match anywhere among the children wins over one that differs in case. The second pass
// lowers only the child's name, so the name asked for must be in lower case already.
xml::Node::Ptr child_named(const xml::Node& node, const std::string& name)
{
    for (const xml::Node::Ptr& child : node.children())
        if (child->name() == name)
            return child;
    for (const xml::Node::Ptr& child : node.children())
        if (lower_case(child->name()) == name)
            return child;
    return nullptr;
}

// Takes the pictures of one copied scene folder, cuts each to the visible box, and gathers the new
// positions in an overlay that holds nothing else. The level document is only read.
void trim_wide_scene(const std::string& scene, const std::string& folder, const Box& visible,
                     const std::string& properties_folder)
{
    xml::Document level;
    level.load(level_path(scene + ".xml"));
    xml::Node::Ptr objects = level.find(scene_path(scene) + "/objects");
    if (!objects)
        return;
    xml::Document overlay;
    bool written = false;

    ResourcesWalker walker(folder);
    walker.walk("", "layer_positions.xml", "*");
    const std::map<std::string, std::vector<std::filesystem::path>> pictures = pictures_by_name(folder);
    for (const ResourceDescription& entry : walker.results) {
        // Only images directly in the scene's folder are taken; those of sub-folders are neither
        // cut nor moved.
        if (entry.kind != ResourceKind::image || entry.id.find('/') != std::string::npos)
            continue;
        // The keys are in lower case, so an id that is found here is in lower case as well, as
        // child_named needs it.
        auto named = pictures.find(entry.id);
        if (named == pictures.end())
            continue;
        const std::vector<std::filesystem::path>& files = named->second;
        // Keeps the spelling of the file on the disk, so the cut picture takes the name of the one
        // it replaces.
        const std::string stem = (std::filesystem::path(folder) / files.front().stem()).string();
        // The file the loader would take (its alpha picture merged in as the loader does).
        std::unique_ptr<ImageLib::Image> picture = ImageLib::get_image(files.front().string());
        if (!picture || !picture->GetBits())
            continue;
        xml::Node::Ptr object = child_named(*objects, entry.id);
        // A picture without an object, or whose object has no readable position, cannot be placed
        // on the screen and stays uncut.
        int x = 0, y = 0;
        if (!object || !kr_engine::parse_pair(attribute_text(*object, "position"), x, y))
            continue;
        const int w = picture->GetWidth(), h = picture->GetHeight();
        const Box box{x, y, x + w, y + h};
        // The overlap of picture and screen. With a visible range of 200 to 1400 across, a picture
        // 100 wide at x 150 keeps 200 to 250. One at x 0 ends at 100, but its right edge is held
        // at 200, which gives width 0 and not a negative one.
        Box kept{std::max(visible.left, box.left), std::max(visible.top, box.top), 0, 0};
        kept.right = std::max(kept.left, std::min(visible.right, box.right));
        kept.bottom = std::max(kept.top, std::min(visible.bottom, box.bottom));

        // A picture one pixel wide or high is not cut, nor is one that lies fully on the screen.
        // Their positions are still written below.
        if (w > 1 && h > 1 && !(kept == box)) {
            ImageLib::Image cut;
            const bool empty = kept.width() <= 0 || kept.height() <= 0;
            // A picture wholly off the screen is replaced by one of 1 by 1 pixel instead of being
            // deleted, so the object still has a picture of its name.
            if (cut.Create(empty ? 1 : kept.width(), empty ? 1 : kept.height())) {
                // Rows are copied one at a time because the two pictures differ in width. In the
                // example above each row starts 50 pixels into the source, 200 minus 150, and 50
                // pixels are copied.
                if (!empty)
                    for (int row = 0; row < kept.height(); ++row)
                        std::copy_n(picture->GetBits() + size_t(kept.top - y + row) * w + (kept.left - x), kept.width(),
                                    cut.GetBits() + size_t(row) * kept.width());
                const std::string png = stem + ".png";
                // The other files go only after the cut picture has been written, so a failed
                // write leaves the old ones in place. A source that was this same ".png" has been
                // overwritten and must not be deleted.
                if (ImageLib::write_png(png, cut))
                    // The loader prefers another format of the same name: only the cut one stays.
                    for (const std::filesystem::path& other : files)
                        if (other.string() != png)
                            delete_file(other.string());
            }
        }

        // Uses the object's own name and not the lower-case id, so the overlay addresses the
        // element as the level file spells it.
        const std::string element = scene_path(scene) + "/objects/" + object->name();
        overlay.set_attribute(element, "position", ascii_wide(properties::pair_text(kept.left, kept.top)));
        written = true;
        int ix = 0, iy = 0;
        // The offset grows by as much as the corner moved: an "input_offset" of 10, 5 on the
        // picture cut from x 150 to x 200 becomes 60, 5. An object without a readable offset gets
        // none.
        if ((kept.left != x || kept.top != y) && kr_engine::parse_pair(attribute_text(*object, "input_offset"), ix, iy))
            overlay.set_attribute(element, "input_offset",
                                  ascii_wide(properties::pair_text(ix + kept.left - x, iy + kept.top - y)));
    }
    // A scene in which no picture was placed gets no overlay file.
    if (!written)
        return;
    // The overlay repeats the folder layout of the level files below the properties folder.
    const std::string target = properties_folder + "/" + kr_engine::levels_folder() + "/" + scene + ".xml";
    create_parent_folders(target);
    overlay.save(target);
}

} // namespace

void trim_wide(const TrimWideSettings& settings)
{
    if (settings.narrow_width <= 0 && settings.narrow_height <= 0) {
        note("trim wide data: no narrow screen size, nothing written");
        return;
    }
    // The platform names two folders that are deleted and written: only a plain folder name may.
    if (!settings.platform.empty() && !kr_engine::is_safe_path_name(settings.platform)) {
        // This check has to stand before the folder names are built, since both folders are
        // deleted with everything in them.
        note("trim wide data: the platform \"" + settings.platform + "\" is no plain folder name; nothing written");
        return;
    }
    const std::string data = no_wide_data_folder(settings.platform);
    const std::string overlays = no_wide_properties_folder(settings.platform, settings.language);
    note("trim wide data into " + data + " and " + overlays);
    // Both trees must go first: copy_folder keeps files that already exist, so cut pictures of an
    // earlier run would stay and be cut again.
    delete_folder_tree(data);
    delete_folder_tree(overlays);
    const std::string& source =
        popcap::Skin::data_folder().empty() ? kr_engine::game_data_folder() : popcap::Skin::data_folder();
    copy_folder(source, data);

    // The narrow screen lies in the middle of the full one. A full size of 1600 by 900 and a
    // narrow one of 1200 by 900 give ox 200 and oy 0, so 200 to 1400 is visible across.
    const int ox = (settings.full_width - settings.narrow_width) / 2;
    const int oy = (settings.full_height - settings.narrow_height) / 2;
    const Box visible{ox, oy, ox + settings.narrow_width, oy + settings.narrow_height};
    const ObjectsFolders folders;
    const std::string data_prefix = kr_engine::game_data_folder() + "/";
    for (const LevelFile& level : level_files()) {
        // The scene's own objects folder (a scenario folder such as "manor/hall" too), inside D.
        const std::string folder = folders.of(level.scene);
        // A scene whose objects folder lies outside the game data folder has no counterpart in the
        // copy and is skipped.
        if (folder.compare(0, data_prefix.size(), data_prefix) != 0)
            continue;
        // With "data/" as the prefix, "data/objects/manor/hall" becomes "objects/manor/hall"
        // inside the copy. The copy keeps the spelling of its source, which may differ from the
        // table's, so the real folder is looked up on the disk.
        const std::string copy = disk_folder(data + "/" + folder.substr(data_prefix.size()));
        if (!copy.empty())
            trim_wide_scene(level.scene, copy, visible, overlays);
    }
}

} // namespace tovak::popcap_game::devtools
