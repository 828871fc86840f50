/*
 * Drives the hint object through fired actions, custom events and direct calls, then reads back
 * the sounds, actions and renderables the world recorded. The charge links most of the behaviour:
 * a request is refused while it is not full, an answer spends it, and update() refills it. A fired
 * request may be settled later in update(), sometimes over two calls, so the number of update()
 * calls in a test matters even with a step of 0. Hints shown are tracked by layer group, by
 * pending move or by their hold on the inventory panel, and each kind ends in its own way. The
 * saved form is compared byte for byte and also loaded from old, newer, cut and damaged data.
 */
#include "game/play/hints/HintGameObject.h"

#include "game/engine/base/data/EngineActions.h"
#include "game/engine/hints/HintRenderables.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Constants.h"
#include "game/logic/Difficulty.h"

#include "tests/game/play/journal/JournalFixture.h"
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

using namespace journaltest;
using kr::HintGameObject;

namespace {

std::string saved(const tovak::io::Object& object)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    object.save(out);
    return buf.str();
}

void load(tovak::io::Object& object, const std::string& bytes)
{
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    object.load(in);
}

// Takes int because 0x80 in a braced list of char would be a narrowing error where char is signed.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += char(v);
    return out;
}

int count(const std::vector<std::string>& list, const std::string& name)
{
    return int(std::count(list.begin(), list.end(), name));
}

struct Hints : ::testing::Test {
    // The indicator's attributes are spliced into the properties before the hint object is made,
    // so a derived fixture can choose another charge time. The default value lets TEST_F construct
    // the fixture without arguments.
    explicit Hints(const std::string& indicator = "charge_time=\"60\"")
    {
        world.load(tovak::popcap::common_property_manager_id,
                   "<root><gui><interface><hint><indicator " + indicator + "/></hint></interface></gui></root>");
        world.enter();
        hint = std::make_shared<HintGameObject>();
        world.game->add_game_object(hint);
    }
    // Scene objects of the hall; a takeable one is takeable.
    std::shared_ptr<kr::TakeableSceneObject> takeable(const std::string& name, bool visible, int deep = 0)
    {
        auto object = std::make_shared<kr::TakeableSceneObject>(name, deep);
        object->set_takeable(true);
        world.hall->add_object(object);
        object->set_visible(visible);
        return object;
    }
    // Rounds the number of steps: 59.8 / 0.1 may come out just under 598 in floats, and cutting it
    // off would lose a step.
    void updates(float seconds, float step = 0.1f)
    {
        for (int i = 0, n = int(std::lround(seconds / step)); i < n; ++i)
            hint->update(step);
    }
    // The difficulty of the current player: 0 the first.
    void difficulty(int index)
    {
        // Makes a new player at each call, so a test can go from one difficulty to the next.
        auto user = std::make_shared<tovak::popcap_game::logic::User>(u"Ann", "1");
        auto holder = std::make_shared<kr::DifficultHolderProfileObject>();
        user->add_profile_object(holder);
        world.session.set_user(user);
        tovak::popcap_game::logic::set_current_game_session(&world.session);
        holder->set_rules(std::make_shared<kr::KRGameDifficultRules>(index));
    }

    JournalWorld world;
    std::shared_ptr<HintGameObject> hint;
};

struct FreeHints : Hints {
    FreeHints() : Hints("charge_time=\"0\"") {}
};

} // namespace

TEST_F(Hints, TheBatteryFillsInTheChargeTimeTimesTheDifficultyFactor)
{
    // The second difficulty doubles the indicator's 60 s to 120.
    for (const auto& [index, seconds] : {std::pair{0, 60.0f}, std::pair{1, 120.0f}}) {
        difficulty(index);
        world.sounds.clear();
        hint->add_charge(-1);
        // The two calls bracket the moment of filling: 59.8 s is still short, and 60.1 s is past
        // it.
        updates(seconds - 0.2f);
        EXPECT_LT(hint->charge(), 1.0f) << index;
        updates(0.3f);
        EXPECT_EQ(hint->charge(), 1.0f) << index;
        EXPECT_EQ(count(world.sounds, "recharged"), 1) << index;
        updates(5);
        EXPECT_EQ(count(world.sounds, "recharged"), 1) << "a full battery plays nothing";
    }
}

TEST_F(FreeHints, AChargeTimeOfZeroFillsTheBatteryAtTheFirstUpdate)
{
    hint->add_charge(-1);
    // With no charge time the step's length does not matter: 0.01 s takes the battery from 0 to 1.
    hint->update(0.01f);
    EXPECT_EQ(hint->charge(), 1.0f);
}

TEST_F(Hints, ALowBatteryAnswersWithItsTextAndSpendsNothing)
{
    auto key = takeable("key", true);
    // Even a ten-thousandth short of full is refused: there is no tolerance, and a request needs
    // the whole charge.
    hint->add_charge(-0.0001f);
    const float before = hint->charge();
    world.fire(tovak::popcap_game::logic::GameEvent(tovak::popcap_game::ids::want_hint, key));
    EXPECT_EQ(hint->charge(), before);
    ASSERT_FALSE(world.fired.empty());
    std::string name;
    world.fired.back().get_text(tovak::BasicStrDup(std::string("name")), name);
    // The refusal is the last action sent, with the text's key in its "name".
    EXPECT_EQ(world.fired.back().name.str(), "set_hint");
    EXPECT_EQ(name, "root/hints/@cant_hint_low_battery");
}

TEST_F(Hints, ChargeHintFillsByFractionsAndSoundsOnlyWhenItFills)
{
    hint->add_charge(-1);
    // In spite of its name "percent" is a fraction: 0.5 adds half a battery.
    world.custom("charge_hint", {{"percent", "0.5"}});
    EXPECT_FLOAT_EQ(hint->charge(), 0.5f);
    EXPECT_EQ(count(world.sounds, "recharged"), 0);
    // The second half reaches 1, and that step is the one that plays the sound.
    world.custom("charge_hint", {{"percent", "0.5"}});
    EXPECT_EQ(hint->charge(), 1.0f);
    EXPECT_EQ(count(world.sounds, "recharged"), 1);
    world.custom("charge_hint", {});
    EXPECT_EQ(hint->charge(), 1.0f) << "without \"percent\" nothing";
}

TEST_F(Hints, SavedFormsOldNewerAndCut)
{
    // The form is a 32-bit version, the charge as a 32-bit float and one byte for the concealed
    // button, nine bytes in all. Saves depend on this layout, so a change to it needs a new
    // version.
    EXPECT_EQ(saved(*hint), bytes({1, 0, 0, 0, 0, 0, 0x80, 0x3F, 0}));
    auto loaded = std::make_shared<HintGameObject>();
    // A version 0 block ends after the charge, so the flag must not be read from it; eight bytes
    // are enough.
    load(*loaded, bytes({0, 0, 0, 0, 0, 0, 0, 0x3F}));
    EXPECT_FLOAT_EQ(loaded->charge(), 0.5f);
    EXPECT_FALSE(loaded->button_concealed()) << "a version 0 block shows the button";
    load(*loaded, bytes({1, 0, 0, 0, 0, 0, 0x80, 0x3F, 1}));
    EXPECT_TRUE(loaded->button_concealed());
    // A version above the object's own is refused, not read as far as it goes.
    EXPECT_THROW(load(*loaded, bytes({2, 0, 0, 0, 0, 0, 0x80, 0x3F, 0})), tovak::io::IOVersionException);
    const std::string whole = saved(*hint);
    // Every shorter length, from no bytes to one byte missing, must throw and not load a part
    // quietly.
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_ANY_THROW(load(*loaded, whole.substr(0, n))) << n << " bytes";
}

// A damaged charge in a saved game is brought back into 0..1 (no number reads as empty), so the
// battery fills again from there and the button comes back.
TEST_F(Hints, ADamagedSavedChargeLoadsInsideZeroToOne)
{
    struct Case {
        float stored;
        float loaded;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : std::vector<Case>{{std::nanf(""), 0}, {inf, 1}, {-inf, 0}, {2, 1}, {-1, 0}, {1e9f, 1}}) {
        // The fields are written one by one because saved() would give only the charge the object
        // really has.
        std::stringbuf buf;
        tovak::io::OStream out(&buf);
        out.write_i32_le(1);
        out.write_f32_le(c.stored);
        out.write_bool(false);
        load(*hint, buf.str());
        EXPECT_EQ(hint->charge(), c.loaded) << c.stored;
        // 30 of 60 s adds 0.5: a charge loaded as 0 reaches 0.5, and one loaded as 1 stays full. A
        // NaN kept in the charge would fail here, as adding to it gives NaN again.
        updates(30);
        EXPECT_NEAR(hint->charge(), c.loaded == 0 ? 0.5f : 1.0f, 0.01f) << c.stored << ": recharging from there";
    }
}

TEST_F(Hints, AHintForAnotherSceneIsAskedShortlyAfterArrivingThere)
{
    auto attic = std::make_shared<kr::KestrelRoadScene>("attic");
    auto cellar = std::make_shared<kr::KestrelRoadScene>("cellar");
    world.game->add_game_object(attic);
    world.game->current = attic;
    // The hint waits for a scene by name; arriving there, told by init_scene, starts a countdown
    // of 0.05 s.
    hint->set_delayed_hint_scene("attic");
    world.fire(kr::ScenePointerAction(tovak::popcap_game::ids::init_scene, attic.get()));
    EXPECT_FLOAT_EQ(hint->delayed_hint_time(), 0.05f);
    // 0.04 s is too early; 0.02 s more passes the 0.05 s and turns the wait into a request.
    hint->update(0.04f);
    EXPECT_FALSE(hint->hint_requested());
    hint->update(0.02f);
    EXPECT_TRUE(hint->hint_requested());

    // A skipable block open when the time comes: the hint is dropped.
    world.game->current = attic;
    hint->update(0); // the request is served: a zoom-out, then nothing found
    hint->update(0);
    ASSERT_FALSE(hint->hint_requested());
    hint->set_delayed_hint_scene("attic");
    world.fire(kr::ScenePointerAction(tovak::popcap_game::ids::init_scene, attic.get()));
    // The block is entered after the countdown has started, so the check for it has to be made
    // when the time runs out and not on arrival.
    attic->skipable_blocks().enter("intro", 5);
    hint->update(0.06f);
    EXPECT_FALSE(hint->hint_requested());
    // Dropping the hint clears the time and the scene's name as well, so a later arrival does not
    // bring it back.
    EXPECT_EQ(hint->delayed_hint_time(), 0.0f);
    EXPECT_EQ(hint->delayed_hint_scene(), "");
    // Leaves the block so that it has no part in the case that follows.
    attic->skipable_blocks().leave("intro");

    hint->set_delayed_hint_scene("attic");
    // Arriving in a scene other than the one waited for ends the wait at once, with no update
    // needed.
    world.fire(kr::ScenePointerAction(tovak::popcap_game::ids::init_scene, cellar.get()));
    EXPECT_EQ(hint->delayed_hint_time(), 0.0f);
    EXPECT_EQ(hint->delayed_hint_scene(), "") << "a third scene forgets it";
}

// The button's request: the scene zooms out first ("zoom_out"), then the search finds nothing and the
// request is settled without spending.
TEST_F(Hints, TheButtonsRequestZoomsOutThenSettles)
{
    world.fire(tovak::popcap_game::logic::BaseAction(tovak::popcap_game::ids::hint_button_pressed));
    EXPECT_TRUE(hint->hint_requested());
    // The first update sends "zoom_out" and keeps the request open; the search comes in the next
    // one.
    hint->update(0);
    EXPECT_TRUE(hint->hint_requested());
    EXPECT_EQ(world.custom_names().back(), "zoom_out");
    hint->update(0);
    // With nothing found the request is closed all the same; left open, it would run again at
    // every update.
    EXPECT_FALSE(hint->hint_requested());
    EXPECT_EQ(hint->charge(), 1.0f);
}

TEST_F(Hints, AContainerHintSpendsTheIndirectPriceThenTheRestWhenTheObjectShows)
{
    // The second pass uses new names because the objects of the first are still in the hall, and
    // refills the battery before asking.
    for (const bool dies_first : {false, true}) {
        auto key = takeable(dies_first ? "coin" : "key", false);
        auto chest = std::make_shared<kr::ContainerSceneObject>(dies_first ? "box" : "chest", 1);
        chest->add_item(key->name());
        world.hall->add_object(chest);
        hint->add_charge(1);
        world.fire(tovak::popcap_game::logic::GameEvent(tovak::popcap_game::ids::want_hint, key));
        // The key is hidden in a container, so the hint points to the container and costs 0.33 of
        // the charge: 1 - 0.33 = 0.67.
        EXPECT_NEAR(hint->charge(), 0.67f, 1e-5) << dies_first;
        // The rest of the price waits here, tied to the hint that was shown.
        ASSERT_EQ(hint->pending_moves().size(), 1u);
        if (dies_first)
            hint->pending_moves().begin()->first->kill();
        // The key is still hidden at this update, so nothing more is spent yet.
        hint->update(0);
        key->set_visible(true);
        hint->update(0);
        EXPECT_TRUE(hint->pending_moves().empty());
        // Once the key shows, the remaining 0.67 is taken and the charge is 0. If the hint had
        // died before that, the entry is dropped and the 0.67 stays with the player.
        EXPECT_NEAR(hint->charge(), dies_first ? 0.67f : 0.0f, 1e-5) << dies_first;
        hint->remove_all_hints();
    }
}

TEST_F(Hints, HintObjectGroupsByLayerAndFinishesTogether)
{
    auto below = takeable("lamp", true, 5);
    auto above = takeable("moth", true, 6);
    above->set_render_layer(2);
    // Clears what adding the objects may have raised, so that the entries 0 and 1 below are the
    // two hints.
    world.renderables.clear();
    // The names are split at the semicolon, and the blank after it does not belong to the second
    // name.
    world.custom("hint_object", {{"name", "lamp; moth"}});
    ASSERT_EQ(world.renderables.size(), 2u);
    EXPECT_EQ(world.renderables[0].layer, 1);
    EXPECT_EQ(world.renderables[1].layer, 2);
    EXPECT_NE(world.renderables[0].renderable->deep_level(), 2147483647);
    // The hint on the object moved to layer 2 takes the largest 32-bit depth, while the hint on
    // layer 1 must not.
    EXPECT_EQ(world.renderables[1].renderable->deep_level(), 2147483647);
    EXPECT_EQ(hint->hint_groups().size(), 2u);
    EXPECT_EQ(hint->charge(), 1.0f) << "hints on named objects cost nothing";

    // A mouse press ends both groups together. The groups are gone at once, but the renderables
    // are hiding, so their owner must not count on them being dead yet.
    world.fire(tovak::popcap_game::logic::BaseAction(tovak::popcap_game::ids::lb_down));
    EXPECT_TRUE(hint->hint_groups().empty());
    for (const Raised& r : world.renderables)
        EXPECT_TRUE(std::dynamic_pointer_cast<kr::BaseHintRenderable>(r.renderable)->is_hiding());
}

TEST_F(Hints, AHintOnAnItemInTheInventoryHoldsThePanelWhileItLives)
{
    world.add_inventory();
    world.inventory->add_item("ring", "ring");
    world.inventory->add_item("key", "key");
    world.custom("hint_object", {{"name", "key"}, {"infinite", "true"}});
    // The panel is asked to show once for the hint on an item the player already has.
    ASSERT_EQ(world.shower->shows.size(), 1u);
    EXPECT_EQ(world.shower->shows[0], (std::pair<int32_t, float>(2, 0.0f)));
    ASSERT_EQ(hint->inventory_hints().size(), 1u);
    auto shown = std::dynamic_pointer_cast<kr::HintRenderable>(hint->inventory_hints().front());
    ASSERT_TRUE(shown);
    // "infinite" makes the hint loop, so it does not end by itself during the test.
    EXPECT_TRUE(shown->looped());
    hint->update(0.01f);
    // The panel may not be let go while the hint is alive.
    EXPECT_EQ(world.shower->hides, 0);
    shown->kill();
    // Two updates after the death, and a count of exactly one: the hold is given back once, not
    // again at every update.
    hint->update(0.01f);
    hint->update(0.01f);
    EXPECT_EQ(world.shower->hides, 1);
}

// The window made anew drops the hints; their holds on the panel end with them, so the panel can
// close again.
TEST_F(Hints, AWindowRebuildEndsTheHoldsOfInventoryHints)
{
    world.add_inventory();
    world.inventory->add_item("key", "key");
    world.custom("hint_object", {{"name", "key"}});
    ASSERT_EQ(world.shower->shows.size(), 1u);
    auto rebuilt = std::make_shared<CountingShower>();
    // The controller is exchanged while the hint still holds the panel, so the hide goes to the
    // new one.
    world.inventory->set_show_controller(rebuilt);
    world.fire(tovak::popcap_game::logic::BaseAction(tovak::popcap_game::ids::make_app_window));
    EXPECT_TRUE(hint->inventory_hints().empty());
    EXPECT_EQ(rebuilt->hides, 1);
    // The hold ended with the rebuild, so a later update must not give it back a second time.
    hint->update(0.01f);
    EXPECT_EQ(rebuilt->hides, 1);
}

// While a zoomed view is open every frame kills the hints shown, and a request answers that the
// item is elsewhere.
TEST_F(Hints, AnOpenZoomedViewKillsTheHintsAndSendsThePlayerElsewhere)
{
    auto key = takeable("key", true);
    world.custom("hint_object", {{"name", "key"}});
    ASSERT_EQ(world.renderables.size(), 1u);
    // The factory makes a bare control for the "note" content, which is enough for a zoomed view
    // to open.
    auto factory = std::make_shared<kr::BaseZoomedContentFactory>();
    factory->register_creator(
        "note", [](tovak::popcap::PopCapPropertyHolder&) { return std::make_shared<tovak::popcap::Control>(); });
    world.game->add_game_object(factory);
    world.load("hall", "<root><scenes><hall><zoom><letter content_type=\"note\"/></zoom></hall></scenes></root>");
    world.hall->zoom_objects().zoom("root/scenes/hall/zoom/letter");
    ASSERT_FALSE(world.hall->zoom_objects().all_closed());
    hint->update(0);
    // Killed outright, unlike the hints after a mouse press, which are left to hide.
    EXPECT_TRUE(world.renderables[0].renderable->is_dead());
    world.fire(tovak::popcap_game::logic::GameEvent(tovak::popcap_game::ids::want_hint, key));
    std::string name;
    world.fired.back().get_text(tovak::BasicStrDup(std::string("name")), name);
    // The key is visible in the hall and the battery is full, yet the request is answered with
    // this text and costs nothing: the open view counts first.
    EXPECT_EQ(name, "root/hints/@item_in_other_scene");
    EXPECT_EQ(hint->charge(), 1.0f);
    world.hall->zoom_objects().clear();
}

TEST_F(Hints, ShownHintsAnswerNearnessStrictlyInsideTheRadius)
{
    auto shown = std::make_shared<kr::HintRenderable>();
    // (3, 4) is exactly 5 away from the origin, so a radius of 5 misses it and 6 takes it in. For
    // the same reason a radius of 0 misses even the hint's own point.
    shown->set_target_position(3, 4);
    hint->show_hint_renderable(shown, 1, false, false);
    EXPECT_TRUE(hint->hints_shown());
    EXPECT_FALSE(hint->has_hint_near({0, 0}, 5));
    EXPECT_TRUE(hint->has_hint_near({0, 0}, 6));
    EXPECT_FALSE(hint->has_hint_near({3, 4}, 0));
}
