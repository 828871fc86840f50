/*
 * Checks the selecters that offer a list of choices, the brace-text parsers and the registry that
 * finds a selecter again. One semicolon text becomes a string list with three flags, and nested
 * brace text becomes groups of strings. The registry is one shared object that must be created
 * before use, and it is keyed by path and name together.
 */
#include "properties/ValueSelecter.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tovak::properties;

TEST(ValueSelecter, FixedListFromText)
{
    const auto selecter = make_strings_selecter("left; right; center; none", false, true, true);
    auto* list = dynamic_cast<StringListPropertyValueSelecter*>(selecter.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 4);
    EXPECT_STREQ(list->item(0), "left");
    EXPECT_STREQ(list->item(3), "none");
    EXPECT_TRUE(list->is_string_list());
    EXPECT_FALSE(list->flag_a());
    EXPECT_TRUE(list->flag_b() && list->flag_c());
    EXPECT_THROW(list->item(4), std::out_of_range);
    EXPECT_THROW(list->item(-1), std::out_of_range);

    // Text is split at the semicolons and trimmed, so "a;; b ;" gives "a", "", "b" and "": empty
    // parts keep their index, including the one after the last semicolon.
    const auto gaps = std::dynamic_pointer_cast<StringListPropertyValueSelecter>(make_strings_selecter("a;; b ;"));
    ASSERT_EQ(gaps->count(), 4);
    EXPECT_STREQ(gaps->item(1), "");
    EXPECT_STREQ(gaps->item(2), "b");
    EXPECT_STREQ(gaps->item(3), "");
}

TEST(ValueSelecter, BraceLists)
{
    std::vector<std::vector<std::string>> groups;
    EXPECT_TRUE(parse_brace_groups("{{a}{b}}{{c}}", groups));
    EXPECT_EQ(groups, (std::vector<std::vector<std::string>>{{"a", "b"}, {"c"}}));
    std::vector<std::string> list;
    struct Case {
        const char* text;
        std::vector<std::string> items;
    } cases[] = {
        {"{a}{b}{c}", {"a", "b", "c"}},
        {"", {}},
        {"x}{y}", {"x", "y"}}, // a "}" without "{" takes the text from the start
        {"{a{b}", {"b"}},      // an unmatched "{" is passed over
        {"{}", {""}},
    };
    for (const Case& c : cases) {
        // The same vector serves all the cases, so the parser has to replace its contents: the
        // empty text must clear the three items left by the case before.
        EXPECT_TRUE(parse_brace_list(c.text, list));
        EXPECT_EQ(list, c.items) << c.text;
    }
}

TEST(ValueSelecter, RegistryLooksUpByPathAndName)
{
    EXPECT_EQ(selecter_registry(), nullptr);
    create_selecter_registry();
    SelecterRegistry& registry = *selecter_registry();
    const auto first = make_strings_selecter("a; b");
    const auto second = std::make_shared<ArrayPropertyValueSelecter>();
    register_value_selecter(registry, "root/tip", "side", first);
    EXPECT_EQ(find_value_selecter(registry, "root/tip", "side"), first);
    // Registering again under the same path and name replaces the earlier selecter.
    register_value_selecter(registry, "root/tip", "side", second);
    EXPECT_EQ(find_value_selecter(registry, "root/tip", "side"), second);
    EXPECT_EQ(find_value_selecter(registry, "root/tip", "other"), nullptr);
    EXPECT_EQ(find_value_selecter(registry, "root", "side"), nullptr);
    destroy_selecter_registry();
    EXPECT_EQ(selecter_registry(), nullptr);
}
