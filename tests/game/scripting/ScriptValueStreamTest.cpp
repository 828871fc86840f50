/*
 * Publishes a stream wrapper over an in-memory buffer as the Lua global "stream" and lets snippets
 * save to it or load from it. saved_by returns the bytes written, load_from feeds bytes back and
 * leaves the values in Lua globals, and round_trip joins the two. The tests fix the exact byte
 * layout first, then what comes back, and last what happens with cut or damaged input.
 */
#include "ScriptTestState.h"

#include "game/scripting/LuaIOStreamWrapper.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <sstream>

using tovak::popcap_game::LuaIOStreamWrapper;

namespace {

// The unsigned loop variable matters: a byte such as 0xA0 in a signed char would shift to a
// negative index, where here it gives 10 and 0, the text "A0".
std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string hex_text(const std::string& text) { return hex(text); }

// The bytes a script writes with stream:save through the statements given.
std::string saved_by(const std::string& statements)
{
    lua_State* L = scripttest::state();
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    LuaIOStreamWrapper stream(out, L);
    // Lua receives a bare pointer to a local object and does not own it, so the global must not
    // outlive this function.
    luabind::globals(L)["stream"] = &stream;
    std::string error;
    // EXPECT carries on after a failing snippet, so the global is still cleared below.
    EXPECT_TRUE(scripttest::run(statements, &error)) << error;
    // Cleared while the wrapper still exists; a later snippet using "stream" would otherwise reach
    // a destroyed object.
    luabind::globals(L)["stream"] = luabind::nil;
    return buf.str();
}

// Runs the statements with stream reading the bytes.
void load_from(const std::string& bytes, const std::string& statements)
{
    lua_State* L = scripttest::state();
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    LuaIOStreamWrapper stream(in, L);
    luabind::globals(L)["stream"] = &stream;
    std::string error;
    // As in saved_by, a failure here must not skip the clearing of the global.
    EXPECT_TRUE(scripttest::run(statements, &error)) << error;
    luabind::globals(L)["stream"] = luabind::nil;
}

// The value travels through the Lua global "loaded" and is compared as text. Saving and loading
// use separate wrappers, so nothing but the bytes connects them.
std::string round_trip(const std::string& expression)
{
    const std::string bytes = saved_by("stream:save(" + expression + ")");
    load_from(bytes, "loaded = stream:load()");
    return scripttest::eval("loaded");
}

} // namespace

TEST(ScriptValueStream, ValuesAreWrittenAsTheirTypeNameAndPayload)
{
    // A nil is the single byte 01. Other values start with 00, then the length of the type name in
    // four bytes, low byte first, the name and the payload: true is 00, 7, "boolean", 01. The
    // length of the LuaColor name is hex 22, which is 34 characters. Tables, functions and Point3
    // values get a name but no payload.
    const struct {
        const char* value;
        std::string bytes;
    } cases[] = {
        {"nil", "01"},
        {"true", "00"
                 "07000000" +
                     hex_text("boolean") + "01"},
        {"false", "00"
                  "07000000" +
                      hex_text("boolean") + "00"},
        {"{}", "00"
               "05000000" +
                   hex_text("table")},
        {"print", "00"
                  "08000000" +
                      hex_text("function")},
        {"'ab'", "00"
                 "06000000" +
                     hex_text("string") +
                     "02000000"
                     "6162"},
        {"0.5", "00"
                "06000000" +
                    hex_text("number") + "0000003F"},
        {"16777216", "00"
                     "06000000" +
                         hex_text("number") + "0000804B"},
        {"Color(10, 20, 30)", "00"
                              "22000000" +
                                  hex_text("class tovak::popcap_game::LuaColor") +
                                  "00000000"
                                  "FF0A141E"},
        {"Rectangle(1, 2, 3, 4)", "00"
                                  "26000000" +
                                      hex_text("class tovak::popcap_game::LuaRectangle") +
                                      "00000000"
                                      "0000803F"
                                      "00000040"
                                      "00004040"
                                      "00008040"},
        {"Position(1, 2)", "00"
                           "20000000" +
                               hex_text("class tovak::math::Point2<float>") +
                               "0000803F"
                               "00000040"},
        {"Vector(1, 2)", "00"
                         "21000000" +
                             hex_text("class tovak::math::Vector2<float>") +
                             "0000803F"
                             "00000040"},
        {"Dimensions(3, -1)", "00"
                              "23000000" +
                                  hex_text("class tovak::math::Dimensions2<int>") +
                                  "03000000"
                                  "FFFFFFFF"},
        {"Point3(1, 2, 3)", "00"
                            "20000000" +
                                hex_text("class tovak::math::Point3<float>")},
        {"IOStream", "00"
                     "00000000"}, // a class object has no type name of its own
    };
    // Each case writes to a buffer of its own, so the comparison covers the whole output of one
    // save.
    for (const auto& c : cases)
        EXPECT_EQ(hex(saved_by(std::string("stream:save(") + c.value + ")")), c.bytes) << c.value;
}

TEST(ScriptValueStream, ValuesComeBackAndUnstoredOnesReadAsNil)
{
    const struct {
        const char* value;
        const char* loaded;
    } cases[] = {
        {"true", "true"},
        {"'text'", "text"},
        {"0.5", "0.5"},
        {"Position(1.5, -2)", "1.5; -2"},
        {"Vector(3, 4)", "3; 4"},
        {"Dimensions(3, 4)", "3; 4"},
        {"Rectangle(1, 2, 3, 4)", "1; 2; 3; 4"},
        {"Color(10, 20, 30, 40):red()", "10"},
        {"Point3(1, 2, 3)", "nil"},
        {"{1, 2}", "nil"},
    };
    // Point3 and table values return as nil because their type name was stored without any
    // contents.
    for (const auto& c : cases)
        EXPECT_EQ(round_trip(c.value), c.loaded) << c.value;
    // The Color case above saves just the number that red() returns, so a whole colour is stored
    // and read here.
    load_from(saved_by("stream:save(Color(10, 20, 30, 40))"), "c = stream:load()");
    EXPECT_EQ(scripttest::eval("c:alpha() .. ' ' .. c:blue() .. ' ' .. c.__typename()"),
              "40 30 class tovak::popcap_game::LuaColor");
}

// 16777217 is 2^24 + 1, the first whole number a float cannot represent; 16777216 still fits and
// is stored in four bytes under "number".
TEST(ScriptValueStream, NumbersAFloatCannotHoldKeepEveryBit)
{
    // 0.5 keeps the four-byte form above; these take eight bytes under "double".
    EXPECT_EQ(hex(saved_by("stream:save(16777217)")), "00"
                                                      "06000000" +
                                                          hex_text("double") +
                                                          hex(std::string("\x00\x00\x00\x10\x00\x00\x70\x41", 8)));
    EXPECT_EQ(round_trip("16777217"), "16777217");
    EXPECT_EQ(round_trip("0.1 == 0.1 and 0.1"), "0.1");
    load_from(saved_by("stream:save(0.1) stream:save(-1e300) stream:save(0/0)"),
              "a, b, c = stream:load(), stream:load(), stream:load()");
    // Comparing inside Lua tests the numbers themselves, where their text could hide a difference
    // in the last digits. The third value is NaN, recognised by being unequal to itself.
    EXPECT_EQ(scripttest::eval("a == 0.1 and b == -1e300 and c ~= c"), "true");
}

TEST(ScriptValueStream, TheStreamStaysAlignedAfterUnstoredValues)
{
    // The table and the Point3 leave a type name in the stream with nothing behind it. Loading
    // must consume exactly that much, or the 7 and the 'after' that follow would be read from the
    // wrong byte.
    load_from(saved_by("stream:save({}) stream:save(7) stream:save(Point3(1,2,3)) stream:save('after')"),
              "a, b, c, d = stream:load(), stream:load(), stream:load(), stream:load()");
    EXPECT_EQ(scripttest::eval("tostring(a) .. ' ' .. b .. ' ' .. tostring(c) .. ' ' .. d"), "nil 7 nil after");
}

TEST(ScriptValueStream, SerializeSavesOrLoadsByDirection)
{
    // While saving, serialize writes its argument and also returns it, so a script can use one
    // statement for both directions.
    const std::string bytes = saved_by("echo = stream:serialize(42) saving = stream:loading()");
    EXPECT_EQ(scripttest::eval("echo"), "42");
    EXPECT_EQ(scripttest::eval("saving"), "false");
    // While loading, the argument is not used: the stored 42 comes back instead of 'ignored'.
    load_from(bytes, "got = stream:serialize('ignored') reading = stream:loading() after = stream:load()");
    EXPECT_EQ(scripttest::eval("got"), "42");
    EXPECT_EQ(scripttest::eval("reading"), "true");
    EXPECT_EQ(scripttest::eval("after"), "nil"); // past the end
}

TEST(ScriptValueStream, TruncatedValuesReadAsNil)
{
    const std::string whole = saved_by("stream:save(Rectangle(1, 2, 3, 4)) stream:save('abc') stream:save(0.1)");
    // Every cut removes at least the last byte of the third value, so at least one of the three
    // loads must give nil. Starting at 0 covers an empty stream as well.
    for (size_t n = 0; n < whole.size(); ++n) {
        load_from(whole.substr(0, n), "a, b, c = stream:load(), stream:load(), stream:load()");
        const std::string seen = scripttest::eval("tostring(a) .. ' ' .. tostring(b) .. ' ' .. tostring(c)");
        // The count of bytes kept is printed with the values, which tells the failing cut apart
        // from the others.
        EXPECT_NE(seen.find("nil"), std::string::npos) << n << ": " << seen;
    }
    // A string length beyond the bytes left reads nothing.
    load_from(std::string("\x00\x06\x00\x00\x00string\xFF\xFF\xFF\x7F", 15), "s = stream:load()");
    EXPECT_EQ(scripttest::eval("s"), "nil");
}

TEST(ScriptValueStream, UserdataWithoutTypeNameIsStoredUnderTheEmptyName)
{
    std::stringbuf buf;
    lua_State* L = scripttest::state();
    tovak::io::OStream out(&buf);
    LuaIOStreamWrapper stream(out, L);
    luabind::globals(L)["stream"] = &stream;
    // A bound class other than the value classes answers no "__typename".
    EXPECT_TRUE(scripttest::run("stream:save(Matching())"));
    // The first byte says that the value is not nil; the four zero bytes are a name length of 0,
    // with neither name nor payload after them.
    EXPECT_EQ(hex(buf.str()), "00"
                              "00000000");
    luabind::globals(L)["stream"] = luabind::nil;
}
