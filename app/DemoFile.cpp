/*
 * Serialises a demo session to one stream and restores it, with a write/read pair of helpers for
 * each kind of block. The two top-level functions must handle the blocks in the same order, since
 * nothing in the stream names a block. Reading relies on the stream's error state: helpers stop
 * once it is no longer clean, and the caller tests that state after the last block. Counts from
 * the file are checked against the bytes left before they drive a loop or an allocation.
 */
#include "app/DemoFile.h"

#include "tovak/ExceptionText.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"
#include "tovak/io/IFStream.h"
#include "tovak/io/OFStream.h"

#include "sexy/Rand.h"
#include "win32/FileSystem.h"

namespace tovak::popcap {

namespace {

constexpr uint32_t count_prefix = 0xFFFFFFFEu;

// A count, skipping the prefix word some writers put before it.
uint32_t read_count(io::IStream& in)
{
    // The prefix 0xFFFFFFFE is no count itself: the words FFFFFFFE, 5 give 5, while a lone 5 gives
    // 5 directly.
    uint32_t count = 0;
    in.read_u32_le(count);
    if (count == count_prefix)
        in.read_u32_le(count);
    return count;
}

// Each entry takes at least min_entry bytes: a count above what is left fails the stream.
bool count_fits(io::IStream& in, uint64_t count, uint64_t min_entry)
{
    if (!in.clean())
        return false;
    // A negative remaining() gives nothing to compare with, so the count is accepted. Otherwise
    // 1000 entries of at least 8 bytes with 100 bytes left give 8000 > 100 and fail. The product
    // is taken in 64 bits, so a 32-bit count cannot wrap it.
    const int64_t left = in.remaining();
    if (left >= 0 && count * min_entry > static_cast<uint64_t>(left)) {
        in.setstate(io::Stream::fail);
        return false;
    }
    return true;
}

} // namespace

// The map iterates in key order, so equal maps give the same sequence of entries. The count goes
// out without a prefix word, which read_text_map relies on.
void write_text_map(io::OStream& out, const std::map<std::string, std::string>& map)
{
    out.write_u32_le(static_cast<uint32_t>(map.size()));
    for (const auto& [key, value] : map) {
        out.write_string(key);
        out.write_string(value);
    }
}

// Adds to the map rather than replacing it: a key already there, or repeated in the stream, ends
// with the value read last. The count is read plainly, so a prefix word here would be taken as a
// huge count.
void read_text_map(io::IStream& in, std::map<std::string, std::string>& map)
{
    uint32_t count = 0;
    in.read_u32_le(count);
    if (!count_fits(in, count, 8))
        return;
    for (uint32_t i = 0; i < count && in.clean(); ++i) {
        std::string key, value;
        in.read_string(key);
        in.read_string(value);
        // A pair is stored after both strings were read cleanly, so a cut stream leaves no
        // half-read entry.
        if (in.clean())
            map[key] = value;
    }
}

void write_bytes(io::OStream& out, const std::vector<uint8_t>& bytes)
{
    out.write_u32_le(static_cast<uint32_t>(bytes.size()));
    // data() of an empty vector may be null, so an empty block is its zero count alone.
    if (!bytes.empty())
        out.write(bytes.data(), bytes.size());
}

bool read_bytes(io::IStream& in, std::vector<uint8_t>& bytes)
{
    const uint32_t count = read_count(in);
    if (!count_fits(in, count, 1))
        return false;
    // Reading goes into a local vector and is moved out on success, so on failure the caller's
    // bytes keep their old content.
    std::vector<uint8_t> data(count);
    if (count && in.read(data.data(), count) != count)
        return false;
    bytes = std::move(data);
    return true;
}

void write_bytes_map(io::OStream& out, const std::map<std::string, std::vector<uint8_t>>& map)
{
    out.write_u32_le(static_cast<uint32_t>(map.size()));
    for (const auto& [key, bytes] : map) {
        out.write_string(key);
        write_bytes(out, bytes);
    }
}

// Merges like read_text_map. The outer count has no prefix, but each entry's byte count goes
// through read_bytes, which accepts one.
void read_bytes_map(io::IStream& in, std::map<std::string, std::vector<uint8_t>>& map)
{
    uint32_t count = 0;
    in.read_u32_le(count);
    if (!count_fits(in, count, 8))
        return;
    for (uint32_t i = 0; i < count && in.clean(); ++i) {
        std::string key;
        in.read_string(key);
        std::vector<uint8_t> bytes;
        if (in.clean() && read_bytes(in, bytes))
            map[key] = std::move(bytes);
    }
}

void write_marker_list(io::OStream& out, const DemoMarkers& markers)
{
    out.write_u32_le(static_cast<uint32_t>(markers.size()));
    for (const auto& [name, update] : markers) {
        out.write_string(name);
        out.write_i32_le(update);
    }
}

// Appends to the list. Markers are a vector, so their order and repeated names survive a round
// trip, unlike the entries of the maps.
void read_marker_list(io::IStream& in, DemoMarkers& markers)
{
    const uint32_t count = read_count(in);
    if (!count_fits(in, count, 8))
        return;
    for (uint32_t i = 0; i < count && in.clean(); ++i) {
        std::string name;
        int32_t update = 0;
        in.read_string(name);
        in.read_i32_le(update);
        if (in.clean())
            markers.emplace_back(std::move(name), update);
    }
}

// For "saves/run.dmo" the slash is at 5, the name starts at 6 and the result is
// "saves/prev_run.dmo". Without a slash the name starts at 0, and both slash styles count.
std::string demo_backup_name(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t at = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, at) + "prev_" + path.substr(at);
}

bool write_demo_file(const DemoSession& session)
{
    if (!session.recording)
        return false;
    try {
        const std::string& name = session.file_name;
        // A folder of that name is not a demo: it is neither moved aside nor replaced.
        if (win32::FileAttributes attributes; win32::get_attributes(name, attributes) && attributes.folder)
            return false;
        if (file_exists(name)) {
            // One older generation is kept: the earlier backup is deleted first so its name is
            // free for the rename. This happens before the new file is written, so after a failed
            // write the last demo is found under the backup name.
            const std::string backup = demo_backup_name(name);
            delete_file(backup);
            rename_file(name, backup);
        }
        create_parent_folders(name);
        // Written beside the file and renamed into place: a failed write leaves no partial demo.
        return write_file_atomically(name, [&](const std::string& temp) {
            io::OFStream out(temp, file_write | file_create, 13);
            if (!out.is_open())
                return false;
            // This sequence is the file format. A change here needs the same change in
            // read_demo_file, and a new version number so that files of the old layout are
            // refused.
            out.write_u32_le(demo_file_magic);
            out.write_u32_le(demo_file_version);
            out.write_u32_le(session.random_seed);
            out.write_string(session.product_version);
            write_marker_list(out, session.markers);
            write_bytes_map(out, session.store.files);
            write_text_map(out, session.values.table);
            out.write_u32_le(session.update_count);
            write_bytes(out, session.input);
            // Buffered data may fail to reach the disk as late as the flush or the close, so both
            // count towards success. The steps short-circuit, and the close() below covers the
            // case where an earlier one failed.
            const bool ok = out.clean() && out.buffer()->pubsync() == 0 && out.file_buffer().close() != nullptr;
            out.close();
            return ok;
        });
    } catch (...) {
        if (auto s = logs::error().stream())
            s << "the demo file was not written: " << current_exception_text() << std::endl;
        return false;
    }
}

// Each return of false sets the error text, and exceptions are turned into one too.
bool read_demo_file(DemoSession& session, std::string& error)
{
    const std::string& name = session.file_name;
    try {
        if (!file_exists(name)) {
            error = "Demo file not found: " + name;
            return false;
        }
        io::IFStream in(name, file_read, 0);
        if (!in.clean()) {
            error = "Demo file not found: " + name;
            return false;
        }
        uint32_t magic = 0, version = 0, seed = 0;
        // Magic and version are checked before anything else is read, because the layout of the
        // rest depends on them.
        in.read_u32_le(magic);
        if (magic != demo_file_magic) {
            error = "Invalid demo file.";
            return false;
        }
        in.read_u32_le(version);
        if (version != demo_file_version) {
            error = "Invalid demo file version.";
            return false;
        }
        in.read_u32_le(seed);
        std::string product;
        in.read_string(product);
        // Tested before the product is compared, so a file cut inside the header is reported as
        // invalid and not as belonging to another product.
        if (!in.clean()) {
            error = "Invalid demo file.";
            return false;
        }
        if (product != session.product_version) {
            error = "This demo file appears to be for '" + product + "'";
            return false;
        }
        // The blocks go into locals and reach the session after the last check, so a file refused
        // on the way leaves the session untouched.
        DemoMarkers markers;
        std::map<std::string, std::vector<uint8_t>> files;
        std::map<std::string, std::string> values;
        uint32_t updates = 0;
        std::vector<uint8_t> input;
        read_marker_list(in, markers);
        read_bytes_map(in, files);
        read_text_map(in, values);
        in.read_u32_le(updates);
        read_bytes(in, input);
        // A damaged or cut file starts no playback.
        if (!in.clean()) {
            error = "Invalid demo file.";
            return false;
        }
        session.random_seed = seed;
        // Seeding the generator with the recorded seed lets playback draw the same random sequence
        // as the recording.
        Sexy::SRand(seed);
        session.markers = std::move(markers);
        // Files are merged into the store, where entries of other names stay; markers, values and
        // input are replaced whole.
        for (auto& [key, bytes] : files)
            session.store.files[key] = std::move(bytes);
        session.values.table = std::move(values);
        session.update_count = updates;
        session.input = std::move(input);
        return true;
    } catch (...) {
        if (auto s = logs::error().stream())
            s << "invalid demo file: " << current_exception_text() << std::endl;
        error = "Invalid demo file.";
        return false;
    }
}

} // namespace tovak::popcap
