// The scene's dialog and hint commands over the scene's dialog manager: which template, which
// dispatcher and spots a request gets, the policies towards a shown dialog, the hint's scene task,
// and a three-page item dialog run through to its end.
#include "support/engine/life/LifeWorld.h"

#include "game/engine/base/data/DialogResources.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/scene/DialogPageDispatchers.h"
#include "game/engine/core/scene/SceneCommands.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/gui/base/dialogs/DialogChangeableSpots.h"
#include "game/gui/base/dialogs/DialogControl.h"
#include "game/logic/ActionNames.h"
#include "game/logic/GameObjects.h"
#include "game/play/journal/SceneTasksGameObject.h"

#include "app/ConfigValue.h"
#include "app/Configuration.h"
#include "properties/ValueSelecter.h"
#include "support/TestSupport.h"
#include "tovak/popcap/gui/ResourceManager.h"
#include "tovak/popcap/gui/Skin.h"

#include "tests/support/engine/inventory/TestInventory.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

using namespace lifetest;
namespace ids = tovak::popcap_game::ids;
using tovak::BasicStrDup;
using Values = std::initializer_list<std::pair<const char*, const char*>>;
using Request = tovak::popcap_game::gui::DialogManager::PushedDialog;

// Gives each test a hall scene with its dialog manager, a skin with a handful of texts, and the
// game objects for tasks and inventory. Commands go in as custom actions; the tests then read the
// manager's queue, and show() turns the first waiting request into the current dialog. The hall is
// not entered here, because one test needs it not to be the current scene.
struct Dialogs : ::testing::Test {
    Dialogs()
    {
        // The texts cover the cases the commands tell apart: door has a hint text, empty exists
        // but is blank, key has an item dialog text of its own, and lamp has only a cursor name.
        testsupport::write_file(texts.file("texts.xml"),
                                R"(<root><hints door="The door" empty=""/><cursor_names lamp="Lamp"/>
                                   <inventory_item_dialog key="A key"/><plain>Plain text</plain></root>)");
        // The text file is named before the skin is created, so that the skin is built with these
        // texts.
        tovak::popcap::Skin::set_lang_text_file(texts.file("texts.xml"));
        tovak::popcap::Skin::create(&skin_resources);
        world.game->add_game_object(tasks);
        world.game->add_game_object(inventory);
    }
    ~Dialogs() override
    {
        // The skin is shared by the whole process, so it goes here, in the destructor's body,
        // while skin_resources and the text directory still exist; members are destroyed only
        // after the body. Clearing the path keeps the next test from looking into this one's
        // directory.
        tovak::popcap::Skin::destroy();
        tovak::popcap::Skin::set_lang_text_file("");
    }
    // Sends the command as a custom action, with all values as text, the way the scene receives it
    // from level data. It has been carried out when the call returns.
    void run(const char* name, Values values = {})
    {
        NamedProperties record{BasicStrDup(std::string(name))};
        for (const auto& [key, value] : values)
            record.set_text(BasicStrDup(std::string(key)), value);
        world.session.actions_dispatcher().dispatch(logic::CustomActionEvent(record));
    }
    kr::KRDialogManager& dialogs() { return world.hall->dialogs(); }
    // Shows what was pushed.
    void show() { dialogs().update(0); }
    // A finished dialog still counts as shown until the next update takes it away.
    bool shown() { return dialogs().current_dialog() != nullptr; }
    // There is no range check, so i must be below the queue's size; assert the size first. The
    // reference points into the queue and must not be used after a clear, or after a show that
    // takes the request out.
    const Request& queued(size_t i) { return *std::next(dialogs().queue().begin(), long(i)); }

    testsupport::TempDir texts;
    // Declared before the world, so it is destroyed after it.
    tovak::popcap::ResourceManager skin_resources{nullptr};
    LifeWorld world;
    // Created with the member, so it exists when the constructor's body adds it to the game.
    std::shared_ptr<kr::SceneTasksGameObject> tasks = std::make_shared<kr::SceneTasksGameObject>();
    // Every registered task, scene by scene.
    std::vector<kr::SceneTask> activations() const
    {
        // Copies the tasks, so a result stays valid when later commands register more.
        std::vector<kr::SceneTask> out;
        for (const auto& [scene, list] : tasks->tasks())
            out.insert(out.end(), list.begin(), list.end());
        return out;
    }
    std::shared_ptr<enginetest::InventoryGameObject> inventory = std::make_shared<enginetest::InventoryGameObject>();
};

TEST_F(Dialogs, AHintTheSkinLacksDoesNothingAtAll)
{
    world.enter();
    // The registry is set up and torn down within this test. The checks between are EXPECTs, which
    // do not return early, so the teardown is reached even when one fails.
    tovak::properties::create_selecter_registry();
    // The texts have no window entry, while the next hint's entry exists but is blank. Both count
    // as lacking, and then even the requested scene task is not activated.
    run("set_hint", {{"name", "root/hints/@window"}, {"activate_scene_task", "true"}, {"prop_base", "root/x"}});
    run("set_hint", {{"name", "root/hints/@empty"}, {"activate_scene_task", "true"}});
    EXPECT_TRUE(dialogs().queue().empty());
    EXPECT_TRUE(activations().empty());
    tovak::properties::destroy_selecter_registry();
}

TEST_F(Dialogs, AHintIsATextDialogOfTheCommonSceneAndMayActivateTheHintTask)
{
    world.enter();
    auto chest = std::make_shared<kr::ContainerSceneObject>("chest", 1);
    // The id ends up in the template's name: "hall" gives text_hint_dialog_hall. The part of the
    // key after "@" names the task: "root/hints/@door" gives hall_hint_door.
    run("set_hint", {{"name", "root/hints/@door"},
                     {"id", "hall"},
                     {"activate_scene_task", "true"},
                     {"prop_base", "root/scenes/hall/a"},
                     {"property_manager_id", "hall"}});
    ASSERT_EQ(dialogs().queue().size(), 1u);
    const auto& request = queued(0);
    // A hint has no actions to run as its pages turn, so its request carries no dispatcher.
    EXPECT_FALSE(request.dispatcher);
    EXPECT_EQ(request.dialog_id, "root/scenes/common_scene/dialogs/text_hint_dialog_hall");
    EXPECT_EQ(request.manager_id, "common_scene");
    // The balloon and the text spot both get the key itself, not the text found under it.
    EXPECT_EQ(request.changeable_spots.balloons().at("baloon"), "root/hints/@door");
    EXPECT_EQ(request.changeable_spots.texts().at("text"), "root/hints/@door");
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::DialogResources>(request.resources));
    ASSERT_EQ(activations().size(), 1u);
    EXPECT_TRUE(tasks->has_task("hall", "hall_hint_door"));
    // The task looks for its conditions in a fixed child of the given prop_base, here
    // root/scenes/hall/a plus "/task_complete_conditions".
    EXPECT_EQ(activations()[0].conditions_prop_base, "root/scenes/hall/a/task_complete_conditions");
    EXPECT_EQ(activations()[0].property_manager_id, "hall");

    run("set_hint", {{"name", "root/hints/@door"}});
    EXPECT_EQ(activations().size(), 1u) << "only when asked for";

    // Empties the queue so that the count below is of the next hint alone.
    dialogs().clear();
    // The skin has a text for this key, so the dialog is still queued; only the task is left out.
    run("set_hint", {{"name", "root/plain"}, {"activate_scene_task", "true"}});
    EXPECT_EQ(dialogs().queue().size(), 1u);
    EXPECT_EQ(activations().size(), 1u) << "a key without an \"@\" names no task";
}

TEST_F(Dialogs, TheHintPolicyDecidesOverAShownDialog)
{
    world.enter();
    // The name a hint with the id "hall" gets, so the dialog shown first counts as the same one
    // for skip_current_if_same.
    const std::string same = "root/scenes/common_scene/dialogs/text_hint_dialog_hall";
    // One case: the policy sent, or null for none, and whether the shown dialog is still within
    // its no-skip time when the hint arrives.
    struct Row {
        const char* policy;
        bool locked;
        size_t queued; // requests waiting after the hint
        bool shown_stays;
    };
    // Without a policy, or with "ignore", the hint is dropped. With "push_back" it waits behind
    // the shown dialog, even a locked one. With "skip_current" it depends on the lock: while
    // locked the hint is dropped and the dialog stays, afterwards the dialog is finished and the
    // hint waits, so one request is queued.
    for (const Row& row : {Row{nullptr, false, 0, true}, Row{"ignore", false, 0, true}, Row{"push_back", true, 1, true},
                           Row{"skip_current", true, 0, true}, Row{"skip_current", false, 1, false},
                           Row{"skip_current_if_same", false, 1, false}}) {
        SCOPED_TRACE(row.policy ? row.policy : "(none)");
        dialogs().clear();
        dialogs().push_text_dialog(nullptr, same, "common_scene", "root/hints/@door");
        // Showing the dialog takes its request out of the queue, so whatever is counted below is
        // the hint.
        show();
        if (!row.locked)
            dialogs().update(1); // the no-skip time runs out
        if (row.policy)
            run("set_hint", {{"name", "root/hints/@door"}, {"id", "hall"}, {"other_dialog_policy", row.policy}});
        else
            run("set_hint", {{"name", "root/hints/@door"}, {"id", "hall"}});
        EXPECT_EQ(dialogs().queue().size(), row.queued);
        // A skipped dialog is marked as finished but stays current until the next update, so the
        // flag is read rather than shown().
        EXPECT_EQ(dialogs().dialog_finished(), !row.shown_stays);
    }
    dialogs().clear();
    // Same policy and same elapsed time as the last row, but a different dialog id: the hint is
    // now dropped.
    dialogs().push_text_dialog(nullptr, "other", "common_scene", "root/hints/@door");
    show();
    dialogs().update(1);
    run("set_hint", {{"name", "root/hints/@door"}, {"id", "hall"}, {"other_dialog_policy", "skip_current_if_same"}});
    EXPECT_TRUE(dialogs().queue().empty()) << "another dialog is not skipped";
    EXPECT_FALSE(dialogs().dialog_finished());
}

TEST_F(Dialogs, ARandomHintOnlyWithoutAShownDialog)
{
    world.enter();
    // Entering the scene may have fired actions of its own; from here on only those of the command
    // are recorded.
    world.fired.clear();
    run("random_hint", {{"text_key_base", "root/hints"}});
    // The command shows nothing itself. It picks a key and sends it on as set_hint, which is
    // recorded second.
    ASSERT_EQ(world.custom_names(), (std::vector<std::string>{"random_hint", "set_hint"}));
    std::string key;
    world.fired[1].get_text(BasicStrDup(std::string("name")), key);
    EXPECT_EQ(key, "root/hints/@hint_1") << "no numbered hint: the first number";
    EXPECT_TRUE(dialogs().queue().empty()) << "and the skin lacks it";

    // With a dialog up, random_hint stops before choosing a key: the record then holds the command
    // alone, without a set_hint after it.
    dialogs().push_text_dialog(nullptr, "x", "common_scene", "k");
    show();
    world.fired.clear();
    run("random_hint", {{"text_key_base", "root/hints"}});
    EXPECT_EQ(world.custom_names(), (std::vector<std::string>{"random_hint"}));
}

TEST_F(Dialogs, ShowDialogOnlyForTheCurrentSceneAndNotTwice)
{
    // The hall is loaded but not entered yet, so the command is ignored.
    run("show_dialog", {{"name", "intro"}});
    EXPECT_TRUE(dialogs().queue().empty()) << "not the current scene";
    world.enter();
    run("show_dialog", {{"name", "intro"}});
    // "common" changes both the template's path and the property manager, so this is a different
    // dialog from the intro above and is queued beside it.
    run("show_dialog", {{"name", "intro"}, {"common", "true"}});
    ASSERT_EQ(dialogs().queue().size(), 2u);
    EXPECT_EQ(queued(0).dialog_id, "root/scenes/hall/dialogs/intro");
    EXPECT_EQ(queued(0).manager_id, "hall");
    EXPECT_EQ(queued(1).dialog_id, "root/scenes/common_scene/dialogs/intro");
    // The scene's own dispatcher type is what ties the page actions to the hall.
    auto dispatcher = std::dynamic_pointer_cast<kr::DialogPageSceneActionDispatcher>(queued(0).dispatcher);
    ASSERT_TRUE(dispatcher);
    EXPECT_EQ(dispatcher->scene(), world.hall);
    EXPECT_TRUE(queued(0).changeable_spots.empty());

    dialogs().clear();
    // Pushed directly under the full id the command would build from "intro", so the command meets
    // its own dialog on screen.
    dialogs().push_dialog(nullptr, nullptr, "root/scenes/hall/dialogs/intro", "hall", nullptr);
    show();
    run("show_dialog", {{"name", "intro"}});
    EXPECT_TRUE(dialogs().queue().empty()) << "the dialog being shown";
}

// Checks which template, spots and dispatcher an item gets. A plain item uses
// inventory_item_dialog with its own name; a part of a compound item opens the dialog of the whole
// instead.
TEST_F(Dialogs, InventoryItemDialogsForPlainAndCompoundItems)
{
    world.enter();
    // Each request lets the one before it run to its end first: the last one waits.
    auto request_of = [&](Values values) {
        run("show_inventory_item_dialog", values);
        EXPECT_EQ(dialogs().queue().size(), 1u);
        // Returns a copy, because the next request removes this one from the queue.
        return dialogs().queue().back();
    };
    const auto key = request_of({{"inventory_item", "key"}});
    const auto lamp = request_of({{"inventory_item", "lamp"}, {"common", "false"}});
    // Makes handle a part of sword, with blade as the extra name. Asking for handle must therefore
    // give a dialog about sword that still remembers handle as the part used.
    inventory->set_compound_parts("handle", "sword", "blade");
    const auto handle = request_of({{"inventory_item", "handle"}});

    EXPECT_EQ(key.dialog_id, "root/scenes/common_scene/dialogs/inventory_item_dialog");
    // Without "common" an item dialog comes from the common scene; lamp, sent with "false", takes
    // it from the hall. For show_dialog it is the other way round: the current scene is the
    // default.
    EXPECT_EQ(key.changeable_spots.texts().at("text"), "root/inventory_item_dialog/@key");
    EXPECT_EQ(key.changeable_spots.images().at("image"), kr::inventory_image_id("inventory/key"));
    auto plain = std::dynamic_pointer_cast<kr::DialogPageInventoryItemActionDispatcher>(key.dispatcher);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->item_name(), "key");

    EXPECT_EQ(lamp.dialog_id, "root/scenes/hall/dialogs/inventory_item_dialog");
    EXPECT_EQ(lamp.changeable_spots.texts().at("text"), "root/cursor_names/@lamp") << "the cursor name stands in";

    EXPECT_EQ(handle.dialog_id, "root/scenes/common_scene/dialogs/compound_inventory_item_dialog");
    // The compound template has its own spot names: the text goes to text_2 and the picture is an
    // animation, not an image.
    EXPECT_EQ(handle.changeable_spots.texts().at("text_2"), "root/inventory_item_dialog/@sword");
    EXPECT_EQ(handle.changeable_spots.animations().at("animation_3d"), "compound/sword");
    auto compound = std::dynamic_pointer_cast<kr::DialogPageCompoundInventoryItemActionDispatcher>(handle.dispatcher);
    ASSERT_TRUE(compound);
    EXPECT_EQ(compound->item_name(), "sword");
    EXPECT_EQ(compound->first_extra_name(), "blade");
    EXPECT_EQ(compound->used_part(), "handle");
}

TEST_F(Dialogs, AnItemDialogFirstRunsTheShownOnesToTheirEnd)
{
    world.enter();
    // Two dialogs wait and neither has been shown yet. The command has to run both through before
    // it queues its own.
    dialogs().push_text_dialog(nullptr, "a", "common_scene", "k");
    dialogs().push_text_dialog(nullptr, "b", "common_scene", "k");
    // The forced skips pass the no-skip time of the shown dialog.
    run("show_inventory_item_dialog", {{"inventory_item", "key"}});
    // The new request only waits; it becomes the current dialog at the next update.
    EXPECT_FALSE(shown());
    ASSERT_EQ(dialogs().queue().size(), 1u);
    EXPECT_EQ(queued(0).dialog_id, "root/scenes/common_scene/dialogs/inventory_item_dialog");
}

TEST_F(Dialogs, GameInfoAndNextPage)
{
    // The page counts decide how many next-page commands a dialog takes before it ends.
    world.load("common_scene", R"(<root><scenes><common_scene><dialogs>
                                    <game_info_dialog pages_count="2"/><inventory_item_dialog pages_count="3"/>
                                  </dialogs></common_scene></scenes></root>)");
    world.enter();
    // With no dialog shown the command does nothing; the single request counted below comes from
    // the game info command.
    run("current_dialog_next_page");
    run("show_game_info_dialog", {{"text_key", "root/info/@saved"}});
    ASSERT_EQ(dialogs().queue().size(), 1u);
    EXPECT_EQ(queued(0).dialog_id, "root/scenes/common_scene/dialogs/game_info_dialog");
    EXPECT_EQ(queued(0).changeable_spots.texts().at("text"), "root/info/@saved");
    show();
    ASSERT_TRUE(shown());
    EXPECT_EQ(dialogs().current_dialog()->pages().size(), 2u);
    // With two pages the first command goes from index 0 to 1. The second finds no further page
    // and finishes the dialog.
    run("current_dialog_next_page");
    EXPECT_EQ(dialogs().current_dialog()->current_page_index(), 1);
    EXPECT_FALSE(dialogs().dialog_finished());
    run("current_dialog_next_page");
    EXPECT_TRUE(dialogs().dialog_finished());
    // The update removes the finished dialog, and nothing is waiting to replace it.
    show();
    EXPECT_FALSE(shown());
}

TEST_F(Dialogs, AThreePageItemDialogHandsTheItemOutOnceAsItLeavesPageTwo)
{
    world.load("common_scene", R"(<root><scenes><common_scene><dialogs>
                                    <inventory_item_dialog pages_count="3"/>
                                  </dialogs></common_scene></scenes></root>)");
    world.enter();
    int taken = 0;
    // Connected before the dialog starts, so no hand-out is missed; the count shows both the
    // moment and any repeat.
    world.session.actions_dispatcher().connect(ids::take_inventory_item_from_dialog, [&](const logic::BaseAction& a) {
        EXPECT_EQ(static_cast<const logic::TextEvent&>(a).text, "key");
        ++taken;
    });
    run("show_inventory_item_dialog", {{"inventory_item", "key"}});
    // Keeps the dispatcher alive for the replay at the end, since showing the dialog takes its
    // request out of the queue.
    const auto dispatcher = queued(0).dispatcher;
    show();
    ASSERT_TRUE(shown());
    // Goes from index 0 to 1 without handing anything out. The next call leaves index 1, the
    // second page, and the item is taken; the third leaves the last page and ends the dialog.
    dialogs().current_dialog()->next_page();
    EXPECT_EQ(taken, 0);
    dialogs().current_dialog()->next_page();
    EXPECT_EQ(taken, 1);
    dialogs().current_dialog()->next_page();
    EXPECT_TRUE(dialogs().dialog_finished());
    // Replays leaving the second page on the same dispatcher. The count stays at 1, so the
    // dispatcher itself remembers that the item is out.
    dispatcher->set_leaving(1);
    dispatcher->run_actions({});
    EXPECT_EQ(taken, 1);
}

// Needs no skin or dialog manager, so it builds its own world instead of using the fixture above.
TEST(DialogResources, ScenePartsComeFromTheSceneCommonOnesFromTheGameAndNeitherIsKeptAlive)
{
    LifeWorld world;
    world.enter();
    // Deliberately put into no scene: the way to the game's common resources is then missing, and
    // asking for them gives an empty result.
    auto scene_resources = std::make_shared<kr::SceneResourcesObject>();
    kr::DialogResources resources(scene_resources);
    EXPECT_FALSE(resources.common_resources()) << "the scene resources are in no scene";
    EXPECT_FALSE(resources.font("fonts/main", false)) << "fonts are common only";
    EXPECT_FALSE(resources.image("missing", true));

    std::vector<std::string> warnings;
    // The handler is static and captures a local list, so it must be set back to null before the
    // test ends.
    kr::DialogResources::set_warning(
        [&](const std::string& text, const std::string& caption) { warnings.push_back(caption + ": " + text); });
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
    // Each change of the setting is followed by load_values, so that the new value is in force for
    // the unload after it.
    tovak::popcap::application_configuration().load_values();
    resources.unload("gui/x", true);
    EXPECT_TRUE(warnings.empty()) << "outside design mode nothing is shown";
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", true);
    tovak::popcap::application_configuration().load_values();
    resources.unload("gui/x", true);
    // The configuration is shared by the process, so design mode is switched off again for the
    // tests that follow.
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
    tovak::popcap::application_configuration().load_values();
    kr::DialogResources::set_warning(nullptr);
    // Exactly one entry, from the second unload. The message says that a common dialog resource
    // cannot be unloaded and ends with the resource's name.
    EXPECT_EQ(warnings, (std::vector<std::string>{"warning: диалоговый common ресурс не может быть выгружен - gui/x"}));

    // Drops the test's only owning pointer. The dialog resources do not keep the object alive, and
    // lookups of scene parts then come back empty.
    scene_resources.reset();
    EXPECT_FALSE(resources.scene_resources());
    EXPECT_FALSE(resources.image("a", false));
    EXPECT_FALSE(resources.animation("a", false));
}

} // namespace
