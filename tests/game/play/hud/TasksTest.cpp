#include "game/play/hud/InventoryItemTaskGameObject.h"
#include "game/play/hud/TasksControl.h"
#include "game/play/hud/TasksGameObject.h"

#include "game/engine/actions/Conditions.h"
#include "game/logic/ActionNames.h"
#include "game/play/hints/HintGameObject.h"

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

std::string text_of(const NamedProperties& record, const char* key)
{
    std::string text;
    record.get_text(tovak::BasicStrDup(std::string(key)), text);
    return text;
}

} // namespace

TEST_F(Tasks, ActivateCompleteAndTheSavedForm)
{
    for (const char* name : {"a", "b", "c", "a"})
        world.custom("activate_task", {{"name", name}});
    world.custom("set_task_complete", {{"name", "b"}});
    world.custom("set_task_complete", {{"name", "never"}});
    world.custom("activate_task", {{"name", "b"}});
    EXPECT_EQ(tasks->active_tasks(), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(tasks->is_task_complete("b"));
    EXPECT_FALSE(tasks->is_task_complete("never")) << "a task never activated is not completed";
    EXPECT_EQ(saved(*tasks), u32(0) + u32(2) + str("a") + str("c") + u32(1) + str("b") + bytes({0}));
    // The conditions ask the game's task list.
    EXPECT_EQ(world.game->task_active("a"), std::optional<bool>(true));
    EXPECT_EQ(world.game->task_complete("b"), std::optional<bool>(true));

    kr::TasksGameObject loaded;
    load(loaded, u32(0) + u32(uint32_t(-2)) + u32(1) + str("x") + u32(0) + bytes({1}));
    EXPECT_EQ(loaded.active_tasks(), (std::vector<std::string>{"x"}));
    EXPECT_TRUE(loaded.interface_off());
    EXPECT_THROW(load(loaded, u32(1) + u32(0) + u32(0) + bytes({0})), tovak::io::IOVersionException);
    const std::string whole = saved(*tasks);
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_ANY_THROW(load(loaded, whole.substr(0, n))) << n;
    EXPECT_ANY_THROW(load(loaded, u32(0) + u32(1000) + str("a"))) << "a count beyond the bytes left";
}

TEST_F(Tasks, ASelectedTaskRunsItsHintOnlyOnAFullBattery)
{
    hint->add_charge(-0.5f);
    tasks->on_task_clicked(kr::TaskLine{"lamp", L"", 0, 0, 0, 0});
    ASSERT_FALSE(world.fired.empty());
    EXPECT_EQ(text_of(world.fired.back(), "name"), "root/hints/@cant_hint_low_battery");
    EXPECT_FLOAT_EQ(hint->charge(), 0.5f);
    hint->add_charge(1);
    tasks->on_task_clicked(kr::TaskLine{"lamp", L"", 0, 0, 0, 0});
    EXPECT_EQ(text_of(world.fired.back(), "name"), "root/hints/@lamp");
    EXPECT_EQ(hint->charge(), 0.0f);
}

TEST_F(Tasks, TheInterfaceModeTakesTheListOffAndBack)
{
    ASSERT_FALSE(tasks->interface_off());
    world.custom("switch_interface_mode", {{"mode", "inventory"}});
    EXPECT_TRUE(tasks->interface_off());
    world.controls.clear();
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
    int CharWidthKern(wchar_t, wchar_t) const override { return 10; }
    void DrawString(Sexy::Graphics*, int, int, const std::wstring& text, const Sexy::Color&, const Sexy::Rect&) override
    {
        drawn.push_back(text);
    }
    std::vector<std::wstring> drawn;
};

struct TaskPanel : ::testing::Test {
    TaskPanel()
    {
        kr::TasksControl::set_font_source([this](const std::string& id) { return id == "fixed" ? font : nullptr; });
        world.load("lang_property_manager_id", "<root><gui><tasks font=\"fixed\"/></gui></root>");
        world.load("hall", "<root/>");
        world.enter();
        world.game->add_game_object(hint);
        world.game->add_game_object(tasks);
        tovak::popcap::Skin::create(nullptr);
        tovak::popcap::Skin::instance()->set_value("root/tasks/@t1", L"First");
        tovak::popcap::Skin::instance()->set_value("root/tasks/@t3", L"Third");
        panel = dynamic_cast<kr::TasksControl*>(tasks->control().get());
        for (const char* name : {"t1", "t2", "t3"})
            world.custom("activate_task", {{"name", name}});
        panel->update(0);
    }
    ~TaskPanel()
    {
        tovak::popcap::Skin::destroy();
        kr::TasksControl::set_font_source({});
    }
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

    EXPECT_TRUE(move(5, 25));
    EXPECT_EQ(panel->hovered(), "t2");
    EXPECT_FALSE(move(500, 25));
    EXPECT_EQ(panel->hovered(), "");
    hint->add_charge(-0.5f); // a click then tells of the low battery
    world.fired.clear();
    EXPECT_FALSE(press(500, 25)) << "beside the lines";
    EXPECT_TRUE(world.fired.empty());
    EXPECT_TRUE(press(5, 25));
    ASSERT_EQ(world.fired.size(), 1u) << "the tasks object answers the click";
    EXPECT_EQ(text_of(world.fired[0], "name"), "root/hints/@cant_hint_low_battery");

    tovak::popcap::Skin::instance()->set_value("root/tasks/@t3", L"Changed");
    world.custom("set_task_complete", {{"name", "t1"}});
    EXPECT_EQ(panel->lines().size(), 3u) << "laid out at the next update";
    panel->update(0);
    ASSERT_EQ(panel->lines().size(), 2u);
    EXPECT_EQ(panel->lines()[0].name, "t2");
    EXPECT_EQ(panel->lines()[0].y, 0);
    EXPECT_EQ(panel->lines()[1].y, 20);
    EXPECT_EQ(panel->lines()[1].text, L"Third") << "texts kept";
}

namespace {

struct ItemTask : ::testing::Test {
    ItemTask()
    {
        world.enter();
        world.add_inventory();
        world.game->add_game_object(task);
    }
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
    EXPECT_EQ(world.shower->shows[0], (std::pair<int32_t, float>(1, 0.0f)));
    world.custom("inventory_item_task", {{"item_names", "a; a; b"}, {"view_type", "text"}});
    ASSERT_EQ(task->item_task_size(), 2u);
    EXPECT_EQ(task->entry_name(0), "a");
    EXPECT_EQ(task->entry_remaining(0), 2);
    EXPECT_EQ(task->entry_total(0), 2);
    EXPECT_EQ(task->entry_name(1), "b");
    EXPECT_EQ(task->entry_total(1), 1);
    EXPECT_THROW(task->entry_name(2), std::out_of_range);
    task->update(0);
    task->update(0);
    EXPECT_EQ(world.shower->hides, 1) << "missing items release it once";
    take("a");
    take("b");
    take("b");
    EXPECT_EQ(task->entry_remaining(1), 0) << "takes stop at 0";
    EXPECT_EQ(saved(*task), u32(0) + u32(0) + u32(2) + u32(0) + str("a") + u32(1) + u32(2) + u32(0) + str("b") +
                                u32(0) + u32(1) + bytes({1}));
    take("a");
    task->update(0);
    EXPECT_EQ(world.shower->shows.size(), 2u) << "the last item holds it again";
    EXPECT_TRUE(task->entry_collected(0));
}

TEST_F(ItemTask, SavedFormsViewTypesAndDamagedForms)
{
    world.custom("inventory_item_task", {{"item_names", "a; a; b"}, {"view_type", "text"}});
    world.custom("take_inventory_item", {});
    take("b");
    EXPECT_EQ(saved(*task), u32(0) + u32(0) + u32(2) + u32(0) + str("a") + u32(2) + u32(2) + u32(0) + str("b") +
                                u32(0) + u32(1) + bytes({1}));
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
    EXPECT_THROW(load(loaded, u32(1) + whole.substr(4)), tovak::io::IOVersionException);
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_ANY_THROW(load(loaded, whole.substr(0, n))) << n;
    EXPECT_ANY_THROW(load(loaded, u32(0) + u32(0) + u32(uint32_t(-2)) + u32(1000)));
}
