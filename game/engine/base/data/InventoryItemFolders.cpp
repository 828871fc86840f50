/*
 * Builds and serves the map from global inventory item names to the folders of their pictures. The
 * constructor walks the inventory data folder recursively, taking names from files and from the
 * objects listed in common.xml, and register_item puts them into the map. In design mode it then
 * carries item properties from the flat path to the folder path, which needs the finished map.
 * Callers share one table through instance, which builds another when the file system state has
 * changed.
 */
#include "game/engine/base/data/InventoryItemFolders.h"

#include "game/engine/base/data/FileSearch.h"
#include "game/engine/base/data/LevelPaths.h"

#include "app/ConfigValue.h"
#include "paklib/PakApi.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/xml/Document.h"
#include "win32/Folders.h"
#include "win32/MessageBox.h"

#include <list>
#include <mutex>
#include <tuple>
#include <utility>

namespace tovak::popcap_game::kr_engine {

namespace {

// The other pictures of an item, which name no item of their own.
const char* const picture_suffixes[] = {"_in_hand", "_dialog", "_shadow"};

bool ends_with(const std::string& text, const std::string& end)
{
    // The size test comes first: without it the subtraction would wrap around for a text shorter
    // than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

const std::string& common_file_name()
{
    static const std::string name = "common.xml";
    return name;
}

} // namespace

InventoryItemFolders::InventoryItemFolders()
{
    scan({});
    if (popcap::config::design_mode.value())
        copy_flat_properties();
}

InventoryItemFolders& InventoryItemFolders::instance()
{
    // The table of the file system it was scanned from: scanned again once the packages, the work
    // folder, the skin's data folder or the design mode are others (a later game or tool of the
    // process). An earlier table is kept, since a caller may still read it.
    struct Scan {
        const void* packages;
        std::string work_folder, inventory_folder;
        bool design_mode;
        bool operator==(const Scan&) const = default;
    };
    static std::recursive_mutex mutex; // a scan in design mode reads level paths
    // A list, because its elements stay where they are when another is appended, so references
    // handed out earlier remain valid.
    static std::list<std::pair<Scan, InventoryItemFolders>> scans;
    const Scan now{paklib::pak_interface(), win32::current_folder(), popcap::Skin::data_path("gui/inventory/"),
                   popcap::config::design_mode.value()};
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Just the latest scan is compared: going from one file system to another and back makes a
    // third table. The piecewise form builds the table in place, as it cannot be copied, and its
    // constructor does the scanning.
    if (scans.empty() || !(scans.back().first == now))
        scans.emplace_back(std::piecewise_construct, std::forward_as_tuple(now), std::forward_as_tuple());
    return scans.back().second;
}

const std::string& InventoryItemFolders::folder_of(const std::string& name)
{
    std::string item = name;
    // Suffixes are tried in array order, each cut at most once: "lamp_shadow" becomes "lamp".
    for (const char* suffix : picture_suffixes)
        if (ends_with(item, suffix))
            item.resize(item.size() - std::char_traits<char>::length(suffix));
    // The look-up inserts a missing name, so names() lists it afterwards too. The returned
    // reference survives later insertions, since map nodes do not move.
    return folders_[item]; // an unknown item stands in the inventory folder itself
}

void InventoryItemFolders::register_item(const std::string& name, const std::string& folder)
{
    for (const char* suffix : picture_suffixes)
        if (ends_with(name, suffix))
            return;
    // The message only informs; the new folder still replaces the old one below.
    if (popcap::config::design_mode.value() && folders_.count(name))
        win32::message_box(nullptr, "Не уникальное имя глобального инвентарного предмета: " + name, "Error",
                           win32::MB_ICONERROR);
    folders_[name] = folder;
}

void InventoryItemFolders::scan(const std::string& folder)
{
    // The slash is added for sub-folders only: "" gives "gui/inventory/", "a" gives
    // "gui/inventory/a/".
    const std::string directory = popcap::Skin::data_path("gui/inventory/") + (folder.empty() ? "" : folder + "/");
    // A folder of animations holds a scene's pictures, not items: nothing in or below it counts.
    if (!find_files(directory + "*.a3d").empty())
        return;
    for (const paklib::FindData& entry : find_files(directory + "*")) {
        const std::string name = lower_case(entry.file_name);
        // Following "." or ".." would make the recursion run in circles or leave the inventory
        // folder.
        if (name == "." || name == ".." || (entry.file_attributes & paklib::FILE_ATTRIBUTE_HIDDEN))
            continue;
        if (entry.file_attributes & paklib::FILE_ATTRIBUTE_DIRECTORY) {
            // Folder names build up with slashes: "b" found in "a" is scanned as "a/b", and its
            // items are registered under that.
            scan(folder.empty() ? name : folder + "/" + name);
        } else if (name == common_file_name()) {
            popcap::xml::Document document;
            if (!document.load(directory + common_file_name()))
                continue;
            if (popcap::xml::Node::Ptr objects = document.find("root/objects"))
                for (const popcap::xml::Node::Ptr& child : objects->children())
                    register_item(lower_case(child->name()), folder);
        } else {
            // Only the last extension goes: "lamp.big.png" registers "lamp.big".
            const size_t dot = name.rfind('.');
            register_item(dot == std::string::npos ? name : name.substr(0, dot), folder);
        }
    }
}

void InventoryItemFolders::names(std::vector<std::string>& out) const
{
    out.clear();
    for (const auto& [name, folder] : folders_)
        out.push_back(name);
}

void InventoryItemFolders::copy_flat_properties() const
{
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    const std::string manager_id = common_scene_name().str();
    properties::PropertyManager* manager = selecter ? selecter->manager(manager_id) : nullptr;
    // Without the common property manager there is nothing to copy, and the table itself is still
    // complete.
    if (!manager)
        return;
    for (const auto& [name, folder] : folders_) {
        // An item in the inventory folder itself has no sub-folder path to move to.
        if (folder.empty())
            continue;
        const std::string old_path = scene_object_path(manager_id, {}, name);
        // The "/inventory_actions" node is the sign that an item has properties under the flat
        // path.
        if (!manager->find(old_path + "/inventory_actions"))
            continue;
        const std::string new_path = inventory_item_path_in_folder(folder, name);
        for (const properties::PropertyManager::NodePtr& node : manager->nodes()) {
            const std::string path = node->path().str();
            if (path.compare(0, old_path.size(), old_path) != 0)
                continue;
            // The rest of the path is kept: old_path + "/inventory_actions" goes to new_path +
            // "/inventory_actions". The old nodes are not removed here.
            popcap::PopCapPropertyHolder holder(new_path + path.substr(old_path.size()), manager_id);
            for (const auto& attribute : node->attribute_list())
                holder.value(attribute->name().str(), attribute->value().str());
            manager->set_modified();
        }
    }
}

} // namespace tovak::popcap_game::kr_engine
