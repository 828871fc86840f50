#pragma once
// Names that level data and saved games hand to the scripts: only a Lua name (a global, or a path of
// globals through tables) is looked up; any other text is refused before it reaches the state.
#include <string_view>

namespace tovak::popcap_game {

// Letters, digits and "_" in parts joined by single inner dots, no part starting with a digit.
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
