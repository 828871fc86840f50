// The demo's inventory through the engine as the program plays it: the sibling title's game in the
// hall on the built demo packages, the chest opened and its key and medal clicked into the
// inventory through the scene's input handler, flying on a stand-in of the in-game screen's
// layers (a flight lands only when its picture arrives); a save while the medal flies loads with
// the medal landing, and a save with both items held loads with both in their slots (the least
// inventory lost them: it saved its version alone). In the cellar the first coin counts one of three.
#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/data/ItemsByType.h"
#include "game/engine/core/EngineStartup.h"
#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "game/play/inventory/InventoryItemsByTypeGameObject.h"
#include "game/play/inventory/KRInventoryShowController.h"
#include "game/scripting/ScriptHost.h"

#include "app/ResourceSetup.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/FileReader.h"
#include "tovak/popcap/gui/Skin.h"

#include "support/TestSupport.h"
#include "support/engine/vocabulary/LayerHost.h"
#include "tests/game/engine/core/game/DemoClicks.h"
#include "tests/game/logic/DemoPackages.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

using namespace tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;
using tovak::popcap::PropertyManagerSelecter;

namespace {

struct DemoPlay {
    DemoPlay()
    {
        // The demo plays here without its scripts: a state an earlier test left open holds none of
        // their classes, and the cellar's start script would look for its class in it.
        tovak::popcap_game::close_script_state();
        PropertyManagerSelecter::set_instance(selecter);
        install_action_runtime_hooks();
        register_templates_property_manager();
        Sexy::SetFileReader(tovak::popcap::read_package_file);
        manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        tovak::popcap::set_group_resource_manager(&manager);
        tovak::popcap::Skin::set_lang_text_file("xml_en/en.xml");
        tovak::popcap::Skin::create(nullptr);
        session.set_user(user);
        InventoryGameObject::set_statistics_sink([this](const std::string& event) { posted.push_back(event); });
        listener.add(ids::take_inventory_item, [this](const logic::BaseAction& a) {
            const auto item = static_cast<const logic::GameEvent&>(a).as<InventorySlotGameObject>();
            taken.push_back(item ? item->item_name().str() : "-");
        });
    }
    ~DemoPlay()
    {
        session.detach_game();
        InventoryGameObject::set_statistics_sink(nullptr);
        tovak::popcap::set_group_resource_manager(nullptr);
        Sexy::SetFileReader({});
        clear_custom_action_readers();
        tovak::popcap::Skin::destroy();
        tovak::popcap::Skin::set_lang_text_file("");
        PropertyManagerSelecter::set_instance(nullptr);
    }

    bool start(const std::string& at = "hall")
    {
        game->set_autosave_on_scene_change(false);
        if (!game->init("kr_engine") || !game->select_start_scene(at))
            return false;
        session.attach_game(game, false);
        if (at != "hall")
            enginetest::mark_the_hall_seen(session.actions_dispatcher());
        step();
        step();
        wait_for_neighbours();
        return scene() && scene()->name() == at;
    }
    void wait_for_neighbours()
    {
        enginetest::wait_for_neighbours(*game, [this] { step(0); });
    }
    std::shared_ptr<KestrelRoadScene> scene() const
    {
        return std::dynamic_pointer_cast<KestrelRoadScene>(game->current_scene());
    }
    std::shared_ptr<InventoryGameObject> inventory() const { return find_game_object<InventoryGameObject>(*game); }
    // A frame: updated and drawn (the title's whirl lands from its first draw after arriving).
    void step(float dt = 0.01f)
    {
        game->update(dt);
        screen.update(dt);
        Sexy::Graphics g(&canvas);
        screen.draw(g);
    }
    KestrelRoadSceneInputHandler* handler() const { return enginetest::engine_input_handler(screen); }
    bool press_and_release(const std::string& name) { return enginetest::press_and_release(screen, *scene(), name); }
    std::vector<std::string> held() const
    {
        std::vector<std::string> names;
        const auto items = inventory();
        for (unsigned i = 0; items && i < items->slots_count(); ++i)
            names.push_back(items->slot_item(i).lock()->item_name().str());
        return names;
    }

    Sexy::MemoryImage canvas{1024, 768};
    logictest::DemoPackages demo{"en"};
    std::shared_ptr<PropertyManagerSelecter> selecter = std::make_shared<PropertyManagerSelecter>();
    tovak::resources::GroupResourceManager manager;
    testsupport::TempDir profiles;
    KestrelRoadGameSession session{profiles.path()};
    std::shared_ptr<logic::User> user = std::make_shared<logic::User>(u"Tester", "1");
    enginetest::LayerHost screen{session.actions_dispatcher()};
    std::shared_ptr<KestrelRoadGame> game = std::make_shared<Ferrowick3Game>();
    logic::PacketActionRegistrator listener{&session.actions_dispatcher()};
    std::vector<std::string> taken, posted;
};

} // namespace

TEST(DemoInventory, TheChestsItemsFlyIntoThePanelAndASaveKeepsThem)
{
    DemoPlay h;
    ASSERT_TRUE(h.demo.mounted());
    ASSERT_TRUE(h.start());
    ASSERT_TRUE(h.inventory());
    for (int i = 0; i < 100; ++i)
        h.step(0.02f);
    ASSERT_TRUE(h.handler()->input_enabled());
    auto chest = find_scene_object<ContainerSceneObject>(*h.scene(), "chest");
    ASSERT_TRUE(chest);
    chest->on_click({chest->position().x() + 110, chest->position().y() + 100});
    for (int i = 0; i < 80; ++i)
        h.step(0.02f);
    ASSERT_TRUE(chest->is_open());

    ASSERT_TRUE(h.press_and_release("key"));
    const auto shower = std::dynamic_pointer_cast<KRInventoryShowController>(h.inventory()->show_controller().lock());
    ASSERT_TRUE(shower);
    const int32_t holds = shower->holds(); // the take holds the panel open for the key's cell
    EXPECT_GT(holds, 0);
    h.step(0.02f);
    EXPECT_TRUE(h.inventory()->is_busy()); // flying to panel slot 0
    EXPECT_TRUE(h.taken.empty());
    for (int i = 0; i < 30 && h.inventory()->is_busy(); ++i)
        h.step(0.02f);
    EXPECT_FALSE(h.inventory()->is_busy());
    EXPECT_EQ(shower->holds(), holds); // landed: the flight's hold becomes one of a second
    for (int i = 0; i < 51; ++i)
        h.step(0.02f);
    EXPECT_EQ(shower->holds(), holds - 1); // the panel closes one level a second after the landing
    EXPECT_EQ(h.taken, std::vector<std::string>{"key"});
    EXPECT_EQ(h.posted, std::vector<std::string>{"inventory_item&name=key&action=get"});
    EXPECT_EQ(h.held(), std::vector<std::string>{"key"});

    // Saved while the medal flies, the loaded game lands it beside the key.
    ASSERT_TRUE(h.press_and_release("medal"));
    h.step(0.02f);
    ASSERT_TRUE(h.inventory()->is_busy());
    ASSERT_TRUE(h.session.save_game(h.game, h.user, false));
    h.session.detach_game();
    h.taken.clear();
    auto loaded = std::dynamic_pointer_cast<KestrelRoadGame>(h.session.load_game("kr_engine", h.user, false));
    ASSERT_TRUE(loaded);
    h.game = loaded;
    h.session.attach_game(loaded, false);
    ASSERT_TRUE(h.inventory());
    h.step();
    EXPECT_EQ(h.taken, std::vector<std::string>{"medal"});
    EXPECT_EQ(h.held(), (std::vector<std::string>{"key", "medal"}));

    // Saved with both held, the loaded game's inventory holds both (the least form lost them).
    ASSERT_TRUE(h.session.save_game(h.game, h.user, false));
    h.session.detach_game();
    loaded = std::dynamic_pointer_cast<KestrelRoadGame>(h.session.load_game("kr_engine", h.user, false));
    ASSERT_TRUE(loaded);
    h.game = loaded;
    h.session.attach_game(loaded, false);
    h.step();
    EXPECT_EQ(h.held(), (std::vector<std::string>{"key", "medal"}));
    // The common scene's recipe: the medal with the key held makes the key ring.
    std::string result, partner;
    ASSERT_TRUE(h.inventory()->find_compound_in_inventory("medal", result, partner));
    EXPECT_EQ(result, "key_ring");
    EXPECT_EQ(partner, "key");
}

// In the cellar the first coin collected flies into a slot of its kind, counting one of three.
TEST(DemoInventory, TheCellarsFirstCoinCountsOneOfThree)
{
    DemoPlay h;
    ASSERT_TRUE(h.demo.mounted());
    ASSERT_TRUE(h.start("cellar"));
    for (int i = 0; i < 20; ++i)
        h.step(0.02f);
    ASSERT_TRUE(h.press_and_release("coin_1"));
    for (int i = 0; i < 60; ++i)
        h.step(0.02f);
    ASSERT_TRUE(h.inventory());
    ASSERT_EQ(h.inventory()->slots_count(), 1u);
    auto coins = std::dynamic_pointer_cast<InventoryItemsByTypeGameObject>(h.inventory()->slot_item(0).lock());
    ASSERT_TRUE(coins && coins->items_by_type());
    EXPECT_EQ(coins->item_name().str(), "coin");
    const auto& kind = *coins->items_by_type();
    EXPECT_EQ(kind.left(), 2u); // the slot's "%current%/%total%" reads 1/3
    EXPECT_EQ(kind.total(), 4u) << "the three coins in sight and the one behind the barrel's tap";
}
