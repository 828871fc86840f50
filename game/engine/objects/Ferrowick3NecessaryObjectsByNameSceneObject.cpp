/*
 * Keeps for each task context a list of records in which a record's index is the grid cell of its
 * name. assign_slot finds or makes the record of a name, entry_removed marks it unoccupied, and
 * slot_count and slot_record show the panel the records of the current context. The whole table is
 * saved and loaded after the base class's data. From attach to detach it also listens for custom
 * actions that show or hide objects, and requests a new layout when one names a listed object.
 */
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameControl.h"

#include "game/engine/base/data/Screen.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/NecessaryObjectByNameSlot.h"
#include "game/engine/objects/objects_local.h"

#include "game/logic/ActionNames.h"

#include "resources/SplitList.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

namespace {

constexpr uint32_t context_min_bytes = 8; // the key's length and the record count
// Three lengths or numbers of 4 bytes and one byte. The task context is not counted, because a
// record of version 0 has none.
constexpr uint32_t record_min_bytes = 13; // version, name and text lengths, occupied byte
constexpr int32_t record_version = 1;

} // namespace

Ferrowick3NecessaryObjectsByNameSceneObject::Ferrowick3NecessaryObjectsByNameSceneObject() = default;

Ferrowick3NecessaryObjectsByNameSceneObject::~Ferrowick3NecessaryObjectsByNameSceneObject()
{
    // The registered handler captures this, so it is released before the table it works beside.
    custom_action_handlers_.reset();
    slot_table_.clear();
}

void Ferrowick3NecessaryObjectsByNameSceneObject::save(io::OStream& out) const
{
    // load reads this number first and then every field in the order written here, so the two must
    // change together.
    out.write_i32_le(0);
    NecessaryObjectsByNameSceneObject::save(out);
    out.write_u32_le(uint32_t(slot_table_.size()));
    for (const auto& [context, records] : slot_table_) {
        out.write_string(context);
        out.write_u32_le(uint32_t(records.size()));
        for (const SlotRecord& record : records) {
            out.write_i32_le(record_version);
            out.write_string(record.task_context);
            out.write_string(record.name);
            out.write_wstring(std::wstring_view(record.text));
            out.write_bool(record.occupied);
        }
    }
}

void Ferrowick3NecessaryObjectsByNameSceneObject::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    if (!in.good())
        return;
    NecessaryObjectsByNameSceneObject::load(in);
    // If not even the leading number can be read, the old table stays; past that point it is
    // dropped, even when the base class's load failed.
    slot_table_.clear();
    if (!in.good())
        return;
    const uint32_t contexts = logic::read_list_count(in, context_min_bytes);
    for (uint32_t i = 0; i < contexts && in.good(); ++i) {
        std::string key;
        in.read_string(key);
        // After a failed key no count is read from the stream, and the check below ends the loop.
        const uint32_t count = in.good() ? logic::read_list_count(in, record_min_bytes) : 0;
        if (!in.good())
            break;
        std::vector<SlotRecord> records;
        records.reserve(count);
        for (uint32_t r = 0; r < count; ++r) {
            SlotRecord record;
            int32_t v = 0;
            in.read_i32_le(v);
            // Only records of version 1 and up carry a task context; for others it stays empty.
            if (in.good() && v > 0)
                in.read_string(record.task_context);
            in.read_string(record.name);
            in.read_wstring(record.text);
            in.read_bool(record.occupied);
            // A record cut short is dropped, while the complete ones before it are still stored
            // under their key. The outer loop then stops on the bad stream.
            if (!in.good())
                break;
            records.push_back(std::move(record));
        }
        slot_table_[key] = std::move(records);
    }
}

void Ferrowick3NecessaryObjectsByNameSceneObject::attach()
{
    NecessaryObjectsByNameSceneObject::attach();
    // Without a dispatcher nothing is registered, and the panel is then not refreshed by custom
    // actions.
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this)) {
        custom_action_handlers_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher);
        custom_action_handlers_->add(logic::actions::custom_action(), [this](const logic::BaseAction& a) {
            on_custom_action(static_cast<const logic::CustomActionEvent&>(a).properties);
        });
    }
}

void Ferrowick3NecessaryObjectsByNameSceneObject::detach()
{
    NecessaryObjectsByNameSceneObject::detach();
    custom_action_handlers_.reset();
}

NecessaryObjectsByNameSceneObject::Panel Ferrowick3NecessaryObjectsByNameSceneObject::create_panel()
{
    return std::make_shared<Ferrowick3NecessaryObjectsByNameControl>(*this, is_wide_screen());
}

void Ferrowick3NecessaryObjectsByNameSceneObject::on_custom_action(const NamedProperties& action)
{
    const std::string type = action.name.str();
    if (type != "show_object" && type != "hide_object")
        return;
    std::string names;
    // The text may hold several names; refresh_if_listed splits it.
    if (!action.get_text(BasicStrDup(std::string("name")), names) || names.empty())
        return;
    refresh_if_listed(names);
}

bool Ferrowick3NecessaryObjectsByNameSceneObject::is_listed(const std::string& name) const
{
    for (const Item& entry : entries()) {
        if (!entry)
            continue;
        // An entry made of parts is matched by the names of its living parts only; its own name is
        // not compared.
        if (const auto* pieces = dynamic_cast<const MultiItemByNameSceneObject*>(entry.get())) {
            for (const auto& part : pieces->parts())
                if (const auto piece = part.lock(); piece && piece->name() == name)
                    return true;
            continue;
        }
        if (entry->name() == name)
            return true;
    }
    return false;
}

void Ferrowick3NecessaryObjectsByNameSceneObject::refresh_if_listed(const std::string& text)
{
    if (!panel())
        return;
    std::vector<std::string> names;
    split_list(names, text);
    for (const std::string& name : names)
        if (is_listed(name)) {
            // One new layout covers the whole grid, so the first listed name ends the search.
            panel()->request_relayout();
            return;
        }
}

void Ferrowick3NecessaryObjectsByNameSceneObject::entry_removed(size_t position)
{
    if (position >= entry_count())
        return;
    // The entry is read from the list by position, so this has to run while the entry is still
    // there.
    const Item found = entry(position);
    if (!found)
        return;
    std::vector<SlotRecord>& records = slot_table_[found->task_context()];
    for (SlotRecord& record : records)
        if (record.name == found->name()) {
            record.task_context = found->task_context();
            // A temporary slot is made just to get the title, which must be kept because the found
            // name is later drawn without its object.
            record.text = NecessaryObjectByNameSlot(found).text(); // the current display title
            // The record is not erased: that would shift the index, and so the cell, of every name
            // after it. The cell shows the found name until assign_slot gives it to a new one.
            record.occupied = false;
            return;
        }
}

unsigned Ferrowick3NecessaryObjectsByNameSceneObject::assign_slot(const NecessaryObjectByNameSlot& slot)
{
    std::vector<SlotRecord>& records = slot_table_[slot.context()];
    // free equal to the size means no free cell so far. The search for the name goes on past the
    // first free cell, since the name may have a record further on.
    size_t free = records.size();
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].name == slot.name())
            return unsigned(i);
        if (free == records.size() && !records[i].occupied)
            free = i;
    }
    SlotRecord made{slot.context(), slot.name(), slot.text(), true};
    // With A and C occupied and B found between them, a new name D replaces B at index 1; with B
    // still occupied, D is appended at index 3.
    if (free < records.size()) {
        records[free] = std::move(made);
        return unsigned(free);
    }
    records.push_back(std::move(made));
    return unsigned(records.size() - 1);
}

size_t Ferrowick3NecessaryObjectsByNameSceneObject::slot_count() const
{
    const auto found = slot_table_.find(task_context());
    return found == slot_table_.end() ? 0 : found->second.size();
}

const Ferrowick3NecessaryObjectsByNameSceneObject::SlotRecord&
Ferrowick3NecessaryObjectsByNameSceneObject::slot_record(size_t index) const
{
    // Static, so that the reference returned for a context without records stays valid.
    static const SlotRecord empty;
    const auto found = slot_table_.find(task_context());
    if (found == slot_table_.end())
        return empty;
    if (index >= found->second.size())
        throw std::out_of_range("invalid vector<T> subscript");
    // The reference points into the vector, so an assign_slot that appends to the same context can
    // invalidate it.
    return found->second[index];
}

} // namespace tovak::popcap_game::kr_engine
