/*
 * Converts player names between UTF-16 and wide text, one character per code point beyond the
 * basic plane, and records flags on the current player.
 */
#include "game/gui/menus/PlayerProfiles.h"

#include "game/logic/GameSession.h"
#include "game/logic/User.h"
#include "tovak/StringHelpers.h"

namespace tovak::popcap_game::kr_engine {

std::wstring player_name_text(const std::u16string& name)
{
    std::wstring out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char32_t c = name[i];
        // Joins a high and a low surrogate: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A
        // half without its partner is copied as it stands.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] < 0xE000) {
            out += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00));
            ++i;
        } else {
            out += static_cast<wchar_t>(c);
        }
    }
    return out;
}

std::u16string player_name_of(const std::string& utf8)
{
    std::wstring wide;
    if (!utf8.empty())
        to_wide(utf8.c_str(), static_cast<int>(utf8.size()), wide);
    std::u16string out;
    for (const wchar_t ch : wide) {
        const auto c = static_cast<char32_t>(ch);
        // The reverse split: 0x1F600 less 0x10000 is 0xF600, giving D83D and DE00.
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

void set_player_flag(const std::string& name)
{
    logic::BaseGameSession* session = logic::current_game_session();
    const std::shared_ptr<logic::User> user = session ? session->user() : nullptr;
    // A non-null user implies a session; a repeated flag triggers no profile_changed().
    if (user && !user->has_flag(name)) {
        user->set_flag(name);
        session->profile_changed();
    }
}

} // namespace tovak::popcap_game::kr_engine
