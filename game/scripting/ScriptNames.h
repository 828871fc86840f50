#pragma once
// Names that data (level files, saved games) hands the scripts.
#include <string_view>

namespace tovak::popcap_game {

// A Lua name, possibly dotted: parts of ASCII letters, digits and "_", none empty or beginning with
// a digit, joined by single dots ("Door", "scenes.Door"; not "", ".a", "a.", "a..b", "1a", "x()").
inline bool is_lua_name(std::string_view name)
{
    bool part_start = true;
    for (const char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (c == '.') {
            if (part_start)
                return false;
            part_start = true;
        } else if (letter || (digit && !part_start)) {
            part_start = false;
        } else {
            return false;
        }
    }
    return !part_start;
}

} // namespace tovak::popcap_game
