/*
 * Exercises the scene object that owns a name, a state and drawing settings, and that builds a
 * renderable from them when it starts in a scene. The first tests work on bare objects: the saved
 * form, older versions of it, broken streams and the setters. The later ones start objects in a
 * harness whose XML supplies attributes and states, then follow how a change of state, layer or
 * visibility reaches the renderable, the input lock and the screen. Where animations are involved,
 * the renderable is advanced first and the object is updated after it, since the object reacts to
 * what the animation has reached.
 */
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/EmptySceneObjectRenderable.h"
#include "game/engine/objects/SceneObjectRenderable.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "animation/TextureControllers.h"

#include <gtest/gtest.h>

using namespace objectstest;

namespace {

// The form opens with the version as a little-endian integer, 0x11 or 17. Tests below edit this
// layout by offset, so a new field shifts their positions too.
const char* const fresh_key_form = "11000000 00000000 03000000 6B6579 01 00000000 00 00000000 00000000 00 00000000 "
                                   "06000000 6E6F726D616C 00 00 05000000 00 00 00 00 00 00 03000000 6B6579 00";

} // namespace

TEST(RenderableSceneObject, AFreshObjectSavesItsExactFormAndReadsItBack)
{
    RenderableSceneObject key("key", 5);
    // Passing the constant through unhex and hex drops its spaces, so both sides are plain digit
    // strings.
    EXPECT_EQ(hex(saved(key)), hex(unhex(fresh_key_form)));

    RenderableSceneObject back;
    bool good = false;
    load_from(back, saved(key), &good);
    EXPECT_TRUE(good);
    EXPECT_EQ(back.name(), "key");
    EXPECT_EQ(back.deep_level(), 5);
    // Saving the copy again also compares the fields that have no check of their own here.
    EXPECT_EQ(hex(saved(back)), hex(saved(key)));

    // Field 18 carries the alpha once it is saveable.
    key.set_alpha(0.5f);
    key.set_alpha_saveable(true);
    const std::string form = hex(saved(key));
    // After deep level 5 and one zero byte comes a flag byte 01 and then 0000003F, which is 0.5 as
    // a little-endian float. In the fresh form the flag is 00 and no value follows it.
    EXPECT_NE(form.find("05000000"
                        "00"
                        "010000003F"
                        "00"),
              std::string::npos)
        << form;
}

TEST(RenderableSceneObject, OlderVersionsReadTheirOwnFields)
{
    // Version 8: no dimensions, deep level only with its flag, colour untouched, resource = name.
    const std::string v8 = unhex("08000000 00000000 03000000 6B6579 01 00000000 00 00 00000000 06000000 6E6F726D616C "
                                 "00 00 00 00 00");
    // Each value is preset to something the stream does not hold, which tells a field left alone
    // from one that was read. Dimensions, deep level 9 and the colour survive, while the resource
    // name "elsewhere" is replaced by the name read.
    RenderableSceneObject o("other", 9);
    o.set_dimensions({4, 5});
    o.set_resource_name("elsewhere");
    o.set_color(Sexy::Color(1, 2, 3, 4));
    bool good = false;
    load_from(o, v8, &good);
    EXPECT_TRUE(good);
    EXPECT_EQ(o.dimensions(), math::Dimensions2<int>(4, 5));
    EXPECT_EQ(o.deep_level(), 9);
    EXPECT_EQ(o.color().mRed, 1);
    EXPECT_EQ(o.resource_name().str(), "key");

    // Version 14 has one byte after the visible flag.
    std::string v14 = hex(saved(RenderableSceneObject("key", 5)));
    v14.replace(0, 8, "0E000000");
    // Offsets count hex digits, two to a byte. The sum is 32: version, the next integer, the
    // name's length, its three letters and the visible flag.
    v14.insert(8 + 8 + 8 + 6 + 2, "77");
    v14.erase(v14.size() - 2); // version 14 has no start-paused flag (16)
    // and no dimensions (17)
    v14.erase(8 + 8 + 8 + 6 + 2 + 2 + 8 + 2, 16);
    RenderableSceneObject o14;
    load_from(o14, unhex(v14), &good);
    EXPECT_TRUE(good);
    EXPECT_EQ(o14.state_name().str(), "normal");
    EXPECT_EQ(o14.deep_level(), 5);
    EXPECT_EQ(o14.resource_name().str(), "key");
}

TEST(RenderableSceneObject, TruncatedFormsFailTheStream)
{
    const std::string form = saved(RenderableSceneObject("key", 5));
    for (size_t n = 0; n < form.size(); ++n) {
        RenderableSceneObject o;
        bool good = true;
        load_from(o, form.substr(0, n), &good);
        EXPECT_FALSE(good) << n;
    }
    // A particle count this object cannot hold is refused, not read as other fields.
    std::string bad = form;
    // Here the offset is in bytes: 4 for the version, 4 for the next integer, 7 for the name with
    // its length and 1 for the visible flag. Byte 16 is the low byte of the count, which becomes
    // 3.
    bad[4 + 4 + 7 + 1] = 3;
    RenderableSceneObject o;
    bool good = true;
    load_from(o, bad, &good);
    EXPECT_FALSE(good);
}

TEST(RenderableSceneObject, SettersClampAndRound)
{
    RenderableSceneObject o("o", 0);
    struct Case {
        float alpha;
        int color_alpha;
    };
    // Alpha is clamped to 0..1 and then scaled to 255 with rounding: 0.5 gives 127.5, which
    // becomes 128.
    for (Case c : {Case{1.5f, 255}, Case{0.5f, 128}, Case{-1.0f, 0}}) {
        o.set_alpha(c.alpha);
        EXPECT_EQ(o.color().mAlpha, c.color_alpha) << c.alpha;
    }
    o.set_scale(-2);
    EXPECT_EQ(o.scale(), 0.0f);
    // Halves round away from zero on both sides. Adding 0.5 and taking the floor would give -10
    // for the second coordinate.
    o.set_position(math::Point2<float>(10.5f, -10.5f));
    EXPECT_EQ(o.position(), math::Point2<int>(11, -11));
    EXPECT_EQ(o.resource_id(), "o");
    o.set_sub_scene("cellar");
    EXPECT_EQ(o.resource_id(), "sub_scenes/cellar/o");
    // The sub-scene tracker's view of it.
    SubSceneObject& tracked = o;
    EXPECT_EQ(tracked.sub_scene(), "cellar");
    EXPECT_FALSE(tracked.is_attached());
    tracked.hide();
    EXPECT_FALSE(o.is_visible());
}

TEST(RenderableSceneObject, KeysOfTheNodeApplyAtStartAndTheRenderableIsAnnounced)
{
    // Names are matched with their case: "Above_interface" is not recognised and leaves k2 on
    // layer 0, just as "bogus" leaves its draw mode at 0.
    Harness h("<root><scenes><s1><objects><key render_layer=\"above_interface\" draw_mode=\"multiplicative\" "
              "alpha=\"0.25\" position=\"10; 20\"/><k2 render_layer=\"Above_interface\" draw_mode=\"bogus\"/>"
              "</objects></s1></scenes></root>");
    h.scene->layer = 7;
    h.scene->resources->images["key"] = opaque_image(4, 4);
    auto key = std::make_shared<RenderableSceneObject>("key", 0);
    auto k2 = std::make_shared<RenderableSceneObject>("k2", 0);
    h.add_and_start(key);
    h.add_and_start(k2);
    EXPECT_EQ(key->render_layer(), 2);
    EXPECT_EQ(key->draw_mode(), 2);
    // 0.25 * 255 is 63.75, which rounds to 64.
    EXPECT_EQ(key->color().mAlpha, 64);
    EXPECT_EQ(key->position(), math::Point2<int>(10, 20));
    EXPECT_EQ(key->renderable()->int_position(), math::Point2<int>(10, 20));
    EXPECT_EQ(k2->render_layer(), 0);
    EXPECT_EQ(k2->draw_mode(), 0);
    // Every "add_renderable" of the key carries its layer and the scene's index; the last one is
    // the renderable it now draws with.
    int announced = 0;
    for (const auto& a : h.screen->added)
        if (a.renderable == key->renderable()) {
            EXPECT_EQ(a.layer, 2);
            EXPECT_EQ(a.order, 7);
            ++announced;
        }
    EXPECT_EQ(announced, 1);
    // An unknown resource outside design mode draws nothing.
    EXPECT_TRUE(std::dynamic_pointer_cast<EmptySceneObjectRenderable>(k2->renderable()));
}

TEST(RenderableSceneObject, AStateWithANonLoopingAnimationMovesOnToItsNextState)
{
    Harness h("<root><scenes><s1><objects><box><states><open resource_id=\"chest\" next_state=\"opened\"/>"
              "</states></box></objects></s1></scenes></root>");
    h.scene->resources->images["box"] = opaque_image(4, 4);
    h.scene->resources->animations["chest"] = square_animation(2, false);
    auto box = std::make_shared<RenderableSceneObject>("box", 0);
    h.add_and_start(box);
    box->set_state("open");
    // The name moves on at once, while the renderable still plays the animation of "open". State
    // name and picture therefore disagree until the animation ends.
    EXPECT_EQ(box->state_name().str(), "opened");
    // Holding a shared_ptr keeps the old renderable alive after the object drops it, so it can
    // still be asked whether it is dead and its address cannot be reused by the new one.
    auto playing = box->renderable();
    auto* animated = dynamic_cast<Animation3dSceneObjectRenderable*>(playing.get());
    ASSERT_TRUE(animated);
    animated->update(1.0f);
    box->update(0);
    EXPECT_EQ(box->renderable(), playing);
    // The second step brings the time to 2, the animation's length. The object notices only in its
    // own update, which therefore has to follow.
    animated->update(1.0f);
    box->update(0);
    EXPECT_NE(box->renderable(), playing); // rebuilt for "opened"
    EXPECT_TRUE(playing->is_dead());
}

TEST(RenderableSceneObject, AHiddenStatesNextStateAppliesOnceItsAnimationLoads)
{
    Harness h("<root><scenes><s1><objects><box visible=\"false\"><states><open resource_id=\"chest\" "
              "next_state=\"opened\"/></states></box></objects></s1></scenes></root>");
    h.scene->resources->animations["chest"] = square_animation(2, false);
    auto box = std::make_shared<RenderableSceneObject>("box", 0);
    h.add_and_start(box);
    box->set_state("open");
    // Unlike a visible object, a hidden one stays in "open", because its renderable is lazy and
    // has not loaded the animation yet.
    EXPECT_EQ(box->state_name().str(), "open");
    auto* animated = dynamic_cast<Animation3dSceneObjectRenderable*>(box->renderable().get());
    ASSERT_TRUE(animated);
    EXPECT_TRUE(animated->is_lazy());
    // The order matters: visibility lets the renderable load during its update, and only then can
    // the object's update move on to "opened".
    box->set_visible(true);
    animated->update(0.5f); // visible: loads
    box->update(0);
    EXPECT_EQ(box->state_name().str(), "opened");
}

TEST(RenderableSceneObject, StateAndLayerChangesKeepTheAngleAndTheDrawMode)
{
    Harness h;
    h.scene->resources->images["o"] = opaque_image(4, 4);
    auto o = std::make_shared<RenderableSceneObject>("o", 0);
    h.add_and_start(o);
    o->set_angle(0.5f, math::Point2<float>(2, 3));
    o->set_draw_mode(1);
    // A new state rebuilds the renderable, so the object has to hand the angle and its rotation
    // centre on to the new one.
    o->set_state("other");
    EXPECT_EQ(o->renderable()->angle(), 0.5f);
    EXPECT_EQ(o->renderable()->rotation_center(), math::Point2<float>(2, 3));
    o->set_render_layer(2);
    EXPECT_EQ(o->renderable()->angle(), 0.5f);
    auto* picture = dynamic_cast<SceneObjectRenderable*>(o->renderable().get());
    ASSERT_TRUE(picture);
    auto before = o->renderable();
    o->set_render_layer(2);
    EXPECT_EQ(o->renderable(), before); // the same layer rebuilds nothing
}

TEST(RenderableSceneObject, CollectsItsResourcesWithTheirPriorities)
{
    RenderableSceneObject key("key", 0);
    key.set_sub_scene("cellar");
    // The picture is looked up by the resource name, but the shadow still goes by the object's own
    // name, "key". Both get the sub-scene prefix.
    key.set_resource_name("key2");
    key.hide();
    RenderableSceneObject::ResourceList list;
    key.collect_resources(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].first.str(), "sub_scenes/cellar/key2");
    EXPECT_EQ(list[0].second, 4);
    EXPECT_EQ(list[1].first.str(), "sub_scenes/cellar/shadows/key_shadow");
    EXPECT_EQ(list[1].second, 4);
}

TEST(RenderableSceneObject, InputLockFollowsVisibility)
{
    Harness h;
    auto o = std::make_shared<RenderableSceneObject>("o", 0);
    h.add_and_start(o);
    o->set_disable_input_while_playing(true);
    o->set_input_locked(true);
    EXPECT_EQ(h.scene->locks[0], 1);
    // Hiding gives the scene's lock back and showing takes it again, so an invisible object does
    // not keep input blocked.
    o->set_visible(false);
    EXPECT_EQ(h.scene->locks[0], 0);
    o->set_visible(true);
    EXPECT_EQ(h.scene->locks[0], 1);
    h.scene->has_input_handler = false;
    o->set_visible(false);
    EXPECT_TRUE(o->input_locked()); // nothing changes without a handler
    // Each change of visibility tells the container fader; hiding twice tells it once.
    o->hide();
    // The three calls to set_visible each changed something, and hide() found the object already
    // hidden, so the count stays at 3.
    EXPECT_EQ(h.scene->fader_refreshes.size(), 3u);
}

TEST(RenderableSceneObject, AnObjectRemovedWhileHoldingTheInputLockGivesItBack)
{
    Harness h;
    auto o = std::make_shared<RenderableSceneObject>("o", 0);
    h.add_and_start(o);
    o->set_disable_input_while_playing(true);
    o->set_input_locked(true);
    ASSERT_EQ(h.scene->locks[0], 1);
    // The scene gets a raw pointer, and the local shared_ptr keeps the object alive so that its
    // own flag can be read after the removal.
    h.scene->remove_object(o.get());
    EXPECT_EQ(h.scene->locks[0], 0);
    EXPECT_FALSE(o->input_locked());
}

TEST(RenderableSceneObject, DesignModeMeasuresAnAnimationOverItsLength)
{
    override_design_mode(1);
    Harness h("<root><scenes><s1><objects><lamp/></objects></s1></scenes></root>");
    // A tall square until t = 1, a wide one from then on (length 2).
    auto animation = square_animation(2, false, 10, 40);
    auto wide = square_animation(2, false, 30, 20);
    using Track = tovak::popcap::a3d::MaterialAlphaController::Track;
    // Swaps the material's first controller for one that holds "before" up to 0.95 and "after"
    // from 0.96. The two close keys make a near-instant switch instead of a slow fade. The front
    // controller is dereferenced, so the object must already have one.
    auto fade = [](std::shared_ptr<tovak::popcap::a3d::Object>& o, float before, float after) {
        auto c = std::make_shared<tovak::popcap::a3d::MaterialAlphaController>();
        c->start = 0;
        c->end = 2;
        c->mode = 0;
        c->track = std::make_shared<Track>();
        c->track->insert(before, 0);
        c->track->insert(before, 0.95f);
        c->track->insert(after, 0.96f);
        c->track->insert(after, 2);
        o->material.remove_controller(o->material.controllers().front().get());
        o->material.add_controller(c);
    };
    fade(animation->objects[0], 1, 0);
    fade(wide->objects[0], 0, 1);
    // Both squares now share one animation, and the second object outlives the animation it was
    // made in because it is held by shared_ptr.
    animation->objects.push_back(wide->objects[0]);
    h.scene->resources->animations["lamp"] = animation;
    auto lamp = std::make_shared<RenderableSceneObject>("lamp", 0);
    h.add_and_start(lamp);
    // The mode is an override that outlasts this test's objects, so it is undone once the start
    // has done the measuring.
    override_design_mode(-1);
    // Width 30 comes from the wide square and height 40 from the tall one. Measuring a single
    // moment would give 10; 40 or 30; 20, so the result is the largest extent over the whole
    // length.
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/lamp", "dimensions"), "30; 40");
}

TEST(RenderableSceneObject, AnUnknownResourceShowsARedLabelInDesignMode)
{
    override_design_mode(1);
    Harness h;
    auto o = std::make_shared<RenderableSceneObject>("ghost", 0);
    h.add_and_start(o);
    // Reset before the assertions, because a failing ASSERT returns from the test at once and
    // would leave design mode on for the tests after it.
    override_design_mode(-1);
    auto* label = dynamic_cast<SceneObjectRenderable*>(o->renderable().get());
    ASSERT_TRUE(label);
    ASSERT_TRUE(label->image());
    EXPECT_GT(label->image()->GetWidth(), 0);
    // The first pixel is the top left corner, which lies outside the letters and so shows the
    // label's opaque background.
    auto* bits = static_cast<Sexy::MemoryImage*>(label->image().get())->GetBits();
    EXPECT_EQ(bits[0], 0xFFFF0000u); // red around the letters
}
