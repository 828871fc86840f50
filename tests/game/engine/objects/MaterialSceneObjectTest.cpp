/*
 * Drives material scene objects through hovers, clicks, state changes and saves, and checks what
 * the scene gets to see of it. A test builds a harness from a piece of level XML, registers the
 * pictures it needs, then adds and starts objects whose names match the elements. Clicks and
 * action lists end up as strings in the scene's event list, so the order of effects can be
 * compared as well as their presence. Saved forms are handled as byte strings, or as hex text
 * where single fields are compared or altered.
 */
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/ClickNotifyMaterialSceneObject.h"
#include "game/engine/objects/ColorSceneObjectRenderable.h"
#include "game/engine/objects/FadingImageRenderable.h"
#include "game/engine/objects/SceneObjectRenderable.h"

#include "game/engine/base/data/EngineConstants.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

using namespace objectstest;

namespace {

// Sends the action through the dispatcher, as a level's own action list would, instead of calling
// the object. With with_name false the record has no "name" text at all, which tests a request
// without a target.
void use_object(Harness& h, const std::string& name, bool with_name = true)
{
    NamedProperties record(tovak::BasicStrDup("use_material_scene_object"));
    if (with_name)
        record.set_text(tovak::BasicStrDup("name"), name);
    h.dispatcher().dispatch(logic::CustomActionEvent(record));
}

} // namespace

TEST(MaterialSceneObject, SavedFormAfterAHoverWithACursorAndABlink)
{
    Harness h("<root><scenes><s1><objects><drawer blink_enabled=\"true\"><actions actions=\"\"/></drawer>"
              "</objects></s1></scenes></root>");
    auto drawer = std::make_shared<MaterialSceneObject>("drawer", 0);
    h.add_and_start(drawer);
    drawer->set_cursor("hand");
    drawer->on_mouse_over();
    // The form is taken while the object is hovered and has a cursor, so these fields differ from
    // those of a fresh object.
    const std::string form = hex(saved(*drawer));
    std::stringbuf buffer;
    tovak::io::OStream out(&buffer);
    // The qualified call skips the override and writes the base part alone. Its length depends on
    // the object, so it is measured here and used to find where the derived part begins: at hex
    // digit 8 + base.size(), the 8 digits being the leading 4-byte number.
    drawer->RenderableSceneObject::save(out);
    const std::string base = hex(buffer.str());
    ASSERT_EQ(form.substr(0, 8), "06000000");
    EXPECT_EQ(form.substr(8, base.size()), base);
    EXPECT_EQ(form.substr(8 + base.size()),
              hex(unhex("01 04000000 68616E64 01 00 01 01000000 06000000 6E6F726D616C 00000000 00000000 "
                        "05000000 736D616C6C")));

    // It reads back as it was written; a hover saved with the game is closed at the next start.
    auto back = std::make_shared<MaterialSceneObject>();
    // Starts as false so that the check below passes only if load_from reports success itself.
    bool good = false;
    load_from(*back, saved(*drawer), &good);
    EXPECT_TRUE(good);
    EXPECT_EQ(back->cursor_name().str(), "hand");
    EXPECT_TRUE(back->hovered());
    // Saving the loaded object again compares the whole form, which also covers fields that no
    // getter above looks at.
    EXPECT_EQ(hex(saved(*back)), form);
}

TEST(MaterialSceneObject, TruncatedFormsFailTheStream)
{
    Harness h("<root><scenes><s1><objects><drawer><actions actions=\"show_object\"><show_object name=\"key\"/>"
              "</actions></drawer></objects></s1></scenes></root>");
    auto drawer = std::make_shared<MaterialSceneObject>("drawer", 0);
    h.add_and_start(drawer);
    drawer->set_cursor("hand");
    const std::string form = saved(*drawer);
    // Tries each proper prefix, from the empty form to one byte short. A new object is made for
    // each length, so nothing read from one cut can help the next, and n in the message tells
    // which length was accepted wrongly.
    for (size_t n = 0; n < form.size(); ++n) {
        MaterialSceneObject o;
        bool good = true;
        load_from(o, form.substr(0, n), &good);
        EXPECT_FALSE(good) << n;
    }
    // An action count beyond the bytes left is refused at once.
    MaterialSceneObject o;
    bool good = true;
    std::string huge = hex(form);
    // The entry is found by its text: the length 6, the state name "normal" and a count of 1, the
    // single show_object action of the level data. In hex that is 8 + 12 + 8 = 28 digits.
    const std::string normal_entry = "06000000" + hex("normal") + "01000000";
    const size_t at = huge.find(normal_entry);
    ASSERT_NE(at, std::string::npos);
    // The count is the last 8 digits of the entry, so it starts 20 digits after its beginning. The
    // new digits are the largest positive 32-bit number in little-endian order; the string keeps
    // its length, so the rest of the form stays in place.
    huge.replace(at + normal_entry.size() - 8, 8, "FFFFFF7F");
    load_from(o, unhex(huge), &good);
    EXPECT_FALSE(good);
}

TEST(MaterialSceneObject, AClickRaisesTheObjectAndTheSceneRunsItsActions)
{
    Harness h("<root><scenes><s1><objects><drawer><actions actions=\"show_object\"><show_object name=\"key\"/>"
              "</actions></drawer><empty/></objects></s1></scenes></root>");
    auto drawer = std::make_shared<MaterialSceneObject>("drawer", 0);
    auto empty = std::make_shared<MaterialSceneObject>("empty", 0);
    h.add_and_start(drawer);
    h.add_and_start(empty);
    // Stands in for the scene's click handling: the object just raises the event, and this handler
    // runs the actions of its current state. The name is posted only if execute_action_options
    // reports that it ran something, which is how the object without actions is told apart below.
    h.on_click = [&h](const logic::GameEvent& e) {
        auto clicked = e.as<MaterialSceneObject>();
        if (h.scene->execute_action_options(clicked->state_actions(), clicked.get()))
            h.scene->posted.push_back("click_object&name=" + clicked->name());
    };
    std::string shown;
    // A second listener beside the harness's own record, because the event list holds the action's
    // name but not its parameters. It is declared after the string it writes to and after the
    // harness, so it is destroyed before both.
    logic::PacketActionRegistrator listener(&h.dispatcher());
    listener.add(logic::actions::custom_action(), [&shown](const logic::BaseAction& a) {
        const auto& record = static_cast<const logic::CustomActionEvent&>(a).properties;
        if (record.name.str() == "show_object")
            record.get_text(tovak::BasicStrDup("name"), shown);
    });
    drawer->on_click({0, 0});
    // The click comes first and the action second, since the action is run from within the
    // handling of the click.
    EXPECT_EQ(h.scene->events, (std::vector<std::string>{"click drawer own", "custom_action show_object"}));
    EXPECT_EQ(shown, "key");
    EXPECT_EQ(h.scene->posted, (std::vector<std::string>{"click_object&name=drawer"}));

    // Only the events are cleared. The posted list keeps the drawer's entry, so a size of 1
    // further down means that the empty object added nothing.
    h.scene->events.clear();
    empty->on_click({0, 0});
    EXPECT_EQ(h.scene->events, (std::vector<std::string>{"click empty own"}));
    EXPECT_EQ(h.scene->posted.size(), 1u);

    // "use_material_scene_object" clicks the object of exactly that name.
    h.scene->events.clear();
    // Neither request may reach the drawer: the first differs from its name in case, the second
    // carries no name.
    use_object(h, "Drawer");
    use_object(h, "drawer", false);
    EXPECT_TRUE(h.scene->events.empty());
    use_object(h, "drawer");
    // Guards the access to the first element. What follows the click is not compared here, because
    // the actions were checked above.
    ASSERT_FALSE(h.scene->events.empty());
    EXPECT_EQ(h.scene->events[0], "click drawer own");
}

TEST(MaterialSceneObject, HoverListsAndTheSavedHoverRunTheLeaveListOnce)
{
    const std::string tree = "<root><scenes><s1><objects><lamp><on_over_actions actions=\"over\"><over/>"
                             "</on_over_actions><on_leave_actions actions=\"leave\"><leave/></on_leave_actions>"
                             "</lamp></objects></s1></scenes></root>";
    // Lives outside the block because it is the one thing carried from the first harness to the
    // second; scene, object and events of the first are gone by then.
    std::string form;
    {
        Harness h(tree);
        auto lamp = std::make_shared<MaterialSceneObject>("lamp", 0);
        h.add_and_start(lamp);
        lamp->on_mouse_over();
        EXPECT_EQ(h.scene->events, (std::vector<std::string>{"custom_action over"}));
        form = saved(*lamp);
    }
    Harness h(tree);
    auto lamp = std::make_shared<MaterialSceneObject>();
    // The form is loaded before the object is started: the start is what finds the saved hover and
    // closes it. The object is made without a name, so it takes the one from the form, and with it
    // the lamp's lists in the level data.
    load_from(*lamp, form);
    h.add_and_start(lamp);
    // One entry and no "over": the start runs the leave list a single time and does not repeat the
    // hover.
    EXPECT_EQ(h.scene->events, (std::vector<std::string>{"custom_action leave"}));
    EXPECT_FALSE(lamp->hovered());
}

TEST(MaterialSceneObject, StatesReadTheirOwnListsAndHintConditions)
{
    Harness h("<root><scenes><s1><objects><chest any_inventory_item_actions_enabled=\"false\">"
              "<on_any_inventory_item_actions actions=\"x\"><x/></on_any_inventory_item_actions>"
              "<states><open><actions actions=\"take\"><take/></actions>"
              "<marked_for_hint conditions=\"have_marks keys=a\"/></open></states></chest></objects></s1></scenes>"
              "</root>");
    auto chest = std::make_shared<MaterialSceneObject>("chest", 0);
    h.add_and_start(chest);
    // The level data has no action list directly under the chest, only one under its state "open",
    // and the normal state must not borrow that one.
    EXPECT_TRUE(chest->state_actions().empty());
    EXPECT_TRUE(chest->state_hint_conditions().values.empty());
    // The list exists, but the flag in the level data is false, so the getter gives an empty list.
    // The end of the test turns the flag on and the same list appears.
    EXPECT_TRUE(chest->state_any_inventory_item_actions().empty());
    chest->set_state("open");
    ASSERT_EQ(chest->state_actions().size(), 1u);
    EXPECT_EQ(chest->state_actions()[0]->name.str(), "take");
    std::string text;
    // The key in the record joins the element and its attribute: marked_for_hint and conditions
    // give "marked_for_hint_conditions".
    EXPECT_TRUE(chest->state_hint_conditions().get_text(tovak::BasicStrDup("marked_for_hint_conditions"), text));
    EXPECT_EQ(text, "have_marks keys=a");
    // The inventory list stands directly under the chest, where the normal state reads, so the
    // state is put back before the flag is changed.
    chest->set_state("normal");
    chest->set_any_inventory_item_actions_enabled(true);
    ASSERT_EQ(chest->state_any_inventory_item_actions().size(), 1u);
}

TEST(MaterialSceneObject, MasksDecideHitsWithoutAskingThePicture)
{
    Harness h("<root><scenes><s1><objects><drawer position=\"100; 100\" input_offset=\"5; 5\"/></objects>"
              "</s1></scenes></root>");
    h.scene->resources->images["drawer"] = opaque_image(40, 40);
    // The 10 x 10 mask has a hole at its pixel (2, 2). Placed at position plus offset, (105, 105),
    // it covers 105 to 114 on both axes, and the hole falls on (107, 107).
    h.scene->resources->images["inputs/drawer_input"] = opaque_image(10, 10, {{2, 2}});
    auto drawer = std::make_shared<MaterialSceneObject>("drawer", 0);
    h.add_and_start(drawer);
    struct Case {
        int x, y;
        bool inside;
    };
    // The second and third points lie on the opaque 40 x 40 picture and still miss, one in the
    // hole and one a pixel right of the mask. A fallback to the picture would turn both into hits.
    for (Case c : {Case{105, 105, true}, Case{107, 107, false}, Case{115, 105, false}, Case{114, 114, true}}) {
        EXPECT_EQ(drawer->inside({c.x, c.y}), c.inside) << c.x << ", " << c.y;
        EXPECT_EQ(drawer->inside_scene({c.x, c.y}), c.inside) << c.x << ", " << c.y;
    }
    // A state without its own mask uses the normal one, with the object's offset as its default.
    const int looked_up = h.scene->resources->image_loads["inputs/drawer_open_input"];
    drawer->set_state("open");
    EXPECT_TRUE(drawer->input_mask());
    EXPECT_EQ(drawer->input_offset(), math::Vector2<int>(5, 5));
    // The inherited offset is also written into the level data as the state's own key, so it can
    // be read there like a value set by hand.
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/drawer/states/open", "input_offset"), "5; 5");
    drawer->set_state("normal");
    drawer->set_state("open");
    EXPECT_EQ(h.scene->resources->image_loads["inputs/drawer_open_input"], looked_up + 1); // once per init

    // Without a mask the picture decides.
    auto plain = std::make_shared<MaterialSceneObject>("drawer2", 0);
    // There is no "inputs/drawer2_input", and the level data has no element of this name either.
    // The object therefore stands at (0, 0), where its picture covers 0 to 3.
    h.scene->resources->images["drawer2"] = opaque_image(4, 4);
    h.add_and_start(plain);
    EXPECT_TRUE(plain->inside({1, 1}));
    EXPECT_FALSE(plain->inside({5, 1}));

    // In no scene: no mask, offset (0, 0), no record made.
    MaterialSceneObject alone("alone", 0);
    // Called directly, because this object is never added to a scene and so never started.
    alone.load_input_mask();
    EXPECT_FALSE(alone.input_mask());
    EXPECT_EQ(alone.input_offset(), math::Vector2<int>());
    EXPECT_FALSE(alone.inside({0, 0}));
}

TEST(MaterialSceneObject, BlinkSettingsFollowTheKeyAndRunTimeChanges)
{
    Harness h("<root><scenes><s1><objects><none/><yes blink_enabled=\"true\"/><automatic blink_enabled=\"auto\"/>"
              "</objects></s1></scenes></root>");
    std::map<std::string, std::shared_ptr<MaterialSceneObject>> objects;
    // One object for each form of the key: absent, "true" and "auto". Only "true" creates blink
    // data at the start.
    for (const char* name : {"none", "yes", "automatic"}) {
        objects[name] = std::make_shared<MaterialSceneObject>(name, 0);
        h.add_and_start(objects[name]);
    }
    EXPECT_FALSE(objects["none"]->blink_data());
    ASSERT_TRUE(objects["yes"]->blink_data());
    EXPECT_EQ(objects["yes"]->blink_type().str(), "small");
    EXPECT_FALSE(objects["yes"]->blink_data()->offset);
    EXPECT_FALSE(objects["automatic"]->blink_data());

    // Switched off at run time and then saved, so the form and the level data disagree; the loaded
    // object shows that the form wins.
    objects["yes"]->disable_blink();
    const std::string form = saved(*objects["yes"]);
    auto back = std::make_shared<MaterialSceneObject>();
    load_from(*back, form);
    // The old object leaves first, so the scene does not hold two objects named "yes".
    h.scene->remove_object(objects["yes"].get());
    h.add_and_start(back);
    EXPECT_FALSE(back->blink_data()); // stays off over the level data's "true"

    // This object has no blink key, so its data must be created before an offset can be set. A
    // pair such as "3; 4" fills the optional offset, and "auto" empties it again.
    objects["none"]->init_blink();
    objects["none"]->set_blink_offset("3; 4");
    ASSERT_TRUE(objects["none"]->blink_data()->offset);
    EXPECT_EQ(*objects["none"]->blink_data()->offset, math::Vector2<int>(3, 4));
    objects["none"]->set_blink_offset("auto");
    EXPECT_FALSE(objects["none"]->blink_data()->offset);
}

TEST(MaterialSceneObject, ContourFadesInOnHoverAndOutFromWhereItWas)
{
    Harness h("<root><scenes><s1><objects><vase contour=\"gold\"/></objects></s1></scenes></root>", "s1",
              "<root><gui><contours><gold depth=\"2\" contour_type=\"Inside\"/></contours></gui></root>");
    h.scene->resources->images["vase"] = opaque_image(6, 6);
    auto vase = std::make_shared<MaterialSceneObject>("vase", 3);
    h.add_and_start(vase);
    EXPECT_EQ(MaterialSceneObject::contour_type_code("Inside"), 2);
    // The names are matched with their case: "Inside" gives 2, while "inside" is not recognised
    // and gives 0.
    EXPECT_EQ(MaterialSceneObject::contour_type_code("inside"), 0);
    EXPECT_EQ(MaterialSceneObject::contour_type_code("outside"), 1);
    const size_t before = h.screen->added.size();
    vase->on_mouse_over();
    auto shown = vase->contour_renderable();
    ASSERT_TRUE(shown);
    // The contour goes one level above its object, which was created at level 3.
    EXPECT_EQ(shown->deep_level(), 4);
    EXPECT_EQ(h.screen->added.size(), before + 1);
    EXPECT_EQ(h.screen->added.back().renderable, shown);
    // An eighth of a second brings the alpha to one half, so the whole fade-in takes about a
    // quarter of a second.
    shown->update(0.125f);
    EXPECT_NEAR(shown->alpha(), 0.5f, 0.01f);
    vase->on_mouse_leave();
    // Leaving does not turn the running fade round. It ends that renderable and puts a new one in
    // its place, which is why the test still holds the old pointer.
    EXPECT_TRUE(shown->is_dead());
    auto fading = vase->contour_renderable();
    ASSERT_TRUE(fading);
    // The way out starts at the alpha reached and takes the matching share of the time: 0.5 of
    // 0.25 seconds is 0.125. Starting from full alpha would make the contour jump.
    EXPECT_NEAR(fading->start_alpha(), 0.5f, 0.01f);
    EXPECT_NEAR(fading->duration(), 0.125f, 0.01f);
    EXPECT_TRUE(fading->removes_when_done());
    // 0.2 seconds is past the 0.125 of the fade, so the renderable has to end by itself.
    fading->update(0.2f);
    EXPECT_TRUE(fading->is_dead());
}

TEST(MaterialSceneObject, TheVeilCatchesEveryClickAndClosesTheZoomScene)
{
    Harness h("<root/>", "zoom1");
    auto veil = std::make_shared<ZoomSceneFaderSceneObject>();
    h.add_and_start(veil);
    // The point is far outside any screen, so the answer cannot depend on the size of the fill.
    EXPECT_TRUE(veil->inside({-5000, 12345}));
    veil->on_click({1, 1});
    EXPECT_EQ(h.scene->zoom_hides, (std::vector<std::string>{"zoom1:fade"}));
    EXPECT_TRUE(h.scene->events.empty()); // no "click_material_object"
    auto* fill = dynamic_cast<ColorSceneObjectRenderable*>(veil->renderable().get());
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->fill_color().mAlpha, 150);
    EXPECT_EQ(veil->deep_level(), INT_MIN);
}

TEST(MaterialSceneObject, TheClickNotifyCallbackRunsAfterTheClickHandlers)
{
    Harness h;
    auto notify = std::make_shared<ClickNotifyMaterialSceneObject>("fader", 0);
    h.add_and_start(notify);
    // The callback writes into the list that the scene's events go to, so a single comparison
    // shows the order of the two.
    notify->set_click_callback([&h](const math::Point2<int>&) { h.scene->events.push_back("callback"); });
    notify->on_click({3, 4});
    EXPECT_EQ(h.scene->events, (std::vector<std::string>{"click fader own", "callback"}));
    // Both small objects save a 0 before the material object's form.
    const std::string form = hex(saved(*notify));
    EXPECT_EQ(form.substr(0, 16), "0000000006000000");
}

TEST(MaterialSceneObject, UsingAnObjectByActionClicksTheCentreOfItsClickableArea)
{
    // The lever has a mask and an offset, the plain object neither, so the two ways of finding the
    // centre are both used.
    Harness h("<root><scenes><s1><objects><lever position=\"100; 50\" input_offset=\"10; 4\"/>"
              "<plain position=\"20; 30\"/></objects></s1></scenes></root>");
    h.scene->resources->images["lever"] = opaque_image(40, 40);
    h.scene->resources->images["inputs/lever_input"] = opaque_image(8, 6);
    h.scene->resources->images["plain"] = opaque_image(10, 20);
    auto lever = std::make_shared<ClickNotifyMaterialSceneObject>("lever", 0);
    auto plain = std::make_shared<ClickNotifyMaterialSceneObject>("plain", 0);
    h.add_and_start(lever);
    h.add_and_start(plain);
    // Both objects add to this one list, so the order of the two requests below decides which
    // index belongs to which object.
    std::vector<math::Point2<int>> points;
    for (const auto& o : {lever, plain})
        o->set_click_callback([&points](const math::Point2<int>& p) { points.push_back(p); });
    use_object(h, "lever");
    use_object(h, "plain");
    ASSERT_EQ(points.size(), 2u);
    // Position, offset and half the mask: 100 + 10 + 4 = 114 and 50 + 4 + 3 = 57. The plain object
    // has just position and half the picture: 20 + 5 = 25 and 30 + 10 = 40.
    EXPECT_EQ(points[0], math::Point2<int>(114, 57)); // the mask's centre
    EXPECT_EQ(points[1], math::Point2<int>(25, 40));  // the picture's centre
    // The point that was clicked must itself pass the object's hit test.
    EXPECT_TRUE(lever->inside(points[0]));
}
