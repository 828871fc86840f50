/*
 * Builds scene objects from XML nodes and checks their order, their classes and what the build
 * writes back to the tree, in design mode and outside it. Most tests share scene_tree, fill_ids
 * for the images and the DesignMode guard, then call build_scene_objects and compare the list and
 * the node attributes. Design mode, the layer reader, the language and the working directory are
 * state beyond a single test, so whoever changes one puts it back.
 */
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/PhantomOwnerSceneObject.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "tovak/AbstractFactory.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/xml/Document.h"

#include <filesystem>

#include <gtest/gtest.h>

using namespace objectstest;

namespace {

// Holds a design mode override for one scope. The destructor passes -1 to drop it, which also
// happens when a failed ASSERT leaves the test early. The tests declare it before the Harness, so
// the mode is set before the tree is loaded and lasts until the Harness is gone.
struct DesignMode {
    explicit DesignMode(bool on) { override_design_mode(on ? 1 : 0); }
    ~DesignMode() { override_design_mode(-1); }
};

// Each node stands for one case: a has no object_type, three items share the multi-object "keys",
// solo is the lone member of "single", ph asks for two phantoms, and c sits in a sub-scene. k3
// also brings a group of its own, which design mode must overwrite.
const char* const scene_tree = "<root><scenes><s1><objects>"
                               "<a/><b object_type=\"material\"/>"
                               "<k1 object_type=\"item_by_name\" multi_object_name=\"keys\"/>"
                               "<k2 object_type=\"item_by_name\" multi_object_name=\"keys\"/>"
                               "<k3 object_type=\"item_by_name\" multi_object_name=\"keys\" group=\"g\"/>"
                               "<ph object_type=\"phantom_owner\" phantoms_count=\"2\"/>"
                               "<solo object_type=\"item_by_name\" multi_object_name=\"single\"/>"
                               "</objects><sub_scenes><cellar><objects><c object_type=\"container\"/></objects>"
                               "</cellar></sub_scenes></s1></scenes></root>";

// The ids "shadows/a_shadow" and "sub_scenes/cellar/x/y" have images but no node in scene_tree.
// The list expected from the build has no object for either, so an image alone must not add one.
void fill_ids(StubResources& resources)
{
    for (const char* id :
         {"a", "b", "k1", "k2", "k3", "ph", "shadows/a_shadow", "solo", "sub_scenes/cellar/c", "sub_scenes/cellar/x/y"})
        resources.images[id] = opaque_image(1, 1);
}

} // namespace

TEST(SceneObjectFactory, BuildsTheObjectsOfASceneInOrderWithPhantomsAndMultiObjects)
{
    DesignMode design(false);
    Harness h(scene_tree);
    fill_ids(*h.scene->resources);
    SceneObjects out;
    build_scene_objects("s1", *h.scene->resources, out);
    std::vector<std::string> names;
    for (const auto& o : out)
        names.push_back(o->name() + (o->sub_scene().empty() ? "" : "@" + o->sub_scene()));
    // Phantoms come ahead of their owner, and the multi-object comes last, after the sub-scene's
    // objects. "single" has one member and gets no group object. The indexes below rest on this
    // order: 5 is the first phantom, 7 its owner, and the last entry is "keys".
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "k1", "k2", "k3", "ph_phantom_1", "ph_phantom_2", "ph", "solo",
                                               "c@cellar", "keys"}));
    // A phantom has its own name but takes the resource of its owner.
    EXPECT_EQ(out[5]->resource_name().str(), "ph");
    EXPECT_FALSE(dynamic_cast<MaterialSceneObject*>(out[0].get()));
    EXPECT_TRUE(dynamic_cast<MaterialSceneObject*>(out[1].get()));
    auto* keeper = dynamic_cast<PhantomOwnerSceneObject*>(out[7].get());
    ASSERT_TRUE(keeper);
    EXPECT_EQ(keeper->phantom_count(), 2);
    auto* keys = dynamic_cast<ItemGroup*>(out.back().get());
    ASSERT_TRUE(keys);
    std::vector<std::string> items;
    keys->item_names(items);
    EXPECT_EQ(items, (std::vector<std::string>{"k1", "k2", "k3"}));
    // The node came without an object_type, so the build itself has written the type it settled on
    // into the tree.
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/a", "object_type"), "image");
    // Outside design mode the members keep their nodes.
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/k1", "group"), "<none>");
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/solo", "multi_object_name"), "single");
}

TEST(SceneObjectFactory, DesignModeMarksTheMembersAndUsesLayerRecords)
{
    DesignMode design(true);
    Harness h(scene_tree);
    fill_ids(*h.scene->resources);
    // The reader stands in for layer records of the main scene and returns false for a sub-scene,
    // which then has none. It is set back to nullptr right after the build, so later tests do not
    // get these records.
    set_layer_positions_reader(
        [](std::map<std::string, NamedProperties>& out, const std::string&, const std::string& sub_scene) {
            if (!sub_scene.empty())
                return false;
            NamedProperties& a = out["a"];
            a.set_text(tovak::BasicStrDup("position"), "7; 8");
            a.set_text(tovak::BasicStrDup("deep_level"), "4");
            // A zero offset and a real one side by side: "0; 0" must leave the node of a without
            // the attribute, while "3; 0" is written to b.
            a.set_text(tovak::BasicStrDup("shadow_offset"), "0; 0");
            out["b"].set_text(tovak::BasicStrDup("shadow_offset"), "3; 0");
            return true;
        });
    SceneObjects out;
    build_scene_objects("s1", *h.scene->resources, out);
    set_layer_positions_reader(nullptr);
    // k3 had group "g" in the tree, so this also shows that an existing group is replaced. solo,
    // alone under its multi-object name, has that name emptied instead.
    for (const char* k : {"k1", "k2", "k3"})
        EXPECT_EQ(h.attribute(std::string("root/scenes/s1/objects/") + k, "group"), "never_enabled") << k;
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/solo", "multi_object_name"), "");
    EXPECT_EQ(out[0]->position(), math::Point2<int>(7, 8));
    EXPECT_EQ(out[0]->deep_level(), 4);
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/a", "shadow_offset"), "<none>");
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/b", "shadow_offset"), "3; 0");
}

TEST(SceneObjectFactory, OneObjectByNameAndUnknownTypes)
{
    Harness h("<root><scenes><s1><objects><k1 object_type=\"item_by_name\" multi_object_name=\"keys\"/>"
              "<odd object_type=\"unheard_of\"/></objects></s1></scenes></root>");
    SceneObjects out;
    create_scene_object_by_name("s1", "k1", out);
    ASSERT_EQ(out.size(), 1u);
    // out still holds k1 here. It must end up empty, so the call drops earlier results even when
    // the type is unknown and nothing is made.
    create_scene_object_by_name("s1", "odd", out);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(create_mini_game_object("inventory_item_lock", ""));
    EXPECT_EQ(object_type_style("material").color, 0x825FC8u);
    EXPECT_EQ(object_type_style("material").rank, -990);
    EXPECT_EQ(object_type_style("image").rank, 0);
}

TEST(SceneObjectFactory, SavedGamesFindTheClassesByName)
{
    register_scene_object_factories();
    // The second call is deliberate: registering again must leave the names below findable.
    register_scene_object_factories();
    for (const char* name :
         {"class tovak::kestrel_road::MaterialSceneObject", "class tovak::popcap_game::kr_engine::MaterialSceneObject",
          "class tovak::kestrel_road::ClickNotifyMaterialSceneObject",
          "class tovak::kestrel_road::RenderableSceneObject",
          "class tovak::popcap_game::kr_engine::ZoomSceneFaderSceneObject",
          "class tovak::kestrel_road::InventoryItemSceneObject",
          "class tovak::popcap_game::kr_engine::GlobalInventoryItemSceneObject"})
        EXPECT_TRUE(tovak::AbstractFactory::find(name)) << name;
    // The veil has no key of the older namespace.
    EXPECT_FALSE(tovak::AbstractFactory::find("class tovak::kestrel_road::ZoomSceneFaderSceneObject"));
}

TEST(SceneObjectFactory, DesignModeKeepsTheObjectNamesFileInStep)
{
    DesignMode design(true);
    Harness h(scene_tree);
    fill_ids(*h.scene->resources);
    const std::filesystem::path previous = std::filesystem::current_path();
    // The names file is reached by a relative path made from the language, so both the working
    // directory and the language are switched before the build. Both are process-wide, hence the
    // saved values put back at the end.
    std::filesystem::current_path(h.dir.path());
    const std::string language = tovak::popcap::Skin::language();
    tovak::popcap::Skin::set_language("en");
    std::filesystem::create_directories("xml_en");
    // The file starts with one name to keep, a, and one whose object the scene lacks, gone. After
    // the build the first must be unchanged, the second removed, and the missing ones added with
    // the object's own name as text, such as "b".
    testsupport::write_file("xml_en/en.xml",
                            "<root><object_names><s1 a=\"Apple\" gone=\"Old\"/></object_names></root>");
    SceneObjects out;
    build_scene_objects("s1", *h.scene->resources, out);
    tovak::popcap::xml::Document names;
    ASSERT_TRUE(names.load("xml_en/en.xml"));
    std::wstring text;
    EXPECT_TRUE(names.attribute("root/object_names/s1", "a", text));
    EXPECT_EQ(text, L"Apple"); // kept as it was
    EXPECT_TRUE(names.attribute("root/object_names/s1", "b", text));
    EXPECT_EQ(text, L"b");
    EXPECT_TRUE(names.attribute("root/object_names/s1", "keys", text));
    EXPECT_FALSE(names.attribute("root/object_names/s1", "k1", text)); // named by its multi-object
    EXPECT_FALSE(names.attribute("root/object_names/s1", "gone", text));
    // Names of a sub-scene's objects go into a node of its own below the scene's.
    EXPECT_TRUE(names.attribute("root/object_names/s1/cellar", "c", text));
    tovak::popcap::Skin::set_language(language);
    std::filesystem::current_path(previous);
}
