#pragma once
// The classes saved games and profiles create by name: each under its current key, "class " and
// its qualified name, and most also under the legacy key of an older namespace, so that old saves
// still load. Writers always store the current key.
#include "tovak/Factory.h"

#include <cstddef>
#include <span>
#include <string>

namespace tovak::popcap_game::kr_engine {

enum class LegacyKeyGroup { kestrel_road, ferrowick_3, none };

struct ClassFactoryRow {
    const char* name; // below the engine's namespace; a template instance spells its arguments in full
    LegacyKeyGroup group;
};

// The 80 classes in the order their current keys register. A row registers once its class exists
// (the game layer registers its profile objects and difficulty rules itself).
std::span<const ClassFactoryRow> class_factory_table();
std::string current_key(const ClassFactoryRow& row); // "class tovak::popcap_game::kr_engine::" + name
std::string legacy_key(const ClassFactoryRow& row);  // empty for a class without one

// The legacy-key factory of T: made, registered under the key and kept until exit on the first
// call; every later call answers it and ignores its key.
template <class T>
Factory<T, 2>& legacy_factory(const std::string& key)
{
    static Factory<T, 2> factory(key);
    return factory;
}

} // namespace tovak::popcap_game::kr_engine
