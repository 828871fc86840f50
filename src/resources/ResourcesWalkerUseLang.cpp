/*
 * Walks the same folder once per variant and merges the outcomes by id. For each variant a plain
 * walker runs on the root moved into that variant's folder; its finds are reduced to one per id,
 * and ids not yet present are appended with their paths moved back to the common folder. The
 * common folder goes last, so it only fills gaps.
 */
#include "resources/ResourcesWalkerUseLang.h"

#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"

#include "tovak/File.h"

#include <cstdio>
#include <map>
#include <unordered_set>

namespace tovak::popcap_game {

namespace {

// text with a leading prefix replaced: the prefix must be followed by the end, "/" or "\".
std::string replace_prefix(const std::string& text, const std::string& prefix, const std::string& replacement)
{
    // The match must end at a path separator: with the prefix "objects", "objects/ui" is changed
    // but "objects2/ui" is not. Case counts, and root_ is in lower case, so common_root_ has to be
    // as well.
    if (text.compare(0, prefix.size(), prefix) != 0)
        return text;
    if (text.size() > prefix.size() && text[prefix.size()] != '/' && text[prefix.size()] != '\\')
        return text;
    return replacement + text.substr(prefix.size());
}

void log_duplicate(const ResourceDescription& added, const ResourceDescription& present)
{
    File file;
    if (!file.open("simmalary_objects_resources.log", file_write | file_append | file_binary))
        return;
    const std::string text = "duplicate found for id=" + added.id + "\nid = " + added.id + ", path = " + added.path +
                             "\n duplicate \nid = " + present.id + ", path = " + present.path +
                             "\n ======================== \n";
    file.write(text.data(), static_cast<uint32_t>(text.size()));
    file.close();
}

} // namespace

ResourcesWalkerUseLang::ResourcesWalkerUseLang(const std::string& root, const std::string& common_root)
    : ResourcesWalker(root), common_root_(common_root)
{}

void ResourcesWalkerUseLang::walk(const std::string& start_folder, const std::string& exclusions,
                                  const std::string& mask)
{
    std::vector<std::string> variants;
    if (resources::GroupResourceManager* manager = popcap::group_resource_manager())
        variants = manager->localized_paths(common_root_ + "/");
    variants.push_back(common_root_ + "/");

    std::unordered_set<std::string> present;
    // Ids from earlier walks count as supplied, so walking again adds only new ones.
    for (const ResourceDescription& d : results)
        present.insert(d.id);

    for (const std::string& variant : variants) {
        // Drops the closing "/" that the variants carry.
        const std::string variant_folder = variant.substr(0, variant.size() - 1);
        ResourcesWalker walker(replace_prefix(root_, common_root_, variant_folder));
        walker.walk(start_folder, exclusions, mask);

        std::map<std::string, ResourceDescription> found;
        const bool log = write_objects_duplicates();
        for (ResourceDescription& d : walker.results) {
            auto it = found.find(d.id);
            if (it == found.end()) {
                found.emplace(d.id, std::move(d));
                continue;
            }
            if (log)
                log_duplicate(d, it->second);
            // Within one variant the last entry with an id wins, whatever its kind, the reverse of
            // the rule between variants. The map also puts each variant's additions in id order.
            it->second = std::move(d);
        }
        for (auto& [id, d] : found) {
            if (!present.insert(id).second)
                continue;
            d.path = replace_prefix(d.path, variant_folder, common_root_);
            results.push_back(std::move(d));
        }
    }
}

} // namespace tovak::popcap_game
