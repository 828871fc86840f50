#pragma once
// The sibling title's list of objects to find by name: every listed object gets a fixed cell of the
// title's panel, one row of cells per task context. An object keeps its cell while it is listed; a
// found one frees its cell but leaves its text there until a newly listed object takes the first
// free cell (a new cell opens at the end only when none is free). A "show_object" or "hide_object"
// naming a listed object (or a piece of a listed object made of pieces) asks the panel to rebuild.
// Saved: the version 0, the engine list's form, then the table: the count of task contexts and per
// context in ascending order its key, the count of records (-2 announces it in the next word) and
// per record its version 1, task context, name, text (UTF-16LE) and occupied byte.
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"

#include <map>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class NecessaryObjectByNameSlot;

class Ferrowick3NecessaryObjectsByNameSceneObject : public NecessaryObjectsByNameSceneObject {
public:
    struct SlotRecord {
        std::string task_context;
        std::string name;
        std::wstring text;
        bool occupied = false;
        bool operator==(const SlotRecord&) const = default;
    };
    using SlotTable = std::map<std::string, std::vector<SlotRecord>>;

    Ferrowick3NecessaryObjectsByNameSceneObject();
    ~Ferrowick3NecessaryObjectsByNameSceneObject() override;

    void save(io::OStream& out) const override;
    // A damaged or cut table keeps what was read before the failure.
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::Ferrowick3NecessaryObjectsByNameSceneObject";
    }
    void attach() override;
    void detach() override;
    Panel create_panel() override;
    // The found object of that position frees its cell.
    void entry_removed(size_t position) override;

    // The cell of the slot's object in its task context's row (see the class note).
    unsigned assign_slot(const NecessaryObjectByNameSlot& slot);
    // The records of the current task context; a context without a row has none (and gets none).
    size_t slot_count() const;
    // Raises std::out_of_range past the end; a context without a row answers a shared empty record.
    const SlotRecord& slot_record(size_t index) const;
    const SlotTable& slot_table() const { return slot_table_; }

    void on_custom_action(const NamedProperties& action);
    // A listed object of the name: an object made of pieces by one of its pieces that still exist,
    // any other by its own name.
    bool is_listed(const std::string& name) const;
    // Of the ";" list of names, the first listed one asks the panel to rebuild; nothing without a
    // panel.
    void refresh_if_listed(const std::string& names);

private:
    SlotTable slot_table_;
    std::shared_ptr<logic::PacketActionRegistrator> custom_action_handlers_;
};

} // namespace tovak::popcap_game::kr_engine
