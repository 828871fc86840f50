#pragma once
// The tables of a registry: keys read and written, factories read (id i is element i - 1, null for
// a name nobody registered) and class names written with their ids.
#include "tovak/io/Registry.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tovak::io {

class BasicRegistry : public Registry {
public:
    static constexpr uint32_t max_factory_name_length = 4096;

    void reset_references() override;
    void reset_factories() override;
    bool write_object_header(OStream& out, uint32_t key, std::string_view class_name, bool plain) override;
    bool read_object_header(IStream& in, ReadResult& result, ObjectSlot& slot) override;
    void record_object(void* object, ObjectSlot& slot, RecordKind kind) override;
    void forget_object(ObjectSlot& slot) override;
    bool skip_object_header(IStream& in) override;

    uint32_t slot_size() const { return sizeof(ObjectSlot); }
    size_t factories_read() const { return factories_.size(); }

protected:
    // The id of a name already written, or 0.
    uint32_t written_id(std::string_view class_name) const;
    bool write_factory_name(OStream& out, std::string_view class_name);
    AbstractFactory* read_factory_name(IStream& in, uint32_t length, bool report_missing);
    // The factory of an id read from the stream; fails the stream for an id out of range.
    AbstractFactory* factory_of_id(IStream& in, uint32_t id);
    void invalid_factory_id(uint32_t id, IStream& in);

private:
    bool read_key(IStream& in, uint32_t& key);

    struct Record {
        void* object;
        RecordKind kind;
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<uint32_t, Record> keys_read_;
    std::vector<AbstractFactory*> factories_;
    std::unordered_set<uint32_t> keys_written_;
    std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> names_written_;
};

} // namespace tovak::io
