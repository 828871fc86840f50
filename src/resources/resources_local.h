#pragma once
// Helpers shared by the group resource manager's sources; nothing outside this folder includes it.
#include "tovak/LogChannel.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <cstdint>
#include <string>

namespace tovak::resources::detail {

constexpr uint64_t mib = 1048576;

const LogChannel& grm_log();       // "grm"
const LogChannel& resources_log(); // "resources"

// Reads an io-block's unsigned version; raises io::IOVersionException above `highest`. A failed
// read gives 0 with the stream failed.
uint32_t read_version(io::IStream& in, const char* block_name, uint32_t highest);

// False, with the stream failed, when `count` entries of at least `min_bytes` each cannot remain.
bool count_fits(io::IStream& in, uint32_t count, uint32_t min_bytes);

} // namespace tovak::resources::detail
