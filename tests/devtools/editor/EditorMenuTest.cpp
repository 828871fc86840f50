/*
 * Exercises the editor's context menu against the running hall: which entries a level-tree path
 * offers, and what each command does when it is run on a path. Tests add probe nodes to the hall's
 * tree, run commands by name and read the outcome from message boxes, game counters, the tree
 * itself or packets caught by a listener on the session's dispatcher. Message boxes are answered
 * by a recorder that must be in place before the command runs. The last fixture adds design mode
 * and the scripted name dialogs, whose answers are queued beforehand.
 */
#include "tests/devtools/editor/EditorFixture.h"

#include "devtools/editor/EditorMenu.h"

#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/logic/Paths.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "support/TestSupport.h"
#include "tovak/StringHelpers.h"
#include "win32/MessageBox.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace editortest {
namespace {

namespace ids = tovak::popcap_game::ids;
namespace e = kr::editor_entries;
using Entries = std::vector<std::string>;

// Box texts are compared as code page 1251 bytes, while the literals here are UTF-8. ASCII parts,
// such as the scene name "attic", come through unchanged.
std::string cp1251(const char* utf8)
{
    std::wstring wide;
    tovak::to_wide(utf8, -1, wide, tovak::code_page_utf8);
    std::string out;
    tovak::to_narrow(wide.c_str(), int(wide.size()), out, tovak::code_page_1251);
    return out;
}

class EditorMenu : public HallGame {
protected:
    void SetUp() override
    {
        HallGame::SetUp();
        // A failed start is a fatal failure, so the test body is skipped and does not run without
        // a scene; TearDown still runs.
        ASSERT_TRUE(start());
        // Registered only after the hall is reached, so packets posted during the start are not
        // counted in `posted`.
        listener = std::make_unique<tovak::popcap_game::logic::PacketActionRegistrator>(
            &system->game_session()->actions_dispatcher());
        for (const auto& id : {ids::restart_current_scene, ids::create_input_mask})
            listener->add(id, [this](const tovak::popcap_game::logic::BaseAction& a) {
                posted.push_back(a.id);
                // The cast to GameEvent is made only for this id, whose packet carries the object.
                // Of a restart just the id is kept.
                if (a.id == ids::create_input_mask)
                    masked.push_back(
                        static_cast<const tovak::popcap_game::logic::GameEvent&>(a).as<kr::RenderableSceneObject>());
            });
    }
    void TearDown() override
    {
        // The listener was given a pointer to the session's dispatcher, so it has to go before the
        // base class takes the title down.
        listener.reset();
        HallGame::TearDown();
    }
    Entries entries(const std::string& path)
    {
        Entries out;
        kr::editor_menu_entries(path, out);
        return out;
    }
    std::unique_ptr<tovak::popcap_game::logic::PacketActionRegistrator> listener;
    std::vector<tovak::popcap_game::logic::ActionId> posted;
    std::vector<std::shared_ptr<kr::RenderableSceneObject>> masked;
};

// The entries follow the path and the current scene (the hall).
TEST_F(EditorMenu, EntriesFollowThePathAndTheCurrentScene)
{
    // The probe carries a delay and conditions, which makes its path offer the entries of a single
    // action. The list "on_visit" beside it offers "Do actions" instead.
    node("root/scenes/hall/stored_actions/probe", {{"action_delay", "0.00"}, {"conditions", ""}});
    node("root/scenes/hall/triggers/t");
    const std::string objects = "root/scenes/hall/objects";
    // Position in the tree and the current scene decide together. The attic is not current, so it
    // can be gone to but gets no new object; for the hall it is the other way round.
    const struct {
        std::string path;
        Entries expected;
    } cases[] = {
        {"root/scenes/common_scene/objects/key", {e::add_to_inventory}},
        {objects, {e::add_empty_object}},
        {objects + "/door", {e::create_input_mask}},
        {objects + "/door/states/open", {}}, // the door is in its state "normal"
        {objects + "/door/actions", {e::do_actions}},
        {objects + "/door/actions/change_scene/conditions", {e::test_condition}},
        {"root/scenes/attic/objects", {}},
        {"root/scenes/attic", {e::go_to_scene}},
        {"root/scenes/hall", {}},
        {"root/scenes/common_scene", {}},
        {"root/scenes/hall/stored_actions", {e::insert_actions}},
        {"root/scenes/hall/stored_actions/on_visit", {e::do_actions}},
        {"root/scenes/hall/stored_actions/probe", {e::do_action, e::test_action, e::test_condition}},
        {"root/scenes/hall/triggers/t", {e::test_trigger}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entries(c.path), c.expected) << c.path;

    // Hidden, the door offers no mask; in its state "open" the state path does.
    const auto door = kr::find_scene_object<kr::RenderableSceneObject>(*scene(), "door");
    ASSERT_TRUE(door);
    door->set_state("open");
    // The mask entry moves with the state: in "open" it is offered on that state's path and no
    // longer on the door's own.
    EXPECT_EQ(entries(objects + "/door/states/open"), Entries{e::create_input_mask});
    EXPECT_EQ(entries(objects + "/door"), Entries{});
    // Back to "normal" first, where the door's path did offer a mask; the empty list below is then
    // due to hiding alone.
    door->set_state("normal");
    door->set_visible(false);
    EXPECT_EQ(entries(objects + "/door"), Entries{});
}

// "a; b" with only a holding lists each with its own result; a record that holds is "Active".
TEST_F(EditorMenu, DescribeConditionsListsEachCondition)
{
    node("root/probe/conditions/have_global_marks", {{"keys", "hall_seen"}});
    node("root/probe/conditions/have_global_marks_2", {{"keys", "never_set"}});
    // The record names its conditions in a list parted by semicolons. Each is a child node of the
    // base path, looked up in the level tree with the given id.
    tovak::popcap_game::NamedProperties record(tovak::BasicStrDup(std::string("condition")));
    record.set_text(tovak::BasicStrDup(std::string("conditions")), "have_global_marks; have_global_marks_2");
    record.set_text(tovak::BasicStrDup(std::string("conditions_prop_base")), "root/probe/conditions");
    record.set_text(tovak::BasicStrDup(std::string("property_manager_id")), "hall");
    std::string text;
    EXPECT_FALSE(kr::describe_conditions(record, scene().get(), text));
    // The result is false as soon as one condition fails, yet the text still covers both, "+" for
    // the one that holds and "-" for the other. When the record holds, the text is one word
    // without a list.
    EXPECT_EQ(text, "Not Active:\n\nhave_global_marks: +\nhave_global_marks_2: -");
    record.set_text(tovak::BasicStrDup(std::string("conditions")), "have_global_marks");
    EXPECT_TRUE(kr::describe_conditions(record, scene().get(), text));
    EXPECT_EQ(text, "Active");
}

// The tests show their answer in a box and change nothing of the level data; "Do action" runs the
// entry despite failing conditions; "Do actions" runs the list.
TEST_F(EditorMenu, TestsShowAndChangeNothingWhileRunsRun)
{
    node("root/scenes/hall/stored_actions/probe", {{"conditions", ""}});
    node("root/scenes/hall/triggers/t/conditions", {{"conditions", "have_global_marks"}});
    node("root/scenes/hall/triggers/t/conditions/have_global_marks", {{"keys", "never_set"}});
    // Counted after the probe nodes are made, so a difference later can only come from the
    // commands.
    const size_t nodes = level()->node_count();
    // The recorder answers the boxes with OK and keeps them in order, which is how the three
    // commands below are matched to boxes 0, 1 and 2.
    testsupport::MessageBoxRecorder boxes(win32::IDOK);
    kr::editor_menu_command(e::test_condition, "root/scenes/hall/stored_actions/probe");
    kr::editor_menu_command(e::test_trigger, "root/scenes/hall/triggers/t");
    const std::string entry = "root/scenes/hall/stored_actions/on_start/set_global_mark";
    kr::editor_menu_command(e::test_action, entry);
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Test condition");
    EXPECT_EQ(boxes.boxes()[0].text, "Active");
    EXPECT_EQ(boxes.boxes()[1].caption, "Test trigger");
    EXPECT_EQ(boxes.boxes()[1].text, "Not Active:\n\nhave_global_marks: -");
    EXPECT_EQ(boxes.boxes()[2].caption, "Test action");
    EXPECT_EQ(boxes.boxes()[2].text, "Active");
    // Nothing was entered: no else list, no empty "actions" for the next save to write.
    EXPECT_FALSE(level()->find(entry + "/else_actions"));
    EXPECT_EQ(level()->node_count(), nodes);

    // The probe's entry waits for a mark nobody sets; "Do action" runs it all the same.
    node("root/scenes/hall/stored_actions/probe_list", {{"actions", "inc_counter"}});
    node("root/scenes/hall/stored_actions/probe_list/inc_counter", {{"name", "probe"}});
    node("root/scenes/hall/stored_actions/probe_list/inc_counter/conditions", {{"conditions", "have_global_marks"}});
    node("root/scenes/hall/stored_actions/probe_list/inc_counter/conditions/have_global_marks",
         {{"keys", "never_set"}});
    // Run as a list, the entry's conditions count: its mark is not set and the counter stays 0.
    // Run alone by "Do action" it goes through, and the counter becomes 1.
    kr::editor_menu_command(e::do_actions, "root/scenes/hall/stored_actions/probe_list");
    frame();
    EXPECT_EQ(game->counter("probe"), 0);
    kr::editor_menu_command(e::do_action, "root/scenes/hall/stored_actions/probe_list/inc_counter");
    frame();
    EXPECT_EQ(game->counter("probe"), 1);

    // The 1 comes from entering the hall at the start; the command runs the same list again and
    // makes it 2.
    EXPECT_EQ(game->counter("hall_entries"), 1);
    kr::editor_menu_command(e::do_actions, "root/scenes/hall/stored_actions/on_visit");
    frame();
    EXPECT_EQ(game->counter("hall_entries"), 2);
}

// "Go to scene" asks first; Yes runs "change_scene" to the attic, No nothing.
TEST_F(EditorMenu, GoToSceneAsksThenChangesTheScene)
{
    {
        // The block ends this recorder's life before the one that answers Yes is created.
        testsupport::MessageBoxRecorder no(win32::IDNO);
        kr::editor_menu_command(e::go_to_scene, "root/scenes/attic");
        ASSERT_EQ(no.boxes().size(), 1u);
        EXPECT_EQ(no.boxes()[0].text, cp1251("Перейти на сцену attic?"));
        EXPECT_EQ(no.boxes()[0].caption, "Go to scene");
        // The flags may also hold icon bits, so only the bits for the button set are compared.
        EXPECT_EQ(no.boxes()[0].flags & win32::MB_TYPEMASK, win32::MB_YESNO);
    }
    // A change begun by mistake would need some frames to show, so a check right after the command
    // would prove little.
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(scene()->name(), "hall");
    EXPECT_FALSE(game->scene_change_active());
    testsupport::MessageBoxRecorder yes(win32::IDYES);
    kr::editor_menu_command(e::go_to_scene, "root/scenes/attic");
    // Waits for the new name and for the end of the change, for at most 200 frames. The frames are
    // drawn because the change effects advance only then.
    for (int i = 0; i < 200 && (scene()->name() != "attic" || game->scene_change_active()); ++i)
        drawn_frame();
    EXPECT_EQ(scene()->name(), "attic");
}

// "Create input mask" posts the visible door; a hidden one posts nothing.
TEST_F(EditorMenu, CreateInputMaskPostsTheObject)
{
    kr::editor_menu_command(e::create_input_mask, "root/scenes/hall/objects/door");
    // No frame runs in between: the listener hears the packet while the command is being carried
    // out.
    ASSERT_EQ(masked.size(), 1u);
    // The packet holds the scene's own door and not a copy, so hiding it here is what the second
    // command finds.
    const auto door = masked[0];
    ASSERT_TRUE(door);
    EXPECT_EQ(door->name(), "door");
    door->set_visible(false);
    kr::editor_menu_command(e::create_input_mask, "root/scenes/hall/objects/door");
    EXPECT_EQ(posted.size(), 1u);
    kr::editor_menu_command("Something else", "root/scenes/hall/objects/door");
    // An unknown command name is ignored and posts nothing.
    EXPECT_EQ(posted.size(), 1u);
}

// "Add to inventory" hands the common-scene object to the inventory.
TEST_F(EditorMenu, AddToInventoryPutsTheItemInASlot)
{
    const auto inventory = tovak::popcap_game::kr_engine::find_game_object<kr::BaseInventoryGameObject>(*game);
    ASSERT_TRUE(inventory);
    // Checked before the command too, so the slot found afterwards is the command's doing.
    EXPECT_FALSE(inventory->find_item_slot(tovak::BasicStrDup(std::string("key"))));
    kr::editor_menu_command(e::add_to_inventory, "root/scenes/common_scene/objects/key");
    EXPECT_TRUE(inventory->find_item_slot(tovak::BasicStrDup(std::string("key"))));
}

// Without the dialogs module (outside design mode) the commands that ask a name do nothing.
TEST_F(EditorMenu, NamedCommandsNeedTheDialogsModule)
{
    // The design switch is not set in this fixture. Both commands must return without adding a
    // node or posting a restart.
    const size_t nodes = level()->node_count();
    kr::editor_menu_command(e::add_empty_object, "root/scenes/hall/objects");
    kr::editor_menu_command(e::insert_actions, "root/scenes/hall/stored_actions");
    EXPECT_EQ(level()->node_count(), nodes);
    EXPECT_TRUE(posted.empty());
}

// In design mode with the module: an existing name and a name with folder parts get the "Error"
// box and the dialog again; "crate" becomes a 1×1 picture in the hall's folder, a material object
// and a restart; a stored list is added under a plain name only.
class EditorMenuNames : public EditorMenu {
protected:
    void SetUp() override
    {
        EditorMenu::SetUp();
        working.emplace(); // the pictures are written below it
    }
    void TearDown() override
    {
        // Restores the hall's work folder while it still exists; the base TearDown deletes it.
        working.reset();
        EditorMenu::TearDown();
    }
    std::optional<EmptyWorkingFolder> working;
    // Set when the fixture is constructed, before SetUp, so design mode is already on while the
    // title starts and the hall is entered.
    DeveloperSwitches design{"debug/@design_mode"};
};

TEST_F(EditorMenuNames, AddEmptyObjectAsksUntilANewPlainName)
{
    ASSERT_TRUE(kr::editing_dialogs_module());
    std::string pictures = tovak::popcap_game::kr_engine::objects_folder("hall");
    // The folder comes with backslashes, which are no separators for the file system calls used
    // here; left in, they would become part of a name.
    std::replace(pictures.begin(), pictures.end(), '\\', '/');
    std::filesystem::create_directories(pictures);
    // Only the file's existence matters: its content is no picture, yet the name "empty" must
    // count as taken.
    std::ofstream(pictures + "/empty.png") << "taken";
    // The call log lives in the loaded module and not in this fixture, so it is emptied before the
    // calls are compared.
    FakeDialogs::calls().clear();
    FakeDialogs::texts() = {{true, "empty"}, {true, "a/../b"}, {true, "crate"}};
    testsupport::MessageBoxRecorder boxes(win32::IDOK);
    kr::editor_menu_command(e::add_empty_object, "root/scenes/hall/objects");
    // Each entry shows the name the dialog proposed. It opens with "empty", and after a refusal it
    // proposes the refused answer again: "empty", then "a/../b". The third answer, "crate", is
    // accepted, so there is no fourth call.
    EXPECT_EQ(FakeDialogs::calls(), (std::vector<std::string>{"text empty", "text empty", "text a/../b"}));
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Error");
    EXPECT_EQ(boxes.boxes()[0].text, cp1251("Такой объект уже существует"));
    EXPECT_EQ(boxes.boxes()[0].flags & win32::MB_ICONERROR, win32::MB_ICONERROR);
    EXPECT_EQ(boxes.boxes()[1].caption, "Error");
    EXPECT_FALSE(std::filesystem::exists("a/../b.png"));
    // In "a/../b" the first two parts cancel out, so an accepted name would have put b.png
    // straight into the pictures folder.
    EXPECT_FALSE(std::filesystem::exists(pictures + "/b.png"));

    const std::unique_ptr<ImageLib::Image> crate = ImageLib::read_png(pictures + "/crate.png");
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->GetWidth(), 1);
    EXPECT_EQ(crate->GetHeight(), 1);
    const auto object = level()->find("root/scenes/hall/objects/crate");
    ASSERT_TRUE(object);
    const auto type = object->find_property(std::string("object_type"));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->value().str(), "material");
    // One packet for three answers: the refused names post nothing, and only the object that was
    // made asks for a restart.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], ids::restart_current_scene);

    // Cancel stops at once.
    FakeDialogs::texts() = {{false, ""}};
    kr::editor_menu_command(e::add_empty_object, "root/scenes/hall/objects");
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(EditorMenuNames, InsertActionsTakesPlainNamesOnly)
{
    ASSERT_TRUE(kr::editing_dialogs_module());
    FakeDialogs::texts() = {{true, "../../common/x"}, {true, "on_probe"}};
    testsupport::MessageBoxRecorder boxes(win32::IDOK);
    kr::editor_menu_command(e::insert_actions, "root/scenes/hall/stored_actions");
    // One box for two answers: the name with folder parts is refused, the plain one goes in
    // without a message.
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_FALSE(level()->find("root/scenes/hall/stored_actions/../../common/x"));
    const auto inserted = level()->find("root/scenes/hall/stored_actions/on_probe");
    ASSERT_TRUE(inserted);
    // The new node already has its "actions" property, so it is a list from the start and not a
    // bare node.
    EXPECT_TRUE(inserted->find_property(std::string("actions")));
}

} // namespace
} // namespace editortest
