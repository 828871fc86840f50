// The scene's dialog manager: its dialogs are engine controls handed to the in-game screen, their
// page actions are the scene's action lists, its page editing follows the design mode, and a saved
// scene brings its dialogs back at the page shown.
#include "game/engine/dialogs/KRDialogManager.h"
#include "game/engine/dialogs/KRDialogControl.h"

#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/core/EngineStartup.h"
#include "game/engine/core/scene/DialogPageDispatchers.h"
#include "game/logic/Actions.h"
#include "support/engine/life/LifeWorld.h"

#include "app/Configuration.h"
#include "properties/popcap/PropertyWnd.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

using namespace lifetest;

namespace {

namespace ui = tovak::popcap_game::gui;
using tovak::popcap::PropertyWnd;

// The configuration is one object shared by the whole process, so the mode set here outlasts the
// test that sets it, and a test that turns it on has to turn it off again.
void set_design_mode(bool on)
{
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", on);
    tovak::popcap::application_configuration().load_values();
}

// The handlers the property window got while the manager was made.
int handlers_registered_by_a_new_manager()
{
    PropertyWnd& window = PropertyWnd::instance();
    // An empty handler is registered and removed at once just to learn the next id. If it gets 7
    // and the manager then takes 8, the second probe gets 9, and 9 - 7 - 1 = 1 handler; with none
    // taken the probe gets 8 and the result is 0. The count relies on ids that rise by one and are
    // not reused after a removal.
    const int32_t before = window.register_handlers({}, {});
    window.unregister_handlers(before);
    kr::KRDialogManager manager({}, {}, {});
    const int32_t after = window.register_handlers({}, {});
    window.unregister_handlers(after);
    return after - before - 1;
}

// A hall scene with two dialogs: "talk" has three pages with an action list on page 1, and "glass"
// lets the input through. Both recorders write into the one list "seen", so a test can check the
// order of cursor changes and attachments as well as their number.
struct SceneDialogs : ::testing::Test {
    SceneDialogs()
    {
        kr::install_action_runtime_hooks(); // the page lists run as the program runs them
        world.load("hall", R"(<root><scenes><hall><dialogs>
              <talk pages_count="3" deny_skip="0">
                <page_1><actions actions="greet"><greet/></actions></page_1>
              </talk>
              <glass pages_count="1" input_transparancy="true"/>
            </dialogs></hall></scenes></root>)");
        world.enter();
        // The recorders are connected after the scene is entered, so whatever entering it
        // dispatches is not in the lists.
        recorder = world.session.actions_dispatcher().connect(
            tovak::popcap_game::logic::actions::attach_control(), [this](const logic::BaseAction& a) {
                const auto& attach = static_cast<const tovak::popcap_game::AttachControlAction&>(a);
                attached.push_back({attach.control, attach.host, attach.order});
                seen.push_back("attach");
            });
        cursor_recorder = world.session.actions_dispatcher().connect(
            tovak::popcap_game::logic::actions::set_cursor(), [this](const logic::BaseAction& a) {
                seen.push_back(static_cast<const tovak::popcap_game::SetCursorEvent&>(a).cursor);
            });
    }
    ~SceneDialogs() override
    {
        // Both handlers capture this fixture and write to its vectors. Members are destroyed in
        // reverse order, the vectors before the world, so the handlers have to go here, while
        // everything is still alive.
        world.session.actions_dispatcher().disconnect(recorder);
        world.session.actions_dispatcher().disconnect(cursor_recorder);
    }
    void push(const std::string& name)
    {
        // The page lists are dispatched for the hall, which is how the "greet" list of a page ends
        // up among the world's fired actions. The tests call update(0) after pushing, before they
        // look at the current dialog or the recorded events.
        world.hall->dialogs().push_dialog(nullptr, std::make_shared<kr::DialogPageSceneActionDispatcher>(world.hall),
                                          "root/scenes/hall/dialogs/" + name, "hall");
    }
    kr::KRDialogManager& dialogs() { return world.hall->dialogs(); }

    struct Attached {
        tovak::popcap::Control* control;
        int host;
        int order;
    };
    LifeWorld world;
    std::vector<Attached> attached;
    std::vector<std::string> seen; // "attach" and the cursors set, in order
    int recorder = -1;
    int cursor_recorder = -1;
};

} // namespace

// The mode is set before each manager is made, and a fresh manager is made for each check. With
// the mode off it registers nothing with the property window; with it on it registers one handler.
TEST(KRDialogManager, PageEditingHooksFollowTheDesignMode)
{
    set_design_mode(false);
    EXPECT_FALSE(kr::KRDialogManager({}, {}, {}).design_mode());
    EXPECT_EQ(handlers_registered_by_a_new_manager(), 0);
    set_design_mode(true);
    EXPECT_TRUE(kr::KRDialogManager({}, {}, {}).design_mode());
    EXPECT_EQ(handlers_registered_by_a_new_manager(), 1);
    // Later tests in the same process would otherwise make their managers in design mode.
    set_design_mode(false);
}

TEST_F(SceneDialogs, ADialogIsAnEngineControlOnTheScreensLayerTwoAndRunsTheScenesActions)
{
    push("talk");
    dialogs().update(0);
    const auto control = std::dynamic_pointer_cast<kr::KRDialogControl>(dialogs().current_dialog());
    ASSERT_TRUE(control);
    // The number comes from pages_count; only page_1 has a node of its own in the data.
    EXPECT_EQ(control->pages().size(), 3u);
    ASSERT_EQ(attached.size(), 1u);
    EXPECT_EQ(attached[0].control, control.get());
    EXPECT_EQ(attached[0].host, 2);
    EXPECT_EQ(attached[0].order, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"normal", "attach"})) << "the cursor is reset first";

    // What was fired up to now is dropped, so the names below come from turning the pages alone.
    world.fired.clear();
    control->next_page();
    EXPECT_EQ(world.custom_names(), std::vector<std::string>{"greet"}) << "page 1's list, read for the scene";
    // Page 2 has no action list, so the names still hold the single "greet": nothing new is fired
    // and page 1's list is not run again.
    control->next_page();
    EXPECT_TRUE(world.custom_names() == std::vector<std::string>{"greet"});

    // An input-transparent dialog keeps the cursor.
    dialogs().clear();
    // The list is emptied after the manager is cleared, so events sent while "talk" closes cannot
    // be mistaken for those of "glass".
    seen.clear();
    push("glass");
    dialogs().update(0);
    EXPECT_EQ(seen, std::vector<std::string>{"attach"});
}

// "talk" is the current dialog and "glass" waits behind it when the manager is saved. Loading
// turns both into queue entries, the shown one in front with its page as the start page, and the
// next update opens it.
TEST_F(SceneDialogs, ASavedSceneShowsItsDialogAgainAtThePageShownWithTheQueueBehind)
{
    push("talk");
    push("glass");
    dialogs().update(0);
    dialogs().current_dialog()->next_page();
    std::stringbuf buf;
    {
        // The output stream ends with this block, before the same buffer is read back.
        tovak::io::OStream out(&buf);
        dialogs().save(out);
    }
    kr::KRDialogManager loaded({}, {}, {});
    tovak::io::IStream in(&buf);
    loaded.load(in);
    ASSERT_EQ(loaded.queue().size(), 2u);
    EXPECT_EQ(loaded.queue().front().dialog_id, "root/scenes/hall/dialogs/talk");
    EXPECT_EQ(loaded.queue().front().start_page, 1);
    EXPECT_EQ(loaded.queue().back().dialog_id, "root/scenes/hall/dialogs/glass");
    loaded.update(0);
    ASSERT_TRUE(loaded.current_dialog());
    EXPECT_EQ(loaded.current_dialog()->current_page_index(), 1);
    // Opened at page 1, the dialog holds two pages, where "talk" opened from its beginning holds
    // three.
    EXPECT_EQ(loaded.current_dialog()->pages().size(), 2u);
}
