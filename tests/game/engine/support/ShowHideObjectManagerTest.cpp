// The scene's show and hide of objects over time, and its saved block.
#include "game/engine/support/ShowHideObjectManager.h"

#include "support/engine/objects/ObjectsHarness.h"
#include "tovak/Exception.h"
#include "tovak/Factory.h"
#include "tovak/io/RefsPtrIo.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace objectstest;

namespace {

// A harness scene with pictured objects, started.
struct Scene {
    // Objects are named "o0", "o1" and so on, and each has an opaque 4 x 4 picture stored under
    // its own name before it joins the scene. The closing update(0) runs the scene once with no
    // time passing, so a test starts from a running scene with its objects at full alpha.
    explicit Scene(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            const std::string name = "o" + std::to_string(i);
            h.scene->resources->images[name] = opaque_image(4, 4);
            objects.push_back(std::make_shared<RenderableSceneObject>(name, 0));
            h.scene->add_object(objects.back());
        }
        h.scene->update(0);
    }
    // A frame: the scene (its objects and their fades), then the manager, as the scene runs them.
    void frame(float dt)
    {
        // The manager is updated before the objects here. A fade that ends inside o->update is
        // therefore noticed by the manager only in the next frame, which is why a removal comes
        // one frame after the object has become invisible.
        manager.update(dt);
        for (auto& o : objects)
            o->update(dt);
    }
    // Membership is read from the object's owner pointer, so an object that was removed but is
    // still held by a test's shared pointer counts as gone.
    bool in_scene(const std::shared_ptr<RenderableSceneObject>& o) const { return o->owner() != nullptr; }

    // Members are destroyed in reverse order: first the manager, then the object pointers, and
    // last the harness with its scene.
    Harness h;
    std::vector<std::shared_ptr<RenderableSceneObject>> objects;
    ShowHideObjectManager manager;
};

const tovak::Factory<RenderableSceneObject> object_factory("class tovak::kestrel_road::RenderableSceneObject");

} // namespace

TEST(ShowHideObjects, ShowAtOnceAndFadeIn)
{
    Scene s;
    auto o = s.objects[0];
    // 0.75 is the object's own alpha, neither of the extremes, so the test can tell a fade back to
    // that value from a fade to 1.
    o->set_alpha(0.75f);
    o->hide();
    // A time of 0 shows the object in the call itself: no controller is attached and the manager
    // has nothing left to do.
    s.manager.show(o, 0);
    EXPECT_TRUE(o->is_visible());
    EXPECT_NEAR(o->renderable()->alpha(), 0.75f, 0.01f);
    EXPECT_TRUE(o->controllers().empty());
    EXPECT_TRUE(s.manager.is_idle());

    o->hide();
    s.manager.show(o, 1);
    EXPECT_TRUE(s.manager.is_fading_in(o.get()));
    EXPECT_FALSE(s.manager.is_idle());
    EXPECT_EQ(o->renderable()->alpha(), 0.0f); // from nothing: it was hidden
    s.manager.show(o, 1);                      // already fading in: its alpha, no second fade
    EXPECT_EQ(o->controllers().size(), 1u);
    // Twelve frames of 0.1 s make 1.2 s, longer than the 1 s fade, and leave a further frame for
    // the manager to drop the finished fade.
    for (int i = 0; i < 12; ++i)
        s.frame(0.1f);
    EXPECT_NEAR(o->renderable()->alpha(), 0.75f, 0.01f);
    EXPECT_FALSE(s.manager.is_fading(o.get()));
    EXPECT_TRUE(s.manager.is_idle());
}

TEST(ShowHideObjects, AnObjectOnItsWayOutIsNotShownAgain)
{
    Scene s;
    auto o = s.objects[0];
    // Fading out in 0.5 s lowers alpha by 2 per second, so 0.4 in each 0.2 s frame: 1, 0.6, 0.2,
    // then 0.
    s.manager.hide(o, 0.5f, true);
    EXPECT_TRUE(s.manager.is_pending_removal(o));
    s.frame(0.2f);
    // The request is ignored because the object is already marked for removal; the running
    // fade-out goes on from 0.6 as if nothing had been asked.
    s.manager.show(o, 0.5f);
    EXPECT_TRUE(s.manager.is_fading_out(o.get()));
    EXPECT_FALSE(s.manager.is_fading_in(o.get()));
    s.frame(0.2f);
    s.frame(0.2f); // the fade ends: 1 - 3 x 0.4
    EXPECT_FALSE(o->is_visible());
    EXPECT_TRUE(s.in_scene(o)); // it leaves at the update after the fade
    // The fade ended in the previous frame's object update, so the removal happens in the
    // manager's update at the start of this one.
    s.frame(0.2f);
    EXPECT_FALSE(s.in_scene(o));
    EXPECT_TRUE(s.manager.is_idle());
}

TEST(ShowHideObjects, ShowAfterHideStartsFromTheReachedAlpha)
{
    Scene s;
    auto o = s.objects[0];
    s.manager.hide(o, 1, false);
    // Neither argument of the second call takes effect: the object is not hidden at once and is
    // not marked for removal. The first hide decides both for as long as its fade runs.
    s.manager.hide(o, 0, true); // a second hide changes nothing
    EXPECT_FALSE(s.manager.is_pending_removal(o));
    EXPECT_TRUE(o->is_visible());
    s.frame(0.5f);
    EXPECT_NEAR(o->renderable()->alpha(), 0.5f, 0.01f);
    // Without a pending removal, show may turn a fade-out round. The new fade begins at the
    // reached 0.5, so the picture does not jump to 0 first.
    s.manager.show(o, 0.5f);
    EXPECT_FALSE(s.manager.is_fading_out(o.get()));
    EXPECT_TRUE(s.manager.is_fading_in(o.get()));
    EXPECT_NEAR(o->renderable()->alpha(), 0.5f, 0.01f);
    // The time given to show is for the full range, not for the part that is left: at 2 per
    // second, 0.25 s adds 0.5 and takes alpha from 0.5 to 1.
    s.frame(0.25f); // 1 / 0.5 per second
    EXPECT_NEAR(o->renderable()->alpha(), 1.0f, 0.01f);
    EXPECT_TRUE(o->is_visible());
}

TEST(ShowHideObjects, HideAtOnceRemovesAtTheNextUpdate)
{
    Scene s;
    auto o = s.objects[0];
    // Even with no fade the removal is only queued. The object is invisible at once but stays in
    // the scene, and the manager is not idle until an update has taken it out.
    s.manager.hide(o, 0, true);
    EXPECT_FALSE(o->is_visible());
    EXPECT_TRUE(s.in_scene(o));
    EXPECT_FALSE(s.manager.is_idle());
    // Zero time is enough, since a queued removal depends on the update being called and not on
    // time passing.
    s.manager.update(0);
    EXPECT_FALSE(s.in_scene(o));
    EXPECT_TRUE(s.manager.is_idle());
}

TEST(ShowHideObjects, DetachAndRemovalEndTheFades)
{
    Scene s(2);
    auto a = s.objects[0], b = s.objects[1];
    s.manager.hide(a, 1, true);
    s.manager.hide(b, 1, false);
    // Detaching finishes running fade-outs as if their time were up: both objects are hidden. Only
    // a was hidden with the remove flag, so the next update takes a out and leaves b in the scene,
    // invisible.
    s.manager.detach();
    EXPECT_FALSE(a->is_visible());
    EXPECT_FALSE(b->is_visible());
    EXPECT_FALSE(s.manager.is_fading(a.get()));
    s.manager.update(0);
    EXPECT_FALSE(s.in_scene(a));
    EXPECT_TRUE(s.in_scene(b));

    b->set_visible(true);
    s.manager.show(b, 1);
    // Being told that b has gone makes the manager forget its fade, so nothing is left that would
    // refer to the object.
    s.manager.object_removed(*b);
    EXPECT_FALSE(s.manager.is_fading(b.get()));
    EXPECT_TRUE(s.manager.is_idle());
}

TEST(ShowHideObjects, SavedDuringAFadeOutAndLoaded)
{
    Scene s;
    auto o = s.objects[0];
    s.manager.hide(o, 1, true);
    s.frame(0.3f);

    std::stringbuf buf;
    size_t object_bytes = 0;
    {
        tovak::io::OStream out(&buf);
        out.write_header();
        // The object goes into the stream before the manager's block, so that the block can refer
        // to an object the reader already knows. Loading has to follow the same order.
        tovak::io::save_shared_ptr(out, std::shared_ptr<RenderableSceneObject>(o)); // the scene's tree
        object_bytes = buf.str().size();
        s.manager.save(out);
    }
    // The block starts after the stream header and the saved object, both of which are counted in
    // object_bytes.
    const std::string block = buf.str().substr(object_bytes);
    // Two little-endian integers of value 1: the block's version, then the number of objects whose
    // fade-out was running.
    EXPECT_EQ(hex(block.substr(0, 8)), "0100000001000000");
    EXPECT_EQ(hex(block.substr(block.size() - 9)), "000000000100000000");

    std::stringbuf in_buf(buf.str());
    tovak::io::IStream in(&in_buf);
    in.read_header();
    std::shared_ptr<RenderableSceneObject> back;
    tovak::io::load_shared_ptr(in, back);
    ASSERT_TRUE(back);
    // The loaded object needs a scene of its own accord, otherwise its owner would be null from
    // the start and the later check for removal would prove nothing.
    s.h.scene->add_object(back);
    ShowHideObjectManager loaded;
    // A fade is not resumed on loading. An object saved at alpha 0.7 comes back hidden, with no
    // fade running, and only its removal is still to be done by the next update.
    loaded.load(in);
    EXPECT_TRUE(in.good());
    EXPECT_FALSE(back->is_visible());
    EXPECT_FALSE(loaded.is_fading(back.get()));
    EXPECT_FALSE(loaded.is_idle());
    loaded.update(0);
    EXPECT_FALSE(s.in_scene(back));
    EXPECT_TRUE(loaded.is_idle());
}

TEST(ShowHideObjects, OlderAndDamagedBlocks)
{
    Scene s;
    auto o = s.objects[0];
    // Version 0: a plain set of objects whose fade-out was running, none to remove.
    std::stringbuf buf;
    size_t object_bytes = 0;
    {
        tovak::io::OStream out(&buf);
        out.write_header();
        tovak::io::save_shared_ptr(out, std::shared_ptr<RenderableSceneObject>(o));
        object_bytes = buf.str().size();
        // Written by hand as version 0, then a count of 1, then one weak reference. No second list
        // follows, and the reader must not expect one.
        out.write_i32_le(0);
        out.write_i32_le(1);
        tovak::io::write_weak_ptr(out, std::weak_ptr<RenderableSceneObject>(o));
    }
    {
        std::stringbuf in_buf(buf.str());
        tovak::io::IStream in(&in_buf);
        in.read_header();
        std::shared_ptr<RenderableSceneObject> back;
        tovak::io::load_shared_ptr(in, back);
        ShowHideObjectManager loaded;
        loaded.load(in);
        EXPECT_TRUE(in.good());
        EXPECT_FALSE(back->is_visible());
        EXPECT_TRUE(loaded.is_idle()); // hidden, not removed
    }

    // Keeping the stream up to the end of the saved object lets each hand-made block below be read
    // from the same place as a real one.
    const std::string header = buf.str().substr(0, object_bytes);
    // Returns whether the stream is still good after the load, so a short read shows as false,
    // while a block that is refused outright shows as an exception.
    auto load_block = [&](const std::string& block) {
        std::stringbuf in_buf(header + block);
        tovak::io::IStream in(&in_buf);
        in.read_header();
        std::shared_ptr<RenderableSceneObject> back;
        tovak::io::load_shared_ptr(in, back);
        ShowHideObjectManager loaded;
        loaded.load(in);
        return in.good();
    };
    // Version 2 is above the highest version accepted here and is refused by its number, although
    // the rest has the shape of an empty block.
    EXPECT_THROW(load_block(unhex("02000000 00000000 00000000")), tovak::io::IOVersionException);
    // In turn: one entry with no bytes behind it, a count of 2147483647, the value -2 followed by
    // 268435455, and -3. Each must fail with an exception instead of leading to a huge allocation
    // or a long loop.
    for (const char* count : {"01000000", "FFFFFF7F", "FEFFFFFF FFFFFF0F", "FDFFFFFF"})
        EXPECT_THROW(load_block(unhex(std::string("01000000") + count)), tovak::io::Failure) << count;
    // The value -2 is accepted in place of a plain count when a usable number follows, here 0 for
    // both lists.
    EXPECT_TRUE(load_block(unhex("01000000 FEFFFFFF 00000000 FEFFFFFF 00000000")));
    const std::string whole = unhex("01000000 00000000 00000000");
    // Cuts the 12-byte empty block at each length from 0 to 11. A missing end must leave the
    // stream not good, and must not throw.
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_FALSE(load_block(whole.substr(0, n))) << n;
}
