// The sibling title's game: its stored form with the interface balance, its per-game objects, the
// scene-change effects by name and the draw order of a scene snapshot.
#include "game/engine/core/game/Ferrowick3Game.h"

#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/effects/FadeInCurrentSceneRenderable.h"
#include "game/engine/effects/FadeOutCurrentSceneRenderable.h"
#include "game/engine/effects/ShowSceneFishEyeRenderable.h"
#include "game/engine/effects/ShowSceneRenderable.h"
#include "game/engine/effects/ShowSceneZoomInRenderable.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/logic/GameObjects.h"
#include "game/play/hints/HintGameObject.h"
#include "game/play/hud/InventoryItemTaskGameObject.h"
#include "game/play/journal/DiaryGameObject.h"
#include "game/play/journal/GlobalMapGameObject.h"
#include "game/play/journal/GuideGameObject.h"
#include "game/play/journal/SceneExitsShineGameObject.h"
#include "game/play/journal/SceneTasksGameObject.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/Exception.h"

#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "tests/game/engine/core/game/GameBytes.h"

#include "tests/support/engine/inventory/TestInventory.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tovak::popcap_game::kr_engine;
using namespace enginetest;

namespace {

// find_game_object gives null when the game holds no object of the type, so the same call serves
// checks for presence and for absence.
template <class T>
bool has(const tovak::popcap_game::logic::BaseGame& game)
{
    return find_game_object<T>(game) != nullptr;
}

// Two upper-case digits a byte, in stored order and without separators, so a little-endian 1 in
// four bytes reads 01000000.
std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned because a plain char may be signed: 0xFF would then be -1,
    // and the shift and index below would reach before the digits table.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The least object a scene can hold for the draw order test, which reads nothing but its name and
// deep level; it therefore stores and loads nothing.
class Drawn : public RenderableSceneObject {
public:
    using RenderableSceneObject::RenderableSceneObject;
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    const char* class_name() const override { return "class enginetest::Drawn"; }
};

} // namespace

TEST(Ferrowick3Game, TheBalanceIsStoredAfterTheEngineRecord)
{
    Ferrowick3Game game;
    // Two steps up and three down end at -1, so the test also shows that the balance goes below
    // zero and keeps its sign through the stored form.
    game.increment_interface_balance();
    game.increment_interface_balance();
    for (int i = 0; i < 3; ++i)
        game.decrement_interface_balance();
    const std::string bytes = saved(game);
    // The first four bytes are this class's own version, 1; the next four, 0x0E or 14, already
    // belong to the engine record that follows it.
    EXPECT_EQ(hex(bytes.substr(0, 8)), "010000000E000000");
    // The balance closes the record as four bytes; -1 in two's complement is FF in each of them.
    EXPECT_EQ(hex(bytes.substr(bytes.size() - 4)), "FFFFFFFF");

    Ferrowick3Game back;
    {
        std::stringbuf buf(bytes);
        tovak::io::IStream in(&buf);
        back.load(in);
        EXPECT_TRUE(in.good());
        // Nothing may be left over: load has to read exactly what save wrote, or whatever is
        // stored after the game would be read from the wrong place.
        EXPECT_EQ(in.remaining(), 0);
    }
    EXPECT_EQ(back.interface_balance(), -1);

    // Version 0 has no balance; a version above 1 is refused.
    const std::string engine = bytes.substr(4, bytes.size() - 8);
    Ferrowick3Game old;
    // The balance starts at 1 here so that the 0 expected after loading proves that an old record
    // resets it, not that it was never touched.
    old.increment_interface_balance();
    {
        std::stringbuf buf(u32(0) + engine);
        tovak::io::IStream in(&buf);
        old.load(in);
        EXPECT_TRUE(in.good());
    }
    EXPECT_EQ(old.interface_balance(), 0);
    // The record is complete, with a balance of 5 at its end, so the version number alone is the
    // reason for the exception.
    std::stringbuf newer(u32(2) + engine + u32(5));
    tovak::io::IStream in(&newer);
    Ferrowick3Game refused;
    EXPECT_THROW(refused.load(in), tovak::io::IOVersionException);
}

TEST(Ferrowick3Game, PerGameObjectsComeAndGo)
{
    auto game = std::make_shared<Ferrowick3Game>();
    EXPECT_FALSE(game->prepare_scenes_in_background());
    // This test installs no property manager, so 1.0 is the time used when the setting is absent;
    // the next test sets it to 2.5.
    EXPECT_FLOAT_EQ(game->ambient_fade_out_time(), 1.0f);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<tovak::popcap_game::kr_engine::Ferrowick3GameScenario>(game->create_scenario()));
    game->create_game_objects();
    // The lookup goes by the base type, which any inventory would satisfy; the class name below
    // tells which one was really made.
    const auto inventory =
        tovak::popcap_game::kr_engine::find_game_object<tovak::popcap_game::kr_engine::BaseInventoryGameObject>(*game);
    ASSERT_TRUE(inventory); // made by its stored name
    EXPECT_STREQ(inventory->class_name(), "class tovak::popcap_game::kr_engine::Ferrowick3InventoryGameObject");
    EXPECT_TRUE(has<Ferrowick3HintGameObject>(*game));
    EXPECT_FALSE(has<GuideGameObject>(*game)); // the guide is off in the publisher settings
    EXPECT_TRUE(has<DiaryGameObject>(*game));
    EXPECT_TRUE(has<GlobalMapGameObject>(*game));
    EXPECT_TRUE(has<SceneTasksGameObject>(*game));
    EXPECT_TRUE(has<InfoGameObject>(*game));
    EXPECT_TRUE(has<SceneExitsShineGameObject>(*game));
    EXPECT_FALSE(has<InventoryItemTaskGameObject>(*game));

    // A task object left from a time the setting was on goes as well.
    game->add_game_object(std::make_shared<InventoryItemTaskGameObject>());
    game->remove_game_objects();
    // The count takes in objects of all types, so it would also show a leftover that none of the
    // checks above asks for.
    EXPECT_EQ(game->game_objects_count(), 0u);
}

TEST(Ferrowick3Game, TheInventoryItemTaskSettingAddsItsObject)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("common.xml"), "<root><common><params inventory_item_task=\"true\" "
                                                    "changing_scene_ambients_fade_out_time=\"2.5\"/></common></root>");
    auto selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    ASSERT_TRUE(selecter->add(tovak::popcap::common_property_manager_id, dir.file("common.xml")));
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    // The instance is shared by the whole process. The guard clears it even when a failed ASSERT
    // leaves the test early, so these settings don't reach later tests.
    testsupport::OnScopeExit forget([] { tovak::popcap::PropertyManagerSelecter::set_instance(nullptr); });
    // Made after the selecter is in place, so the settings are there whenever the game reads them.
    auto game = std::make_shared<Ferrowick3Game>();
    EXPECT_TRUE(game->inventory_item_task());
    EXPECT_FLOAT_EQ(game->ambient_fade_out_time(), 2.5f);
    game->create_game_objects();
    EXPECT_TRUE(has<InventoryItemTaskGameObject>(*game));
    game->remove_game_objects();
    EXPECT_FALSE(has<InventoryItemTaskGameObject>(*game));
}

TEST(Ferrowick3Game, SceneChangeEffectsByName)
{
    Ferrowick3Game game;
    int a = 2, b = 2, c = 0, d = 0;
    // Gives the effect for the scene being left and the one for the scene being shown, in that
    // order. Both are arguments of one call, so which is created first is unspecified and no check
    // may depend on it.
    auto effects = [&](const char* name) {
        game.set_change_effect_name(name);
        return std::make_pair(game.create_change_effect({}, {}, a, b, c, d), game.create_show_scene_renderable({}, {}));
    };
    auto [out, in] = effects("default");
    ASSERT_TRUE(std::dynamic_pointer_cast<FadeOutCurrentSceneRenderable>(out));
    EXPECT_FLOAT_EQ(std::dynamic_pointer_cast<FadeOutCurrentSceneRenderable>(out)->remaining(), 0.25f);
    ASSERT_TRUE(std::dynamic_pointer_cast<FadeInCurrentSceneRenderable>(in));
    EXPECT_FLOAT_EQ(std::dynamic_pointer_cast<FadeInCurrentSceneRenderable>(in)->remaining(), 0.25f);

    // With this name nothing is made for the scene being left; the whole change is in the second
    // effect, which has a wait of its own beside the fade.
    std::tie(out, in) = effects("fade");
    EXPECT_FALSE(out);
    auto show = std::dynamic_pointer_cast<ShowSceneRenderable>(in);
    ASSERT_TRUE(show);
    EXPECT_FLOAT_EQ(show->fader().remaining(), 0.75f);
    EXPECT_FLOAT_EQ(show->wait_remaining(), 0.5f);

    // Names are matched exactly: a capital letter, a hyphen in place of the underscore or an empty
    // name gives no effect at all.
    for (const char* other : {"Fade", "fish-eye", ""}) {
        std::tie(out, in) = effects(other);
        EXPECT_FALSE(out) << other;
        EXPECT_FALSE(in) << other;
    }

    Ferrowick3Game::PointerFocus focus{{300, 200}, std::nullopt};
    // The probe holds focus by reference, so the change to it further down is seen without setting
    // the probe again. It is static and would outlive this local, hence the guard that clears it.
    Ferrowick3Game::set_pointer_probe([&](const Ferrowick3Game::ScenePtr&) { return focus; });
    testsupport::OnScopeExit forget([] { Ferrowick3Game::set_pointer_probe({}); });
    std::tie(out, in) = effects("zoom");
    EXPECT_FALSE(out);
    auto zoom = std::dynamic_pointer_cast<ShowSceneZoomInRenderable>(in);
    ASSERT_TRUE(zoom);
    // With no object centre given, the lens is centred on the pointer itself, at 300, 200.
    EXPECT_EQ(zoom->centre(), (tovak::math::Point2<float>{300, 200}));
    EXPECT_EQ(zoom->lens_width(), 256u);
    EXPECT_FLOAT_EQ(zoom->time(), 0.75f);
    EXPECT_FLOAT_EQ(zoom->fade_time(), 0.25f);
    EXPECT_EQ(zoom->game(), static_cast<SceneChangeGame*>(&game));

    // Once an object centre is known it wins over the pointer: the probe still reports 300, 200,
    // but the lens is expected at 400, 260.
    focus.object_centre = tovak::math::Point2<int>{400, 260};
    std::tie(out, in) = effects("fish_eye");
    auto lens = std::dynamic_pointer_cast<ShowSceneFishEyeRenderable>(in);
    ASSERT_TRUE(lens);
    EXPECT_EQ(lens->centre(), (tovak::math::Point2<float>{400, 260}));
    EXPECT_EQ(lens->game(), static_cast<SceneChangeGame*>(&game));
}

TEST(Ferrowick3Game, SnapshotOrderIsTheDeepLevelWithinTheScene)
{
    auto scene = std::make_shared<KestrelRoadScene>("hall");
    // Added out of order and with level 1 twice, so neither the order of adding nor a container
    // that drops equal levels would pass.
    for (int level : {3, 1, 2, 1}) {
        auto object = std::make_shared<Drawn>("o" + std::to_string(level));
        object->set_deep_level(level);
        scene->add_object(object);
    }
    // No level is set here, so the object keeps the default of 0; added last, it must still come
    // first.
    scene->add_object(std::make_shared<Drawn>("o0"));
    std::vector<std::string> order;
    for (const auto& object : snapshot_draw_order(*scene))
        order.push_back(object->name() + ":" + std::to_string(object->deep_level()));
    // Lowest level first. The two objects at level 1 share a name, so this doesn't tell which of
    // them is drawn before the other.
    EXPECT_EQ(order, (std::vector<std::string>{"o0:0", "o1:1", "o1:1", "o2:2", "o3:3"}));
    EXPECT_FALSE(scene_snapshot(scene)); // no application
}
