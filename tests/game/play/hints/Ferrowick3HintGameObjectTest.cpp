// The title's hint object: every hint is a star that flies to the centre of its target, from the
// centre of the hint control for a scene object and from "hint_start_pos" at half scale for an
// inventory item; its control and its saved form.
#include "game/engine/hints/HintRenderables.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/play/hints/Ferrowick3HintGameObjectControl.h"
#include "game/play/hints/HintGameObject.h"
#include "game/render/RenderLayers.h"
#include "tests/game/play/journal/JournalFixture.h"

#include "sexy/MemoryImage.h"
#include "support/engine/objects/ObjectsHarness.h"
#include "tovak/Box2.h"
#include "tovak/Factory.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace journaltest;
using tovak::math::Point2;
using namespace std::string_literals;

namespace {

// Shifts the screen by 128 in x, so a start point that leaves the offset out shows up in the
// numbers.
struct ScreenOffset : tovak::popcap::GuiHost {
    Point2<int> screen_offset() const override { return {128, 0}; }
};

// Slots at an offset while the panel shows.
struct ShiftedShower : kr::InventoryShowController {
    void update(float) override {}
    void activate() override {}
    void deactivate() override {}
    void show(int32_t, float) override {}
    void hide() override {}
    // Raises the slots by 20, which the item's target has to follow.
    Point2<int> panel_position(int32_t) const override { return {0, -20}; }
    int32_t state() const override { return opened; }
    bool is_shown() const override { return true; }
};

// Makes its own 40 by 20 picture and ignores the resources passed in, so an object can have a
// renderable without loaded files.
struct Pictured : kr::MaterialSceneObject {
    using MaterialSceneObject::MaterialSceneObject;
    Renderable create_renderable(const std::shared_ptr<kr::ObjectResources>&) override
    {
        return std::make_shared<kr::SceneObjectRenderable>(std::make_shared<Sexy::MemoryImage>(40, 20), 5);
    }
};

// The hint object is made by its member initializer, before the constructor body loads the
// properties, and joins the game once the world has been entered.
struct TitleHints : ::testing::Test {
    TitleHints()
    {
        world.load(tovak::popcap::common_property_manager_id,
                   "<root><gui><interface><hint><indicator><hint/><skip/></indicator></hint></interface></gui></root>");
        world.enter();
        world.game->add_game_object(hint);
    }
    // The centre of such an object lies at (x + 20, y + 10), which the expected targets build on.
    std::shared_ptr<Pictured> object(const std::string& name, int x, int y)
    {
        auto o = std::make_shared<Pictured>(name, 5);
        o->set_position(Point2<int>(x, y));
        o->set_dimensions({40, 20});
        world.hall->add_object(o);
        return o;
    }
    // Null when the hint made is of another kind, so the cast also checks the type.
    std::shared_ptr<kr::Ferrowick3HintRenderable> object_hint(const std::shared_ptr<kr::RenderableSceneObject>& o)
    {
        return std::dynamic_pointer_cast<kr::Ferrowick3HintRenderable>(hint->make_object_hint(o));
    }

    JournalWorld world;
    std::shared_ptr<kr::Ferrowick3HintGameObject> hint = std::make_shared<kr::Ferrowick3HintGameObject>();
};

} // namespace

TEST_F(TitleHints, AnObjectsHintAimsAtItsCentreTurnedMaskedAndThroughItsLayer)
{
    auto plain = object("plain", 100, 50);
    auto star = object_hint(plain);
    ASSERT_TRUE(star);
    EXPECT_EQ(star->target_position(), Point2<int>(120, 60));

    auto turned = object("turned", 100, 50);
    // A quarter turn about the object's own corner takes the centre's offset (20, 10) to (-10,
    // 20), so the target is (100 - 10, 50 + 20) = (90, 70).
    turned->set_angle(float(M_PI / 2), tovak::math::Point2<float>(0, 0));
    EXPECT_EQ(object_hint(turned)->target_position(), Point2<int>(90, 70));

    auto masked = object("masked", 100, 50);
    const auto state = masked->current_state_data();
    ASSERT_TRUE(state);
    // With an input mask the aim is the mask's centre and not the picture's: 100 + 5 + 5 = 110 and
    // 50 + 5 + 5 = 60.
    state->input_mask = std::make_shared<Sexy::MemoryImage>(10, 10);
    state->input_offset = {5, 5};
    state->mask_loaded = true;
    EXPECT_EQ(object_hint(masked)->target_position(), Point2<int>(110, 60));

    auto zoomed = object("zoomed", 30, 20);
    // on_start() has to come first, as the renderable is what gets put into the layer below.
    zoomed->on_start();
    ASSERT_TRUE(zoomed->renderable());
    tovak::popcap_game::RenderLayers layers;
    layers.add(std::dynamic_pointer_cast<tovak::popcap_game::BaseRenderable>(zoomed->renderable()), 0);
    // The zoom block maps a 100 by 100 area onto 200 by 200, so the object's centre (50, 30) is
    // seen at (100, 60), where the star must fly.
    layers.add_zoom_block("z", tovak::math::Box2<float>::from_corners(0, 0, 100, 100),
                          tovak::math::Box2<float>::from_corners(0, 0, 200, 200), 0, 0, 10);
    EXPECT_EQ(object_hint(zoomed)->target_position(), Point2<int>(100, 60));
}

TEST_F(TitleHints, AnObjectsHintStartsAtTheControlsCentreOnScreen)
{
    ScreenOffset host;
    // The host must be in place before the hint is made, since the start point is worked out then.
    tovak::popcap::GuiHost::install(&host);
    ASSERT_TRUE(hint->control());
    hint->control()->set_position({900, 650});
    hint->control()->set_dimensions({100, 100});
    const auto star = object_hint(object("plain", 100, 50));
    // Taken away before the local host dies. The star keeps the start point it was given, so the
    // check can follow.
    tovak::popcap::GuiHost::install(nullptr);
    // The control's centre is (950, 700), and the screen offset adds 128 to x.
    EXPECT_EQ(star->start_position(), (Point2<float>(1078, 700)));
    // A control made directly also has to be of the title's type.
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::Ferrowick3HintGameObjectControl>(hint->make_control()));
}

TEST_F(TitleHints, AnItemsHintAimsAtItsSlotFromTheStartPointAtHalfScale)
{
    // The first row has everything; each later row takes one thing away. Losing any one of the
    // slot, the panel or the show controller costs the hint its target.
    const struct {
        const char* name;
        bool in_slot, panel, shower;
        bool target;
    } cases[] = {
        {"in a slot", true, true, true, true},
        {"in no slot", false, true, true, false},
        {"no panel", true, false, true, false},
        {"no show controller", true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto inventory = std::make_shared<enginetest::InventoryGameObject>();
        auto panel = std::make_shared<enginetest::InventoryControl>();
        // The slot's centre is (332, 732) before the panel's shift.
        panel->spots = {tovak::math::Box2<int>::from_corners(300, 700, 364, 764)};
        inventory->set_inventory_control(c.panel ? panel : nullptr);
        auto shower = std::make_shared<ShiftedShower>();
        inventory->set_show_controller(c.shower ? shower : nullptr);
        auto key = std::make_shared<enginetest::InventoryItemGameObject>("key");
        if (c.in_slot)
            inventory->add_item(key, "key");
        // Each pass adds its own inventory and removes it after the hint is made, so the next pass
        // does not find an earlier one.
        world.game->add_game_object(inventory);
        const auto star = std::dynamic_pointer_cast<kr::Ferrowick3HintRenderable>(hint->make_inventory_item_hint(key));
        world.game->remove_game_object(inventory.get());
        ASSERT_TRUE(star);
        // The panel position lifts the centre from 732 to 712. Without a target there is still a
        // star, aimed at (0, 0), so callers get a hint and not null.
        EXPECT_EQ(star->target_position(), c.target ? Point2<int>(332, 712) : Point2<int>(0, 0));
        // The start point is the same in every row: it does not depend on the slot or the panel.
        EXPECT_EQ(star->start_position(), (Point2<float>(980, 713)));
    }
}

TEST(Ferrowick3HintGameObject, ItSavesItsVersionBeforeTheEngineObjectsFormAndLoadsUnderBothKeys)
{
    kr::HintGameObject engine;
    kr::Ferrowick3HintGameObject layer;
    // Both objects get the same charge, so their saved bytes can differ by nothing but the prefix.
    engine.add_charge(-0.5f);
    layer.add_charge(-0.5f);
    const std::string engine_bytes = objectstest::saved(engine);
    // The title's form is four zero bytes, its version, and then the engine object's form
    // unchanged. A change to the engine's form therefore changes this one too.
    EXPECT_EQ(objectstest::saved(layer), std::string(4, '\0') + engine_bytes);
    // Two class names lead to the same type. Dropping either registration would leave saves
    // written under that name without a factory.
    for (const char* key : {"class tovak::popcap_game::kr_engine::Ferrowick3HintGameObject",
                            "class tovak::popcap_game::ferrowick_3::Ferrowick3HintGameObject"}) {
        tovak::AbstractFactory* factory = tovak::AbstractFactory::find(key);
        ASSERT_TRUE(factory) << key;
        // The factory hands over a new object, which the unique_ptr deletes at the end of each
        // pass.
        std::unique_ptr<tovak::io::Object> made(static_cast<tovak::io::Object*>(factory->create()));
        auto* loaded = dynamic_cast<kr::Ferrowick3HintGameObject*>(made.get());
        ASSERT_TRUE(loaded) << key;
        bool good = false;
        // The s suffix keeps the zero bytes; a plain C string would end at the first of them. The
        // version here is 9 where the object writes 0, and the load still has to succeed.
        objectstest::load_from(*loaded, "\x09\0\0\0"s + engine_bytes, &good);
        EXPECT_TRUE(good);
        EXPECT_FLOAT_EQ(loaded->charge(), 0.5f);
    }
}
