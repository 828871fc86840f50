/*
 * Drives the engine's script classes from Lua snippets and checks what they answer, draw and save.
 * The tests take the Lua state from `state()`, which registers the classes, run statements to
 * build globals, then compare `eval` results as text. Drawing is checked through `LineRecorder`,
 * an image that turns each line into a string, and saved values through hex strings. Lua globals
 * carry data from one `run` or `eval` to the next within a test, so the setup statements must come
 * first.
 */
#include "ScriptTestState.h"

#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaDebugDrawRenderable.h"
#include "game/engine/scripting/LuaGraphicsWrapper.h"
#include "game/engine/scripting/LuaObjectWrapper.h"
#include "game/engine/scripting/LuaScriptWrapperBase.h"
#include "game/scripting/LuaIOStreamWrapper.h"

#include "support/TestSupport.h"

#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/Object.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <sstream>

using namespace tovak::popcap_game::kr_engine;
using scripttest::eval;
using scripttest::run;

namespace {

// Registration is repeated on each call, so a test may call this more than once, as the one using
// `drawn_by` twice does.
lua_State* state()
{
    lua_State* L = scripttest::state();
    register_script_game_classes(L);
    return L;
}

// An image that records the lines drawn on it: "x1,y1-x2,y2 r,g,b".
class LineRecorder : public Sexy::Image {
public:
    void DrawLine(double x1, double y1, double x2, double y2, const Sexy::Color& c, int) override
    {
        std::ostringstream s;
        // Default stream formatting writes whole doubles without decimals, so 10.0 becomes "10".
        // The expected strings depend on that.
        s << x1 << "," << y1 << "-" << x2 << "," << y2 << " " << c.mRed << "," << c.mGreen << "," << c.mBlue;
        lines.push_back(s.str());
    }
    std::vector<std::string> lines;
};

// Runs the statements with `graphics` bound to a script graphics over a recording image.
std::vector<std::string> drawn_by(const std::string& statements)
{
    lua_State* L = state();
    LineRecorder image;
    Sexy::Graphics g(&image);
    LuaGraphicsWrapper graphics(g);
    // Lua gets a bare pointer to a local here, so the global is valid only until this function
    // returns.
    luabind::globals(L)["graphics"] = &graphics;
    std::string error;
    // An ASSERT can't be used in a function that returns a value. Going on after a failure also
    // lets the global be cleared below.
    EXPECT_TRUE(run(statements, &error)) << error;
    // Must come before the return: `graphics` dies with this frame, and a later script would
    // otherwise reach it through the global.
    luabind::globals(L)["graphics"] = luabind::nil;
    return image.lines;
}

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char shifted right would index before the table. 0x35 gives '3'
    // then '5'.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

} // namespace

namespace {

// A(0, 0), B(3, 0), C(7, 0) linked in a row; ids(way) lists a way's nodes by name.
void make_row()
{
    std::string error;
    // `names` maps a node's printed id to its letter, so expectations don't depend on the id
    // numbers themselves. `ids` returns the text 'nil' for no way and the raw id for a node
    // without a letter. A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(run("m = WayNodesMap() "
                    "A = WayNode(Position(0, 0)) B = WayNode(3, 0) C = WayNode(Position(7, 0)) "
                    "m:add_node(A) m:add_node(B) m:add_node(C) m:link(A, B) m:link(B, C) "
                    "names = { [tostring(A)] = 'A', [tostring(B)] = 'B', [tostring(C)] = 'C' } "
                    "function ids(w) if w == nil then return 'nil' end local t = {} "
                    "for i = 1, w:nodes_count() do t[i] = names[tostring(w:node(i))] or tostring(w:node(i)) end "
                    "return table.concat(t, ',') end",
                    &error))
        << error;
}

} // namespace

TEST(EngineWayNodes, ShortestWaysAvoidOccupiedNodesAndMeasureTheirLength)
{
    state();
    make_row();
    EXPECT_EQ(eval("tonumber(tostring(B)) - tonumber(tostring(A))"), "1"); // ids made in a row
    EXPECT_EQ(eval("ids(m:find_way(A, C))"), "A,B,C");
    // 3 from A to B plus 4 from B to C.
    EXPECT_EQ(eval("m:find_way(A, C):length()"), "7");
    EXPECT_EQ(eval("ids(m:find_way(A, A))"), "A");
    EXPECT_EQ(eval("m:find_way(A, A):length()"), "0");
    std::string error;
    ASSERT_TRUE(run("m:occupy(B)", &error)) << error;
    EXPECT_EQ(eval("m:occupied(B)"), "true");
    // B is the only node between A and C, so occupying it cuts the row.
    EXPECT_EQ(eval("ids(m:find_way(A, C))"), "nil");
    EXPECT_EQ(eval("ids(m:find_way(A, B))"), "nil"); // to an occupied node
    ASSERT_TRUE(run("m:free(B)", &error)) << error;
    EXPECT_EQ(eval("ids(m:find_way(A, C))"), "A,B,C");
    EXPECT_EQ(eval("m:linked(A, B)"), "true");
    EXPECT_EQ(eval("m:linked(A, C)"), "false");
    // The link was made as (A, B) and is removed as (B, A): a link has no direction.
    ASSERT_TRUE(run("m:unlink(B, A)", &error)) << error;
    EXPECT_EQ(eval("ids(m:find_way(A, C))"), "nil"); // no chain of links
}

TEST(EngineWayNodes, OfEqualWaysTheLowerIdIsTakenAtEachStepBack)
{
    state();
    std::string error;
    // S to E over either U (made first, lower id) or D, both 2 long.
    ASSERT_TRUE(run("m = WayNodesMap() S = WayNode(0, 0) U = WayNode(1, -1) D = WayNode(1, 1) E = WayNode(2, 0) "
                    "for _, n in ipairs({E, D, U, S}) do m:add_node(n) end "
                    "m:link(S, D) m:link(D, E) m:link(S, U) m:link(U, E) "
                    "w = m:find_way(S, E)",
                    &error))
        << error;
    EXPECT_EQ(eval("w:nodes_count()"), "3");
    EXPECT_EQ(eval("tostring(w:node(2)) == tostring(U)"), "true");
    EXPECT_EQ(eval("w:remove_node(U)"), "true");
    EXPECT_EQ(eval("w:remove_node(U)"), "false");
    // With U gone, S and E are neighbours in the way, 2 apart, though the map has no link between
    // them.
    EXPECT_EQ(eval("w:length()"), "2");
}

TEST(EngineWayNodes, ListsFollowRemovalsInAscendingIdAndIndexFromOne)
{
    state();
    make_row();
    // Read before any count: the lists are brought up to date first.
    EXPECT_EQ(eval("names[tostring(m:node(3))]"), "C");
    // B's links are A and C in ascending id, so the second is C.
    EXPECT_EQ(eval("names[tostring(m:get_link(B, 2))]"), "C");
    EXPECT_EQ(eval("m:links_count(A)"), "1");
    std::string error;
    ASSERT_TRUE(run("m:remove_node(B)", &error)) << error;
    // Removing B also drops the links its neighbours had to it.
    EXPECT_EQ(eval("m:links_count(A)"), "0");
    EXPECT_EQ(eval("m:links_count(C)"), "0");
    EXPECT_EQ(eval("names[tostring(m:node(2))]"), "C"); // not the removed B
    // An index out of range is a Lua error, whose message `eval` returns as its text. Two nodes
    // are left, so 3 is past the end.
    EXPECT_NE(eval("m:node(3)").find("invalid vector<T> subscript"), std::string::npos);
    EXPECT_NE(eval("m:node(0)").find("invalid vector<T> subscript"), std::string::npos);
    EXPECT_EQ(eval("m:nodes_count()"), "2");

    // A link to a node the map does not hold stays out of the link list.
    ASSERT_TRUE(run("stray = WayNode(5, 5) m:link(A, stray)", &error)) << error;
    EXPECT_EQ(eval("m:linked(A, stray)"), "true");
    EXPECT_EQ(eval("m:links_count(A)"), "0");

    // Adding a node again after moving it replaces the copy; the link keeps its length.
    ASSERT_TRUE(run("m:add_node(B) m:link(A, B) B2 = B m:add_node(WayNode(9, 9))", &error)) << error;
    // A and C were left, B is back and the node at (9, 9) is new. The stray node is linked but was
    // never added, so it doesn't count.
    EXPECT_EQ(eval("m:nodes_count()"), "4");
    EXPECT_EQ(eval("m:node('')"), eval("m:node(1)")); // nodes have empty names
    // An unknown name gives nil, unlike an index out of range, which raises an error.
    EXPECT_EQ(eval("m:node('none')"), "nil");
}

TEST(EngineWayNodes, DebugDrawSkipsOccupiedNodesAndDrawsBothDirections)
{
    const auto lines = drawn_by("m = WayNodesMap() "
                                "A = WayNode(Position(0, 0)) B = WayNode(10, 0) C = WayNode(10, 10) "
                                "m:add_node(A) m:add_node(B) m:add_node(C) "
                                "m:link(A, B) m:link(B, C) m:occupy(C) "
                                "graphics:set_color(Color(255, 0, 0)) m:debug_draw(graphics) "
                                "single = WayNodeWay() single:add_node(A) single:debug_draw(graphics)");
    // A-B appears once from each end. B-C is missing because C is occupied, and a way of one node
    // has no pair to draw.
    EXPECT_EQ(lines, (std::vector<std::string>{"0,0-10,0 255,0,0", "10,0-0,0 255,0,0"}));
    const auto path = drawn_by("w = WayNodeWay() w:add_node(WayNode(0, 0)) "
                               "w:add_node(WayNode(Position(1, 2))) w:add_node(WayNode(3, 4)) "
                               "w:debug_draw(graphics)");
    // A way draws one line per neighbouring pair, in one direction only: three nodes give two
    // lines.
    EXPECT_EQ(path, (std::vector<std::string>{"0,0-1,2 255,255,255", "1,2-3,4 255,255,255"}));
}

TEST(EngineObjectWrapper, NamesItsClassAndSavesAReferenceThatEmptiesWithTheObject)
{
    lua_State* L = state();
    auto object = std::make_shared<tovak::popcap_game::kr_engine::RenderableSceneObject>("wrapped_key", 0);
    luabind::globals(L)["wrapped"] = LuaObjectWrapper(object);
    EXPECT_EQ(eval("wrapped.__typename()"), "class tovak::popcap_game::kr_engine::LuaObjectWrapper");

    // Writes the current global anew at each call, so the same wrapper can be saved before and
    // after its object is gone.
    auto saved = [L] {
        std::stringbuf buf;
        tovak::io::OStream out(&buf);
        tovak::popcap_game::write_script_value(out, luabind::globals(L)["wrapped"]);
        return buf.str();
    };
    const std::string name = "class tovak::popcap_game::kr_engine::LuaObjectWrapper";
    // The class name is 53 characters long, 0x35, stored as four little-endian bytes. The explicit
    // size 4 keeps the zero bytes, at which the string would otherwise end.
    const std::string head = "00" + hex(std::string("\x35\0\0\0", 4)) + hex(name) + "00000000";
    const std::string live = hex(saved());
    // `rfind` with position 0 matches only at the start, so this is a prefix check.
    ASSERT_EQ(live.rfind(head, 0), 0u) << live;
    EXPECT_GT(live.size(), head.size() + 8); // a record of the object follows
    const std::string record = hex("wrapped_key");
    EXPECT_NE(live.find(record), std::string::npos);
    // The wrapper doesn't keep the object alive: dropping this pointer is enough for `exist()` to
    // turn false.
    object.reset();
    EXPECT_EQ(eval("wrapped:exist()"), "false");
    const std::string gone = hex(saved());
    EXPECT_EQ(gone.rfind(head, 0), 0u);
    EXPECT_EQ(gone.find(record), std::string::npos);

    // Read back without a scene, the wrapper comes back empty and the stream lines up behind it.
    std::stringbuf buf(saved() + std::string("\x01", 1));
    tovak::io::IStream in(&buf);
    const luabind::object back = tovak::popcap_game::read_script_value(in, L);
    EXPECT_FALSE(luabind::object_cast<LuaObjectWrapper>(back).exist());
    EXPECT_EQ(luabind::type(tovak::popcap_game::read_script_value(in, L)), LUA_TNIL);
    EXPECT_TRUE(in.good());
    luabind::globals(L)["wrapped"] = luabind::nil;
}

TEST(EngineDebugDraw, TheScriptsColourIsUndoneAFailureStopsItAndAGoneScriptDrawsNothing)
{
    lua_State* L = state();
    testsupport::MessageBoxRecorder boxes;
    std::string error;
    ASSERT_TRUE(run("drawer = { calls = 0 } "
                    "function drawer:on_debug_draw(g) self.calls = self.calls + 1 "
                    "g:set_color(Color(1, 2, 3)) g:draw_line(Position(0, 0), Position(1, 1)) "
                    "if self.calls == 2 then error('broken') end end",
                    &error))
        << error;
    auto script = std::make_shared<LuaScriptWrapperBase>(luabind::globals(L)["drawer"]);
    LuaDebugDrawRenderable renderable(script);
    LineRecorder image;
    Sexy::Graphics g(&image);
    g.SetColor(Sexy::Color(9, 9, 9));
    // The stack height is compared after the draws, one of which fails, so a value left behind on
    // the error path would show.
    const int top = lua_gettop(L);
    // The first draw succeeds, the second draws its line and then raises the error, and the third
    // no longer calls the script. Hence two calls, two lines and one message box.
    for (int i = 0; i < 3; ++i)
        renderable.draw(g);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(g.mColor.mRed, 9);
    EXPECT_EQ(g.mColor.mBlue, 9);
    EXPECT_EQ(eval("drawer.calls"), "2");
    EXPECT_TRUE(script->failed());
    EXPECT_EQ(image.lines, (std::vector<std::string>{"0,0-1,1 1,2,3", "0,0-1,1 1,2,3"}));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Lua Error");

    // This drops the last owner, as the renderable doesn't hold the script itself. The line count
    // must stay at 2.
    script.reset();
    renderable.draw(g); // nothing, no crash
    EXPECT_EQ(image.lines.size(), 2u);
}
