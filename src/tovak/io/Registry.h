#pragma once
// The per-stream table that writes and reads the two prefixes of an object record: the object header
// (so that an object shared by several references is stored once) and the factory reference (a
// class name written once per stream, then referred to by its id).
#include <cstdint>
#include <string_view>

namespace tovak {
class AbstractFactory;
}

namespace tovak::io {

class OStream;
class IStream;

// What a record read under a key turned out to be; a back-reference must be of the kind asked for.
enum class RecordKind : uint8_t { object, factory_bytes, allocator_bytes };

// Per-record state the reader keeps on its stack between the header and the created object.
struct ObjectSlot {
    uint32_t key = 0;
};

struct ReadResult {
    void* object = nullptr;               // set for a back-reference
    RecordKind kind = RecordKind::object; // the back-reference's kind
    AbstractFactory* factory = nullptr;   // in: the caller's factory; out: the one the stream named
};

// Object header markers and keys.
enum : uint32_t {
    marker_short = 0xFFFFFF00u,
    marker_full = 0xFFFFFF01u, // followed by the key and a reserved word
    marker_keyed = 0xFFFFFF02u,
    null_key = 0,
    plain_key = 1, // a value object, written in full every time and never recorded
};

class Registry {
public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    virtual ~Registry() = default;

    virtual void reset()
    {
        reset_references();
        reset_factories();
    }
    virtual void reset_references() = 0;
    virtual void reset_factories() = 0;
    // True when the factory reference and the object's data must follow.
    virtual bool write_object_header(OStream& out, uint32_t key, std::string_view class_name, bool plain) = 0;
    // True when a factory reference was read and the object's data follows.
    virtual bool read_object_header(IStream& in, ReadResult& result, ObjectSlot& slot) = 0;
    virtual void record_object(void* object, ObjectSlot& slot, RecordKind kind) = 0;
    virtual void forget_object(ObjectSlot& slot) = 0;
    virtual bool skip_object_header(IStream& in) = 0;
    virtual bool write_factory(OStream& out, std::string_view class_name) = 0;
    virtual AbstractFactory* read_factory(IStream& in, bool report_missing) = 0;
};

} // namespace tovak::io
