// The engine scene: its typed indexes, its queries and its stored form, new, filled, in every older
// version, newer than its reader, damaged and cut short.
#include "tests/support/engine/scene/SceneTestObjects.h"

#include "game/engine/base/data/EngineRuntimeHooks.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"

#include "game/logic/GameSession.h"
#include "game/logic/Scenario.h"
#include "game/logic/User.h"
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include "tovak/Exception.h"
#include "tovak/io/RefsPtrIo.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace {

using namespace scenetest;
using kr::KestrelRoadScene;
using tovak::BasicStrDup;
using tovak::popcap_game::NamedProperties;

// Builds the library's string type from a literal. The tests use it for both property names and
// values' keys, since NamedProperties takes its names in that type.
BasicStrDup key(const char* text) { return BasicStrDup(std::string(text)); }

// Two uppercase digits for each byte, the high half first, so 0x3F becomes "3F". The loop variable
// is an unsigned char because a plain char of 0x80 or more may be negative, and the shift would
// then index before the table. An offset into a stored form doubles when it is applied to this
// text.
std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Gets the stored form of a string by writing it through the real output stream. Tests that patch
// a record or compare one therefore follow whatever length prefix and encoding write_string uses.
std::string text_bytes(const std::string& text)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    out.write_string(text);
    return buf.str();
}

std::string text_hex(const std::string& text) { return hex(text_bytes(text)); }

// The scene's own record, without a stream header.
std::string scene_form(const KestrelRoadScene& scene)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    scene.save(out);
    EXPECT_TRUE(out.good());
    return buf.str();
}

// Loads a record into the scene; false when the stream failed. The bytes left are reported.
bool load_form(const std::string& bytes, KestrelRoadScene& scene, int64_t* left = nullptr)
{
    // The scene is the caller's and is loaded in place, so a test can look at what a refused
    // record left in it.
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    scene.load(in);
    // Taken even when the load failed. Zero after a good load means that the reader consumed
    // exactly the record, neither stopping early nor leaving a step unread.
    if (left)
        *left = in.remaining();
    return in.good();
}

// Walks the scene's own objects_count and object_at, which run over the material index sorted by
// deep level. The full list in insertion order is reached only through the BaseScene:: qualified
// calls.
std::vector<std::string> material_names(const KestrelRoadScene& scene)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < scene.objects_count(); ++i)
        names.push_back(scene.object_at(static_cast<unsigned>(i))->name());
    return names;
}

TEST(KestrelRoadScene, MaterialObjectsAreIndexedByDeepLevelEqualOnesInInsertionOrder)
{
    KestrelRoadScene scene("hall");
    auto first5 = std::make_shared<Material>("first5", 5);
    // The levels go in as 5, 3, 5, 1 and must come out as 1, 3, 5, 5. The two objects of level 5
    // show that a later equal one goes behind the earlier one.
    for (const auto& o : {first5, std::make_shared<Material>("three", 3), std::make_shared<Material>("second5", 5),
                          std::make_shared<Material>("one", 1)})
        scene.add_object(o);
    EXPECT_EQ(material_names(scene), (std::vector<std::string>{"one", "three", "first5", "second5"}));

    scene.resort_material_object(first5.get()); // unchanged level: nothing moves
    EXPECT_EQ(material_names(scene), (std::vector<std::string>{"one", "three", "first5", "second5"}));
    // The index is put right by the resort call that follows the change of level. From 5 to 0 the
    // object moves from third place to the front, and the other three keep their order.
    first5->set_deep_level(0);
    scene.resort_material_object(first5.get());
    EXPECT_EQ(material_names(scene), (std::vector<std::string>{"first5", "one", "three", "second5"}));

    scene.remove_object(first5.get());
    EXPECT_EQ(material_names(scene), (std::vector<std::string>{"one", "three", "second5"}));
    // Four were added and one removed, so the full list has to shrink along with the index.
    EXPECT_EQ(scene.BaseScene::objects_count(), 3u);
}

TEST(KestrelRoadScene, SingleValuedAndScriptIndexesFollowInsertionAndRemoval)
{
    KestrelRoadScene scene("hall");
    auto holder = std::make_shared<KeyHolder>();
    auto groups = std::make_shared<Groups>();
    auto resources = std::make_shared<Resources>();
    auto blinks = std::make_shared<Blinks>();
    auto script = std::make_shared<Script>("a");
    auto lua = std::make_shared<LuaScript>("b");
    // The list is typed as base pointers because its elements have different classes. The scene
    // has to sort each object into its index by its actual type.
    for (const tovak::popcap_game::logic::SceneObjectPtr& o :
         std::initializer_list<tovak::popcap_game::logic::SceneObjectPtr>{holder, groups, resources, blinks, script,
                                                                          lua, std::make_shared<Trigger>("t")})
        scene.add_object(o);
    EXPECT_EQ(scene.key_holder(), holder);
    EXPECT_EQ(scene.items_by_name_groups(), groups);
    EXPECT_EQ(scene.resources(), resources);
    EXPECT_EQ(scene.blinks(), blinks);
    // Only the two scripts count as input objects; the trigger added after them does not. They
    // keep insertion order, so the plain script is at 0 and the Lua one at 1.
    ASSERT_EQ(scene.input_objects_count(), 2u);
    EXPECT_EQ(scene.input_object_at(1), lua);
    EXPECT_EQ(scene.find_script_object("b"), lua);
    EXPECT_EQ(scene.find_script_object("a"), nullptr); // not a script of the Lua kind
    EXPECT_EQ(scene.find_trigger("t")->name(), "t");
    EXPECT_EQ(scene.find_container_frame("t"), nullptr);

    auto later = std::make_shared<KeyHolder>();
    scene.add_object(later); // an earlier holder is simply replaced
    EXPECT_EQ(scene.key_holder(), later);
    // Removal takes raw pointers. The local shared pointers keep the objects alive, so comparing
    // and removing by address stays valid to the end of the test.
    for (tovak::popcap_game::logic::BaseSceneObject* o :
         std::initializer_list<tovak::popcap_game::logic::BaseSceneObject*>{later.get(), groups.get(), resources.get(),
                                                                            blinks.get(), script.get()})
        scene.remove_object(o);
    // The first holder is still in the scene, as only the later one was removed. The index does
    // not fall back to it and becomes null.
    EXPECT_EQ(scene.key_holder(), nullptr);
    EXPECT_EQ(scene.items_by_name_groups(), nullptr);
    EXPECT_EQ(scene.resources(), nullptr);
    EXPECT_EQ(scene.blinks(), nullptr);
    ASSERT_EQ(scene.input_objects_count(), 1u);
    // Taking out the plain script closes the gap, so the Lua script moves from index 1 to 0.
    EXPECT_EQ(scene.input_object_at(0), lua);
}

TEST(KestrelRoadScene, InputObjectPastTheEndRaisesTheStandardSubscriptError)
{
    KestrelRoadScene scene;
    scene.add_object(std::make_shared<Script>("a"));
    try {
        // With one script in the scene the count is 1, which is the first index past the end.
        scene.input_object_at(static_cast<unsigned>(scene.input_objects_count()));
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        // The text is compared as well as the type. An out_of_range with another standard
        // library's wording would fail here.
        EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
    }
}

TEST(KestrelRoadScene, ExecuteOnceIsRecordedPerSceneAndNeedsAPropBase)
{
    // The property set named "custom" carries a "prop_base" text, and it is this text that makes
    // it recordable. The second set below has the same name without that text and is neither
    // recorded nor found.
    NamedProperties with_base(key("custom"));
    with_base.set_text(key("prop_base"), "p");
    KestrelRoadScene hall("hall"), attic("attic");
    EXPECT_FALSE(hall.was_executed_once(with_base));
    EXPECT_TRUE(hall.record_executed_once(with_base));
    EXPECT_TRUE(hall.was_executed_once(with_base));
    // Recording answers whether the entry is new, so the first call gives true and a repeat gives
    // false. The other scene still gives true, since each scene keeps its own record.
    EXPECT_FALSE(hall.record_executed_once(with_base));
    EXPECT_TRUE(attic.record_executed_once(with_base));
    NamedProperties without(key("custom"));
    EXPECT_FALSE(hall.record_executed_once(without));
    EXPECT_FALSE(hall.was_executed_once(without));
}

TEST(KestrelRoadScene, DelayedActionsStaySortedByDelayEqualOnesInOrderAdded)
{
    KestrelRoadScene scene;
    // The delays 2, 1, 2 and 0.5 sort to d, b, a, c. Action c has the same delay as a and was
    // added later, so it stays behind it.
    for (auto [name, delay] : {std::pair{"a", 2.0f}, {"b", 1.0f}, {"c", 2.0f}, {"d", 0.5f}})
        scene.add_delayed_action(NamedProperties(key(name)), delay);
    std::string order;
    for (const auto& entry : scene.delayed_actions())
        order += entry.params.name.c_str();
    EXPECT_EQ(order, "dbac");
}

TEST(KestrelRoadScene, DelegatesArePushedForAsLongAsTheirRecordLives)
{
    KestrelRoadScene scene, zoom, other;
    {
        // The returned handle keeps the delegate on the stack, and the entry goes when the last
        // copy of the handle is gone. A caller that drops the result at once would have no
        // delegate.
        auto outer = scene.push_action_delegate(&zoom);
        auto copy = outer;
        {
            auto inner = scene.push_action_delegate(&other);
            // The stack lists the oldest delegate first. When the inner handle leaves its scope,
            // only its own entry goes.
            EXPECT_EQ(scene.delegate_stack(), (std::vector<KestrelRoadScene*>{&zoom, &other}));
        }
        outer.reset();
        EXPECT_EQ(scene.delegate_stack(), (std::vector<KestrelRoadScene*>{&zoom})); // a copy still holds it
    }
    EXPECT_TRUE(scene.delegate_stack().empty());
}

TEST(KestrelRoadScene, TheFaderRefreshesForChangesBelowItAndClosedContainersAreAsked)
{
    // Counts refreshes by overriding the call with which the scene makes a fader drop its
    // snapshot. The fader's real snapshot handling is not run.
    struct CountingFader : Fader {
        using Fader::Fader;
        void drop_snapshot() override { ++refreshes; }
        int refreshes = 0;
    };
    KestrelRoadScene scene;
    auto fader = std::make_shared<CountingFader>("chest", false);
    fader->set_deep_level(10);
    scene.add_object(fader);
    // The fader lies at level 10. A change at its own level must not refresh it, while one at 9
    // must, so the two calls together give a count of exactly 1.
    scene.on_container_fader_object_changed(10);
    scene.on_container_fader_object_changed(9);
    EXPECT_EQ(fader->refreshes, 1);

    struct Box : Drawn<kr::ContainerSceneObject> {
        const char* class_name() const override { return "class scenetest::Box"; }
    };
    auto open = std::make_shared<Box>(), closed = std::make_shared<Box>();
    open->set_open(true);
    open->items() = {"key"};
    closed->items() = {"coin"};
    // The open box does hold the key, but only closed containers are asked, so the answer is
    // false. The coin lies in the closed box and is found.
    EXPECT_FALSE(KestrelRoadScene::closed_container_holds({open, closed}, "key"));
    EXPECT_TRUE(KestrelRoadScene::closed_container_holds({open, closed}, "coin"));
}

TEST(KestrelRoadScene, AddedMakesOneInputHandlerAndRemovedDropsIt)
{
    KestrelRoadScene scene("hall");
    // The second round shows that a scene can be added again after its removal, and that it then
    // gets one new handler and not two.
    for (int round = 0; round < 2; ++round) {
        scene.added();
        ASSERT_NE(scene.input_handler(), nullptr);
        // The handler is itself an object of the scene, so it counts in the base list. Its owner
        // has to be the scene that made it.
        EXPECT_EQ(scene.BaseScene::objects_count(), 1u);
        EXPECT_EQ(scene.input_handler()->owner(), &scene);
        scene.removed();
        EXPECT_EQ(scene.input_handler(), nullptr);
        EXPECT_EQ(scene.BaseScene::objects_count(), 0u);
    }
}

TEST(KestrelRoadScene, NewSceneFormAndADelayedAction)
{
    KestrelRoadScene scene;
    EXPECT_TRUE(scene.pan_zoom_enabled()); // not yet set counts as enabled
    const std::string form = hex(scene_form(scene));
    // These 16 digits are 8 bytes: the scene's version 19, which is 0x13 with the lowest byte
    // first, then the base part's version 0.
    EXPECT_EQ(form.substr(0, 16), "1300000000000000");
    // The last five bytes are the local hint flag, here 0, and the pan-zoom lock count as a 32-bit
    // number. An unset count is stored as -1, which reads FFFFFFFF.
    EXPECT_EQ(form.substr(form.size() - 10), "00FFFFFFFF");

    scene.add_delayed_action(NamedProperties(key("custom")), 1.5f);
    // Version, the base part of an unnamed scene without objects, the render order, two empty
    // reference lists and the idle dialog manager come first.
    const std::string with_action = hex(scene_form(scene));
    // The parts are the version 4, the base part 12 (version, empty name, object count), the
    // render order 4, the two lists 4 each and the dialog manager 9. That makes 37 bytes, or
    // position 74 in the hex text.
    const size_t at = 2 * (4 + 12 + 4 + 4 + 4 + 9);
    EXPECT_EQ(with_action.substr(at, 8), "01000000");
    // The delay is the second field: 1.5 as a float is 0x3FC00000, so its bytes stand as 0000C03F.
    // The name of the action goes in as a stored string, and a zero word ends the entry.
    const std::string entry = "00000000"
                              "0000C03F"
                              "00000000" +
                              text_hex("custom") + "00000000";
    EXPECT_EQ(with_action.substr(at + 8, entry.size()), entry);
}

TEST(KestrelRoadScene, RoundTripRestoresEverySavedMember)
{
    auto scene = filled_scene();
    std::stringbuf buf;
    {
        tovak::io::OStream out(&buf);
        out.write_header();
        // The scene is saved through a base pointer, as a game would hold it. The reader must
        // therefore find the actual class again from the stream.
        tovak::io::save_shared_ptr(out, std::shared_ptr<tovak::popcap_game::logic::BaseScene>(scene));
        ASSERT_TRUE(out.good());
    }
    std::shared_ptr<tovak::popcap_game::logic::BaseScene> read;
    {
        // Reading works on a copy of the written bytes. The header has to be read first, because
        // the writer put it in front of the object.
        std::stringbuf in_buf(buf.str());
        tovak::io::IStream in(&in_buf);
        in.read_header();
        tovak::io::load_shared_ptr(in, read);
        ASSERT_TRUE(in.good());
        EXPECT_EQ(in.remaining(), 0);
    }
    auto loaded = std::dynamic_pointer_cast<KestrelRoadScene>(read);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name(), "hall");
    EXPECT_EQ(loaded->render_order(), 2);
    EXPECT_EQ(material_names(*loaded), (std::vector<std::string>{"cup", "vase"}));
    // Both calls must give the same pointer. An index that loaded its own copies would pass the
    // check of the names, but later changes to an object would not reach the one the scene holds.
    EXPECT_EQ(loaded->object_at(0), loaded->BaseScene::object_at(1)); // the index names the scene's objects
    ASSERT_EQ(loaded->pending_removals().size(), 1u);
    EXPECT_EQ(loaded->pending_removals().front()->name(), "smoke");
    ASSERT_EQ(loaded->delayed_actions().size(), 2u);
    EXPECT_STREQ(loaded->delayed_actions().front().params.name.c_str(), "late");
    EXPECT_EQ(loaded->delayed_actions().back().delay, 1.5f);
    std::string vase;
    EXPECT_TRUE(loaded->delayed_actions().back().params.get_text(key("name"), vase));
    EXPECT_EQ(vase, "vase");
    EXPECT_NE(loaded->key_holder(), nullptr);
    EXPECT_NE(loaded->items_by_name_groups(), nullptr);
    EXPECT_NE(loaded->resources(), nullptr);
    EXPECT_NE(loaded->blinks(), nullptr);
    // Handlers are kept behind a base type, so the cast also proves that the engine's own handler
    // class came back. Its saved lock count survives, and its owner is the newly loaded scene, not
    // the one that was written.
    auto handler = std::dynamic_pointer_cast<kr::KestrelRoadSceneInputHandler>(loaded->input_handler());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->saved_locks(), 1);
    EXPECT_EQ(handler->owner(), loaded.get());
    EXPECT_TRUE(loaded->sub_scenes().has_groups());
    EXPECT_EQ(loaded->suspended_mini_games().count("lock"), 1u);
    EXPECT_EQ(loaded->mini_game()->name(), "puzzle");
    EXPECT_EQ(loaded->mini_game_name(), "puzzle");
    EXPECT_EQ(loaded->next_mini_game()->name(), "next");
    EXPECT_TRUE(loaded->skipable_blocks().is_entered("intro"));
    EXPECT_EQ(loaded->executed_once(), (std::set<std::string>{"once"}));
    ASSERT_EQ(loaded->input_objects_count(), 1u);
    EXPECT_EQ(loaded->find_named_script("clock")->name(), "clock");
    EXPECT_EQ(loaded->exit_rects().target_scene("stairs"), "attic");
    EXPECT_EQ(loaded->exit_rects().deep_level("stairs"), 4);
    EXPECT_EQ(loaded->exit_rects().deep_level("window"), INT32_MIN);
    EXPECT_TRUE(loaded->has_busy_event("zooming_out_event"));
    EXPECT_TRUE(loaded->local_hint());
    EXPECT_EQ(loaded->pan_zoom_disabled(), 3);
    // Saving the loaded scene again and comparing the bytes covers the saved members that have no
    // check of their own above.
    EXPECT_EQ(scene_form(*loaded), scene_form(*scene)); // and nothing else was lost
}

// A record of an older version, written by hand as that version's writer wrote it. The count of
// the given save step (30: the retired set of texts) is written behind the -2 marker, or replaced by
// a forced count.
std::string older_form(int32_t v, int count_step = 0, uint32_t forced_count = 0)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    // A forced count replaces the real one and gets no marker. Without a forced count, the chosen
    // step gets 0xFFFFFFFE, which is -2, and then its true count. The default step 0 matches no
    // call, as the numbers start at 4, so the plain record has neither.
    auto count = [&](int step, uint32_t n) {
        if (step == count_step && forced_count != 0)
            n = forced_count;
        else if (step == count_step)
            out.write_u32_le(0xFFFFFFFEu);
        out.write_u32_le(n);
    };
    out.write_i32_le(v);
    // The base part has a version of its own, so the name begins 8 bytes into the record. The test
    // of refused names relies on that offset.
    out.write_u32_le(0); // the base part: version, name, no objects
    out.write_string("hall");
    out.write_u32_le(0);
    out.write_i32_le(7); // 3: render order
    count(4, 0);
    count(5, 0);
    out.write_i32_le(0); // 6: an idle dialog manager
    out.write_u32_le(0);
    out.write_u8(0);
    count(7, 0);
    tovak::io::save_shared_ptr(out, std::shared_ptr<KeyHolder>());                         // 8
    tovak::io::save_shared_ptr(out, std::shared_ptr<Groups>());                            // 9
    kr::ShowHideObjectManager().save(out);                                                 // 10
    kr::DropObjectsManager().save(out);                                                    // 11
    tovak::io::save_shared_ptr(out, std::shared_ptr<Resources>());                         // 12
    // The one object written here that is not null in every version. It lets the version test
    // expect an input handler after each load.
    tovak::io::save_shared_ptr(out, std::make_shared<kr::KestrelRoadSceneInputHandler>()); // 13
    if (v >= 1)
        tovak::popcap_game::kr_engine::SubSceneVisibility().save(out);
    if (v >= 2)
        count(15, 0);
    if (v >= 3)
        kr::RotateObjectsManager().save(out);
    if (v >= 4)
        kr::SkipableBlocksManager().save(out);
    if (v >= 5)
        tovak::io::save_shared_ptr(out, std::make_shared<MiniGame>("old"));
    if (v >= 6)
        tovak::io::save_shared_ptr(out, std::shared_ptr<Blinks>());
    if (v >= 7) {
        // One entry, so that the reader's count and its text are both exercised; from version 7 on
        // the loaded set has size 1.
        count(20, 1);
        out.write_string("once");
    }
    // Only versions 8 to 12 have this object. The reader must still take it from the stream, or
    // the steps behind it would start in the wrong place.
    if (v >= 8 && v <= 12)
        tovak::io::save_shared_ptr(out, std::make_shared<RetiredItem>());
    if (v >= 9) {
        // The name and the null next mini-game belong to one step and are stored from version 9
        // on.
        out.write_string("mg");
        tovak::io::save_shared_ptr(out, std::shared_ptr<MiniGame>());
    }
    if (v >= 10)
        count(23, 0);
    if (v >= 11)
        out.write_i32_le(0);
    if (v >= 12)
        count(25, 0);
    if (v >= 14)
        kr::SceneExitRectsHolder(nullptr).save(out);
    // A number and a set of two texts that only versions 15 to 17 store. The scene keeps no trace
    // that the tests could read, so they show only in whether the later steps still line up.
    if (v >= 15 && v <= 17) {
        out.write_i32_le(3);
        count(30, 2);
        out.write_string("x");
        out.write_string("y");
    }
    if (v >= 16) {
        count(27, 1);
        out.write_string("busy");
    }
    if (v >= 17)
        out.write_u8(1);
    // Written in every version and last of all. A scene that reads 5 here has kept its place
    // through all the steps before.
    out.write_i32_le(5); // 29
    return buf.str();
}

TEST(KestrelRoadScene, EveryOlderVersionReadsItsOwnStepsAndEndsExactly)
{
    // The range runs from the first version to 19, the one the scene writes itself, so each bound
    // in the writer above is tried on both sides.
    for (int32_t v = 0; v <= 19; ++v) {
        SCOPED_TRACE(v);
        KestrelRoadScene scene;
        // Starts at -1, a value that a finished load cannot leave, so the check for 0 also proves
        // that the number was set.
        int64_t left = -1;
        ASSERT_TRUE(load_form(older_form(v), scene, &left));
        EXPECT_EQ(left, 0);
        EXPECT_EQ(scene.name(), "hall");
        EXPECT_EQ(scene.render_order(), 7);
        EXPECT_NE(scene.input_handler(), nullptr);
        // From here on each check names the version that introduced the member. Below it the
        // member must keep its default, for example no mini-game in version 4 and one in version
        // 5.
        EXPECT_EQ(scene.mini_game() != nullptr, v >= 5);
        EXPECT_EQ(scene.executed_once().size(), v >= 7 ? 1u : 0u);
        EXPECT_EQ(scene.mini_game_name(), v >= 9 ? "mg" : "");
        EXPECT_EQ(scene.has_busy_event("busy"), v >= 16);
        EXPECT_EQ(scene.local_hint(), v >= 17);
        EXPECT_EQ(scene.pan_zoom_disabled(), 5);
    }
}

TEST(KestrelRoadScene, EveryCountReadsInTheMarkedFormAndIsCheckedAgainstTheBytesLeft)
{
    // The numbers are those of the save steps that begin with a count. Step 30 exists only in
    // versions 15 to 17, so it is tried with 15, while the others are all present in 19.
    for (int step : {4, 5, 7, 15, 20, 23, 25, 27, 30}) {
        SCOPED_TRACE(step);
        const int32_t v = step == 30 ? 15 : 19;
        KestrelRoadScene marked;
        int64_t left = -1;
        EXPECT_TRUE(load_form(older_form(v, step), marked, &left));
        EXPECT_EQ(left, 0);
        EXPECT_EQ(marked.pan_zoom_disabled(), 5);
        // The largest positive 32-bit number, the one that reads as -1 when signed, and 16777216.
        // The record is far too short for that many elements, so each must make the load fail.
        for (uint32_t huge : {0x7FFFFFFFu, 0xFFFFFFFFu, 0x01000000u}) {
            KestrelRoadScene refused;
            EXPECT_FALSE(load_form(older_form(v, step, huge), refused)) << huge;
        }
    }
}

TEST(KestrelRoadScene, AnIndexNamingAnObjectOutsideTheSceneIsRefused)
{
    for (bool script : {false, true}) {
        std::stringbuf buf;
        tovak::io::OStream out(&buf);
        // The record is written by hand because a scene's own save would list the object in the
        // base part too. It gives version 19, the empty base part, the render order and then the
        // material index.
        out.write_i32_le(19);
        out.write_u32_le(0);
        out.write_string("hall");
        out.write_u32_le(0); // no objects in the scene's list
        out.write_i32_le(0);
        out.write_u32_le(1); // yet one in the material index
        if (script)
            tovak::io::save_shared_ptr(out, std::make_shared<Script>("stray"));
        else
            tovak::io::save_shared_ptr(out, std::make_shared<Material>("stray", 1));
        KestrelRoadScene scene;
        EXPECT_FALSE(load_form(buf.str(), scene)) << script; // a script object is no material object either
        // This counts the material index, so the stray object must not have stayed in it after the
        // failed load.
        EXPECT_EQ(scene.objects_count(), 0u);
    }
}

TEST(KestrelRoadScene, ANewerVersionRaisesTheVersionError)
{
    KestrelRoadScene scene;
    // Version 20 is one above what the scene writes, and apart from that number the record equals
    // the one of version 19. This case throws, where the damaged records above only leave the
    // stream in a failed state.
    EXPECT_THROW(load_form(older_form(20), scene), tovak::io::IOVersionException);
}

TEST(KestrelRoadScene, ListsInTheMarkedFormAreReadAndOversizedCountsRefused)
{
    // The material list of a one-object scene, once with its count behind the -2 marker.
    KestrelRoadScene source("hall");
    source.add_object(std::make_shared<Material>("vase", 1));
    const std::string form = scene_form(source);
    // The base part is saved alone to learn its length, which depends on the object in it and is
    // not known as a constant.
    std::stringbuf base;
    {
        tovak::io::OStream out(&base);
        source.BaseScene::save(out);
    }
    const size_t count_at = 4 + base.str().size() + 4; // after the version, the base part, the render order
    // Stops the test if the computed place does not hold the count 1. Otherwise the patches below
    // would damage some other field and could pass for the wrong reason. The length 4 is given
    // because the text contains zero bytes.
    ASSERT_EQ(form.compare(count_at, 4, std::string("\x01\0\0\0", 4)), 0);
    std::string marked = form;
    // The marker, -2 with the lowest byte first, goes in front and the count 1 moves behind it.
    // The list must read the same in both forms.
    marked.insert(count_at, std::string("\xFE\xFF\xFF\xFF", 4));
    KestrelRoadScene read;
    ASSERT_TRUE(load_form(marked, read));
    EXPECT_EQ(material_names(read), (std::vector<std::string>{"vase"}));

    // These are 0x7FFFFFFF and 0x10000000, the latter 268435456. The replacement is given four
    // characters explicitly, as the second text begins with a zero byte and would otherwise count
    // as empty.
    for (const char* count : {"\xFF\xFF\xFF\x7F", "\x00\x00\x00\x10"}) {
        std::string huge = form;
        huge.replace(count_at, 4, count, 4);
        KestrelRoadScene refused;
        EXPECT_FALSE(load_form(huge, refused));
        EXPECT_EQ(refused.objects_count(), 0u);
    }
}

TEST(KestrelRoadScene, AStoredSceneNameThatCannotNameALevelFileIsRefused)
{
    // A parent folder, a separator, the bare parent name, a drive-like colon and a control
    // character are each enough to have the name refused.
    for (const char* name : {"../etc", "a/b", "..", "c:x", "tab\t"}) {
        std::string form = older_form(19);
        // The old name is cut out at its stored length and the new one goes in with its own, so
        // the rest of the record stays whole and only the name can be the reason for the failure.
        form.replace(8, text_bytes("hall").size(), text_bytes(name)); // the name follows both versions
        KestrelRoadScene scene;
        EXPECT_FALSE(load_form(form, scene)) << name;
        // The record holds 7 as its render order, so 0 shows that loading stopped at the name.
        EXPECT_EQ(scene.render_order(), 0) << name; // nothing after the name was read
    }
}

TEST(KestrelRoadScene, ASavedSceneCutAtEveryByteFailsCleanly)
{
    auto scene = filled_scene();
    std::stringbuf buf;
    {
        tovak::io::OStream out(&buf);
        out.write_header();
        tovak::io::save_shared_ptr(out, std::shared_ptr<tovak::popcap_game::logic::BaseScene>(scene));
    }
    const std::string bytes = buf.str();
    // Runs from an empty stream to one byte short of the whole; the full length is left out
    // because it loads.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::stringbuf in_buf(bytes.substr(0, cut));
        tovak::io::IStream in(&in_buf);
        // With this mask a failure may come as an exception, so the loop accepts either that or a
        // stream that is no longer good. An exception outside the tovak family is not caught and
        // fails the test.
        in.set_exception_mask(tovak::io::Stream::usual_mask);
        std::shared_ptr<tovak::popcap_game::logic::BaseScene> read;
        bool failed = false;
        try {
            in.read_header();
            tovak::io::load_shared_ptr(in, read);
            failed = !in.good();
        } catch (const tovak::Exception&) {
            failed = true;
        }
        EXPECT_TRUE(failed) << cut;
    }
}

} // namespace

namespace {

// A game of engine scenes saved under a slot, as the session saves and loads games.
struct SlotGame : tovak::popcap_game::logic::BaseGame, kr::SlotNamed {
    void save(tovak::io::OStream& out) const override { BaseGame::save(out); }
    void load(tovak::io::IStream& in) override { BaseGame::load(in); }
    // The same text is registered with the factory below. The two must stay equal, since a loaded
    // game is made again from its stored class name.
    const char* class_name() const override { return "class scenetest::SlotGame"; }
    const std::string& slot_name() const override { return slot; }
    // The slot under which the session stores the game. The test has to pass the same text to
    // load_game to get it back.
    std::string slot = "kr_engine";
};
tovak::Factory<SlotGame> slot_game_factory("class scenetest::SlotGame");

TEST(KestrelRoadScene, ScenesComeBackFromASavedGameOfTheSession)
{
    testsupport::TempDir profiles;
    auto user = std::make_shared<tovak::popcap_game::logic::User>(u"Tester", "1");
    auto game = std::make_shared<SlotGame>();
    game->add_game_object(filled_scene());
    game->add_game_object(std::make_shared<KestrelRoadScene>("attic"));
    tovak::popcap_game::kr_engine::KestrelRoadGameSession session(profiles.path());
    ASSERT_TRUE(session.save_game(game, user, false));
    auto loaded = session.load_game("kr_engine", user, false);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->game_objects_count(), 2u);
    auto hall = std::dynamic_pointer_cast<KestrelRoadScene>(loaded->game_object_at(0));
    ASSERT_NE(hall, nullptr);
    // The scenes keep their order, so the first is the filled one. Comparing the stored forms
    // covers its members at once, as in the round trip without a session.
    EXPECT_EQ(scene_form(*hall), scene_form(*std::static_pointer_cast<KestrelRoadScene>(game->game_object_at(0))));
    // The scene has to belong to the loaded game, not to the one that was saved and is still alive
    // here.
    EXPECT_EQ(hall->owner(), loaded.get());
}

} // namespace

namespace {

TEST(KestrelRoadScene, TheScenarioMakesEngineScenesOnceTheEngineIsLinked)
{
    // The scenario hands the scene out by a base pointer, so the cast is what shows that the
    // engine's class was made. The first argument becomes the scene's name.
    auto scene = tovak::popcap_game::kr_engine::KestrelRoadGameScenario().make_scene("hall", "hidden_objects");
    ASSERT_NE(std::dynamic_pointer_cast<KestrelRoadScene>(scene), nullptr);
    EXPECT_EQ(scene->name(), "hall");
}

} // namespace

// The scene answers what its objects ask of it: the input handler's two lock counters, marks kept as
// the saved busy events, the pan-zoom lock count, removals after the update, the render order as
// their sub-layer, and action lists through the runtime's runner (none ran without it).
TEST(KestrelRoadScene, ItsObjectsReachItsPartsThroughTheirSceneFace)
{
    KestrelRoadScene scene("hall");
    auto material = std::make_shared<Material>("door", 5);
    scene.add_object(material);
    // The object is asked for its scene, as engine objects do, and must give the same object seen
    // through its ObjectScene base.
    kr::ObjectScene* face = kr::object_scene(*material);
    ASSERT_EQ(face, static_cast<kr::ObjectScene*>(&scene));
    EXPECT_FALSE(face->lock_input(false, false)); // no input handler yet
    EXPECT_EQ(face->scene_input_handler(), nullptr);

    scene.added();
    auto* handler = dynamic_cast<kr::KestrelRoadSceneInputHandler*>(scene.input_handler().get());
    ASSERT_TRUE(handler);
    EXPECT_EQ(face->scene_input_handler(), scene.input_handler());
    ASSERT_TRUE(face->lock_input(false, false));
    // The second argument picks the counter, true for the one that is saved with the scene. The
    // first argument true releases a lock, so the later call with both true brings the saved
    // counter back to 0 and leaves the script's at 1.
    ASSERT_TRUE(face->lock_input(false, true));
    EXPECT_EQ(handler->script_locks(), 1);
    EXPECT_EQ(handler->saved_locks(), 1);
    face->lock_input(true, true);
    EXPECT_EQ(handler->saved_locks(), 0);
    EXPECT_EQ(handler->script_locks(), 1);

    face->add_marker("container_opening_event");
    EXPECT_TRUE(scene.has_busy_event("container_opening_event"));
    face->remove_marker("container_opening_event");
    EXPECT_FALSE(face->has_marker("container_opening_event"));

    // Compared with the value found here and not with 0, because a count that was never set is not
    // 0.
    const int32_t locks = scene.pan_zoom_disabled();
    face->change_pan_zoom_lock(2);
    EXPECT_EQ(scene.pan_zoom_disabled(), locks + 2);
    face->change_pan_zoom_lock(-2);
    EXPECT_EQ(scene.pan_zoom_disabled(), locks);

    scene.set_render_order(2);
    EXPECT_EQ(face->layer_index(), 2);
    EXPECT_EQ(face->show_hide_manager(), &scene.show_hide());

    // The object is only queued, and the queue must share ownership with the scene's list although
    // the call takes a plain reference.
    face->remove_later(*material);
    ASSERT_EQ(scene.pending_removals().size(), 1u);
    EXPECT_EQ(scene.pending_removals().front(), material);

    auto record = std::make_shared<NamedProperties>(key("show_object"));
    // Starts from the hooks in force, so that only the runner differs. With an empty runner the
    // scene answers false and does not call it.
    kr::EngineRuntimeHooks hooks = kr::engine_runtime_hooks();
    hooks.run_actions = nullptr;
    testsupport::Replaced<kr::EngineRuntimeHooks> installed(kr::set_engine_runtime_hooks, hooks);
    EXPECT_FALSE(face->execute_action_options({record}, material.get())); // no runner
    std::vector<std::string> ran;
    hooks.run_actions = [&](const kr::EngineRuntimeHooks::Actions& actions, tovak::popcap_game::logic::BaseScene& s) {
        EXPECT_EQ(&s, &scene);
        for (const auto& a : actions)
            ran.push_back(a->name.str());
    };
    // Installs the hooks again now that they have a runner, so that the next request finds it.
    kr::set_engine_runtime_hooks(hooks);
    // Null records are left out before the runner, which reads the name of each one it gets. The
    // first list still has one real action and counts as run; the second has nothing left and
    // gives false.
    EXPECT_TRUE(face->execute_action_options({record, nullptr}, material.get()));
    EXPECT_FALSE(face->execute_action_options({nullptr}, material.get()));
    EXPECT_EQ(ran, std::vector<std::string>{"show_object"});
    scene.removed();
}

// The conditions' questions are answered by the scene's parts: without a marks holder, a groups
// manager, a blinks object or the named object there is no answer at all (the condition decides
// what that means); with them, their own state.
TEST(KestrelRoadScene, TheConditionsQuestionsAreAnsweredByItsParts)
{
    KestrelRoadScene scene("hall");
    kr::ActionScene& face = scene;
    // An empty optional means that there is nothing to ask, which is different from the answer
    // false. The checks after the parts are added depend on this difference.
    EXPECT_EQ(face.has_mark("lit"), std::nullopt);
    EXPECT_EQ(face.group_complete("g"), std::nullopt);
    EXPECT_EQ(face.group_enabled("g"), std::nullopt);
    EXPECT_EQ(face.object_blinks("b"), std::nullopt);
    EXPECT_EQ(face.object_visible("door"), std::nullopt);
    EXPECT_EQ(face.object_state("door"), std::nullopt);
    EXPECT_EQ(face.container_enabled("chest"), std::nullopt);
    EXPECT_EQ(face.inventory_item_can_take("key"), std::nullopt);
    EXPECT_FALSE(face.set_cursor("active_object")); // no input handler

    auto marks = std::make_shared<KeyHolder>();
    marks->add_mark("lit");
    scene.add_object(marks);
    scene.add_object(std::make_shared<Groups>());
    auto door = std::make_shared<Material>("door", 5);
    scene.add_object(door);
    EXPECT_EQ(face.has_mark("lit"), true);
    EXPECT_EQ(face.has_mark("dark"), false);
    // The groups manager is there now but has no group "g", so the answer changes from none to a
    // plain false.
    EXPECT_EQ(face.group_enabled("g"), false);
    EXPECT_EQ(face.group_complete("g"), false);
    door->set_visible(false);
    EXPECT_EQ(face.object_visible("door"), false);
    door->set_visible(true);
    EXPECT_EQ(face.object_visible("door"), true);
    EXPECT_EQ(face.object_state("door"), door->state_name().str());
    EXPECT_EQ(face.container_enabled("door"), std::nullopt); // not a container

    // Adding the scene makes the input handler, so the cursor can be set now. The hand is still
    // empty, which is reported as no value.
    scene.added();
    EXPECT_EQ(face.object_in_hand(), std::nullopt);
    EXPECT_TRUE(face.set_cursor("active_object"));
    scene.remove_object(marks.get());
    // The answer is looked up in the current marks holder, so it goes back to none once that
    // holder is removed.
    EXPECT_EQ(face.has_mark("lit"), std::nullopt);
    scene.removed();
}
