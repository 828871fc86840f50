#pragma once
// The input side of object streams: plain values, strings, the header with its legacy fallback, and
// object records. Every count read is checked against what the buffer still holds before anything
// is allocated for it.
#include "tovak/io/Registry.h"
#include "tovak/io/Stream.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tovak {
class AbstractFactory;
class PtrRefs;
} // namespace tovak

namespace tovak::io {

class Object;
class Registry1;

class IStream : public virtual Stream {
public:
    explicit IStream(std::streambuf* buffer = nullptr, Registry* registry = nullptr);
    ~IStream() override;

    // Reads n bytes; fewer sets end and fail. A throwing buffer marks the stream bad and failed.
    size_t read(void* buffer, size_t n);
    // Reads up to n bytes; fewer sets end, none also fail. Refused unless clean.
    size_t read_some(void* buffer, size_t n);
    // Stored integers and floats are little-endian. Each read is refused (fail, out unchanged)
    // unless clean, and leaves out unchanged when short.
    void read_u8(uint8_t& out);
    void read_i32_le(int32_t& out);
    void read_u32_le(uint32_t& out);
    void read_u64_le(uint64_t& out);
    void read_f32_le(float& out); // IEEE 754 single precision
    void read_bool(bool& out);    // one byte, nonzero is true
    // A count of 4294967295 gives an empty text with no bytes following.
    void read_string(std::string& out);
    void read_wstring(std::u16string& out);
    void read_wstring(std::wstring& out); // from UTF-16 units
    void read_header();

    int64_t tellg() const;      // -1 when not good or the position cannot be told
    int64_t seekg(int64_t pos); // -1 on failure
    int64_t header_size() const { return header_size_; }

    // The object of the next record, null for key 0 and for a skipped object. The caller owns a new
    // object (delete it through Object); a back-reference answers the object read before.
    Object* load_object(AbstractFactory* factory = nullptr);
    // The memory of the next raw record: the factory's create, else Allocator memory the caller
    // releases with Allocator::free.
    void* load_object_ptr(AbstractFactory* factory = nullptr);

    // Whether the last load_object made a new object (rather than answering a back-reference).
    bool last_object_created() const { return last_object_created_; }

    // Count blocks made while reading reference pointers, one per object. False when the object
    // already has a different block (a damaged stream).
    bool note_count_block(const void* object, PtrRefs* refs);
    PtrRefs* count_block_of(const void* object) const;
    // A new object read for a reference pointer: the stream keeps it (later back-references may
    // still name it) and deletes it at its end, unless a count block takes it (adopt_orphan).
    void keep_orphan(Object* object);
    void adopt_orphan(const Object* object);
    // A count block no handle can take (a damaged record's), deleted at the stream's end.
    void keep_stray_block(PtrRefs* refs);

protected:
    Object* load_object_with(AbstractFactory& factory, ObjectSlot& slot);
    bool skip_object();
    void* load_raw_data(AbstractFactory* factory, ObjectSlot& slot);
    void reset_input(); // drops the legacy registry, the count blocks and the header size

private:
    // Up to n bytes from the buffer (there must be one), state untouched; a throw leaves bad | fail.
    size_t fetch(void* buffer, size_t n);
    bool read_exact(void* buffer, size_t n); // refused (fail) unless clean
    // One stored value of sizeof(T) bytes, decoded by Decode; out stays unchanged when short.
    template <class T, T (*Decode)(const uint8_t*)>
    void read_value(T& out);
    bool read_counted(std::string& out, uint64_t bytes);

    std::unique_ptr<Registry1> legacy_registry_;
    int64_t header_size_ = 0;
    std::unordered_map<const void*, PtrRefs*> count_blocks_;
    std::vector<std::unique_ptr<Object>> orphans_;
    std::vector<PtrRefs*> stray_blocks_;
    bool last_object_created_ = false;
};

// Reads an io-block's version; throws IOVersionException (without a report) for one above max_version.
int32_t read_block_version(IStream& in, const char* block_name, int32_t max_version);

} // namespace tovak::io
