#pragma once
// The shared base of object streams: the buffer binding, the stream's own state bits and exception
// mask, the options, the registry of object headers and factory references, and the tables that
// keep shared objects shared. Every state change goes through setstate, which raises
// tovak::io::Failure when the new state meets the exception mask.
#include "tovak/ErrorInfo.h"

#include <cstdint>
#include <memory>
#include <set>
#include <streambuf>
#include <string>

namespace tovak {
class PtrRefs;
}

namespace tovak::io {

class Object;
class Registry;
class StreamBufEx;
namespace stream {
class BoostRegistry;
}

class Stream {
public:
    // State bits.
    enum : uint32_t {
        bad = 1,            // no buffer, an object's length did not match, or a save or the buffer threw
        end = 2,            // a transfer moved fewer bytes than asked
        fail = 4,           // the last operation failed
        object_warning = 8, // an unknown object was skipped, or a length could not be written back
    };
    // Option bits.
    enum : uint32_t {
        option_reserved = 1,
        option_lengths = 2, // object records carry the length of their data
    };
    // The exception mask file streams are opened with: bad, fail and object warning.
    static constexpr uint32_t usual_mask = 13;

    // The error of a stream: the text of a packed-stream code, then the named buffer's last error.
    class Error : public ErrorInfo {
    public:
        Error(uint32_t code, const Stream* stream) : code_(code), stream_(stream) {}
        size_t describe(char* buf, size_t size) const override;

    private:
        uint32_t code_;
        const Stream* stream_;
    };

    explicit Stream(std::streambuf* buffer = nullptr, Registry* registry = nullptr);
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual ~Stream();

    // Binds a buffer and a registry (neither owned); state 1 without a buffer, mask 0, options 2.
    void init(std::streambuf* buffer, Registry* registry);
    // Installs a registry (not owned), dropping the shared-object tables.
    void set_registry(Registry* registry);
    // The registry, a new owned Registry2 when none is set.
    Registry& registry();
    stream::BoostRegistry& boost_registry();
    // Objects kept alive while the stream lives.
    std::set<std::shared_ptr<void>>& object_refs();
    // Records a shared pointer and its count block under the object; adopts one reference of refs.
    void bind_shared_object(const void* object, const std::shared_ptr<Object>& shared, PtrRefs* refs);

    uint32_t state() const { return state_; }
    uint32_t exception_mask() const { return mask_; }
    uint32_t options() const { return options_; }
    bool good() const { return (state_ & fail) == 0; }
    // No bit but the object warning: transfers may proceed.
    bool clean() const { return (state_ & ~uint32_t(object_warning)) == 0; }

    // Adds bits (and bad without a buffer); raises with info when the state meets the mask.
    void setstate(uint32_t bits, const ErrorInfo* info = nullptr);
    // Sets the mask; raises when the state meets it.
    void set_exception_mask(uint32_t mask);
    [[noreturn]] void throw_failure_(const ErrorInfo* info) const;

    std::streambuf* buffer() const { return buffer_; }
    StreamBufEx* named_buffer() const { return named_buffer_; }
    const std::string& name() const { return name_; }
    void set_name(const std::string& name) { name_ = name; }
    // The named buffer's name, else the buffer's class name, else the stream's own name.
    std::string best_name() const;

    // At most how many bytes a reader can still get; -1 when the buffer cannot tell.
    int64_t remaining() const;

protected:
    void set_named_buffer(StreamBufEx* buffer) { named_buffer_ = buffer; }
    void release_shared_objects();
    void set_options(uint32_t options) { options_ = options; }
    void force_state(uint32_t state) { state_ = state; } // without raising
    void add_state_quietly(uint32_t bits) { state_ |= bits; }
    void force_mask(uint32_t mask) { mask_ = mask; }

private:
    std::string name_;
    std::streambuf* buffer_ = nullptr;
    StreamBufEx* named_buffer_ = nullptr;
    Registry* registry_ = nullptr;
    bool owns_registry_ = false;
    uint32_t state_ = 0;
    uint32_t mask_ = 0;
    uint32_t options_ = option_lengths;
    std::unique_ptr<stream::BoostRegistry> boost_registry_;
    std::unique_ptr<std::set<std::shared_ptr<void>>> object_refs_;
};

} // namespace tovak::io
