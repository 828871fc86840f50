/*
 * Exercises the diary with its spots, its pages and its animation player, using stub pictures,
 * animations and fonts in place of loaded assets. Property nodes are loaded from XML text, and
 * spots attach to them by path. The page tests build a diary control over a game object, feed it
 * pointer events and read back the record shown, the statistics, the cursors and the screens it
 * pushed. The player tests advance time by hand and check state, scale and opacity. Several hooks
 * and the design mode flag are static or global, so the fixtures set them up and put them back
 * around each test.
 */
#include "game/play/journal/DiaryControl.h"

#include "app/WebStatistics.h"
#include "game/play/journal/DiaryGameObject.h"
#include "game/play/journal/DiarySpots.h"
#include "game/play/journal/PlayAnimScreen.h"

#include "game/engine/objects/MovieSceneObject.h"
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/logic/Actions.h"
#include "game/render/ImageRenderable.h"
#include "game/scripting/BaseScriptRegistration.h"
#include "game/scripting/ScriptHost.h"

#include "animation/Model.h"
#include "animation/render/AnimationRender.h"
#include "app/Configuration.h"
#include "media/ExtendedMemoryImage.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tests/game/play/journal/JournalFixture.h"
#include "tests/media/RendererFixture.h"
#include "tests/support/engine/objects/ObjectsHarness.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextMarkup.h"
#include "tovak/popcap/gui/TextRenderControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace journaltest;
using objectstest::opaque_image;
using objectstest::square_animation;

namespace {

// Spot nodes are loaded into this manager, while the page layout and the defaults go into the
// common one.
const std::string lang_id = "lang_property_manager_id";

// Pictures and animations by id, and the files the descriptions give.
class StubDiaryResources : public kr::DiaryResources {
public:
    // An id that was never registered gives null, so a test leaves a picture out simply by not
    // adding it to the map.
    std::shared_ptr<Sexy::Image> image(const std::string& id) override
    {
        const auto found = images.find(id);
        return found == images.end() ? nullptr : found->second;
    }
    std::shared_ptr<tovak::popcap::a3d::Animation> animation(const std::string& id) override
    {
        const auto found = animations.find(id);
        return found == animations.end() ? nullptr : found->second;
    }
    std::shared_ptr<Sexy::Font> font(const std::string&) override { return nullptr; }
    // An id without an entry gives an empty path, which stands for an animation that has no file.
    std::string file_path(const std::string& id) override
    {
        const auto found = files.find(id);
        return found == files.end() ? std::string() : found->second;
    }
    std::map<std::string, std::shared_ptr<Sexy::Image>> images;
    std::map<std::string, std::shared_ptr<tovak::popcap::a3d::Animation>> animations;
    std::map<std::string, std::string> files;
};

// 10 pixels a character, 30 a line.
class WideFont : public Sexy::Font {
public:
    // With these metrics a line of 12 characters measures 120 by 30, the size the alignment test
    // counts on.
    WideFont()
    {
        mAscent = 24;
        mHeight = 30;
    }
    // Both characters are ignored, so kerning never changes a width and a line is its character
    // count times 10.
    int CharWidthKern(wchar_t, wchar_t) const override { return 10; }
    // Nothing is painted because the text tests read the markup's position, not pixels.
    void DrawString(Sexy::Graphics*, int, int, const std::wstring&, const Sexy::Color&, const Sexy::Rect&) override {}
};

// Each name, whatever it is, gives a fresh WideFont, so text can be measured without font files.
class FixedFonts : public tovak::popcap::FontLoader {
public:
    std::shared_ptr<Sexy::Font> load(const std::string&) override { return std::make_shared<WideFont>(); }
};

// Reads the bits row by row with no range check, so x and y must lie inside the image.
uint32_t pixel(Sexy::MemoryImage& image, int x, int y) { return image.GetBits()[y * image.GetWidth() + x]; }

// The pixels a draw on a transparent canvas covers, as a box (left, top, right, bottom).
struct Box {
    // Right and bottom are one past the last covered pixel: a 20 by 10 picture at (15, 17) gives
    // {15, 17, 35, 27}.
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Box&) const = default;
};
template <class Draw>
Box drawn_box(int w, int h, Draw draw)
{
    // The canvas starts transparent, so a pixel with non-zero alpha afterwards was touched by the
    // draw.
    Sexy::MemoryImage canvas(w, h);
    {
        // The inner scope ends the Graphics before the pixels are read.
        Sexy::Graphics g(&canvas);
        draw(g);
    }
    // The box starts inside out, so the first covered pixel replaces all four edges; a right edge
    // still at -1 means nothing was drawn.
    Box box{w, h, -1, -1};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixel(canvas, x, y) >> 24) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    // An empty draw is turned into a plain zero box, so tests can compare with Box{} whatever the
    // canvas size.
    return box.right < 0 ? Box{} : box;
}

} // namespace

// Spots

TEST(DiarySpots, TimeSuffixesAndStillIds)
{
    // 65.25 seconds is 1 minute, 5 seconds and 25 hundredths. 3725 seconds is 62 minutes and 5
    // seconds, but the minutes wrap at the hour and give 2. 0.999 rounds to 100 hundredths without
    // carrying into the seconds.
    const std::pair<float, const char*> rows[] = {
        {65.25f, "1_5_25"}, {3725.0f, "2_5_0"}, {0.999f, "0_0_100"}, {0.0f, "0_0_0"}};
    for (const auto& [t, suffix] : rows)
        EXPECT_EQ(kr::A3DDiarySpot::time_suffix(t), suffix) << t;
    // The part after the records node becomes the file name, with its slash turned into an
    // underscore; a path without a records node has no base.
    EXPECT_EQ(kr::A3DDiarySpot::thumbnail_base("root/gui/diary/records/day1/photo"),
              "diary/animation_player/thumbs/day1_photo");
    EXPECT_EQ(kr::A3DDiarySpot::thumbnail_base("root/gui/diary/day1/photo"), "");

    JournalWorld world;
    world.load(lang_id, "<root/>");
    // Null resources are enough here, as the id comes from the node's path and the time.
    kr::A3DDiarySpot spot(nullptr);
    spot.attach(std::make_shared<tovak::popcap::PopCapPropertyHolder>("root/gui/diary/records/day1/photo", lang_id));
    EXPECT_EQ(spot.thumbnail_id(), "diary/animation_player/thumbs/day1_photo_0_0_0");
    // Attaching to another node recomputes the id; with no base left, just the time suffix
    // remains.
    spot.attach(std::make_shared<tovak::popcap::PopCapPropertyHolder>("root/gui/diary/day1/photo", lang_id));
    EXPECT_EQ(spot.thumbnail_id(), "_0_0_0");
}

TEST(DiarySpots, AFittedPictureIsDrawnInsideItsRectangle)
{
    JournalWorld world;
    world.load(lang_id, R"(<root><spot fit_in_rect="true" dimensions="100; 50"/></root>)");
    kr::ImageDiarySpot spot;
    // The picture is set before attaching, and must survive the attach for the draw below.
    spot.set_image(opaque_image(400, 400));
    spot.attach(std::make_shared<tovak::popcap::PopCapPropertyHolder>("root/spot", lang_id));
    EXPECT_EQ(spot.dimensions(), tovak::math::Dimensions2<int>(100, 50));
    // 400 by 400 fits into 100 by 50 at a scale of 1/8, giving 50 by 50. The spare 50 pixels of
    // width are split evenly, so the left edge is 10 + 25 = 35 and the right edge 85.
    EXPECT_EQ(drawn_box(200, 100, [&](Sexy::Graphics& g) { spot.draw(g, 10, 10); }), (Box{35, 10, 85, 60}));

    kr::ImageDiarySpot plain;
    EXPECT_EQ(plain.dimensions(), tovak::math::Dimensions2<int>(0, 0)) << "no picture";
    // Without a rectangle the spot takes its size from the picture and draws it unscaled at the
    // given point.
    plain.set_image(opaque_image(40, 30));
    EXPECT_EQ(plain.dimensions(), tovak::math::Dimensions2<int>(40, 30));
    EXPECT_EQ(drawn_box(200, 100, [&](Sexy::Graphics& g) { plain.draw(g, 5, 6); }), (Box{5, 6, 45, 36}));
}

TEST(DiarySpots, TextsHangFromTheirAlignmentPoint)
{
    struct Row {
        const char* h;
        const char* v;
        int x, y;
    };
    // The text is 120 by 30 and the point is (100, 100). Centre moves it left by 60 to 40, right
    // by 120 to -20; vertically, bottom lifts it by 30 to 70 and center by 15 to 85. A horizontal
    // "middle" is not a known alignment and stays at the left.
    const Row rows[] = {{"center", "top", 40, 100},  {"right", "bottom", -20, 70}, {"halign_right", "", -20, 100},
                        {"", "", 100, 100},          {"left", "top", 100, 100},    {"middle", "center", 100, 85},
                        {"center", "center", 40, 85}};
    for (const Row& row : rows) {
        kr::TextDiarySpot spot(std::make_shared<FixedFonts>());
        spot.set_font("diary");
        spot.set_text(L"ABCDEFGHIJKL");
        spot.set_h_align(row.h);
        spot.set_v_align(row.v);
        ASSERT_EQ(spot.dimensions(), tovak::math::Dimensions2<int>(120, 30));
        // The tiny canvas is enough: the draw is needed to place the markup, and its position is
        // what gets checked.
        Sexy::MemoryImage canvas(8, 8);
        Sexy::Graphics g(&canvas);
        spot.draw(g, 100, 100);
        EXPECT_EQ(spot.markup().position(), tovak::math::Point2<int>(row.x, row.y)) << row.h << "/" << row.v;
    }
}

TEST(DiarySpots, AStillWithoutAnimationDrawsNothingAndAnEmptyThumbOnlyItsFrame)
{
    auto resources = std::make_shared<StubDiaryResources>();
    resources->images["frame"] = opaque_image(20, 10);
    resources->animations["anim"] = square_animation(1.0f, false, 40, 40);

    kr::A3DDiarySpot none(resources);
    // A frame is given on purpose, to show that a missing animation stops the draw before the
    // frame.
    none.set_frame("frame");
    EXPECT_EQ(drawn_box(100, 100, [&](Sexy::Graphics& g) { none.draw(g, 0, 0); }), Box{}) << "not even the frame";

    kr::A3DDiarySpot empty(resources);
    empty.set_animation("anim");
    empty.set_frame("frame");
    empty.set_frame_offset({5, 7});
    empty.set_empty_thumb(true);
    // The frame lands at the draw point plus its offset, (10 + 5, 10 + 7), and keeps its own 20 by
    // 10 size.
    EXPECT_EQ(drawn_box(100, 100, [&](Sexy::Graphics& g) { empty.draw(g, 10, 10); }), (Box{15, 17, 35, 27}));
    // The empty thumb flag must keep the draw from making a still, even though the animation
    // exists.
    EXPECT_FALSE(empty.thumbnail());
}

TEST(DiarySpots, AStillTakesWhatItsNodeLacksFromThePlayersDefaults)
{
    JournalWorld world;
    // The defaults sit under the animation_player node of the common manager, apart from the nodes
    // the spots attach to.
    world.load(tovak::popcap::common_property_manager_id,
               R"(<root><common><diary><animation_player frame="frame" frame_offset="5; 7" empty_thumb="true"/>
                  </diary></common></root>)");
    world.load(lang_id, R"(<root><mine/><own empty_thumb="false" frame_offset="1; 2"/></root>)");
    auto resources = std::make_shared<StubDiaryResources>();
    resources->images["frame"] = opaque_image(20, 10);
    resources->animations["anim"] = square_animation(1.0f, false, 40, 40);
    kr::A3DDiarySpot spot(resources);
    // This node has no attributes, so the frame, its offset and the empty thumb flag can come from
    // the defaults alone.
    spot.attach(std::make_shared<tovak::popcap::PopCapPropertyHolder>("root/mine", lang_id));
    spot.set_animation("anim");
    EXPECT_TRUE(spot.frame());
    EXPECT_EQ(drawn_box(100, 100, [&](Sexy::Graphics& g) { spot.draw(g, 10, 10); }), (Box{15, 17, 35, 27}));
    EXPECT_FALSE(spot.thumbnail()) << "an empty thumb from the defaults";
    kr::A3DDiarySpot own(resources);
    // This node's false must win over the true in the defaults; merging the two the other way
    // round would leave the spot without a still.
    own.attach(std::make_shared<tovak::popcap::PopCapPropertyHolder>("root/own", lang_id));
    own.set_animation("anim");
    // The returned box is ignored; the draw is called because it is what makes the still.
    drawn_box(100, 100, [&](Sexy::Graphics& g) { own.draw(g, 10, 10); });
    EXPECT_TRUE(own.thumbnail()) << "its own value counts";
}

namespace {
// Takes the renderer from the base fixture, and serves as the base for the tests that write stills
// to disk.
struct DiaryStill : rendertest::RendererTest {};
} // namespace

TEST_F(DiaryStill, TheAnimationIsPosedFittedAndKeptAsAPicture)
{
    open(320, 240);
    auto resources = std::make_shared<StubDiaryResources>();
    resources->animations["anim"] = square_animation(1.0f, false, 40, 40);
    // A solid red map makes the animation's pixels easy to tell from the transparent margin around
    // it.
    resources->animations["anim"]->objects[0]->material.maps[0].set_image(
        std::shared_ptr<Sexy::Image>(rendertest::make_image(4, 4, [](int, int) { return 0xFFFF0000u; })));
    kr::A3DDiarySpot still(resources);
    still.set_animation("anim");
    still.set_dimensions({80, 40});
    // The 40 by 40 animation goes into 80 by 40 at the smaller of the scales 2 and 1, so it stays
    // 40 by 40 with (80 - 40) / 2 = 20 pixels free on either side.
    EXPECT_EQ(still.fitted_size(), tovak::math::Dimensions2<int>(40, 40));
    EXPECT_EQ(still.fit_offset(), tovak::math::Point2<int>(20, 0));
    Sexy::MemoryImage canvas(100, 100);
    Sexy::Graphics g(&canvas);
    still.draw(g, 0, 0);
    ASSERT_TRUE(still.thumbnail()) << "made in memory outside design mode";
    EXPECT_EQ(still.thumbnail()->GetWidth(), 80);
    EXPECT_EQ(still.thumbnail()->GetHeight(), 40);
    // The animation covers columns 20 to 59, so column 40 is inside it while 10 and 70 fall in the
    // margins.
    EXPECT_EQ(still.thumbnail()->get_pixel(40, 20).mRed, 255) << "the animation at its offset";
    EXPECT_EQ(still.thumbnail()->get_pixel(10, 20).mAlpha, 0);
    EXPECT_EQ(still.thumbnail()->get_pixel(70, 20).mAlpha, 0);
    // The pointer is kept so that the checks below compare identity: an equal picture made again
    // would fail them.
    const auto made = still.thumbnail();
    still.draw(g, 0, 0);
    EXPECT_EQ(still.thumbnail(), made) << "kept";
    still.set_time(0.5f);
    EXPECT_EQ(still.thumbnail(), made) << "a new time keeps the still made";
    still.set_dimensions({50, 50});
    EXPECT_FALSE(still.thumbnail()) << "new dimensions drop it";
}

namespace {

// Design mode in a working folder of its own, where the stills are written.
struct DesignStill : DiaryStill {
    // The old working folder is saved before the change, and design mode comes last, when relative
    // paths already lead into the temporary folder.
    void SetUp() override
    {
        DiaryStill::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        set_design_mode(true);
    }
    // Undoes SetUp in reverse. The working folder is restored here because the temporary one is
    // removed later, when the fixture's members are destroyed.
    void TearDown() override
    {
        set_design_mode(false);
        std::filesystem::current_path(previous);
        DiaryStill::TearDown();
    }
    // The configuration is shared by the whole process, so a test that turns the flag on must turn
    // it off again or later tests would run in design mode.
    static void set_design_mode(bool on)
    {
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", on);
        tovak::popcap::application_configuration().load_values();
    }
    testsupport::TempDir dir;
    std::filesystem::path previous;
};

} // namespace

TEST_F(DesignStill, ANewStillReplacesItsOwnStaleFileOnly)
{
    open(320, 240);
    // The folder is relative, so it falls inside the temporary working folder; it also ends with a
    // separator, as names are appended to it directly.
    const std::string folder = kr::A3DDiarySpot::thumbs_folder();
    // The first name has this spot's base with another time. The second merely begins with the
    // same letters, so a plain prefix match would wrongly delete it.
    for (const char* name : {"day1_photo_9_9_9.png", "day1_photo2_0_0_0.png"})
        testsupport::write_file(folder + name, "old");
    JournalWorld world;
    world.load(lang_id, "<root/>");
    auto resources = std::make_shared<StubDiaryResources>();
    resources->animations["anim"] = square_animation(1.0f, false, 40, 40);
    kr::A3DDiarySpot still(resources);
    still.attach(std::make_shared<tovak::popcap::PopCapPropertyHolder>("root/gui/diary/records/day1/photo", lang_id));
    still.set_animation("anim");
    Sexy::MemoryImage canvas(100, 100);
    Sexy::Graphics g(&canvas);
    // Drawing makes the still, writes it under the current time suffix and removes the stale file.
    still.draw(g, 0, 0);
    EXPECT_TRUE(still.thumbnail());
    EXPECT_FALSE(std::filesystem::exists(folder + "day1_photo_9_9_9.png")) << "its own stale still";
    EXPECT_TRUE(std::filesystem::exists(folder + "day1_photo2_0_0_0.png")) << "another spot's";
    EXPECT_TRUE(std::filesystem::exists(folder + "day1_photo_0_0_0.png")) << "the new still";
    // A leftover .part file would mean that the finished still was not moved into place.
    EXPECT_FALSE(std::filesystem::exists(folder + "day1_photo_0_0_0.png.part"));

    kr::A3DDiarySpot unnamed(resources);
    // This path has no records node, so its base is empty. An empty string is a prefix of every
    // name, and matching by it would clear the whole folder.
    unnamed.attach(std::make_shared<tovak::popcap::PopCapPropertyHolder>("root/gui/diary/day2", lang_id));
    unnamed.set_animation("anim");
    unnamed.draw(g, 0, 0);
    EXPECT_TRUE(std::filesystem::exists(folder + "day1_photo2_0_0_0.png")) << "an empty base deletes nothing";
}

TEST(DiarySpots, OnlyTheStaleStillOfItsOwnSpotIsDeleted)
{
    testsupport::TempDir dir;
    const std::string folder = dir.file("thumbs");
    // Each name misses the pattern in one way: a longer base, a time part that is not a number,
    // and another extension.
    for (const char* name : {"day1_photo2_0_0_0.png", "day1_photo_x_0_0.png", "day1_photo_0_0_0.txt"})
        testsupport::write_file(folder + "/" + name, "x");
    EXPECT_FALSE(kr::remove_stale_still(folder, "day1_photo")) << "only other spots' files and other names";
    // Now there is a file that does match, so the refusal of an empty base is tested against
    // something it could delete.
    testsupport::write_file(folder + "/day1_photo_1_5_25.png", "x");
    EXPECT_FALSE(kr::remove_stale_still(folder, ""));
    EXPECT_TRUE(std::filesystem::exists(folder + "/day1_photo_1_5_25.png"));
    // The result tells whether a file was deleted; the three near misses must still be there
    // afterwards.
    EXPECT_TRUE(kr::remove_stale_still(folder, "day1_photo"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/day1_photo_1_5_25.png"));
    for (const char* name : {"day1_photo2_0_0_0.png", "day1_photo_x_0_0.png", "day1_photo_0_0_0.txt"})
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + name)) << name;
    // A folder that does not exist gives false and does not throw.
    EXPECT_FALSE(kr::remove_stale_still(dir.file("none"), "day1_photo")) << "a missing folder";
}

// The diary

namespace {

struct DiaryPages : ::testing::Test {
    // Derived fixtures pass their own records XML or a record count; an empty records string
    // selects the default three nodes. The control is not built here, so a test can still change
    // resources or nodes before calling open().
    explicit DiaryPages(const std::string& records = "", int count = 7)
    {
        kr::DiaryGameObject::set_group_requests([](const std::string&, int32_t) {});
        // The hooks are static and these lambdas capture the fixture, so the destructor has to
        // clear them before the fixture is gone.
        kr::DiaryControl::set_resources_source([this] { return resources; });
        kr::DiaryControl::set_screen_pusher(
            [this](const std::shared_ptr<kr::PlayAnimScreen>& s) { pushed.push_back(s); });
        world.load(tovak::popcap::common_property_manager_id,
                   R"(<root><gui><diary exit_rect_pos="0; 600" exit_rect_dim="1024; 150" exit_rect_cursor="leave"
                        exit_rect_shine_image="shine" exit_rect_shine_pos="0; 590">
                        <side_1 position="100; 100" dimensions="400; 500"/>
                        <side_2 position="520; 100" dimensions="400; 500"/>
                        <records>)" +
                       (records.empty() ? R"(<r0 spots="image; text_1; text_2; a3d; video"/>
                                             <r1 spots="a3d"/><r3 spots="pages_counter"/>)"
                                        : records) +
                       R"(</records></diary></gui></root>)");
        // The still's rectangle comes from this manager, while the list of spots comes from the
        // common one.
        world.load(lang_id, R"(<root><gui><diary><records><r0><a3d position="10; 20" dimensions="100; 100"/></r0>
                                 </records></diary></gui></root>)");
        // The skin must exist before its value can be set; the counter's mask is read from it.
        tovak::popcap::Skin::create(nullptr);
        tovak::popcap::Skin::instance()->set_value("root/diary/pages_counter/@mask", L"%current_page%/%count_pages%");
        resources->animations["intro"] = square_animation(2.0f, false, 50, 50);
        resources->images["photo"] = opaque_image(60, 40);
        resources->images["shine"] = opaque_image(1024, 20);
        world.enter();
        world.game->add_game_object(diary);
        std::string names;
        // Builds a list such as "r0; r1; r2", which one action adds as separate records.
        for (int i = 0; i < count; ++i)
            names += (i ? "; r" : "r") + std::to_string(i);
        // With a count of zero the action is skipped altogether, which leaves the diary empty.
        if (count)
            world.custom("add_diary_record", {{"name", names}});
        // Each test begins at record 0, whatever page adding the records selected.
        diary->set_page_first_record(0);
        listener.add(tovak::popcap_game::logic::actions::set_cursor(), [this](const logic::BaseAction& a) {
            // The cast relies on the listener being registered for the set_cursor action alone.
            cursors.push_back(static_cast<const tovak::popcap_game::SetCursorEvent&>(a).cursor);
        });
        // Drops what the setup reported, so tests count events from open() onwards.
        world.statistics.clear();
    }
    ~DiaryPages() override
    {
        // The control goes first, while the skin, the hooks and the diary still exist. Left to
        // member destruction it would outlive the skin, as members are destroyed after this body.
        control.reset();
        tovak::popcap::Skin::destroy();
        kr::DiaryControl::set_resources_source(nullptr);
        kr::DiaryControl::set_screen_pusher(nullptr);
        kr::DiaryGameObject::set_group_requests(nullptr);
    }
    // Builds the control at the diary's current page. Anything the control reads while being
    // built, such as the background, has to be in place before this call.
    kr::DiaryControl& open()
    {
        control = std::make_unique<kr::DiaryControl>(diary.get());
        control->set_dimensions({1024, 768}); // the application's screen
        return *control;
    }
    // Needs open() first, since the control is null until then.
    void send(const tovak::popcap::events::Event& e) { control->process_event(e); }
    void move(int x, int y)
    {
        input.set_cursor_position({x, y});
        send(tovak::popcap::PositionEvent(input, 0, 0));
    }
    // The tests pass contact -1 for the mouse and 0 for a finger; the control treats a drag
    // differently for each.
    void press(int x, int y, int32_t contact)
    {
        input.set_cursor_position({x, y});
        send(tovak::popcap::SelectPressEvent(input, false, contact));
    }
    void release(int x, int y, int32_t contact)
    {
        input.set_cursor_position({x, y});
        send(tovak::popcap::SelectReleaseEvent(input, contact));
    }
    void set_lang(const std::string& xml) { world.load(lang_id, xml); }

    JournalWorld world;
    std::shared_ptr<StubDiaryResources> resources = std::make_shared<StubDiaryResources>();
    std::shared_ptr<kr::DiaryGameObject> diary = std::make_shared<kr::DiaryGameObject>();
    // Holds a raw pointer to the diary, so the diary must outlive it.
    std::unique_ptr<kr::DiaryControl> control;
    std::vector<std::shared_ptr<kr::PlayAnimScreen>> pushed;
    std::vector<std::string> cursors;
    tovak::popcap::Input input;
    // Declared after the world because it registers with the session's dispatcher; being destroyed
    // earlier, it lets go while the dispatcher still exists.
    logic::PacketActionRegistrator listener{&world.session.actions_dispatcher()};
};

// Zero records, for the case where there is nothing to show or turn to.
struct EmptyDiary : DiaryPages {
    EmptyDiary() : DiaryPages("", 0) {}
};

bool shown(const std::shared_ptr<tovak::popcap_game::gui::ButtonWithSpots>& button)
{
    return static_cast<const tovak::popcap::Control&>(*button).is_visible();
}

} // namespace

TEST_F(DiaryPages, SpreadsTurnByTwoAndReportTheirRecords)
{
    kr::DiaryControl& d = open();
    EXPECT_EQ(world.statistics, (std::vector<std::string>{"diary&records=r0;r1"}));
    EXPECT_FALSE(shown(d.prev_button()));
    EXPECT_TRUE(shown(d.next_button()));
    EXPECT_EQ(d.sides()[0]->position(), tovak::math::Point2<int>(100, 100));
    EXPECT_EQ(d.sides()[1]->position(), tovak::math::Point2<int>(520, 100));
    EXPECT_EQ(d.sides()[1]->dimensions(), tovak::math::Dimensions2<int>(400, 500));
    // Three turns go from 0 to 2, 4 and 6. With seven records the last spread holds r6 alone, and
    // the events number one for opening plus three for the turns.
    for (int i = 0; i < 3; ++i)
        d.next_pages();
    EXPECT_EQ(d.first_record(), 6u);
    EXPECT_EQ(world.statistics.back(), "diary&records=r6");
    EXPECT_EQ(world.statistics.size(), 4u);
    EXPECT_FALSE(shown(d.next_button()));
    EXPECT_TRUE(shown(d.prev_button()));
    EXPECT_EQ(diary->page_first_record(), 6) << "the diary reopens there";
    // At the last spread a turn changes nothing and must not report the same records again.
    d.next_pages();
    EXPECT_EQ(d.first_record(), 6u);
    EXPECT_EQ(world.statistics.size(), 4u) << "nothing to turn to";
    d.previous_pages();
    EXPECT_EQ(d.first_record(), 4u);
    EXPECT_EQ(world.statistics.back(), "diary&records=r4;r5");
}

TEST_F(DiaryPages, RecordsBuildTheirSpotsByKind)
{
    kr::DiaryControl& d = open();
    const auto& r0 = d.record(0);
    ASSERT_TRUE(r0);
    // Five kinds are listed, but the count stays at four because the video is skipped.
    ASSERT_EQ(r0->spots->size(), 4u) << "image, two texts and a still; a video builds nothing";
    auto it = r0->spots->begin();
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::ImageDiarySpot>((*it++)->spot));
    const auto text_1 = *it++;
    const auto text_2 = *it++;
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::TextDiarySpot>(text_1->spot));
    // A text without a key of its own gets one built from the record's and the spot's names, so
    // two texts in a record stay distinct.
    EXPECT_EQ(text_1->holder->value("text_key", ""), "root/diary/r0/@text_1");
    EXPECT_EQ(text_2->holder->value("text_key", ""), "root/diary/r0/@text_2");
    const auto still = *it;
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::A3DDiarySpot>(still->spot));
    EXPECT_EQ(still->side, 0u);
    EXPECT_EQ(still->rect.position(), tovak::math::Point2<int>(10, 20));
    // r0 and r1 each have one still, so each side of the spread gets one button.
    ASSERT_EQ(d.play_buttons()[0].size(), 1u) << "one play button a still, on a record shown the first time";
    ASSERT_EQ(d.play_buttons()[1].size(), 1u);
    // The button is a child of its page, so its position is relative to the page and not to the
    // screen.
    EXPECT_EQ(d.play_buttons()[0][0]->parent(), d.sides()[0].get());
    EXPECT_EQ(d.record(1)->spots->front()->side, 1u);
    EXPECT_FALSE(d.record(2)) << "records are loaded when first shown";

    d.next_pages();
    // r2 has no node in the XML, yet the record must still exist.
    EXPECT_TRUE(d.record(2));
    ASSERT_TRUE(d.record(3));
    ASSERT_EQ(d.record(3)->spots->size(), 1u);
    const auto counter = d.record(3)->spots->front();
    EXPECT_EQ(counter->side, 1u) << "record 3 sits on the right";
    EXPECT_EQ(counter->rect.position(), tovak::math::Point2<int>(0, 0)) << "no position outside design mode";
    // Record index 3 is page 4 when counted from one, out of seven records, put through the skin's
    // mask.
    EXPECT_EQ(std::dynamic_pointer_cast<kr::TextDiarySpot>(counter->spot)->markup().text(), L"4/7");
    // Turning replaces the buttons of both sides, and r2 on the left has no still.
    EXPECT_TRUE(d.play_buttons()[0].empty());
    d.previous_pages();
    // The record is already loaded, so its buttons must be built again from the kept spots,
    // without doubling.
    EXPECT_EQ(d.play_buttons()[0].size(), 1u) << "a record shown again gets its buttons again, once";
}

TEST_F(DiaryPages, APlayButtonSitsOnItsStillAndOpensThePlayer)
{
    kr::DiaryControl& d = open();
    const auto& button = d.play_buttons()[0][0];
    // The still starts at (10, 20) and is 100 by 100, so its centre is half of that further on;
    // the page's own offset of 100 does not enter.
    EXPECT_EQ(button->position(), tovak::math::Point2<int>(10 + 50, 20 + 50)) << "centred, the button of no size";
    button->on_click();
    // The pusher hook catches the screen instead of showing it, and the control must remember that
    // same screen.
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(d.player_screen(), pushed[0]);
    ASSERT_TRUE(pushed[0]->anim_control());
    EXPECT_EQ(pushed[0]->anim_control()->phrases_path(), "") << "an animation without a file has no subtitles";
}

namespace {
// Saving and loading do nothing; the test just needs a scene object that can carry a script
// wrapper.
struct ScriptObject : kr::LuaScriptSceneObject {
    using LuaScriptSceneObject::LuaScriptSceneObject;
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
};
} // namespace

TEST_F(DiaryPages, ARunningScriptedMiniGameOpensAtItsRecord)
{
    // The mini-game's record is named on the node that matches its script name, inside the scene's
    // lua_scripts.
    world.load("hall", R"(<root><scenes><hall><lua_scripts><puzzle diary_record="r4"/></lua_scripts>
                          </hall></scenes></root>)");
    // The script state has to exist before classes are registered in it and before the mini table
    // is defined.
    tovak::popcap_game::create_script_state();
    tovak::popcap_game::register_script_base_classes(tovak::popcap_game::lua_state());
    std::string error;
    ASSERT_TRUE(tovak::popcap_game::run_script_text("mini = { can_complete = function(self) return true end }", &error))
        << error;
    auto wrapper =
        std::make_shared<kr::LuaSceneMiniGameWrapper>(luabind::globals(tovak::popcap_game::lua_state())["mini"]);
    // The name ties the wrapper to its node, from which diary_record is read.
    wrapper->set_name("puzzle");
    auto object = std::make_shared<ScriptObject>("puzzle");
    object->set_script_wrapper(wrapper);
    world.hall->add_object(object);
    world.hall->update(0); // the object starts
    ASSERT_EQ(wrapper->diary_record(), "r4");
    // Record r4 is an even index and so opens its own spread; the jump is also stored in the
    // diary, replacing page 0.
    EXPECT_EQ(open().first_record(), 4u);
    EXPECT_EQ(diary->page_first_record(), 4);
    control.reset();
    wrapper->set_completed(true);
    // The earlier open left page 4 in the diary, so it is put back to 0; otherwise the next check
    // could not tell a jump from a remembered page.
    diary->set_page_first_record(0);
    EXPECT_EQ(open().first_record(), 0u) << "a completed one does not count";
    control.reset();
    // The scene, the object and the wrapper let go of the Lua table before the state is closed,
    // since a reference released after that would touch a closed state.
    world.hall->remove_object(object.get());
    object.reset();
    wrapper.reset();
    tovak::popcap_game::close_script_state();
}

TEST_F(DiaryPages, TouchSwipesTurnPagesAndMouseDragsNever)
{
    kr::DiaryControl& d = open();
    // The right page spans x from 520 to 920, so 700 lies on it, and moving 20 to the left turns
    // forward.
    press(700, 300, 0);
    release(680, 300, 0);
    EXPECT_EQ(d.first_record(), 2u) << "a swipe of 20 to the left on the right page";
    // Moving 19 pixels falls just short of the threshold of 20.
    press(700, 300, 0);
    release(681, 300, 0);
    EXPECT_EQ(d.first_record(), 2u) << "19 is an ordinary release";
    // The distance is far beyond the threshold and the direction is right for turning back; the
    // mouse contact alone rules it out.
    press(300, 300, -1);
    release(500, 300, -1);
    EXPECT_EQ(d.first_record(), 2u) << "a mouse drag";
    // The left page spans 100 to 500; moving 30 to the right there goes back from record 2 to 0.
    press(300, 300, 0);
    release(330, 300, 0);
    EXPECT_EQ(d.first_record(), 0u) << "to the right on the left page";
    EXPECT_FALSE(d.wants_close());
}

TEST_F(DiaryPages, TheExitRectangleSetsItsCursorOnceAndClosesOnARelease)
{
    kr::DiaryControl& d = open();
    // The rectangle covers y from 600 to 750. The moves go outside, in, within and out, so the
    // cursor is set once on entry and once on leaving, and the move inside adds nothing.
    move(500, 300);
    move(500, 650);
    move(510, 660);
    move(500, 300);
    EXPECT_EQ(cursors, (std::vector<std::string>{"leave", "normal"}));
    ASSERT_TRUE(d.exit_shine());
    EXPECT_EQ(d.exit_shine()->position(), tovak::math::Point2<float>(0, 590));
    // The pointer has been inside, but no update has run, and the shine changes with time alone.
    EXPECT_FLOAT_EQ(d.exit_shine()->alpha(), 0);
    move(500, 650);
    d.update(0.5f);
    EXPECT_NEAR(d.exit_shine()->alpha(), 0.5f, 0.01f) << "the shine fades in over a second under the pointer";
    // 0.5 plus 1.0 would pass full opacity, so the alpha is held at 1.
    d.update(1.0f);
    EXPECT_FLOAT_EQ(d.exit_shine()->alpha(), 1);
    move(500, 300);
    // Fading out takes as long as fading in: a quarter of a second takes 0.25 off.
    d.update(0.25f);
    EXPECT_NEAR(d.exit_shine()->alpha(), 0.75f, 0.01f);
    EXPECT_EQ(cursors, (std::vector<std::string>{"leave", "normal", "leave", "normal"}));
    release(500, 300, -1);
    EXPECT_FALSE(d.wants_close()) << "no background: outside the rectangle nothing closes";
    // The rectangle's top left corner counts as inside.
    release(0, 600, -1);
    EXPECT_TRUE(d.wants_close());
    EXPECT_FALSE(d.wants_close() && diary->diary_control()) << "the control never closes itself";
}

TEST_F(DiaryPages, AReleaseOnATransparentPixelOfTheBackgroundCloses)
{
    auto background = std::make_shared<Sexy::ExtendedMemoryImage>();
    background->Create(100, 100);
    std::fill(background->GetBits(), background->GetBits() + 100 * 100, 0xFFFFFFFFu);
    // Clears the single pixel at (50, 50); row 50 starts at 50 * 100.
    background->GetBits()[50 * 100 + 50] = 0;
    // The bits were written directly, so the image has to be told that they changed.
    background->BitsChanged();
    resources->images["diary/background"] = background;
    kr::DiaryControl& d = open();
    // Both releases lie outside the exit rectangle, so the pixel's alpha alone decides: opaque at
    // (20, 20), transparent at (50, 50).
    release(20, 20, -1);
    EXPECT_FALSE(d.wants_close());
    release(50, 50, -1);
    EXPECT_TRUE(d.wants_close());
}

// Design mode writes what the editor shows: the defaults nodes, a picture's size, a counter's place.
struct DesignDiary : DiaryPages {
    DesignDiary() : DiaryPages(R"(<r0 spots="image; text; pages_counter"><image image="photo"/></r0>)", 2)
    {
        // Loads the common manager again with a tree that also holds the counter's defaults,
        // before open() reads it.
        world.load(tovak::popcap::common_property_manager_id + std::string(""), common_xml());
        set_design_mode(true);
    }
    // Runs before the base destructor, so design mode is already off when the control is
    // destroyed.
    ~DesignDiary() override { set_design_mode(false); }
    static std::string common_xml()
    {
        return R"(<root><gui><diary><side_1 position="100; 100"/><side_2 position="520; 100"/><records>
                    <r0 spots="image; text; pages_counter"><image image="photo"/></r0></records></diary></gui>
                  <common><diary><default_page_counter_params_base position="150; 460"/></diary></common></root>)";
    }
    static void set_design_mode(bool on)
    {
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", on);
        tovak::popcap::application_configuration().load_values();
    }
    // A missing manager, node or attribute reads as "(none)", so a value that was not written
    // shows up in the failure message.
    std::string value(const std::string& manager, const std::string& path, const std::string& key)
    {
        const auto* m = tovak::popcap::property_manager(manager);
        const auto node = m ? m->find(path) : nullptr;
        const auto attribute = node ? node->find_property(key) : nullptr;
        return attribute ? attribute->value().str() : "(none)";
    }
};

TEST_F(DesignDiary, TheEditorsValuesAreWrittenIntoTheNodes)
{
    kr::DiaryControl& d = open();
    ASSERT_EQ(d.record(0)->spots->size(), 3u);
    // The node names the photo but gives no size, so the size of the 60 by 40 picture is filled
    // in.
    EXPECT_EQ(value(lang_id, "root/gui/diary/records/r0/image", "dimensions"), "60; 40") << "the picture's size";
    const std::string common = tovak::popcap::common_property_manager_id;
    EXPECT_EQ(value(common, "root/common/diary/default_record_params", "font_id"), "diary");
    EXPECT_EQ(value(common, "root/common/diary/default_record_params", "max_width"), "400");
    // This node existed with just a position; the missing width is added to it, and the position
    // checked below is kept.
    EXPECT_EQ(value(common, "root/common/diary/default_page_counter_params_base", "max_width"), "340");
    EXPECT_EQ(d.record(0)->spots->back()->rect.position(), tovak::math::Point2<int>(150, 460))
        << "in design mode a counter without a place takes the defaults node's";
    // The borrowed position is also written to the counter's own node, not merely used for
    // display.
    EXPECT_EQ(value(lang_id, "root/gui/diary/records/r0/pages_counter", "position"), "150; 460");
}

TEST_F(EmptyDiary, WithoutRecordsNoPageButtonAndNoEvent)
{
    kr::DiaryControl& d = open();
    EXPECT_FALSE(shown(d.prev_button()));
    EXPECT_FALSE(shown(d.next_button()));
    EXPECT_TRUE(world.statistics.empty());
}

// The semicolon separates two records, so this adds "a&b=c%d" and "e".
struct OddNames : DiaryPages {
    OddNames() : DiaryPages("", 0) { world.custom("add_diary_record", {{"name", "a&b=c%d; e"}}); }
};

TEST_F(OddNames, TheEventEncodesWhatWouldSplitIt)
{
    diary->set_page_first_record(0);
    // Clears what the setup reported, leaving the event from open() alone.
    world.statistics.clear();
    open();
    // Within a name &, = and % become %26, %3D and %25, while the semicolon between the names
    // stays as it is.
    EXPECT_EQ(world.statistics, (std::vector<std::string>{"diary&records=a%26b%3Dc%25d;e"}));
}

TEST(DiaryStatistics, NamesThatWouldSplitTheEventAreEncoded)
{
    EXPECT_EQ(tovak::popcap::encode_statistics_name("a&b=c%d"), "a%26b%3Dc%25d");
    // A name with none of these characters passes through unchanged.
    EXPECT_EQ(tovak::popcap::encode_statistics_name("plain"), "plain");
}

// The player

namespace {

struct Player : ::testing::Test {
    Player()
    {
        // Records each group with its on or off flag in call order; the hook is static and
        // captures the fixture, so the destructor clears it.
        kr::PlayAnimScreen::set_sound_pauser([this](int g, bool on) { pauses.emplace_back(g, on); });
    }
    ~Player() override { kr::PlayAnimScreen::set_sound_pauser(nullptr); }
    // As the widget manager steps a child before its parent.
    void step(kr::PlayAnimControl& c, float dt)
    {
        // The player has a parent just while it plays normally. While growing and after a skip it
        // is detached, and then the control's own update is what moves it.
        if (c.player()->parent())
            c.player()->update(dt);
        c.update(dt);
    }
    std::vector<std::pair<int, bool>> pauses;
};

} // namespace

TEST_F(Player, SubtitleFiles)
{
    EXPECT_EQ(kr::PlayAnimControl::phrases_file("anim/intro.a3d"), "anim/intro_phrases.bin");
    // The path is cut at its dot even when the dot belongs to a folder name, so "anim.two/intro"
    // keeps "anim"; without a dot there is no subtitle file.
    EXPECT_EQ(kr::PlayAnimControl::phrases_file("anim.two/intro"), "anim_phrases.bin");
    EXPECT_EQ(kr::PlayAnimControl::phrases_file("intro"), "");
}

TEST_F(Player, GrowsPlaysSkipsAndFadesOut)
{
    auto animation = square_animation(2.0f, false, 100, 100);
    ASSERT_FLOAT_EQ(animation->bounds_at(0).right - animation->bounds_at(0).left, 100);
    kr::PlayAnimScreen screen({1024, 768}, animation, "", {100, 200}, {50, 50});
    kr::PlayAnimControl& c = *screen.anim_control();
    const auto& render = c.player()->player();
    // Halfway through a growth of 0.25 seconds: the position is midway from (100, 200) to the
    // origin, and the scale midway from 50 / 100 = 0.5 to 1024 / 100 = 10.24, which is 5.37.
    step(c, 0.125f);
    float x = 0, y = 0;
    render->position(x, y);
    EXPECT_FLOAT_EQ(x, 50);
    EXPECT_FLOAT_EQ(y, 100);
    EXPECT_NEAR(render->scale(), 5.37f, 1e-5);
    EXPECT_EQ(render->color().mAlpha, 255);
    EXPECT_EQ(c.state(), 0u);
    EXPECT_FALSE(c.player()->parent());
    // The total of 0.255 seconds passes the end of the growth, so the player is attached to the
    // control and the skip button appears.
    step(c, 0.130f);
    EXPECT_EQ(c.state(), 1u);
    EXPECT_EQ(c.player()->parent(), &c);
    EXPECT_TRUE(static_cast<tovak::popcap::Control&>(*c.skip()).is_visible());
    while (render->time() < 1.0f)
        step(c, 0.05f);
    c.skip()->request_skip();
    // A step of no time is enough for the control to act on the request.
    step(c, 0.0f);
    EXPECT_EQ(c.state(), 2u);
    EXPECT_FALSE(c.player()->parent());
    EXPECT_FALSE(static_cast<tovak::popcap::Control&>(*c.skip()).is_visible());
    // The skip sets the end time, and the fade is measured from it.
    const float skipped = c.end_time();
    while (render->time() < skipped + 0.25f)
        step(c, 0.25f / 4);
    // A quarter of a second into a fade of half a second leaves about half of 255.
    EXPECT_NEAR(render->color().mAlpha, 128, 1);
    screen.update();
    EXPECT_FALSE(screen.closed());
    while (render->time() <= skipped + 0.5f)
        step(c, 0.1f);
    // The loop stops just past the end of the fade; one more step lets the control reach its final
    // state.
    step(c, 0.1f);
    EXPECT_EQ(c.state(), 4u);
    // Updating the screen drops its pointer to the control, and c is a plain reference, so this
    // share keeps the control alive.
    auto held = screen.anim_control();
    screen.update();
    EXPECT_TRUE(screen.closed());
    EXPECT_FALSE(screen.anim_control());
}

TEST_F(Player, AMissingAnimationFinishesAtOnceAndNoWidthKeepsTheScale)
{
    kr::PlayAnimScreen screen({1024, 768}, nullptr, "anim/none.a3d", {0, 0}, {50, 50});
    // With no animation, one update goes straight to the final state, skipping growth and fade,
    // and the screen then closes as usual.
    screen.anim_control()->update(0.01f);
    EXPECT_EQ(screen.anim_control()->state(), 4u);
    screen.update();
    EXPECT_TRUE(screen.closed());

    kr::PlayAnimScreen flat({1024, 768}, square_animation(2.0f, false, 0, 10), "", {0, 0}, {50, 50});
    // The growth scale divides by the animation's width, which is 0 here, so the scale must stay
    // at 1.
    flat.anim_control()->set_growth(0.5f);
    EXPECT_FLOAT_EQ(flat.anim_control()->player()->player()->scale(), 1.0f);
}

TEST_F(Player, TheGameSoundsPauseOnlyWithACurrentScene)
{
    JournalWorld world;
    logic::set_current_game_session(&world.session);
    // A session and a game exist, but no scene has been entered, so no group is paused.
    kr::PlayAnimScreen::set_game_sounds_paused(world.game.get(), true);
    EXPECT_TRUE(pauses.empty()) << "no current scene";
    world.enter();
    {
        kr::PlayAnimScreen screen({1024, 768}, nullptr, "", {0, 0}, {50, 50});
        screen.on_activated();
        screen.on_deactivated();
    }
    // Activating pauses three groups and deactivating resumes the same three in the same order,
    // six calls in all.
    EXPECT_EQ(pauses, (std::vector<std::pair<int, bool>>{
                          {-1, true}, {0, true}, {2, true}, {-1, false}, {0, false}, {2, false}}));
    // A null game is ignored, so the count stays at six.
    kr::PlayAnimScreen::set_game_sounds_paused(nullptr, true);
    EXPECT_EQ(pauses.size(), 6u);
}
