/*
 * Converts both texts of a pair from the ANSI code page to wide text and files them in the
 * substitution table under the wide key.
 */
#include "game/scripting/LuaMatching.h"

#include "tovak/StringHelpers.h"

namespace tovak::popcap_game {

namespace {

std::wstring ansi_to_wide(const std::string& text)
{
    std::wstring wide;
    to_wide(text.data(), static_cast<int>(text.size()), wide, code_page_ansi); // empty stays empty
    return wide;
}

} // namespace

void LuaMatching::match(const std::string& key, const std::string& value)
{
    table_[ansi_to_wide(key)] = ansi_to_wide(value);
}

} // namespace tovak::popcap_game
