/*
 * Builds interpolators in Lua snippets and compares the tostring text of expressions on them with
 * the expected text. A setup chunk leaves its objects in Lua globals, which the expressions
 * evaluated afterwards read, so the chunk has to succeed first. The linear test also uses the C++
 * class directly, because the track's limits and its saved bytes are read there without Lua.
 */
#include "ScriptTestState.h"

#include "game/scripting/LuaInterpolators.h"

#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <sstream>

using scripttest::eval;
using scripttest::run;

namespace {

// A snippet that fails comes back as text beginning with "error: ", so it shows up here as a
// mismatch, and the remaining pairs are still checked.
void expect_all(const std::vector<std::pair<const char*, const char*>>& cases)
{
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(eval(expression), expected) << expression;
}

} // namespace

TEST(ScriptInterpolators, WithoutKeysTheyAnswerZero)
{
    expect_all({
        {"CubicInterpolator():point()", "0; 0"},
        {"CubicInterpolator3():point():z()", "0"},
        {"CubicInterpolatorF():value()", "0"},
        {"LinearInterpolatorF():value(3)", "0"},
        {"CubicInterpolator():points_count()", "0"},
    });
}

TEST(ScriptInterpolators, TheClockLoopsWithoutCarryingTheOvershootAndRunsOnOtherwise)
{
    std::string error;
    // ASSERT stops the test here, since the expressions below would otherwise read globals that
    // were not set.
    ASSERT_TRUE(run("looped = CubicInterpolator() looped:add_point(Position(0,0), 0) "
                    "looped:add_point(Position(4,8), 2) looped:set_loop() looped:update(1.5) "
                    "first = looped:time() looped:update(1.5) "
                    "plain = CubicInterpolator() plain:add_point(Position(0,0), 0) "
                    "plain:add_point(Position(4,8), 2) plain:update(1.5) plain:update(1.5)",
                    &error))
        << error;
    // Both clocks advance by 1.5 + 1.5 = 3 over a length of 2. The looped one restarts at 0, not
    // at the overshoot of 1; the plain one goes on to 3 while its point stays at the last key.
    expect_all({
        {"first", "1.5"},
        {"looped:time()", "0"},
        {"plain:time()", "3"},
        {"plain:point()", "4; 8"},
        {"plain:point(0)", "0; 0"},
        {"plain:total_time()", "2"},
    });
    // set_time takes a time before the first key as it is, without clamping it to 0.
    ASSERT_TRUE(run("plain:set_time(-7)", &error)) << error;
    EXPECT_EQ(eval("plain:time()"), "-7");
}

TEST(ScriptInterpolators, AddedPointsKeepTheirOrderAndIndexFromOne)
{
    std::string error;
    // The later time is added first, so call order and time order differ: added_point(1) is the
    // point at time 2, while point(0) answers with the one at time 1.
    ASSERT_TRUE(run("c = CubicInterpolator() c:add_point(Position(5,6), 2) c:add_point(Position(1,2), 1) "
                    "c3 = CubicInterpolator3() c3:add_point(Point3(1,2,3), 4)",
                    &error))
        << error;
    expect_all({
        {"c:total_time()", "2"},
        {"c:points_count()", "2"},
        {"c:added_time(1)", "2"},
        {"c:added_time(2)", "1"},
        {"c:added_point(1)", "5; 6"},
        {"c:point(0)", "1; 2"}, // the tracks are in time order
        {"c3:added_point(1):z()", "3"},
        {"c3:added_time(1)", "4"},
    });
    // Indices start at 1, so 0 and one past the last point both raise an error, which eval returns
    // as text.
    for (const char* bad : {"c:added_point(0)", "c:added_time(3)", "c3:added_point(2)"})
        EXPECT_NE(eval(bad).find("std::logic_error: 'invalid vector<T> subscript'"), std::string::npos) << bad;
}

TEST(ScriptInterpolators, CubicValuesFollowCatmullRomTangentsAndTheFixedEnds)
{
    std::string error;
    // The middle tangent is (0 - 0) / 2 = 0, so halfway through the first segment the curve is 5 +
    // 0.125 * the start tangent. The 6.25 means a start tangent of 10, the rise to the next key;
    // set_ra(0) leaves the bare 5.
    ASSERT_TRUE(run("f = CubicInterpolatorF() f:add_key(0, 0) f:add_key(10, 1) f:add_key(0, 2) "
                    "g = CubicInterpolatorF() g:add_key(0, 0) g:add_key(10, 1) g:add_key(0, 2) g:set_ra(0)",
                    &error))
        << error;
    expect_all({
        {"f:value(0.5)", "6.25"},
        {"f:value(-1)", "0"},
        {"f:value(1)", "10"},
        {"f:value(5)", "0"},
        {"f:total_time()", "2"},
        {"g:value(0.5)", "5"},    // only the first segment changes
        {"g:value(1.5)", "6.25"}, // the mirror of f's first segment
    });
}

TEST(ScriptInterpolators, LinearKeysKeepTheFirstValueAtATimeAndSaveTheirTrack)
{
    std::string error;
    // l has two keys at time 1 and answers with the first, 5. m rises 10 over 2 units, so at 0.5
    // it gives 2.5, and past its last key it holds 10.
    ASSERT_TRUE(run("l = LinearInterpolatorF() l:add_key(5, 1) l:add_key(7, 1) "
                    "m = LinearInterpolatorF() m:add_key(0, 0) m:add_key(10, 2)",
                    &error))
        << error;
    expect_all({{"l:value(1)", "5"}, {"l:value(0)", "5"}, {"m:value(0.5)", "2.5"}, {"m:value(9)", "10"}});

    tovak::popcap_game::LuaLinearInterpolatorF linear;
    // An empty track has its limits the wrong way round, the start at the largest float and the
    // end at the smallest positive normal one.
    EXPECT_EQ(linear.track().start_time, 3.40282347e38f);
    EXPECT_EQ(linear.track().end_time, 1.17549435e-38f);
    linear.add_key(5, 1);
    linear.add_key(7, 1);
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    linear.track().save(out);
    // The explicit length is needed because the bytes contain zeros, at which a string built from
    // the bare literal would end.
    const std::string expected("\x01\xFF\xFF\xFF"
                               "\x00\x00\x80\x3F"
                               "\x00\x00\x80\x3F"
                               "\x01\x00\x00\x00"
                               "\x00\x00\xA0\x40"
                               "\x00\x00\x80\x3F",
                               24);
    EXPECT_EQ(buf.str(), expected);

    // The end time is the last call's time, even when it is earlier; the start is the first key's.
    tovak::popcap_game::LuaLinearInterpolatorF later;
    later.add_key(1, 4);
    later.add_key(2, 3);
    EXPECT_EQ(later.track().start_time, 3);
    EXPECT_EQ(later.track().end_time, 3);
    // total_time still reports the larger time, 4, so it does not follow the track's end_time of
    // 3.
    EXPECT_EQ(later.total_time(), 4);
}
