// The dialog page dispatchers: the item is handed out once, as the dialog moves on to its last page;
// their stored forms; and a dispatcher whose scene is gone runs and hands out nothing.
#include "tests/support/engine/input/InputTestObjects.h"

#include "game/engine/core/scene/DialogPageDispatchers.h"
#include "game/gui/base/dialogs/DialogControl.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "support/TestSupport.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include "tests/support/engine/inventory/TestInventory.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace inputtest;

// Runs the dispatchers against a real scene that shows a dialog of four pages. The hook adds the
// size of each action list to page_runs, and the connection stores each item name handed out in
// handed, so page actions and items are checked apart. leave_page brings the dialog to a given
// number of pages left and marks the dispatcher as leaving while the actions run. The hooks and
// the selecter are process-wide and one hook captures this bench, so the destructor clears them.
struct DialogBench : Bench {
    DialogBench()
    {
        kr::DialogPageSceneActionDispatcher::set_hooks(
            {[this](const kr::DialogPageSceneActionDispatcher::ActionList& list, kr::KestrelRoadScene&) {
                 page_runs += int(list.size());
             },
             nullptr});
        connections.add(tovak::popcap_game::ids::take_inventory_item_from_dialog, [this](const logic::BaseAction& a) {
            handed.push_back(static_cast<const logic::TextEvent&>(a).text);
        });
    }
    ~DialogBench()
    {
        kr::DialogPageSceneActionDispatcher::set_hooks({});
        tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
    }
    // The dialog control's move from a page to the next, with `pages` pages left: the scene shows a
    // dialog of four pages from the page that leaves that many.
    void leave_page(kr::DialogPageSceneActionDispatcher& d, size_t pages)
    {
        // Each call starts from a fresh dialog, so the page count does not depend on earlier
        // calls.
        scene->dialogs().clear();
        auto& dialogs = scene->dialogs();
        dialogs.push_dialog(nullptr, nullptr, "root/dialogs/four", "dialogs");
        dialogs.update(0);
        // Each next_page takes one page off the list: from four, a target of 3 needs one step and
        // a target of 2 needs two.
        while (dialogs.current_dialog()->pages().size() > pages)
            dialogs.current_dialog()->next_page();
        d.set_leaving(1);
        d.run_actions(actions({"page_action"}));
        // The mark covers this one run, so a later direct run_actions does not count as leaving a
        // page.
        d.set_leaving(0);
    }
    int page_runs = 0;
    std::vector<std::string> handed;
    testsupport::TempDir dir;
    // Members are initialised in declaration order, so this must stay below dir, whose folder it
    // writes into.
    std::shared_ptr<tovak::popcap::PropertyManagerSelecter> selecter = [this] {
        auto made = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
        tovak::popcap::PropertyManagerSelecter::set_instance(made);
        testsupport::write_file(dir.file("dialogs.xml"), R"(<root><dialogs><four pages_count="4"/></dialogs></root>)");
        made->add("dialogs", dir.file("dialogs.xml"));
        return made;
    }();
};

TEST(DialogPageDispatchers, TheItemIsHandedOutOnceLeavingForTheLastPage)
{
    DialogBench bench;
    kr::DialogPageInventoryItemActionDispatcher d(bench.scene, "key");
    // With three pages left the move leads to the second last page, so nothing is handed out. With
    // two left it leads to the last.
    bench.leave_page(d, 3);
    EXPECT_TRUE(bench.handed.empty());
    bench.leave_page(d, 2);
    EXPECT_EQ(bench.handed, std::vector<std::string>{"key"});
    EXPECT_TRUE(d.taken());
    bench.leave_page(d, 2);
    d.run_actions(actions({"later"}));
    EXPECT_EQ(bench.handed.size(), 1u);
    // Three leave_page calls and one direct run, with one action each: the page actions run
    // whether or not an item is handed out.
    EXPECT_EQ(bench.page_runs, 4);
}

TEST(DialogPageDispatchers, TheCompoundItemTakesTheUsedPartFirst)
{
    DialogBench bench;
    auto inventory = std::make_shared<enginetest::InventoryGameObject>();
    inventory->add_item("handle", "handle");
    inventory->add_item("blade", "blade");
    bench.game->add_game_object(inventory);
    kr::DialogPageCompoundInventoryItemActionDispatcher d(bench.scene, "knife", "blade", "handle");
    bench.leave_page(d, 2);
    // Only the handle, the last constructor argument, leaves the inventory; the blade stays while
    // the knife is handed out.
    EXPECT_EQ(inventory->item_names(), std::vector<std::string>{"blade"});
    EXPECT_EQ(bench.handed, std::vector<std::string>{"knife"});
}

TEST(DialogPageDispatchers, StoredFormsKeepTheTakenFlag)
{
    DialogBench bench;
    kr::DialogPageInventoryItemActionDispatcher d(bench.scene, "key");
    bench.leave_page(d, 2);
    std::stringbuf buf;
    {
        // The inner scope ends the stream before the buffer is read.
        tovak::io::OStream out(&buf);
        d.save(out);
        ASSERT_TRUE(out.good());
    }
    const std::string bytes = buf.str();
    // Guards the size() - 8 below, which would wrap around on a shorter record. Those last eight
    // bytes are four for the length 3, three for "key" and one for the flag.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), std::string(8, '\0'));
    // The item name and the taken byte end the record.
    EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string("\x03\0\0\0key\x01", 8));

    kr::DialogPageInventoryItemActionDispatcher restored;
    std::stringbuf in_buf(bytes);
    tovak::io::IStream in(&in_buf);
    restored.load(in);
    EXPECT_EQ(restored.item_name(), "key");
    EXPECT_TRUE(restored.taken());
}

TEST(DialogPageDispatchers, WithoutItsSceneADispatcherRunsAndHandsOutNothing)
{
    DialogBench bench;
    auto gone = std::make_shared<kr::KestrelRoadScene>("gone");
    kr::DialogPageInventoryItemActionDispatcher d(gone, "key");
    // Drops the only owner the test holds. The dispatcher must not keep the scene alive, or the
    // page action below would be counted.
    gone.reset();
    d.set_leaving(1);
    d.run_actions(actions({"page_action"}));
    EXPECT_EQ(bench.page_runs, 0);
    EXPECT_FALSE(d.taken());
    EXPECT_TRUE(bench.handed.empty());
    // Without a scene the conditions count as met, not as refused.
    EXPECT_TRUE(d.check_conditions("root/scenes/gone/dialogs/d"));
}

} // namespace
