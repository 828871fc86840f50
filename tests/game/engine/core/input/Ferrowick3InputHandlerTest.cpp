// The sibling title's input handler: the cursor and the contour of the item in hand, the miss-click
// sound kept to scenes with a list of objects to find, and the saved form.
#include "tests/support/engine/input/InputTestObjects.h"
#include "tests/support/engine/inventory/TestInventory.h"

#include "game/engine/core/input/Ferrowick3InputHandler.h"
#include "game/engine/core/scene/Ferrowick3Scene.h"
#include "game/engine/effects/AlphaFaderImageRenderable.h"
#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByTypeSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/MemoryImage.h"
#include "support/TestSupport.h"
#include "support/engine/objects/ObjectsHarness.h"
#include "tovak/Factory.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace std::string_literals;

namespace {

using namespace inputtest;
namespace popcap = tovak::popcap;
namespace pg = tovak::popcap_game;

// The key of the hall: its node is the scene's, its use entries are read from the tree.
class Key : public enginetest::InventoryItemGameObject {
public:
    Key() : InventoryItemGameObject("key") {}
    tovak::BasicStrDup scene_name() const override { return tovak::BasicStrDup(std::string("hall")); }
    tovak::BasicStrDup property_path() const override
    {
        return tovak::BasicStrDup(std::string(own_node ? "root/scenes/hall/objects/key" : ""));
    }
    std::shared_ptr<popcap::PopCapPropertyHolder> target_holder(const std::string& t) const override
    {
        // A name for which target_actions reports nothing gets no holder. For the others the
        // holder points at the child of inventory_actions with the target's name, which is where
        // the bench's hall.xml writes over_object_cursor and need_contour.
        if (!target_actions(t))
            return nullptr;
        return std::make_shared<popcap::PopCapPropertyHolder>("root/scenes/hall/objects/key/inventory_actions/" + t,
                                                              "hall");
    }
    bool own_node = true;
};

// A box with a picture of its size (none when asked).
class Pictured : public Box<> {
public:
    // The hit rectangle runs 40 pixels right and down from the given corner. The lock at (100,
    // 100) thus covers 100 to 140 on both axes, and the tests point at (110, 110) to be inside it.
    Pictured(const std::string& name, int deep, int x, int y, bool picture = true)
        : Box<>(name, deep, x, y, x + 40, y + 40), picture_(picture)
    {
        set_position(Point{x, y});
        set_dimensions({40, 40});
    }
    Renderable create_renderable(const std::shared_ptr<kr::ObjectResources>&) override
    {
        // Without a picture the object still has a renderable at its level, but one with a null
        // image, so there is no shape to draw a contour from.
        if (!picture_)
            return std::make_shared<kr::SceneObjectRenderable>(nullptr, deep_level());
        auto image = std::make_shared<Sexy::MemoryImage>(40, 40);
        // 1600 is 40 by 40: each pixel becomes opaque white, so the contour follows the full
        // square and its position and size can be worked out by hand.
        std::fill(image->GetBits(), image->GetBits() + 1600, 0xFFFFFFFFu);
        // The pixels were written straight into the buffer, so the image has to be told that its
        // bits changed.
        image->BitsChanged();
        return std::make_shared<kr::SceneObjectRenderable>(image, deep_level());
    }

private:
    bool picture_;
};

struct Added {
    std::shared_ptr<pg::BaseRenderable> renderable;
    int render_set, layer;
};

// Builds a running session with one hall scene, the key and its possible targets, and records the
// cursors, sounds and renderables the handler asks for. The two arguments put attributes on the
// key's node and children into the common tree, so a test can choose where the settings come from.
struct LayerBench {
    explicit LayerBench(const std::string& key_node = R"(cursor="hand_item")", const std::string& common = "")
    {
        // The selecter is process-wide. It is made current before the objects start and the key is
        // used, and the destructor clears it again.
        popcap::PropertyManagerSelecter::set_instance(selecter);
        // The four targets differ in what they ask for: lock and lock2 name a cursor and want a
        // contour, bare wants only a contour, and vase wants neither.
        testsupport::write_file(dir.file("hall.xml"), "<root><scenes><hall><objects><key " + key_node +
                                                          R"(><inventory_actions objects="lock; lock2; vase">)"
                                                          R"(<lock over_object_cursor="use" need_contour="true"/>)"
                                                          R"(<lock2 over_object_cursor="use" need_contour="true"/>)"
                                                          R"(<bare need_contour="true"/><vase/></inventory_actions>)"
                                                          "</key></objects></hall></scenes></root>");
        testsupport::write_file(dir.file("common.xml"), "<root>" + common + "</root>");
        // The id "hall" matches the second argument Key gives its holders, which ties them to this
        // tree. The common tree is found under its own id.
        selecter->add("hall", dir.file("hall.xml"));
        selecter->add(popcap::common_property_manager_id, dir.file("common.xml"));
        kr::KestrelRoadSceneInputHandler::Hooks hooks;
        // The plain and the variant sounds go to separate lists, so the miss-click test can tell
        // which of the two hooks was called.
        hooks.play_sound = [this](const std::string& name) { sounds.push_back(name); };
        hooks.play_sound_variant = [this](const std::string& name) { variants.push_back(name); };
        // Only the door leads anywhere. An empty result stands for an object that leads to no
        // other scene.
        hooks.leads_to_scene = [](kr::MaterialSceneObject& object, logic::BaseScene&) {
            return object.name() == "door" ? std::string("cellar") : std::string();
        };
        kr::KestrelRoadSceneInputHandler::set_hooks(hooks);
        connections.add(pg::ids::set_cursor, [this](const logic::BaseAction& a) {
            cursors.push_back(static_cast<const pg::SetCursorEvent&>(a).cursor);
        });
        connections.add(pg::ids::add_renderable, [this](const logic::BaseAction& a) {
            const auto& r = static_cast<const kr::RenderableAction&>(a);
            added.push_back({r.renderable, r.render_set, r.layer});
        });
        for (const auto& o : {lock, lock2, bare, vase, std::shared_ptr<Pictured>(door)})
            scene->add_object(o);
        // The box is of another type than the pictured objects and cannot share their list, so it
        // is added and placed on its own. It covers 0 to 40 across and 300 to 340 down.
        scene->add_object(box);
        box->set_position(Point{0, 300});
        game->add_game_object(scene);
        session.attach_game(game, false);
        for (const auto& o : {lock, lock2, bare, vase, door})
            o->on_start();
        // The vase gets no entry and so is an object the key has no use for. The bare target gets
        // actions but no cursor, which makes it a valid target that leaves the normal cursor in
        // place.
        key->use_entries()["lock"].actions = actions({"open"});
        key->use_entries()["lock"].over_object_cursor = "use";
        key->use_entries()["lock2"].actions = actions({"open"});
        key->use_entries()["lock2"].over_object_cursor = "use";
        key->use_entries()["bare"].actions = actions({"open"});
        // An update of no duration makes the handler do its first-update work before the test
        // begins, without moving any fade forward.
        handler().update(0);
    }
    // The hooks are static and capture this bench, so they must be cleared here. A hook left
    // behind would write into vectors that no longer exist.
    ~LayerBench()
    {
        session.detach_game();
        kr::KestrelRoadSceneInputHandler::set_hooks({});
        popcap::PropertyManagerSelecter::set_instance(nullptr);
    }
    // The cast is unchecked and relies on the scene having made a Ferrowick3InputHandler for
    // itself. The last test checks what create_input_handler returns.
    kr::Ferrowick3InputHandler& handler() { return static_cast<kr::Ferrowick3InputHandler&>(*scene->input_handler()); }
    void move(const Point& p) { handler().set_cursor_position(p, false); }
    void take_key()
    {
        // No object lies at (600, 600), so the key is taken over empty ground. The records are
        // cleared afterwards, and the tests count only what their own moves cause.
        move({600, 600});
        handler().take_item_from_inventory(key, false, false);
        cursors.clear();
        added.clear();
    }
    // An index with no record throws, which fails the test at once. A renderable of another kind
    // gives null, which the callers check with ASSERT_TRUE where they need it.
    std::shared_ptr<kr::AlphaFaderImageRenderable> fader(size_t i) const
    {
        return std::dynamic_pointer_cast<kr::AlphaFaderImageRenderable>(added.at(i).renderable);
    }

    // Members are built in this order and destroyed in reverse. The session therefore has to stand
    // before the connections, which take the address of its dispatcher.
    testsupport::TempDir dir;
    std::shared_ptr<popcap::PropertyManagerSelecter> selecter = std::make_shared<popcap::PropertyManagerSelecter>();
    logic::BaseGameSession session;
    std::shared_ptr<kr::KestrelRoadGame> game = std::make_shared<kr::KestrelRoadGame>();
    std::shared_ptr<kr::Ferrowick3Scene> scene = std::make_shared<kr::Ferrowick3Scene>("hall");
    std::shared_ptr<Key> key = std::make_shared<Key>();
    std::shared_ptr<Pictured> lock = std::make_shared<Pictured>("lock", 5, 100, 100);
    std::shared_ptr<Pictured> lock2 = std::make_shared<Pictured>("lock2", 5, 200, 100);
    std::shared_ptr<Pictured> bare = std::make_shared<Pictured>("bare", 5, 300, 100, false);
    std::shared_ptr<Pictured> vase = std::make_shared<Pictured>("vase", 5, 100, 200);
    std::shared_ptr<Pictured> door = std::make_shared<Pictured>("door", 5, 200, 200);
    std::shared_ptr<Box<kr::ContainerSceneObject>> box =
        std::make_shared<Box<kr::ContainerSceneObject>>("box", 5, 0, 300, 40, 340);
    logic::PacketActionRegistrator connections{&session.actions_dispatcher()};
    std::vector<std::string> cursors, sounds, variants;
    std::vector<Added> added;
};

} // namespace

TEST(Ferrowick3InputHandler, TheItemChoosesTheCursorOverNothingAContainerAndAnObject)
{
    // In the first row the key's own cursor wins over the common "c", while the container cursor
    // still comes from the common node. With neither node both fall back to "normal".
    const struct {
        const char* name;
        std::string key_node, common;
        std::string nothing, container;
    } cases[] = {
        {"the item's own node", R"(cursor="hand_item")",
         R"(<common><item_in_hand cursor="c" over_container_cursor="oc"/></common>)", "hand_item", "oc"},
        {"the common node", "", R"(<common><item_in_hand cursor="c" over_container_cursor="oc"/></common>)", "c", "oc"},
        {"neither", "", "", "normal", "normal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayerBench b(c.key_node, c.common);
        b.take_key();
        std::vector<std::string> shown;
        for (const Point& p : {Point{620, 620},    // nothing
                               Point{10, 310},     // the container
                               Point{210, 210},    // an object whose state leads to another scene
                               Point{110, 210},    // an object the key has no use for
                               Point{110, 110}}) { // its target
            b.move(p);
            shown.push_back(b.handler().current_cursor());
        }
        // The door shares the container's cursor because it leads to another scene. The last two
        // do not depend on the case: the vase has no use entry and the lock's entry names "use".
        EXPECT_EQ(shown, (std::vector<std::string>{c.nothing, c.container, c.container, "normal", "use"}));
        EXPECT_FALSE(b.handler().target_hint_shown());
    }
}

TEST(Ferrowick3InputHandler, ATargetThatAsksForItGlowsAndTheGlowFadesOutWhenThePointerLeaves)
{
    LayerBench b;
    b.take_key();
    b.move({110, 110});
    ASSERT_EQ(b.added.size(), 1u);
    const auto glow = b.fader(0);
    ASSERT_TRUE(glow);
    EXPECT_EQ(b.added[0].layer, b.scene->layer_index());
    EXPECT_EQ(glow, b.handler().contour_renderable());
    EXPECT_EQ(b.handler().contour_target(), b.lock);
    // The lock is at level 5 and its contour one level above it, so the contour is drawn over the
    // object.
    EXPECT_EQ(glow->deep_level(), 6);
    // The lock's corner is at (100, 100), and 100 - 10 = 90 on both axes.
    EXPECT_EQ(glow->position(), (tovak::math::Point2<float>(90, 90))) << "the outside contour is 10 px wider";
    EXPECT_FLOAT_EQ(glow->alpha(), 0);
    // Half the opacity after 0.125 seconds means the full fade-in takes a quarter of a second. The
    // test stops halfway so that the fade-out has to start from a partly shown contour.
    glow->do_update(0.125f);
    EXPECT_NEAR(glow->alpha(), 0.5f, 0.01f);
    b.move({112, 112}); // the same target: nothing more
    EXPECT_EQ(b.added.size(), 1u);

    b.move({110, 210}); // the vase
    EXPECT_EQ(b.cursors.back(), "normal");
    // The glow itself is not turned round. It is killed, and a second fader with the same picture
    // and place takes over from the opacity reached.
    EXPECT_TRUE(glow->is_dead());
    EXPECT_FALSE(b.handler().contour_renderable());
    EXPECT_FALSE(b.handler().contour_target());
    ASSERT_EQ(b.added.size(), 2u);
    const auto fade = b.fader(1);
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->image(), glow->image());
    EXPECT_EQ(fade->position(), glow->position());
    EXPECT_NEAR(fade->alpha(), 0.5f, 0.01f);
    // The time left shrinks with the opacity: half of it is still to go, so 0.125 of the 0.25
    // seconds remain. The step of 0.13 below runs just past that end.
    EXPECT_NEAR(fade->remaining(), 0.125f, 0.005f);
    fade->do_update(0.13f);
    EXPECT_FLOAT_EQ(fade->alpha(), 0);
    EXPECT_TRUE(fade->is_dead());

    // From one such target to another: the first goes without a fade-out.
    b.move({110, 110});
    const auto first = b.handler().contour_renderable();
    b.move({210, 110});
    EXPECT_TRUE(first->is_dead());
    // The four are the first glow, its fade-out, the glow on the lock again and the glow on lock2.
    // A fade-out between the last two would have made five.
    ASSERT_EQ(b.added.size(), 4u);
    EXPECT_EQ(b.fader(3), b.handler().contour_renderable());
    EXPECT_EQ(b.handler().contour_target(), b.lock2);
}

TEST(Ferrowick3InputHandler, TheContourGoesAtOnceWhenTheHandEmptiesTheTargetHidesOrGoesOrTheSceneDetaches)
{
    for (const char* way : {"dropped", "hidden", "gone", "detached"}) {
        SCOPED_TRACE(way);
        LayerBench b;
        b.take_key();
        b.move({110, 110});
        const auto glow = b.handler().contour_renderable();
        ASSERT_TRUE(glow);
        const std::string w = way;
        // The first three ways only change what the handler will find, and the contour goes when
        // the next update notices. Detaching needs no update and ends it inside the call.
        if (w == "dropped")
            b.handler().reset_item_in_hand(false);
        else if (w == "hidden")
            b.lock->hide();
        else if (w == "gone")
            b.scene->remove_object(b.lock.get());
        if (w == "detached") {
            b.handler().detach();
        } else {
            EXPECT_FALSE(glow->is_dead()) << "not before the next update";
            b.handler().update(0.01f);
        }
        EXPECT_TRUE(glow->is_dead());
        EXPECT_FALSE(b.handler().contour_renderable());
        // The single record is the glow itself. Unlike the pointer leaving the target, none of
        // these ways adds a fading copy.
        EXPECT_EQ(b.added.size(), 1u) << "no fade-out";
        // The handler is attached again so that the bench takes the session apart from the same
        // state as in the other cases.
        if (w == "detached")
            b.handler().attach();
    }
}

TEST(Ferrowick3InputHandler, NoContourWithoutAPictureOrWithTheFlagAndAnyOtherTypeCountsAsBoth)
{
    {
        LayerBench b;
        b.take_key();
        b.move({310, 110}); // a target asking for a contour but without a picture
        // The target is remembered even though no contour could be made for it. That memory is
        // what keeps the second move, two pixels on, from trying again.
        EXPECT_EQ(b.handler().contour_target(), b.bare);
        EXPECT_TRUE(b.added.empty());
        b.move({312, 112}); // not retried
        EXPECT_TRUE(b.added.empty());
        EXPECT_EQ(b.handler().current_cursor(), "normal") << "its use entry names no cursor";
    }
    {
        LayerBench b;
        b.take_key();
        b.move({110, 110});
        b.cursors.clear();
        // The pointer has not moved and is still over the lock, yet the cursor goes back to the
        // one for empty ground and the contour ends.
        b.handler().update_target_hint(true); // the flag: no object under the pointer
        EXPECT_EQ(b.cursors, (std::vector<std::string>{"hand_item"}));
        EXPECT_FALSE(b.handler().contour_renderable());
    }
    // The two types must give the same result, which shows that an unknown type name is accepted
    // and treated as "both".
    for (const char* type : {"both", "bogus"}) {
        LayerBench b(R"(cursor="hand_item")",
                     std::string(R"(<gui><contours><item_in_hand_over_object contour_type=")") + type +
                         R"(" depth="4" color="0; 255; 0"/></contours></gui>)");
        b.take_key();
        b.move({110, 110});
        ASSERT_EQ(b.added.size(), 1u) << type;
        // With a depth of 4 the contour starts at 100 - 4 = 96 and is 40 + 2 * 4 = 48 wide, so it
        // reaches out on both sides of the object.
        EXPECT_EQ(b.fader(0)->position(), (tovak::math::Point2<float>(96, 96))) << type;
        EXPECT_EQ(b.fader(0)->image()->GetWidth(), 48) << type;
    }
}

TEST(Ferrowick3InputHandler, AMissSoundsOnlyInASceneWithAListOfObjectsToFind)
{
    for (const char* list : {"none", "by name", "by type", "by contour"}) {
        SCOPED_TRACE(list);
        LayerBench b;
        const std::string l = list;
        if (l == "by name")
            b.scene->add_object(std::make_shared<kr::NecessaryObjectsByNameSceneObject>());
        else if (l == "by type")
            b.scene->add_object(std::make_shared<kr::NecessaryObjectsByTypeSceneObject>());
        else if (l == "by contour")
            b.scene->add_object(std::make_shared<kr::NecessaryObjectsByContourSceneObject>());
        // The bench's own update already did the lookup, before the list was added. Without
        // detaching and attaching, the handler would go on as if the scene had none.
        b.handler().detach(); // the lists are looked up again at the first update after attach
        b.handler().attach();
        b.handler().update(0);
        b.move({700, 700});
        b.handler().mouse_down(false);
        b.handler().mouse_up(false);
        EXPECT_TRUE(b.sounds.empty()) << "never the engine's plain sound";
        EXPECT_EQ(b.variants, l == "none" ? std::vector<std::string>{} : std::vector<std::string>{"miss_click"});
    }
}

TEST(Ferrowick3InputHandler, ItSavesItsVersionBeforeTheEngineHandlersFormAndLoadsUnderBothKeys)
{
    LayerBench b;
    EXPECT_TRUE(dynamic_cast<kr::Ferrowick3InputHandler*>(b.scene->create_input_handler().get()));
    kr::KestrelRoadSceneInputHandler engine;
    // Both handlers get the same lock, so the engine part of the two saved forms must agree byte
    // for byte.
    engine.lock_input(false, true);
    b.handler().lock_input(false, true);
    const std::string engine_bytes = objectstest::saved(engine);
    // The class's own version comes first, as four zero bytes, and the engine handler's form
    // follows unchanged.
    EXPECT_EQ(objectstest::saved(b.handler()), std::string(4, '\0') + engine_bytes);
    // The class is registered under two names, and saved data that carries either must produce the
    // same type.
    for (const char* key : {"class tovak::popcap_game::kr_engine::Ferrowick3InputHandler",
                            "class tovak::popcap_game::ferrowick_3::Ferrowick3InputHandler"}) {
        tovak::AbstractFactory* factory = tovak::AbstractFactory::find(key);
        ASSERT_TRUE(factory) << key;
        std::unique_ptr<tovak::io::Object> made(static_cast<tovak::io::Object*>(factory->create()));
        auto* loaded = dynamic_cast<kr::Ferrowick3InputHandler*>(made.get());
        ASSERT_TRUE(loaded) << key;
        bool good = false;
        // The s suffix keeps the zero bytes, at the first of which a plain C string would end. The
        // version read here is 7 in little-endian order, not the 0 that is written, and the rest
        // must still load.
        objectstest::load_from(*loaded, "\x07\0\0\0"s + engine_bytes, &good);
        EXPECT_TRUE(good);
        EXPECT_EQ(loaded->saved_locks(), 1) << "any version is read";
    }
}
