#pragma once
// "Matching": the text substitutions scripts hand to the game's text functions, keys and values in
// wide text.
#include <map>
#include <string>

namespace tovak::popcap_game {

class LuaMatching {
public:
    using Table = std::map<std::wstring, std::wstring>;

    // Both texts are taken in the system's ANSI code page; a later value for a key replaces the
    // earlier one.
    void match(const std::string& key, const std::string& value);
    const Table& table() const { return table_; }

private:
    Table table_;
};

} // namespace tovak::popcap_game
