#pragma once
// The folders of the global inventory items: item name (lower case) to the folder below the
// inventory data folder ("gui/inventory/") where its pictures stand, "" for the folder itself.
// Built by scanning that folder (in the mounted packages, or on disk); the level path functions
// use the process's table, built on their first call and again once the file system it was read
// from is another.
#include <map>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class InventoryItemFolders {
public:
    InventoryItemFolders(); // scans the inventory data folder
    InventoryItemFolders(const InventoryItemFolders&) = delete;
    InventoryItemFolders& operator=(const InventoryItemFolders&) = delete;

    static InventoryItemFolders& instance();

    // The folder of an item or of one of its pictures ("_in_hand", "_dialog", "_shadow" cut off);
    // an unknown name gets an entry with the empty folder.
    const std::string& folder_of(const std::string& name);
    // Leaves out the names of an item's other pictures; a later registration of a name wins.
    void register_item(const std::string& name, const std::string& folder);
    // A folder below the inventory data folder ("" for itself) and all its sub-folders, unless it
    // holds an animation (then nothing of it counts).
    void scan(const std::string& folder);
    void names(std::vector<std::string>& out) const;

private:
    // In design mode: the properties of items still under the flat path go to their folder path.
    void copy_flat_properties() const;

    std::map<std::string, std::string> folders_;
};

} // namespace tovak::popcap_game::kr_engine
