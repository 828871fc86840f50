/*
 * Steps hint highlights through simulated time and checks their alpha, position and end at chosen
 * moments. A highlight ends in two stages: it first starts hiding, fades from where it is, and
 * only then counts as dead. The tests cover rings, flying stars, highlights tied to scene objects,
 * and the controllers that move a marker towards an object or keep it on an inventory cell. Where
 * a highlight or controller depends on another object, that object is also hidden or taken away,
 * and the dependent one has to end by itself.
 */
#include "game/engine/hints/HintRenderables.h"
#include "game/engine/hints/InventorySlotUpdatePositionController.h"
#include "game/engine/objects/BaseMiniGameSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/render/Animation3DRenderable.h"
#include "support/engine/inventory/CountingShowController.h"
#include "support/engine/inventory/TestInventory.h"
#include "support/engine/life/LifeWorld.h"

#include "animation/Model.h"
#include "animation/render/AnimationRender.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kr = tovak::popcap_game::kr_engine;
using tovak::math::Point2;

namespace {

// Plays for one second.
std::shared_ptr<tovak::popcap::a3d::Animation> one_second()
{
    auto animation = std::make_shared<tovak::popcap::a3d::Animation>();
    auto track = std::make_shared<tovak::g::LinearVectorTrack>();
    track->insert({0, 0, 0}, 0);
    // The two keys, at times 0 and 1, give the animation its length.
    track->insert({1, 1, 0}, 1);
    auto& node = animation->named_nodes["star"];
    node.set_position_track(track);
    node.set_mode(0);
    return animation;
}

kr::HintAnimationLookup all_animations()
{
    auto animation = one_second();
    // Every name yields the same animation, so the tests do not depend on which names a highlight
    // asks for. The lambda shares ownership, which keeps the animation alive with the lookup.
    return [animation](const std::string&) { return animation; };
}

void run(kr::BaseHintRenderable& hint, float seconds, float step = 0.05f)
{
    // Rounding to whole steps keeps a float quotient just under 10 from losing a step. Times
    // should be multiples of the step: 0.02 s at the default step would run no update at all. The
    // loop also stops once the hint is dead.
    for (int i = 0, n = int(std::lround(seconds / step)); i < n && !hint.is_dead(); ++i)
        hint.update(step);
}

// The offset is a member because hint_offset returns a reference, which must not point to a
// temporary.
struct OffsetObject : kr::RenderableSceneObject {
    using RenderableSceneObject::RenderableSceneObject;
    const tovak::math::Vector2<int>& hint_offset() const override { return offset; }
    tovak::math::Vector2<int> offset{5, -5};
};

struct OffsetMaterial : kr::MaterialSceneObject {
    using MaterialSceneObject::MaterialSceneObject;
    const tovak::math::Vector2<int>& hint_offset() const override { return offset; }
    tovak::math::Vector2<int> offset{5, -5};
};

// A sideways shift of 128 makes it visible in a result whether the screen offset was added.
struct ScreenOffset : tovak::popcap::GuiHost {
    Point2<int> screen_offset() const override { return {128, 0}; }
};

} // namespace

TEST(HintRenderables, TheRingFadesInHoldsAndFadesOut)
{
    struct Case {
        const char* what;
        std::function<void(kr::HintRenderable&)> run;
        float alpha;
        bool dead;
    };
    // Untouched, the ring fades in over 2 s, holds until 15 s and fades out over 5 s: at 17.5 s
    // its alpha is 1 - 2.5 / 5 = 0.5. Checks for death run one step past the limit, such as 20.05
    // s, so that rounding in the summed steps cannot leave the ring just alive.
    const std::vector<Case> cases = {
        {"after 1 s", [](auto& h) { run(h, 1); }, 0.5f, false},
        {"after 2 s", [](auto& h) { run(h, 2); }, 1, false},
        {"after 15 s", [](auto& h) { run(h, 15); }, 1, false},
        {"after 17.5 s", [](auto& h) { run(h, 17.5f); }, 0.5f, false},
        {"after 20 s", [](auto& h) { run(h, 20.05f); }, 0, true},
        {"looped for 60 s", [](auto& h) { h.set_looped(true), run(h, 60); }, 1, false},
        {"unlooped: 3.5 s held",
         [](auto& h) {
             h.set_looped(true), run(h, 60);
             h.set_looped(false), run(h, 3.5f);
         },
         1, false},
        {"then half the 5-s fade",
         [](auto& h) {
             // Once looping stops, the ring holds for 3.5 s more and then fades for 5 s: after 6 s
             // it is 2.5 s into the fade, so at 0.5, and it is gone after 8.5 s.
             h.set_looped(true), run(h, 60);
             h.set_looped(false), run(h, 6);
         },
         0.5f, false},
        {"then gone",
         [](auto& h) {
             h.set_looped(true), run(h, 60);
             h.set_looped(false), run(h, 8.55f);
         },
         0, true},
        {"hiding at full alpha: not yet after 0.9 s",
         [](auto& h) {
             run(h, 5);
             h.start_hiding(), run(h, 0.9f);
         },
         0.1f, false},
        {"hiding at full alpha: dead after 1 s",
         [](auto& h) {
             run(h, 5);
             h.start_hiding(), run(h, 1.05f);
         },
         0, true},
        {"hiding at 0.3: dead after 0.3 s",
         [](auto& h) {
             // 0.6 s of the 2 s fade-in gives alpha 0.3. Hiding lowers alpha by 1 per second from
             // its current value, so this ring is gone after 0.3 s and not after a full second.
             run(h, 0.6f);
             h.start_hiding(), run(h, 0.35f);
         },
         0, true},
    };
    for (const Case& c : cases) {
        kr::HintRenderable ring;
        c.run(ring);
        EXPECT_NEAR(ring.alpha(), c.alpha, 0.02f) << c.what;
        EXPECT_EQ(ring.is_dead(), c.dead) << c.what;
    }

    // The ring of 20 copies turns half a radian per second round the target.
    kr::HintRenderable ring;
    ring.set_image(std::make_shared<Sexy::MemoryImage>(40, 40));
    ring.set_target_position(Point2<int>(500, 400));
    // A short step turns the ring by only 0.001 radian, about an eighth of a pixel, so the
    // whole-pixel positions below do not move.
    ring.update(0.002f);
    // Copies lie on a circle of radius 125 and are drawn 5 left of and above their point: 500 +
    // 125 - 5 = 620 and 400 - 5 = 395. Copy 5 of 20 is a quarter turn on, which gives 495 and 520.
    EXPECT_EQ(ring.copy_position(0), Point2<int>(620, 395));
    EXPECT_EQ(ring.copy_position(5), Point2<int>(495, 520));
}

TEST(HintRenderables, ASceneObjectHighlightSitsOnItsCentreAndHidesWithIt)
{
    lifetest::LifeWorld w;
    w.enter();
    auto lamp = std::make_shared<OffsetObject>("lamp", 1);
    lamp->set_position(Point2<float>(100, 200));
    lamp->set_dimensions({50, 30});
    w.hall->add_object(lamp);
    auto ring = std::make_shared<kr::RenderableSceneObjectHintRenderable>(lamp);
    // Centre plus hint offset: 100 + 25 + 5 = 130 and 200 + 15 - 5 = 210.
    EXPECT_EQ(ring->target_position(), Point2<int>(130, 210));
    ring->update(0.1f);
    EXPECT_FALSE(ring->is_hiding());

    // With an input mask of 20 by 10 at the input offset (4, 6): the mask's centre.
    auto clock = std::make_shared<OffsetMaterial>("clock", 1);
    clock->set_position(Point2<float>(100, 200));
    clock->set_dimensions({50, 30});
    w.hall->add_object(clock);
    // The state is shared with the clock, so the mask set through this pointer is the one its
    // highlight reads.
    const auto state = clock->current_state_data();
    ASSERT_TRUE(state);
    state->input_mask = std::make_shared<Sexy::MemoryImage>(20, 10);
    state->input_offset = {4, 6};
    state->mask_loaded = true;
    // The mask's centre replaces the object's: 100 + 4 + 10 + 5 = 119 and 200 + 6 + 5 - 5 = 206.
    EXPECT_EQ(kr::RenderableSceneObjectHintRenderable(clock).target_position(), Point2<int>(119, 206));

    lamp->set_visible(false);
    // The highlight notices the hidden object during an update, not at the moment of the change.
    ring->update(0.1f);
    EXPECT_TRUE(ring->is_hiding());

    // Under an open mini-game only the highlights of objects drawn below the interface hide.
    auto below = std::make_shared<kr::RenderableSceneObject>("below", 1);
    auto above = std::make_shared<kr::RenderableSceneObject>("above", 1);
    // Lifts this object over the interface, while the other one keeps its default layer.
    above->set_render_layer(2);
    w.hall->add_object(below);
    w.hall->add_object(above);
    auto on_below = std::make_shared<kr::RenderableSceneObjectHintRenderable>(below);
    auto on_above = std::make_shared<kr::RenderableSceneObjectHintRenderable>(above);
    w.hall->set_mini_game(std::make_shared<kr::BaseMiniGameSceneObject>(), "mg");
    on_below->update(0.1f);
    on_above->update(0.1f);
    EXPECT_TRUE(on_below->is_hiding());
    EXPECT_FALSE(on_above->is_hiding());

    // An object that no longer exists is treated like a hidden one: the highlight starts to hide
    // at its first update.
    auto gone = std::make_shared<kr::RenderableSceneObjectHintRenderable>(std::weak_ptr<kr::RenderableSceneObject>());
    gone->update(0.1f);
    EXPECT_TRUE(gone->is_hiding());
}

TEST(HintRenderables, TheStarFliesHoldsAndFades)
{
    kr::Ferrowick3HintRenderable star;
    star.set_target_position(Point2<int>(300, 100));
    star.set_start_position(Point2<float>(100, 100));
    star.load_animations(all_animations());
    run(star, 0.5f);
    // Checked with ASSERT because star_player is dereferenced next. Halfway through the 1 s flight
    // from 100 to 300, x is 200.
    ASSERT_TRUE(star.flying());
    EXPECT_NEAR(star.star_player()->x(), 200, 1);
    EXPECT_EQ(star.trail().size(), 10u) << "one each 0.05 s";
    run(star, 0.5f);
    EXPECT_FALSE(star.flying()) << "at the target after 1 s";
    EXPECT_EQ(star.hint_player()->position(), Point2<int>(300, 100));
    // The star landed at 1 s and holds for 5 s, so at 5.9 s it is still shown and at 6.05 s it is
    // hiding. The fade takes one more second: alive at 6.85 s, dead at 7.05 s.
    run(star, 4.9f);
    EXPECT_FALSE(star.is_hiding());
    run(star, 0.15f);
    EXPECT_TRUE(star.is_hiding()) << "held 5 s";
    run(star, 0.8f);
    EXPECT_FALSE(star.is_dead());
    run(star, 0.2f);
    EXPECT_TRUE(star.is_dead()) << "gone at 7 s";

    // Hidden in flight: it fades while it flies on.
    kr::Ferrowick3HintRenderable early;
    early.set_target_position(Point2<int>(300, 100));
    early.load_animations(all_animations());
    run(early, 0.2f);
    early.start_hiding();
    run(early, 0.5f);
    EXPECT_TRUE(early.flying());
    // Hiding began at 0.2 s and has run for 0.5 s of its 1 s, so half is left and the alpha is
    // about 255 / 2. The flight, at 0.7 s, is not cut short.
    EXPECT_NEAR(early.fade_time_left(), 0.5f, 0.01f);
    EXPECT_NEAR(early.star_player()->player().color().mAlpha, 128, 1);
}

TEST(HintRenderables, AStarWithoutItsAnimationsDrawsNothingAndDoesNotFail)
{
    kr::Ferrowick3DoubleHintRenderable star;
    star.set_target_position(Point2<int>(30, 20));
    // Longer than the 7 s a star lives, so it has to die on its own clock even without an
    // animation to play.
    run(star, 8);
    EXPECT_TRUE(star.is_dead());
    Sexy::MemoryImage canvas(64, 64);
    Sexy::Graphics g(&canvas);
    // The first star is dead by now; a second one is needed to show that a live star without
    // animations leaves the canvas untouched.
    kr::Ferrowick3DoubleHintRenderable fresh;
    fresh.update(0.1f);
    fresh.draw(g);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(canvas.get_pixel(x, y).mAlpha, 0);
}

// Updates before the animations are loaded run the highlight's own times: loaded during the flight
// the star flies on from where the flight is; loaded after it, the star is at its target.
TEST(HintRenderables, AStarUpdatedBeforeItsAnimationsAreLoadedKeepsItsTimes)
{
    kr::Ferrowick3HintRenderable early;
    early.set_target_position(Point2<int>(300, 100));
    early.set_start_position(Point2<float>(100, 100));
    run(early, 0.5f);
    EXPECT_TRUE(early.flying());
    early.load_animations(all_animations());
    // 0.5 s before loading and 0.25 s after make three quarters of the flight: 100 + 200 * 0.75 =
    // 250. A flight restarted by the loading would be at 150.
    run(early, 0.25f);
    ASSERT_TRUE(early.star_player());
    EXPECT_NEAR(early.star_player()->x(), 250, 1) << "three quarters of the way";
    run(early, 0.3f);
    EXPECT_FALSE(early.flying());
    // The flight ended at 1 s, and the star's player is dropped with it.
    EXPECT_FALSE(early.star_player());

    kr::Ferrowick3HintRenderable late;
    late.set_target_position(Point2<int>(300, 100));
    run(late, 2);
    EXPECT_FALSE(late.flying());
    EXPECT_FALSE(late.is_hiding()) << "held from the end of its flight, not from its start";
    late.load_animations(all_animations());
    EXPECT_FALSE(late.star_player()) << "no star after the flight";
    // The clock now stands at 2.1 s. The next runs take it to 5.9 s, still held, and to 6.1 s,
    // past the 6 s at which hiding starts.
    run(late, 0.1f);
    EXPECT_EQ(late.hint_player()->position(), Point2<int>(300, 100));
    run(late, 3.8f);
    EXPECT_FALSE(late.is_hiding());
    run(late, 0.2f);
    EXPECT_TRUE(late.is_hiding()) << "hidden at 6 s, as a star loaded at once";
}

TEST(HintRenderables, TheDoubleShowsAHalfSizeAnimationOnTheStart)
{
    kr::Ferrowick3DoubleHintRenderable star;
    star.set_start_position(Point2<float>(40, 50));
    star.load_animations(all_animations());
    // The second player already exists and is placed when loading returns, with no update in
    // between, so the start position is set beforehand.
    ASSERT_TRUE(star.second_player());
    EXPECT_EQ(star.second_player()->scale_x(), 0.5f);
    EXPECT_EQ(star.second_player()->position(), Point2<int>(40, 50));
}

TEST(HintRenderables, TheMoveReachesTheObjectsCentreAndStopsWhenItHides)
{
    lifetest::LifeWorld w;
    w.enter();
    auto cup = std::make_shared<kr::RenderableSceneObject>("cup", 1);
    cup->set_position(Point2<float>(200, 100));
    cup->set_dimensions({40, 20});
    w.hall->add_object(cup);
    auto ring = std::make_shared<kr::HintRenderable>();
    ring->set_target_position(Point2<int>(0, 0));
    auto move = std::make_shared<kr::MoveHintRenderableToObject>(ring, cup);
    ring->add_controller(move);
    run(*ring, 0.25f);
    // The cup's centre is (220, 110) and the move takes 0.5 s, so after 0.25 s the target is
    // halfway from (0, 0).
    EXPECT_EQ(ring->target_position(), Point2<int>(110, 55));
    run(*ring, 0.25f);
    EXPECT_EQ(ring->target_position(), Point2<int>(220, 110));
    EXPECT_TRUE(move->is_finished());

    auto again = std::make_shared<kr::MoveHintRenderableToObject>(ring, cup);
    // Moved as well as hidden: a move that went on would pull the target towards (20, 10), so an
    // unchanged target proves that it stopped.
    cup->set_position(Point2<float>(0, 0));
    cup->set_visible(false);
    again->step(0.1f);
    EXPECT_TRUE(again->is_finished());
    EXPECT_EQ(ring->target_position(), Point2<int>(220, 110));

    // Over a highlight that is gone: it finishes at its first step.
    std::shared_ptr<kr::MoveHintRenderableToObject> orphan;
    {
        // The ring dies at the end of this block, since the move does not keep it alive.
        auto lost = std::make_shared<kr::HintRenderable>();
        orphan = std::make_shared<kr::MoveHintRenderableToObject>(lost, cup);
    }
    // Shown again so that the missing ring, not a hidden cup, is what ends the move.
    cup->set_visible(true);
    orphan->step(0.01f);
    EXPECT_TRUE(orphan->is_finished());
    // Progress below 1 tells this early end from a move that ran its full course.
    EXPECT_LT(orphan->progress(), 1);
}

TEST(HintRenderables, TheItemInHandTargetShrinksIntoItsPoint)
{
    kr::ItemInHandTargetHintRenderable hint(0.4f, Point2<int>(100, 80), std::make_shared<Sexy::MemoryImage>(40, 20));
    EXPECT_FALSE(hint.is_dead());
    hint.update(0.2f);
    EXPECT_FLOAT_EQ(hint.scale_x(), 0.5f);
    EXPECT_NEAR(hint.alpha(), 0.25f, 0.01f);
    // At half time the 40 by 20 image is drawn at 20 by 10, and its corner moves to keep it
    // centred on the point: 100 - 10 = 90 and 80 - 5 = 75.
    EXPECT_EQ(hint.position(), (Point2<float>(90, 75)));
    hint.update(0.2f);
    EXPECT_TRUE(hint.is_dead());

    // Without an image, or with no time to run, the hint is dead from the start and needs no
    // update to end.
    EXPECT_TRUE(kr::ItemInHandTargetHintRenderable(0.4f, {}, std::shared_ptr<Sexy::Image>()).is_dead());
    EXPECT_TRUE(kr::ItemInHandTargetHintRenderable(0, {}, std::make_shared<Sexy::MemoryImage>(4, 4)).is_dead());
}

TEST(HintRenderables, TheSlotFollowerKeepsTheStartOnTheItemsCell)
{
    auto inventory = std::make_shared<enginetest::InventoryGameObject>();
    auto panel = std::make_shared<enginetest::InventoryControl>();
    // Items take the cells in the order they are added below, so "key" sits in the third, whose
    // centre is (145, 35).
    panel->spots = {{{0, 10}, {50, 50}}, {{60, 10}, {50, 50}}, {{120, 10}, {50, 50}}};
    inventory->set_inventory_control(panel);
    auto shower = std::make_shared<enginetest::CountingShowController>();
    shower->set_position({100, 600});
    inventory->set_show_controller(shower);
    for (const char* item : {"rope", "coin", "key"})
        inventory->add_item(item, item);
    ScreenOffset host;
    // The host is a local object installed globally, so it has to be uninstalled before this
    // function ends.
    tovak::popcap::GuiHost::install(&host);

    auto star = std::make_shared<kr::Ferrowick3DoubleHintRenderable>();
    auto follower = std::make_shared<kr::InventorySlotUpdatePositionController>(star, inventory, "key");
    follower->update();
    // Cell centre, panel position and screen offset add up: 145 + 100 + 128 = 373 and 35 + 600 =
    // 635. For "coin" below, the centre 85 gives 313.
    EXPECT_EQ(star->start_position(), (Point2<float>(373, 635)));

    // Another kind of marker has its target moved.
    auto ring = std::make_shared<kr::HintRenderable>();
    kr::InventorySlotUpdatePositionController(ring, inventory, "coin").update();
    EXPECT_EQ(ring->target_position(), Point2<int>(313, 635));

    inventory->remove_item("key");
    follower->step(0.1f);
    // With its item gone, the follower has no cell to follow: it hides the star and ends itself,
    // so it is not left updating a fading marker.
    EXPECT_TRUE(star->is_hiding());
    EXPECT_TRUE(follower->is_finished());
    tovak::popcap::GuiHost::install(nullptr);

    kr::InventorySlotUpdatePositionController lost(std::weak_ptr<kr::BaseHintRenderable>(), inventory, "coin");
    lost.update();
    EXPECT_TRUE(lost.is_finished());
}
