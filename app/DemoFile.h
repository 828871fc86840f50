#pragma once
// The demo file of the framework's recording and playback modes: the product version, the demo
// markers, every data file read through the demo input stream, the configuration values of the demo
// kinds, the update count and the framework's recorded input, in one object stream.
#include "app/ConfigValue.h"

#include "tovak/DemoIFStream.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap {

constexpr uint32_t demo_file_magic = 0x42BEEF78;
constexpr uint32_t demo_file_version = 3;

using DemoMarkers = std::vector<std::pair<std::string, int32_t>>;

// What a recording holds and a playback restores.
struct DemoSession {
    std::string file_name;
    bool recording = false;
    bool playing = false;
    uint32_t random_seed = 0;
    std::string product_version; // the program's own
    DemoMarkers markers;
    DemoFileStore store;
    DemoValues values;
    uint32_t update_count = 0;
    std::vector<uint8_t> input;
};

// Writes the demo file while recording: the previous file is kept as "prev_" + its name, the new
// one is written beside it and renamed into place. Errors are swallowed; false when it failed.
bool write_demo_file(const DemoSession& session);
// Reads the demo file for playback; on false error tells why and nothing of the session changed
// but what was read before the failure.
bool read_demo_file(DemoSession& session, std::string& error);
// The name of the backup copy: "prev_" before the file name, in the same folder.
std::string demo_backup_name(const std::string& path);

void write_text_map(io::OStream& out, const std::map<std::string, std::string>& map);
void read_text_map(io::IStream& in, std::map<std::string, std::string>& map);
void write_bytes_map(io::OStream& out, const std::map<std::string, std::vector<uint8_t>>& map);
void read_bytes_map(io::IStream& in, std::map<std::string, std::vector<uint8_t>>& map);
void write_marker_list(io::OStream& out, const DemoMarkers& markers);
void read_marker_list(io::IStream& in, DemoMarkers& markers);
void write_bytes(io::OStream& out, const std::vector<uint8_t>& bytes);
// False (the stream failed) when the count is larger than what the stream still holds.
bool read_bytes(io::IStream& in, std::vector<uint8_t>& bytes);

} // namespace tovak::popcap
