/*
 * Takes the demo's helper script out of the built package, runs it in the test Lua state and
 * checks its results through eval. A missing archive, a missing file and an empty file all come
 * back as empty text, which the assertions turn into a failure.
 */
#include "ScriptTestState.h"

#include "paklib/PakApi.h"
#include "paklib/PakInterface.h"

#include <gtest/gtest.h>
#include <lua.hpp>

using scripttest::eval;

namespace {

// The text of a file of the demo's packaged scripts.
std::string packaged_script(const std::string& name)
{
    paklib::PakInterface packages;
    if (!packages.mount_archive(std::string(VELMORA_BUILD_DIR) + "/app/packages/lua.pak"))
        return {};
    paklib::PakFile* file = paklib::pak_fopen(name, "rb");
    if (!file)
        return {};
    std::string text;
    char buffer[4096];
    for (size_t n; (n = paklib::pak_fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    paklib::pak_fclose(file);
    return text;
}

} // namespace

TEST(DemoScripts, TheHelpersRunOverTheBaseClasses)
{
    const std::string text = packaged_script("lua/lib/demo.lua");
    ASSERT_FALSE(text.empty()) << "the demo's lua.pak is built with the tests";
    lua_State* L = scripttest::state();
    // Loading only compiles the chunk; the call after it runs it, and only then can eval find
    // demo.
    ASSERT_EQ(luaL_loadbuffer(L, text.data(), text.size(), "lua/lib/demo.lua"), 0) << lua_tostring(L, -1);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
    // The steps are 5 (sides 3 and 4) and 4, together 9.
    EXPECT_EQ(eval("demo.path_length({Position(0, 0), Position(3, 4), Position(3, 8)})"), "9");
    EXPECT_EQ(eval("demo.path_length({Position(1, 1)})"), "0");
    EXPECT_EQ(eval("demo.ease(2):value(1)"), "0.5");
    EXPECT_EQ(eval("demo.ease(2):value(0.5) < 0.25"), "true"); // slow at the start
    // Past the duration of 2 the value stays at its end, 1.
    EXPECT_EQ(eval("demo.ease(2):value(3)"), "1");
    EXPECT_FALSE(packaged_script("lua/main.lua").empty());
}
