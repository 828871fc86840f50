/*
 * Exercises SceneExitRectsHolder against property trees written to temporary XML files, with the
 * screen and the scene's services replaced by fakes whose fields a test can flip. A typical test
 * calls install() to build the property managers, sets the screen, calls attach() to read the
 * exits and then queries them by name or by point. The host, the services and the manager selecter
 * are global, so the fixture puts them in place and takes them out again around each test. The
 * storage tests feed load() with bytes from save() or from block() and compare fields, stream
 * state or the bytes of a second save.
 */
#include "game/engine/support/SceneExitRectsHolder.h"

#include "game/engine/actions/Conditions.h"
#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/util/ValueSelecters.h"

#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"
#include "game/logic/Paths.h"

#include "properties/Properties.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/MemoryImage.h"
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/GuiHost.h"

#include "support/GlobalGuard.h"
#include "support/HeadlessApp.h"
#include "support/TestSupport.h"
#include "tests/game/logic/DemoPackages.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;
using tovak::BasicStrDup;
using tovak::math::Point2;
using tovak::popcap::GuiHost;
using tovak::popcap::PopCapPropertyHolder;
using tovak::popcap::PropertyManagerSelecter;

namespace {

const char* const scene_manager = "scene_manager_id";
const char* const exits_path = "root/scenes/s1/exit_rects";

// Conditions hold unless their text is "off"; counts the tests.
struct CountingServices : SceneExitServices {
    bool test_active_conditions(const NamedProperties& conditions, logic::BaseScene*) override
    {
        ++tests;
        std::string text;
        // The text starts out empty and only the exact word "off" refuses, so an exit whose node
        // names no conditions counts as enabled.
        conditions.get_text(BasicStrDup(std::string("conditions")), text);
        return text != "off";
    }
    bool has_open_container(logic::BaseScene*) override { return open; }
    bool has_scene_resources(logic::BaseScene*) override { return resources; }
    std::shared_ptr<Sexy::Image> scene_image(logic::BaseScene*, const std::string& id) override
    {
        // The id is logged before the mask is returned, so a lookup is recorded even when there is
        // no mask to give.
        looked_up.push_back(id);
        return mask;
    }
    std::shared_ptr<logic::BaseSceneObject> objects_to_find_by_name(logic::BaseScene*) override { return list; }
    bool has_pending_takes(logic::BaseSceneObject&) override { return pending; }
    int tests = 0;
    bool open = false;
    bool resources = false;
    bool pending = false;
    std::shared_ptr<Sexy::MemoryImage> mask;
    std::vector<std::string> looked_up;
    std::shared_ptr<logic::BaseSceneObject> list;
};

// A mask whose pixels are its bits.
struct Mask : Sexy::MemoryImage {
    Mask() : MemoryImage(10, 10) {}
    Sexy::Color pixel_at(int x, int y) override
    {
        // The bits lie row by row, mWidth to a row, with alpha in the top byte: pixel (2, 2) of
        // the 10 by 10 mask is word 22, and 0xFF000000 unpacks to opaque black. The caller has to
        // keep x and y inside the image.
        const uint32_t argb = GetBits()[y * mWidth + x];
        return Sexy::Color(int(argb >> 16 & 255), int(argb >> 8 & 255), int(argb & 255), int(argb >> 24));
    }
};

// The list object only has to exist for the holder to point at; whether takes are pending is
// answered by the services' flag, so there is nothing to save or load.
struct Plain : logic::BaseSceneObject {
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    const char* class_name() const override { return "class enginetest::Plain"; }
};
struct PlainScene : logic::BaseScene {
    using BaseScene::BaseScene;
    const char* class_name() const override { return "class enginetest::PlainScene"; }
};
struct PlainGame : logic::BaseGame {
    const char* class_name() const override { return "class enginetest::PlainGame"; }
};

// A 4:3 screen of 1024 by 768. The host is installed by address, so a test can change the offset
// or the layout width at run time and the next attach() sees the new value.
struct Screen : GuiHost {
    int width() const override { return 1024; }
    int height() const override { return 768; }
    Point2<int> screen_offset() const override { return {offset, 0}; }
    tovak::math::Dimensions2<int> layout_size() const override { return {layout_width, 768}; }
    int offset = 0;
    int layout_width = 1024;
};

// The scene's level tree and the common tree, each its own manager.
class SceneExits : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global keeps the address of a member of this fixture, which is why TearDown() has to
        // clear it before the fixture is destroyed.
        GuiHost::install(&screen);
        SceneExitServices::install(services);
    }
    void TearDown() override
    {
        exits.detach(); // its holders go before their managers
        SceneExitServices::install(nullptr);
        GuiHost::install(nullptr);
        PropertyManagerSelecter::set_instance(nullptr);
    }
    // Writes both trees to files and registers each under its own manager id; it has to run before
    // attach(), which looks its nodes up by such an id. It returns void because the ASSERT macros
    // can only be used in void functions.
    void install(const std::string& scene_xml, const std::string& common_xml = "<root/>")
    {
        testsupport::write_file(dir.file("common.xml"), common_xml);
        testsupport::write_file(dir.file("scene.xml"), scene_xml);
        auto selecter = std::make_shared<PropertyManagerSelecter>();
        ASSERT_TRUE(selecter->add(tovak::popcap::common_property_manager_id, dir.file("common.xml")));
        ASSERT_TRUE(selecter->add(scene_manager, dir.file("scene.xml")));
        PropertyManagerSelecter::set_instance(selecter);
    }
    void set(const std::string& path, const std::string& key, const std::string& value)
    {
        // The edit goes through a second holder on the same node, the way a change from outside
        // reaches exits that are already attached. A key the node does not know fails the test; it
        // is not created.
        PopCapPropertyHolder editor(path, scene_manager);
        auto attribute = editor.properties()->find_property(key);
        ASSERT_TRUE(attribute) << path << "/@" << key;
        attribute->set_value(value);
    }
    std::string saved(const SceneExitRectsHolder& holder)
    {
        // Gives the raw bytes of a save, so that two holders can be compared whole and not only by
        // the fields a test thinks of asking for.
        std::stringbuf buf;
        tovak::io::OStream out(&buf);
        holder.save(out);
        EXPECT_TRUE(out.good());
        return buf.str();
    }
    testsupport::TempDir dir;
    Screen screen;
    std::shared_ptr<CountingServices> services = std::make_shared<CountingServices>();
    SceneExitRectsHolder exits{nullptr};
};

// Each exit leaves out what the other one sets: "left" has a target and an effect but no cursor,
// "right" has a cursor but neither of the others. One tree thus covers both given values and
// defaults.
const char* const left_right = R"(<root><scenes><s1><exit_rects rects="left; right">
  <left position="10; 20" dimensions="100; 50" exit_to_scene="attic" change_scene_effect="fade"/>
  <right position="500; 20" dimensions="100; 50" cursor="exit_up"/>
</exit_rects></s1></scenes></root>)";

std::string hex(const std::string& bytes)
{
    // The high half of each byte comes first, so a stored little-endian 1 reads "01000000". Taking
    // the characters as unsigned keeps bytes above 7F from giving a negative index into the
    // digits.
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

} // namespace

TEST_F(SceneExits, QueriesAnswerTheExitsAndNeutralValuesForOtherNames)
{
    install(left_right);
    exits.attach(exits_path, scene_manager);
    std::vector<std::string> names;
    exits.exit_names(names);
    EXPECT_EQ(names, (std::vector<std::string>{"left", "right"}));
    EXPECT_EQ(exits.exit_at({15, 25}, false, false), "left");
    // The last point inside: the exit starts at (10, 20) and measures 100 by 50, so its far edges
    // are 110 and 70, and both are exclusive.
    EXPECT_EQ(exits.exit_at({109, 69}, false, false), "left");
    EXPECT_EQ(exits.exit_at({110, 25}, false, false), ""); // the right edge is outside
    EXPECT_EQ(exits.exit_at({200, 200}, false, false), "");
    EXPECT_EQ(exits.exit_at({550, 30}, false, false), "right");
    // Without a cursor key the name is built from "exit_scene_" and the exit's own name.
    EXPECT_EQ(exits.cursor("left"), "exit_scene_left");
    EXPECT_EQ(exits.cursor("right"), "exit_up");
    EXPECT_EQ(exits.target_scene("left"), "attic");
    EXPECT_EQ(exits.change_effect("left"), "fade");
    EXPECT_EQ(exits.change_effect("right"), "default");
    {
        // The style is a global setting, so its old value is kept and put back for the tests that
        // follow. "left" has no hard effect of its own, hence "default" while its plain effect is
        // "fade".
        const bool hard = cfg_hard_zoom_style();
        set_cfg_hard_zoom_style(true);
        EXPECT_EQ(exits.change_effect("left"), "default"); // the hard effect
        set_cfg_hard_zoom_style(hard);
    }
    // An exit without a level gets the largest int, while an unknown name gets the smallest, so
    // the two cases can be told apart.
    EXPECT_EQ(exits.deep_level("left"), INT32_MAX);
    // The array holds left, top, right and bottom, not a width and height: 10 + 100 and 20 + 50.
    EXPECT_EQ(exits.exit_rect("left"), (std::array<int, 4>{10, 20, 110, 70}));
    ASSERT_NE(exits.exit_actions("left"), nullptr);
    EXPECT_TRUE(exits.is_exit_enabled("left"));

    EXPECT_EQ(exits.cursor("nope"), "");
    EXPECT_EQ(exits.target_scene("nope"), "");
    EXPECT_EQ(exits.change_effect("nope"), "");
    EXPECT_EQ(exits.deep_level("nope"), INT32_MIN);
    EXPECT_EQ(exits.exit_rect("nope"), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(exits.hint_offset("nope").x(), 0);
    EXPECT_EQ(exits.exit_actions("nope"), nullptr);
    EXPECT_FALSE(exits.is_exit_enabled("nope"));
    EXPECT_FALSE(exits.is_over_container("nope"));

    // An edit of the position moves the exit; emptying "rects" removes every exit at once.
    set(std::string(exits_path) + "/left", "position", "300; 300");
    // Only the position was edited; the size stays 100 by 50, so the exit now spans 300 to 400 and
    // 300 to 350.
    EXPECT_EQ(exits.exit_at({305, 305}, false, false), "left");
    set(exits_path, "rects", "");
    // The vector still holds both names from the first call, so this also checks that exit_names()
    // replaces its contents and does not append.
    exits.exit_names(names);
    EXPECT_TRUE(names.empty());

    // Detached, the records stay for queries; without bindings edits no longer reach them.
    set(exits_path, "rects", "left");
    // Naming "left" again brought the exit back at its edited position, since that edit stayed in
    // the tree. It is this record that has to outlive detach().
    exits.detach();
    EXPECT_EQ(exits.exit_at({305, 305}, false, false), "left");
    set(exits_path, "rects", "");
    EXPECT_EQ(exits.exit_at({305, 305}, false, false), "left");
}

// A scene without its own keys takes them from the common node, an exit's missing keys from the
// common node of its name, and the defaults where both lack them.
// The property editor offers each exit's choices: the scenes for its target, the effects for both
// effect keys and the condition names on its conditions node.
TEST_F(SceneExits, TheEditorOffersTheScenesEffectsAndConditionsOfEachExit)
{
    install(left_right);
    // The registry is global. It is made before attach(), so that the choices of the exits read
    // there can be found in it, and the guard drops it at the end of the test.
    tovak::properties::create_selecter_registry();
    testsupport::OnScopeExit drop([] { tovak::properties::destroy_selecter_registry(); });
    exits.attach(exits_path, scene_manager);
    const tovak::properties::SelecterRegistry& choices = *tovak::properties::selecter_registry();
    for (const std::string exit : {"left", "right"}) {
        const std::string path = std::string(exits_path) + "/" + exit;
        EXPECT_EQ(tovak::properties::find_value_selecter(choices, path, "exit_to_scene"),
                  ScenesPropertyValueSelecter::instance())
            << exit;
        // The condition choices hang on the child node "conditions", not on the exit node where
        // the scene and effect choices are found.
        EXPECT_EQ(tovak::properties::find_value_selecter(choices, path + "/conditions", "conditions"),
                  ConditionsPropertyValueSelecter::instance())
            << exit;
        EXPECT_TRUE(tovak::properties::find_value_selecter(choices, path, "change_scene_effect")) << exit;
        EXPECT_TRUE(tovak::properties::find_value_selecter(choices, path, "change_scene_effect_hard")) << exit;
    }
}

TEST_F(SceneExits, MissingKeysComeFromTheCommonTemplate)
{
    install(R"(<root><scenes><s1><exit_rects><door dimensions="10; 10"/></exit_rects></s1></scenes></root>)",
            R"(<root><common><exit_rects rects="door; hatch">
                 <door position="5; 6" exit_to_scene="cellar" cursor="exit_down" deep_level="7"/>
               </exit_rects></common></root>)");
    exits.attach(exits_path, scene_manager);
    std::vector<std::string> names;
    exits.exit_names(names);
    // The scene's node has no "rects", so the list comes from the common node, including "hatch",
    // for which the scene has no node at all.
    EXPECT_EQ(names, (std::vector<std::string>{"door", "hatch"}));
    // One rectangle out of two trees: the size 10 by 10 is the scene's, the position (5, 6) the
    // template's, which gives 5 + 10 and 6 + 10.
    EXPECT_EQ(exits.exit_rect("door"), (std::array<int, 4>{5, 6, 15, 16}));
    EXPECT_EQ(exits.target_scene("door"), "cellar");
    EXPECT_EQ(exits.cursor("door"), "exit_down");
    EXPECT_EQ(exits.deep_level("door"), 7);
    // "hatch" is listed but has a node in neither tree, so its values are the defaults, the cursor
    // again built from the name.
    EXPECT_EQ(exits.cursor("hatch"), "exit_scene_hatch");
    EXPECT_EQ(exits.change_effect("hatch"), "default");
    EXPECT_EQ(exits.widescreen_mode(), "none");
}

// The same with the scene's node in the common tree itself: its template is a base of its node, so
// a later edit of the template reaches the exit.
TEST_F(SceneExits, TemplateInTheSameTree)
{
    // The scene tree stays empty here, and attach() below gets the common manager's id for the
    // scene path as well.
    install("<root/>", R"(<root><scenes><s1><exit_rects rects="door"><door dimensions="10; 10"/></exit_rects>
        </s1></scenes><common><exit_rects><door position="5; 6" exit_to_scene="cellar"/></exit_rects></common></root>)");
    exits.attach(exits_path, tovak::popcap::common_property_manager_id);
    EXPECT_EQ(exits.exit_rect("door"), (std::array<int, 4>{5, 6, 15, 16}));
    EXPECT_EQ(exits.target_scene("door"), "cellar");
    PopCapPropertyHolder common("root/common/exit_rects/door", tovak::popcap::common_property_manager_id);
    // The edit touches the template alone; the scene's own "door" node lacks the key and so goes
    // on taking the value from there.
    common.properties()->find_property("exit_to_scene")->set_value("attic");
    EXPECT_EQ(exits.target_scene("door"), "attic");
}

// "move" brings an exit in a side band of the wide picture into the 4:3 view.
TEST_F(SceneExits, MoveModeShiftsSideExitsIntoTheView)
{
    install(R"(<root><scenes><s1><exit_rects widescreen_mode="move" rects="a; b; c">
      <a position="10; 0" dimensions="50; 50"/><b position="1100; 0" dimensions="100; 50"/>
      <c position="500; 0" dimensions="50; 50"/></exit_rects></s1></scenes></root>)");
    // The offset has to be set before attach(), because exits are placed when they are read and
    // not when they are queried.
    screen.offset = 128;
    exits.attach(exits_path, scene_manager);
    // With an offset of 128 the left exit moves right, 10 + 128 = 138, and the right one moves
    // left, 1100 - 128 = 972. The one in the middle is in view already and keeps its 500.
    EXPECT_EQ(exits.exit_rect("a")[0], 138);
    EXPECT_EQ(exits.exit_rect("b")[0], 972);
    EXPECT_EQ(exits.exit_rect("c")[0], 500);
}

// On a wide screen "move" moves nothing and "own" takes the wide position; on 4:3 "own" takes the
// plain one.
TEST_F(SceneExits, WideScreenPositions)
{
    install(R"(<root><scenes><s1><exit_rects widescreen_mode="move" rects="a"><a position="10; 0" dimensions="50; 50"
      wide_position="300; 7"/></exit_rects></s1><s2><exit_rects widescreen_mode="own" rects="a">
      <a position="10; 0" dimensions="50; 50" wide_position="300; 7"/></exit_rects></s2></scenes></root>)");
    screen.offset = 128;
    const std::string own_path = "root/scenes/s2/exit_rects";
    exits.attach(own_path, scene_manager);
    // This holder read the "own" exits on the 4:3 screen, so the plain position counts and
    // wide_position is ignored.
    EXPECT_EQ(exits.exit_rect("a")[0], 10);
    {
        // From here to the end of the block the app is a wide one, so a second holder is needed to
        // read the same nodes under the other conditions.
        testsupport::HeadlessApp app(1280, 720);
        SceneExitRectsHolder wide(nullptr);
        wide.attach(exits_path, scene_manager);
        EXPECT_EQ(wide.exit_rect("a")[0], 10);
        // Attaching again to another path replaces what the holder had read: the same exit name
        // now answers with the values of the second scene.
        wide.attach(own_path, scene_manager);
        EXPECT_EQ(wide.exit_rect("a")[0], 300);
        EXPECT_EQ(wide.exit_rect("a")[1], 7);
        wide.detach();
    }
}

TEST_F(SceneExits, BorderLinkShiftsByHalfTheAlternativeWidth)
{
    install(R"(<root><scenes><s1><exit_rects rects="a; b; c; d">
      <a position="10; 0" side_h="left"/><b position="10; 0" side_h="right"/>
      <c position="10; 0" side_h="center"/><d position="10; 0" side_h="left" border_link_enabled="false"/>
      </exit_rects></s1></scenes></root>)");
    // The layout is 1280 - 1024 = 256 wider than the plain screen, and half of that, 128, is the
    // shift.
    screen.layout_width = 1280;
    exits.attach(exits_path, scene_manager);
    // A left link adds the shift, 10 + 128 = 138, and a right link takes it away, 10 - 128 = -118,
    // so a coordinate may well be negative. A centred exit and one with its link switched off stay
    // at 10.
    EXPECT_EQ(exits.exit_rect("a")[0], 138);
    EXPECT_EQ(exits.exit_rect("b")[0], -118);
    EXPECT_EQ(exits.exit_rect("c")[0], 10);
    EXPECT_EQ(exits.exit_rect("d")[0], 10);
    screen.layout_width = 1024;
    // A new layout width does not move exits that were read earlier, so they are read again; at
    // 1024 the shift is zero.
    exits.attach(exits_path, scene_manager);
    EXPECT_EQ(exits.exit_rect("a")[0], 10);
}

// Overlapping exits: the byte-wise smaller name wins; need_enabled skips a disabled one; the cache
// tests the conditions only when the exit under the point changes; the container flag filters.
TEST_F(SceneExits, OverlapsConditionsAndCache)
{
    install(R"(<root><scenes><s1><exit_rects rects="b; a; Z; box">
      <a position="0; 0" dimensions="100; 100"><conditions conditions="off"/></a>
      <b position="0; 0" dimensions="100; 100"/>
      <Z position="500; 0" dimensions="10; 10" over_container="true"/>
      <box position="300; 0" dimensions="10; 10"/>
      </exit_rects></s1></scenes></root>)");
    exits.attach(exits_path, scene_manager);
    // "rects" lists b before a, so the answer follows the order of the names and not that of the
    // list. Being disabled does not matter while the last flag is false.
    EXPECT_EQ(exits.exit_at({5, 5}, false, false), "a");
    EXPECT_EQ(exits.exit_at({5, 5}, false, true), "b");
    EXPECT_FALSE(exits.is_exit_enabled("a"));

    // Earlier queries have tested conditions too, so the count starts afresh here.
    services->tests = 0;
    EXPECT_EQ(exits.exit_at({305, 5}, true, true), "box");
    EXPECT_EQ(exits.exit_at({306, 6}, true, true), "box");
    EXPECT_EQ(exits.exit_at({307, 7}, true, true), "box");
    // With the first flag true, three points inside the same exit cost a single test. The call
    // after it passes false and has the conditions tested again, although the exit has not
    // changed.
    EXPECT_EQ(services->tests, 1);
    EXPECT_EQ(exits.exit_at({307, 7}, false, true), "box");
    EXPECT_EQ(services->tests, 2);

    // The flag filters both ways: with no container open "Z" is hidden, and once one is open "Z"
    // answers and the ordinary "box" does not.
    EXPECT_EQ(exits.exit_at({505, 5}, false, false), "");
    services->open = true;
    EXPECT_EQ(exits.exit_at({505, 5}, false, false), "Z");
    EXPECT_EQ(exits.exit_at({305, 5}, false, false), "");
}

TEST_F(SceneExits, SavedBlockIsExactAndRoundTrips)
{
    install(R"(<root><scenes><s1><exit_rects rects="left">
      <left position="10; 20" dimensions="100; 50"/></exit_rects></s1></scenes></root>)");
    exits.attach(exits_path, scene_manager);
    const std::string bytes = saved(exits);
    // Four zero bytes, the length 9 and the nine letters make 17 bytes. The length is passed
    // explicitly because the zeros would otherwise end the literal at its first byte.
    const std::string condition_record = hex(std::string("\0\0\0\0\x09\0\0\0condition", 17));
    // Numbers are little-endian words and texts carry their length in front. In order: block
    // version 0, one exit, its name, record version 2, an empty target, both effects, the
    // 15-letter cursor, then x 10, y 20, width 100, height 50, the hint offset 0, 0 and an action
    // count of 0.
    const std::string head = "00000000"
                             "01000000"
                             "04000000" +
                             hex("left") +
                             "02000000"
                             "00000000"
                             "07000000" +
                             hex("default") + "07000000" + hex("default") + "0F000000" + hex("exit_scene_left") +
                             "0A000000"
                             "14000000"
                             "64000000"
                             "32000000"
                             "00000000"
                             "00000000"
                             "00000000";
    EXPECT_EQ(hex(bytes).substr(0, head.size()), head);
    // The deep level closes the record: the default 7FFFFFFF, lowest byte first.
    EXPECT_EQ(hex(bytes.substr(bytes.size() - 4)), "FFFFFF7F");
    EXPECT_NE(hex(bytes).find(condition_record), std::string::npos);

    SceneExitRectsHolder back(nullptr);
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    // This holder was never attached, so whatever it answers below can only come from the stream.
    back.load(in);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(saved(back), bytes);
    EXPECT_EQ(back.exit_rect("left"), (std::array<int, 4>{10, 20, 110, 70}));
}

namespace {

// A hand-made block of one exit "e" with the record version, the action count words and the tail.
std::string block(int32_t record_version, const std::string& action_count, bool deep_level, int32_t block_version = 0,
                  std::array<int32_t, 6> numbers = {1, 2, 3, 4, 5, 6})
{
    // Writes the fields in the order load() expects them. The action count arrives as ready bytes,
    // so a test can pass counts that do not fit the single action that follows.
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    out.write_i32_le(block_version);
    out.write_i32_le(1);
    out.write_string("e");
    out.write_i32_le(record_version);
    out.write_string("t");
    out.write_string("fade");
    // The hard effect exists from record version 1 on; version 0 goes straight from the effect to
    // the cursor.
    if (record_version > 0)
        out.write_string("zoom");
    out.write_string("c");
    for (int32_t v : numbers)
        out.write_i32_le(v);
    std::string text = buf.str() + action_count;
    // The part behind the count gets a buffer of its own, since the raw count has to be put
    // between the two halves.
    std::stringbuf tail;
    tovak::io::OStream rest(&tail);
    NamedProperties action(BasicStrDup(std::string("show_object")));
    action.set_text(BasicStrDup(std::string("name")), "key");
    write_named_properties_ptr(rest, std::make_shared<NamedProperties>(action));
    write_named_properties(rest, NamedProperties(BasicStrDup(std::string("condition"))));
    // The level belongs to records of version 2, so callers pass false for the older ones.
    if (deep_level)
        rest.write_i32_le(9);
    return text + tail.str();
}

// Copies the number's bytes as they lie in memory, which matches write_i32_le() on a little-endian
// machine.
std::string word(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

} // namespace

TEST_F(SceneExits, OlderRecordsAndTheLongCountForm)
{
    struct Case {
        int32_t version;
        std::string count;
        bool deep_level;
        std::string hard_effect;
        int32_t expected_deep_level;
    };
    // The last case has the long form: -2 stands where the count would be and the real count
    // follows it. Fields that an old version lacks load as an empty hard effect and as the largest
    // level.
    for (const Case& c : {Case{2, word(1), true, "zoom", 9}, Case{1, word(1), false, "zoom", INT32_MAX},
                          Case{0, word(1), false, "", INT32_MAX}, Case{2, word(-2) + word(1), true, "zoom", 9}}) {
        SCOPED_TRACE(c.version);
        std::stringbuf buf(block(c.version, c.count, c.deep_level));
        tovak::io::IStream in(&buf);
        SceneExitRectsHolder back(nullptr);
        back.load(in);
        ASSERT_TRUE(in.good());
        ASSERT_EQ(back.exits().count("e"), 1u);
        const auto& e = *back.exits().at("e");
        EXPECT_EQ(e.hard_effect, c.hard_effect);
        EXPECT_EQ(e.effect, "fade");
        EXPECT_EQ(e.deep_level, c.expected_deep_level);
        // The six numbers are x, y, width, height and the hint offset, so the far edges are 1 + 3
        // and 2 + 4, and the hint's y is the sixth.
        EXPECT_EQ(back.exit_rect("e"), (std::array<int, 4>{1, 2, 4, 6}));
        EXPECT_EQ(back.hint_offset("e").y(), 6);
        ASSERT_EQ(e.actions.size(), 1u);
        ASSERT_TRUE(e.actions[0]);
        EXPECT_EQ(e.actions[0]->name.str(), std::string("show_object"));
    }
}

TEST_F(SceneExits, NewerVersionsAndBadCountsAreRefused)
{
    // Record version 3 and block version 1 are each one above what load() knows. Both throw,
    // unlike the bad counts below, which only fail the stream.
    for (const std::string& bytes : {block(3, word(1), true), block(2, word(1), true, 1)}) {
        std::stringbuf buf(bytes);
        tovak::io::IStream in(&buf);
        SceneExitRectsHolder back(nullptr);
        EXPECT_THROW(back.load(in), tovak::io::IOVersionException);
    }
    // A negative count, counts larger than the bytes left could hold, and a marker followed by
    // another marker, which does not count as a number.
    for (const std::string& count : {word(-1), word(0x7fffffff), word(-2) + word(-2), word(-2) + word(100000)}) {
        std::stringbuf buf(block(2, count, true));
        tovak::io::IStream in(&buf);
        SceneExitRectsHolder back(nullptr);
        back.load(in);
        EXPECT_FALSE(in.good());
        // The exit whose actions could not be read is not kept, not even with the fields that came
        // before them.
        EXPECT_TRUE(back.exits().empty());
    }
    // Here the number of exits itself is far too large, and the block ends right behind it.
    std::stringbuf buf(word(0) + word(50000000));
    tovak::io::IStream in(&buf);
    SceneExitRectsHolder back(nullptr);
    back.load(in);
    EXPECT_FALSE(in.good());
}

// Saved numbers may be anything: the far edges of a rectangle stop at the limits of an int.
TEST_F(SceneExits, SavedRectanglesAtTheLimits)
{
    const std::string bytes = block(2, word(1), true, 0, {INT32_MAX - 5, INT32_MIN + 5, 100, -100, 0, 0});
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    SceneExitRectsHolder back(nullptr);
    back.load(in);
    ASSERT_TRUE(in.good());
    // INT32_MAX - 5 + 100 would overflow and stops at INT32_MAX; INT32_MIN + 5 - 100 stops at
    // INT32_MIN in the same way.
    EXPECT_EQ(back.exit_rect("e"), (std::array<int, 4>{INT32_MAX - 5, INT32_MIN + 5, INT32_MAX, INT32_MIN}));
    // The x is within the exit, but with a negative height the bottom lies above the top and no y
    // can be inside.
    EXPECT_EQ(back.exit_at({INT32_MAX - 1, 0}, false, false), "");
}

// An exit's input mask, looked up once the scene has its resources, decides by its pixels; pending
// takes of the list of objects to find hide every exit.
TEST_F(SceneExits, InputMasksAndPendingTakes)
{
    install(R"(<root><scenes><s1><exit_rects rects="m">
      <m position="100; 100" dimensions="5; 5"/></exit_rects></s1></scenes></root>)");
    services->mask = std::make_shared<Mask>();
    uint32_t* bits = services->mask->GetBits();
    // The mask is opaque all over except for pixel (2, 2). At 10 by 10 it is larger than the
    // exit's 5 by 5 rectangle, so the two disagree both inside and outside that rectangle.
    std::fill(bits, bits + 100, 0xFF000000u);
    bits[2 * 10 + 2] = 0;
    services->mask->BitsChanged();
    services->list = std::make_shared<Plain>();
    exits.attach(exits_path, scene_manager);

    EXPECT_EQ(exits.exit_at({102, 102}, false, false), "m"); // no resources yet: the rectangle
    EXPECT_EQ(exits.exit_at({107, 107}, false, false), "");
    EXPECT_TRUE(services->looked_up.empty());
    services->resources = true;
    // Point minus position gives the pixel: (7, 7) is opaque and hits although it lies outside the
    // rectangle, (2, 2) is the hole, and x = 10 is beyond the mask.
    EXPECT_EQ(exits.exit_at({107, 107}, false, false), "m");
    EXPECT_EQ(exits.exit_at({102, 102}, false, false), "");
    EXPECT_EQ(exits.exit_at({110, 100}, false, false), "");
    // One entry after three queries: the image is fetched once and then kept. Its id is built
    // around the exit's name.
    EXPECT_EQ(services->looked_up, std::vector<std::string>{"inputs/exit_rect_m_input"});

    services->pending = true;
    EXPECT_EQ(exits.exit_at({107, 107}, false, false), "");
    // The pending flag stays true. The exit answers again only because the last owner of the list
    // object is gone.
    services->list.reset(); // the holder keeps only a weak pointer
    EXPECT_EQ(exits.exit_at({107, 107}, false, false), "m");
}

// A scene in an attached game reads its exits again when the window is made again.
TEST_F(SceneExits, MakeAppWindowReadsTheExitsAgain)
{
    install(left_right);
    tovak::popcap_game::kr_engine::KestrelRoadGameSession session(dir.path());
    auto game = std::make_shared<PlainGame>();
    auto scene = std::make_shared<PlainScene>("s1");
    game->add_game_object(scene);
    session.attach_game(game, false);
    {
        // The inner block ends the holder's life before the game is detached from the session.
        SceneExitRectsHolder holder(scene.get());
        holder.attach(exits_path, scene_manager);
        EXPECT_EQ(holder.exit_rect("left")[0], 10);
        screen.offset = 128;
        PopCapPropertyHolder editor(exits_path, scene_manager);
        // Neither XML tree has this key, yet the property can be found once the holder is
        // attached.
        editor.properties()->find_property("widescreen_mode")->set_value("move");
        EXPECT_EQ(holder.exit_rect("left")[0], 10); // placed when read
        session.actions_dispatcher().dispatch(logic::BaseAction(ids::make_app_window));
        EXPECT_EQ(holder.exit_rect("left")[0], 138);
        holder.detach();
        // Nothing is compared here: the action merely has to pass through the dispatcher after the
        // holder has let go.
        session.actions_dispatcher().dispatch(logic::BaseAction(ids::make_app_window));
    }
    session.detach_game();
}

// Older data kept the lists and their entries on the exit node: they move below the child nodes,
// once; the old attribute gets the link flag.
TEST_F(SceneExits, OldListsMoveBelowTheirChildNodes)
{
    // "showx" stands in neither list and begins with the name of a listed entry, so a match by
    // prefix would wrongly move it.
    install(R"(<root><scenes><s1><exit_rects rects="e"><e actions="show; play" conditions="c1">
      <show name="key"><inner flag="true"/></show><play sound="door"/><c1 keys="opened"/><showx name="no"/>
      </e></exit_rects></s1></scenes></root>)");
    const std::string exit = std::string(exits_path) + "/e";
    // Each call handles one list: the first moves "show" and "play", the second "c1".
    SceneExitRectsHolder::migrate_exit_list(exit, scene_manager, "actions");
    SceneExitRectsHolder::migrate_exit_list(exit, scene_manager, "conditions");
    PopCapPropertyHolder actions(exit + "/actions", scene_manager);
    EXPECT_EQ(actions.value("actions", "-"), "show; play");
    EXPECT_EQ(PopCapPropertyHolder(exit + "/actions/show", scene_manager).value("name", "-"), "key");
    // The whole subtree moves along, not only the entry's own attributes.
    EXPECT_EQ(PopCapPropertyHolder(exit + "/actions/show/inner", scene_manager).value("flag", "-"), "true");
    EXPECT_EQ(PopCapPropertyHolder(exit + "/actions/play", scene_manager).value("sound", "-"), "door");
    EXPECT_EQ(PopCapPropertyHolder(exit + "/conditions/c1", scene_manager).value("keys", "-"), "opened");
    PopCapPropertyHolder old(exit, scene_manager);
    EXPECT_TRUE(old.properties()->find_property("actions")->is_converted());
    auto* manager = PropertyManagerSelecter::instance()->manager(scene_manager);
    EXPECT_FALSE(manager->find(exit + "/actions/showx"));

    // A child that has its list already keeps it.
    set(exit, "actions", "other");
    // The old attribute now reads "other", so a second run that copied it again would show up in
    // the child's list.
    SceneExitRectsHolder::migrate_exit_list(exit, scene_manager, "actions");
    EXPECT_EQ(actions.value("actions", "-"), "show; play");
}

// Every cut of a saved block fails the stream and keeps only whole exits.
TEST_F(SceneExits, TruncatedBlocksFailCleanly)
{
    install(left_right);
    exits.attach(exits_path, scene_manager);
    const std::string bytes = saved(exits);
    // The loop stops before the full length, so at least one byte is always lost. With two exits
    // in the block, the second can then never be whole, hence at most one is kept.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::stringbuf buf(bytes.substr(0, cut));
        tovak::io::IStream in(&buf);
        SceneExitRectsHolder back(nullptr);
        back.load(in);
        EXPECT_FALSE(in.good()) << cut;
        EXPECT_LE(back.exits().size(), 1u) << cut;
    }
}

// The sample game's hall leads to the attic through the exit in its parameters, with the common
// node beside it.
TEST(SceneExitsDemo, TheHallHasAnExitToTheAttic)
{
    // The package has to be mounted first, because the paths of the two XML files below are looked
    // up in it.
    logictest::DemoPackages demo;
    ASSERT_TRUE(demo.mounted());
    auto selecter = std::make_shared<PropertyManagerSelecter>();
    ASSERT_TRUE(selecter->add(tovak::popcap::common_property_manager_id, "xml/properties.xml"));
    ASSERT_TRUE(selecter->add("hall_level", "xml/levels/hall.xml"));
    PropertyManagerSelecter::set_instance(selecter);
    {
        SceneExitRectsHolder exits(nullptr);
        exits.attach("root/scenes/hall/params/exit_rects", "hall_level"); // where the scene reads them
        EXPECT_EQ(exits.target_scene("to_attic"), "attic");
        EXPECT_EQ(exits.change_effect("to_attic"), "fade");
        const std::array<int, 4> rect = exits.exit_rect("to_attic");
        EXPECT_GT(rect[2], rect[0]);
        // The top left corner belongs to the exit. No fixture runs here and no services are
        // installed, and the exit still counts as enabled.
        EXPECT_EQ(exits.exit_at({rect[0], rect[1]}, false, true), "to_attic");
        // The name would give "exit_scene_to_attic", so this cursor must come from the game's
        // data.
        EXPECT_EQ(exits.cursor("to_attic"), "exit_scene_up");
    }
    // The holder went out of scope with the block above, before its managers are let go here.
    PropertyManagerSelecter::set_instance(nullptr);
}
