/*
 * Runs the findable items, by name and by contour, in a harness scene and checks what they send,
 * save and load, then checks the settings readers they lean on. Taking a piece is a dispatched
 * event that a multi item answers with a new title or, after its last piece, with a take of
 * itself. Dropping a contour item picks a target and leaves its actions in the scene's event list,
 * which the tests clear between drops. Skin, interface modes and object factories are shared by
 * the whole process, so the order of installing, registering and forgetting them matters.
 */
#include "game/engine/objects/FindableItems.h"

#include "game/engine/objects/EmptySceneObjectRenderable.h"

#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/engine/objects/SettingsReaders.h"
#include "game/logic/ActionNames.h"
#include "game/render/ContourImages.h"

#include "support/engine/objects/ObjectsHarness.h"
#include "tests/tovak/popcap/gui/TableSkin.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <gtest/gtest.h>

using namespace objectstest;

namespace {

// Installs its own table as the skin for as long as the scope lives. The destructor's body runs
// before the member is destroyed, so the global access is cleared while the table still exists.
struct SkinScope {
    SkinScope() { tovak::popcap::SkinAccess::install(&skin, &skin); }
    ~SkinScope() { tovak::popcap::SkinAccess::install(nullptr, nullptr); }
    guitest::TableSkin skin;
};

// Keeps the custom actions of the scene's event list, in order, and drops other events. The prefix
// with its space is 14 characters long, so "custom_action set_mark" gives "set_mark".
std::vector<std::string> custom_names(const HarnessScene& scene)
{
    std::vector<std::string> out;
    for (const auto& e : scene.events)
        if (e.rfind("custom_action ", 0) == 0)
            out.push_back(e.substr(14));
    return out;
}

} // namespace

// The title is worked out from the pieces still missing: "Vase x3", then "Vase x2", and with a
// single piece left the bare name without a count.
TEST(MultiItemByName, CountsItsPiecesInTheTitleAndTakesItselfAfterTheLast)
{
    SkinScope skin;
    skin.skin.values["root/object_names/s1@vase"] = "Vase";
    skin.skin.values["root/tasks/multi_item_by_name@title"] = "%name% x%count%";
    Harness h;
    auto vase = std::make_shared<MultiItemByNameSceneObject>("vase", 0);
    std::vector<std::shared_ptr<ItemByNameSceneObject>> pieces;
    for (const char* name : {"p1", "p2", "p3"}) {
        pieces.push_back(std::make_shared<ItemByNameSceneObject>(name, 0));
        h.add_and_start(pieces.back());
        // The multi item refers to its pieces weakly; the vector and the scene keep them alive.
        vase->add_item(pieces.back());
    }
    // An object of another type is passed over: the title checked below still counts 3, not 4.
    vase->add_item(std::make_shared<RenderableSceneObject>("not_a_piece", 0));
    h.add_and_start(vase);
    // The multi item has no picture of its own; what the player sees are the pieces.
    EXPECT_TRUE(std::dynamic_pointer_cast<EmptySceneObjectRenderable>(vase->renderable()));

    std::vector<std::string> fired;
    logic::PacketActionRegistrator listener(&h.dispatcher());
    // The event's text is the name of the multi item, "vase", and not its new title, so a listener
    // has to ask the item for that.
    listener.add(ids::item_by_name_change_title, [&](const logic::BaseAction& a) {
        fired.push_back("title " + static_cast<const logic::TextEvent&>(a).text);
    });
    listener.add(logic::actions::custom_action(), [&](const logic::BaseAction& a) {
        const auto& p = static_cast<const logic::CustomActionEvent&>(a).properties;
        std::string name, instantly;
        p.get_text(tovak::BasicStrDup("name"), name);
        p.get_text(tovak::BasicStrDup("instantly"), instantly);
        fired.push_back(p.name.str() + " " + name + " " + instantly);
    });
    // Sends the event that reports an object as taken. The multi item hears it through the
    // dispatcher and is not called directly.
    auto take = [&](const std::shared_ptr<logic::BaseSceneObject>& o) {
        h.dispatcher().dispatch(logic::GameEvent(ids::take_object, o));
    };
    EXPECT_EQ(vase->title(), "Vase x3");
    take(std::make_shared<ItemByNameSceneObject>("stranger", 0)); // not a piece: nothing
    EXPECT_TRUE(fired.empty());
    take(pieces[0]);
    EXPECT_EQ(vase->title(), "Vase x2");
    take(pieces[1]);
    EXPECT_EQ(vase->title(), "Vase");
    take(pieces[2]);
    // Two title changes for three takes: the last piece brings no new title but the custom action
    // that takes the vase itself, with "instantly" set to true.
    EXPECT_EQ(fired, (std::vector<std::string>{"title vase", "title vase", "take_object vase true"}));
    EXPECT_TRUE(vase->parts().empty());
}

// The pieces are written as shared references, so a piece saved both inside the multi item and by
// itself must come back as one object.
TEST(MultiItemByName, SavedFormReferencesThePiecesAndTheFactoryGathersThem)
{
    auto piece = std::make_shared<ItemByNameSceneObject>("p1", 0);
    auto multi = std::make_shared<MultiItemByNameSceneObject>("vase", 0);
    multi->add_part(piece);
    // The temporary pointer is the sole owner, so this piece is gone by the end of the statement.
    multi->add_part(std::make_shared<ItemByNameSceneObject>("gone", 0)); // expired: a null reference
    std::stringbuf written;
    tovak::io::OStream out(&written);
    // The multi item goes first, so its piece is first met in its list, and the second save refers
    // to that same object.
    tovak::io::save_shared_ptr(out, std::shared_ptr<RenderableSceneObject>(multi));
    tovak::io::save_shared_ptr(out, std::shared_ptr<RenderableSceneObject>(piece));
    // Loading makes objects through their registered factories, so this has to come before the
    // first load_shared_ptr.
    register_scene_object_factories();
    std::stringbuf read(written.str());
    tovak::io::IStream in(&read);
    std::shared_ptr<MultiItemByNameSceneObject> back;
    std::shared_ptr<ItemByNameSceneObject> back_piece;
    // Loads must follow the order of the saves.
    tovak::io::load_shared_ptr(in, back);
    tovak::io::load_shared_ptr(in, back_piece);
    ASSERT_TRUE(in.good());
    ASSERT_TRUE(back && back_piece);
    ASSERT_EQ(back->parts().size(), 2u);
    // Compares pointers and not names: a second copy of "p1" would fail here.
    EXPECT_EQ(back->parts().front().lock(), back_piece);
    EXPECT_TRUE(back->parts().back().expired());

    // A count beyond the bytes left is refused.
    std::string bytes = saved(*multi);
    // The tail is replaced by FFFFFF7F, which is 2147483647 with the low byte first, and nothing
    // follows it.
    bytes.resize(bytes.size() - 8);
    bytes += unhex("FFFFFF7F");
    MultiItemByNameSceneObject cut;
    bool good = true;
    load_from(cut, bytes, &good);
    EXPECT_FALSE(good);
}

TEST(MultiItemByName, TheFactoryMakesOneForASharedNameAndNoneForALoneOne)
{
    Harness h("<root><scenes><s1><objects>"
              "<a object_type=\"item_by_name\" multi_object_name=\"vase\"/>"
              "<b object_type=\"item_by_name\" multi_object_name=\"vase\"/>"
              "<c object_type=\"item_by_name\" multi_object_name=\"cup\"/>"
              "<d object_type=\"item_by_contour\"/></objects></s1></scenes></root>");
    for (const char* id : {"a", "b", "c", "d"})
        h.scene->resources->images[id] = opaque_image(2, 2);
    SceneObjects objects;
    build_scene_objects("s1", *h.scene->resources, objects);
    // Four objects of the level plus one multi item. "vase" is shared by a and b; "cup" belongs to
    // c alone and gets none. The multi item comes after the level's own objects, at index 4.
    ASSERT_EQ(objects.size(), 5u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ItemByContourSceneObject>(objects[3]));
    auto vase = std::dynamic_pointer_cast<MultiItemByNameSceneObject>(objects[4]);
    ASSERT_TRUE(vase);
    EXPECT_EQ(vase->name(), "vase");
    std::vector<std::string> names;
    vase->item_names(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

// One drop runs up to two action lists: that of the target hit, or "default" if none is, and then
// "any_click" in both cases. The result tells whether a target was hit.
TEST(ItemByContour, UseAtRunsTheTopmostTargetThenAnyClick)
{
    Harness h("<root><scenes><s1><objects>"
              "<item contour_group=\"keys\" start_collected=\"true\">"
              "<use_on_objects objects=\"low; high; late\">"
              "<low actions=\"set_mark\"><set_mark name=\"low\"/></low>"
              "<high actions=\"reset_mark\"><reset_mark name=\"high\"/></high>"
              "<late actions=\"set_mark\"><set_mark name=\"late\"/></late>"
              "<default actions=\"hint_object\"><hint_object name=\"x\"/></default>"
              "<any_click actions=\"play_sound\"><play_sound name=\"drop\"/></any_click>"
              "</use_on_objects></item></objects></s1></scenes></root>");
    h.scene->resources->images["low"] = opaque_image(20, 20);
    h.scene->resources->images["high"] = opaque_image(20, 20);
    // "late" has a picture and an entry in the list from the start, but its object joins the scene
    // later.
    h.scene->resources->images["late"] = opaque_image(20, 20);
    auto item = std::make_shared<ItemByContourSceneObject>("item", 0);
    // The second argument decides who lies on top: 1 for low, 2 for high. The order in the list
    // does not, as "low" is named first and still loses.
    auto low = std::make_shared<MaterialSceneObject>("low", 1);
    auto high = std::make_shared<MaterialSceneObject>("high", 2);
    high->set_position(math::Point2<int>(10, 10));
    h.add_and_start(item);
    h.add_and_start(low);
    h.add_and_start(high);
    EXPECT_EQ(item->contour_group(), "keys");
    EXPECT_TRUE(item->start_collected());
    // An item that starts collected is not shown in the scene.
    EXPECT_FALSE(item->is_visible());
    EXPECT_TRUE(item->has_use_targets());
    // Three targets and the two special entries, "default" and "any_click".
    EXPECT_EQ(item->use_on().size(), 5u);

    auto dragged = opaque_image(4, 4);
    // With low reaching from 0 to 20 and high from 10 to 30, the drop at 14 lies in both. The
    // lower target's set_mark does not run, nor does "default".
    EXPECT_TRUE(item->use_at({14, 14}, dragged.get(), *h.scene)); // over both: the higher wins
    EXPECT_EQ(custom_names(*h.scene), (std::vector<std::string>{"reset_mark", "play_sound"}));
    h.scene->events.clear();
    EXPECT_FALSE(item->use_at({200, 200}, dragged.get(), *h.scene));
    EXPECT_EQ(custom_names(*h.scene), (std::vector<std::string>{"hint_object", "play_sound"}));

    // A target missing at the first drop stays unfound until the next attach.
    auto late = std::make_shared<MaterialSceneObject>("late", 3);
    // From 100 to 120, clear of the other two, so a drop at 102 can hit nothing else.
    late->set_position(math::Point2<int>(100, 100));
    h.add_and_start(late);
    h.scene->events.clear();
    EXPECT_FALSE(item->use_at({102, 102}, dragged.get(), *h.scene));
    // Attaching again makes the item look its targets up anew, and "late" is in the scene by now.
    item->detach();
    item->attach();
    // Removes the hint and the sound that the missed drop left behind.
    h.scene->events.clear();
    EXPECT_TRUE(item->use_at({102, 102}, dragged.get(), *h.scene));
    EXPECT_EQ(custom_names(*h.scene), (std::vector<std::string>{"set_mark", "play_sound"}));

    // A hidden target is skipped: the lower one takes the drop.
    high->hide();
    h.scene->events.clear();
    EXPECT_TRUE(item->use_at({14, 14}, dragged.get(), *h.scene));
    EXPECT_EQ(custom_names(*h.scene), (std::vector<std::string>{"set_mark", "play_sound"}));
}

TEST(ItemByContour, SavedUseTargetsAndAnEmptyListKeepsTheTwoEntries)
{
    Harness h;
    auto item = std::make_shared<ItemByContourSceneObject>("item", 0);
    h.add_and_start(item);
    // Both entries exist even when the settings have no use_on_objects, and they do not count as
    // targets.
    EXPECT_EQ(item->use_on().size(), 2u); // "default" and "any_click"
    EXPECT_FALSE(item->has_use_targets());
    EXPECT_EQ(item->contour_group(), "default_contour");

    const std::string bytes = saved(*item);
    ItemByContourSceneObject back;
    bool good = false;
    load_from(back, bytes, &good);
    EXPECT_TRUE(good);
    EXPECT_EQ(back.use_on().size(), 2u);
    // Version 0 has no use targets; a newer version is refused.
    std::string v0 = bytes;
    // The form begins with its version in four bytes, low byte first.
    v0.replace(0, 4, unhex("00000000"));
    load_from(back, v0, &good);
    EXPECT_TRUE(good);
    // The object already held two entries from the load before, so an empty map shows that loading
    // replaces the old content and does not add to it.
    EXPECT_TRUE(back.use_on().empty());
    std::string v2 = bytes;
    v2.replace(0, 4, unhex("02000000"));
    // A version that is too new throws, while a cut stream just turns bad; callers have to expect
    // both.
    EXPECT_THROW(load_from(back, v2), std::exception);
    // Cut inside the use targets: the stream fails.
    load_from(back, bytes.substr(0, bytes.size() - 3), &good);
    EXPECT_FALSE(good);
}

// The interface modes are kept after the first read, so they have to be forgotten whenever the
// settings change, and at both ends of the test because other tests share them.
TEST(SettingsReaders, InterfaceModesHintStartContourTypesAndButtonKeys)
{
    {
        Harness h;
        forget_interface_modes();
        EXPECT_TRUE(is_interface_mode_enabled("inventory"));
        EXPECT_TRUE(is_interface_mode_enabled("tasks"));
        EXPECT_FALSE(is_interface_mode_enabled("item_by_name"));
        // The list's panel is off as long as the "item_by_name" mode is not enabled, and these
        // default settings leave it out.
        EXPECT_TRUE(NecessaryObjectsByNameSceneObject().panel_off());
        EXPECT_EQ(hint_start_position(), math::Point2<int>(980, 713));
    }
    // With no settings at all the defaults answer, and they are not kept for when settings come.
    forget_interface_modes();
    // No forget call follows this one, so the checks against the new settings below would fail if
    // the defaults had been kept here.
    EXPECT_TRUE(is_interface_mode_enabled("tasks"));
    {
        Harness h("<root/>", "s1",
                  "<root><common><params enabled_interface_modes=\"inventory; item_by_name\"/></common>"
                  "<gui><interface><hint><indicator hint_start_pos=\"10; 20\"/></hint></interface></gui>"
                  "<ctl spots=\"image\" animation_normal=\"n\" animation_active=\"a\"/>"
                  "<plain animation_normal=\"n\"/></root>");
        EXPECT_TRUE(is_interface_mode_enabled("item_by_name"));
        // The settings' list replaces the default modes and is not added to them: "tasks" was on
        // by default and is now off.
        EXPECT_FALSE(is_interface_mode_enabled("tasks"));
        EXPECT_FALSE(NecessaryObjectsByNameSceneObject().panel_off());
        EXPECT_EQ(hint_start_position(), math::Point2<int>(10, 20));

        tovak::popcap::PopCapPropertyHolder ctl("root/ctl", true);
        // Moves the old keys into a child node: animation_normal becomes normal_animation under
        // "animation", animation_active becomes active_animation, and spots changes from "image"
        // to "animation".
        upgrade_animation_spot_keys(ctl);
        EXPECT_EQ(h.attribute("root/ctl", "spots", tovak::popcap::common_property_manager_id), "animation");
        EXPECT_EQ(h.attribute("root/ctl/animation", "normal_animation", tovak::popcap::common_property_manager_id),
                  "n");
        EXPECT_EQ(h.attribute("root/ctl/animation", "active_animation", tovak::popcap::common_property_manager_id),
                  "a");
        // This node has animation_normal but neither spots nor animation_active, and it is left
        // alone.
        tovak::popcap::PopCapPropertyHolder plain("root/plain", true);
        upgrade_animation_spot_keys(plain);
        EXPECT_EQ(h.attribute("root/plain/animation", "normal_animation", tovak::popcap::common_property_manager_id),
                  "<none>");
        forget_interface_modes();
    }
    struct Case {
        const char* text;
        int type;
    };
    // The comparison minds upper and lower case: "outside" gives 1, while "Outside" falls through
    // to 2 like any other word.
    for (const Case& c : {Case{"inside", 0}, Case{"outside", 1}, Case{"Outside", 2}, Case{"both", 2}})
        EXPECT_EQ(contour_type_from_text(c.text), c.type) << c.text;
}

// The contour settings of a node over the contour template: a key the node leaves out comes from
// the template, one it holds wins; the outline's offset follows the depth read.
TEST(SettingsReaders, ContourSettingsFallBackToTheContourTemplate)
{
    Harness h("<root/>", "s1",
              "<root><gui><contours><plain/><other/><deep depth=\"5\"/><inner "
              "contour_type=\"inside\"/></contours></gui></root>");
    const auto image = opaque_image(4, 4);
    // The offset starts at zero, so a call that leaves it alone can be told from one that sets it.
    // A depth of d gives (-d, -d), as with 3 and (-3, -3) below.
    const auto offset_of = [&](const char* name) {
        math::Point2<float> offset(0, 0);
        EXPECT_TRUE(make_contour_image(*image, std::string("root/gui/contours/") + name,
                                       tovak::popcap::common_property_manager_id, &offset))
            << name;
        return offset;
    };
    EXPECT_EQ(offset_of("plain"), math::Point2<float>(-10, -10)); // no template: the default depth
    // (A read writes the defaults of the keys it asked for into the node, so the cases below use
    // nodes not read before.)

    testsupport::write_file(h.dir.file("templates.xml"),
                            "<root><templates><object_types><contour depth=\"3\"/></object_types></templates></root>");
    // Added while the harness is running: the template is looked up when a contour is made, so the
    // next read already sees it.
    h.selecter->add(tovak::popcap::templates_property_manager_id, h.dir.file("templates.xml"));
    EXPECT_EQ(offset_of("other"), math::Point2<float>(-3, -3));
    // The node's own depth of 5 wins over the template's 3.
    EXPECT_EQ(offset_of("deep"), math::Point2<float>(-5, -5));
    EXPECT_EQ(offset_of("inner"), math::Point2<float>(0, 0)); // inside: left as it was
}
