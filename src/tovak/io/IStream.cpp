#include "tovak/io/IStream.h"

#include "tovak/AbstractFactory.h"
#include "tovak/Allocator.h"
#include "tovak/Exception.h"
#include "tovak/ExceptionText.h"
#include "tovak/LogChannel.h"
#include "tovak/RefsPtr.h"
#include "tovak/io/Object.h"
#include "tovak/io/Registry1.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "win32/LittleEndian.h"

namespace tovak::io {

namespace {

const char header_text[] = "tovak::io::Stream";

// Reads of unknown extent grow by at most this much at a time, so that a damaged count on a buffer
// that cannot tell its size costs no more memory than the bytes that really arrive.
constexpr uint64_t read_chunk = 1u << 20;

// Lives on the stack while one object loads: checks that it read as many bytes as were stored.
class ObjectLengthCheck {
public:
    ObjectLengthCheck(IStream& in, uint32_t expected, const std::string& class_name)
        : in_(in), start_(in.tellg()), expected_(expected), class_name_(class_name)
    {}

    bool finish()
    {
        if (!(in_.options() & Stream::option_lengths) || !in_.good())
            return true;
        const int64_t now = in_.tellg();
        matched_ = start_ >= 0 && now - start_ == static_cast<int64_t>(expected_);
        if (matched_)
            return true;
        if (auto s = logs::error().stream())
            s << "Object: " << class_name_ << " - "
              << (now > start_ + static_cast<int64_t>(expected_) ? "loaded more than must" : "loaded less than must")
              << std::endl;
        in_.setstate(Stream::bad | Stream::fail);
        return false;
    }

private:
    IStream& in_;
    bool matched_ = false;
    int64_t start_;
    uint32_t expected_;
    const std::string& class_name_;
};

} // namespace

IStream::IStream(std::streambuf* buffer, Registry* registry) : Stream(buffer, registry) {}

IStream::~IStream()
{
    orphans_.clear();
    for (PtrRefs* refs : stray_blocks_)
        refs->destroy();
    if (legacy_registry_)
        set_registry(nullptr);
}

size_t IStream::fetch(void* out, size_t n)
{
    std::streamsize got = 0;
    try {
        got = buffer()->sgetn(static_cast<char*>(out), static_cast<std::streamsize>(n));
    } catch (...) {
        add_state_quietly(bad | fail);
        throw;
    }
    return got < 0 ? 0 : static_cast<size_t>(got);
}

size_t IStream::read(void* out, size_t n)
{
    if (!buffer()) {
        setstate(fail);
        return 0;
    }
    const size_t got = fetch(out, n);
    if (got < n)
        setstate(end | fail);
    return got;
}

size_t IStream::read_some(void* out, size_t n)
{
    if (!clean() || !buffer()) {
        setstate(fail);
        return 0;
    }
    const size_t got = fetch(out, n);
    if (got < n)
        setstate(got == 0 ? (end | fail) : end);
    return got;
}

bool IStream::read_exact(void* out, size_t n)
{
    if (!clean() || !buffer()) {
        setstate(fail);
        return false;
    }
    return read(out, n) == n;
}

template <class T, T (*Decode)(const uint8_t*)>
void IStream::read_value(T& out)
{
    uint8_t b[sizeof(T)];
    if (read_exact(b, sizeof b))
        out = Decode(b);
}

void IStream::read_u8(uint8_t& out) { read_value<uint8_t, win32::read_u8>(out); }
void IStream::read_u32_le(uint32_t& out) { read_value<uint32_t, win32::read_u32_le>(out); }
void IStream::read_i32_le(int32_t& out) { read_value<int32_t, win32::read_i32_le>(out); }
void IStream::read_u64_le(uint64_t& out) { read_value<uint64_t, win32::read_u64_le>(out); }
void IStream::read_f32_le(float& out) { read_value<float, win32::read_f32_le>(out); }

void IStream::read_bool(bool& out)
{
    unsigned char b;
    if (read_exact(&b, 1))
        out = b != 0;
}

bool IStream::read_counted(std::string& out, uint64_t bytes)
{
    const int64_t left = remaining();
    if (left >= 0 && bytes > static_cast<uint64_t>(left)) {
        setstate(end | fail);
        return false;
    }
    if (left >= 0 || bytes <= read_chunk) {
        out.resize(bytes);
        return read(out.data(), bytes) == bytes;
    }
    for (uint64_t done = 0; done < bytes;) {
        const uint64_t step = bytes - done < read_chunk ? bytes - done : read_chunk;
        out.resize(done + step);
        if (read(out.data() + done, step) != step)
            return false;
        done += step;
    }
    return true;
}

void IStream::read_string(std::string& out)
{
    out.clear();
    uint32_t n = 0;
    read_u32_le(n);
    if (!good() || n == 0xFFFFFFFFu || n == 0)
        return;
    if (!read_counted(out, n))
        out.clear();
}

void IStream::read_wstring(std::u16string& out)
{
    out.clear();
    uint32_t n = 0;
    read_u32_le(n);
    if (!good() || n == 0xFFFFFFFFu || n == 0)
        return;
    std::string bytes;
    if (!read_counted(bytes, uint64_t(n) * 2))
        return;
    out.resize(n);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    for (uint32_t i = 0; i < n; ++i)
        out[i] = static_cast<char16_t>(win32::read_u16_le(p + 2 * i));
}

void IStream::read_wstring(std::wstring& out)
{
    out.clear();
    std::u16string units;
    read_wstring(units);
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(static_cast<wchar_t>(c));
    }
}

int64_t IStream::tellg() const
{
    if (!good() || !buffer())
        return -1;
    return buffer()->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
}

int64_t IStream::seekg(int64_t pos)
{
    if (!buffer() || pos < 0)
        return -1;
    return buffer()->pubseekpos(pos, std::ios_base::in);
}

void IStream::reset_input()
{
    if (legacy_registry_) {
        set_registry(nullptr);
        legacy_registry_.reset();
    }
    count_blocks_.clear();
    header_size_ = 0;
}

void IStream::read_header()
{
    const int64_t start = buffer() ? int64_t(buffer()->pubseekoff(0, std::ios_base::cur, std::ios_base::in)) : -1;
    if (start == -1)
        set_options(options() & ~uint32_t(option_lengths));
    if (legacy_registry_) {
        set_registry(nullptr);
        legacy_registry_.reset();
    } else {
        set_registry(nullptr);
    }

    // The test read leaves no trace: only a missing buffer raises during it.
    const uint32_t saved_state = state();
    const uint32_t saved_mask = exception_mask();
    force_mask(bad);
    char head[sizeof header_text] = {};
    size_t got = 0;
    try {
        got = read(head, 4);
    } catch (...) {
        force_state(saved_state);
        force_mask(saved_mask);
        throw;
    }
    force_state(saved_state);
    force_mask(saved_mask);
    if (state() & exception_mask())
        throw_failure_(nullptr);

    bool present = got == 4 && std::memcmp(head, header_text, 4) == 0;
    if (present)
        present = read_some(head + 4, 13) == 13 && std::memcmp(head + 4, header_text + 4, 13) == 0;
    if (present) {
        uint32_t word = 0;
        read_u32_le(word);
        present = good();
        if (present) {
            set_options((word & ~uint32_t(option_reserved)) | (options() & ~uint32_t(option_lengths)));
            const int64_t now = buffer()->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
            header_size_ = now - start;
            return;
        }
    }

    // A legacy stream: no header, Registry1 factory references, no lengths.
    force_state(buffer() ? 0u : uint32_t(bad));
    if (state() & exception_mask())
        throw_failure_(nullptr);
    legacy_registry_ = std::make_unique<Registry1>();
    set_registry(legacy_registry_.get());
    set_options(options() & ~uint32_t(option_lengths));
    header_size_ = 0;
    if (start < 0 || buffer()->pubseekpos(start, std::ios_base::in) == -1) {
        TextualErrorInfo info("Failed to open legacy stream.");
        setstate(fail, &info);
    }
}

bool IStream::note_count_block(const void* object, PtrRefs* refs)
{
    auto [it, added] = count_blocks_.try_emplace(object, refs);
    return added || it->second == refs;
}

void IStream::keep_orphan(Object* object)
{
    if (object)
        orphans_.emplace_back(object);
}

void IStream::keep_stray_block(PtrRefs* refs)
{
    if (refs)
        stray_blocks_.push_back(refs);
}

void IStream::adopt_orphan(const Object* object)
{
    // The object is almost always the one kept last.
    for (auto it = orphans_.rbegin(); it != orphans_.rend(); ++it)
        if (it->get() == object) {
            it->release();
            orphans_.erase(std::next(it).base());
            return;
        }
}

PtrRefs* IStream::count_block_of(const void* object) const
{
    auto it = count_blocks_.find(object);
    return it == count_blocks_.end() ? nullptr : it->second;
}

Object* IStream::load_object(AbstractFactory* factory)
{
    last_object_created_ = false;
    Registry& reg = registry();
    ObjectSlot slot;
    ReadResult result;
    result.factory = factory;
    if (!reg.read_object_header(*this, result, slot)) {
        if (result.object && result.kind != RecordKind::object) {
            setstate(fail); // a key of raw bytes where an object was expected
            return nullptr;
        }
        return static_cast<Object*>(result.object);
    }
    if (result.object)
        throw_exception("NOT IMPLEMENTED");
    if (result.factory) {
        Object* object = load_object_with(*result.factory, slot);
        last_object_created_ = object != nullptr;
        return object;
    }
    if (skip_object()) {
        reg.record_object(nullptr, slot, RecordKind::object);
        if (auto s = logs::io_warning().stream())
            s << "Object skipped." << std::endl;
        setstate(object_warning);
    }
    return nullptr;
}

Object* IStream::load_object_with(AbstractFactory& factory, ObjectSlot& slot)
{
    uint32_t length = 0;
    if (options() & option_lengths) {
        read_u32_le(length);
        if (!good())
            return nullptr;
    }
    ObjectLengthCheck check(*this, length, factory.name());
    Object* object = static_cast<Object*>(factory.create());
    if (!object) {
        setstate(fail);
        return nullptr;
    }
    Registry& reg = registry();
    try {
        reg.record_object(object, slot, RecordKind::object);
        object->load(*this);
        check.finish();
    } catch (...) {
        try {
            reg.forget_object(slot);
        } catch (...) { // the object's own failure goes on below
            if (auto s = logs::io_error().stream())
                s << "a failed object's record could not be forgotten: " << current_exception_text() << std::endl;
        }
        // An object its own record referred back to belongs to the count block read there (and to
        // the shared owner bound with it): the stream frees it once, at its end.
        if (!count_block_of(static_cast<const Object*>(object)))
            factory.destroy(object);
        throw;
    }
    return object;
}

bool IStream::skip_object()
{
    uint32_t length = 0;
    read_u32_le(length);
    if (!good())
        return false;
    const char* error = nullptr;
    if (!(options() & option_lengths))
        error = "Failed to skip object.";
    else if (length == 0xFFFFFFFFu)
        error = "Data length is not available for skipping.";
    else if (buffer()->pubseekoff(length, std::ios_base::cur, std::ios_base::in) == -1)
        error = "Seek failed while skipping data.";
    if (!error)
        return true;
    if (auto s = logs::io_error().stream())
        s << error << std::endl;
    setstate(fail);
    return false;
}

void* IStream::load_object_ptr(AbstractFactory* factory)
{
    Registry& reg = registry();
    ObjectSlot slot;
    ReadResult result;
    result.factory = factory;
    const RecordKind kind = factory ? RecordKind::factory_bytes : RecordKind::allocator_bytes;
    if (!reg.read_object_header(*this, result, slot)) {
        if (result.object && result.kind != kind) {
            setstate(fail); // a key recorded for something else
            return nullptr;
        }
        return result.object;
    }
    if (result.object)
        throw_exception("NOT IMPLEMENTED");
    // Raw bytes go only into memory the caller's factory vouches for, never into an object made by
    // whatever factory the stream names.
    return load_raw_data(factory, slot);
}

void* IStream::load_raw_data(AbstractFactory* factory, ObjectSlot& slot)
{
    uint32_t n = 0;
    read_u32_le(n);
    if (!good())
        return nullptr;
    if (factory && n > factory->data_size()) {
        setstate(fail);
        return nullptr;
    }
    const int64_t left = remaining();
    if (left >= 0 && n > left) {
        setstate(end | fail);
        return nullptr;
    }

    void* memory = nullptr;
    auto release = [&] {
        if (!memory)
            return;
        if (factory)
            factory->destroy(memory);
        else
            Allocator::free(memory);
        memory = nullptr;
    };
    try {
        if (factory) {
            memory = factory->create();
            if (!memory) {
                setstate(fail);
                return nullptr;
            }
            if (!clean() || !buffer())
                setstate(fail);
            else
                read(memory, n);
        } else if (left < 0 && n > read_chunk) {
            std::string bytes;
            if (read_counted(bytes, n)) {
                memory = Allocator::allocate(n);
                std::memcpy(memory, bytes.data(), n);
            }
        } else {
            memory = Allocator::allocate(n);
            if (!clean() || !buffer())
                setstate(fail);
            else
                read(memory, n);
        }

    } catch (...) {
        release();
        throw;
    }
    if (memory && good()) {
        registry().record_object(memory, slot, factory ? RecordKind::factory_bytes : RecordKind::allocator_bytes);
        return memory;
    }
    release();
    return nullptr;
}

int32_t read_block_version(IStream& in, const char* block_name, int32_t max_version)
{
    int32_t version = 0;
    in.read_i32_le(version);
    if (version > max_version)
        throw IOVersionException("Attempt to load a newer version (" + std::to_string(version) + ") of io-block " +
                                 std::string(block_name ? block_name : "") +
                                 ". The maximum supported loadable version: " + std::to_string(max_version));
    return version;
}

} // namespace tovak::io
