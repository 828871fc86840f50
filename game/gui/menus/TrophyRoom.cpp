/*
 * Works out the trophy room's rules in free functions that keep no state and draw nothing. Layer
 * names are cut into a trophy and a role, the trophies gathered that way are filtered by what the
 * player has earned, and two numeric helpers place the design rectangle and advance a reveal
 * clock. The caller passes in whatever it knows about the player and the window.
 */
#include "game/gui/menus/TrophyRoom.h"

#include "tovak/StringHelpers.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

// The decimal number ending the name after at least one other character; -1 when none.
long trailing_number(const std::string& name)
{
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    // Ten or more digits count as no number, which keeps std::stol in range even where long has 32
    // bits.
    if (digits == name.size() || digits == 0 || name.size() - digits > 9)
        return -1;
    return std::stol(name.substr(digits));
}

} // namespace

TrophyLayer trophy_layer(const std::string& layer_name)
{
    TrophyLayer layer{layer_name, TrophyRole::main};
    bool noted = false;
    const std::pair<const char*, TrophyRole> suffixes[] = {{"_decor", TrophyRole::decor},
                                                           {"_mask", TrophyRole::mask},
                                                           {"_select", TrophyRole::select},
                                                           {"_phantom", TrophyRole::phantom}};
    for (const auto& [suffix, role] : suffixes) {
        // cup_mask_decor gives trophy cup with role decor: the later match of _mask still shortens
        // the name but leaves the role alone.
        const size_t at = layer.trophy.rfind(suffix);
        if (at == std::string::npos)
            continue;
        layer.trophy.erase(at);
        if (!noted)
            layer.role = role;
        noted = true;
    }
    return layer;
}

std::vector<std::string> listed_trophies(const std::set<std::string>& names, const std::set<std::string>& main_images,
                                         const std::function<bool(const std::string&)>& earned,
                                         const std::set<std::string>& unstackable)
{
    std::vector<std::string> out;
    for (const std::string& name : names) {
        const long n = trailing_number(name);
        if (n >= 0) {
            const std::string base = strip_number_suffix(name);
            if (!unstackable.count(base)) {
                const std::string previous = base + "_" + std::to_string(n - 1);
                const std::string next = base + "_" + std::to_string(n + 1);
                const bool is_earned = earned(name);
                const bool previous_earned = earned(previous);
                // With only cup_2 earned of three levels, cup_1 drops out because its next is
                // earned and cup_3 because its previous is. With none earned, cup_2 drops out
                // because cup_1 has a main image.
                if ((!is_earned && previous_earned) ||
                    (!is_earned && !previous_earned && main_images.count(previous)) || earned(next))
                    continue;
            }
        }
        out.push_back(name);
    }
    return out;
}

TrophyRect fit_rectangle(const TrophyRect& zone, float full_w, float full_h, float w, float h)
{
    const float x0 = std::clamp(zone.left, 0.0f, full_w), y0 = std::clamp(zone.top, 0.0f, full_h);
    const float x1 = std::clamp(zone.right, 0.0f, full_w), y1 = std::clamp(zone.bottom, 0.0f, full_h);
    float q = std::min(w / (x1 - x0), h / (y1 - y0));
    // An empty zone can divide by zero; a scale that is not finite falls back to 1.
    if (q >= 1 || !std::isfinite(q))
        q = 1;
    // At scale 1 on a screen 800 wide, a zone from 212 to 812 starts the view at 212 - 100 = 112,
    // so u becomes -112.
    float px = x0 - (w / q - (x1 - x0)) / 2;
    float py = y0 - (h / q - (y1 - y0)) / 2;
    if (px + w / q > full_w)
        px = full_w - w / q;
    if (py + h / q > full_h)
        py = full_h - h / q;
    px = std::max(px, 0.0f);
    py = std::max(py, 0.0f);
    const float u = std::round(-(q * px)), v = std::round(-(q * py));
    TrophyRect out{u, v, full_w * q + u, full_h * q + v};
    out.right = std::max(out.right, w);
    return out;
}

float advance_reveal(float reveal, float seconds)
{
    if (reveal < 0 || reveal >= trophy_reveal_seconds)
        return reveal;
    return std::min(reveal + seconds, trophy_reveal_seconds);
}

} // namespace tovak::popcap_game::kr_engine
