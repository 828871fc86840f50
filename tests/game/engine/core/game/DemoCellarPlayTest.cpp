// The demo's cellar searched through the engine as the program plays it: the engine game starts in
// the cellar on the built demo packages, its scene builder makes the scene's objects, lists and
// groups, and every listed object is clicked through the scene's input handler until the scene is
// complete. The take effects and strikes play on a stand-in of the in-game screen's layers.
#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/EngineStartup.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/MiniGameControls.h"
#include "game/engine/objects/MiniGameSceneObjects.h"
#include "game/engine/objects/MovieSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneMarkObjects.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/dialogs/DialogSpotPictures.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Difficulty.h"
#include "game/play/journal/DiaryControl.h"
#include "game/play/journal/DiaryGameObject.h"
#include "game/play/journal/PlayAnimScreen.h"

#include "animation/render/AnimationRender.h"
#include "app/ResourceSetup.h"
#include "media/RTImage.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/FileReader.h"
#include "sexy/Graphics.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextRenderControl.h"

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"
#include "support/engine/vocabulary/LayerHost.h"
#include "tests/game/engine/core/game/DemoClicks.h"
#include "tests/game/logic/DemoPackages.h"
#include "tests/media/RendererFixture.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <sstream>

using namespace tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;
using tovak::popcap::PropertyManagerSelecter;

namespace {

// Everything one played cellar needs, shared by all the tests here. The constructor sets
// process-wide hooks (property managers, file reader, group manager, random source, skin) and the
// destructor clears them, so keep one alive at a time. After construction a test registers
// whatever further loaders and listeners it wants, then calls start(), and only then the helpers
// that look into the scene.
struct CellarPlay {
    CellarPlay()
    {
        PropertyManagerSelecter::set_instance(selecter);
        install_action_runtime_hooks();
        register_templates_property_manager();
        // The pictures load from the packages, as the program's resource set-up loads them.
        Sexy::SetFileReader(tovak::popcap::read_package_file);
        // Only pictures get a loader here. The tests that show the lock's animation or the diary's
        // fonts register those loaders themselves, before start().
        manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        tovak::popcap::set_group_resource_manager(&manager);
        // A counter stands in for chance: the draws are 0, 7919, 15838 and so on, starting over
        // with each CellarPlay. The same items are therefore listed on every run, which the tests'
        // fixed expectations about the list depend on.
        NecessaryObjectsByNameSceneObject::set_random_source([n = 0u]() mutable { return int(n++ * 7919u); });
        // The language skin's texts, as the program's start makes them.
        tovak::popcap::Skin::set_lang_text_file("xml_en/en.xml");
        tovak::popcap::Skin::create(nullptr);
        session.set_user(user);
        // Runs when the take is reported, not when the object is pressed: between the two the
        // effect flies and the list holds the item as pending. The static casts rely on this
        // action id carrying an ItemByNameSceneObject.
        listener.add(ids::take_object_by_name, [this](const logic::BaseAction& a) {
            taken.push_back(static_cast<const logic::GameEvent&>(a).as<ItemByNameSceneObject>()->name());
        });
        listener.add(ids::scene_complete, [this](const logic::BaseAction&) { ++completed; });
    }
    ~CellarPlay()
    {
        // The detach comes first because it ends takes still in flight, and that should happen
        // while the managers, the skin and the listener are all still in place.
        session.detach_game();
        NecessaryObjectsByNameSceneObject::set_random_source(nullptr);
        // The global pointer refers to the member below, so it is cleared before the members are
        // destroyed.
        tovak::popcap::set_group_resource_manager(nullptr);
        Sexy::SetFileReader({});
        clear_custom_action_readers();
        tovak::popcap::Skin::destroy();
        tovak::popcap::Skin::set_lang_text_file("");
        PropertyManagerSelecter::set_instance(nullptr);
    }

    // True only when the engine initialises, accepts the start scene and really stands in the
    // cellar afterwards. The order matters: the game is attached before the hall's mark is
    // dispatched, as the mark reaches it through the session's dispatcher, and the mark is sent
    // before the first step, which enters the cellar.
    bool start()
    {
        // With this off, entering a scene writes no save, so the saves in these tests are the ones
        // they ask for.
        game->set_autosave_on_scene_change(false);
        if (!game->init("kr_engine") || !game->select_start_scene("cellar"))
            return false;
        session.attach_game(game, false);
        enginetest::mark_the_hall_seen(session.actions_dispatcher());
        step(); // enters the cellar
        step(); // its objects start, its stored start list runs
        wait_for_neighbours();
        return scene() && scene()->name() == "cellar";
    }
    // The attic, which the ladder leads up to, is prepared beside the cellar; the input waits for it.
    void wait_for_neighbours()
    {
        // Frames of zero time let the preparing thread get its turn without moving the cellar's
        // clocks. The shared helper gives up after 30 seconds and reports a failure.
        enginetest::wait_for_neighbours(*game, [this] { step(0); });
    }
    // Asks the game member anew at each call, so once a test has put a loaded game there, every
    // helper built on this follows it. Null when there is no current scene or it is of another
    // type.
    std::shared_ptr<KestrelRoadScene> scene() const
    {
        return std::dynamic_pointer_cast<KestrelRoadScene>(game->current_scene());
    }
    // A frame: the game, then the screen's layers.
    void step(float dt = 0.01f)
    {
        game->update(dt);
        screen.update(dt);
    }
    KestrelRoadSceneInputHandler* handler() const { return enginetest::engine_input_handler(screen); }
    // Presses and releases over the object, then plays the take to its end.
    bool click(const std::string& name)
    {
        // False means that nothing could be pressed. True says only that the press and release
        // were delivered, not that the object was taken; the callers check that themselves.
        if (!press_and_release(name))
            return false;
        // Twenty frames of half a second make ten seconds of play, passed without any real
        // waiting, for the take effect to run out.
        for (int frame = 0; frame < 20; ++frame)
            step(0.5f);
        return true;
    }
    // The name is that of an object in the scene, which may differ from the list's entry: the
    // entry "jug" is clicked as "jug_left" and "jug_right". The scene is dereferenced, so start()
    // must have succeeded.
    bool press_and_release(const std::string& name) { return enginetest::press_and_release(screen, *scene(), name); }
    std::vector<std::string> listed() const
    {
        std::vector<std::string> out;
        for (const auto& e : list()->entries())
            out.push_back(e->name());
        // Sorted so that the result does not depend on the order in which the items were drawn.
        std::sort(out.begin(), out.end());
        return out;
    }
    bool has_scene_mark(const std::string& name) const
    {
        const logic::BaseScene& s = *scene();
        // The first mark holder found gives the answer, whether or not it has the mark; a scene
        // without one counts as not marked.
        for (size_t i = 0; i < s.objects_count(); ++i)
            if (auto* marks = dynamic_cast<KeyHolderSceneObject*>(s.object_at(unsigned(i)).get()))
                return marks->has_mark(name);
        return false;
    }
    std::shared_ptr<NecessaryObjectsByNameSceneObject> list() const { return find_necessary_objects_by_name(*scene()); }

    testsupport::TempDir profiles; // outlives the selecter, whose managers save their files as they go
    logictest::DemoPackages demo{"en"};
    std::shared_ptr<PropertyManagerSelecter> selecter = std::make_shared<PropertyManagerSelecter>();
    tovak::resources::GroupResourceManager manager;
    // Declared before the screen and the listener, which both take its dispatcher: members are
    // built in this order and destroyed in reverse, so the dispatcher outlives its two users.
    KestrelRoadGameSession session{profiles.path()};
    std::shared_ptr<logic::User> user = std::make_shared<logic::User>(u"Tester", "1");
    enginetest::LayerHost screen{session.actions_dispatcher()};
    // The tests that load a save replace this pointer with the loaded game; until they do, step()
    // and scene() still work on the old one.
    std::shared_ptr<KestrelRoadGame> game = std::make_shared<KestrelRoadGame>();
    logic::PacketActionRegistrator listener{&session.actions_dispatcher()};
    std::vector<std::string> taken;
    // A count and not a flag, so that a scene reported complete twice would show.
    int completed = 0;
};

} // namespace

TEST(DemoCellarPlay, TheSearchPlaysThroughTheEngineToSceneComplete)
{
    CellarPlay c;
    ASSERT_TRUE(c.demo.mounted());
    ASSERT_TRUE(c.start());
    ASSERT_TRUE(c.handler());
    ASSERT_TRUE(c.list());
    // One list entry made of two scene objects. Each click takes one part, and the entry stays
    // until both are gone.
    auto jug = std::dynamic_pointer_cast<MultiItemByNameSceneObject>(find_item_by_name(*c.scene(), "jug"));
    ASSERT_TRUE(jug);
    EXPECT_EQ(jug->parts().size(), 2u);
    auto groups = find_items_by_name_group_manager(*c.scene());
    ASSERT_TRUE(groups);
    EXPECT_TRUE(groups->is_group_enabled("pantry"));
    c.step();
    const std::vector<std::string> first = c.listed();
    ASSERT_EQ(first.size(), 3u) << testing::PrintToString(first); // two of the pantry and the jug
    EXPECT_TRUE(std::count(first.begin(), first.end(), "jug"));
    EXPECT_FALSE(std::count(first.begin(), first.end(), "rope"));
    // The title counts the parts still to be found: with two left it reads "Jug x2", and after the
    // click on jug_left below just "Jug".
    EXPECT_EQ(jug->title(), "Jug x2");

    ASSERT_TRUE(c.click("jug_left"));
    EXPECT_EQ(jug->title(), "Jug");
    c.step();
    // The rope was not listed at first and joins the list once half of the jug is taken. The
    // search is by object, so a rope missing from the scene would fail here as well.
    EXPECT_TRUE(
        std::count(c.list()->entries().begin(), c.list()->entries().end(), find_item_by_name(*c.scene(), "rope")));
    ASSERT_TRUE(c.click("jug_right"));
    c.step();
    EXPECT_FALSE(find_item_by_name(*c.scene(), "jug"));

    // The first entry is taken each time because the list changes under the loop. Eight rounds are
    // a bound against a list that never empties; the check after the loop catches whatever is left
    // over.
    for (int round = 0; round < 8 && !c.list()->entries().empty(); ++round) {
        const std::string next = c.list()->entry(0)->name();
        ASSERT_TRUE(c.click(next)) << next;
        c.step();
    }
    EXPECT_TRUE(c.list()->entries().empty());
    ASSERT_TRUE(std::count(c.taken.begin(), c.taken.end(), "bottle")) << "the draws of this test list the bottle";
    // Two clicks on the jug's parts make one report, as the item is taken as a whole.
    EXPECT_EQ(std::count(c.taken.begin(), c.taken.end(), "jug"), 1);
    // A few frames give a completion the time to be reported, so the zero below means that it is
    // held back and not merely late.
    for (int frame = 0; frame < 4; ++frame)
        c.step();
    EXPECT_EQ(c.completed, 0); // the coins are still to be collected

    // The list is empty by now, so the coins are clicked by their own scene names.
    for (const char* coin : {"coin_1", "coin_2", "coin_3"})
        ASSERT_TRUE(c.click(coin)) << coin;
    for (int frame = 0; frame < 4; ++frame)
        c.step();
    EXPECT_EQ(c.completed, 1);
}

// A take saved while its effect flies comes back with the loaded game and finishes there: the
// object is counted once and leaves the scene.
TEST(DemoCellarPlay, ATakeSavedInMidFlightFinishesInTheLoadedGame)
{
    CellarPlay c;
    ASSERT_TRUE(c.demo.mounted());
    ASSERT_TRUE(c.start());
    c.step();
    ASSERT_FALSE(c.list()->entries().empty());
    const auto clicked = c.list()->entry(0);
    const std::string name = clicked->name();
    // Not click(), whose ten seconds of frames would finish the take before it could be saved.
    ASSERT_TRUE(c.press_and_release(name));
    ASSERT_TRUE(c.list()->is_pending(*clicked));
    EXPECT_TRUE(c.taken.empty());

    // Saved before the detach, since detaching ends the take and a later save would no longer hold
    // it in flight.
    ASSERT_TRUE(c.session.save_game(c.game, c.user, false));
    c.session.detach_game(); // the old game's detach ends its own take
    // The detach may have reported the old game's take. Forgetting it here makes the final
    // comparison count the loaded game's report alone.
    c.taken.clear();
    auto loaded = std::dynamic_pointer_cast<KestrelRoadGame>(c.session.load_game("kr_engine", c.user, false));
    ASSERT_TRUE(loaded);
    c.game = loaded;
    c.session.attach_game(loaded, false);
    ASSERT_TRUE(c.scene());
    ASSERT_EQ(c.scene()->name(), "cellar");
    ASSERT_TRUE(c.list());
    // Looked up by name, because the pointer clicked earlier belongs to the old game's scene and
    // not to the loaded one.
    const auto back = find_item_by_name(*c.scene(), name);
    ASSERT_TRUE(back);
    EXPECT_TRUE(c.list()->is_pending(*back));
    // Four default frames are only 0.04 seconds of play, so the loaded take has to finish almost
    // at once.
    for (int frame = 0; frame < 4; ++frame)
        c.step();
    EXPECT_EQ(c.taken, std::vector<std::string>{name});
    EXPECT_FALSE(find_item_by_name(*c.scene(), name));
}

namespace {
// The renderer fixture under a suite name of its own. Each test calls its open() with a window
// size before it makes a CellarPlay.
struct CellarLock : rendertest::RendererTest {};
} // namespace

// The strongbox's lock on the demo's data: a click on the box starts it, the medal sits in its
// socket (and a saved game keeps it), the gear opens the box and the diary gets its record.
TEST_F(CellarLock, TheStrongboxTakesTheMedalAndTheGearAndOpens)
{
    open(1280, 768); // the layout, the lock in its middle
    CellarPlay c;
    ASSERT_TRUE(c.demo.mounted());
    c.manager.register_loader(tovak::popcap::animation_type_name(),
                              std::make_shared<tovak::popcap::ResourceA3dLoader>());
    std::vector<std::string> records;
    c.listener.add(ids::custom_action, [&](const logic::BaseAction& a) {
        const auto& properties = static_cast<const logic::CustomActionEvent&>(a).properties;
        std::string name;
        // All custom actions arrive under one id, so they are told apart by the name of their
        // properties. An action without a "name" text makes get_text return false and is not
        // recorded.
        if (properties.name.str() == "add_diary_record" &&
            properties.get_text(tovak::BasicStrDup(std::string("name")), name))
            records.push_back(name);
    });
    std::vector<std::string> taken_inventory; // the items the box's opening takes
    c.listener.add(ids::custom_action, [&](const logic::BaseAction& a) {
        const auto& properties = static_cast<const logic::CustomActionEvent&>(a).properties;
        std::string name;
        if (properties.name.str() == "take_object" &&
            properties.get_text(tovak::BasicStrDup(std::string("name")), name))
            taken_inventory.push_back(name);
    });
    std::vector<tovak::popcap::Control*> attached; // the game screen updates the controls it is given
    c.listener.add(ids::attach_control, [&](const logic::BaseAction& a) {
        attached.push_back(static_cast<const tovak::popcap_game::AttachControlAction&>(a).control);
    });
    ASSERT_TRUE(c.start());
    ASSERT_TRUE(c.press_and_release("strongbox"));
    // Half a second of play between the click on the box and the look for its lock.
    for (int i = 0; i < 5; ++i)
        c.step(0.1f);
    auto lock = std::dynamic_pointer_cast<InventoryItemLockMiniGameSceneObject>(c.scene()->mini_game());
    ASSERT_TRUE(lock) << "the strongbox starts its lock";
    ASSERT_TRUE(lock->owned_control());
    auto& control = *lock->owned_control();
    ASSERT_TRUE(control.player()) << "the lock's animation";
    // The slots are all the items the lock wants, and they stay the same as it fills; what sits in
    // it is kept apart in "placed". With both slots listed and only the medal placed, the gear is
    // what is missing.
    EXPECT_EQ(lock->saveable_data()->slots, (std::set<std::string>{"gear", "medal"}));
    // Asks the lock's animation where a socket is and rounds to the nearest pixel: 564.6 would
    // give 565, where a plain cast would give 564. An unknown name fails the test and yields 0, 0.
    auto socket = [&](const std::string& name) {
        float x = 0, y = 0;
        EXPECT_TRUE(control.player()->object_position(name, 0, x, y)) << name;
        return tovak::math::Point2<int>(int(std::lround(x)), int(std::lround(y)));
    };
    // Pins the point that the tests below use as a literal. They open a narrower window, and the
    // point is the same there.
    EXPECT_EQ(socket("medal"), tovak::math::Point2<int>(565, 420));
    // The item is handed straight to the lock, without passing through the inventory or the input
    // handler's hand.
    EXPECT_TRUE(lock->use_item("medal", {565, 420}));
    EXPECT_EQ(lock->saveable_data()->placed, (std::set<std::string>{"medal"}));
    EXPECT_FALSE(lock->completed());

    std::shared_ptr<Sexy::Image> picture =
        tovak::popcap_game::gui::render_spot_picture(1280, 768, [&](Sexy::Graphics& g) {
            g.SetColor(Sexy::Color(40, 36, 32));
            g.FillRect(0, 0, 1280, 768);
            // Back to white after the background, so that its dark colour does not carry over into
            // the drawing of the lock.
            g.SetColor(Sexy::Color(255, 255, 255));
            control.draw(g);
        });
    auto* target = dynamic_cast<Sexy::RTImage*>(picture.get());
    ASSERT_TRUE(target);
    std::vector<uint32_t> frame(target->get_bits(), target->get_bits() + 1280 * 768);
    // Sets every pixel's alpha to full, so the comparison looks at colour only: the background
    // 0x00282420 and 0xFF282420 both become 0xFF282420.
    for (uint32_t& p : frame)
        p |= 0xFF000000u;
    testsupport::expect_matches_reference(frame, 1280, 768, "minigame_strongbox_one_placed");

    // The lock's stored form keeps the medal placed.
    std::stringbuf bytes;
    {
        // Writer and reader each live in a block of their own, so the writing is finished before
        // the same buffer is read.
        tovak::io::OStream out(&bytes);
        lock->saveable_data()->save(out);
    }
    // A fresh object, so a medal found in it can only have come from the stored bytes.
    InventoryItemLockMiniGameSceneObject::Lock::SaveableData loaded;
    {
        tovak::io::IStream in(&bytes);
        loaded.load(in);
    }
    EXPECT_EQ(loaded.placed, (std::set<std::string>{"medal"}));

    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(lock->use_item("gear", socket("gear")));
    EXPECT_TRUE(lock->completed());
    // The lock counts as completed at once, but the record comes only after the opening has
    // played. The loop allows four seconds of play, 40 steps of 0.1, and stops at the first
    // record.
    for (int i = 0; i < 40 && records.empty(); ++i) {
        c.step(0.1f);
        // The collected pointers own nothing, so the controls are updated only while the lock
        // still has its renderable on the screen.
        if (lock->has_control_renderable())
            for (tovak::popcap::Control* shown : attached)
                shown->update(0.1f); // the opening plays on the screen, where the lock's panels are attached too
    }
    EXPECT_EQ(records, (std::vector<std::string>{"r_box"})) << "the box opened gives the diary its record";
    // What the record tells: the box stands open and gives the garden key it held.
    for (int i = 0; i < 10; ++i)
        c.step(0.1f);
    EXPECT_TRUE(c.has_scene_mark("box_opened"));
    // False for a hidden object and for a missing one alike, so the check on the closed box holds
    // whether it was hidden or removed.
    const auto shown = [&](const std::string& name) {
        auto object = find_scene_object<RenderableSceneObject>(*c.scene(), name);
        return object && object->visible_flag();
    };
    EXPECT_FALSE(shown("strongbox"));
    EXPECT_TRUE(shown("strongbox_open"));
    EXPECT_TRUE(std::count(taken_inventory.begin(), taken_inventory.end(), "garden_key"))
        << testing::PrintToString(taken_inventory);
}

// A game saved with the medal in the strongbox's socket loads with the lock holding it there, the
// gear's socket still free.
TEST_F(CellarLock, AGameSavedWithTheMedalPlacedLoadsWithItInItsSocket)
{
    open(1024, 768);
    CellarPlay c;
    ASSERT_TRUE(c.demo.mounted());
    c.manager.register_loader(tovak::popcap::animation_type_name(),
                              std::make_shared<tovak::popcap::ResourceA3dLoader>());
    ASSERT_TRUE(c.start());
    ASSERT_TRUE(c.press_and_release("strongbox"));
    for (int i = 0; i < 5; ++i)
        c.step(0.1f);
    auto lock = std::dynamic_pointer_cast<InventoryItemLockMiniGameSceneObject>(c.scene()->mini_game());
    ASSERT_TRUE(lock);
    ASSERT_TRUE(lock->use_item("medal", {565, 420}));

    ASSERT_TRUE(c.session.save_game(c.game, c.user, false));
    c.session.detach_game();
    // Lets go of the old game's lock, so that the test does not keep it alive beside the loaded
    // one.
    lock.reset();
    auto loaded = std::dynamic_pointer_cast<KestrelRoadGame>(c.session.load_game("kr_engine", c.user, false));
    ASSERT_TRUE(loaded);
    c.game = loaded;
    c.session.attach_game(loaded, false);
    ASSERT_TRUE(c.scene());
    ASSERT_EQ(c.scene()->name(), "cellar");
    for (int i = 0; i < 5; ++i)
        c.step(0.1f);
    auto back = std::dynamic_pointer_cast<InventoryItemLockMiniGameSceneObject>(c.scene()->mini_game());
    ASSERT_TRUE(back) << "the loaded cellar is in its lock again";
    EXPECT_EQ(back->saveable_data()->placed, (std::set<std::string>{"medal"}));
    // Slots less placed leaves the gear alone, which is the socket still free.
    EXPECT_EQ(back->saveable_data()->slots, (std::set<std::string>{"gear", "medal"}));
    EXPECT_FALSE(back->completed());
}

// The whole way on the demo's data: the box opened in the cellar gives the diary its record, the
// diary opens on the spread of the hall's arrival and the box, the box's still plays full screen
// until a skip ends it, and the close seal closes the diary.
TEST_F(CellarLock, TheOpenedBoxsRecordOpensInTheDiaryWithItsPlayer)
{
    open(1024, 768);
    CellarPlay c;
    ASSERT_TRUE(c.demo.mounted());
    c.manager.register_loader(tovak::popcap::animation_type_name(),
                              std::make_shared<tovak::popcap::ResourceA3dLoader>());
    c.manager.register_loader(Sexy::font_type_name(), std::make_shared<Sexy::ResourceFontLoader>());
    for (const auto& [id, file] :
         {std::pair<std::string, std::string>{"common_property_manager_id", "xml/properties.xml"},
          {"lang_property_manager_id", "xml_en/properties_en.xml"}}) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(logictest::read_packaged_file(file, bytes)) << file;
        // The managers write to their files, so they get copies in the temporary folder, each
        // named after its id, and not the packaged files.
        const std::string path = c.profiles.file(id + ".xml");
        testsupport::write_file(path, std::string(bytes.begin(), bytes.end()));
        c.selecter->add(id, path);
    }
    auto resources = std::make_shared<tovak::popcap_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
    resources->load_descriptions();
    c.session.set_resources(resources);
    std::vector<std::string> statistics;
    set_statistics_poster([&](const std::string& event) { statistics.push_back(event); });
    std::shared_ptr<PlayAnimScreen> player_screen;
    // The diary would push its player onto the program's screens; here the screen is caught
    // instead, and the test updates it by hand.
    DiaryControl::set_screen_pusher([&](const std::shared_ptr<PlayAnimScreen>& s) { player_screen = s; });
    DiaryGameObject::set_group_requests([](const std::string&, int32_t) {});
    std::vector<tovak::popcap::Control*> attached;
    c.listener.add(ids::attach_control, [&](const logic::BaseAction& a) {
        attached.push_back(static_cast<const tovak::popcap_game::AttachControlAction&>(a).control);
    });

    ASSERT_TRUE(c.start());
    auto diary = std::make_shared<DiaryGameObject>();
    // The diary must be in the game before the record below is dispatched, or it would not receive
    // it. The play starts in the cellar, so the hall's own record has to be given by the test.
    c.game->add_game_object(diary);
    tovak::popcap_game::NamedProperties arrival{tovak::BasicStrDup(std::string("add_diary_record"))};
    arrival.set_text(tovak::BasicStrDup(std::string("name")), "hall_arrival"); // as the hall's start gave it
    c.session.actions_dispatcher().dispatch(logic::CustomActionEvent(arrival));

    ASSERT_TRUE(c.press_and_release("strongbox"));
    for (int i = 0; i < 5; ++i)
        c.step(0.1f);
    auto lock = std::dynamic_pointer_cast<InventoryItemLockMiniGameSceneObject>(c.scene()->mini_game());
    ASSERT_TRUE(lock && lock->owned_control());
    EXPECT_TRUE(lock->use_item("medal", {565, 420}));
    EXPECT_TRUE(lock->use_item("gear", {715, 420}));
    // Waits on the diary's own records and not on the dispatched action, so the check covers the
    // diary having taken the record in.
    for (int i = 0; i < 40 && diary->records().size() < 2; ++i) {
        c.step(0.1f);
        if (lock->has_control_renderable())
            for (tovak::popcap::Control* shown : attached)
                shown->update(0.1f);
    }
    ASSERT_EQ(diary->records(), (std::vector<std::string>{"hall_arrival", "r_box"}));
    // The spread begins at record 0, so the hall's arrival is its entry 0 and the box its entry 1;
    // the play button is looked up by that index further down.
    EXPECT_EQ(diary->page_first_record(), 0);

    // The effect of the added record is played out before the diary is opened, within six seconds
    // of play.
    for (int i = 0; i < 60 && diary->is_playing_add_record_effect(); ++i) {
        c.step(0.1f);
        diary->update(0.1f);
    }
    // Drops what was posted so far, so that the comparison below sees just the event of the
    // opening.
    statistics.clear();
    diary->open_diary();
    // Open means that the control exists and the opening effect is gone; either alone is not
    // enough. The effect is updated by the test itself, as no screen does it here.
    for (int i = 0; i < 60 && !(diary->diary_control() && !diary->open_close_effect()); ++i) {
        c.step(0.1f);
        diary->update(0.1f);
        if (diary->open_close_effect())
            diary->open_close_effect()->update(0.1f);
    }
    const auto control = diary->diary_control();
    ASSERT_TRUE(control);
    EXPECT_EQ(statistics, (std::vector<std::string>{"diary&records=hall_arrival;r_box"}));
    ASSERT_EQ(control->play_buttons()[1].size(), 1u) << "the box's still has its play button";
    control->play_buttons()[1][0]->on_click();
    ASSERT_TRUE(player_screen);
    PlayAnimControl& player = *player_screen->anim_control();
    // The player is given up to half a second to leave state 0, so the skip is requested from a
    // player already under way. The loop after it allows two seconds to reach state 4.
    for (int i = 0; i < 10 && player.state() == 0; ++i)
        player.update(0.05f);
    EXPECT_EQ(player.state(), 1u);
    player.skip()->request_skip();
    for (int i = 0; i < 40 && player.state() != 4; ++i)
        player.update(0.05f);
    // The screen notices that its player has ended in its own update, so closed() is asked only
    // after one.
    player_screen->update();
    EXPECT_TRUE(player_screen->closed());

    control->close_button()->on_click();
    // The click alone does not remove the control; the diary acts on it in its next update.
    diary->update(0.1f);
    EXPECT_FALSE(diary->diary_control()) << "the close seal closes the diary";

    set_statistics_poster(nullptr);
    DiaryControl::set_screen_pusher(nullptr);
    DiaryGameObject::set_group_requests(nullptr);
}
