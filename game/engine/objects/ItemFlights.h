#pragma once
// The bookkeeping that the lists of objects to collect (by kind, by contour) share: their saved lists
// of object references, and the objects whose pictures fly to the list, each with whether it has
// arrived, beside the flights shown. An object still in flight when the game was saved counts as
// arrived at the first update after the load.
#include "game/logic/Actions.h"
#include "game/logic/ObjectTree.h"
#include "game/render/BaseRenderable.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tovak::popcap_game::kr_engine {

// The count, then each entry's shared reference.
template <class List>
void save_object_refs(io::OStream& out, const List& list)
{
    out.write_u32_le(uint32_t(list.size()));
    for (const auto& entry : list)
        io::save_shared_ptr(out, entry);
}

// A list written by save_object_refs, whose entries take at least min_entry_bytes each; entries that
// read as empty are left out.
template <class List>
void load_object_refs(io::IStream& in, List& list, uint32_t min_entry_bytes)
{
    list.clear();
    const uint32_t count = logic::read_list_count(in, min_entry_bytes);
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        typename List::value_type entry;
        io::load_shared_ptr(in, entry);
        if (entry)
            list.push_back(std::move(entry));
    }
}

template <class ItemPtr>
class ItemFlights {
public:
    size_t size() const { return items_.size(); }
    bool contains(const ItemPtr& object) const { return items_.count(object) != 0; }
    // In flight and not yet arrived.
    bool flying(const ItemPtr& object) const
    {
        auto found = items_.find(object);
        return found != items_.end() && !found->second;
    }

    // The object's flight begins; it arrives when its flight ends.
    void start(const ItemPtr& object) { items_[object] = false; }
    // Shows the flight in the scene's layers, or with none calls on_end at once.
    void show(const std::shared_ptr<BaseRenderable>& flight, logic::ActionDispatcher* dispatcher,
              const std::function<void()>& on_end)
    {
        if (!flight) {
            on_end();
            return;
        }
        flights_.push_back(flight);
        if (dispatcher)
            dispatcher->dispatch(RenderableAction(flight, 1, 0));
    }
    void erase(const ItemPtr& object) { items_.erase(object); }

    // Every object not yet arrived counts as arrived (each passed to marked), to be taken at the next update.
    template <class Marked>
    void mark_all_arrived(Marked marked)
    {
        for (auto& [object, arrived] : items_)
            if (!arrived) {
                arrived = true;
                marked(object);
            }
    }
    void mark_all_arrived()
    {
        mark_all_arrived([](const ItemPtr&) {});
    }
    // Passes each arrived object to take and forgets it.
    template <class Take>
    void take_arrived(Take take)
    {
        std::vector<ItemPtr> arrived;
        for (const auto& [object, flag] : items_)
            if (flag)
                arrived.push_back(object);
        for (const ItemPtr& object : arrived) {
            take(object);
            items_.erase(object);
        }
    }

    void kill_flights()
    {
        for (const auto& flight : flights_)
            if (flight && !flight->is_dead())
                flight->kill();
        flights_.clear();
    }
    void forget_flights() { flights_.clear(); }
    void drop_ended_flights()
    {
        flights_.erase(
            std::remove_if(flights_.begin(), flights_.end(), [](const auto& f) { return !f || f->is_dead(); }),
            flights_.end());
    }

    // Each object with its arrived flag; on load min_reference_bytes is the least an object's
    // reference takes.
    void save(io::OStream& out) const
    {
        out.write_u32_le(uint32_t(items_.size()));
        for (const auto& [object, arrived] : items_) {
            io::save_shared_ptr(out, object);
            out.write_bool(arrived);
        }
    }
    void load(io::IStream& in, uint32_t min_reference_bytes)
    {
        items_.clear();
        const uint32_t count = logic::read_list_count(in, min_reference_bytes + 1);
        for (uint32_t i = 0; i < count && in.good(); ++i) {
            ItemPtr object;
            io::load_shared_ptr(in, object);
            bool arrived = false;
            in.read_bool(arrived);
            if (object && in.good())
                items_[object] = true;
        }
    }

private:
    std::map<ItemPtr, bool> items_;
    std::vector<std::shared_ptr<BaseRenderable>> flights_;
};

} // namespace tovak::popcap_game::kr_engine
