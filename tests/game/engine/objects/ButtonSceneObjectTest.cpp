/*
 * Sends pointer and touch events straight to a button and checks the look it shows and the actions
 * it runs. The fixture gives the button its pictures, starts it in a small scene and listens for
 * the open event, so that this event and the scene's custom actions end up in one ordered list. A
 * press only arms the button; the click or the lifted finger over it runs the actions. Saving,
 * disabling and the listing of its pictures are covered as well.
 */
#include "game/engine/objects/ButtonSceneObject.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/objects/SceneObjectRenderable.h"

#include "game/logic/LuaGameWrapper.h"

#include "support/engine/objects/ObjectsHarness.h"

#include <gtest/gtest.h>

using namespace objectstest;

namespace {

// The selected look is shifted by (0, 2), so that a press can be seen in the drawn position as
// well as in the picture.
const char* button_scene = "<root><scenes><s1><objects><btn position=\"100; 50\" dimensions=\"40; 20\">"
                           "<button state_offset_selected=\"0; 2\"><actions actions=\"go\"><go/></actions></button>"
                           "</btn></objects></s1></scenes></root>";

// Members are destroyed in reverse order, so the listener goes before the harness whose dispatcher
// it is registered with. Keep it declared after the harness.
struct Button {
    explicit Button(const char* xml = button_scene) : h(xml)
    {
        h.scene->resources->images["btn"] = opaque_image(40, 20);
        h.scene->resources->images["buttons/btn_active"] = opaque_image(40, 20);
        h.scene->resources->images["buttons/btn_selected"] = opaque_image(40, 20);
        btn = std::make_shared<ButtonSceneObject>("btn", 0);
        h.add_and_start(btn);
        opens = std::make_unique<logic::PacketActionRegistrator>(&h.dispatcher());
        opens->add(logic::ActionId("game_button_open"), [this](const logic::BaseAction& a) {
            // The cast is unchecked: it relies on this id being sent with a TextEvent.
            h.scene->events.push_back("open " + static_cast<const logic::TextEvent&>(a).text);
        });
        // Drops what the start itself recorded, so a test sees just the effects of its own input.
        h.scene->events.clear();
    }
    // Leaves out the entries that begin with "click", so a test compares the open event and the
    // actions and nothing else.
    std::vector<std::string> runs() const
    {
        std::vector<std::string> out;
        for (const auto& e : h.scene->events)
            if (e.rfind("click", 0) != 0)
                out.push_back(e);
        return out;
    }
    Harness h;
    std::shared_ptr<ButtonSceneObject> btn;
    std::unique_ptr<logic::PacketActionRegistrator> opens;
};

} // namespace

TEST(ButtonSceneObject, OverPressAndClickShowTheirLooksAndRunTheActionsOnce)
{
    Button b;
    auto* r = dynamic_cast<SceneObjectRenderable*>(b.btn->renderable().get());
    ASSERT_TRUE(r);
    b.btn->on_mouse_over();
    EXPECT_EQ(b.btn->shown_state(), "active");
    b.btn->on_press({110, 55});
    EXPECT_EQ(b.btn->shown_state(), "selected");
    // The offset moves the picture alone, 50 + 2 = 52; the button's own position stays, and so
    // does the place where it can be hit.
    EXPECT_EQ(r->int_position(), math::Point2<int>(100, 52));
    EXPECT_EQ(b.btn->position(), math::Point2<int>(100, 50));
    // Sliding off and back on with the button held keeps the press alive, so the look is still
    // "selected" and the click below counts.
    b.btn->on_mouse_leave();
    b.btn->on_mouse_over();
    EXPECT_EQ(b.btn->shown_state(), "selected");
    b.btn->on_click({110, 55});
    EXPECT_EQ(b.runs(), (std::vector<std::string>{"open btn", "custom_action go"}));
    EXPECT_EQ(b.btn->shown_state(), "active");
    EXPECT_EQ(r->int_position(), math::Point2<int>(100, 50));
    // A click that misses runs nothing.
    b.h.scene->events.clear();
    b.btn->on_press({110, 55});
    // Released outside the 40 by 20 box, the press is given up. The look falls back to the plain
    // one and not to "active", as the pointer is no longer over the button.
    b.btn->on_click({500, 500});
    EXPECT_TRUE(b.runs().empty());
    EXPECT_EQ(b.btn->shown_state(), "");
}

TEST(ButtonSceneObject, DisabledByKeyOrByCodeAndKeptOverASave)
{
    Button keyed("<root><scenes><s1><objects><btn dimensions=\"40; 20\"><button enabled=\"false\"/></btn>"
                 "</objects></s1></scenes></root>");
    EXPECT_EQ(keyed.btn->shown_state(), "disabled");
    EXPECT_EQ(keyed.btn->cursor_name().str(), "normal");
    // A disabled button doesn't even take the press, so no later click could run its actions.
    keyed.btn->on_press({1, 1});
    EXPECT_FALSE(keyed.btn->pressed());

    Button b;
    b.btn->set_enabled(false);
    const std::string form = saved(*b.btn);
    // Just the version at the front and the last two bytes are pinned; what the base writes
    // between them may grow without touching this test.
    EXPECT_EQ(hex(form.substr(0, 4)), "01000000");
    EXPECT_EQ(hex(form.substr(form.size() - 2)), "0100");
    ButtonSceneObject loaded;
    bool good = false;
    load_from(loaded, form, &good);
    ASSERT_TRUE(good);
    EXPECT_FALSE(loaded.enabled());
    // Each shorter piece of the form, from no bytes up to all but the last, has to be reported as
    // bad, wherever the cut falls.
    for (size_t n = 0; n < form.size(); ++n) {
        ButtonSceneObject cut;
        load_from(cut, form.substr(0, n), &good);
        EXPECT_FALSE(good) << n;
    }
}

TEST(ButtonSceneObject, TouchesClickOnLiftAndAnEndWhileHiddenFreesTheButton)
{
    Button b;
    // The first finger down is the one followed. A second one on the same spot can neither take
    // over nor trigger the click when it lifts.
    b.btn->on_touch_begin(7, {110, 55});
    b.btn->on_touch_begin(8, {110, 55});
    b.btn->on_touch_end(8, {110, 55}); // not the followed finger
    EXPECT_TRUE(b.runs().empty());
    b.btn->on_touch_end(7, {110, 55});
    EXPECT_EQ(b.runs(), (std::vector<std::string>{"open btn", "custom_action go"}));
    // A touch ending while the button is hidden is forgotten; the next tap is followed.
    b.h.scene->events.clear();
    b.btn->on_touch_begin(3, {110, 55});
    b.btn->hide();
    // The end has to be heeded even while the button is hidden. If the id stayed 3, the button
    // would go on waiting for that finger and ignore the next tap. -1 means that no finger is
    // followed.
    b.btn->on_touch_end(3, {110, 55});
    EXPECT_EQ(b.btn->touch_id(), -1);
    b.btn->set_visible(true);
    b.btn->on_touch_begin(4, {110, 55});
    b.btn->on_touch_end(4, {110, 55});
    EXPECT_EQ(b.runs(), (std::vector<std::string>{"open btn", "custom_action go"}));
    // While input arrives as touches, the mouse does nothing.
    b.h.scene->events.clear();
    // The mode is global, so it is set back before the check and can't leak into other tests.
    set_touch_mode(true);
    b.btn->on_press({110, 55});
    b.btn->on_click({110, 55});
    set_touch_mode(false);
    EXPECT_TRUE(b.runs().empty());
}

// The looks under the pointer and under a press are listed with the button's own picture, so the
// scene's visible objects load them ahead of the first hover; a hidden button's go with the hidden.
TEST(ButtonSceneObject, ListsItsLooksWithItsOwnPicture)
{
    Button b;
    const auto kind_of = [](const RenderableSceneObject::ResourceList& list, const std::string& id) {
        for (const auto& [listed, kind] : list)
            if (listed.str() == id)
                return kind;
        // -1 marks an id that isn't in the list, so a missing entry can't pass for one of the
        // resource kinds.
        return -1;
    };
    RenderableSceneObject::ResourceList list;
    b.btn->collect_resources(list);
    // "btn_disabled" is listed even though the fixture has no such picture: the ids follow from
    // the button's name, not from what is there to load.
    for (const char* id : {"btn", "buttons/btn_active", "buttons/btn_selected", "buttons/btn_disabled"})
        EXPECT_EQ(kind_of(list, id), int(visible_objects_resources)) << id;
    b.btn->hide();
    // The list is emptied between the calls, or the search would find the entries of the first
    // call again.
    list.clear();
    b.btn->collect_resources(list);
    EXPECT_EQ(kind_of(list, "buttons/btn_active"), int(invisible_objects_resources));
}
