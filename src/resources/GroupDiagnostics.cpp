// What the group resource manager holds, for people: the per-group report and the memory sums.
#include "resources/GroupResourceManager.h"

#include "tovak/File.h"

#include <sstream>

namespace tovak::resources {

// Builds the whole report in memory and writes it in one go at the end. Each table is locked just
// long enough to read its size or copy its pointers, so the figures come from different moments
// and need not agree while other threads load resources.
void GroupResourceManager::write_group_log(const std::string& path) const
{
    std::ostringstream text;
    size_t loaded_total;
    {
        std::shared_lock lock(loaded_mutex_);
        loaded_total = loaded_.size();
    }
    size_t dependent_total;
    {
        std::shared_lock lock(dependents_mutex_);
        dependent_total = dependents_.size();
    }
    text << "Total resources: " << loaded_total << "\n";
    text << "Depended resources: " << dependent_total << "\n";

    // Copying the pointers lets the look-ups below run with the groups unlocked, and keeps each
    // group alive even if it leaves the table meanwhile.
    std::vector<GroupPtr> groups;
    {
        std::shared_lock lock(groups_mutex_);
        for (const auto& [name, group] : groups_)
            if (name != BasicStrDup(not_load_name))
                groups.push_back(group);
    }
    for (const GroupPtr& group : groups) {
        std::ostringstream block;
        block << group->name().c_str() << "\n";
        if (const auto order = request_of(group->name()))
            block << "Priority: " << order->first << ", " << order->second
                  << ", Manual: " << (group->is_manual() ? 1 : 0) << "\n";
        uint32_t loaded = 0;
        uint32_t counted = 0;
        uint64_t total = 0;
        uint64_t usage = 0;
        for (const ResourceDesc& d : group->resources()) {
            const std::shared_ptr<Resource> resource = find_loaded(d.key);
            // A resource that is not loaded still counts in the second figure of the "loaded"
            // line, but a loaded and empty one counts in neither. Of five resources, three with
            // memory, one not loaded and one empty, the line reads 3 / 4.
            if (resource && resource->is_empty())
                continue;
            ++counted;
            const uint32_t mem = resource ? resource->memory_size() : 0;
            if (mem == 0)
                continue;
            ++loaded;
            const uint32_t with_deps = dependency_size(d.key);
            const uint32_t known = known_size(d.key);
            block << "  " << d.type.c_str() << ": " << d.path.c_str() << ", delay:" << group->delay_of(d.key)
                  << ", load_time: " << known_load_time(d.key) << ", mem: " << mem;
            // Further sizes are printed only when they differ: a size of 100, 100 with
            // dependencies and a known size of 120 print mem and known_mem alone.
            if (with_deps != mem)
                block << ", mem with dependencies: " << with_deps;
            if (known != with_deps)
                block << ", known_mem: " << known;
            // Both sums use the size with dependencies, not the resource's own size printed as
            // mem.
            total += with_deps;
            // The table and this report hold one reference each.
            if (resource->is_in_use() || resource.use_count() > 2) {
                block << ", in usage";
                usage += with_deps;
            }
            block << "\n";
        }
        block << "Resources loaded: " << loaded << " / " << counted << "\n";
        block << "Total mem: " << total << "\n";
        block << "Total mem usage: " << usage << "\n";
        // A group whose total stayed 0 is left out entirely, its heading included.
        if (total != 0)
            text << block.str();
    }

    File file;
    // If the file cannot be opened, the report is dropped and the caller is not told.
    if (!file.open(path, file_write | file_create | file_binary))
        return;
    const std::string out = text.str();
    file.write(out.data(), static_cast<uint32_t>(out.size()));
    file.close();
}

// Reads three tables one after another, each under its own shared lock that is released before the
// next is taken, so the figures are not a snapshot of a single moment.
void GroupResourceManager::memory_statistics(MemoryStatistics& out) const
{
    out = MemoryStatistics{};
    {
        std::shared_lock lock(loaded_mutex_);
        for (const auto& [key, resource] : loaded_) {
            const uint32_t size = resource->memory_size();
            out.total_bytes += size;
            // The loop refers to the table's own pointer without copying it, so one reference is
            // normal here and a second means an outside user; the report above allows two because
            // it holds a copy.
            if (resource->is_in_use() || resource.use_count() > 1)
                out.in_use_bytes += size;
        }
    }
    {
        std::shared_lock lock(planned_mutex_);
        out.planned_jobs = static_cast<uint32_t>(planned_.size());
    }
    std::shared_lock lock(wait_mutex_);
    out.wait_jobs = static_cast<uint32_t>(wait_jobs_.size());
}

} // namespace tovak::resources
