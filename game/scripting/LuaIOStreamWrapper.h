#pragma once
// The scripts' value stream ("IOStream"): a script saves and loads its own values one by one through
// the saved game's object stream. Each value is stored as a nil byte, its type name and the payload
// its type's serializer writes.
#include <luabind/object.hpp>

#include <functional>
#include <string>

struct lua_State;

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game {

using ScriptValueWriter = std::function<void(io::OStream&, const luabind::object&)>;
using ScriptValueReader = std::function<luabind::object(io::IStream&, lua_State*)>;

// A number that a float does not hold exactly is stored under this name with 8 bytes.
inline constexpr const char* double_type_name = "double";

class LuaIOStreamWrapper {
public:
    LuaIOStreamWrapper(io::OStream& out, lua_State* L) : out_(&out), state_(L) {}
    LuaIOStreamWrapper(io::IStream& in, lua_State* L) : in_(&in), state_(L) {}

    void save(const luabind::object& value); // nothing without an output stream
    luabind::object load();                  // nil without an input stream
    // Loads when reading (the argument is ignored), else saves and answers the argument.
    luabind::object serialize(const luabind::object& value);
    bool loading() const { return in_ != nullptr; }
    // The object stream under it, for the owner's own fields around the script's values.
    io::OStream* output() const { return out_; }
    io::IStream* input() const { return in_; }

private:
    io::OStream* out_ = nullptr;
    io::IStream* in_ = nullptr;
    lua_State* state_;
};

// The name the stream stores for a value: a userdata's "__typename" answer (empty when it has no
// such function), else the Lua type name.
std::string script_type_name(const luabind::object& value);

// Enters a writer and a reader under the type name of a sample value (nothing for an empty name).
void register_script_value_serializer(const luabind::object& sample, ScriptValueWriter writer,
                                      ScriptValueReader reader);
// The same under a given name.
void register_script_value_serializer(const std::string& type_name, ScriptValueWriter writer, ScriptValueReader reader);

// The serializers of boolean, number, string, Position, Dimensions, Rectangle, Color and Vector, in
// this order, and of numbers stored in 8 bytes; the value classes must be registered already.
void register_base_script_value_serializers(lua_State* L);

// One value from a stream, as load does it; nil once the stream has failed. Runs no script code.
luabind::object read_script_value(io::IStream& in, lua_State* L);
void write_script_value(io::OStream& out, const luabind::object& value);

} // namespace tovak::popcap_game
