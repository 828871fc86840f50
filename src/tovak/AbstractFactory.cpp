/*
 * Keeps a process-wide map from class name to factory, where factories sharing a name are chained
 * through next_ with the newest in the map. A lookup tries the exact name and then a rewritten
 * spelling, and copy_by_name uses it to clone an object through the factory of its class. The map
 * and its mutex are made on first use and never freed, so factories can register and unregister in
 * any order of static initialisation and exit.
 */
#include "tovak/AbstractFactory.h"

#include "tovak/Exception.h"
#include "tovak/io/Object.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace tovak {

namespace {

using FactoryMap = std::unordered_map<std::string, AbstractFactory*>;

FactoryMap& factory_map()
{
    // Never destroyed: static factories of other translation units unregister during exit.
    static FactoryMap* map = new FactoryMap;
    return *map;
}

// Look-ups share the map; registering and unregistering take it alone. Classes may register late
// (a 3-D animation's on the first load of a run) while scene preparers read objects and look their
// classes up.
std::shared_mutex& factory_map_mutex()
{
    static std::shared_mutex* mutex = new std::shared_mutex; // outlives the static factories, as the map
    return *mutex;
}

// The caller holds the map's lock.
AbstractFactory* find_exact(const std::string& name)
{
    FactoryMap& map = factory_map();
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

// The search resumes behind the inserted text, so a replacement is not scanned again and the loop
// ends even when the new text contains the old.
bool replace_all(std::string& text, const char* from, size_t from_len, const char* to, size_t to_len)
{
    bool changed = false;
    size_t pos = 0;
    while ((pos = text.find(from, pos, from_len)) != std::string::npos) {
        text.replace(pos, from_len, to, to_len);
        pos += to_len;
        changed = true;
    }
    return changed;
}

} // namespace

AbstractFactory::~AbstractFactory() { unregister_factory(); }

void AbstractFactory::register_factory(const std::string& name)
{
    std::unique_lock lock(factory_map_mutex());
    name_ = name;
    // The entry is null for a new name; otherwise it holds the earlier factory, which stays
    // reachable through next_ while this one shadows it.
    AbstractFactory*& entry = factory_map()[name_];
    next_ = entry;
    entry = this;
}

void AbstractFactory::unregister_factory()
{
    std::unique_lock lock(factory_map_mutex());
    // An empty name marks a factory that is not registered, so the destructor may follow an
    // explicit call without effect.
    if (name_.empty())
        return;
    FactoryMap& map = factory_map();
    auto it = map.find(name_);
    if (it != map.end() && it->second == this) {
        // Uncovers the factory this one shadowed, or drops the name when there was none.
        if (next_)
            it->second = next_;
        else
            map.erase(it);
    }
    name_.clear();
    next_ = nullptr;
}

AbstractFactory* AbstractFactory::find(const std::string& class_name)
{
    {
        std::shared_lock lock(factory_map_mutex());
        if (AbstractFactory* f = find_exact(class_name))
            return f;
    }
    std::string copy = class_name;
    // Without a rewrite a second lookup would only repeat the first.
    if (!normalize_factory_name(copy))
        return nullptr;
    std::shared_lock lock(factory_map_mutex());
    return find_exact(copy);
}

bool normalize_factory_name(std::string& name)
{
    struct Rewrite {
        std::string_view from, to;
    };
    // Applied in this order to every occurrence: "windows::graphics::Font" becomes
    // "win::graphics::Font" and then "win::g::Font".
    static constexpr Rewrite rewrites[] = {
        {"windows::", "win::"},    {"graphics::", "g::"},   {"mathematics::", "math::"},
        {"scene_graph::", "sg::"}, {"direct3d::", "d3d::"},
    };
    bool changed = false;
    for (const Rewrite& r : rewrites)
        changed |= replace_all(name, r.from.data(), r.from.size(), r.to.data(), r.to.size());
    return changed;
}

void throw_factory_exception(const std::string& class_name)
{
    TOVAK_RAISE("tovak::throw_factory_exception", FactoryExc(class_name));
}

void throw_factory_exception(const char* class_name)
{
    throw_factory_exception(std::string(class_name ? class_name : ""));
}

io::Object* copy_by_name(const io::Object& source)
{
    const char* name = source.class_name();
    AbstractFactory* factory = AbstractFactory::find(name);
    if (!factory)
        throw_factory_exception(name);
    void* memory = factory->allocate();
    if (!memory)
        throw_factory_exception(factory->name());
    return static_cast<io::Object*>(factory->uninitialized_copy(memory, source));
}

} // namespace tovak
