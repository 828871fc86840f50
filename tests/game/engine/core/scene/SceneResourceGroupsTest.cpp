// The resource groups a scene names for its objects' pictures and animations and its sounds.
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/RenderableSceneObject.h"

#include "game/logic/Scenario.h"

#include "properties/popcap/PropertyManagerSelecter.h"

#include "resources/Group.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

namespace {

namespace kr = tovak::popcap_game::kr_engine;
using tovak::BasicStrDup;

// Builds a scene over a temporary folder of pictures, sounds and animations and checks which
// resource groups the scene describes for them. Stub objects hand the scene pairs of id and kind,
// HallScene writes files, adds the resources object and turns the collected groups into lines of
// text, and the tests compare those lines. Paths are relative to the current folder, so that
// folder must be the temporary one while the scene is asked. The last two tests go further, to the
// group manager that a background preparation fills and to groups drawn from level data.
struct Referencing : kr::RenderableSceneObject {
    explicit Referencing(kr::RenderableSceneObject::ResourceList list) : list_(std::move(list)) {}
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    void collect_resources(ResourceList& out) override { out.insert(out.end(), list_.begin(), list_.end()); }
    ResourceList list_;
};

struct HallScene {
    explicit HallScene(std::vector<std::string> files)
    {
        // The old folder has to be read before the switch, since the destructor goes back to it.
        previous = win32::current_folder();
        win32::set_current_folder(dir.path());
        // Each file holds just "x", so the groups compared below rest on names and extensions and
        // not on readable contents.
        for (const std::string& file : files)
            testsupport::write_file(dir.file("data/objects/hall/" + file), "x");
        // Added last, when the files are in place and the current folder is theirs, so nothing the
        // scene reads on adding can miss them.
        scene->add_object(resources);
    }
    // The body runs before the members are destroyed, so the process has left dir by the time
    // dir's own destructor runs.
    ~HallScene() { win32::set_current_folder(previous); }

    // "name: type path, ..." per group.
    std::vector<std::string> groups() const
    {
        std::vector<std::shared_ptr<tovak::resources::Group>> out;
        scene->collect_resource_groups(out);
        std::vector<std::string> texts;
        for (const auto& group : out) {
            // The manual mark becomes part of the text, so a group that lost it fails the same
            // comparison as one with a wrong entry.
            std::string text = group->name().str() + (group->is_manual() ? " (manual):" : ":");
            for (const auto& desc : group->resources())
                text += " " + desc.type.str() + " " + desc.path.str();
            texts.push_back(text);
        }
        return texts;
    }

    // Declared first and so destroyed last, after the fixture has let go of the scene and its
    // resources object.
    testsupport::TempDir dir;
    std::string previous;
    std::shared_ptr<kr::KestrelRoadScene> scene = std::make_shared<kr::KestrelRoadScene>("hall");
    std::shared_ptr<kr::SceneResourcesObject> resources = std::make_shared<kr::SceneResourcesObject>();
};

// The number beside an id is its kind, and the kind picks the group: in the tests below 1 lands in
// common, 2 in delayed_common, 3 in visible_objects and 4 in invisible_objects.
kr::RenderableSceneObject::ResourceList refs(std::initializer_list<std::pair<const char*, int>> list)
{
    kr::RenderableSceneObject::ResourceList out;
    for (const auto& [id, kind] : list)
        out.emplace_back(BasicStrDup(std::string(id)), kind);
    return out;
}

// No object refers to knock.ogg, yet it is listed after the picture. The picture's path loses its
// extension while the sound keeps its own, and "missing" has no file and leaves no trace in the
// text.
TEST(SceneResourceGroups, VisibleImagesAndTheScenesSoundsShareOneGroupUnknownIdsSkipped)
{
    HallScene hall({"a.png", "knock.ogg"});
    hall.scene->add_object(std::make_shared<Referencing>(refs({{"a", 3}, {"missing", 3}})));
    EXPECT_EQ(hall.groups(), std::vector<std::string>{"hall_visible_objects (manual): img data/objects/hall/a "
                                                      "sound data/objects/hall/knock.ogg"});
}

// The picture "a" is asked for under kinds 1 and 4 and appears in both groups. The first object
// names kind 4 before kind 1, so the expected order 1, 2, 4 cannot come from the order of the
// references.
TEST(SceneResourceGroups, EachKindHasItsGroupInAscendingOrderOfKind)
{
    HallScene hall({"a.png", "mask.om", "lamp/lamp.a3d", "b.png"});
    hall.scene->add_object(std::make_shared<Referencing>(refs({{"lamp/lamp", 4}, {"a", 1}})));
    hall.scene->add_object(std::make_shared<Referencing>(refs({{"b", 2}, {"a", 4}, {"mask", 2}})));
    const std::vector<std::string> groups = hall.groups();
    // An ASSERT, as the indexes below would read past the end if a group were absent.
    ASSERT_EQ(groups.size(), 3u) << testing::PrintToString(groups);
    EXPECT_EQ(groups[0], "hall_common (manual): img data/objects/hall/a");
    EXPECT_EQ(groups[1], "hall_delayed_common (manual): img data/objects/hall/b opmap data/objects/hall/mask.om");
    // This group is checked by its start and by fragments, which leaves the order of its two
    // entries open.
    EXPECT_EQ(groups[2].rfind("hall_invisible_objects (manual):", 0), 0u) << groups[2];
    EXPECT_NE(groups[2].find("a3d data/objects/hall/lamp/lamp.a3d"), std::string::npos) << groups[2];
    EXPECT_NE(groups[2].find("img data/objects/hall/a"), std::string::npos) << groups[2];
}

// A file that nobody refers to makes no group, and neither does a reference without a file: the
// list stays empty instead of holding a group with no entries.
TEST(SceneResourceGroups, NoObjectsAndNoSoundsGiveNoGroup)
{
    HallScene hall({"a.png"});
    EXPECT_TRUE(hall.groups().empty());
    hall.scene->add_object(std::make_shared<Referencing>(refs({{"nothing", 3}})));
    EXPECT_TRUE(hall.groups().empty());
}

// A scene prepared in the background hands the groups it describes to the application's group
// manager on the preparing thread, so that their loading can be asked for before the switch.
TEST(SceneResourceGroups, APreparedSceneDefinesItsGroupsWithTheGroupManager)
{
    tovak::resources::GroupResourceManager manager;
    tovak::popcap::set_group_resource_manager(&manager);
    HallScene hall({"a.png", "b.png"});
    hall.scene->add_object(std::make_shared<Referencing>(refs({{"a", 3}, {"b", 4}})));
    kr::NextScenePreparer preparer;
    preparer.start(std::shared_ptr<tovak::popcap_game::logic::BaseScene>(hall.scene));
    EXPECT_EQ(preparer.take_scene(), hall.scene);
    // The pointer is taken back before the ASSERT lines, which leave the test on failure and would
    // otherwise leave it aimed at a destroyed local.
    tovak::popcap::set_group_resource_manager(nullptr);
    // Looked up only after take_scene has handed the scene back, because the groups are defined on
    // the preparing thread.
    const auto visible = manager.find_group(BasicStrDup(std::string("hall_visible_objects")));
    const auto invisible = manager.find_group(BasicStrDup(std::string("hall_invisible_objects")));
    ASSERT_TRUE(visible && invisible);
    ASSERT_EQ(visible->resource_count(), 1u);
    EXPECT_EQ(visible->resources().begin()->path.str(), "data/objects/hall/a");
    EXPECT_TRUE(visible->is_manual());
    EXPECT_EQ(invisible->resource_count(), 1u);
    // Neither reference has kind 1, so no common group may have been defined.
    EXPECT_FALSE(manager.find_group(BasicStrDup(std::string("hall_common"))));
}

// The close-up views and the mini-games a scene's level data names show over the scene at a click,
// made only as they open, and the inventory's slots draw the scene's inventory pictures of items
// brought from elsewhere from its start; their pictures load with the visible objects so that none
// loads on the main thread as it shows (a mini-game named with capitals finds its lowered ids).
// Pictures of other mini-games, and nodes that are not views, stay out.
TEST(SceneResourceGroups, CloseUpsMiniGamesAndInventoryPicturesLoadWithTheVisibleObjects)
{
    // No stub object is added in this test, so the entries expected below come from the level data
    // and the folder alone.
    HallScene hall({"zoom/note.png", "zoom/keypad.png", "zoom/done.png", "mini_games/lock/Lid.png",
                    "mini_games/lock/open/open.a3d", "mini_games/other/x.png", "plain.png", "inventory/medal.png"});
    auto selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    // Runs on any way out, a failed ASSERT included, so the instance does not stay set for later
    // tests.
    testsupport::OnScopeExit drop([] { tovak::popcap::PropertyManagerSelecter::set_instance(nullptr); });
    // The note is a view with a picture of its own. The pad names only its content type, and its
    // pictures come from the enter_password node and the print_done nested in it. The plain node
    // has a picture but no content type.
    testsupport::write_file(hall.dir.file("hall.xml"),
                            "<root><scenes><hall><objects>"
                            "<note content_type=\"static_text\" image=\"zoom/note\"/>"
                            "<pad content_type=\"print_password\"/>"
                            "<zoom><computer><enter_password image=\"zoom/keypad\" password=\"1\">"
                            "<print_done image=\"zoom/done\"/></enter_password></computer></zoom>"
                            "<plain image=\"plain\"/>"
                            "</objects><mini_games><Lock exit_rect_pos=\"0; 0\"/></mini_games></hall></scenes></root>");
    selecter->add("hall", hall.dir.file("hall.xml"));

    const std::vector<std::string> groups = hall.groups();
    ASSERT_EQ(groups.size(), 1u) << testing::PrintToString(groups);
    EXPECT_EQ(groups[0].rfind("hall_visible_objects (manual):", 0), 0u) << groups[0];
    for (const char* listed :
         {"img data/objects/hall/zoom/note", "img data/objects/hall/zoom/keypad", "img data/objects/hall/zoom/done",
          "img data/objects/hall/mini_games/lock/lid", "a3d data/objects/hall/mini_games/lock/open/open.a3d",
          "img data/objects/hall/inventory/medal"})
        EXPECT_NE(groups[0].find(listed), std::string::npos) << listed << " in " << groups[0];
    // Neither "other" nor "plain" occurs in a wanted entry, so finding the bare word is enough to
    // show a stray picture.
    EXPECT_EQ(groups[0].find("other"), std::string::npos) << groups[0];
    EXPECT_EQ(groups[0].find("plain"), std::string::npos) << groups[0];
}

} // namespace
