/*
 * Runs the HUD's named tasks and its inventory-item task against a JournalWorld. The fixtures add
 * the game objects, and the tests then drive them mostly with custom events such as activate_task,
 * set_task_complete and inventory_item_task. Results are read back through accessors, saved bytes
 * and the calls and events the world records. Panels lay themselves out in update, so a test fires
 * its events, calls update and only then reads lines or entries. The two panel fixtures also
 * install shared font or picture sources and the Skin instance, and take them down again in their
 * destructors.
 */
#include "game/play/hud/InventoryItemTaskControl.h"
#include "game/play/hud/InventoryItemTaskGameObject.h"
#include "game/play/hud/TasksControl.h"
#include "game/play/hud/TasksGameObject.h"

#include "game/engine/actions/Conditions.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/logic/ActionNames.h"
#include "game/play/hints/HintGameObject.h"
#include "game/render/ImageRenderable.h"
#include "sexy/MemoryImage.h"

#include "tests/game/play/journal/JournalFixture.h"
#include "tests/game/play/journal/SavedBytes.h"
#include "tovak/Exception.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Font.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/Skin.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace journaltest;

namespace {

struct Tasks : ::testing::Test {
    Tasks()
    {
        // Only lamp gets a hint node. Its action, set_hint, carries the name root/hints/@lamp,
        // which lets a test tell lamp's own hint from the low battery one by reading that name
        // from the last fired event.
        world.load("hall", "<root><scenes><hall><tasks><lamp><hint actions=\"set_hint\"><set_hint "
                           "name=\"root/hints/@lamp\"/></hint></lamp></tasks></hall></scenes></root>");
        world.enter();
        world.game->add_game_object(hint);
        world.game->add_game_object(tasks);
    }
    JournalWorld world;
    std::shared_ptr<kr::HintGameObject> hint = std::make_shared<kr::HintGameObject>();
    std::shared_ptr<kr::TasksGameObject> tasks = std::make_shared<kr::TasksGameObject>();
};

// Reads one field of a recorded event. The text starts empty, so if get_text writes nothing the
// comparison sees an empty string and fails with a readable message.
std::string text_of(const NamedProperties& record, const char* key)
{
    std::string text;
    record.get_text(tovak::BasicStrDup(std::string(key)), text);
    return text;
}

} // namespace

TEST_F(Tasks, ActivateCompleteAndTheSavedForm)
{
    // The second "a" must not add a second line: after b is completed the active list is a, c, in
    // order of first activation.
    for (const char* name : {"a", "b", "c", "a"})
        world.custom("activate_task", {{"name", name}});
    world.custom("set_task_complete", {{"name", "b"}});
    // Completing a task that was never active is ignored, so "never" is not recorded as done
    // either.
    world.custom("set_task_complete", {{"name", "never"}});
    // A completed task cannot be activated again; b stays out of the active list.
    world.custom("activate_task", {{"name", "b"}});
    EXPECT_EQ(tasks->active_tasks(), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(tasks->is_task_complete("b"));
    EXPECT_FALSE(tasks->is_task_complete("never")) << "a task never activated is not completed";
    // The saved form is the number 0, the active count with its names, the completed count with
    // its names, and one byte for the interface flag. Here that is 2 with a and c, 1 with b, and 0
    // because the list is still shown.
    EXPECT_EQ(saved(*tasks), u32(0) + u32(2) + str("a") + str("c") + u32(1) + str("b") + bytes({0}));
    // The conditions ask the game's task list.
    EXPECT_EQ(world.game->task_active("a"), std::optional<bool>(true));
    EXPECT_EQ(world.game->task_complete("b"), std::optional<bool>(true));

    kr::TasksGameObject loaded;
    // A -2 where the active count usually stands is accepted too: the 1 after it is followed by
    // one name, x. The closing byte 1 loads as interface_off.
    load(loaded, u32(0) + u32(uint32_t(-2)) + u32(1) + str("x") + u32(0) + bytes({1}));
    EXPECT_EQ(loaded.active_tasks(), (std::vector<std::string>{"x"}));
    EXPECT_TRUE(loaded.interface_off());
    // The leading number is a version. Only 0 is shown to load, and 1 is refused with its own
    // exception type.
    EXPECT_THROW(load(loaded, u32(1) + u32(0) + u32(0) + bytes({0})), tovak::io::IOVersionException);
    const std::string whole = saved(*tasks);
    // Cuts the saved form at each length short of the whole, from empty to one byte less, and each
    // cut has to throw instead of loading part of a list.
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_ANY_THROW(load(loaded, whole.substr(0, n))) << n;
    EXPECT_ANY_THROW(load(loaded, u32(0) + u32(1000) + str("a"))) << "a count beyond the bytes left";
}

TEST_F(Tasks, ASelectedTaskRunsItsHintOnlyOnAFullBattery)
{
    // A new hint holds a charge of 1, so this leaves 0.5. The click then fires the low battery
    // hint and spends nothing: the charge is still 0.5 afterwards.
    hint->add_charge(-0.5f);
    tasks->on_task_clicked(kr::TaskLine{"lamp", L"", 0, 0, 0, 0});
    // Stops the test here if nothing fired, because back() on an empty vector is undefined.
    ASSERT_FALSE(world.fired.empty());
    EXPECT_EQ(text_of(world.fired.back(), "name"), "root/hints/@cant_hint_low_battery");
    EXPECT_FLOAT_EQ(hint->charge(), 0.5f);
    // From 0.5 this brings the battery to full again. The click now runs lamp's own action and
    // uses up the whole charge, down to 0.
    hint->add_charge(1);
    tasks->on_task_clicked(kr::TaskLine{"lamp", L"", 0, 0, 0, 0});
    EXPECT_EQ(text_of(world.fired.back(), "name"), "root/hints/@lamp");
    EXPECT_EQ(hint->charge(), 0.0f);
}

TEST_F(Tasks, TheInterfaceModeTakesTheListOffAndBack)
{
    ASSERT_FALSE(tasks->interface_off());
    // The mode names the interface parts to keep. A list without "tasks" takes the task list off.
    world.custom("switch_interface_mode", {{"mode", "inventory"}});
    EXPECT_TRUE(tasks->interface_off());
    // Forgets the controls recorded so far, so the size check below counts just the one added when
    // the list comes back.
    world.controls.clear();
    // Parts are separated by semicolons, and the space after one does not matter: "inventory;
    // tasks" still matches tasks. The same control object returns, on layer 1 with order 1.
    world.custom("switch_interface_mode", {{"mode", "inventory; tasks"}});
    EXPECT_FALSE(tasks->interface_off());
    ASSERT_EQ(world.controls.size(), 1u);
    EXPECT_EQ(world.controls[0].control, tasks->control().get());
    EXPECT_EQ(world.controls[0].layer, 1);
    EXPECT_EQ(world.controls[0].order, 1);
}

namespace {

// Lines 20 high, 10 pixels a character.
class FixedFont : public Sexy::Font {
public:
    FixedFont()
    {
        mHeight = 20;
        mAscent = 16;
    }
    // The same advance for each pair of characters makes widths plain sums: "t2" is 2 x 10 = 20
    // pixels wide.
    int CharWidthKern(wchar_t, wchar_t) const override { return 10; }
    // Paints nothing and keeps the string, so tests can check which texts were drawn and in what
    // order.
    void DrawString(Sexy::Graphics*, int, int, const std::wstring& text, const Sexy::Color&, const Sexy::Rect&) override
    {
        drawn.push_back(text);
    }
    std::vector<std::wstring> drawn;
};

struct TaskPanel : ::testing::Test {
    TaskPanel()
    {
        // The lambda captures this fixture and outlives the constructor, so the destructor has to
        // replace it; otherwise a later lookup would reach a destroyed object.
        kr::TasksControl::set_font_source([this](const std::string& id) { return id == "fixed" ? font : nullptr; });
        world.load("lang_property_manager_id", "<root><gui><tasks font=\"fixed\"/></gui></root>");
        world.load("hall", "<root/>");
        world.enter();
        world.game->add_game_object(hint);
        world.game->add_game_object(tasks);
        tovak::popcap::Skin::create(nullptr);
        // t2 is left without a text on purpose, for the fallback to the task's name.
        tovak::popcap::Skin::instance()->set_value("root/tasks/@t1", L"First");
        tovak::popcap::Skin::instance()->set_value("root/tasks/@t3", L"Third");
        panel = dynamic_cast<kr::TasksControl*>(tasks->control().get());
        for (const char* name : {"t1", "t2", "t3"})
            world.custom("activate_task", {{"name", name}});
        // Lines are laid out in update, not when a task is activated, so the tests need this call
        // before they can read any.
        panel->update(0);
    }
    ~TaskPanel()
    {
        // This body runs before the members are destroyed, so the font source is cleared while
        // font and the fixture still exist.
        tovak::popcap::Skin::destroy();
        kr::TasksControl::set_font_source({});
    }
    // The event takes its position from input, so the cursor has to be set before the event is
    // made. The result tells whether the panel claimed the event.
    bool move(int x, int y)
    {
        input.set_cursor_position({x, y});
        return panel->process_event(tovak::popcap::PositionEvent(input, 0, 0)).handled;
    }
    bool press(int x, int y)
    {
        input.set_cursor_position({x, y});
        return panel->process_event(tovak::popcap::SelectPressEvent(input, false, -1)).handled;
    }
    JournalWorld world;
    std::shared_ptr<kr::HintGameObject> hint = std::make_shared<kr::HintGameObject>();
    std::shared_ptr<kr::TasksGameObject> tasks = std::make_shared<kr::TasksGameObject>();
    std::shared_ptr<FixedFont> font = std::make_shared<FixedFont>();
    kr::TasksControl* panel = nullptr;
    tovak::popcap::Input input;
};

} // namespace

TEST_F(TaskPanel, LinesTextsHoverClicksAndACompletedTask)
{
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->font());
    ASSERT_EQ(panel->lines().size(), 3u);
    // Each line starts one font height below the last: 0, 20, 40.
    const std::pair<int, int> places[] = {{0, 0}, {0, 20}, {0, 40}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(panel->lines()[i].x, places[i].first);
        EXPECT_EQ(panel->lines()[i].y, places[i].second);
        EXPECT_EQ(panel->lines()[i].height, 20);
    }
    EXPECT_EQ(panel->lines()[0].text, L"First");
    EXPECT_EQ(panel->lines()[1].text, L"t2") << "a missing text is the name";
    EXPECT_EQ(tovak::popcap::Skin::instance()->value("root/tasks/@t2"), L"t2") << "and written into the texts";
    EXPECT_EQ(panel->lines()[1].width, 20);

    // y 25 falls in the second line, which covers 20 to 39, and x 5 lies within the 20 pixels of
    // "t2".
    EXPECT_TRUE(move(5, 25));
    EXPECT_EQ(panel->hovered(), "t2");
    // The same row but far right of its text: the width of the text bounds the hit, and leaving it
    // clears the hovered name.
    EXPECT_FALSE(move(500, 25));
    EXPECT_EQ(panel->hovered(), "");
    hint->add_charge(-0.5f); // a click then tells of the low battery
    // Cleared so that the events counted below come from the presses alone.
    world.fired.clear();
    EXPECT_FALSE(press(500, 25)) << "beside the lines";
    EXPECT_TRUE(world.fired.empty());
    EXPECT_TRUE(press(5, 25));
    ASSERT_EQ(world.fired.size(), 1u) << "the tasks object answers the click";
    EXPECT_EQ(text_of(world.fired[0], "name"), "root/hints/@cant_hint_low_battery");

    // Changes a text the panel has already read. The line for t3 still says "Third" after the new
    // layout, so texts are read once per task and not at each layout.
    tovak::popcap::Skin::instance()->set_value("root/tasks/@t3", L"Changed");
    world.custom("set_task_complete", {{"name", "t1"}});
    EXPECT_EQ(panel->lines().size(), 3u) << "laid out at the next update";
    panel->update(0);
    ASSERT_EQ(panel->lines().size(), 2u);
    EXPECT_EQ(panel->lines()[0].name, "t2");
    // With t1 gone the rest move up by one line: t2 from 20 to 0, t3 from 40 to 20.
    EXPECT_EQ(panel->lines()[0].y, 0);
    EXPECT_EQ(panel->lines()[1].y, 20);
    EXPECT_EQ(panel->lines()[1].text, L"Third") << "texts kept";
}

// A task the language file lacks shows its name from the level data, which is UTF-8.
TEST_F(TaskPanel, AMissingTextShowsTheNamesLettersBeyondAscii)
{
    // The two bytes C3 BC are one letter in UTF-8, so the name has 10 bytes but 9 letters. A width
    // of 90 proves it was decoded; taking bytes for letters would give 100.
    const std::string name = "Schl\xC3\xBCssel"; // "Schlüssel"
    world.custom("activate_task", {{"name", name}});
    panel->update(0);
    // The fixture's three tasks come first, so the new one is at index 3.
    ASSERT_EQ(panel->lines().size(), 4u);
    EXPECT_EQ(panel->lines()[3].text, L"Schl\u00FCssel");
    EXPECT_EQ(panel->lines()[3].width, 90) << "nine letters";
    // The key keeps the name's UTF-8 bytes, while the value written under it is the decoded wide
    // text.
    EXPECT_EQ(tovak::popcap::Skin::instance()->value("root/tasks/@" + name), L"Schl\u00FCssel");
}

namespace {

struct ItemTask : ::testing::Test {
    ItemTask()
    {
        world.enter();
        world.add_inventory();
        world.game->add_game_object(task);
    }
    // Each call makes a new item object, so two takes of "a" are matched to the task by name and
    // not by identity.
    void take(const std::string& name)
    {
        auto item = std::make_shared<enginetest::InventoryItemGameObject>(name);
        world.fire(tovak::popcap_game::logic::GameEvent(tovak::popcap_game::ids::take_inventory_item, item));
    }
    JournalWorld world;
    std::shared_ptr<kr::InventoryItemTaskGameObject> task = std::make_shared<kr::InventoryItemTaskGameObject>();
};

} // namespace

TEST_F(ItemTask, CountsItsItemsDownAndHoldsThePanelWhileNothingIsNeeded)
{
    task->update(0);
    ASSERT_EQ(world.shower->shows.size(), 1u) << "no task holds the panel";
    // One show call with the values 1 and 0 is recorded while the task is empty, so the panel is
    // held before any task is given.
    EXPECT_EQ(world.shower->shows[0], (std::pair<int32_t, float>(1, 0.0f)));
    // Repeated names fold into one entry whose total is the number of repeats: a with 2, b with 1,
    // in order of first appearance.
    world.custom("inventory_item_task", {{"item_names", "a; a; b"}, {"view_type", "text"}});
    ASSERT_EQ(task->item_task_size(), 2u);
    EXPECT_EQ(task->entry_name(0), "a");
    EXPECT_EQ(task->entry_remaining(0), 2);
    EXPECT_EQ(task->entry_total(0), 2);
    EXPECT_EQ(task->entry_name(1), "b");
    EXPECT_EQ(task->entry_total(1), 1);
    EXPECT_THROW(task->entry_name(2), std::out_of_range);
    // The second update changes nothing, since the hold was already released by the first. Hides
    // and shows have to stay paired, or the panel's holds would no longer add up.
    task->update(0);
    task->update(0);
    EXPECT_EQ(world.shower->hides, 1) << "missing items release it once";
    take("a");
    take("b");
    take("b");
    EXPECT_EQ(task->entry_remaining(1), 0) << "takes stop at 0";
    // Each entry is stored as a 0, its name, the number remaining and the total: a has 1 of 2
    // left, b has 0 of 1.
    EXPECT_EQ(saved(*task), u32(0) + u32(0) + u32(2) + u32(0) + str("a") + u32(1) + u32(2) + u32(0) + str("b") +
                                u32(0) + u32(1) + bytes({1}));
    // Takes the last a, from 1 to 0. With b already at 0 nothing is needed any more, and the next
    // update makes the second show call.
    take("a");
    task->update(0);
    EXPECT_EQ(world.shower->shows.size(), 2u) << "the last item holds it again";
    EXPECT_TRUE(task->entry_collected(0));
}

TEST_F(ItemTask, SavedFormsViewTypesAndDamagedForms)
{
    world.custom("inventory_item_task", {{"item_names", "a; a; b"}, {"view_type", "text"}});
    // A take event that carries no item is ignored: a still has 2 of 2 left in the bytes below.
    world.custom("take_inventory_item", {});
    take("b");
    EXPECT_EQ(saved(*task), u32(0) + u32(0) + u32(2) + u32(0) + str("a") + u32(2) + u32(2) + u32(0) + str("b") +
                                u32(0) + u32(1) + bytes({1}));
    // View types compare exactly. "Image" with a capital gives 0, and only "image" gives 1.
    world.custom("inventory_item_task", {{"item_names", "a"}, {"view_type", "Image"}});
    EXPECT_EQ(task->view_type(), 0);
    world.custom("inventory_item_task", {{"item_names", "a"}, {"view_type", "image"}});
    EXPECT_EQ(task->view_type(), 1);
    world.custom("inventory_item_task", {{"item_names", "z"}});
    EXPECT_EQ(task->entry_name(0), "a") << "without a view type the old task stays";

    kr::InventoryItemTaskGameObject loaded;
    const std::string whole = saved(*task);
    load(loaded, whole);
    EXPECT_EQ(loaded.item_task_size(), 1u);
    // Swaps the first four bytes, the version, for 1 and keeps the rest intact, so the version
    // alone causes the refusal.
    EXPECT_THROW(load(loaded, u32(1) + whole.substr(4)), tovak::io::IOVersionException);
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_ANY_THROW(load(loaded, whole.substr(0, n))) << n;
    // After the -2 comes a count of 1000 with no entries behind it, which has to throw.
    EXPECT_ANY_THROW(load(loaded, u32(0) + u32(0) + u32(uint32_t(-2)) + u32(1000)));
}

namespace {

// An inventory item lying in the hall whose take test the test decides.
class LyingItem : public kr::InventoryItemSceneObject {
public:
    using InventoryItemSceneObject::InventoryItemSceneObject;
    bool can_take() const override { return takeable; }
    // Tests flip this between updates to see whether the panel notices that the coin can no longer
    // be taken.
    bool takeable = true;
};

std::shared_ptr<Sexy::MemoryImage> background_with_alpha(uint8_t alpha)
{
    auto image = std::make_shared<Sexy::MemoryImage>(100, 40);
    // Fills all 100 x 40 = 4000 pixels with black at the given alpha, which sits in the top byte:
    // 128 gives 0x80000000. Pixel (0, 0) is then made fully opaque, so one image offers both
    // cases.
    std::fill(image->GetBits(), image->GetBits() + 4000, uint32_t(alpha) << 24);
    image->GetBits()[0] = 0xFF000000u;
    // The pixels were written straight into the buffer, so the image has to be told they changed.
    image->BitsChanged();
    return image;
}

struct ItemTaskPanel : ::testing::Test {
    ItemTaskPanel()
    {
        // Any other picture id is looked up in pictures, and an unknown one gives null. Both
        // lambdas capture this fixture, so the destructor has to clear them.
        kr::InventoryItemTaskControl::set_sources(
            [this](const std::string& id) -> std::shared_ptr<Sexy::Image> {
                if (id == "interface/inventory_item_task")
                    return background;
                auto found = pictures.find(id);
                return found == pictures.end() ? nullptr : found->second;
            },
            [this](const std::string& id) { return id == "fixed" ? font : nullptr; });
        world.load(tovak::popcap::common_property_manager_id,
                   "<root><gui><inventory_item_task need_title=\"false\" content_dim=\"300; 100\"/></gui></root>");
        world.load("lang_property_manager_id", "<root><gui><inventory_item_task items_font=\"fixed\"/></gui></root>");
        // The scene object is named coin_2 but its slot is coin, so the task's "coin" has to be
        // matched through slot_name.
        world.load("hall",
                   "<root><scenes><hall><objects><coin_2 slot_name=\"coin\"/></objects></hall></scenes></root>");
        tovak::popcap::Skin::create(nullptr);
        tovak::popcap::Skin* skin = tovak::popcap::Skin::instance();
        skin->set_value("root/inventory_item_task/@key", L"Key");
        skin->set_value("root/cursor_names/@coin", L"Coin");
        // The pattern for an item wanted more than once. With 1 of 3 coins taken it reads "Coin
        // 1/3 (2)".
        skin->set_value("root/inventory_item_task/@multi_item_slot", L"%item% %current%/%total% (%left%)");
        world.enter();
        world.add_inventory();
        world.hall->add_object(coin_2);
        coin_2->set_visible(true);
        world.game->add_game_object(task);
        // Three keys, three coins and a gem are wanted. After the four takes below, one key, two
        // coins and no gem are left to find.
        world.custom("inventory_item_task",
                     {{"item_names", "key; key; key; coin; coin; coin; gem"}, {"view_type", "text"}});
        for (const char* name : {"key", "key", "coin", "gem"})
            take(name);
    }
    ~ItemTaskPanel()
    {
        tovak::popcap::Skin::destroy();
        kr::InventoryItemTaskControl::set_sources({}, {});
    }
    void take(const std::string& name)
    {
        auto item = std::make_shared<enginetest::InventoryItemGameObject>(name);
        world.fire(tovak::popcap_game::logic::GameEvent(tovak::popcap_game::ids::take_inventory_item, item));
    }
    kr::InventoryItemTaskControl& panel() { return *task->control(); }
    // Lists the entries in name order, with + for an item that can be taken now and - for one that
    // cannot.
    std::vector<std::string> shown()
    {
        std::vector<std::string> out;
        for (const auto& [name, entry] : panel().entries())
            out.push_back(name + (entry.available ? "+" : "-"));
        return out;
    }
    bool move(int x, int y)
    {
        input.set_cursor_position({x, y});
        return panel().process_event(tovak::popcap::PositionEvent(input, 0, 0)).handled;
    }

    // Members are destroyed in reverse order, so the font, background and pictures declared here
    // outlive the world and the task that use them.
    std::shared_ptr<FixedFont> font = std::make_shared<FixedFont>();
    std::shared_ptr<Sexy::MemoryImage> background = background_with_alpha(128);
    std::map<std::string, std::shared_ptr<Sexy::Image>> pictures;
    JournalWorld world;
    std::shared_ptr<LyingItem> coin_2 = std::make_shared<LyingItem>("coin_2", 0);
    std::shared_ptr<kr::InventoryItemTaskGameObject> task = std::make_shared<kr::InventoryItemTaskGameObject>();
    tovak::popcap::Input input;
};

} // namespace

TEST_F(ItemTaskPanel, NamesCountsAvailabilityAndTheFreeze)
{
    ASSERT_TRUE(task->control());
    EXPECT_FALSE(panel().title_panel()) << "\"need_title\" false";
    // Drops earlier strings, so the check below sees one layout's drawing. The texts are drawn in
    // the task's order, Key first, although the entries are sorted by name.
    font->drawn.clear();
    panel().update(0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"coin+", "key-"})) << "no gem: collected";
    // Key, with one left, shows its bare name. Coin has two left and gets the counting pattern.
    EXPECT_EQ(font->drawn, (std::vector<std::wstring>{L"Key", L"Coin 1/3 (2)"}));
    // "Coin 1/3 (2)" has 12 characters of 10 pixels.
    EXPECT_EQ(panel().entries().at("coin").renderable->image()->GetWidth(), 120);
    // One centred row in the 300 x 100 content box: "Key" (30) then "Coin 1/3 (2)" (120).
    EXPECT_EQ(panel().entries().at("key").renderable->int_position(), (tovak::math::Point2<int>(75, 40)));
    // The row is 30 + 120 = 150 wide, so it starts at (300 - 150) / 2 = 75 and the coin follows at
    // 105. Vertically (100 - 20) / 2 = 40.
    EXPECT_EQ(panel().entries().at("coin").renderable->int_position(), (tovak::math::Point2<int>(105, 40)));

    // Frozen by the item dialog, an availability change rebuilds nothing; a take rebuilds.
    world.custom("show_inventory_item_dialog", {{"inventory_item", "coin"}});
    EXPECT_TRUE(panel().frozen());
    coin_2->takeable = false;
    panel().update(0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"coin+", "key-"}));
    // A take ends the freeze as well as lowering the count. The rebuild at the next update also
    // picks up the change of takeable made while frozen.
    take("coin");
    EXPECT_FALSE(panel().frozen());
    panel().update(0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"coin-", "key-"}));
    // Watching again: the change is seen at the next update.
    coin_2->takeable = true;
    panel().update(0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"coin+", "key-"}));
}

TEST_F(ItemTaskPanel, TheOpaqueBackgroundTakesTheCursor)
{
    // Gives the panel the size of its background, so panel points and image pixels match one to
    // one.
    panel().set_dimensions({100, 40});
    std::vector<std::string> cursors;
    tovak::popcap_game::logic::PacketActionRegistrator watch(&world.game->actions_dispatcher());
    // The cast relies on set_cursor actions being SetCursorEvent objects. Only the move onto the
    // opaque pixel asks for a cursor, so "normal" is recorded once.
    watch.add(tovak::popcap_game::logic::actions::set_cursor(), [&](const tovak::popcap_game::logic::BaseAction& a) {
        cursors.push_back(static_cast<const tovak::popcap_game::SetCursorEvent&>(a).cursor);
    });
    EXPECT_FALSE(move(5, 5)) << "alpha 128";
    EXPECT_TRUE(move(0, 0)) << "alpha 255";
    EXPECT_EQ(cursors, std::vector<std::string>{"normal"});
    EXPECT_FALSE(move(200, 5)) << "outside the panel";
}

TEST(ItemTaskPictures, FittedIntoTheSquare)
{
    Sexy::MemoryImage wide(100, 50);
    std::fill(wide.GetBits(), wide.GetBits() + 5000, 0xFFFFFFFFu);
    // 100 x 50 is halved to 50 x 25 to fit the width, then centred: (50 - 25) / 2 rounds down to
    // 12, so rows 12 to 36 are filled. Pixels are indexed as row * 50 + column.
    auto fitted = kr::InventoryItemTaskControl::fitted_picture(wide, 50);
    auto* bits = dynamic_cast<Sexy::MemoryImage&>(*fitted).GetBits();
    EXPECT_EQ(bits[11 * 50] >> 24, 0u);
    EXPECT_EQ(bits[12 * 50], 0xFFFFFFFFu) << "50 x 25 at (0, 12)";
    EXPECT_EQ(bits[36 * 50 + 49], 0xFFFFFFFFu);
    EXPECT_EQ(bits[37 * 50 + 49] >> 24, 0u);
    // A picture without width has no scale to compute. The result is still a picture, and its
    // middle pixel is blank.
    Sexy::MemoryImage empty(0, 4);
    auto blank = kr::InventoryItemTaskControl::fitted_picture(empty, 50);
    EXPECT_EQ(dynamic_cast<Sexy::MemoryImage&>(*blank).GetBits()[25 * 50 + 25], 0u) << "nothing divided by 0";
}
