/*
 * Tests the objects behind the journal: scene tasks, the guide's saved position, the info buttons
 * and the shine over a hovered exit. Each test adds the object to the game of a JournalWorld,
 * drives it with fired actions or direct updates and reads the result from the object or the
 * world's lists. Saved forms are spelled out byte by byte, then loaded again with a wrong version
 * or cut short, which has to throw.
 */
#include "game/play/journal/GuideGameObject.h"
#include "game/play/journal/SceneExitsShineGameObject.h"
#include "game/play/journal/SceneTasksGameObject.h"

#include "game/engine/effects/AlphaFaderImageRenderable.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Constants.h"

#include "sexy/MemoryImage.h"
#include "tests/game/play/journal/JournalFixture.h"
#include "tests/game/play/journal/SavedBytes.h"
#include "tovak/Exception.h"

#include <gtest/gtest.h>

#include <list>

using namespace journaltest;
namespace ids = tovak::popcap_game::ids;

namespace {

// The button must exist, as it is dereferenced without a check.
bool shown(const std::shared_ptr<tovak::popcap_game::gui::ButtonWithSpots>& button)
{
    return static_cast<const tovak::popcap::Control&>(*button).is_visible();
}

} // namespace

// Scene tasks

namespace {

// The hall's tree holds one condition, met while the chest is not visible. A test attaches it to a
// task by giving the path of its node and the id of the tree, "hall".
struct SceneTasks : ::testing::Test {
    SceneTasks()
    {
        world.load("hall", "<root><scenes><hall><objects><lamp><task_complete_conditions conditions=\"object_visible\">"
                           "<object_visible name=\"chest\" "
                           "visible=\"false\"/></task_complete_conditions></lamp></objects></hall></scenes></root>");
        world.enter();
        world.game->add_game_object(tasks);
    }
    std::list<std::string> open(const std::string& scene)
    {
        // The list starts with a leftover entry, so a result without it proves that collecting
        // empties the list first.
        std::list<std::string> out{"stale"};
        tasks->collect_open_tasks(scene, out);
        return out;
    }
    JournalWorld world;
    std::shared_ptr<kr::SceneTasksGameObject> tasks = std::make_shared<kr::SceneTasksGameObject>();
};

} // namespace

TEST_F(SceneTasks, ContainersConditionsAndUnloadedScenes)
{
    auto chest = std::make_shared<kr::ContainerSceneObject>("chest", 1);
    world.hall->add_object(chest);
    chest->set_visible(true);
    chest->items() = {"key"};
    world.hall->add_object(std::make_shared<kr::InventoryItemSceneObject>("key"));
    // The container is reported as opened twice, yet one task results. Its name is built from the
    // scene, "container" and the object.
    world.fire(tovak::popcap_game::logic::TextEvent(ids::container_opened, "chest"));
    world.fire(tovak::popcap_game::logic::TextEvent(ids::container_opened, "chest"));
    ASSERT_EQ(tasks->tasks().at("hall").size(), 1u);
    EXPECT_EQ(tasks->tasks().at("hall").front().name, "hall_container_chest");
    EXPECT_EQ(open("hall"), (std::list<std::string>{"hall_container_chest"}));

    // A conditional task on the same object: only it is listed.
    tasks->add_scene_task("hall", "chest", "open_it", "root/scenes/hall/objects/lamp/task_complete_conditions", "hall");
    // The container task is still stored but is held back while a conditional task names the same
    // object. That task is open because its condition wants the chest hidden and it is in view.
    EXPECT_EQ(open("hall"), (std::list<std::string>{"open_it"}));

    // This one carries no name and is dropped, so the next line adds the attic's only task.
    world.custom("activate_scene_task", {{"scene_name", "attic"}});
    world.custom("activate_scene_task", {{"name", "window"}, {"scene_name", "attic"}});
    EXPECT_TRUE(open("attic").empty()) << "an unloaded scene lists nothing";
    EXPECT_FALSE(tasks->tasks().at("attic").front().done);
    EXPECT_EQ(tasks->tasks().at("attic").size(), 1u) << "a task needs a name";

    // The chest hidden: the conditional task's conditions hold and the container task's object is gone.
    chest->set_visible(false);
    EXPECT_TRUE(open("hall").empty());
    // Finished tasks are not erased; they stay stored with done set, which is why showing the
    // chest again does not reopen them.
    for (const kr::SceneTask& task : tasks->tasks().at("hall"))
        EXPECT_TRUE(task.done) << task.name;
    chest->set_visible(true);
    EXPECT_TRUE(open("hall").empty()) << "a done task stays done";
}

// The chest's own item list is filled once and not edited afterwards. What counts is whether an
// item it names is still an object of the scene, so the task ends when the last of them has left.
TEST_F(SceneTasks, AnOpenedContainersTaskIsDoneOnceNothingIsLeftInItToTake)
{
    auto chest = std::make_shared<kr::ContainerSceneObject>("chest", 1);
    world.hall->add_object(chest);
    chest->set_visible(true);
    chest->items() = {"key", "medal"};
    auto key = std::make_shared<kr::InventoryItemSceneObject>("key");
    auto medal = std::make_shared<kr::InventoryItemSceneObject>("medal");
    world.hall->add_object(key);
    world.hall->add_object(medal);
    world.fire(tovak::popcap_game::logic::TextEvent(ids::container_opened, "chest"));
    EXPECT_EQ(open("hall"), (std::list<std::string>{"hall_container_chest"}));

    // Taken, an item leaves the scene; the chest stays in view.
    world.hall->remove_object(medal.get());
    EXPECT_EQ(open("hall"), (std::list<std::string>{"hall_container_chest"})) << "the key is still in it";
    world.hall->remove_object(key.get());
    EXPECT_TRUE(open("hall").empty());
    EXPECT_TRUE(tasks->tasks().at("hall").front().done);
}

TEST_F(SceneTasks, SavedFormAndDamagedForms)
{
    tasks->add_scene_task("hall", "lamp", "light", "p", "m");
    tasks->add_scene_task("hall", "", "look", "", "");
    // A task is stored as its own version 0, the name, the object, the path of its conditions, the
    // id of their tree and one byte for done. The name comes first here, although add_scene_task
    // takes the object first.
    const std::string task_light = u32(0) + str("light") + str("lamp") + str("p") + str("m") + bytes({0});
    const std::string task_look = u32(0) + str("look") + str("") + str("") + str("") + bytes({0});
    // Around the tasks stand the version 0, the number of scenes, and for each scene its name and
    // number of tasks.
    const std::string whole = u32(0) + u32(1) + str("hall") + u32(2) + task_light + task_look;
    EXPECT_EQ(saved(*tasks), whole);
    kr::SceneTasksGameObject loaded;
    // A -2 in place of the number of tasks is accepted when the real number follows it, here 1.
    load(loaded, u32(0) + u32(1) + str("hall") + u32(uint32_t(-2)) + u32(1) + task_look);
    EXPECT_TRUE(loaded.has_task("hall", "look"));
    EXPECT_FALSE(loaded.has_task("hall", "light"));
    // The first four bytes are the version, so this is the same data marked as version 1, which is
    // refused.
    EXPECT_THROW(load(loaded, u32(1) + whole.substr(4)), tovak::io::IOVersionException);
    // Every cut short of the full length has to throw, since a partly read block must not pass for
    // a complete one.
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_ANY_THROW(load(loaded, whole.substr(0, n))) << n;
    // A count of 100000 with no data behind it has to end in an exception as well.
    EXPECT_ANY_THROW(load(loaded, u32(0) + u32(1) + str("hall") + u32(100000)));
}

// Guide and info

TEST(Guide, SavedChapterAndPageAndTheOldForm)
{
    JournalWorld world;
    auto guide = std::make_shared<kr::GuideGameObject>();
    world.game->add_game_object(guide);
    // The saved form is version 1, then chapter and page. Both are -1 until a page has been
    // remembered.
    EXPECT_EQ(saved(*guide), u32(1) + u32(uint32_t(-1)) + u32(uint32_t(-1)));
    guide->set_last_chapter(3);
    guide->set_last_page(2);
    EXPECT_EQ(saved(*guide), u32(1) + u32(3) + u32(2));

    kr::GuideGameObject loaded;
    load(loaded, u32(1) + u32(3) + u32(2));
    EXPECT_EQ(loaded.last_chapter(), 3);
    // Loading over an object that already holds a position shows that the old form leaves it as it
    // is; on the fresh object below that means -1 for both.
    load(loaded, u32(0));
    EXPECT_EQ(loaded.last_chapter(), 3) << "a version 0 block reads nothing more";
    kr::GuideGameObject fresh;
    load(fresh, u32(0));
    EXPECT_EQ(fresh.last_chapter(), -1);
    EXPECT_EQ(fresh.last_page(), -1);
    EXPECT_THROW(load(fresh, u32(2) + u32(0) + u32(0)), tovak::io::IOVersionException);
    EXPECT_ANY_THROW(load(fresh, u32(1) + u32(3)));
}

TEST(Info, TheKeyChoosesTheButtonAndAWindowRebuildMakesOnlyTheGuideAgain)
{
    JournalWorld world;
    world.load(tovak::popcap::common_property_manager_id,
               "<root><gui><interface><info enabled=\"true\"/></interface></gui></root>");
    world.enter();
    auto info = std::make_shared<kr::InfoGameObject>();
    auto guide = std::make_shared<kr::GuideGameObject>();
    world.game->add_game_object(info);
    world.game->add_game_object(guide);
    // With the setting enabled both buttons are made at once, and from then on the key decides
    // which of the two is visible.
    ASSERT_TRUE(info->info_button() && info->disabled_button());
    EXPECT_FALSE(shown(info->info_button()));
    EXPECT_TRUE(shown(info->disabled_button()));
    world.custom("set_game_info", {{"text_key", "root/game_info/@hall"}});
    EXPECT_TRUE(shown(info->info_button()));
    EXPECT_FALSE(shown(info->disabled_button()));
    EXPECT_EQ(saved(*info), u32(0) + str("root/game_info/@hall"));
    // An action without a text_key clears the key, so the disabled button comes back.
    world.custom("set_game_info", {});
    EXPECT_TRUE(shown(info->disabled_button()));
    info->show_disabled_text();
    // Guards the back() calls below, which would be undefined on an empty list.
    ASSERT_FALSE(world.fired.empty());
    std::string key;
    world.fired.back().get_text(tovak::BasicStrDup(std::string("text_key")), key);
    EXPECT_EQ(world.fired.back().name.str(), "show_game_info_dialog");
    EXPECT_EQ(key, "root/game_info/@disabled");

    // The raw pointers are kept only to compare addresses. The guide replaces its button when the
    // window is made again, so the old one must not be dereferenced.
    const auto* info_button = info->info_button().get();
    const auto* guide_button = guide->button().get();
    world.fire(tovak::popcap_game::logic::BaseAction(tovak::popcap_game::ids::make_app_window));
    EXPECT_EQ(info->info_button().get(), info_button);
    EXPECT_NE(guide->button().get(), guide_button);

    kr::InfoGameObject loaded;
    EXPECT_THROW(load(loaded, u32(1) + str("x")), tovak::io::IOVersionException);
    // The string claims five characters and two follow, so reading it has to throw.
    EXPECT_ANY_THROW(load(loaded, u32(0) + u32(5) + "ab"));
}

TEST(Info, WithoutTheEnabledSettingThereAreNoButtons)
{
    JournalWorld world;
    auto info = std::make_shared<kr::InfoGameObject>();
    world.game->add_game_object(info);
    EXPECT_FALSE(info->info_button());
    // The key is still taken in without any buttons to update, so the handler must cope with their
    // absence.
    world.custom("set_game_info", {{"text_key", "k"}});
    EXPECT_EQ(info->game_info_key(), "k");
}

// The exit shine

namespace {

// Replaces the picture lookup and the hover test with values the test sets, so neither resources
// nor a cursor are needed. An empty hovered name means that no exit is under the cursor.
class TestShine : public kr::SceneExitsShineGameObject {
public:
    std::string hovered;
    // Odd on purpose, so that centring has to round.
    int picture_width = 101;

protected:
    std::shared_ptr<Sexy::Image> shine_picture(const std::string& id) const override
    {
        asked.push_back(id);
        return std::make_shared<Sexy::MemoryImage>(picture_width, 40);
    }
    std::optional<std::string> hovered_exit() const override { return hovered; }

public:
    // Mutable because shine_picture is const and still has to note which ids were asked for.
    mutable std::vector<std::string> asked;
};

} // namespace

TEST(ExitShine, FollowsTheHoveredExitAndReadsItsSettings)
{
    JournalWorld world;
    world.load(tovak::popcap::common_property_manager_id,
               "<root><common><exit_rects><b><shine><mode_wide h_align=\"center\" offset=\"10; 20\"/>"
               "</shine></b></exit_rects></common></root>");
    world.enter();
    kr::SceneExitsShineGameObject::set_wide_screen_override(true);
    auto shine = std::make_shared<TestShine>();
    world.game->add_game_object(shine);
    shine->hovered = "a";
    shine->update(0);
    // Exit "a" has no settings of its own and gets a shine all the same.
    ASSERT_TRUE(shine->shine());
    const auto first = shine->shine();
    ASSERT_EQ(world.renderables.size(), 1u);
    // For a renderable this field holds the render set and order holds the layer, so the shine is
    // in set 0 on layer 3.
    EXPECT_EQ(world.renderables[0].layer, 0);
    EXPECT_EQ(world.renderables[0].order, 3);
    shine->hovered = "b";
    shine->update(0);
    // Moving to another exit ends the old shine and makes a new one; the same object is not moved
    // over.
    EXPECT_TRUE(first->is_dead());
    ASSERT_TRUE(shine->shine());
    // The offset gives 10 and centring takes away 101 / 2 = 50, so x is -40.
    EXPECT_EQ(shine->shine()->position().x(), 10 - 50) << "\"center\" halves 101 toward zero";
    EXPECT_EQ(shine->shine()->position().y(), 20);
    EXPECT_EQ(shine->asked.back(), "scene_exits_shine/b");

    kr::SceneExitsShineGameObject::set_wide_screen_override(false);
    shine->hovered = "";
    shine->update(0);
    EXPECT_FALSE(shine->shine());
    shine->hovered = "b";
    shine->update(0);
    EXPECT_EQ(shine->shine()->position().x(), 0) << "4:3 reads its own node";
    // The tree written above has no mode_3_4 node and the fallback asked for below is "?". Getting
    // "left" therefore shows that the shine's own default was put into the tree when it read its
    // settings.
    tovak::popcap::PopCapPropertyHolder node("root/common/exit_rects/b/shine/mode_3_4",
                                             tovak::popcap::common_property_manager_id);
    EXPECT_EQ(node.value("h_align", "?"), "left");

    const auto last = shine->shine();
    // Detaching the scene ends the shine at once, without waiting for an update and although an
    // exit is still hovered.
    world.fire(tovak::popcap_game::logic::GameEvent(ids::detach_scene, world.hall));
    EXPECT_TRUE(last->is_dead());
    EXPECT_FALSE(shine->shine());
    // The override is static and would otherwise carry over into tests that run later.
    kr::SceneExitsShineGameObject::set_wide_screen_override(std::nullopt);

    kr::SceneExitsShineGameObject loaded;
    // The saved form is a bare version 0 with no state after it, so a hovered exit is not restored
    // by loading.
    EXPECT_THROW(load(loaded, u32(1)), tovak::io::IOVersionException);
    EXPECT_EQ(saved(loaded), u32(0));
}
