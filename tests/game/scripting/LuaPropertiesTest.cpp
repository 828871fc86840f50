/*
 * Checks how scripts read and write XML properties through LuaProperties, and how the brace form
 * of arrays is parsed. Each fixture test writes fresh files, installs a selecter over them as the
 * global instance and shows one object to Lua; eval then gives the text of a script expression.
 * Edits go through a separate holder on the same node, so they show whether the script's cached
 * values follow, and text_of reads back what is stored, past those caches.
 */
#include "ScriptTestState.h"

#include "game/scripting/LuaProperties.h"

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

using tovak::popcap_game::LuaProperties;
using tovak::popcap_game::LuaPropertiesArray;
namespace popcap = tovak::popcap;

using scripttest::eval;
using scripttest::run;

namespace {

const char* const common = popcap::common_property_manager_id;
const char* const overloads = "overload_manager_id";

// A common manager and an overload manager on files of a temporary folder; the script sees one
// Properties object over "root/script" as "props".
class ScriptProperties : public ::testing::Test {
protected:
    void SetUp() override
    {
        // For the four numbers of a rectangle, rect has one too few and wide one too many, which
        // the rectangle test relies on.
        testsupport::write_file(dir_.file("common.xml"),
                                "<root><script speed=\"3.5\" rect=\"1; 2; 3\" wide=\"1; 2; 3; 4; 5\" "
                                "list=\"{{a}{b}}{{c}}\"/></root>");
        testsupport::write_file(dir_.file("overload.xml"), "<root><over taken=\"9\"/></root>");
        selecter_ = std::make_shared<popcap::PropertyManagerSelecter>();
        ASSERT_TRUE(selecter_->add(common, dir_.file("common.xml")));
        ASSERT_TRUE(selecter_->add(overloads, dir_.file("overload.xml")));
        // Must come before LuaProperties is built, which is given only a path and a manager id to
        // find its node by.
        popcap::PropertyManagerSelecter::set_instance(selecter_);
        props_ = std::make_unique<LuaProperties>("root/script", common);
        // Lua gets a plain pointer; the fixture keeps the ownership.
        luabind::globals(scripttest::state())["props"] = props_.get();
    }
    void TearDown() override
    {
        // The order matters: first the script loses its pointer, then a collection frees the Lua
        // objects it no longer reaches, and only then do the properties and the selecter behind
        // them go.
        luabind::globals(scripttest::state())["props"] = luabind::nil;
        run("collectgarbage()");
        props_.reset();
        popcap::PropertyManagerSelecter::set_instance(nullptr);
    }

    // An editor's change of an attribute of a node.
    static void edit(const std::string& path, const char* manager, const std::string& name, const std::string& text)
    {
        popcap::PopCapPropertyHolder editor(path, manager);
        // The attribute must exist already, as the result is used unchecked: the tests edit "at"
        // only after a read has recorded its default.
        editor.properties()->find_property(name)->set_value(text);
    }
    static std::string text_of(const std::string& path, const char* manager, const std::string& name)
    {
        popcap::PopCapPropertyHolder reader(path, manager);
        auto attribute = reader.properties() ? reader.properties()->find_property(name) : nullptr;
        return attribute ? attribute->value().str() : "<none>";
    }

    testsupport::TempDir dir_;
    std::shared_ptr<popcap::PropertyManagerSelecter> selecter_;
    std::unique_ptr<LuaProperties> props_;
};

} // namespace

TEST(LuaPropertiesArray, GroupsAndItemsOfTheBraceForm)
{
    // Indices are (group, item) from 1, and anything outside reads as empty. "{{a}{b}}{{c}}" is 2
    // by 2 though its second group has one item, so (2, 2) is empty. Text between braces groups is
    // dropped, but spaces inside an item stay; an unclosed group gives 0 by 0.
    const struct {
        const char* text;
        int width, height;
        std::vector<std::string> values; // (1, 1), (1, 2), (2, 1), (2, 2), (0, 1), (1, 0)
    } cases[] = {
        {"{{a}{b}}{{c}}", 2, 2, {"a", "b", "c", "", "", ""}},
        {"x{{a}}y", 1, 1, {"a", "", "", "", "", ""}},
        {"{{ a }x{b}}", 1, 2, {" a ", "b", "", "", "", ""}},
        {"", 0, 0, {"", "", "", "", "", ""}},
        {"{{a}", 0, 0, {"", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        LuaPropertiesArray array;
        // Parsed first so that each case also shows that old content is replaced, even by empty or
        // malformed text.
        array.parse("{{old}}");
        array.parse(c.text);
        EXPECT_EQ(array.width(), c.width) << c.text;
        EXPECT_EQ(array.height(), c.height) << c.text;
        const std::vector<std::string> seen = {array.value(1, 1), array.value(1, 2), array.value(2, 1),
                                               array.value(2, 2), array.value(0, 1), array.value(1, 0)};
        EXPECT_EQ(seen, c.values) << c.text;
    }
}

TEST_F(ScriptProperties, CachedReadsFollowEditsAndKeepTheirFirstDefault)
{
    EXPECT_EQ(eval("props:number('speed', 1)"), "3.5");
    EXPECT_EQ(eval("props:number('fresh', 1)"), "1");
    // The read before stored 1 as the attribute's value, so the new default no longer counts.
    EXPECT_EQ(eval("props:number('fresh', 2)"), "1");
    EXPECT_EQ(text_of("root/script", common, "fresh"), "1");
    edit("root/script", common, "speed", "7");
    EXPECT_EQ(eval("props:number('speed', 1)"), "7");
    EXPECT_TRUE(run("props:set_value('speed', '8.5')"));
    EXPECT_EQ(eval("props:number('speed', 1)"), "8.5");
    // Neither the file nor an earlier read has this attribute: set_value creates it.
    EXPECT_TRUE(run("props:set_value('made', 'x')"));
    EXPECT_EQ(text_of("root/script", common, "made"), "x");

    EXPECT_EQ(eval("props:bool('on', true)"), "true");
    EXPECT_EQ(eval("props:string('title', 'hello')"), "hello");
    EXPECT_EQ(eval("props:position('at', Position(1.5, 2))"), "1.5; 2");
    EXPECT_EQ(eval("props:dimensions('size', Dimensions(3, 4))"), "3; 4");
    EXPECT_EQ(eval("props:color('tint', Color(1, 2, 3, 4)):alpha()"), "4");
    EXPECT_EQ(text_of("root/script", common, "tint"), "1; 2; 3; 4");
    edit("root/script", common, "at", "5; 6");
    EXPECT_EQ(eval("props:position('at', Position(0, 0))"), "5; 6");
    EXPECT_EQ(eval("props:base() .. ' ' .. props:property_manager_id()"), "root/script common_property_manager_id");
}

TEST_F(ScriptProperties, ReadsWithAnUpdaterCallItAtOnceAndOnEveryChange)
{
    ASSERT_TRUE(run("texts = {} u = notify_updater(function(t) texts[#texts + 1] = t end) "
                    "first = props:number('speed', 1, u)"));
    // The updater was called during the read itself, so one text is there before any edit.
    EXPECT_EQ(eval("first .. ' ' .. table.concat(texts, ',')"), "3.5 3.5");
    edit("root/script", common, "speed", "4");
    EXPECT_EQ(eval("table.concat(texts, ',')"), "3.5,4");
}

TEST_F(ScriptProperties, RectanglesNeedFourNumbersAndArraysStayTheSame)
{
    // Three numbers give a rectangle of zeros, not the default passed in; with five, the fifth is
    // dropped.
    EXPECT_EQ(eval("props:rectangle('rect', Rectangle(9, 9, 9, 9))"), "0; 0; 0; 0");
    EXPECT_EQ(eval("props:rectangle('wide', Rectangle(9, 9, 9, 9))"), "1; 2; 3; 4");
    EXPECT_EQ(eval("props:rectangle('new_rect', Rectangle(1, 2, 3.5, 4))"), "1; 2; 3.5; 4");
    // The default is stored with two decimals, while the script reads 3.5 back.
    EXPECT_EQ(text_of("root/script", common, "new_rect"), "1.00; 2.00; 3.50; 4.00");
    ASSERT_TRUE(run("a = props:array('list')"));
    // Width 2, height 2, "b", "c", and nothing after the bar because (2, 2) has no item.
    EXPECT_EQ(eval("a:width() .. a:height() .. a:value(1, 2) .. a:value(2, 1) .. '|' .. a:value(2, 2)"), "22bc|");
    edit("root/script", common, "list", "{{z}}");
    // The "1" is the width of the array fetched before the edit, which has followed it from 2 to
    // 1.
    EXPECT_EQ(eval("props:array('list'):value(1, 1) .. a:width()"), "z1");
}

TEST_F(ScriptProperties, TheOverloadRecordsDefaultsAndLendsItsValues)
{
    props_->set_overload("root/over", overloads);
    props_->set_overload("root/elsewhere", common); // the first one stays
    EXPECT_EQ(eval("props:number('step', 1)"), "1");
    // Stored in the overload with two decimals, unlike the plain "1" that a default leaves in the
    // common node.
    EXPECT_EQ(text_of("root/over", overloads, "step"), "1.00");
    EXPECT_EQ(text_of("root/elsewhere", common, "step"), "<none>");
    // Only the overload has this attribute; its 9 wins over the default and is not overwritten by
    // it.
    EXPECT_EQ(eval("props:number('taken', 1)"), "9");
    EXPECT_EQ(text_of("root/over", overloads, "taken"), "9");
    // A write to a name the overload holds lands in the overload, and the next read returns it.
    EXPECT_TRUE(run("props:set_value('taken', '10')"));
    EXPECT_EQ(text_of("root/over", overloads, "taken"), "10");
    EXPECT_EQ(eval("props:number('taken', 1)"), "10");
}

TEST_F(ScriptProperties, NothingIsWrittenAfterTheOwnerIsGone)
{
    // An owner apart from the fixture's, so it can end in mid-test. The fixture's object reads
    // nothing here and adds no updaters to the count.
    auto owner = std::make_unique<LuaProperties>("root/script", common);
    EXPECT_FLOAT_EQ(owner->number("speed", 1), 3.5f);
    owner->position("at", {1, 2});
    const auto array = owner->array("list");
    popcap::PopCapPropertyHolder editor("root/script", common);
    // Without this check a count of zero after the reset would prove nothing.
    EXPECT_GT(editor.properties()->updater_count(tovak::BasicStrDup("speed")), 0u);
    owner.reset();
    EXPECT_EQ(editor.properties()->updater_count(tovak::BasicStrDup("speed")), 0u);
    // Under the address sanitizer a write into the freed caches would stop the test here.
    edit("root/script", common, "speed", "11");
    edit("root/script", common, "at", "3; 4");
    edit("root/script", common, "list", "{{q}}");
    EXPECT_EQ(array->value(1, 1), "a"); // the script's array outlives its owner and no longer follows
}

TEST(ScriptPropertiesRegistration, PropertiesAreOnlyHandedToScripts)
{
    // Scripts cannot build either type; they get them as a global set from C++ or from
    // props:array.
    EXPECT_FALSE(run("Properties()"));
    EXPECT_FALSE(run("PropertiesArray()"));
}
