#pragma once
// "ObjectWrapper": a script's weak reference to a scene object, kept across saves. A saved wrapper
// is a 32-bit 0 and the object as a shared reference of the object stream (empty once the object
// is gone).
#include <memory>

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game::kr_engine {

class RenderableSceneObject;

inline constexpr const char* object_wrapper_type_name = "class tovak::popcap_game::kr_engine::LuaObjectWrapper";

class LuaObjectWrapper {
public:
    LuaObjectWrapper() = default;
    explicit LuaObjectWrapper(std::weak_ptr<RenderableSceneObject> object) : object_(std::move(object)) {}

    std::shared_ptr<RenderableSceneObject> object() const { return object_.lock(); }
    bool exist() const { return !object_.expired(); }

private:
    std::weak_ptr<RenderableSceneObject> object_;
};

void write_object_wrapper(io::OStream& out, const LuaObjectWrapper& wrapper);
// Reads the layout back. Without a scene to resolve the reference in, the wrapper comes back empty;
// a new object the record makes is left to the stream, which deletes it at its end.
LuaObjectWrapper read_object_wrapper(io::IStream& in);

} // namespace tovak::popcap_game::kr_engine
