/*
 * Supplies lists of names to choose from for properties, and previews of inventory pictures. Most
 * lists share one scheme: count() has the subclass's build() fill names_, and item() then reads
 * from it, so count() has to be called first. Sources are the running game and scene, the game's
 * resources, XML and Lua files, and fixed lists. The result of build() tells whether the list may
 * be kept: the lists that follow the live game return false and are gathered again at each
 * count().
 */
#include "game/engine/util/ValueSelecters.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"

#include "game/engine/base/data/FileSearch.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"

#include "app/ConfigValue.h"
#include "game/engine/base/data/LevelPaths.h"
#include "paklib/PakApi.h"
#include "properties/popcap/PropertyWndInfoHolder.h"
#include "resources/GameResources.h"
#include "resources/ResourceDescription.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/popcap/xml/Document.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>
#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

namespace {

// The cast of a null pointer gives null, so having no current game needs no test of its own.
logic::BaseGame* live_game() { return dynamic_cast<logic::BaseGame*>(current_game()); }

std::shared_ptr<GameResources> live_resources()
{
    logic::BaseGame* game = live_game();
    return game ? resources_of_game(*game) : nullptr;
}

// Appends the file to the text in pieces of up to 1024 bytes; a file that cannot be opened leaves
// the text as it was.
void read_script_file(const std::string& path, std::string& text)
{
    paklib::PakFile* file = paklib::pak_fopen(path, "r");
    if (!file)
        return;
    char buffer[1024];
    while (const size_t n = paklib::pak_fread(buffer, 1, sizeof buffer, file))
        text.append(buffer, n);
    paklib::pak_fclose(file);
}

// Walks the folder and its subfolders and merges the class names into one set, so a class found in
// several files is listed once and the result is sorted.
void scan_scripts_folder(const std::string& folder, std::set<std::string>& classes)
{
    for (const paklib::FindData& entry : find_files(folder + "/*")) {
        const std::string name = entry.file_name;
        // Without skipping "." and ".." the recursion below would never end.
        if (name == "." || name == ".." || (entry.file_attributes & paklib::FILE_ATTRIBUTE_HIDDEN))
            continue;
        if (entry.file_attributes & paklib::FILE_ATTRIBUTE_DIRECTORY) {
            scan_scripts_folder(folder + "/" + name, classes);
            continue;
        }
        // The name is lowered first, so "Door.LUA" is read as well.
        if (lower_case(name).find(".lua") == std::string::npos)
            continue;
        std::string text;
        read_script_file(folder + "/" + name, text);
        std::vector<std::string> found;
        LuaScriptsPropertyValueSelecter::scan_script_classes(text, found);
        classes.insert(found.begin(), found.end());
    }
}

} // namespace

// Reuses the list only when kept_ is set and an earlier build() returned true. A build() that
// returned false is repeated at the next call even with kept_ set, so a list asked for too early,
// before a scene exists, fills in later.
int32_t NamesPropertyValueSelecter::count() const
{
    if (!kept_ || !built_) {
        names_.clear();
        built_ = build(names_);
    }
    return static_cast<int32_t>(names_.size());
}

// Does not build anything itself. The pointer belongs to names_ and becomes invalid when count()
// rebuilds the list, so callers must copy the text if they need it longer.
const char* NamesPropertyValueSelecter::item(int32_t index) const
{
    // The negative test comes first, because the cast would turn a negative index into a huge one.
    if (index < 0 || static_cast<size_t>(index) >= names_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return names_[static_cast<size_t>(index)].c_str();
}

std::shared_ptr<ScenesPropertyValueSelecter> ScenesPropertyValueSelecter::instance()
{
    static const auto selecter = std::make_shared<ScenesPropertyValueSelecter>();
    return selecter;
}

bool ScenesPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    for (const paklib::FindData& file : find_files("xml/levels/*.xml")) {
        if (file.file_attributes & paklib::FILE_ATTRIBUTE_DIRECTORY)
            continue;
        // "Hall.XML" becomes "hall": the name is lowered, then cut at its last dot. Lowering first
        // also makes the comparison with "common_scene" independent of case.
        std::string name = lower_case(file.file_name);
        name = name.substr(0, name.rfind('.'));
        if (name != "common_scene")
            names.push_back(name);
    }
    return true;
}

// Goes slot by slot and lists each object in a slot, so an item name held several times appears
// several times. With no game or no inventory the list is empty.
bool ItemsInInventoryPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    logic::BaseGame* game = live_game();
    const auto inventory = game ? find_game_object<BaseInventoryGameObject>(*game) : nullptr;
    if (inventory)
        for (unsigned i = 0; i < inventory->slots_count(); ++i)
            for (unsigned j = 0; j < inventory->slot_size(i); ++j)
                names.push_back(inventory->slot_object(i, j)->item_name().str());
    return false;
}

bool MaterialSceneObjectsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    if (const std::shared_ptr<ActionScene> scene = current_scene())
        names = scene->object_names(ActionScene::ObjectList::materials);
    return false;
}

bool CirclesSceneObjectsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    if (const std::shared_ptr<ActionScene> scene = current_scene())
        names = scene->object_names(ActionScene::ObjectList::circles);
    return false;
}

bool ItemByNameAndContourSceneObjectsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    if (const std::shared_ptr<ActionScene> scene = current_scene())
        names = scene->object_names(ActionScene::ObjectList::findables);
    return false;
}

bool TaskContextsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    if (const std::shared_ptr<ActionScene> scene = current_scene())
        names = scene->task_contexts();
    return false;
}

std::shared_ptr<GlobalInventoryItemsPropertyValueSelecter> GlobalInventoryItemsPropertyValueSelecter::create(bool a)
{
    return std::make_shared<GlobalInventoryItemsPropertyValueSelecter>(a);
}

bool GlobalInventoryItemsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    // Resources are not consulted outside a scene, so the list is empty there.
    if (!current_scene())
        return false;
    if (const std::shared_ptr<GameResources> resources = live_resources()) {
        std::vector<ResourceDescription> descriptions;
        resources->descriptions(descriptions);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The name is what follows the last slash: "inventory/tools/hammer" gives "hammer".
        // Ids that end alike therefore give the same name twice.
        for (const ResourceDescription& d : descriptions)
            if (d.id.rfind("inventory/", 0) == 0)
                names.push_back(d.id.substr(d.id.rfind('/') + 1));
    }
    return false;
}

bool CursorsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    // Returning false here makes a kept list try again once a scene is there.
    if (!current_scene())
        return false;
    // These two are offered even when no resources are found.
    names = {"none", "normal"};
    if (const std::shared_ptr<GameResources> resources = live_resources()) {
        std::vector<ResourceDescription> descriptions;
        resources->descriptions(descriptions);
        for (const ResourceDescription& d : descriptions) {
            if (d.id.rfind("cursors/", 0) != 0)
                continue;
            // The prefix "cursors/" is 8 characters long. "cursors/hand" gives "hand"; ids with a
            // further folder, such as "cursors/text/a", are dropped, and "normal" is skipped
            // because it is already in the list.
            const std::string name = d.id.substr(8);
            if (name.find('/') == std::string::npos && name != "normal")
                names.push_back(name);
        }
    }
    return true;
}

std::shared_ptr<GlobalMapChaptersPVS> GlobalMapChaptersPVS::instance()
{
    static const auto selecter = std::make_shared<GlobalMapChaptersPVS>();
    return selecter;
}

bool GlobalMapChaptersPVS::build(std::vector<std::string>& names) const
{
    if (const ActionGame* game = current_game())
        names = game->map_chapters();
    return false;
}

// Finds class names by their base-class tag and reads backwards from it, without parsing Lua. In
// "class 'Door' (Script)" the tag is at 13; skipping the blank sets end to 12, the quote at 11
// closes the name, and begin moves back to 7, just after the opening quote, which gives "Door".
// Names are appended tag by tag, not in text order, and repeats are kept.
void LuaScriptsPropertyValueSelecter::scan_script_classes(const std::string& text, std::vector<std::string>& names)
{
    auto is_name = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (const char* tag : {"(Script)", "(MiniGame)"}) {
        for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
            size_t end = at;
            while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
                --end;
            // A tag with no quoted name directly before it, apart from blanks and tabs, is not a
            // class definition and is passed over.
            if (end == 0 || text[end - 1] != '\'')
                continue;
            size_t begin = end - 1;
            while (begin > 0 && is_name(text[begin - 1]))
                --begin;
            // The name may hold only letters, digits and underscores; any other character before
            // the opening quote rejects it.
            if (begin == 0 || text[begin - 1] != '\'')
                continue;
            names.push_back(text.substr(begin, end - 1 - begin));
        }
    }
}

bool LuaScriptsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    // The scan runs once, at the first call, and its result serves all selecters of this class for
    // the rest of the run, so scripts added later are not seen.
    static const std::vector<std::string> classes = [] {
        std::set<std::string> found;
        scan_scripts_folder("lua", found);
        return std::vector<std::string>(found.begin(), found.end());
    }();
    names = classes;
    return true;
}

// Lists the grandchildren of the starter node, which are the entries of all starters together,
// sorted and without repeats. Like the script classes, they are read once per run.
bool MiniGameStarterPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    static const std::vector<std::string> starters = [] {
        std::set<std::string> found;
        popcap::xml::Document document;
        if (document.load("xml/mini_game_starter.xml"))
            if (const popcap::xml::Node::Ptr root = document.find("root/common/mini_game_starter"))
                for (const popcap::xml::Node::Ptr& child : root->children())
                    for (const popcap::xml::Node::Ptr& grandchild : child->children())
                        found.insert(grandchild->name());
        return std::vector<std::string>(found.begin(), found.end());
    }();
    names = starters;
    return true;
}

std::shared_ptr<MiniGamePropertyValueSelecter> MiniGamePropertyValueSelecter::instance()
{
    static const auto selecter = std::make_shared<MiniGamePropertyValueSelecter>();
    return selecter;
}

bool MiniGamePropertyValueSelecter::build(std::vector<std::string>& names) const
{
    names = {"find_differencies", "pipes",       "monolith_plate", "star_sky",           "shoot_bats", "shyup",
             "bee_rondo",         "swap_blocks", "move_blocks",    "inventory_item_lock"};
    return true;
}

properties::SelecterPtr scene_change_effects_selecter()
{
    return properties::make_strings_selecter("default; fade; zoom; fish_eye; none");
}

properties::SelecterPtr make_interface_modes_selecter()
{
    return properties::make_strings_selecter("inventory; item_by_name; item_by_contour; tasks; inventory_item_task",
                                             true, false, false);
}

namespace {
// The position in this list is the index that item() takes, so inserting a name shifts all those
// after it.
const std::vector<std::string>& object_type_names()
{
    static const std::vector<std::string> names{
        "image",         "material",     "movie",           "circles",        "container",
        "item_by_name",  "item_by_type", "item_by_contour", "inventory_item", "global_inventory_item",
        "phantom_owner", "ultra_violet", "darkness",        "button",         "object_in_hand",
        "text"};
    return names;
}

// Loads the document at each call, so edits to the file show up at once, and keeps document order
// and repeats. A missing file or node gives an empty list.
std::vector<std::string> child_names_of(const std::string& path)
{
    std::vector<std::string> names;
    popcap::xml::Document document;
    if (document.load("xml/mini_game_starter.xml"))
        if (const popcap::xml::Node::Ptr node = document.find(path))
            for (const popcap::xml::Node::Ptr& child : node->children())
                names.push_back(child->name());
    return names;
}
} // namespace

std::shared_ptr<ObjectTypePropertyValueSelecter> ObjectTypePropertyValueSelecter::instance()
{
    static const auto selecter = std::make_shared<ObjectTypePropertyValueSelecter>();
    return selecter;
}

int32_t ObjectTypePropertyValueSelecter::count() const { return static_cast<int32_t>(object_type_names().size()); }

// The pointers refer to a static list and stay valid for the whole run, and count() need not be
// called first.
const char* ObjectTypePropertyValueSelecter::item(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= object_type_names().size())
        throw std::out_of_range("invalid vector<T> subscript");
    return object_type_names()[static_cast<size_t>(index)].c_str();
}

std::vector<std::string> mini_game_starter_names() { return child_names_of("root/common/mini_game_starter"); }

// The starter becomes one step of the path, so it should be one of the names from
// mini_game_starter_names.
std::vector<std::string> mini_game_starter_entry_names(const std::string& starter)
{
    return child_names_of("root/common/mini_game_starter/" + starter);
}

// Only a weak pointer is kept, so a preview does not hold the picture in memory; once the picture
// is released, the next call looks it up again. A failed lookup, also one for want of a game, is
// remembered and not repeated by this object.
std::shared_ptr<Sexy::Image> GameResourcesPropertyInfoContext::image() const
{
    if (std::shared_ptr<Sexy::Image> kept = image_.lock())
        return kept;
    if (failed_)
        return nullptr;
    const auto* game = dynamic_cast<const logic::BaseGame*>(current_game());
    const std::shared_ptr<GameResources> resources = game ? resources_of_game(*game) : nullptr;
    std::shared_ptr<Sexy::Image> found = resources ? resources->image(id_) : nullptr;
    if (!found) {
        failed_ = true;
        return nullptr;
    }
    image_ = found;
    return found;
}

// A picture that cannot be found counts as 0 x 0.
math::Dimensions2<int> GameResourcesPropertyInfoContext::size() const
{
    const std::shared_ptr<Sexy::Image> picture = image();
    return picture ? math::Dimensions2<int>(picture->GetWidth(), picture->GetHeight()) : math::Dimensions2<int>(0, 0);
}

void GameResourcesPropertyInfoContext::draw(Sexy::Graphics& graphics)
{
    // The local shared pointer keeps the picture alive while it is drawn.
    if (const std::shared_ptr<Sexy::Image> picture = image())
        graphics.DrawImage(picture.get(), 0, 0);
}

// Does nothing outside design mode or without a holder. Only the id is stored with each preview,
// so registering loads no pictures; that waits until a size or a drawing is asked for.
void register_inventory_previews(const GameResources& resources)
{
    popcap::PropertyWndInfoHolder* previews = popcap::PropertyWndInfoHolder::instance();
    if (!popcap::config::design_mode.value() || !previews)
        return;
    std::vector<ResourceDescription> descriptions;
    resources.descriptions(descriptions);
    for (const ResourceDescription& d : descriptions) {
        if (d.id.rfind("inventory/", 0) != 0)
            continue;
        const std::string path = inventory_image_id(d.id);
        // Removing the old entry first lets this be called again for the same resources: the fresh
        // context replaces the old one, along with any failure it remembered.
        previews->remove(path);
        previews->add(path, std::make_shared<GameResourcesPropertyInfoContext>(d.id), 1);
    }
}

} // namespace tovak::popcap_game::kr_engine
