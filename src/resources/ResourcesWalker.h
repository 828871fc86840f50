#pragma once
// Finds the resources below a folder (in the mounted packages or on disk): every usable file
// becomes a description, and each folder's "common.xml" adds named, delay-loaded and sound
// entries. A folder holding ".a3d" files is an animation folder: only those files count there.
#include "resources/ResourceDescription.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace tovak::popcap_game {

class ResourcesWalker {
public:
    explicit ResourcesWalker(const std::string& root); // kept in lower case
    virtual ~ResourcesWalker() = default;

    // Clears results and scans start_folder below the root. exclusions: ";"-separated name parts
    // that keep every entry containing one of them out; mask: the enumeration pattern ("*").
    virtual void walk(const std::string& start_folder, const std::string& exclusions, const std::string& mask);

    const std::string& root() const { return root_; }

    std::vector<ResourceDescription> results; // in the order found

protected:
    std::string root_;

private:
    void scan(const std::string& rel, const std::vector<std::string>& exclusions, const std::string& mask);
    void read_description_file(const std::string& rel, const std::string& folder_path);
    void add(const ResourceDescription& description); // unless the same entry was found by this walk

    std::unordered_set<std::string> entries_; // kind, id and path of every entry added by this walk
};

// The process-wide switch of the duplicate log of language-aware walks ("debug/@write_objects_dublicates").
void set_write_objects_duplicates(bool on);
bool write_objects_duplicates();

} // namespace tovak::popcap_game
