#pragma once
// The classes saved games and profiles create by name: each under its current key, "class " and
// its qualified name, and most also under the legacy key of an older namespace, so that old saves
// still load. Writers always store the current key.
#include "tovak/Factory.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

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
// The row of the class name; std::logic_error for a name the table lacks.
const ClassFactoryRow& class_factory_row(const char* name);

// The legacy-key factory of T: made, registered under the key and kept until exit on the first
// call; every later call answers it and ignores its key.
template <class T>
Factory<T, 2>& legacy_factory(const std::string& key)
{
    static Factory<T, 2> factory(key);
    return factory;
}

} // namespace tovak::popcap_game::kr_engine

// For a library's list of classes (an X-macro of its classes, in the table's order), inside an
// unnamed namespace of one source: each class's factory under its current key, then, where the
// table gives one, under its legacy key.
#define VELMORA_CURRENT_KEY_FACTORY(T) Factory<T, 2> T##_factory(current_key(class_factory_row(#T)));
#define VELMORA_LEGACY_KEY_FACTORY(T)                                                                                  \
    if (const std::string key = legacy_key(class_factory_row(#T)); !key.empty())                                       \
        factories.push_back(&legacy_factory<T>(key));
#define VELMORA_CLASS_FACTORIES(CLASSES)                                                                               \
    CLASSES(VELMORA_CURRENT_KEY_FACTORY)                                                                               \
    std::vector<AbstractFactory*> register_legacy_class_keys()                                                         \
    {                                                                                                                  \
        std::vector<AbstractFactory*> factories;                                                                       \
        CLASSES(VELMORA_LEGACY_KEY_FACTORY)                                                                            \
        return factories;                                                                                              \
    }                                                                                                                  \
    const std::vector<AbstractFactory*> legacy_factories = register_legacy_class_keys();
