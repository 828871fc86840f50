#include "app/VersionBlock.h"

namespace tovak::popcap {

// The record in the program's initialised data. Deliberately writable and of external linkage: a
// patched executable must be read as it is, never through texts the compiler folded in.
struct VersionRecord {
    char begin_marker[32];
    char version[32];
    char build[64];
    char end_marker[32];
};
static_assert(sizeof(VersionRecord) == version_block_size);
static_assert(offsetof(VersionRecord, version) == version_field_offset);
static_assert(offsetof(VersionRecord, build) == build_field_offset);
static_assert(offsetof(VersionRecord, end_marker) == end_marker_offset);

[[gnu::used]] VersionRecord g_version_record = {"brandelore_version_marker_begin", "1.000", "409",
                                                "brandelore_version_marker_end__"};

namespace {

std::string field_text(const char* field, size_t width)
{
    size_t n = 0;
    while (n < width && field[n] != '\0')
        ++n;
    return std::string(field, n);
}

} // namespace

std::string version_text() { return field_text(g_version_record.version, version_field_size); }
std::string build_text() { return field_text(g_version_record.build, build_field_size); }
std::string dump_tag() { return "-" + product_version_text(); }
std::string product_version_text() { return version_text() + "(" + build_text() + ")"; }

bool find_version_block(std::string_view image, std::string& version, std::string& build)
{
    for (size_t at = image.find(version_begin_marker); at != std::string_view::npos;
         at = image.find(version_begin_marker, at + 1)) {
        if (image.size() - at < version_block_size)
            return false;
        const std::string_view block = image.substr(at, version_block_size);
        if (block.substr(end_marker_offset) != version_end_marker)
            continue;
        version = field_text(block.data() + version_field_offset, version_field_size);
        build = field_text(block.data() + build_field_offset, build_field_size);
        return true;
    }
    return false;
}

} // namespace tovak::popcap
