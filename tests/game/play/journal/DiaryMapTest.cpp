/*
 * Drives the diary and global map game objects in a small test world, through custom actions and
 * direct calls, and checks what they leave behind. The evidence is gathered by the fixtures: group
 * requests in a list, raised controls and statistics in the world, holds of the inventory panel in
 * its controller. Saved forms are built and compared byte by byte, including older versions,
 * cut-off data and pages out of range. Requests to close are followed by an update before the
 * result is checked, and the tests step the effects by hand, so no real time passes.
 */
#include "game/play/journal/DiaryGameObject.h"
#include "game/play/journal/GlobalMapGameObject.h"
#include "game/play/journal/OpenCloseEffectControl.h"

#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Constants.h"

#include "a3d/A3dText.h"
#include "a3d/A3dWriter.h"
#include "animation/render/AnimationRender.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/ImageLib.h"
#include "tests/game/play/journal/JournalFixture.h"
#include "tests/game/play/journal/SavedBytes.h"
#include "tovak/Exception.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace journaltest;

namespace {

// Puts one diary into the entered world and writes down its group requests. The request hook is
// static, shared by all diaries in the process, so the fixture sets it before the diary joins the
// game and takes it away again at the end.
struct Diary : ::testing::Test {
    Diary()
    {
        // Each request becomes a "group:priority" text, so "diary" asked for at 2 is kept as
        // "diary:2" and whole sequences compare as lists of strings.
        kr::DiaryGameObject::set_group_requests([this](const std::string& group, int32_t priority) {
            requests.push_back(group + ":" + std::to_string(priority));
        });
        world.enter();
        world.game->add_game_object(diary);
    }
    // The hook holds this fixture's address. It has to go in the destructor's body, since the
    // members are destroyed after it and requests goes first, before the diary and the world.
    ~Diary() override { kr::DiaryGameObject::set_group_requests(nullptr); }
    std::shared_ptr<kr::KestrelRoadSceneInputHandler> handler()
    {
        return std::dynamic_pointer_cast<kr::KestrelRoadSceneInputHandler>(world.hall->input_handler());
    }
    JournalWorld world;
    std::shared_ptr<kr::DiaryGameObject> diary = std::make_shared<kr::DiaryGameObject>();
    std::vector<std::string> requests;
};

} // namespace

TEST_F(Diary, RecordsPagesAndTheSavedForms)
{
    // One action can carry several records: the name is split at the semicolon, and the space
    // after it is not part of "r2".
    world.custom("add_diary_record", {{"name", "r1; r2"}});
    EXPECT_EQ(diary->records(), (std::vector<std::string>{"r1", "r2"}));
    EXPECT_EQ(diary->page_first_record(), 0);
    world.custom("add_diary_record", {{"name", "r1"}});
    EXPECT_EQ(diary->records().size(), 2u) << "an existing record changes nothing";
    // The current form is version 2, the number of records, the records in order, then the index
    // of the page's first record.
    EXPECT_EQ(saved(*diary), u32(2) + u32(2) + str("r1") + str("r2") + u32(0));

    // With these the records are r1 to r6 at indices 0 to 5. A page starts at an even index, so r5
    // (4) and r6 (5) both lead to 4.
    for (const char* name : {"r3", "r4", "r5", "r6"})
        world.custom("add_diary_record", {{"name", name}});
    diary->select_record_page("r5");
    EXPECT_EQ(diary->page_first_record(), 4);
    diary->select_record_page("r6");
    EXPECT_EQ(diary->page_first_record(), 4);
    // An unknown name leaves the page where it was instead of going back to the start.
    diary->select_record_page("nothing");
    EXPECT_EQ(diary->page_first_record(), 4);

    kr::DiaryGameObject loaded;
    // Version 1 has one more byte between the records and the page index. If it were not skipped,
    // the index would be read one byte too early and would not come out as 2.
    load(loaded, u32(1) + u32(3) + str("a") + str("b") + str("c") + bytes({1}) + u32(2));
    EXPECT_EQ(loaded.records(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(loaded.page_first_record(), 2) << "a version 1 form skips its byte after the records";
    // The version 0 form has another number before the record count, here -2, and ends in a byte.
    // It must load without a negative page.
    load(loaded, u32(0) + u32(uint32_t(-2)) + u32(1) + str("b") + bytes({0}));
    EXPECT_EQ(loaded.page_first_record(), 0);
    // Version 2 is the newest form known, so version 3 is refused instead of being read as if it
    // were 2.
    EXPECT_THROW(load(loaded, u32(3) + u32(0) + u32(0)), tovak::io::IOVersionException);
    // Every shorter beginning of a good save, from no bytes to all but the last, has to throw;
    // none may pass as a smaller diary.
    const std::string whole = saved(*diary);
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_ANY_THROW(load(loaded, whole.substr(0, n))) << n;
    // The count promises 99999 records but one follows, so the load must fail when the data runs
    // out.
    EXPECT_ANY_THROW(load(loaded, u32(2) + u32(99999) + str("a")));
}

// A saved page that is no spread of the records (what only a damaged save holds) opens at the
// nearest spread, and the diary opens with its pages.
TEST_F(Diary, ADamagedSavedPageLoadsAsTheNearestSpread)
{
    struct Case {
        int32_t stored;
        int32_t loaded;
    };
    // Three records give two spreads, starting at 0 and 2. Numbers below zero go to 0, an odd 1
    // goes down to 0, and 3, 4 and the largest int all end at 2, whose spread holds only r2. The
    // smallest int is written as a subtraction because its digits alone do not fit an int.
    for (const Case& c : std::vector<Case>{{2147483647, 2}, {-2147483647 - 1, 0}, {-1, 0}, {3, 2}, {4, 2}, {1, 0}}) {
        // The same diary is loaded again for each case, so a load must replace the old records and
        // page, not add to them.
        load(*diary, u32(2) + u32(3) + str("r0") + str("r1") + str("r2") + u32(uint32_t(c.stored)));
        EXPECT_EQ(diary->page_first_record(), c.loaded) << c.stored;
        EXPECT_EQ(diary->records_on_view(),
                  c.loaded ? std::vector<std::string>{"r2"} : (std::vector<std::string>{"r0", "r1"}))
            << c.stored;
    }
    // Without records there is no last spread to clamp to, and the result must still be 0, not a
    // negative index.
    load(*diary, u32(2) + u32(0) + u32(2147483647));
    EXPECT_EQ(diary->page_first_record(), 0) << "no records";
    load(*diary, u32(2) + u32(3) + str("r0") + str("r1") + str("r2") + u32(2147483647));
    // Only the requests of the opening itself are to be compared below: the common group and the
    // one record on view, r2.
    requests.clear();
    diary->open_diary();
    EXPECT_TRUE(diary->is_open());
    EXPECT_EQ(requests, (std::vector<std::string>{"diary:2", "diary_r2:3"}));
}

TEST_F(Diary, TwoRecordsOnViewFromAnEvenIndex)
{
    world.custom("add_diary_record", {{"name", "r0; r1; r2; r3; r4; r5"}});
    for (const char* name : {"r4", "r5"}) {
        world.custom("ensure_diary_record_visible", {{"name", name}});
        EXPECT_EQ(diary->records_on_view(), (std::vector<std::string>{"r4", "r5"})) << name;
    }
    auto short_diary = std::make_shared<kr::DiaryGameObject>();
    // With the first diary taken out, the actions below reach only the new one. The fixture still
    // owns the removed diary.
    world.game->remove_game_object(diary.get());
    world.game->add_game_object(short_diary);
    world.custom("add_diary_record", {{"name", "r0; r1; r2; r3; r4"}});
    world.custom("ensure_diary_record_visible", {{"name", "r4"}});
    // Five records leave the last spread half full: it starts at 4 and holds r4 alone, with no
    // empty second entry.
    EXPECT_EQ(short_diary->records_on_view(), std::vector<std::string>{"r4"});
    EXPECT_EQ(kr::DiaryGameObject::pages_per_spread(), 2u);
}

TEST_F(Diary, OpeningLocksInputRequestsThePageAndClosingFreesItAfterTheShrink)
{
    ASSERT_TRUE(handler());
    world.custom("add_diary_record", {{"name", "r1; r2"}});
    // Forgets the controls raised so far, so that index 0 below is the first one raised by the
    // opening.
    world.controls.clear();
    diary->open_diary();
    EXPECT_TRUE(diary->is_open());
    EXPECT_FALSE(handler()->input_enabled());
    // The common group is asked for first, then one group for each record on view, at its own
    // priority. Closing asks for the same groups in the same order, each two lower: 0 for the
    // common one and 1 for the pages.
    EXPECT_EQ(requests, (std::vector<std::string>{"diary:2", "diary_r1:3", "diary_r2:3"}));
    ASSERT_TRUE(diary->diary_control()) << "without an opening animation the diary opens at once";
    ASSERT_TRUE(diary->open_close_effect());
    EXPECT_TRUE(diary->open_close_effect()->opening());
    ASSERT_GE(world.controls.size(), 3u);
    EXPECT_EQ(world.controls[0].layer, 3);
    EXPECT_EQ(world.controls[0].order, -1);
    diary->open_diary();
    EXPECT_EQ(requests.size(), 3u) << "an open diary opens nothing more";

    // Six steps of 0.1 make 0.6 seconds, enough for the growing to end. The effect is stepped
    // first and the diary after it, whose update lets go of a finished effect; from then on the
    // pointer is null, hence the test before the call.
    for (int i = 0; i < 6; ++i) {
        diary->open_close_effect() ? diary->open_close_effect()->update(0.1f) : void();
        diary->update(0.1f);
    }
    EXPECT_FALSE(diary->open_close_effect());
    requests.clear();
    diary->request_close();
    // No time passes in this update, so the close, the lowered requests and the freed input cannot
    // be waiting for the shrink to run.
    diary->update(0);
    EXPECT_EQ(requests, (std::vector<std::string>{"diary:0", "diary_r1:1", "diary_r2:1"}));
    EXPECT_FALSE(diary->diary_control());
    ASSERT_TRUE(diary->open_close_effect());
    EXPECT_FALSE(diary->open_close_effect()->opening());
    EXPECT_FALSE(diary->is_open()) << "input is free while the shrink runs";
    EXPECT_TRUE(handler()->input_enabled());
}

TEST_F(Diary, AClickWhileInputIsLockedOpensNothing)
{
    // The first argument is false to lock the input and true to free it again, as the last line of
    // this test does.
    handler()->lock_input(false, false);
    diary->open_diary();
    EXPECT_FALSE(diary->is_open());
    EXPECT_TRUE(requests.empty());
    handler()->lock_input(true, false);
}

namespace {

// The game's resources in a data folder of the test's own holding the add-record animation (one
// second), and the diary button's node naming it.
struct DiaryWithEffect : ::testing::Test {
    // The order matters: the current folder comes first because the resource roots are relative,
    // the files are written before the descriptions are loaded, and the button's node and the
    // session's resources are in place before the diary joins the game and builds its button.
    DiaryWithEffect()
    {
        win32::set_current_folder(dir.path());
        manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        manager.register_loader(tovak::popcap::animation_type_name(),
                                std::make_shared<tovak::popcap::ResourceA3dLoader>());
        manager.set_thread_count(0);
        manager.start("", "", 2);
        // The global pointer refers to a member of this fixture, so the destructor must clear it
        // before the manager goes.
        tovak::popcap::set_group_resource_manager(&manager);
        const std::string folder = dir.file("data/gui/game");
        ImageLib::Image texture;
        texture.Create(4, 4);
        std::fill(texture.GetBits(), texture.GetBits() + 16, 0xFFFFFFFFu);
        ImageLib::write_png(folder + "/book.png", texture);
        tovak::popcap::a3d::Animation animation;
        std::string error;
        // The shape is 52 by 56, the size of the button below. Its fade runs from time 0 to time
        // 1, which makes the animation one second long.
        EXPECT_TRUE(a3dwriter::parse_description("object book\ntexture book.png\nvertex 0 -56 0 0 1\n"
                                                 "vertex 52 -56 0 1 1\nvertex 52 0 0 1 0\ntriangle 0 2 1\n"
                                                 "fade 0 0\nfade 1 1\n",
                                                 animation, error))
            << error;
        testsupport::write_file(folder + "/add_record.a3d", a3dwriter::animation_bytes(animation));
        resources = std::make_shared<tovak::popcap_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
        resources->load_descriptions();

        // The id "game/add_record" is looked up under the gui root, which leads to the
        // add_record.a3d just written to data/gui/game.
        world.load(tovak::popcap::common_property_manager_id,
                   R"(<root><gui><interface><diary><button position="40; 700" dimensions="52; 56")"
                   R"( effect_anim="game/add_record"/></diary></interface></gui></root>)");
        world.session.set_resources(resources);
        world.enter();
        world.game->add_game_object(diary);
    }
    ~DiaryWithEffect() override
    {
        // The global pointer is cleared before the manager releases its resources. The old current
        // folder is back before dir is destroyed, which happens only after this body.
        tovak::popcap::set_group_resource_manager(nullptr);
        manager.release_all();
        win32::set_current_folder(previous);
    }
    // Finds how a control was raised by comparing addresses only; null means it never was. The
    // result points into world.controls, so it holds only until that list changes.
    const Raised* raised(const void* control) const
    {
        for (const Raised& r : world.controls)
            if (r.control == control)
                return &r;
        return nullptr;
    }
    testsupport::TempDir dir;
    // Read while the members are being initialised, before the constructor's body changes the
    // folder; otherwise the test's own folder would be restored at the end.
    std::string previous = win32::current_folder();
    tovak::resources::GroupResourceManager manager;
    std::shared_ptr<tovak::popcap_game::GameResources> resources;
    JournalWorld world;
    std::shared_ptr<kr::DiaryGameObject> diary = std::make_shared<kr::DiaryGameObject>();
};

} // namespace

// A record plays the add-record animation in the button's place (interface layer 1, order 3), the
// button hidden under it; a second record while it plays starts no second one; a press beside it
// does nothing, a press on it opens the diary at once and ends it, and the button comes back.
TEST_F(DiaryWithEffect, TheAddRecordAnimationTakesTheButtonsPlaceAndAPressOnItOpensTheDiary)
{
    ASSERT_TRUE(diary->button());
    world.custom("add_diary_record", {{"name", "r1"}});
    const auto effect = diary->add_record_effect();
    ASSERT_TRUE(effect);
    EXPECT_TRUE(diary->is_playing_add_record_effect());
    const Raised* attached = raised(effect.get());
    ASSERT_TRUE(attached);
    EXPECT_EQ(std::pair(attached->layer, attached->order), std::pair(1, 3));
    EXPECT_EQ(effect->position(), tovak::math::Point2<int>(40, 700));
    EXPECT_EQ(effect->dimensions(), tovak::math::Dimensions2<int>(52, 56));
    EXPECT_FALSE(static_cast<tovak::popcap::Control&>(*diary->button()).is_visible());
    world.custom("add_diary_record", {{"name", "r2"}});
    EXPECT_EQ(diary->add_record_effect(), effect) << "one animation at a time";

    // The button covers x 40 to 92 and y 700 to 756, so (10, 10) lies beside it and (60, 720) on
    // it.
    tovak::popcap::Input input;
    input.set_cursor_position({10, 10});
    EXPECT_FALSE(effect->process_event(tovak::popcap::SelectPressEvent(input, false, 0)).handled);
    EXPECT_FALSE(diary->is_open());
    input.set_cursor_position({60, 720});
    // The press is a named object because its own handled mark is read after the effect has
    // processed it, beside the returned result.
    const tovak::popcap::SelectPressEvent press(input, false, 0);
    EXPECT_TRUE(effect->process_event(press).handled);
    EXPECT_TRUE(press.handled());
    EXPECT_TRUE(diary->is_open());
    EXPECT_TRUE(diary->diary_control()) << "the diary opens at once while the animation plays";
    // The press moves the animation to its end instead of removing it. The next update of the
    // diary, even with no time passed, finds it finished, drops it and shows the button again.
    EXPECT_FLOAT_EQ(effect->animation()->time(), effect->animation()->length());
    diary->update(0);
    EXPECT_FALSE(diary->add_record_effect());
    EXPECT_TRUE(static_cast<tovak::popcap::Control&>(*diary->button()).is_visible());
}

// Each setting of the button's node is bound to the diary: an edit (design mode's editor) takes
// effect at once, an animation id loading its animation anew.
TEST_F(DiaryWithEffect, EditsOfTheButtonsSettingsTakeEffectAtOnce)
{
    EXPECT_EQ(diary->open_effect_start_dim(), tovak::math::Dimensions2<int>(150, 150));
    auto* manager = tovak::popcap::property_manager(tovak::popcap::common_property_manager_id);
    ASSERT_TRUE(manager);
    const auto node = manager->find("root/gui/interface/diary/button");
    ASSERT_TRUE(node);
    // Sets a property by its text, as the editor would. A missing property fails the test but
    // leaves only this lambda, so the edits after it still run.
    auto edit = [&](const char* name, const std::string& text) {
        auto property = node->find_property(name);
        ASSERT_TRUE(property) << name << " is offered to the editor with its default";
        property->set_value(text);
    };
    edit("effect_anim", "");
    world.custom("add_diary_record", {{"name", "r1"}});
    EXPECT_FALSE(diary->add_record_effect()) << "no animation: no effect";
    edit("effect_anim", "game/add_record");
    // A new name is needed here: r1 is already a record, and adding it again changes nothing.
    world.custom("add_diary_record", {{"name", "r2"}});
    EXPECT_TRUE(diary->add_record_effect());
    edit("open_effect_start_center_pos", "30; 40");
    edit("open_effect_start_dim", "10; 20");
    edit("open_effect_time", "2");
    EXPECT_EQ(diary->open_effect_start_center_pos(), tovak::math::Point2<int>(30, 40));
    EXPECT_EQ(diary->open_effect_start_dim(), tovak::math::Dimensions2<int>(10, 20));
    EXPECT_FLOAT_EQ(diary->open_effect_time(), 2.0f);
}

// While the opening animation plays, the diary already counts as open but its control does not
// exist yet. Code that uses diary_control() must therefore not rely on is_open() alone.
TEST_F(DiaryWithEffect, AnOpeningAnimationGivenInTheEditorPlaysAtTheNextOpening)
{
    auto* manager = tovak::popcap::property_manager(tovak::popcap::common_property_manager_id);
    ASSERT_TRUE(manager);
    const auto node = manager->find("root/gui/interface/diary/button");
    ASSERT_TRUE(node);
    node->find_property("open_effect_anim")->set_value("game/add_record");
    diary->open_diary();
    EXPECT_TRUE(diary->is_open());
    EXPECT_FALSE(diary->diary_control()) << "the opening animation plays first";
}

// The button's tooltip is made from "text(button, diary, hand)" once, at the first update.
TEST_F(DiaryWithEffect, TheButtonGetsItsTooltipAtTheFirstUpdate)
{
    EXPECT_FALSE(diary->button()->tooltip());
    diary->update(0);
    const auto tooltip = diary->button()->tooltip();
    EXPECT_TRUE(tooltip);
    // A second update must keep the same tooltip object, which comparing the pointers shows;
    // making it anew in each update would fail here.
    diary->update(0);
    EXPECT_EQ(diary->button()->tooltip(), tooltip);
}

TEST(OpenCloseEffect, GrowsDarkensAndEndsAtOnceWithoutATime)
{
    // The three values fit a darkening that waits for the first half and then rises evenly to 150:
    // at 0.75 half of the second half is done, which gives 75.
    EXPECT_EQ(kr::OpenCloseEffectControl::darkening_alpha(0.5f), 0);
    EXPECT_EQ(kr::OpenCloseEffectControl::darkening_alpha(0.75f), 75);
    EXPECT_EQ(kr::OpenCloseEffectControl::darkening_alpha(1.0f), 150);
    tovak::popcap::Control target;
    target.set_dimensions({400, 300});
    kr::OpenCloseEffectControl grow(target, true, {0, 0}, {150, 150}, 1.0f, {});
    grow.update(0.75f);
    EXPECT_FLOAT_EQ(grow.progress(), 0.75f);
    // A time of zero or less must not be divided by: the effect is done from the start, its
    // progress stays a finite number, and a later update does not start it again.
    for (const float time : {0.0f, -1.0f}) {
        kr::OpenCloseEffectControl none(target, false, {0, 0}, {150, 150}, time, {});
        EXPECT_TRUE(none.done()) << time;
        EXPECT_TRUE(std::isfinite(none.progress())) << time;
        none.update(0.1f);
        EXPECT_TRUE(none.done());
    }
}

namespace {

// The world gets its inventory before the map joins, so an opening map finds a panel controller to
// hold; world.shower counts the shows and hides it receives.
struct Map : ::testing::Test {
    Map()
    {
        world.enter();
        world.add_inventory();
        world.game->add_game_object(map);
    }
    JournalWorld world;
    std::shared_ptr<kr::GlobalMapGameObject> map = std::make_shared<kr::GlobalMapGameObject>();
};

} // namespace

TEST_F(Map, OpeningHoldsThePanelAndPostsClosingReleasesItOnce)
{
    map->open_map();
    EXPECT_TRUE(map->is_map_open());
    ASSERT_EQ(world.shower->shows.size(), 1u);
    EXPECT_EQ(world.shower->shows[0], (std::pair<int32_t, float>(1, 0.0f)));
    EXPECT_EQ(world.statistics.back(), "global_map&action=open");
    ASSERT_TRUE(map->map_control());
    EXPECT_FALSE(map->map_control()->is_visible()) << "hidden behind its opening";
    map->map_control()->request_close();
    map->update(0);
    EXPECT_FALSE(map->is_map_open());
    EXPECT_EQ(world.shower->hides, 1);
    // Passes when there is no effect or when the one left is still the opening; only a closing
    // effect fails it.
    EXPECT_FALSE(map->open_close_effect() && !map->open_close_effect()->opening()) << "no shrink of a hidden map";
    // The hold must be given back exactly once, since a second hide would end a hold that belongs
    // to someone else.
    map->update(0);
    EXPECT_EQ(world.shower->hides, 1);
}

// A window made anew while the map is open: the hold ends on the panel's controller of then.
TEST_F(Map, TheHoldEndsOnTheControllerOfTheRebuiltWindow)
{
    map->open_map();
    auto rebuilt = std::make_shared<CountingShower>();
    // Replaces the controller between the hold and its release. The map has to ask the inventory
    // for its controller when it closes; one remembered from the opening would get the hide
    // instead.
    world.inventory->set_show_controller(rebuilt);
    // Shown by hand, because a map still hidden behind its opening closes without a shrink.
    map->map_control()->set_visible(true);
    map->map_control()->request_close();
    map->update(0);
    EXPECT_EQ(rebuilt->hides, 1);
    EXPECT_EQ(world.shower->hides, 0);
    ASSERT_TRUE(map->open_close_effect());
    EXPECT_FALSE(map->open_close_effect()->opening()) << "closing a shown map shrinks it";
}

// A game without a map (the bonus replays) shows no map button, built before or after; nor does
// one before the map has a place or a chapter of its own to show (the bonus game's workshop).
TEST_F(Map, ADisabledMapShowsNoButtonUntilEnabled)
{
    auto shown = [](const kr::GlobalMapGameObject& m) {
        const tovak::popcap::Control& button = *m.button();
        return std::pair(button.is_visible(), button.is_enabled());
    };
    ASSERT_TRUE(map->button());
    EXPECT_EQ(shown(*map), std::pair(false, false)) << "no place on the map yet";
    // A chapter alone is enough to bring up the button, even with no place on the map yet.
    world.custom("set_global_map_chapter", {{"chapter", "A"}});
    EXPECT_EQ(shown(*map), std::pair(true, true));
    map->set_button_enabled(false);
    EXPECT_EQ(shown(*map), std::pair(false, false));
    map->set_button_enabled(true);
    EXPECT_EQ(shown(*map), std::pair(true, true));
    auto disabled = std::make_shared<kr::GlobalMapGameObject>();
    disabled->set_button_enabled(false);
    world.game->add_game_object(disabled);
    ASSERT_TRUE(disabled->button());
    EXPECT_EQ(shown(*disabled), std::pair(false, false));
}

TEST_F(Map, SavedFormsAndChapters)
{
    world.custom("set_global_map_chapter", {{"chapter", "A"}});
    // Version 1 holds the current scene first, empty here, and then the chapter.
    EXPECT_EQ(saved(*map), u32(1) + str("") + str("A"));
    // An action without a chapter leaves the old one instead of clearing it.
    world.custom("set_global_map_chapter", {});
    EXPECT_EQ(map->chapter(), "A");
    kr::GlobalMapGameObject loaded;
    load(loaded, u32(1) + str("A") + str(""));
    EXPECT_EQ(loaded.current_map_scene(), "A");
    load(loaded, u32(0) + str("hall"));
    EXPECT_EQ(loaded.chapter(), "") << "a version 0 form has no chapter";
    EXPECT_THROW(load(loaded, u32(2) + str("") + str("")), tovak::io::IOVersionException);
    const std::string whole = saved(*map);
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_ANY_THROW(load(loaded, whole.substr(0, n))) << n;
}
