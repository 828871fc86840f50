/*
 * Plays short square animations and particle systems on scene objects and checks what the objects
 * do to the scene around them. Settings come from a small XML scene that is matched to an object
 * by name, and pictures and animations are put into the scene's resources before an object starts.
 * Time moves by hand: the renderable is advanced first and the object is updated after it, so that
 * it can react to the end. The effects are read from what the harness records, such as input
 * locks, actions run and renderables added. Several cases also save an object and load it into a
 * fresh one to see which parts of its state survive.
 */
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/DeepLevelListener.h"
#include "game/engine/objects/LuaRenderableSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/support/ParticleRenderables.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "properties/ValueSelecter.h"
#include "properties/popcap/RectanglePropertyHolderBase.h"

#include <gtest/gtest.h>

using namespace objectstest;

namespace {

// Wraps the object's XML at root/scenes/s1/objects, the path under which the settings are looked
// up. The element's name has to equal the object's name, or the object starts with no settings.
std::string scene_with(const std::string& object_xml)
{
    return "<root><scenes><s1><objects>" + object_xml + "</objects></s1></scenes></root>";
}

// Gives null when the object shows something other than a 3-D animation. The pointer owns nothing,
// and a change of state or layer may replace the renderable behind it, so it is fetched anew for
// each use.
Animation3dSceneObjectRenderable* animated(RenderableSceneObject& o)
{
    return dynamic_cast<Animation3dSceneObjectRenderable*>(o.renderable().get());
}

// Plays the object's animation on by the seconds and lets the object look at it.
void play(RenderableSceneObject& o, float seconds)
{
    // The order matters: the renderable has to reach its end before the object looks at it. The
    // object's own step is 0 seconds, so whatever it does comes from the animation's state and not
    // from time passing in the object.
    animated(o)->update(seconds);
    o.update(0);
}

} // namespace

// The lock follows playing, not mere presence: pausing gives it back and resuming takes it again,
// and the count stays at 1 rather than growing with each resume or update. A lock left over at the
// end would keep the player's input off.
TEST(AnimationPlayback, ALockingAnimationHoldsOneLockWhilePlayingAndStopsOnItsLastFrame)
{
    Harness h(scene_with("<anim><animation disable_input_while_playing=\"true\"/></anim>"));
    h.scene->resources->animations["anim"] = square_animation(2, false);
    auto o = std::make_shared<RenderableSceneObject>("anim", 0);
    h.add_and_start(o);
    ASSERT_TRUE(animated(*o));
    EXPECT_EQ(h.scene->locks[0], 1);
    o->set_animation_paused(true);
    EXPECT_EQ(h.scene->locks[0], 0);
    o->set_animation_paused(false);
    EXPECT_EQ(h.scene->locks[0], 1);
    // One of the two seconds has been played, so the lock is still held.
    play(*o, 1.0f);
    EXPECT_EQ(h.scene->locks[0], 1);
    // 1.0 + 1.5 = 2.5 seconds runs past the length of 2. The time is held at 2.0, the last frame,
    // and the object counts as paused from here on.
    play(*o, 1.5f);
    EXPECT_EQ(h.scene->locks[0], 0);
    EXPECT_TRUE(o->animation_paused());
    EXPECT_TRUE(animated(*o)->paused());
    EXPECT_FLOAT_EQ(o->saved_animation_time(), 2.0f);
    EXPECT_EQ(h.scene->owner(), h.game.get()); // still in the scene
    EXPECT_EQ(o->owner(), h.scene.get());

    // The position saved is read back into the next renderable.
    RenderableSceneObject back;
    // The loaded object is in no scene and was never started, so both values can come from the
    // saved bytes alone.
    load_from(back, saved(*o));
    EXPECT_TRUE(back.animation_paused());
    EXPECT_FLOAT_EQ(back.saved_animation_time(), 2.0f);
}

// Three objects with the same animation differ in their settings alone, which separates hiding,
// removing and doing nothing at the end.
TEST(AnimationPlayback, TheEndHidesOrRemovesTheObject)
{
    Harness h(scene_with("<hidden><animation hide_after_play_over=\"true\"/></hidden>"
                         "<gone><animation hide_after_play_over=\"true\" remove_after_play_over=\"true\"/></gone>"
                         "<plain/>"));
    for (const char* name : {"hidden", "gone", "plain"})
        h.scene->resources->animations[name] = square_animation(2, false);
    auto hidden = std::make_shared<RenderableSceneObject>("hidden", 0);
    auto gone = std::make_shared<RenderableSceneObject>("gone", 0);
    auto plain = std::make_shared<RenderableSceneObject>("plain", 0);
    for (auto& o : {hidden, gone, plain})
        h.add_and_start(o);
    // Whatever ran while the objects started is dropped, so the count below covers the end of play
    // and nothing else.
    h.scene->ran.clear();
    for (auto& o : {hidden, gone, plain})
        play(*o, 3.0f);

    // One action for three finished animations: "gone" asks for both hiding and removal and yet
    // sends no hide_object, and "plain" asks for nothing.
    ASSERT_EQ(h.scene->ran.size(), 1u);
    const NamedProperties& hide = h.scene->ran[0];
    EXPECT_EQ(hide.name.str(), "hide_object");
    std::string text;
    EXPECT_TRUE(hide.get_text(tovak::BasicStrDup(std::string("name")), text));
    EXPECT_EQ(text, "hidden");
    EXPECT_TRUE(hide.get_text(tovak::BasicStrDup(std::string("hide_time")), text));
    // Compared as a number, so that "0" and "0.000000" would both do. A time of 0 means that the
    // object goes at once, without a fade.
    EXPECT_EQ(std::stof(text), 0.0f);
    EXPECT_TRUE(hide.get_text(tovak::BasicStrDup(std::string("remove_on_hide")), text));
    EXPECT_EQ(text, "false");
    EXPECT_EQ(hidden->owner(), h.scene.get());
    EXPECT_EQ(gone->owner(), nullptr); // removal wins over hiding
    // Without play-over settings nothing happens at the end: the renderable restarts when shown.
    EXPECT_FALSE(plain->animation_paused());
    EXPECT_FLOAT_EQ(plain->saved_animation_time(), 0.0f);
}

// start_paused must act at the first start and not again after a load, or an animation the player
// has already set going would stop each time a saved game is opened.
TEST(AnimationPlayback, StartPausedActsOnceAndSeekingKeepsThePositionInDesignMode)
{
    Harness h(scene_with("<a><animation start_paused=\"true\"/></a><b/>"));
    h.scene->resources->animations["a"] = square_animation(2, false);
    h.scene->resources->animations["b"] = square_animation(2, true);
    auto a = std::make_shared<RenderableSceneObject>("a", 0);
    auto b = std::make_shared<RenderableSceneObject>("b", 0);
    h.add_and_start(a);
    EXPECT_TRUE(a->animation_paused());
    // This is the state that has to survive: the first start paused the object and the game then
    // let it run.
    a->set_animation_paused(false);
    auto again = std::make_shared<RenderableSceneObject>();
    load_from(*again, saved(*a));
    // A default-built object gets its name here, so that its start finds the settings of "a",
    // start_paused among them. Without that the check below would prove nothing.
    again->set_name("a");
    // The old object leaves first, so two objects called "a" are never in the scene together.
    h.scene->remove_object(a.get());
    h.add_and_start(again);
    EXPECT_FALSE(again->animation_paused());

    // The override is global to the process. It is turned on for the start and the seek, and -1
    // takes it back so that later tests run in the normal mode.
    override_design_mode(1);
    h.add_and_start(b);
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/b/animation", "save_animation_time", "s1"), "false");
    // Seeking in design mode also writes to the scene's settings: save_animation_time goes from
    // "false" to "true", so the chosen position is kept.
    b->set_animation_time(1.5f);
    override_design_mode(-1);
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/b/animation", "save_animation_time", "s1"), "true");
    EXPECT_FLOAT_EQ(animated(*b)->current_time(), 1.5f);
    b->set_play_k(2.0f);
    EXPECT_FLOAT_EQ(animated(*b)->speed(), 2.0f);
}

// The animation stands at 0 of its 2 seconds throughout, so the action can't come from a natural
// end. It has to come from the request.
TEST(AnimationPlayback, RequestedPlayOverRunsTheAfterPlayActionsAtOnce)
{
    Harness h(scene_with("<a><animation actions_after_play_over_enabled=\"true\"><actions_after_play_over "
                         "actions=\"show_object\"><show_object name=\"key\"/></actions_after_play_over></animation></a>"
                         "<idle/>"));
    h.scene->resources->animations["a"] = square_animation(2, false);
    h.scene->resources->animations["idle"] = square_animation(2, false);
    auto a = std::make_shared<RenderableSceneObject>("a", 0);
    auto idle = std::make_shared<RenderableSceneObject>("idle", 0);
    h.add_and_start(a);
    h.add_and_start(idle);
    // Makes sure the action list was read from the XML; if it were empty, the count further down
    // would fail for a reason that has nothing to do with the request.
    ASSERT_EQ(a->actions_after_play_over().size(), 1u);
    h.scene->ran.clear();
    a->request_play_over();
    idle->request_play_over(); // no settings: nothing
    // No time passes in these updates; they just give both objects the chance to act on the
    // request.
    a->update(0);
    idle->update(0);
    ASSERT_EQ(h.scene->ran.size(), 1u);
    EXPECT_EQ(h.scene->ran[0].name.str(), "show_object");
    // An object with after-play settings ends up paused, as after a real end, while one without
    // them carries on playing.
    EXPECT_TRUE(a->animation_paused());
    EXPECT_FALSE(idle->animation_paused());
}

// Removal in the middle of play has to give the lock back itself, since an object outside the
// scene gets no further updates in which it could reach its end and release it.
TEST(AnimationPlayback, RemovedWhilePlayingLeavesNoLock)
{
    Harness h(scene_with("<anim><animation disable_input_while_playing=\"true\"/></anim>"));
    h.scene->resources->animations["anim"] = square_animation(2, false);
    auto o = std::make_shared<RenderableSceneObject>("anim", 0);
    h.add_and_start(o);
    ASSERT_EQ(h.scene->locks[0], 1);
    h.scene->remove_object(o.get());
    EXPECT_EQ(h.scene->locks[0], 0);
}

// The name is the key of an entry. Adding "smoke" again replaces its description and offset and
// kills the running system, so two systems never play under one name.
TEST(ObjectParticles, AddingTwiceKeepsOneEntryAndTheSavedFormHoldsIt)
{
    Harness h;
    h.scene->resources->images["o"] = opaque_image(4, 4);
    h.scene->resources->images["spark"] = opaque_image(2, 2);
    auto o = std::make_shared<RenderableSceneObject>("o", 0);
    h.add_and_start(o);
    o->add_particles("smoke", {"spark", "old", {1, 1}});
    // Held on purpose beyond the replacement, to see that the old system is ended and not merely
    // forgotten.
    auto first = o->particles_renderable("smoke");
    o->add_particles("smoke", {"spark", "fire", {3, 4}});
    ASSERT_EQ(o->particles().size(), 1u);
    EXPECT_EQ(o->particles().at("smoke").psi_file, "fire");
    EXPECT_TRUE(first->is_dead());
    EXPECT_FALSE(o->particles_renderable("smoke")->is_dead());
    // Announced on the object's layer.
    EXPECT_EQ(h.screen->added.back().renderable, o->particles_renderable("smoke"));

    // Numbers are 32-bit with the low byte first and strings carry their length in front, so
    // "smoke" is 05000000 and five bytes, and "fire" is 04000000 and four. The leading 01000000 is
    // the count of entries. Saved games depend on this layout, so a change to it needs a new
    // version.
    const std::string form = hex(saved(*o));
    // One entry: its name, then version 0, the image id, the description and the offset (3, 4).
    EXPECT_NE(form.find("01000000"
                        "05000000" +
                        hex("smoke") +
                        "00000000"
                        "05000000" +
                        hex("spark") + "04000000" + hex("fire") + "0300000004000000"),
              std::string::npos)
        << form;
    RenderableSceneObject back;
    bool good = false;
    load_from(back, saved(*o), &good);
    EXPECT_TRUE(good);
    EXPECT_EQ(back.particles(), o->particles());

    // A cut form fails rather than reading a half entry.
    const std::string bytes = saved(*o);
    // The object's own name is "o", so the first "spark" in the bytes is the image id of the
    // entry. Cutting two bytes into it leaves "sp" behind a length of 5.
    const size_t entry = bytes.find("spark");
    RenderableSceneObject cut;
    load_from(cut, bytes.substr(0, entry + 2), &good);
    EXPECT_FALSE(good);
    EXPECT_TRUE(cut.particles().empty());

    o->remove_particles("smoke");
    // Removing a name that was never added does nothing.
    o->remove_particles("none");
    EXPECT_TRUE(o->particles().empty());
}

// A new state or layer makes the object build a new renderable. The particles have to be tied to
// the new one, or they would stay behind at (100, 50) with the old.
TEST(ObjectParticles, FollowTheNewRenderableAfterAStateOrLayerChange)
{
    Harness h;
    h.scene->resources->images["o"] = opaque_image(4, 4);
    auto o = std::make_shared<RenderableSceneObject>("o", 0);
    h.add_and_start(o);
    o->set_position(math::Point2<int>(100, 50));
    o->add_particles("fire", {"spark", "fire", {3, 4}});
    auto particles = o->particles_renderable("fire");
    o->set_state("other");
    o->set_render_layer(2);
    // Moved after both changes, so the move reaches the emitter through the newest renderable: 200
    // + 3 and 60 + 4 give (203, 64).
    o->set_position(math::Point2<int>(200, 60));
    particles->update(0);
    EXPECT_EQ(particles->emitter_position(), math::Point2<int>(203, 64));
    // One level above the object, whatever its level is, so the system is ordered right next to
    // the object it belongs to.
    EXPECT_EQ(particles->deep_level(), o->deep_level() + 1);
    // A system that ends is forgotten at the next update.
    particles->kill();
    o->update(0);
    EXPECT_TRUE(o->particles().empty());
}

// The entries and the running systems live apart: detaching the scene drops the systems but keeps
// the two entries, and the next start builds a system for each entry again.
TEST(ObjectParticles, KeptEntriesComeBackAtTheNextStart)
{
    Harness h;
    auto o = std::make_shared<RenderableSceneObject>("o", 0);
    h.add_and_start(o);
    o->add_particles("b", {"i", "p", {0, 0}});
    o->add_particles("a", {"i", "p", {0, 0}});
    h.scene->detach();
    EXPECT_FALSE(o->particles_renderable("a"));
    EXPECT_EQ(o->particles().size(), 2u);
    h.scene->attach();
    o->start();
    EXPECT_TRUE(o->particles_renderable("a"));
    EXPECT_TRUE(o->particles_renderable("b"));
}

// Each name in the key gives one controller, so "a; b" makes two. After the change and one update
// the count is 1 and not 3, which shows that the old waves are gone and not just joined by the
// new.
TEST(ObjectWaves, ChangingTheKeyFinishesTheOldWavesAndStartsTheNew)
{
    Harness h(scene_with("<o waves=\"a; b\"/>"));
    auto o = std::make_shared<RenderableSceneObject>("o", 0);
    h.add_and_start(o);
    EXPECT_EQ(o->controllers().size(), 2u);
    o->properties()->get_property("waves", "", {})->set_value("c");
    o->update(0);
    EXPECT_EQ(o->controllers().size(), 1u);
}

// Covers the parts used while a scene is being edited: the anchor for hints, the value choosers
// and the stepping of the deep level from the keyboard.
TEST(ObjectEditingAids, TheHintAnchorTheArrowKeysAndTheEditorsChoosers)
{
    RenderableSceneObject o("o", 0);
    o.set_position(math::Point2<int>(100, 40));
    o.set_dimensions({31, 20});
    // Half the size is added with whole numbers: 100 + 31 / 2 = 115 and 40 + 20 / 2 = 50.
    EXPECT_EQ(o.hint_anchor(), math::Point2<int>(115, 50));

    Harness h(scene_with("<k deep_level=\"5\"/><plain/>"));
    // The registry has to exist before the object starts, because the object enters its choosers
    // there as it starts.
    tovak::properties::create_selecter_registry();
    auto k = std::make_shared<RenderableSceneObject>("k", 0);
    h.add_and_start(k);
    auto* registry = tovak::properties::selecter_registry();
    for (const char* key : {"position", "render_layer", "draw_mode", "hint_offset", "rotation_center"})
        EXPECT_TRUE(tovak::properties::find_value_selecter(*registry, "root/scenes/s1/objects/k", key)) << key;
    tovak::properties::destroy_selecter_registry();

    // The step changes the stored value and the object follows: 5 becomes 6 in the settings and in
    // the object at once. The two steps down then lead to 4.
    DeepLevelListener::step(*k->properties(), DeepLevelListener::key_up);
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/k", "deep_level", "s1"), "6");
    EXPECT_EQ(k->deep_level(), 6);
    DeepLevelListener::step(*k->properties(), DeepLevelListener::key_down);
    DeepLevelListener::step(*k->properties(), DeepLevelListener::key_down);
    DeepLevelListener::step(*k->properties(), 0x25); // left: nothing
    EXPECT_EQ(k->deep_level(), 4);
    // With no deep_level stored there is nothing to step from, and none is written, so the key
    // doesn't appear in a scene that never had it.
    tovak::popcap::PopCapPropertyHolder none("root/scenes/s1/objects/none", "s1");
    DeepLevelListener::step(none, DeepLevelListener::key_up);
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/none", "deep_level", "s1"), "<none>");

    // The listener steps only while it is active (Ctrl held); the plain arrows are the editor's.
    auto* rectangle = dynamic_cast<tovak::popcap::RectanglePropertyHolderBase*>(k->properties().get());
    ASSERT_TRUE(rectangle);
    DeepLevelListener listener;
    listener.on_key_down(*rectangle, DeepLevelListener::key_up);
    EXPECT_EQ(k->deep_level(), 4);
    listener.set_ctrl_down(true);
    listener.on_key_down(*rectangle, DeepLevelListener::key_up);
    EXPECT_EQ(k->deep_level(), 5);
    listener.set_ctrl_down(false);
    listener.on_key_down(*rectangle, DeepLevelListener::key_down);
    EXPECT_EQ(k->deep_level(), 5);
}

// A script object's size comes from its resource once it is in the scene. With no resource it
// keeps the size that the script gave it.
TEST(ScriptObjects, TakeTheirSizeFromThePictureOrTheAnimationAndKeepWhatTheScriptSet)
{
    Harness h;
    h.scene->resources->images["coin"] = opaque_image(40, 30);
    // The square's left corners (0 and 3) go to -10.5 and its right corners (1 and 2) to 20, so
    // the width is 20 + 10.5 = 30.5 and the box doesn't start at 0. The object then reports 31,
    // not a cut-off 30.
    auto wide = square_animation(1, true, 30.5f, 8);
    for (auto* v : {&wide->objects[0]->mesh->vertices[0], &wide->objects[0]->mesh->vertices[3]})
        v->x = -10.5f;
    for (auto* v : {&wide->objects[0]->mesh->vertices[1], &wide->objects[0]->mesh->vertices[2]})
        v->x = 20.0f;
    // The same mesh is set again after its corners moved, so that what the object derives from the
    // mesh matches them.
    wide->objects[0]->set_mesh(wide->objects[0]->mesh);
    h.scene->resources->animations["wide"] = wide;

    auto coin = std::make_shared<LuaObject>("c1", "coin");
    auto box = std::make_shared<LuaMaterialObject>("c2", "wide");
    auto none = std::make_shared<LuaObject>("c3", "nothing");
    none->set_dimensions({7, 8});
    EXPECT_FALSE(coin->exists()); // in no scene
    h.add_and_start(coin);
    h.add_and_start(box);
    h.add_and_start(none);
    EXPECT_EQ(coin->dimensions(), math::Dimensions2<int>(40, 30));
    EXPECT_EQ(box->dimensions().width(), 31);
    EXPECT_EQ(none->dimensions(), math::Dimensions2<int>(7, 8));
    EXPECT_TRUE(coin->exists());
    // Being in the scene is not enough: without a picture or an animation behind its name the
    // object doesn't count as existing.
    EXPECT_FALSE(none->exists());

    // Half a pixel is used on purpose; a position saved as whole numbers would come back without
    // it.
    coin->set_position(math::Point2<float>(12.5f, 7));
    coin->set_angle(0.25f);
    coin->set_color(Sexy::Color(10, 20, 30, 255));
    coin->set_alpha(0.5f);
    coin->set_scale(2);
    coin->set_deep_level(33);
    auto back = std::make_shared<LuaObject>();
    bool good = false;
    load_from(*back, saved(*coin), &good);
    ASSERT_TRUE(good);
    EXPECT_STREQ(back->class_name(), coin->class_name());
    h.scene->remove_object(coin.get());
    h.add_and_start(back);
    EXPECT_EQ(back->position_f(), math::Point2<float>(12.5f, 7));
    EXPECT_FLOAT_EQ(back->angle(), 0.25f);
    EXPECT_FLOAT_EQ(back->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(back->scale(), 2.0f);
    EXPECT_EQ(back->deep_level(), 33);
    EXPECT_EQ(back->color().mRed, 255); // the colour is not kept
    EXPECT_EQ(back->resource_name().str(), "coin");

    // The scene's functions add an object once per name.
    auto added = add_script_object(*h.scene, "s1", "coin", true);
    EXPECT_TRUE(std::dynamic_pointer_cast<LuaMaterialObject>(added));
    EXPECT_EQ(added->owner(), h.scene.get());
    EXPECT_EQ(add_script_object(*h.scene, "s1", "other", false), added);
    EXPECT_EQ(add_script_object(*h.scene, "c3", "coin", true), none); // an object of that name stays
}
