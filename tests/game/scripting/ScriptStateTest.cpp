/*
 * Allocates and grows blocks in the host's Lua state to check that userdata addresses are aligned
 * and that table contents survive reallocation.
 */
#include "game/scripting/ScriptHost.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>

TEST(ScriptHost, UserdataBytesAreSixteenByteAligned)
{
    tovak::popcap_game::create_script_state();
    lua_State* L = tovak::popcap_game::lua_state();
    // None of these sizes is a multiple of 16, so the alignment cannot follow from the sizes.
    for (size_t size : {1u, 8u, 24u, 100u}) {
        const auto address = reinterpret_cast<uintptr_t>(lua_newuserdata(L, size));
        EXPECT_EQ(address % 16, 0u) << size;
        lua_pop(L, 1);
    }
    // Blocks that grow keep their contents.
    ASSERT_TRUE(tovak::popcap_game::run_script_text("t = {} for i = 1, 1000 do t[i] = i end s = 0 "
                                                    "for i = 1, 1000 do s = s + t[i] end assert(s == 500500)"));
}
