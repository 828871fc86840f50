#pragma once
// A random one of the numbered skin keys base + "/@" + word + "_1", "_2", ... (consecutive, up to the
// first that the skin lacks); the first key when there is none.
#include <functional>
#include <string>

namespace tovak::popcap_game::kr_engine {

// Through the current skin and the framework's random source.
std::string random_numbered_key(const std::string& base, const std::string& word);
// With the skin's key test and the random source given; the source is drawn only when a key exists.
std::string random_numbered_key(const std::string& base, const std::string& word,
                                const std::function<bool(const std::string&)>& exists,
                                const std::function<int()>& random);

} // namespace tovak::popcap_game::kr_engine
