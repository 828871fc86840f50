#pragma once
// Helpers the container's files share (ContainerSceneObject.cpp, ContainerGeometry.cpp,
// ContainerDesignMode.cpp) and nothing else includes.
#include <cstdint>
#include <set>
#include <string>

namespace tovak::popcap_game::kr_engine {

// A + b for deep levels kept inside 32 bits.
int32_t level_plus(int32_t a, int64_t b);
// The names of a "a; b" list, trimmed, empty ones left out.
std::set<std::string> name_set(const std::string& text);

} // namespace tovak::popcap_game::kr_engine
