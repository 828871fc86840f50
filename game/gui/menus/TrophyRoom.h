#pragma once
// The rules of the trophy room: the role a room layer plays for its trophy (by its name's
// suffix), which trophies of level chains are listed for a player, where the room's full design
// rectangle goes when the window is smaller than the design, and the reveal clock of a trophy
// just earned.
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

enum class TrophyRole { main, decor, mask, select, phantom };

struct TrophyLayer {
    std::string trophy; // the layer name without its role suffix
    TrophyRole role = TrophyRole::main;
};

// "_decor", "_mask", "_select", "_phantom" are looked for in this order; the name is cut at the
// last occurrence of each found, and the first found gives the role.
TrophyLayer trophy_layer(const std::string& layer_name);

// The trophies listed, in name order: of a chain base_1, base_2 ... the highest earned level (or
// the first when none is earned), every level of an unstackable base, every other name.
std::vector<std::string> listed_trophies(const std::set<std::string>& names, const std::set<std::string>& main_images,
                                         const std::function<bool(const std::string&)>& earned,
                                         const std::set<std::string>& unstackable);

struct TrophyRect {
    float left, top, right, bottom;
    bool operator==(const TrophyRect&) const = default;
};

// Where the full design rectangle (full_w x full_h) goes on a logical screen of w x h so that the
// active zone stays visible: never enlarged, the zone centred, the room kept on the screen.
TrophyRect fit_rectangle(const TrophyRect& active_zone, float full_w, float full_h, float w, float h);

constexpr float trophy_reveal_seconds = 1.5f;
// A running reveal (0 to 1.5) advanced by the seconds and capped; -1 (none) stays.
float advance_reveal(float reveal, float seconds);

} // namespace tovak::popcap_game::kr_engine
