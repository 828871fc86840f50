/*
 * Counts the skin's numbered keys by probing upward from 1, then draws one of them; the short
 * overload only supplies the skin test and random source.
 */
#include "game/engine/core/scene/RandomNumberedKey.h"

#include "tovak/popcap/gui/Skin.h"

#include "sexy/Rand.h"

namespace tovak::popcap_game::kr_engine {

std::string random_numbered_key(const std::string& base, const std::string& word,
                                const std::function<bool(const std::string&)>& exists,
                                const std::function<int()>& random)
{
    const std::string prefix = base + "/@" + word + "_";
    int count = 0;
    while (exists && exists(prefix + std::to_string(count + 1)))
        ++count;
    if (count == 0)
        return prefix + "1";
    const int r = random ? random() : 0;
    // Negating the remainder rather than r keeps the lowest int from overflowing: with count 3, r
    // = -5 gives -2, then 2, so key 3.
    return prefix + std::to_string((r < 0 ? -(r % count) : r % count) + 1);
}

std::string random_numbered_key(const std::string& base, const std::string& word)
{
    popcap::Skin* skin = popcap::Skin::instance();
    return random_numbered_key(
        base, word, [skin](const std::string& key) { return skin && skin->exists(key); }, [] { return Sexy::Rand(); });
}

} // namespace tovak::popcap_game::kr_engine
