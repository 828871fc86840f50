#pragma once
// The program's version record: 160 bytes in its initialised data that build tools find by their
// markers and patch. The program reads the two text fields, each up to its first NUL and never
// past its own width; the markers stand in the executable only here (the block finder searches
// with the record's own), so a tool's first match is the block.
//
//   offset  size  content
//        0    32  "brandelore_version_marker_begin" and one NUL
//       32    32  version text, NUL-padded ("1.000")
//       64    64  build text, NUL-padded ("409")
//      128    32  "brandelore_version_marker_end__" and one NUL
#include <cstddef>
#include <string>
#include <string_view>

namespace tovak::popcap {

inline constexpr size_t version_block_size = 160;
inline constexpr size_t version_field_offset = 32, version_field_size = 32;
inline constexpr size_t build_field_offset = 64, build_field_size = 64;
inline constexpr size_t end_marker_offset = 128;

std::string version_text(); // the version field of this program's block
std::string build_text();   // the build field
// "-" + version + "(" + build + ")": the tag of the crash dumps' names.
std::string dump_tag();
// version + "(" + build + ")".
std::string product_version_text();

// The texts of the first complete block (both markers in place) in a binary image; false when the
// image holds none.
bool find_version_block(std::string_view image, std::string& version, std::string& build);

} // namespace tovak::popcap
