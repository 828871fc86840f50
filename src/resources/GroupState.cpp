// The state file "grm.dat" (load times, groups and sizes learned in earlier runs) and the block of
// group ignore sets inside saved games.
#include "resources/GroupResourceManager.h"

#include "resources/resources_local.h"

#include "tovak/Exception.h"
#include "tovak/ExceptionText.h"
#include "tovak/File.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"
#include "tovak/io/IFStream.h"
#include "tovak/io/OFStream.h"

#include "win32/FileSystem.h"

namespace tovak::resources {

namespace {

// The state file is read strictly front to back, without offsets or section tags: version, stamp,
// load times, groups, sizes, each table led by its count. load_state and save_state must therefore
// agree on the order of the fields. A new field needs a higher version here and a version test in
// the reader, as the sizes have at state version 2 and the manual flag at group version 2. The
// group ignores form a separate block with its own versions, whose reader reports damage through
// the stream instead of an exception.
constexpr uint32_t state_version = 2;
constexpr uint32_t group_version = 2;
constexpr uint32_t desc_version = 0;
constexpr uint32_t ignores_version = 0;
constexpr uint32_t group_ignores_version = 0;
constexpr const char* ignores_end = "@#save_ignores_end#@";

// Smallest stored sizes, for checking counts against what the stream still holds.
constexpr uint32_t min_string = 4;
// 4 + 8 = 12 bytes, so a count of 1000 load times needs at least 12000 more bytes in the stream.
constexpr uint32_t min_time_entry = min_string + 8;
constexpr uint32_t min_size_entry = min_string + 4;
// A lower bound for every group version: the name in the table, the record's version and the
// group's own name. The manual flag and the counts are left out because not every record has them.
constexpr uint32_t min_group_entry = min_string + 4 + min_string;
constexpr uint32_t min_desc = 4 + 3 * min_string;

// Does not return, so the readers below hand back a value only when it was read whole. The
// exception ends up in the catch of load_state.
void fail(io::IStream& in)
{
    in.setstate(io::Stream::end | io::Stream::fail);
    throw io::Failure();
}

// Throws where detail::read_version leaves a stream that is not good. read_ignore_lists calls the
// detail function directly because it must not throw.
uint32_t read_version(io::IStream& in, const char* block_name, uint32_t highest)
{
    const uint32_t version = detail::read_version(in, block_name, highest);
    if (!in.good())
        fail(in);
    return version;
}

// Checks the count before a loop relies on it, so a damaged number cannot start a run of billions
// of entries.
uint32_t read_count(io::IStream& in, uint32_t min_entry)
{
    uint32_t count = 0;
    in.read_u32_le(count);
    if (!in.good() || !detail::count_fits(in, count, min_entry))
        fail(in);
    return count;
}

BasicStrDup read_text(io::IStream& in)
{
    std::string text;
    in.read_string(text);
    if (!in.good())
        fail(in);
    return BasicStrDup(text);
}

uint64_t read_u64(io::IStream& in)
{
    uint64_t v = 0;
    in.read_u64_le(v);
    if (!in.good())
        fail(in);
    return v;
}

uint32_t read_u32(io::IStream& in)
{
    uint32_t v = 0;
    in.read_u32_le(v);
    if (!in.good())
        fail(in);
    return v;
}

// Fills a new group that the caller sees only when the whole record has read; an exception drops
// it with everything collected so far.
GroupResourceManager::GroupPtr read_group_record(io::IStream& in)
{
    const uint32_t version = read_version(in, "grm_group", group_version);
    auto group = std::make_shared<Group>(read_text(in));
    bool manual = false;
    // Older records have no flag byte and count as not manual.
    if (version >= 2) {
        uint8_t byte = 0;
        in.read_u8(byte);
        if (!in.good())
            fail(in);
        manual = byte != 0;
    }
    group->set_manual(manual);
    // A manual group's record ends here, matching the early return in write_group_record; reading
    // on would take the next group's bytes for its resources.
    if (manual)
        return group;
    Group::Resources resources;
    for (uint32_t n = read_count(in, min_desc); n > 0; --n) {
        read_version(in, "grm_group_resource_desc", desc_version);
        const BasicStrDup type = read_text(in);
        const BasicStrDup path = read_text(in);
        const BasicStrDup options = read_text(in);
        resources.insert(ResourceDesc(type, path, options));
    }
    Group::Delays delays;
    // Records of version 0 end after the resources.
    if (version > 0)
        for (uint32_t n = read_count(in, min_time_entry); n > 0; --n) {
            const BasicStrDup key = read_text(in);
            delays[key] = read_u64(in);
        }
    group->set_contents(std::move(resources), std::move(delays));
    return group;
}

void write_group_record(io::OStream& out, const Group& group)
{
    out.write_u32_le(group_version);
    out.write_string(group.name().c_str());
    out.write_bool(group.is_manual());
    if (group.is_manual())
        return;
    // Works on copies, so the count written and the entries that follow agree even if the group
    // changes meanwhile.
    const Group::Resources resources = group.resources();
    const Group::Delays delays = group.delays();
    out.write_u32_le(static_cast<uint32_t>(resources.size()));
    for (const ResourceDesc& d : resources) {
        out.write_u32_le(desc_version);
        out.write_string(d.type.c_str());
        out.write_string(d.path.c_str());
        out.write_string(d.options.c_str());
    }
    out.write_u32_le(static_cast<uint32_t>(delays.size()));
    for (const auto& [key, ms] : delays) {
        out.write_string(key.c_str());
        out.write_u64_le(ms);
    }
}

// Returns null instead of throwing, so a file that cannot be opened ends load_state without a
// warning.
std::unique_ptr<io::IStream> open_state_file(const std::string& path)
{
    auto in = std::make_unique<io::IFStream>(path, 0, 0);
    if (!in->is_open() || !in->good())
        return nullptr;
    return in;
}

} // namespace

void GroupResourceManager::load_state(const std::string& path)
{
    // A damaged or newer file ends the reading; what was read before stays.
    try {
        std::unique_ptr<io::IStream> in = state_opener_ ? state_opener_(path) : open_state_file(path);
        if (!in)
            return;
        const uint32_t version = read_version(*in, "grm_version", state_version);
        // A version 0 file has no stamp and counts as 0, so it is used only when stamp_ is 0 too.
        const uint32_t stamp = version > 0 ? read_u32(*in) : 0;
        // Tested before any table is cleared: a file with another stamp changes nothing.
        if (stamp != stamp_)
            return;
        {
            std::unique_lock lock(known_times_mutex_);
            known_times_.clear();
            for (uint32_t n = read_count(*in, min_time_entry); n > 0; --n) {
                const BasicStrDup key = read_text(*in);
                // The value is read before the entry is made, so a cut file leaves no key with a
                // made-up 0. A repeated key keeps its last value.
                known_times_[key] = read_u64(*in);
            }
        }
        {
            std::unique_lock lock(groups_mutex_);
            // The groups read are new objects. A GroupPtr obtained earlier stays valid but is no
            // longer the one in the table.
            groups_.clear();
            for (uint32_t n = read_count(*in, min_group_entry); n > 0; --n) {
                const BasicStrDup name = read_text(*in);
                // As with the times, a record that throws adds no entry, so no null group gets
                // into the table.
                groups_[name] = read_group_record(*in);
            }
        }
        // A version 1 file ends after the groups; known_sizes_ then keeps what it held.
        if (version > 1) {
            std::unique_lock lock(known_sizes_mutex_);
            known_sizes_.clear();
            for (uint32_t n = read_count(*in, min_size_entry); n > 0; --n) {
                const BasicStrDup key = read_text(*in);
                known_sizes_[key] = read_u32(*in);
            }
        }
    } catch (...) {
        if (auto s = logs::warning().stream())
            s << "the resource group state " << path << " was read in part: " << current_exception_text() << std::endl;
    }
}

void GroupResourceManager::save_state()
{
    if (state_path_.empty())
        return;
    // Keeps the loads recorded there during this run out of the file. The live group is emptied,
    // even if the write fails later.
    if (GroupPtr not_load = not_load_group())
        not_load->clear_resources();
    // Written beside the state file and renamed over it, so a failed write keeps the previous one.
    try {
        tovak::create_parent_folders(state_path_);
        tovak::write_file_atomically(state_path_, [&](const std::string& temp) {
            bool written = false;
            io::OFStream out(temp, file_write | file_create, 0);
            if (out.is_open() && out.good()) {
                // Read once, so each count and the entries after it follow the same choice even if
                // the flag changes during the save. When set, times and sizes are written as empty
                // tables, which keeps the layout; groups are still written.
                const bool ignore = ignore_statistics_.load();
                out.write_u32_le(state_version);
                out.write_u32_le(stamp_);

                if (!ignore) {
                    // Copied first so that the two time locks are not held together. New
                    // measurements replace old ones and other keys stay: known a=40, b=70 with
                    // measured a=55 gives a=55, b=70.
                    KeyMap<uint64_t> measured;
                    {
                        std::shared_lock lock(measured_times_mutex_);
                        measured = measured_times_;
                    }
                    std::unique_lock lock(known_times_mutex_);
                    for (const auto& [key, ms] : measured)
                        known_times_[key] = ms;
                }
                {
                    std::shared_lock lock(known_times_mutex_);
                    out.write_u32_le(ignore ? 0 : static_cast<uint32_t>(known_times_.size()));
                    if (!ignore)
                        for (const auto& [key, ms] : known_times_) {
                            out.write_string(key.c_str());
                            out.write_u64_le(ms);
                        }
                }
                {
                    std::shared_lock lock(groups_mutex_);
                    out.write_u32_le(static_cast<uint32_t>(groups_.size()));
                    for (const auto& [name, group] : groups_) {
                        out.write_string(name.c_str());
                        write_group_record(out, *group);
                    }
                }
                {
                    std::shared_lock lock(known_sizes_mutex_);
                    out.write_u32_le(ignore ? 0 : static_cast<uint32_t>(known_sizes_.size()));
                    if (!ignore)
                        for (const auto& [key, bytes] : known_sizes_) {
                            out.write_string(key.c_str());
                            out.write_u32_le(bytes);
                        }
                }
                // The flush at close is the last write that can fail.
                written = out.clean() && out.buffer()->pubsync() == 0 && out.file_buffer().close() != nullptr;
                // When a test above fails before its close, the file is still open; this closes it
                // without changing the result.
                out.close();
            }
            return written;
        });
    } catch (...) {
        if (auto s = logs::error().stream())
            s << "the resource group state " << state_path_ << " was not saved: " << current_exception_text()
              << std::endl;
    }
}

void GroupResourceManager::write_ignores(io::OStream& out) const
{
    // The pointers are collected under the lock and the groups asked after it is released, so the
    // table is not locked during those calls.
    std::vector<GroupPtr> groups;
    {
        std::shared_lock lock(groups_mutex_);
        for (const auto& [name, group] : groups_)
            groups.push_back(group);
    }
    IgnoreLists lists;
    for (const GroupPtr& group : groups)
        lists[group->name().c_str()] = group->ignores();
    write_ignore_lists(out, lists);
}

void GroupResourceManager::write_ignore_lists(io::OStream& out, const IgnoreLists& lists)
{
    out.write_u32_le(ignores_version);
    for (const auto& [name, keys] : lists) {
        // A group left out still ends up without ignores on reading, because set_ignore_lists
        // clears them all first.
        if (keys.empty())
            continue;
        out.write_string(name);
        out.write_u32_le(group_ignores_version);
        out.write_u32_le(static_cast<uint32_t>(keys.size()));
        for (const BasicStrDup& key : keys)
            out.write_string(key.c_str());
    }
    // Stands where the next group name would, so the block needs no group count.
    out.write_string(ignores_end);
}

void GroupResourceManager::read_ignores(io::IStream& in)
{
    const IgnoreLists lists = read_ignore_lists(in);
    // A damaged block changes no group: the saved game it belongs to is not loaded either.
    if (in.good())
        set_ignore_lists(lists);
}

GroupResourceManager::IgnoreLists GroupResourceManager::read_ignore_lists(io::IStream& in)
{
    IgnoreLists lists;
    detail::read_version(in, "grm_ignores", ignores_version);
    while (in.good()) {
        std::string name;
        in.read_string(name);
        // The end marker leaves the stream good, which is how a caller tells a complete block from
        // a cut one.
        if (!in.good() || name == ignores_end)
            break;
        detail::read_version(in, "group_ignores", group_ignores_version);
        uint32_t count = 0;
        in.read_u32_le(count);
        if (!in.good() || !detail::count_fits(in, count, min_string))
            break;
        Group::Keys keys;
        for (; count > 0 && in.good(); --count) {
            std::string key;
            in.read_string(key);
            if (in.good())
                keys.insert(BasicStrDup(key));
        }
        // Stored even when the keys were cut short, so callers must check the stream before using
        // the lists.
        lists[name] = std::move(keys);
    }
    return lists;
}

void GroupResourceManager::set_ignore_lists(const IgnoreLists& lists)
{
    {
        // A shared lock is enough, as the table itself does not change. It must be released before
        // the next loop, where get_group may add groups.
        std::shared_lock lock(groups_mutex_);
        for (const auto& [name, group] : groups_)
            group->clear_ignores();
    }
    for (const auto& [name, keys] : lists)
        get_group(BasicStrDup(name))->set_ignores(keys);
}

} // namespace tovak::resources
