// The records of the play layer's and the title's game objects in a saved game: the first byte
// picks the class, the rest is an object stream holding its record. Any bytes load or fail with an
// exception or a failed stream; a record that loaded saves, that saved form loads into a new
// object, and the new object saves the same bytes again.
#include "FuzzSupport.h"
#include "GameObjectFuzzClasses.h"

#include "game/engine/objects/SceneObjectFactory.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Whether the record loaded whole into the object.
bool load_record(tovak::io::Object& object, const std::string& bytes)
{
    std::stringbuf buffer(bytes, std::ios::in | std::ios::binary);
    try {
        tovak::io::IStream in(&buffer);
        in.set_exception_mask(tovak::io::Stream::usual_mask);
        in.read_header();
        object.load(in);
        return in.good();
    } catch (const tovak::Exception&) {
        return false;
    }
}

[[noreturn]] void fault(const char* class_name, const char* what, const std::string& first, const std::string& second)
{
    std::fprintf(stderr, "%s: %s (%zu bytes saved, then %zu)\n", class_name, what, first.size(), second.size());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = [] {
        // Inventory records refer to the engine's scene objects by their class names.
        tovak::popcap_game::kr_engine::register_scene_object_factories();
        return true;
    }();
    (void)registered;
    const auto& classes = fuzzsupport::game_object_classes();
    if (size == 0 || data[0] >= classes.size())
        return 0;
    const fuzzsupport::GameObjectClass& kind = classes[data[0]];
    const std::shared_ptr<tovak::io::Object> object = kind.make();
    if (!load_record(*object, std::string(reinterpret_cast<const char*>(data) + 1, size - 1)))
        return 0;
    const std::string first = fuzzsupport::saved_record(*object);
    const std::shared_ptr<tovak::io::Object> again = kind.make();
    if (!load_record(*again, first))
        fault(object->class_name(), "its saved record does not load", first, "");
    const std::string second = fuzzsupport::saved_record(*again);
    if (second != first)
        fault(object->class_name(), "its record loaded from its saved form saves other bytes", first, second);
    return 0;
}
