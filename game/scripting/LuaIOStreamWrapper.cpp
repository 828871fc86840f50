/*
 * Writes Lua values to a byte stream as self-describing records and rebuilds them from it. Writing
 * and reading meet in one table keyed by type name: write_script_value stores the name it looks
 * up, and read_script_value uses the stored name to pick the reader. That table is shared by all
 * Lua states, while the names found for C++ classes are kept in each state's registry.
 * Registration has to come before the first save or load, and since no payload length is stored, a
 * type's reader must consume exactly the bytes its writer produced.
 */
#include "game/scripting/LuaIOStreamWrapper.h"
#include "game/scripting/ScriptHost.h"

#include "game/scripting/ScriptValueTypes.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <lua.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/object_rep.hpp>
#include <luabind/luabind.hpp>

#include <bit>
#include <map>

namespace tovak::popcap_game {

namespace {

struct Serializer {
    ScriptValueWriter writer;
    ScriptValueReader reader;
};

// Built on first use, so registration does not depend on the order in which static objects are
// initialised.
std::map<std::string, Serializer>& serializers()
{
    static std::map<std::string, Serializer> table;
    return table;
}

luabind::object nil_object(lua_State* L)
{
    lua_pushnil(L);
    luabind::object nil(luabind::from_stack(L, -1));
    lua_pop(L, 1);
    return nil;
}

const char* type_name_cache_key = "tovak.script_type_names";

// Answers the value's "__typename" field, or nil when the value cannot be indexed.
int fetch_type_name_field(lua_State* L)
{
    lua_getfield(L, 1, "__typename");
    return 1;
}

// The name a value is stored under: numbers a float does not hold exactly take 8 bytes.
std::string stored_type_name(const luabind::object& value)
{
    std::string name = script_type_name(value);
    if (luabind::type(value) == LUA_TNUMBER) {
        const double number = luabind::object_cast<double>(value);
        // The round trip through float is the test: 0.5 comes back equal and keeps the 4-byte
        // form, 0.1 does not and is stored as a double. NaN differs from itself, so it takes 8
        // bytes too.
        if (static_cast<double>(static_cast<float>(number)) != number)
            name = double_type_name;
    }
    return name;
}

// A value made by a reader, or nil when the stream failed on the way.
template <class T>
luabind::object value_if_good(io::IStream& in, lua_State* L, const T& value)
{
    // Arguments are evaluated before this body runs, so good() also covers a read made inside the
    // call's own argument list.
    return in.good() ? luabind::object(L, value) : nil_object(L);
}

float read_float(io::IStream& in)
{
    float v = 0;
    in.read_f32_le(v);
    return v;
}

int32_t read_int(io::IStream& in)
{
    int32_t v = 0;
    in.read_i32_le(v);
    return v;
}

uint8_t read_byte(io::IStream& in)
{
    uint8_t v = 0;
    in.read_u8(v);
    return v;
}

} // namespace

// Values other than userdata answer at once with Lua's own type name. For a userdata the steps are
// the cache, a protected fetch of its __typename, then a call of that function; a failed fetch or
// a field that is no function gives an empty name, which is not cached.
std::string script_type_name(const luabind::object& value)
{
    lua_State* L = value.interpreter();
    if (!L)
        return "nil";
    const int type = luabind::type(value);
    if (type != LUA_TUSERDATA)
        return lua_typename(L, type);
    // The names of the system's classes are fixed: kept per class in the state once asked for.
    value.push(L);
    luabind::detail::object_rep* instance = luabind::detail::get_instance(L, -1);
    lua_pop(L, 1);
    luabind::detail::class_rep* cls = instance ? instance->crep() : nullptr;
    // Only classes bound from C++ are cached. One defined in Lua is asked on every call, because
    // its __typename may be script code that answers differently.
    const bool cacheable = cls && cls->get_class_type() == luabind::detail::class_rep::cpp_class;
    if (cacheable) {
        lua_getfield(L, LUA_REGISTRYINDEX, type_name_cache_key);
        if (lua_istable(L, -1)) {
            lua_rawgetp(L, -1, cls);
            // A hit leaves the table and the name on the stack, hence the pop of two; the name is
            // copied first because the pointer from lua_tostring is only good while Lua still
            // holds the string.
            if (lua_isstring(L, -1)) {
                std::string name = lua_tostring(L, -1);
                lua_pop(L, 2);
                return name;
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    // Indexing a userdata can run a metamethod and raise an error, so the lookup goes through
    // lua_pcall instead of a direct lua_getfield.
    lua_pushcfunction(L, &fetch_type_name_field);
    value.push(L);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        lua_pop(L, 1);
        return {};
    }
    luabind::object field(luabind::from_stack(L, -1));
    lua_pop(L, 1);
    if (luabind::type(field) != LUA_TFUNCTION)
        return {};
    std::string name;
    {
        ScriptCallBudget budget("__typename");
        name = luabind::object_cast<std::string>(field());
    }
    if (cacheable) {
        lua_getfield(L, LUA_REGISTRYINDEX, type_name_cache_key);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_setfield(L, LUA_REGISTRYINDEX, type_name_cache_key);
        }
        lua_pushstring(L, name.c_str());
        lua_rawsetp(L, -2, cls);
        lua_pop(L, 1);
    }
    return name;
}

void register_script_value_serializer(const std::string& type_name, ScriptValueWriter writer, ScriptValueReader reader)
{
    if (!type_name.empty())
        serializers()[type_name] = Serializer{std::move(writer), std::move(reader)};
}

void register_script_value_serializer(const luabind::object& sample, ScriptValueWriter writer, ScriptValueReader reader)
{
    register_script_value_serializer(script_type_name(sample), std::move(writer), std::move(reader));
}

void write_script_value(io::OStream& out, const luabind::object& value)
{
    // is_valid is asked first so that an object bound to no value is stored as nil too. A nil
    // takes one byte and carries no name.
    if (!value.is_valid() || luabind::type(value) == LUA_TNIL) {
        out.write_u8(1);
        return;
    }
    out.write_u8(0);
    const std::string name = stored_type_name(value);
    out.write_string(name);
    // A type without a serializer leaves just its flag and name. While the reading side has none
    // for it either, it answers nil with the stream already at the next value.
    const auto found = serializers().find(name);
    if (found != serializers().end())
        found->second.writer(out, value);
}

luabind::object read_script_value(io::IStream& in, lua_State* L)
{
    // Starting at 1 makes a failed read count as nil; any non-zero flag does so as well.
    uint8_t is_nil = 1;
    in.read_u8(is_nil);
    if (!in.good() || is_nil != 0)
        return nil_object(L);
    std::string name;
    in.read_string(name);
    if (!in.good())
        return nil_object(L);
    const auto found = serializers().find(name);
    if (found == serializers().end())
        return nil_object(L);
    return found->second.reader(in, L);
}

void LuaIOStreamWrapper::save(const luabind::object& value)
{
    if (out_)
        write_script_value(*out_, value);
}

luabind::object LuaIOStreamWrapper::load() { return in_ ? read_script_value(*in_, state_) : nil_object(state_); }

// A script can use one sequence of calls for both directions, since the constructors set only one
// of the two streams.
luabind::object LuaIOStreamWrapper::serialize(const luabind::object& value)
{
    if (in_)
        return load();
    save(value);
    return value;
}

void register_base_script_value_serializers(lua_State* L)
{
    register_script_value_serializer(
        luabind::object(L, true),
        [](io::OStream& out, const luabind::object& v) { out.write_bool(luabind::object_cast<bool>(v)); },
        [](io::IStream& in, lua_State* S) { return value_if_good(in, S, read_byte(in) != 0); });
    register_script_value_serializer(
        luabind::object(L, 0.0),
        [](io::OStream& out, const luabind::object& v) {
            out.write_f32_le(static_cast<float>(luabind::object_cast<double>(v)));
        },
        [](io::IStream& in, lua_State* S) { return value_if_good(in, S, static_cast<double>(read_float(in))); });
    register_script_value_serializer(
        luabind::object(L, std::string()),
        [](io::OStream& out, const luabind::object& v) { out.write_string(luabind::object_cast<std::string>(v)); },
        [](io::IStream& in, lua_State* S) {
            std::string text;
            in.read_string(text);
            return value_if_good(in, S, text);
        });
    register_script_value_serializer(
        luabind::object(L, ScriptPosition()),
        [](io::OStream& out, const luabind::object& v) {
            const auto p = luabind::object_cast<ScriptPosition>(v);
            out.write_f32_le(p.x());
            out.write_f32_le(p.y());
        },
        [](io::IStream& in, lua_State* S) {
            // x is read into a local because C++ does not fix the order in which arguments are
            // evaluated; two reads in one argument list could swap the coordinates. The readers
            // below likewise leave only their last read inside the call.
            const float x = read_float(in);
            return value_if_good(in, S, ScriptPosition(x, read_float(in)));
        });
    register_script_value_serializer(
        luabind::object(L, ScriptDimensions()),
        [](io::OStream& out, const luabind::object& v) {
            const auto d = luabind::object_cast<ScriptDimensions>(v);
            out.write_i32_le(d.width());
            out.write_i32_le(d.height());
        },
        [](io::IStream& in, lua_State* S) {
            const int32_t width = read_int(in);
            return value_if_good(in, S, ScriptDimensions(width, read_int(in)));
        });
    register_script_value_serializer(
        luabind::object(L, LuaRectangle()),
        [](io::OStream& out, const luabind::object& v) {
            const auto r = luabind::object_cast<LuaRectangle>(v);
            // The payload is 20 bytes: a leading 32-bit 0, which the reader has to consume, then
            // four floats.
            out.write_i32_le(0);
            out.write_f32_le(r.x());
            out.write_f32_le(r.y());
            out.write_f32_le(r.width());
            out.write_f32_le(r.height());
        },
        [](io::IStream& in, lua_State* S) {
            read_int(in); // the version, any
            const float x = read_float(in);
            const float y = read_float(in);
            const float width = read_float(in);
            return value_if_good(in, S, LuaRectangle(x, y, width, read_float(in)));
        });
    register_script_value_serializer(
        luabind::object(L, LuaColor()),
        [](io::OStream& out, const luabind::object& v) {
            const auto c = luabind::object_cast<LuaColor>(v);
            // Alpha goes first in the stream but last in the constructor, so the reader keeps it
            // aside until blue has been read.
            out.write_i32_le(0);
            out.write_u8(static_cast<uint8_t>(c.alpha()));
            out.write_u8(static_cast<uint8_t>(c.red()));
            out.write_u8(static_cast<uint8_t>(c.green()));
            out.write_u8(static_cast<uint8_t>(c.blue()));
        },
        [](io::IStream& in, lua_State* S) {
            read_int(in); // the version, any
            const int alpha = read_byte(in);
            const int red = read_byte(in);
            const int green = read_byte(in);
            return value_if_good(in, S, LuaColor(red, green, read_byte(in), alpha));
        });
    register_script_value_serializer(
        luabind::object(L, ScriptVector()),
        [](io::OStream& out, const luabind::object& v) {
            const auto p = luabind::object_cast<ScriptVector>(v);
            out.write_f32_le(p.x());
            out.write_f32_le(p.y());
        },
        [](io::IStream& in, lua_State* S) {
            const float x = read_float(in);
            return value_if_good(in, S, ScriptVector(x, read_float(in)));
        });
    // Entered by name, not by sample: script_type_name answers "number" for every number, so a
    // sample of 0.1 would replace the 4-byte serializer above.
    register_script_value_serializer(
        double_type_name,
        [](io::OStream& out, const luabind::object& v) {
            out.write_u64_le(std::bit_cast<uint64_t>(luabind::object_cast<double>(v)));
        },
        [](io::IStream& in, lua_State* S) {
            uint64_t bits = 0;
            in.read_u64_le(bits);
            return value_if_good(in, S, std::bit_cast<double>(bits));
        });
}

} // namespace tovak::popcap_game
