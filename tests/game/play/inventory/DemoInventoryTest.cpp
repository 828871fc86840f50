// The demo's inventory on its built packages, as the title plays it: the panel of two paged slots
// inside the 3-D drawer, its title in either language, and a taken item whirling into its slot
// while the drawer opens, landing, and the drawer closing a second after.
#include "tests/game/play/inventory/InventoryFixture.h"

#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/effects/AlphaFaderImageRenderable.h"
#include "game/gui/base/SpotsPanel.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/play/inventory/A3DInventoryHolder.h"
#include "game/play/inventory/Ferrowick3InventoryControl.h"
#include "game/play/inventory/Ferrowick3InventoryGameObject.h"
#include "game/play/inventory/WhirlFlyToInventorySlotRenderable.h"

#include "animation/render/AnimationRender.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/FileReader.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/Skin.h"

#include "app/ScreenCapture.h"
#include "game/scripting/ImageUtilities.h"

#include "support/GoldenPicture.h"
#include "support/RenderedCanvas.h"
#include "support/TestSupport.h"
#include "tests/game/logic/DemoPackages.h"
#include "tests/game/logic/DemoResources.h"

#include <gtest/gtest.h>

using namespace playtest;

namespace {

// The packages of a language with the game's resources and texts over them.
struct DemoWorld {
    explicit DemoWorld(const std::string& language)
        : demo(language), loaded(language), resources(loaded.resources),
          properties(logictest::packaged_text("xml/properties.xml")),
          lang_properties(logictest::packaged_text("xml_" + language + "/properties_" + language + ".xml"))
    {}
    logictest::DemoPackages demo;
    logictest::DemoResources loaded;
    std::shared_ptr<GameResources> resources;
    std::string properties, lang_properties;
};

struct DemoInventory : Play {
    explicit DemoInventory(DemoWorld& world)
        : Play("<root/>", world.properties, "<root/>", std::make_shared<Ferrowick3InventoryGameObject>())
    {
        testsupport::write_file(dir.file("lang.xml"), world.lang_properties);
        selecter->add("lang_property_manager_id", dir.file("lang.xml"));
        session.set_resources(world.resources);
        session.actions_dispatcher().dispatch(logic::BaseAction(ids::make_app_window));
    }
    std::shared_ptr<KestrelRoadSceneInputHandler> handler = std::make_shared<KestrelRoadSceneInputHandler>();
    A3DInventoryHolder& holder() { return dynamic_cast<A3DInventoryHolder&>(*inventory->inventory_control().lock()); }
    void step(float dt)
    {
        update(dt);
        holder().update(dt);
    }
};

std::string narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 128 ? char(c) : '?';
    return out;
}

} // namespace

TEST(DemoInventory, TheDrawerHoldsTwoPagedSlotsUnderItsTitle)
{
    for (const auto& [language, title] : {std::pair<std::string, std::string>{"en", "Inventory"}, {"de", "Inventar"}}) {
        DemoWorld world(language);
        ASSERT_TRUE(world.demo.mounted());
        DemoInventory p(world);
        A3DInventoryHolder& holder = p.holder();
        EXPECT_TRUE(holder.animation()->has_animation()) << language;
        EXPECT_EQ(holder.decor_animations().size(), 1u) << language;
        auto* row = dynamic_cast<Ferrowick3InventoryControl*>(holder.panel().get());
        ASSERT_TRUE(row) << language;
        EXPECT_EQ(row->panel_slot_count(), 2) << language;
        EXPECT_TRUE(row->prev_button() && row->next_button()) << language;
        const auto& title_panel = dynamic_cast<Ferrowick3InventoryGameObject&>(*p.inventory).title_panel();
        ASSERT_TRUE(title_panel) << language;
        ASSERT_EQ(title_panel->spots_panel().spots().size(), 1u) << language;
        auto* text = dynamic_cast<tovak::popcap_game::gui::SpotsPanelTextSpot*>(
            title_panel->spots_panel().spots().front().get());
        ASSERT_TRUE(text) << language;
        EXPECT_EQ(narrow(text->markup().text()), title) << language;
        EXPECT_TRUE(text->markup().font()) << language;
    }
}

// Taking the key opens the drawer ("inventory_open" once) while it whirls into slot 0 fitted to it;
// it lands from the first draw after the whirl, and the drawer closes a second later.
TEST(DemoInventory, TheKeyWhirlsIntoTheOpeningDrawer)
{
    DemoWorld world("en");
    DemoInventory p(world);
    auto key = std::make_shared<Sexy::MemoryImage>(80, 40);
    std::fill(key->GetBits(), key->GetBits() + 80 * 40, 0xFFD0A040u);
    key->BitsChanged();
    p.scene->resources->images["key"] = key;
    auto item = p.hall_item("key");
    p.scene->update(0);
    p.session.actions_dispatcher().dispatch(logic::GameEvent(ids::click_inventory_item, item));
    std::shared_ptr<WhirlFlyToInventorySlotRenderable> whirl;
    for (const auto& added : p.renderables)
        if (auto found = std::dynamic_pointer_cast<WhirlFlyToInventorySlotRenderable>(added))
            whirl = found;
    ASSERT_TRUE(whirl);
    A3DInventoryHolder& holder = p.holder();
    EXPECT_EQ(holder.holder_state(), A3DInventoryHolder::opening);
    const auto slot = holder.panel_slot_dimensions(0);
    EXPECT_EQ(whirl->size(), tovak::math::Dimensions2<int>(slot.width(), slot.height() / 2));
    const auto target = holder.panel_slot_target(0);
    const auto open = p.inventory->show_controller().lock()->panel_position(1);
    EXPECT_EQ(whirl->target(),
              tovak::math::Point2<int>(open.x() + target.x(), open.y() + target.y() + slot.height() / 4));
    Sexy::MemoryImage canvas(16, 16);
    Sexy::Graphics g(&canvas);
    for (int i = 0; i < 4; ++i) {
        whirl->update(0.125f);
        p.step(0.125f);
    }
    EXPECT_EQ(holder.holder_state(), A3DInventoryHolder::open);
    EXPECT_FLOAT_EQ(holder.animation()->time(), holder.animation()->length());
    EXPECT_EQ(p.inventory->slots_count(), 0u);
    whirl->draw(g);
    EXPECT_EQ(p.inventory->slots_count(), 1u);
    EXPECT_TRUE(whirl->is_dead());
    EXPECT_EQ(std::count(p.scene->sounds.begin(), p.scene->sounds.end(), "inventory_open"), 1);
    p.step(0.5f);
    p.step(0.45f);
    EXPECT_EQ(holder.holder_state(), A3DInventoryHolder::open);
    p.step(0.1f);
    EXPECT_EQ(holder.holder_state(), A3DInventoryHolder::closing);
}

// In touch mode the selected item's slot shows its name fading in over a quarter second, centred
// on the slot, on the screen's top layer; hiding the interface takes it away.
TEST(DemoInventory, TheSelectedItemsNameLabelFadesInOverItsSlot)
{
    DemoWorld world("en");
    DemoInventory p(world);
    p.scene->input_handler = p.handler;
    auto key = std::make_shared<InventoryItemGameObject>(p.hall_item("key"));
    p.game->add_game_object(key);
    p.inventory->place_item(key);
    A3DInventoryHolder& holder = p.holder();
    auto& row = dynamic_cast<Ferrowick3InventoryControl&>(*holder.panel());
    set_touch_mode(true);
    p.inventory->show_controller().lock()->activate();
    p.step(1.0f);
    ASSERT_EQ(p.inventory->show_controller().lock()->state(), InventoryShowController::opened);
    p.handler->take_item_from_inventory(key, true, false);
    ASSERT_TRUE(p.handler->selected_item());
    Sexy::MemoryImage canvas(1280, 768);
    Sexy::Graphics g(&canvas);
    row.draw(g);
    const auto label = row.name_label();
    ASSERT_TRUE(label);
    EXPECT_EQ(row.name_label_slot(), 0);
    EXPECT_EQ(p.raised.back(), "add_renderable:2,1");
    const auto at = row.panel_slot_position(0), origin = row.absolute_position();
    const auto size = row.panel_slot_dimensions(0);
    const auto picture = label->image_dimensions();
    EXPECT_EQ(label->int_position(),
              tovak::math::Point2<int>(origin.x() + at.x() + size.width() / 2 - picture.x() / 2,
                                       origin.y() + at.y() + size.height() / 2 - picture.y() / 2));
    label->update(0.125f);
    EXPECT_NEAR(label->alpha(), 0.5f, 0.01f);
    row.draw(g); // the same slot keeps its label
    EXPECT_EQ(row.name_label(), label);
    p.custom("hide_interface", {});
    EXPECT_TRUE(label->is_dead());
    EXPECT_FALSE(row.name_label());
    set_touch_mode(false);
}

// The open drawer as the renderer draws it (tests/data/golden/inventory_holder_open.png): with the
// medal and the oil can held, taking the key pages the drawer to the key's cell, so the drawer shows
// its plate and title, the oil can, the page buttons (back to the medal) and the key whirling in
// half way to its cell.
TEST(DemoInventory, TheOpenDrawerIsDrawnWithItsTitleItemsPageButtonsAndTheKeyWhirlingIn)
{
    testsupport::RenderedCanvas canvas(1280, 768); // outlives the pictures drawn through it
    DemoWorld world("en");
    DemoInventory p(world);
    for (const char* name : {"key", "medal", "oil_can"}) {
        auto picture = tovak::popcap::load_memory_image(std::string("data/gui/inventory/") + name + ".png");
        ASSERT_TRUE(picture) << name;
        p.scene->resources->images[name] = picture;
        p.scene->resources->images[std::string("inventory/") + name] = picture;
    }
    for (const char* name : {"medal", "oil_can"}) {
        auto item = std::make_shared<InventoryItemGameObject>(p.hall_item(name));
        p.game->add_game_object(item);
        p.inventory->place_item(item);
    }
    auto key = p.hall_item("key");
    key->set_position(tovak::math::Point2<int>(130, 600));
    p.scene->update(0);
    p.session.actions_dispatcher().dispatch(logic::GameEvent(ids::click_inventory_item, key));
    std::shared_ptr<WhirlFlyToInventorySlotRenderable> whirl;
    for (const auto& added : p.renderables)
        if (auto found = std::dynamic_pointer_cast<WhirlFlyToInventorySlotRenderable>(added))
            whirl = found;
    ASSERT_TRUE(whirl);
    EXPECT_EQ(p.inventory->first_visible(), 1); // the drawer pages to the key's cell
    for (int i = 0; i < 4; ++i)
        p.step(0.125f);
    whirl->update(0.125f);
    whirl->update(0.125f);
    A3DInventoryHolder& holder = p.holder();
    ASSERT_EQ(holder.holder_state(), A3DInventoryHolder::open);
    holder.panel()->update(0); // no widget manager here: the page buttons follow the page
    const auto& title = dynamic_cast<Ferrowick3InventoryGameObject&>(*p.inventory).title_panel();
    ASSERT_TRUE(title);
    std::vector<uint32_t> shown = canvas.draw([&](Sexy::Graphics& g) {
        const auto at = holder.absolute_position();
        tovak::popcap::draw_control_to(*holder.widget(), g, at.x(), at.y());
        const auto title_at = title->absolute_position();
        tovak::popcap::draw_control_to(*title->widget(), g, title_at.x(), title_at.y());
        whirl->draw(g);
    });
    testsupport::expect_matches_reference(shown, canvas.width(), canvas.height(), "inventory_holder_open");
}
