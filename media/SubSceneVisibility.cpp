/*
 * Tracks scene objects by sub-scene name and shows or hides them as the active name changes.
 * collect fills the groups, switch_to records and hides the group being left and then restores the
 * one entered, and save and load carry names, references and flags through a stream. Entries hold
 * weak references, so the tracker keeps no object alive and must expect them to be gone.
 */
#include "media/SubSceneVisibility.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

constexpr uint32_t count_follows = 0xFFFFFFFEu; // -2: the real count is the next word
constexpr uint32_t min_group_bytes = 8;         // a name's length and the entry count
constexpr uint32_t min_entry_bytes = 4 + 8 + 1; // the zero, an empty reference and the flag

// A count, failing the stream when that many entries cannot be left in it.
uint32_t read_count(io::IStream& in, uint32_t min_bytes)
{
    uint32_t count = 0;
    in.read_u32_le(count);
    if (in.good() && count == count_follows)
        in.read_u32_le(count);
    const int64_t left = in.remaining();
    // Guards against a damaged count starting a huge loop: 1000 entries need at least 13000 bytes.
    // The product is taken in 64 bits so it cannot wrap, and a negative remaining() skips the
    // test.
    if (!in.good() || (left >= 0 && uint64_t(count) * min_bytes > uint64_t(left))) {
        in.setstate(io::Stream::fail);
        return 0;
    }
    return count;
}

} // namespace

void SubSceneVisibility::collect(const std::vector<std::shared_ptr<SubSceneObject>>& objects)
{
    for (const auto& o : objects) {
        // Visibility is recorded before hide() changes it. Entries are appended, so collecting an
        // object twice lists it twice.
        groups_[o->sub_scene()].push_back(Entry{o, o->is_visible()});
        if (o->sub_scene() != active_)
            o->hide();
    }
}

void SubSceneVisibility::switch_to(const std::string& name)
{
    if (name == active_)
        return;
    auto gone = [](const Entry& e) {
        auto o = e.object.lock();
        return !o || !o->is_attached();
    };
    if (auto it = groups_.find(active_); it != groups_.end()) {
        auto& list = it->second;
        // Pruning first is what lets the loop use the locked pointer without a null test; the
        // entered group below relies on the same step.
        list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());
        for (auto& e : list) {
            auto o = e.object.lock();
            // Refreshes the flag, since the object may have been shown or hidden while its
            // sub-scene was active.
            e.was_visible = o->is_visible();
            o->hide();
        }
    }
    // A name without a group is allowed: nothing is shown, yet it becomes active.
    if (auto it = groups_.find(name); it != groups_.end()) {
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());
        for (auto& e : list)
            if (e.was_visible)
                e.object.lock()->set_visible(true);
    }
    active_ = name;
}

void SubSceneVisibility::save(io::OStream& out) const
{
    // This word and the zero before each entry carry no data; load reads past them, so both sides
    // must keep them.
    out.write_u32_le(0);
    out.write_string(active_);
    out.write_u32_le(static_cast<uint32_t>(groups_.size()));
    for (const auto& [name, list] : groups_) {
        out.write_string(name);
        out.write_u32_le(static_cast<uint32_t>(list.size()));
        for (const Entry& e : list) {
            out.write_u32_le(0);
            io::write_weak_ptr(out, std::weak_ptr<io::Object>(std::dynamic_pointer_cast<io::Object>(e.object.lock())));
            out.write_u8(e.was_visible ? 1 : 0);
        }
    }
}

void SubSceneVisibility::load(io::IStream& in)
{
    uint32_t zero = 0;
    in.read_u32_le(zero);
    std::string active;
    in.read_string(active);
    // Everything is read into locals and moved into the members only if the stream is still good,
    // so a failed load leaves the tracker as it was.
    std::map<std::string, std::vector<Entry>> groups;
    for (uint32_t n = read_count(in, min_group_bytes); n > 0 && in.good(); --n) {
        std::string name;
        in.read_string(name);
        // A group name that occurs twice in the stream adds to the same list.
        std::vector<Entry>& list = groups[name];
        for (uint32_t m = read_count(in, min_entry_bytes); m > 0 && in.good(); --m) {
            in.read_u32_le(zero);
            std::weak_ptr<io::Object> stored;
            io::read_weak_ptr(in, stored);
            uint8_t visible = 0;
            in.read_u8(visible);
            const std::shared_ptr<io::Object> object = stored.lock();
            auto typed = std::dynamic_pointer_cast<SubSceneObject>(object);
            // An empty reference passes and becomes an entry that switch_to later prunes; only a
            // live object of the wrong type fails the stream.
            if (object && !typed)
                in.setstate(io::Stream::fail); // the stream names an object of another kind here
            list.push_back(Entry{typed, visible != 0});
        }
    }
    if (!in.good())
        return;
    active_ = std::move(active);
    groups_ = std::move(groups);
}

} // namespace tovak::popcap_game::kr_engine
