/*
 * Holds the state that object streams share: the buffer, the error bits and mask, the registry and
 * the tables of shared objects. Failures go through setstate, which records the bits and, if the
 * mask is met, hands over to throw_failure_ to wrap the cause with a name for the stream. The
 * registry and both tables are created on first use, and only a registry created here is deleted
 * here.
 */
#include "tovak/io/Stream.h"

#include "tovak/Exception.h"
#include "tovak/io/BoostRegistry.h"
#include "tovak/io/Registry2.h"
#include "tovak/io/StreamBufEx.h"
#include "win32/Process.h"

#include <cstdlib>
#include <typeinfo>

namespace tovak::io {

namespace {

// "class " and the readable name of a buffer's dynamic type.
std::string buffer_class_name(const std::streambuf& buffer)
{
    return "class " + win32::demangle(typeid(buffer).name());
}

const char* stream_error_text(uint32_t code)
{
    switch (code) {
    case 1: return "reading rw1 header failed";
    case 2: return "g1rw streams packed with dkpack are not supported";
    case 3: return "Encrypted g1rw streams are not supported";
    case 4: return "Unknown g1rw stream packer type";
    case 5: return "z_uncompress() failed while opening g1rw stream";
    default: return "";
    }
}

} // namespace

size_t Stream::Error::describe(char* buf, size_t size) const
{
    if (!buf || size == 0)
        return 0;
    buf[0] = '\0';
    size_t used = 0;
    if (code_ != 0) {
        used = append_bounded(buf, size, used, " ", 1);
        used = append_bounded(buf, size, used, std::string(stream_error_text(code_)));
    }
    // The buffer's error writes into what is left of buf, and its returned length moves the end on
    // for describe_after.
    if (stream_ && stream_->named_buffer())
        if (const ErrorInfo* e = stream_->named_buffer()->last_error())
            used += e->describe(buf + used, size - used);
    return describe_after(buf, size, used);
}

Stream::Stream(std::streambuf* buffer, Registry* registry) { init(buffer, registry); }

Stream::~Stream()
{
    // Done by hand because members are destroyed only after this body, when an owned registry
    // would already be gone.
    release_shared_objects();
    if (owns_registry_)
        delete registry_;
}

// Can run again on a stream in use: it frees what the stream owned and starts with clear bits. The
// named buffer is dropped too, so it must be set after this call. State and mask are assigned
// directly, so a null buffer does not raise here.
void Stream::init(std::streambuf* buffer, Registry* registry)
{
    release_shared_objects();
    if (owns_registry_)
        delete registry_;
    buffer_ = buffer;
    named_buffer_ = nullptr;
    registry_ = registry;
    owns_registry_ = false;
    state_ = buffer ? 0u : uint32_t(bad);
    mask_ = 0;
    options_ = option_lengths;
}

void Stream::release_shared_objects()
{
    boost_registry_.reset();
    object_refs_.reset();
}

void Stream::set_registry(Registry* registry)
{
    // Passing the registry already in use must change nothing: going on would delete an owned one
    // and then keep its pointer.
    if (registry == registry_)
        return;
    release_shared_objects();
    if (owns_registry_)
        delete registry_;
    registry_ = registry;
    owns_registry_ = false;
}

Registry& Stream::registry()
{
    if (!registry_) {
        registry_ = new Registry2;
        owns_registry_ = true;
    }
    return *registry_;
}

stream::BoostRegistry& Stream::boost_registry()
{
    if (!boost_registry_)
        boost_registry_ = std::make_unique<stream::BoostRegistry>();
    return *boost_registry_;
}

std::set<std::shared_ptr<void>>& Stream::object_refs()
{
    if (!object_refs_)
        object_refs_ = std::make_unique<std::set<std::shared_ptr<void>>>();
    return *object_refs_;
}

void Stream::bind_shared_object(const void* object, const std::shared_ptr<Object>& shared, PtrRefs* refs)
{
    boost_registry().bind(object, shared, refs);
}

// The whole state is tested, not just the new bits, so an old bit under the mask raises again.
// With mask 13, state 2 (end) passes and state 6 raises, as 6 & 13 is 4. The bits stay set after
// the throw.
void Stream::setstate(uint32_t bits, const ErrorInfo* info)
{
    if (!buffer_)
        bits |= bad;
    state_ |= bits;
    if (state_ & mask_)
        throw_failure_(info);
}

void Stream::set_exception_mask(uint32_t mask)
{
    mask_ = mask;
    if (state_ & mask_)
        throw_failure_(nullptr);
}

std::string Stream::best_name() const
{
    if (named_buffer_)
        return named_buffer_->name();
    if (buffer_)
        return buffer_class_name(*buffer_);
    return name_;
}

void Stream::throw_failure_(const ErrorInfo* info) const
{
    TextualErrorInfo fallback("i/o error");
    const ErrorInfo* cause = info ? info : &fallback;
    std::string context;
    // A name is looked up only if the cause brings no context of its own.
    if (!cause->context() || !*cause->context())
        context = best_name();
    ErrorInfo wrapper(context.c_str(), cause);
    TOVAK_RAISE("tovak::io::Stream::throw_failure_", Failure(wrapper));
}

int64_t Stream::remaining() const
{
    if (!buffer_)
        return 0;
    if (auto* named = dynamic_cast<StreamBufEx*>(buffer_)) {
        int64_t n = named->remaining();
        if (n >= 0)
            return n;
    }
    // Measures by seeking to the end and back. The return seek comes first in the test so that it
    // runs even when the end was not found; if it fails, the position is lost and the answer is
    // -1.
    const int64_t here = buffer_->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (here < 0)
        return -1;
    const int64_t end = buffer_->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    if (buffer_->pubseekpos(here, std::ios_base::in) != here || end < 0)
        return -1;
    return end > here ? end - here : 0;
}

} // namespace tovak::io
