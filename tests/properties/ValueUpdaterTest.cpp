/*
 * Checks how attribute text becomes a typed value and reaches its target, which is either a
 * variable written in place or a setter that is called. The two ways convert differently for
 * colours and floats, so several cases run the same text through both. Text that cannot be
 * converted must leave the target alone and skip the callback. The last tests cover float reading
 * and writing under a comma-decimal locale, which is process-wide state they must put back, and
 * the ready-made bool and point updaters.
 */
#include "properties/ValueUpdater.h"
#include "properties/PropertyValueUpdater.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>

namespace props = tovak::properties;
using tovak::math::Point2;

namespace {

// A colour type as the framework layer's would look to the updaters.
struct TestColor {
    // Stored channels lie between 0 and 255, so -1 marks a colour that no updater has written.
    TestColor() = default;
    TestColor(int r, int g, int b, int a) : r(r), g(g), b(b), a(a) {}
    int r = -1, g = -1, b = -1, a = -1;
    bool operator==(const TestColor&) const = default;
};

} // namespace

// Both specializations must come before the first updater made for TestColor, since that use would
// otherwise instantiate the general templates. The flag is false for variables and true for
// setters, and it goes with the setter's acceptance of more than four numbers.
template <>
struct tovak::properties::ValueConversion<TestColor> : ColorConversion<TestColor, false> {};
template <>
struct tovak::properties::SetterConversion<TestColor> : ColorConversion<TestColor, true> {};

TEST(ValueUpdater, PointNeedsExactlyTwoNumbers)
{
    struct Case {
        const char* text;
        bool stored;
        Point2<int> expected;
    } cases[] = {
        {"10; 20", true, {10, 20}}, {"10", false, {}},
        {"10; 20; 30", false, {}},  {"10 20", true, {10, 0}}, // the blank is skipped and "2" is the separator
        {"-3,4", true, {-3, 4}},    {"", false, {}},
    };
    for (const Case& c : cases) {
        // The start value 7, 7 matches no expected result, so a refused text shows as an untouched
        // point with no callback.
        Point2<int> p(7, 7);
        int calls = 0;
        props::make_value_updater(&p, [&] { ++calls; })->apply(c.text);
        EXPECT_EQ(calls, c.stored ? 1 : 0) << c.text;
        EXPECT_EQ(p, c.stored ? c.expected : Point2<int>(7, 7)) << c.text;
    }
}

TEST(ValueUpdater, ColorChannelsTakeTheLowByte)
{
    struct Case {
        const char* text;
        bool variable_stores, setter_stores;
        TestColor expected;
    } cases[] = {
        {"255; 128; 0", true, true, {255, 128, 0, 255}}, {"256; 0; 0; 128", true, true, {0, 0, 0, 128}},
        {"-1; 0; 0", true, true, {255, 0, 0, 255}},      {"1; 2", false, false, {}},
        {"1; 2; 3; 4; 5", false, true, {1, 2, 3, 4}}, // the setter uses the first four
    };
    // A channel keeps the low eight bits of its number: 256 becomes 0 and -1 becomes 255. With
    // three numbers the alpha is 255.
    for (const Case& c : cases) {
        TestColor v;
        props::make_value_updater(&v)->apply(c.text);
        EXPECT_EQ(v, c.variable_stores ? c.expected : TestColor()) << c.text;

        TestColor s;
        props::PropertyValueUpdater<const TestColor&>([&](const TestColor& x) { s = x; }).apply(c.text);
        EXPECT_EQ(s, c.setter_stores ? c.expected : TestColor()) << c.text;
    }
}

TEST(ValueUpdater, ScalarConversions)
{
    // Starting from -1 shows that "0,5" is stored as 0, not refused.
    float f = -1;
    props::make_value_updater(&f)->apply("0,5");
    EXPECT_EQ(f, 0.0f); // a variable reads like atof: the comma ends the number
    float g = -1;
    props::PropertyValueUpdater<float>([&](float x) { g = x; }).apply("0,5");
    EXPECT_EQ(g, 0.5f); // a setter accepts the decimal comma

    bool b = true;
    props::make_value_updater(&b)->apply("TRUE");
    EXPECT_FALSE(b);
    props::make_value_updater(&b)->apply("true");
    EXPECT_TRUE(b);

    int i = 0;
    props::make_value_updater(&i)->apply("  -12abc");
    EXPECT_EQ(i, -12);
    props::make_value_updater(&i)->apply("abc");
    EXPECT_EQ(i, 0);
    // A number beyond the int range is clamped to the largest int instead of wrapping.
    props::make_value_updater(&i)->apply("99999999999");
    EXPECT_EQ(i, 2147483647);

    std::string text;
    props::make_property_value_updater([&](const std::string& t) { text = t; })->apply("a b");
    EXPECT_EQ(text, "a b");
}

TEST(ValueUpdater, EmptySetterFailsOnlyWhenCalled)
{
    // An empty function is accepted when the updater is built. "1" is too short for a point, so
    // the function is not reached; "1; 2" converts, and the call then raises.
    props::PropertyValueUpdater<const Point2<int>&> empty{std::function<void(const Point2<int>&)>()};
    EXPECT_NO_THROW(empty.apply("1")); // no value, no call
    try {
        empty.apply("1; 2");
        FAIL() << "no error";
    } catch (const std::bad_function_call& e) {
        EXPECT_STREQ(e.what(), "call to empty boost::function");
    }
}

namespace {
// The locale built from this facet takes ownership of it through the facet's reference count, so
// the bare new below needs no delete.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};
} // namespace

TEST(ValueUpdater, FloatsIgnoreTheUsersLocale)
{
    // No comma-decimal C locale is installed on every machine; the C++ global locale with a comma
    // decimal point covers the stream readers, and a C locale is tried when one exists.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    // A locale combined with a custom facet has no name, so making it global cannot be relied on
    // to change the C locale, which is therefore set separately. setlocale returns null and
    // changes nothing when the name is not installed.
    const char* c_locale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (!c_locale)
        c_locale = std::setlocale(LC_NUMERIC, "de_DE");

    float f = 0;
    props::make_value_updater(&f)->apply("0.5");
    EXPECT_EQ(f, 0.5f);
    Point2<float> p;
    props::make_value_updater(&p)->apply("0.5; 1.25");
    EXPECT_EQ(p, Point2<float>(0.5f, 1.25f));
    EXPECT_EQ(props::float_text(0.5f), "0.5");
    // The stream's default form: six significant digits, exponents of two digits at least.
    for (const auto& [value, text] : std::vector<std::pair<float, const char*>>{{120.0f, "120"},
                                                                                {0.1f, "0.1"},
                                                                                {-2.25f, "-2.25"},
                                                                                {1234567.0f, "1.23457e+06"},
                                                                                {1e-7f, "1e-07"},
                                                                                {0.0f, "0"}})
        EXPECT_EQ(props::float_text(value), text) << value;

    // Both locales belong to the whole process and would leak into later tests. The checks above
    // are EXPECT, which do not return early, so this point is reached even after a failure.
    std::setlocale(LC_NUMERIC, "C");
    std::locale::global(saved);
    if (!c_locale)
        std::fprintf(stderr, "note: no de_DE C locale installed; checked under a comma-decimal C++ locale only\n");
}

TEST(ValueUpdater, BoolAndFloatPointMakers)
{
    bool flag = true;
    int calls = 0;
    const auto bool_updater = props::make_bool_updater(&flag, [&] { ++calls; });
    bool_updater->apply("TRUE");
    EXPECT_FALSE(flag);
    EXPECT_EQ(calls, 1);
    bool_updater->apply("true");
    EXPECT_TRUE(flag);
    // The text is compared whole and untrimmed: a leading blank is enough to make it false, and
    // the callback still runs.
    bool_updater->apply(" true");
    EXPECT_FALSE(flag);
    EXPECT_EQ(calls, 3);

    Point2<float> point(1, 2);
    const auto point_updater = props::make_float_point_updater(&point, [&] { ++calls; });
    point_updater->apply("1.5; -2");
    EXPECT_EQ(point, Point2<float>(1.5f, -2));
    point_updater->apply("3; 4; 5");
    EXPECT_EQ(point, Point2<float>(1.5f, -2));
    // Three bool updates and one accepted point make four calls; the text with three numbers was
    // refused and did not count.
    EXPECT_EQ(calls, 4);
}
