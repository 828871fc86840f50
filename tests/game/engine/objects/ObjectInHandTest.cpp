/*
 * Checks how an object that can be carried picks the actions to run when it is released, how it is
 * saved and loaded, and which cursor it asks for. The tests build harness scenes from XML strings
 * and start the objects in them. A release appends to the scene's event list, so the list is
 * cleared before each look. The hooks for conditions, message boxes and design mode outlast a
 * test, so the test that sets one puts it back.
 */
#include "game/engine/objects/ObjectInHandSceneObject.h"
#include "game/engine/objects/ObjectSceneHooks.h"
#include "game/engine/objects/SceneObjectFactory.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "tovak/io/OStream.h"
#include "win32/MessageBox.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace objectstest;

namespace {

// With the key put at (100, 100) its 20 x 20 picture spans 100 to 119 on both axes. It crosses
// both the table's (90 to 129) and the shelf's (95 to 134), so the deep level has to decide
// between them.
const char* use_on_scene =
    "<root><scenes><s1><objects>"
    "<key position=\"100; 100\" cursor=\"active_object\">"
    "<use_on_objects objects=\"table; shelf\">"
    "<table actions=\"a1\"><a1/></table><shelf actions=\"a2\"><a2/></shelf>"
    "<any_click actions=\"a3\"><a3/></any_click><default actions=\"a4\" keep_in_hand=\"true\"><a4/></default>"
    "</use_on_objects></key>"
    "<table position=\"90; 90\" deep_level=\"10\"/><shelf position=\"95; 95\" deep_level=\"20\"/>"
    "</objects></s1></scenes></root>";

struct UseOnScene {
    UseOnScene() : h(use_on_scene)
    {
        h.scene->resources->images["key"] = opaque_image(20, 20);
        h.scene->resources->images["table"] = opaque_image(40, 40);
        h.scene->resources->images["shelf"] = opaque_image(40, 40);
        key = std::make_shared<ObjectInHandSceneObject>("key", 30);
        table = std::make_shared<MaterialSceneObject>("table", 10);
        shelf = std::make_shared<MaterialSceneObject>("shelf", 20);
        h.add_and_start(table);
        h.add_and_start(shelf);
        h.add_and_start(key);
    }
    // Moves the key by its renderable and empties the event list, so the next comparison sees the
    // actions of one release and not those of the release before.
    void drop_at(int x, int y)
    {
        key->renderable()->set_position(math::Point2<int>(x, y));
        h.scene->events.clear();
    }
    Harness h;
    std::shared_ptr<ObjectInHandSceneObject> key;
    std::shared_ptr<MaterialSceneObject> table, shelf;
};

} // namespace

// The return value tells whether the object leaves the hand: true after a target's action, false
// when the default entry has keep_in_hand="true".
TEST(ObjectInHand, ReleaseRunsTheLowestCrossedTargetThenAnyClick)
{
    UseOnScene s;
    std::vector<std::string> names;
    s.key->use_on_names(names);
    EXPECT_EQ(names, (std::vector<std::string>{"any_click", "default", "shelf", "table"}));

    // Table at level 10 and shelf at 20 are both crossed; the lower level wins, so a1 runs and a2
    // does not, and any_click's a3 follows.
    s.drop_at(100, 100);
    EXPECT_TRUE(s.key->use_on_objects());
    EXPECT_EQ(s.h.scene->events, (std::vector<std::string>{"custom_action a1", "custom_action a3"}));

    // Nothing lies at (500, 500), so the default entry's a4 stands in for a target's action, and
    // a3 still follows.
    s.drop_at(500, 500);
    EXPECT_FALSE(s.key->use_on_objects());
    EXPECT_EQ(s.h.scene->events, (std::vector<std::string>{"custom_action a4", "custom_action a3"}));

    s.table->hide();
    s.drop_at(100, 100);
    EXPECT_TRUE(s.key->use_on_objects());
    EXPECT_EQ(s.h.scene->events, (std::vector<std::string>{"custom_action a2", "custom_action a3"}));
}

TEST(ObjectInHand, WithoutUseOnNodeNothingRunsAndItLeavesTheHand)
{
    Harness h("<root><scenes><s1><objects><key/></objects></s1></scenes></root>");
    h.scene->resources->images["key"] = opaque_image(20, 20);
    auto key = std::make_shared<ObjectInHandSceneObject>("key", 0);
    h.add_and_start(key);
    h.scene->events.clear();
    EXPECT_TRUE(key->use_on_objects());
    EXPECT_TRUE(h.scene->events.empty());
    // Outside any scene a name not yet looked up keeps the object in the hand.
    ObjectInHandSceneObject loose("loose", 0);
    EXPECT_TRUE(loose.use_on_objects());
}

TEST(ObjectInHand, SavedFormAndRenderLayer)
{
    UseOnScene s;
    s.key->take_into_hand();
    EXPECT_EQ(s.key->render_layer(), 1);
    EXPECT_EQ(s.key->saved_render_layer(), 0);
    const std::string form = hex(saved(*s.key));
    std::stringbuf buffer;
    tovak::io::OStream out(&buffer);
    // The qualified call bypasses the override and writes the base class part alone, whose length
    // is needed to find the fields behind it.
    s.key->MaterialSceneObject::save(out);
    const std::string material = hex(buffer.str());
    // Two hex digits stand for one byte, so the first 8 digits are a 32-bit 2 with the low byte
    // first, and the base class part starts at digit 8.
    ASSERT_EQ(form.substr(0, 8), "02000000");
    EXPECT_EQ(form.substr(8, material.size()), material);
    // The conditions record (none: the key has no "/can_take"), then the entries in key order.
    std::stringbuf record_buffer;
    tovak::io::OStream record_out(&record_buffer);
    write_named_properties(record_out, NamedProperties());
    const std::string record = hex(record_buffer.str());
    const std::string rest = form.substr(8 + material.size());
    EXPECT_EQ(rest.substr(0, record.size()), record);
    EXPECT_EQ(rest.substr(record.size(), 8), "04000000");
    // A string is its 32-bit length and then its characters: 8 digits for the 9, then 2 * 9 = 18
    // for "any_click", the first of the four names in sort order.
    EXPECT_EQ(rest.substr(record.size() + 8, 8 + 2 * 9), "09000000" + hex("any_click"));
    EXPECT_EQ(rest.substr(rest.size() - 8), "00000000");

    // Loading puts the object back out of the hand, on its old layer.
    auto back = std::make_shared<ObjectInHandSceneObject>();
    bool good = false;
    load_from(*back, saved(*s.key), &good);
    EXPECT_TRUE(good);
    EXPECT_EQ(back->render_layer(), 0);
    EXPECT_EQ(back->use_on_entries().size(), 4u);
    EXPECT_TRUE(back->use_on_entries().at("default")->keep_in_hand);
    // back is out of the hand and the key still in it, yet both must save to the same bytes.
    EXPECT_EQ(hex(saved(*back)), hex(saved(*s.key)).substr(0, form.size() - 8) + "00000000");

    // Every cut fails the stream; an entry count beyond the bytes left is refused at once.
    const std::string bytes = saved(*s.key);
    // n stops one short of the full length, so each prefix lacks at least one byte. A new object
    // each time keeps a partial load from affecting the next.
    for (size_t n = 0; n < bytes.size(); ++n) {
        ObjectInHandSceneObject o;
        bool cut_good = true;
        load_from(o, bytes.substr(0, n), &cut_good);
        EXPECT_FALSE(cut_good) << n;
    }
    std::string huge = hex(bytes);
    const size_t at = record.size() + 8 + material.size();
    // Low byte first this is 0x7FFFFFFF, the largest signed 32-bit value, so a check for a
    // negative count would not catch it.
    huge.replace(at, 8, "FFFFFF7F");
    ObjectInHandSceneObject o;
    bool huge_good = true;
    load_from(o, unhex(huge), &huge_good);
    EXPECT_FALSE(huge_good);
    EXPECT_TRUE(o.use_on_entries().empty());
}

TEST(ObjectInHand, CursorFollowsTakeConditionsAndDraggingCursor)
{
    Harness h("<root><scenes><s1><objects><key><can_take conditions=\"has_lamp\"/></key><pen/></objects>"
              "</s1></scenes></root>");
    auto key = std::make_shared<ObjectInHandSceneObject>("key", 0);
    auto pen = std::make_shared<ObjectInHandSceneObject>("pen", 0);
    h.add_and_start(key);
    h.add_and_start(pen);
    EXPECT_EQ(key->can_take_conditions().values.at(tovak::BasicStrDup("conditions")).str(), "has_lamp");
    bool held = false;
    // The lambda reads held by reference, so changing the variable changes the answer; the old
    // test has to be back before held goes out of scope.
    ConditionsTest old = set_conditions_test([&](const NamedProperties&, logic::BaseScene*) { return held; });
    EXPECT_FALSE(key->can_take());
    EXPECT_EQ(key->cursor_name().str(), "normal");
    held = true;
    EXPECT_EQ(key->cursor_name().str(), "active_object");
    set_conditions_test(old);

    ObjectInHandSceneObject::forget_dragging_cursor();
    h.scene->resources->images["cursors/dragging"] = opaque_image(2, 2);
    pen->set_state("in_hand");
    EXPECT_EQ(pen->cursor_name().str(), "dragging");
    h.scene->resources->images.erase("cursors/dragging");
    EXPECT_EQ(pen->cursor_name().str(), "dragging"); // looked up once per run
    ObjectInHandSceneObject::forget_dragging_cursor();
    EXPECT_EQ(pen->cursor_name().str(), "active_object");
}

TEST(ObjectInHand, DesignModeWarnsOnceOfAnObjectAtTheSameLevel)
{
    Harness h("<root><scenes><s1><objects><key place_back=\"false\"/><rug/></objects></s1></scenes></root>");
    std::vector<std::string> boxes;
    auto old = win32::set_message_box_hook([&](const win32::MessageBoxRequest& r) {
        boxes.push_back(r.caption + "|" + r.text);
        return win32::IDOK;
    });
    override_design_mode(1);
    auto key = std::make_shared<ObjectInHandSceneObject>("key", 5);
    auto rug = std::make_shared<RenderableSceneObject>("rug", 5);
    h.add_and_start(rug);
    h.add_and_start(key);
    key->update(0.1f);
    key->update(0.1f);
    // Both overrides are undone ahead of ASSERT_EQ, which leaves the test at once when it fails.
    override_design_mode(-1);
    win32::set_message_box_hook(old);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].substr(0, 8), "Warning|");
    EXPECT_NE(boxes[0].find("rug"), std::string::npos);
    EXPECT_NE(boxes[0].find("( key )"), std::string::npos);
}

TEST(ObjectInHand, FactoryBuildsItForItsType)
{
    // The factories must be registered before a node's object_type can pick a class.
    register_scene_object_factories();
    Harness h("<root><scenes><s1><objects><key object_type=\"object_in_hand\"/></objects></s1></scenes></root>");
    SceneObjects out;
    create_scene_object_by_name("s1", "key", out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(dynamic_cast<ObjectInHandSceneObject*>(out[0].get()), nullptr);
}
