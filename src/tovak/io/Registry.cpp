/*
 * Writes and reads the header and factory reference that stand before an object's data, and keeps
 * the tables that turn repeats into short references. BasicRegistry handles the headers, keys and
 * names, and calls the virtual write_factory and read_factory, in which Registry1 and Registry2
 * differ only in how they tell a name from an id. A name's id is not stored beside it: writer and
 * reader both count names in stream order, so their tables must grow in step. A reader calls
 * read_object_header, then record_object, so that later headers with the same key find the object.
 */
#include "tovak/AbstractFactory.h"
#include "tovak/Exception.h"
#include "tovak/LogChannel.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/Registry1.h"
#include "tovak/io/Registry2.h"
#include "tovak/io/StreamErrors.h"

namespace tovak::io {

// Forgets the keys but keeps the factory tables, so a key seen before counts as a new object while
// known class names still go out as ids.
void BasicRegistry::reset_references()
{
    keys_read_.clear();
    keys_written_.clear();
}

// Restarts the ids at 1 for both directions; the other end of the stream has to restart at the
// same point, or ids will name the wrong factories.
void BasicRegistry::reset_factories()
{
    factories_.clear();
    names_written_.clear();
}

// False covers three cases: the stream failed, the key is null, or the object was already written.
// In the last two the header alone is the complete record. Key 7 gives marker_full, 7, 0 each
// time, but only the first is followed by a factory reference and data.
bool BasicRegistry::write_object_header(OStream& out, uint32_t key, std::string_view class_name, bool plain)
{
    out.write_u32_le(marker_full);
    out.write_u32_le(plain ? plain_key : key);
    if (out.good())
        out.write_u32_le(0);
    if (!out.good())
        return false;
    if (!plain && (key == null_key || keys_written_.count(key)))
        return false;
    if (!write_factory(out, class_name))
        return false;
    // Recorded only after the factory reference went out, so a failed write does not make a later
    // header pass for a back-reference.
    if (!plain)
        keys_written_.insert(key);
    return true;
}

// Accepts four layouts: marker_full with key and reserved word, marker_short or marker_keyed with
// the key alone, and a bare key without a marker.
bool BasicRegistry::read_key(IStream& in, uint32_t& key)
{
    uint32_t word = 0;
    in.read_u32_le(word);
    if (!in.good())
        return false;
    if (word == marker_full || word == marker_short || word == marker_keyed) {
        in.read_u32_le(key);
        // The reserved word is read only to move past it; left in place it would be taken for the
        // start of the factory reference.
        if (word == marker_full && in.good()) {
            uint32_t reserved = 0;
            in.read_u32_le(reserved);
        }
        return in.good();
    }
    // No marker: the word was the key itself.
    key = word;
    return true;
}

// On false, the caller tells the cases apart by result.object, which is set for a back-reference,
// and by the stream's state. True does not promise a factory: an unknown class name leaves
// result.factory null while the stream stays good.
bool BasicRegistry::read_object_header(IStream& in, ReadResult& result, ObjectSlot& slot)
{
    slot.key = 0;
    uint32_t key = 0;
    if (!read_key(in, key) || key == null_key)
        return false;
    slot.key = key;
    if (key != plain_key) {
        auto it = keys_read_.find(key);
        if (it != keys_read_.end()) {
            result.object = it->second.object;
            result.kind = it->second.kind;
            return false;
        }
    }
    // The reference is read even when the caller brings its own factory, because it must be
    // consumed and a new name must take its id. The stream's factory is then dropped, and a
    // missing one is not reported.
    const bool caller_factory = result.factory != nullptr;
    AbstractFactory* read = read_factory(in, !caller_factory);
    if (!caller_factory)
        result.factory = read;
    return in.good();
}

// Until this runs, another header with the same key is read as a new object. Plain objects share
// one key and are therefore left out.
void BasicRegistry::record_object(void* object, ObjectSlot& slot, RecordKind kind)
{
    if (slot.key != plain_key)
        keys_read_[slot.key] = Record{object, kind};
}

void BasicRegistry::forget_object(ObjectSlot& slot)
{
    if (slot.key != plain_key)
        keys_read_.erase(slot.key);
}

// A key already recorded has nothing behind its header. For others the factory reference is read
// and its result ignored, so that later ids still count this name.
bool BasicRegistry::skip_object_header(IStream& in)
{
    uint32_t key = 0;
    if (!read_key(in, key) || key == null_key)
        return false;
    if (key != plain_key && keys_read_.count(key))
        return true;
    read_factory(in, false);
    return true;
}

// Returns 0 for a name not yet written, which is free for this use because ids start at 1.
uint32_t BasicRegistry::written_id(std::string_view class_name) const
{
    auto it = names_written_.find(class_name);
    return it == names_written_.end() ? 0 : it->second;
}

bool BasicRegistry::write_factory_name(OStream& out, std::string_view class_name)
{
    if (!out.write(class_name.data(), class_name.size()) || !out.good())
        return false;
    // The size is taken before the insertion, so the first name gets id 1 and the second 2,
    // matching the reader's factories_[id - 1].
    names_written_.emplace(std::string(class_name), static_cast<uint32_t>(names_written_.size() + 1));
    return true;
}

AbstractFactory* BasicRegistry::read_factory_name(IStream& in, uint32_t length, bool report_missing)
{
    // Checked before the read because the name goes into a fixed array on the stack, with one byte
    // more for the terminator.
    if (length == 0 || length > max_factory_name_length) {
        if (auto s = logs::io_error().stream())
            s << "Invalid factory name length (" << length << ")." << std::endl;
        InvalidFactoryNameLengthError info(static_cast<int32_t>(length));
        in.setstate(Stream::fail, &info);
        return nullptr;
    }
    char name[max_factory_name_length + 1];
    if (in.read(name, length) != length || !in.good()) {
        if (auto s = logs::io_error().stream())
            s << "Reading factory name failed." << std::endl;
        return nullptr;
    }
    name[length] = '\0';
    const std::string text(name, length);
    AbstractFactory* factory = AbstractFactory::find(text);
    // A null factory is stored too: without it, each later id would point one entry too far.
    factories_.push_back(factory);
    if (!factory && report_missing)
        if (auto s = logs::io_warning().stream())
            s << '`' << text << "' factory not found." << std::endl;
    return factory;
}

// With three names read, id 3 yields factories_[2] and id 4 fails the stream. A valid id can still
// yield null if its name had no factory.
AbstractFactory* BasicRegistry::factory_of_id(IStream& in, uint32_t id)
{
    if (id >= 1 && id <= factories_.size())
        return factories_[id - 1];
    invalid_factory_id(id, in);
    return nullptr;
}

void BasicRegistry::invalid_factory_id(uint32_t id, IStream& in)
{
    const int32_t count = static_cast<int32_t>(factories_.size());
    // Logged first, since setstate throws when the exception mask covers fail.
    if (auto s = logs::io_error().stream())
        s << "Invalid factory id (" << id << ") while loading object. There are " << count
          << " factories loaded at the time." << std::endl;
    InvalidFactoryIdError info(static_cast<int32_t>(id), count);
    in.setstate(Stream::fail, &info);
}

// A 4-letter name goes out first as 0, 4 and its bytes, and later as its id alone; the leading 0
// works as the mark because no id is 0.
bool Registry2::write_factory(OStream& out, std::string_view class_name)
{
    if (const uint32_t id = written_id(class_name)) {
        out.write_u32_le(id);
        if (!out.good()) {
            if (auto s = logs::io_error().stream())
                s << "Failed to write factory id." << std::endl;
            return false;
        }
        return true;
    }
    if (class_name.empty())
        TOVAK_RAISE("tovak::io::Registry2::write_factory", Exception("Invalid attempt to store empty factory name."));
    out.write_u32_le(0);
    out.write_u32_le(static_cast<uint32_t>(class_name.size()));
    if (!out.good() || !write_factory_name(out, class_name)) {
        if (auto s = logs::io_error().stream())
            s << "Failed to write factory name." << std::endl;
        return false;
    }
    return true;
}

AbstractFactory* Registry2::read_factory(IStream& in, bool report_missing)
{
    uint32_t v = 0;
    in.read_u32_le(v);
    if (!in.good())
        return nullptr;
    if (v != 0)
        return factory_of_id(in, v);
    uint32_t n = 0;
    in.read_u32_le(n);
    if (!in.good()) {
        if (auto s = logs::io_error().stream())
            s << "Failed to read factory name length." << std::endl;
        return nullptr;
    }
    return read_factory_name(in, n, report_missing);
}

// The mark is reversed here: a 4-letter name goes out as 4 and its bytes, and later as 0 and its
// id. An empty name would write length 0 and be read as an id, so it raises.
bool Registry1::write_factory(OStream& out, std::string_view class_name)
{
    if (const uint32_t id = written_id(class_name)) {
        out.write_u32_le(0);
        out.write_u32_le(id);
        if (!out.good()) {
            if (auto s = logs::io_error().stream())
                s << "Failed to write factory id." << std::endl;
            return false;
        }
        return true;
    }
    if (class_name.empty())
        TOVAK_RAISE("tovak::io::Registry1::write_factory", Failure("Invalid attempt to store empty factory name."));
    out.write_u32_le(static_cast<uint32_t>(class_name.size()));
    if (!out.good() || !write_factory_name(out, class_name)) {
        if (auto s = logs::io_error().stream())
            s << "Failed to write factory name." << std::endl;
        return false;
    }
    return true;
}

AbstractFactory* Registry1::read_factory(IStream& in, bool report_missing)
{
    uint32_t v = 0;
    in.read_u32_le(v);
    if (!in.good())
        return nullptr;
    if (v != 0)
        return read_factory_name(in, v, report_missing);
    uint32_t id = 0;
    in.read_u32_le(id);
    if (!in.good()) {
        if (auto s = logs::io_error().stream())
            s << "Failed to read factory id." << std::endl;
        return nullptr;
    }
    return factory_of_id(in, id);
}

} // namespace tovak::io
