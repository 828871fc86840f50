#pragma once
// The output side of object streams: plain values little-endian, strings with a 32-bit count, the
// header, and object records. Transfers are refused while any state bit but the object warning is set.
#include "tovak/io/Stream.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace tovak::io {

class Object;

class OStream : public virtual Stream {
public:
    explicit OStream(std::streambuf* buffer = nullptr, Registry* registry = nullptr);
    ~OStream() override;

    // Hands n bytes to the buffer; a short write sets end and fail. Does not look at the state.
    bool write(const void* bytes, size_t n);
    // Stored integers and floats are little-endian; nothing is written unless clean.
    void write_u8(uint8_t value);
    void write_i32_le(int32_t value);
    void write_u32_le(uint32_t value);
    void write_u64_le(uint64_t value);
    void write_f32_le(float value); // IEEE 754 single precision
    void write_bool(bool value);    // one byte, 0 or 1
    void write_string(const char* bytes, uint32_t n);
    void write_string(std::string_view text);
    void write_wstring(const char16_t* units, uint32_t n);
    void write_wstring(std::u16string_view text);
    void write_wstring(std::wstring_view text); // as UTF-16 units
    void write_header();

    int64_t tellp() const;      // -1 when not good or the position cannot be told
    int64_t seekp(int64_t pos); // -1 on failure
    int64_t header_size() const { return header_size_; }

    // An object record; plain writes the object in full under key 1. The class name is the stored one.
    void save_object(const Object* object, std::string_view class_name, bool plain = false);
    void save_object(const Object* object); // under its own class name, shared
    // A raw record of n bytes whose key is the address of the bytes.
    void save_raw_object(const void* bytes, uint32_t n, std::string_view class_name, bool plain = false);

    // The stream's key of an object: 0 for null, else a number from 2 on, one per address.
    uint32_t key_of(const void* object);

protected:
    void reset_output(); // forgets keys and the header size

private:
    bool ready_to_write(); // clean and with a buffer; sets fail when the buffer is missing
    int64_t header_size_ = 0;
    std::unordered_map<const void*, uint32_t> keys_;
    uint32_t next_key_ = 2;
};

} // namespace tovak::io
