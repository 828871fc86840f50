// The ferrowick_3 inventory: the panel it picks from the interface settings, the order it gives its
// panel among the interface's controls, its saved form, the sliding offset of its show controller
// and the whirl of a taken item into its slot.
#include "tests/game/play/inventory/InventoryFixture.h"

#include "game/gui/base/SpotsPanel.h"
#include "game/play/inventory/A3DInventoryHolder.h"
#include "game/play/inventory/Ferrowick3InventoryControl.h"
#include "game/play/inventory/Ferrowick3InventoryGameObject.h"
#include "game/play/inventory/Ferrowick3InventoryShowController.h"
#include "game/play/inventory/MacOSLikeInventoryControl.h"
#include "game/play/inventory/WhirlFlyToInventorySlotRenderable.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/AbstractFactory.h"
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace playtest;
using objectstest::hex;
using objectstest::unhex;
using tovak::math::Dimensions2;
using tovak::math::Point2;

namespace {

std::string settings(const std::string& attributes, const std::string& inner = "")
{
    return "<root><gui><interface><inventory " + attributes + ">" + inner + "</inventory></interface></gui></root>";
}

struct F3 : Play {
    explicit F3(const std::string& attributes, const std::string& inner = "")
        : Play("<root/>", settings(attributes, inner), "<root/>", std::make_shared<Ferrowick3InventoryGameObject>())
    {
        listener.add(ids::attach_control, [this](const logic::BaseAction& a) {
            const auto& attach = static_cast<const AttachControlAction&>(a);
            attached.push_back(std::to_string(attach.host) + "," + std::to_string(attach.order));
        });
    }
    Ferrowick3InventoryGameObject& f3() { return dynamic_cast<Ferrowick3InventoryGameObject&>(*inventory); }
    std::shared_ptr<BaseInventoryControl> control() { return inventory->inventory_control().lock(); }
    std::vector<std::string> attached; // "layer,order"
};

std::string saved_bytes(const tovak::io::Object& object)
{
    std::stringbuf buffer;
    tovak::io::OStream out(&buffer);
    object.save(out);
    return buffer.str();
}

std::shared_ptr<Sexy::MemoryImage> picture(int w, int h)
{
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    std::fill(image->GetBits(), image->GetBits() + size_t(w) * size_t(h), 0xFF808080u);
    image->BitsChanged();
    return image;
}

} // namespace

// Only the exact "mac_os_like" gives the dock; the holder wraps either and brings its own controller.
TEST(Ferrowick3Inventory, TheSettingsPickThePanel)
{
    struct Case {
        const char* attributes;
        bool dock, holder, title;
    };
    for (const Case& c : {Case{R"(inventory_type="mac_os_like")", true, false, true},
                          Case{R"(inventory_type="mac_os_like ")", false, false, true},
                          Case{R"(inventory_type="Mac_os_like")", false, false, true},
                          Case{R"(inventory_type="slots" need_title="false")", false, false, false},
                          Case{R"(a3d_panel="true")", false, true, true},
                          Case{R"(a3d_panel="true" inventory_type="mac_os_like")", true, true, true}}) {
        F3 p(c.attributes);
        const auto control = p.control();
        ASSERT_TRUE(control) << c.attributes;
        const auto* holder = dynamic_cast<A3DInventoryHolder*>(control.get());
        EXPECT_EQ(holder != nullptr, c.holder) << c.attributes;
        const BaseInventoryControl* panel = holder ? holder->panel().get() : control.get();
        EXPECT_EQ(dynamic_cast<const MacOSLikeInventoryControl*>(panel) != nullptr, c.dock) << c.attributes;
        EXPECT_EQ(dynamic_cast<const Ferrowick3InventoryControl*>(panel) != nullptr, !c.dock) << c.attributes;
        const auto shower = p.inventory->show_controller().lock();
        EXPECT_EQ(dynamic_cast<A3DInventoryHolderShowController*>(shower.get()) != nullptr, c.holder) << c.attributes;
        EXPECT_EQ(dynamic_cast<Ferrowick3InventoryShowController*>(shower.get()) != nullptr, !c.holder) << c.attributes;
        ASSERT_EQ(p.f3().title_panel() != nullptr, c.title) << c.attributes;
        if (c.title) { // on the real panel, also inside the holder
            EXPECT_EQ(p.f3().title_panel()->parent(), panel) << c.attributes;
        }
    }
}

TEST(Ferrowick3Inventory, TheSublayerIsTheOrderOfEveryAttach)
{
    F3 p(R"(sublayer="3")");
    p.game->remove_game_object(p.inventory.get());
    p.game->add_game_object(p.inventory);
    p.session.actions_dispatcher().dispatch(logic::BaseAction(ids::make_app_window));
    p.custom("switch_interface_mode", {{"mode", "tasks"}});
    p.custom("switch_interface_mode", {{"mode", "inventory; tasks"}});
    EXPECT_EQ(p.attached, (std::vector<std::string>{"1,3", "1,3", "1,3"}));
    F3 plain("");
    plain.session.actions_dispatcher().dispatch(logic::BaseAction(ids::make_app_window));
    EXPECT_EQ(plain.attached, (std::vector<std::string>{"1,-1"}));
}

// A zero word, then the inventory's own 33 bytes; the older stored name makes the same class, and a
// word above 0 is a newer form.
TEST(Ferrowick3Inventory, SavedFormAndStoredNames)
{
    F3 p("");
    const std::string bytes = saved_bytes(p.f3());
    EXPECT_EQ(bytes.size(), 37u);
    EXPECT_EQ(hex(bytes.substr(0, 8)), "0000000004000000");
    for (const char* key : {"class tovak::popcap_game::kr_engine::Ferrowick3InventoryGameObject",
                            "class tovak::popcap_game::ferrowick_3::Ferrowick3InventoryGameObject"}) {
        auto* factory = tovak::AbstractFactory::find(key);
        ASSERT_TRUE(factory) << key;
        std::unique_ptr<tovak::io::Object> made(static_cast<tovak::io::Object*>(factory->create()));
        ASSERT_TRUE(dynamic_cast<Ferrowick3InventoryGameObject*>(made.get())) << key;
        std::stringbuf buffer(bytes);
        tovak::io::IStream in(&buffer);
        made->load(in);
        EXPECT_TRUE(in.good()) << key;
    }
    for (size_t cut = 0; cut < bytes.size(); ++cut) { // a record cut anywhere fails cleanly
        Ferrowick3InventoryGameObject fresh;
        std::stringbuf buffer(bytes.substr(0, cut));
        tovak::io::IStream in(&buffer);
        bool failed = false;
        try {
            fresh.load(in);
        } catch (const tovak::io::Failure&) {
            failed = true;
        }
        EXPECT_TRUE(failed || !in.good()) << cut;
        EXPECT_EQ(fresh.slots_count(), 0u) << cut;
    }
    for (const char* word : {"01000000", "FFFFFFFF"}) {
        Ferrowick3InventoryGameObject fresh;
        std::stringbuf newer(unhex(word) + bytes.substr(4));
        tovak::io::IStream in(&newer);
        EXPECT_THROW(fresh.load(in), tovak::io::IOVersionException) << word;
    }
}

// The panel slides from its noted bottom edge to the offset above it.
TEST(Ferrowick3Inventory, TheSlidingControllerOpensToTheOffset)
{
    for (const auto& [attributes, dx, dy] :
         {std::tuple<std::string, int, int>{"", 0, -125}, {R"(opened_offset="10; -50")", 10, -50}}) {
        F3 p(attributes);
        const auto control = p.control();
        const int x = control->position().x(), bottom = control->position().y() + control->dimensions().height();
        const auto shower = p.inventory->show_controller().lock();
        EXPECT_EQ(shower->panel_position(1), Point2<int>(x + dx, bottom + dy - control->dimensions().height()))
            << attributes;
        shower->activate();
        shower->update(1.0f);
        EXPECT_EQ(control->position(), shower->panel_position(7)) << attributes;
    }
}

// A picture twice as wide as tall fits a square slot by its width and is centred by its height.
TEST(Ferrowick3Inventory, TheFlightIsFittedIntoTheSlot)
{
    F3 p(R"(slots_count="4")");
    const auto control = p.control();
    const auto slot = control->panel_slot_target(1);
    const auto size = control->panel_slot_dimensions(1);
    ASSERT_EQ(size, Dimensions2<int>(120, 120));
    const auto open = p.inventory->show_controller().lock()->panel_position(1);
    auto flight = std::dynamic_pointer_cast<WhirlFlyToInventorySlotRenderable>(
        p.f3().create_fly_renderable(picture(200, 100), {5, 5}, control, 1));
    ASSERT_TRUE(flight);
    EXPECT_EQ(flight->size(), Dimensions2<int>(120, 60));
    EXPECT_EQ(flight->target(), Point2<int>(open.x() + slot.x(), open.y() + slot.y() + 30));
    EXPECT_FALSE(flight->is_dead());
}

// The fit divides by the picture's size: an item whose picture has none lands at once.
TEST(Ferrowick3Inventory, ATakenPictureWithoutSizeLandsAtOnce)
{
    for (const auto& image : {std::shared_ptr<Sexy::MemoryImage>(), picture(0, 10), picture(10, 0)}) {
        F3 p("");
        auto flight = p.f3().create_fly_renderable(image, {5, 5}, p.control(), 0);
        ASSERT_TRUE(flight);
        EXPECT_TRUE(flight->is_dead());
        if (!image)
            continue; // an item without a picture of its own is shown (and flies) as the scene draws it
        p.scene->resources->images["key"] = image;
        auto item = p.hall_item("key");
        p.scene->update(0); // the scene starts: its items make their pictures
        p.session.actions_dispatcher().dispatch(logic::GameEvent(ids::click_inventory_item, item));
        EXPECT_EQ(p.inventory->slots_count(), 1u);
        EXPECT_FALSE(p.inventory->is_busy());
        EXPECT_EQ(p.raised.back(), "take_inventory_item:key");
        for (const auto& added : p.renderables)
            EXPECT_FALSE(std::dynamic_pointer_cast<WhirlFlyToInventorySlotRenderable>(added));
    }
}

// From its first draw after the half second of whirling it lands, once, and is dead; killed before
// that, it lands through the inventory's own rule, still once.
TEST(Ferrowick3Inventory, AWhirlLandsOnce)
{
    int landed = 0;
    WhirlFlyToInventorySlotRenderable flight(picture(40, 40), {0, 0}, {300, 200}, {120, 120});
    flight.set_on_finished([&] { ++landed; });
    Sexy::MemoryImage canvas(16, 16);
    Sexy::Graphics g(&canvas);
    for (int i = 0; i < 3; ++i)
        flight.update(0.125f);
    flight.draw(g);
    EXPECT_EQ(landed, 0);
    flight.update(0.125f);
    EXPECT_TRUE(flight.arrived());
    EXPECT_EQ(landed, 0); // only a draw reports it
    flight.draw(g);
    EXPECT_EQ(landed, 1);
    EXPECT_TRUE(flight.is_dead());
    flight.draw(g);
    flight.update(0.125f);
    EXPECT_EQ(landed, 1);

    F3 p("");
    p.scene->resources->images["key"] = picture(40, 20);
    auto item = p.hall_item("key");
    p.scene->update(0);
    p.session.actions_dispatcher().dispatch(logic::GameEvent(ids::click_inventory_item, item));
    std::shared_ptr<WhirlFlyToInventorySlotRenderable> whirl;
    for (const auto& added : p.renderables)
        if (auto found = std::dynamic_pointer_cast<WhirlFlyToInventorySlotRenderable>(added))
            whirl = found;
    ASSERT_TRUE(whirl);
    whirl->update(0.6f);
    whirl->kill(); // its layer went away before it was drawn
    p.update();
    EXPECT_EQ(p.inventory->slots_count(), 1u);
    whirl->draw(g); // a late draw of the dead flight lands nothing more
    p.update();
    EXPECT_EQ(std::count(p.raised.begin(), p.raised.end(), "take_inventory_item:key"), 1);
}
