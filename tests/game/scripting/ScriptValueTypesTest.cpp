/*
 * Evaluates one-line Lua expressions on the value classes and compares their text, then does the
 * same for the free functions print, random and touch_mode. Expressions that must be refused are
 * recognised by the error prefix that eval puts before a failure. The random test predicts its
 * results by drawing from the same seeded generator in C++.
 */
#include "ScriptTestState.h"

#include "support/TestSupport.h"

#include "sexy/Rand.h"

#include <gtest/gtest.h>

using scripttest::eval;

namespace {

struct Case {
    const char* expression;
    const char* expected;
};

void expect_all(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
}

// rfind at position 0 looks at the start of the text only, so an error message further inside a
// value does not count as a failure.
bool fails(const std::string& expression) { return eval(expression).rfind("error: ", 0) == 0; }

} // namespace

TEST(ScriptValueTypes, SettersChainAndTextFormsAreStreamFloats)
{
    // Setters return an object that the next call can use, and they leave the other coordinates
    // alone. The text has six significant digits, as C++ streams print floats by default, which
    // turns 1234567 into 1.23457e+06.
    expect_all({
        {"Position(1,2):set_x(5):y()", "2"},
        {"Position(1,2):set_x(5):x()", "5"},
        {"Point3(1,2,3):set_z(7):set_x(4):z()", "7"},
        {"Dimensions(1,2):set_lx(8):set_height(9):width()", "8"},
        {"Dimensions(1,2):set_ly(8):ly()", "8"},
        {"Position(1.5,2)", "1.5; 2"},
        {"Position(0.1,2)", "0.1; 2"},
        {"Position(1234567,-2)", "1.23457e+06; -2"},
        {"Vector(0.25,3)", "0.25; 3"},
        {"Dimensions(3,4)", "3; 4"},
        {"Rectangle(1,2.5,3,4)", "1; 2.5; 3; 4"},
        {"Dimensions(3,4):vector()", "3; 4"},
    });
}

TEST(ScriptValueTypes, OperatorsKeepTheLeftOperandsClass)
{
    // Adding or subtracting gives the class on the left, even for Position minus Position. A
    // Vector made from two positions runs from the first to the second: (1,1) to (4,5) is (3,4),
    // of length 5.
    expect_all({
        {"Position(1,2) + Vector(3,4)", "4; 6"},
        {"Position(1,2) + Vector(3,4) == Position(4,6)", "true"},
        {"(Position(1,2) + Vector(3,4)).__typename()", "class tovak::math::Point2<float>"},
        {"(Vector(3,4) + Position(1,2)).__typename()", "class tovak::math::Vector2<float>"},
        {"(Position(5,5) - Position(1,2)).__typename()", "class tovak::math::Point2<float>"},
        {"Position(5,5) - Vector(1,2)", "4; 3"},
        {"Vector(5,5) - Position(1,2)", "4; 3"},
        {"Vector(1,2) * 3", "3; 6"},
        {"Vector(3,6) / 3", "1; 2"},
        {"Vector(Position(1,1),Position(4,5)):length()", "5"},
        {"Vector(1,2) == Vector(1,2)", "true"},
        {"Position(1,2) == Position(1,3)", "false"},
        {"Vector(1,2):position().__typename()", "class tovak::math::Point2<float>"},
        {"Position(1,2):vector().__typename()", "class tovak::math::Vector2<float>"},
    });
    std::string error;
    // scale changes the vector in place, so it runs as a statement on a global that is read
    // afterwards.
    ASSERT_TRUE(scripttest::run("scaled = Vector(1,2) scaled:scale(2)", &error)) << error;
    EXPECT_EQ(eval("scaled"), "2; 4");
}

TEST(ScriptValueTypes, RectanglesHoldTheirLeftAndTopEdgesAndRoundTheirSize)
{
    // The left and top edges belong to the rectangle and the right and bottom ones do not, so x =
    // 0 is inside and x = 10 outside. Sizes become whole numbers with halves going away from zero:
    // 2.5 gives 3 and -2.5 gives -3.
    expect_all({
        {"Rectangle(0,0,10,10):inside(Position(0,0))", "true"},
        {"Rectangle(0,0,10,10):inside(Position(10,5))", "false"},
        {"Rectangle(0,0,10,10):inside(Position(5,10))", "false"},
        {"Rectangle(0,0,10,10):inside(Position(9.99,9.99))", "true"},
        {"Rectangle(0,0,2.5,-2.5):dimensions()", "3; -3"},
        {"Rectangle(3,4,1,1):position()", "3; 4"},
    });
}

TEST(ScriptValueTypes, ColoursAreOpaqueUnlessGivenAnAlpha)
{
    // The two dots join text, so 10, 20 and 30 read as "102030" and not as a sum.
    expect_all({
        {"Color(10,20,30):alpha()", "255"},
        {"Color(10,20,30):red() .. Color(10,20,30):green() .. Color(10,20,30):blue()", "102030"},
        {"Color(10,20,30,40):alpha()", "40"},
    });
}

TEST(ScriptValueTypes, TypeNamesComeFromTheClassAndFromValues)
{
    // The class and its values must give the same name, since the value stream writes this name
    // before a saved value. It is called with a dot, so no object is passed.
    expect_all({
        {"Position.__typename()", "class tovak::math::Point2<float>"},
        {"Vector.__typename()", "class tovak::math::Vector2<float>"},
        {"Dimensions.__typename()", "class tovak::math::Dimensions2<int>"},
        {"Point3.__typename()", "class tovak::math::Point3<float>"},
        {"Rectangle.__typename()", "class tovak::popcap_game::LuaRectangle"},
        {"Color.__typename()", "class tovak::popcap_game::LuaColor"},
        {"Color(1,2,3).__typename()", "class tovak::popcap_game::LuaColor"},
        {"Point3(1,2,3).__typename()", "class tovak::math::Point3<float>"},
    });
}

TEST(ScriptValueTypes, ForeignLeftOperandsAndHandedOnlyClassesFail)
{
    // Scaling works with the Vector on the left; a number on the left, or a Position in place of
    // the Vector, finds no operator.
    EXPECT_TRUE(fails("2*Vector(1,1)"));
    EXPECT_TRUE(fails("1 < Position(1,1)"));
    EXPECT_TRUE(fails("'a' .. Position(1,1)"));
    EXPECT_TRUE(fails("Position(1,1) * 2"));
    EXPECT_TRUE(fails("IOStream()"));
    EXPECT_TRUE(fails("Position()"));
    // pcall returns false and then the message, which select(2, ...) picks out. The expected text
    // is 26 characters long, and what follows it in the message is not compared.
    EXPECT_EQ(eval("select(2, pcall(function() return 2 * Vector(1,1) end)):sub(1, 26)"), "No matching overload found");
    // The state goes on working.
    EXPECT_EQ(eval("Vector(1,1) * 2"), "2; 2");
}

TEST(ScriptFunctions, PrintShowsOneInformationBox)
{
    testsupport::MessageBoxRecorder boxes;
    std::string error;
    // Each call opens a box of its own. A table gives a box with empty text, while calling print
    // with no argument at all is an error.
    ASSERT_TRUE(scripttest::run("print('x') print(2.5) print({})", &error)) << error;
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Lua Message");
    EXPECT_EQ(boxes.boxes()[0].text, "x");
    EXPECT_EQ(boxes.boxes()[0].flags, win32::MB_ICONINFORMATION);
    EXPECT_EQ(boxes.boxes()[1].text, "2.5");
    EXPECT_EQ(boxes.boxes()[2].text, "");
    EXPECT_FALSE(scripttest::run("print()"));
}

TEST(ScriptFunctions, RandomPicksItsFormByArgumentCount)
{
    Sexy::SRand(11);
    const int r = Sexy::Rand();
    // Seeding again before each call makes its first draw equal to r, so the expected results can
    // be worked out from r.
    const auto with_seed = [](const std::string& call) {
        Sexy::SRand(11);
        return eval(call);
    };
    // Both sides are cut to six decimals, so the difference between float and double arithmetic
    // does not show.
    char fraction[32];
    std::snprintf(fraction, sizeof fraction, "%.6f", float(r % 32767) / 32767.0f);
    EXPECT_EQ(with_seed("string.format('%.6f', random())"), fraction);
    EXPECT_EQ(with_seed("random(1000)"), std::to_string(1 + r % 1000));
    // The range includes both ends: 10 to 19 holds 10 values, hence r % 10 added to 10.
    EXPECT_EQ(with_seed("random(10, 19)"), std::to_string(10 + r % 10));
    // These run without seeding, so their answers must not depend on the draw: reversed limits, as
    // in (5, 3), give the second one.
    expect_all({{"random(0)", "0"}, {"random(5, 3)", "3"}, {"random(4, 4)", "4"}});
}

TEST(ScriptFunctions, TouchModeIsOffWithoutTouchInput) { EXPECT_EQ(eval("touch_mode()"), "false"); }
