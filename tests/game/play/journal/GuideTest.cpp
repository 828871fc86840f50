/*
 * Follows the guide from its XML to the screen: reading chapters, keeping those of a game's
 * scenes, building page text, laying out and zooming pictures, and turning pages in the book that
 * a GuideGameObject opens. The parsing tests fill a GuideContent of their own, while the book
 * tests swap the shared kr::guide_chapters() through GuideOfChapters and run inside a
 * JournalWorld, whose statistics list shows what the book reported. Events are handed straight to
 * process_event and time is advanced by explicit update calls. The picture tests also change
 * process-wide state (current folder, resource manager, resources source), which GuidePictures
 * puts back when it goes out of scope.
 */
#include "game/play/journal/GuideContent.h"
#include "game/play/journal/GuideGameObject.h"
#include "game/play/journal/GuidePage.h"

#include "game/gui/base/ButtonWithSpots.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "tests/game/play/journal/JournalFixture.h"
#include "tovak/popcap/gui/ControlVisibilityChangeEffect.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/Skin.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace journaltest;
using Zoomed = kr::KRGuideControl::ZoomedImageControl;

// A null button counts as not shown, so a test can ask about a button that was never made without
// checking it first.
bool shown(const std::shared_ptr<tovak::popcap_game::gui::ButtonWithSpots>& button)
{
    return button && static_cast<const tovak::popcap::Control&>(*button).is_visible();
}

// The pages are default-made, with no lines and no pictures, and the scene stays unset. That is
// enough for tests that count and turn pages, and it means no picture has to be loaded.
kr::GuideChapter chapter_of(size_t pages, const std::wstring& title = L"c")
{
    kr::GuideChapter chapter;
    chapter.title = title;
    chapter.pages.resize(pages);
    return chapter;
}

// The run's guide replaced by the chapters given (as if read), restored afterwards.
struct GuideOfChapters {
    // The old content is copied in the initializer list, before the body overwrites it; that copy
    // is what the destructor puts back.
    explicit GuideOfChapters(std::vector<kr::GuideChapter> chapters) : before(kr::guide_chapters())
    {
        kr::guide_chapters().chapters = std::move(chapters);
        // A load on content already marked as loaded reads nothing, so the flag keeps a guide file
        // from replacing the chapters given here.
        kr::guide_chapters().loaded = true;
    }
    // Puts back the loaded flag along with the chapters, so the next test finds the guide as it
    // was, read or unread.
    ~GuideOfChapters() { kr::guide_chapters() = before; }
    kr::GuideContent before;
};

// The file mixes plain and awkward input: a second page with three pictures of which one has no
// src, a chapter with two titles, an element whose name merely begins with "page", and an empty
// chapter.
TEST(GuideContent, ChaptersTitlesLinesAndPictureIds)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("guide_en.xml");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // load opens the same path.
    std::ofstream(path) << R"(<xml><guide><c1><h2>The Hall</h2><page><ul><li>a</li><li>b</li><li>c</li></ul>)"
                           R"(<img src="hall_clock.png"/></page><page><ul><li>d</li></ul><img src="a.b.c.png"/>)"
                           R"(<img src="photo"/><img/></page></c1><c2><h2>x</h2><h2>Last</h2><pages/></c2><c3/>)"
                           R"(</guide></xml>)";
    kr::GuideContent content;
    content.load(path);
    ASSERT_EQ(content.chapters.size(), 3u);
    const kr::GuideChapter& hall = content.chapters[0];
    EXPECT_EQ(hall.scene, "c1") << "a chapter tells of the scene it is named after";
    EXPECT_EQ(hall.title, L"The Hall");
    ASSERT_EQ(hall.pages.size(), 2u);
    EXPECT_EQ(hall.pages[0].lines, (std::vector<std::wstring>{L"a", L"b", L"c"}));
    // A picture id is "guide/" followed by the src without its extension.
    EXPECT_EQ(hall.pages[0].images, (std::vector<std::string>{"guide/hall_clock"}));
    EXPECT_EQ(hall.pages[1].lines, (std::vector<std::wstring>{L"d"}));
    // The name is cut at the last dot alone, so "a.b.c.png" keeps "a.b.c", and "photo" without a
    // dot stays whole. The img without a src adds no id.
    EXPECT_EQ(hall.pages[1].images, (std::vector<std::string>{"guide/a.b.c", "guide/photo"}));
    EXPECT_EQ(content.chapters[1].title, L"Last") << "the last title wins";
    EXPECT_TRUE(content.chapters[1].pages.empty()) << "\"pages\" is no page";
    EXPECT_EQ(content.chapters[2].title, L"");

    // The file now holds a single chapter, so the three chapters still found below can only come
    // from the first load.
    std::ofstream(path) << "<xml><guide><c1/></guide></xml>";
    content.load(path);
    EXPECT_EQ(content.chapters.size(), 3u) << "a second load reads nothing";
    kr::GuideContent missing;
    missing.load(dir.file("none.xml"));
    EXPECT_TRUE(missing.chapters.empty());
    // A missing file still counts as loaded: the guide is then simply empty, and another load on
    // this content would not try again.
    EXPECT_TRUE(missing.loaded);
}

// Loads every prefix of a small guide, from the empty file to the whole text. The limits are what
// the whole text holds: two chapters, two pages in all and at most one picture on a page.
TEST(GuideContent, ACutFileReadsWhatItHoldsAndNeverMore)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("guide_en.xml");
    const std::string whole = R"(<xml><guide><c1><h2>T</h2><page><ul><li>a</li></ul><img src="p.png"/></page>)"
                              R"(</c1><c2><page/></c2></guide></xml>)";
    // The bound is inclusive, so the last round reads the uncut file. The cut length n is added to
    // each message to tell which prefix failed.
    for (size_t n = 0; n <= whole.size(); ++n) {
        std::ofstream(path, std::ios::trunc) << whole.substr(0, n);
        // A fresh object is needed in each round, because a loaded one would ignore the next file
        // and the later rounds would test nothing.
        kr::GuideContent content;
        EXPECT_NO_THROW(content.load(path)) << n;
        EXPECT_LE(content.chapters.size(), 2u) << n;
        EXPECT_LE(content.total_page_count(), 2) << n;
        for (const kr::GuideChapter& chapter : content.chapters)
            for (const kr::GuidePage& page : chapter.pages)
                EXPECT_LE(page.images.size(), 1u) << n;
    }
}

// Chapter, page and the number returned all count from zero. With 3, 2 and 4 pages, chapter 1 page
// 1 lies behind the three pages of chapter 0, so it is 3 + 1 = 4.
TEST(GuideContent, PageNumbersAcrossChapters)
{
    kr::GuideContent content;
    content.chapters = {chapter_of(3), chapter_of(2), chapter_of(4)};
    EXPECT_EQ(content.total_page_count(), 9);
    EXPECT_EQ(content.absolute_page_number(1, 1), 4);
    // The position -1, -1 stands for the contents. It gives 0, as does chapter 3, one past the
    // last, so a result of 0 does not by itself prove a valid position.
    EXPECT_EQ(content.absolute_page_number(-1, -1), 0);
    EXPECT_EQ(content.absolute_page_number(3, 0), 0);
    EXPECT_EQ(kr::GuideContent().total_page_count(), 0);
}

// A game's guide keeps the chapters of its scenario's scenes, in the guide's order; a game without
// scenes keeps them all.
TEST(GuideContent, TheChaptersOfTheScenesAGameHas)
{
    std::vector<kr::GuideChapter> chapters = {chapter_of(2, L"Hall"), chapter_of(1, L"Attic"),
                                              chapter_of(1, L"Workshop")};
    chapters[0].scene = "hall";
    chapters[1].scene = "attic";
    chapters[2].scene = "workshop";
    auto titles = [](const std::vector<kr::GuideChapter>& kept) {
        std::vector<std::wstring> out;
        for (const kr::GuideChapter& c : kept)
            out.push_back(c.title);
        return out;
    };
    // The scenes name attic before hall, yet Hall comes first because the guide's order decides.
    // "garden" has no chapter and is passed over.
    EXPECT_EQ(titles(kr::chapters_of_scenes(chapters, {"attic", "garden", "hall"})),
              (std::vector<std::wstring>{L"Hall", L"Attic"}));
    EXPECT_EQ(titles(kr::chapters_of_scenes(chapters, {"workshop"})), std::vector<std::wstring>{L"Workshop"});
    EXPECT_EQ(kr::chapters_of_scenes(chapters, {}).size(), 3u);
    // An empty scene list switches the filter off, but a list that matches no chapter leaves
    // nothing. The two cases must not be merged.
    EXPECT_TRUE(kr::chapters_of_scenes(chapters, {"garden"}).empty());
}

TEST(GuidePage, LinesAsADashedListWithEverySecondInTheOtherColour)
{
    // The tag holds eight hex digits with alpha first: 255 is ff, then red 0 is 00, green 128 is
    // 80 and blue 255 is ff. Without a colour the brackets stay empty, which the page text uses to
    // end a coloured run.
    EXPECT_EQ(kr::color_text_tag(Sexy::Color(0, 128, 255, 255)), "#color=(ff0080ff)");
    EXPECT_EQ(kr::color_text_tag(std::nullopt), "#color=()");
    const Sexy::Color other(0, 128, 255, 255);
    // The "\\n" is a backslash and an n in the text, not a line break character. Each line ends
    // with it, the last one too, and the colour is closed before it.
    EXPECT_EQ(kr::guide_page_text({L"a", L"b", L"c"}, other), L"- a\\n#color=(ff0080ff)- b#color=()\\n- c\\n");
    EXPECT_EQ(kr::guide_page_text({L"a"}, other), L"- a\\n");
    EXPECT_EQ(kr::guide_page_text({}, other), L"");
}

// A chapter of two pages has the indices 0 and 1, so 2 is the first bad one and 1 the last good
// one. The null resources and the empty click callback are enough here because the pages list no
// pictures.
TEST(GuidePage, APageIndexPastTheChapterRaises)
{
    JournalWorld world;
    const kr::GuideChapter chapter = chapter_of(2);
    EXPECT_THROW(kr::KRGuideControl::PageControl("root/p", nullptr, chapter, 2, {}), std::out_of_range);
    kr::KRGuideControl::PageControl page("root/p", nullptr, chapter, 1, {});
    EXPECT_TRUE(page.buttons().empty());
}

// Growing from nothing to full takes 0.25 s and shrinking back takes 1/6 s. Progress runs from 0
// to 1, and position and size are interpolated along it.
TEST(GuideZoom, GrowsInAQuarterShrinksInASixthAndAPressShrinksFromWhereItIs)
{
    Zoomed zoom(nullptr, {100, 100}, {20, 10}, {0, 0}, {220, 110});
    EXPECT_EQ(zoom.current(), (Zoomed::Rect{100, 100, 20, 10}));
    zoom.update(0.125f);
    EXPECT_FLOAT_EQ(zoom.progress(), 0.5f);
    // At progress 0.5 each value is halfway: x and y go from 100 to 0 and stand at 50, the width
    // is 20 + 200 / 2 = 120 and the height 10 + 100 / 2 = 60.
    EXPECT_EQ(zoom.current(), (Zoomed::Rect{50, 50, 120, 60}));
    EXPECT_EQ(zoom.backdrop_alpha(), 64);
    zoom.update(0.125f);
    EXPECT_EQ(zoom.state(), 1);
    EXPECT_EQ(zoom.current(), (Zoomed::Rect{0, 0, 220, 110}));

    tovak::popcap::Input input;
    // One event object is used twice on purpose. The first call marks it as handled, and the
    // second must then refuse it.
    const tovak::popcap::SelectPressEvent press(input, false, 0);
    EXPECT_TRUE(zoom.process_event(press).handled);
    EXPECT_EQ(zoom.state(), 2);
    EXPECT_FALSE(zoom.process_event(press).handled) << "a handled event is left alone";
    // Half of the 1/6 s shrink, so progress falls from 1 to 0.5; the tolerance takes up float
    // rounding.
    zoom.update(1.0f / 12);
    EXPECT_NEAR(zoom.progress(), 0.5f, 1e-5f);
    // The small surplus carries progress to zero even if rounding left a remainder after the first
    // half.
    zoom.update(1.0f / 12 + 1e-4f);
    EXPECT_TRUE(zoom.finished());

    // Here the press comes while the picture is still growing. The shrink starts from the progress
    // reached, without first growing to full or jumping to it.
    Zoomed early(nullptr, {0, 0}, {10, 10}, {0, 0}, {20, 20});
    early.update(0.125f);
    // A new event is needed, since the earlier one is already handled and would be ignored.
    tovak::popcap::SelectPressEvent again(input, false, 0);
    early.process_event(again);
    // The two updates end just before and just after 0.5 / 6 s, about 0.0833 s, which pins the
    // duration from both sides.
    early.update(0.5f / 6 - 1e-4f);
    EXPECT_FALSE(early.finished());
    early.update(2e-4f);
    EXPECT_TRUE(early.finished()) << "from progress 0.5 the shrink takes 0.5 / 6 s";
}

// A guide of three chapters with 3, 2 and 4 pages, nine in all, added to a game but not yet
// opened. The settings name no background picture, and a press on such a book closes it wherever
// it lands.
struct Book : ::testing::Test {
    Book()
    {
        world.load(tovak::popcap::common_property_manager_id,
                   R"(<root><gui><interface><guide><screen><chapters chapters_first_pos="400; 100" align="center"/>
                      </screen></guide></interface></gui></root>)");
        // The skin has to be created before a value can be set on its instance. The book fills
        // both placeholders of the indicator, giving texts such as "1/9".
        tovak::popcap::Skin::create(nullptr);
        tovak::popcap::Skin::instance()->set_value("root/guide/@pages_indicator", L"%current_page%/%total_pages%");
        world.game->add_game_object(guide);
    }
    ~Book() override
    {
        // The destructor body runs before the members are destroyed, so the guide is detached
        // while the skin and the world still exist.
        guide->detach();
        tovak::popcap::Skin::destroy();
    }
    // The reference is good until the guide lets go of its control, which it does in its update
    // once the book has closed.
    kr::KRGuideControl& open()
    {
        guide->open_guide();
        return *guide->guide_control();
    }
    // Steps the book through its widget in frames of the host's update interval, turned from
    // milliseconds into seconds. The slack of 1e-4 keeps rounding from adding a frame: at an
    // interval of 10 ms, 0.25 s would be 25 updates and not 26.
    static void frames(kr::KRGuideControl& book, float seconds)
    {
        const float frame = float(tovak::popcap::GuiHost::get().update_interval_ms()) / 1000.0f;
        for (float t = 0; t < seconds - 1e-4f; t += frame)
            book.widget()->Update();
    }
    // Makes a new event for each press, because a handled event is not taken again.
    void press(kr::KRGuideControl& book)
    {
        tovak::popcap::Input input;
        input.set_cursor_position({5, 5});
        book.process_event(tovak::popcap::SelectPressEvent(input, false, 0));
    }

    // Declared ahead of the world and the guide, so the chapters are in place before either is
    // built and are restored after both are gone.
    GuideOfChapters content{{chapter_of(3), chapter_of(2), chapter_of(4)}};
    JournalWorld world;
    std::shared_ptr<kr::GuideGameObject> guide = std::make_shared<kr::GuideGameObject>();
};

TEST_F(Book, NavigatesThePagesOfItsChaptersAndReportsEach)
{
    kr::KRGuideControl& book = open();
    // With no page remembered the guide opens on its contents, and that view is reported as an
    // action instead of a chapter and page.
    EXPECT_EQ(world.statistics.back(), "guide&action=open_contents");
    EXPECT_TRUE(shown(book.chapter_buttons().at(0)));
    EXPECT_FALSE(shown(book.contents_button()));
    EXPECT_FALSE(book.page_control());

    book.open_chapter(0);
    // Reports count chapters and pages from one, while open_chapter(), chapter() and page() count
    // from zero.
    EXPECT_EQ(world.statistics.back(), "guide&chapter=1&page=1");
    EXPECT_FALSE(shown(book.previous_button()));
    EXPECT_TRUE(shown(book.next_button()));
    EXPECT_FALSE(shown(book.chapter_buttons().at(0)));
    EXPECT_TRUE(book.page_control());
    // The indicator numbers pages across the whole guide and from one, so it shows the absolute
    // page number plus one.
    EXPECT_EQ(book.indicator_text(), L"1/9");

    book.open_chapter(2);
    // Going back from the first page of a chapter lands on the last page of the one before:
    // chapter 1, page index 1. Its absolute number is 3 + 1 = 4, shown as 5.
    book.previous_page();
    EXPECT_EQ(std::pair(book.chapter(), book.page()), std::pair(1, 1));
    EXPECT_EQ(book.indicator_text(), L"5/9");
    book.next_page();
    EXPECT_EQ(std::pair(book.chapter(), book.page()), std::pair(2, 0));
    // The guide object follows the book as pages turn. This copy outlives the book and is what a
    // later opening starts from.
    EXPECT_EQ(std::pair(guide->last_chapter(), guide->last_page()), std::pair(2, 0));
    // Opening a chapter goes to its first page, so three steps reach index 3, the last of its four
    // pages.
    book.open_chapter(2);
    for (int i = 0; i < 3; ++i)
        book.next_page();
    EXPECT_EQ(std::pair(book.chapter(), book.page()), std::pair(2, 3));
    EXPECT_FALSE(shown(book.next_button())) << "the last page of all";
    // Hiding the button is not the only guard: the call itself does nothing on the last page.
    book.next_page();
    EXPECT_EQ(book.page(), 3);
    book.open_contents();
    EXPECT_EQ(world.statistics.back(), "guide&action=open_contents");
    EXPECT_FALSE(book.page_control());
}

// The anchor "400; 100" is the middle of a button's upper edge, so its left side lies half its
// width before 400. The settings give no step between buttons, so the 25 is the book's own
// default, and the tops lie at 100, 125 and 150.
TEST_F(Book, ChapterButtonsCentredOnTheirAnchor)
{
    kr::KRGuideControl& book = open();
    ASSERT_EQ(book.chapter_buttons().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto& button = static_cast<const tovak::popcap::Control&>(*book.chapter_buttons()[i]);
        EXPECT_EQ(button.position().x(), 400 - button.dimensions().width() / 2);
        EXPECT_EQ(button.position().y(), 100 + 25 * int(i));
    }
}

TEST_F(Book, ClosesAfterItsFadeAndReopensOnTheSamePage)
{
    kr::KRGuideControl& book = open();
    book.on_attached();
    // Lets time pass after attaching, so that the press below meets a book that has been up for a
    // while.
    frames(book, 0.6f);
    book.open_chapter(1);
    press(book); // no background: a press anywhere closes
    // The fade is bracketed: 0.25 s after the press the book is still open, and by 0.55 s it has
    // closed.
    frames(book, 0.25f);
    EXPECT_FALSE(book.closed());
    frames(book, 0.3f);
    EXPECT_TRUE(book.closed());
    EXPECT_FALSE(book.is_visible());
    // Closing takes two steps. The book first reports itself closed, then the guide's update
    // releases it, so the reference must not be used after this call.
    guide->update(0);
    EXPECT_FALSE(guide->guide_control());
    EXPECT_EQ(world.statistics.back(), "guide&action=close");

    open();
    // Chapter index 1 and page index 0 were remembered through the close and are reported from
    // one.
    EXPECT_EQ(world.statistics.back(), "guide&chapter=2&page=1");
}

TEST_F(Book, AZoomedPictureTakesThePressAndShrinks)
{
    kr::KRGuideControl& book = open();
    book.on_attached();
    book.open_chapter(0);
    // Starts the zoom directly with a blank picture, from a 20 by 10 spot at 10, 10, so no page
    // picture or button is needed.
    book.zoom_image(std::make_shared<Sexy::MemoryImage>(200, 100), {10, 10}, {20, 10});
    ASSERT_TRUE(book.zoomed_image());
    tovak::popcap::Input input;
    const tovak::popcap::SelectPressEvent press(input, false, 0);
    // The same event goes to the picture first and then to the book. The picture marks it as
    // handled, which keeps the book from taking it as a press that closes.
    book.zoomed_image()->process_event(press);
    book.process_event(press);
    EXPECT_TRUE(book.is_visible()) << "the zoomed picture took the press";
    EXPECT_EQ(book.zoomed_image()->state(), 2);
    // Half a second is more than the longest shrink of 1/6 s, so the picture is finished. It is
    // the book's next update that drops it.
    book.zoomed_image()->update(0.5f);
    book.update(0);
    EXPECT_FALSE(book.zoomed_image()) << "released once shrunk";
}

TEST_F(Book, ARememberedPositionOutsideTheGuideOpensTheContents)
{
    // The chapters run from 0 to 2, so 5 is outside although page 0 would suit any of them. Both
    // parts of the position have to fit, or the guide falls back to the contents.
    guide->set_last_chapter(5);
    guide->set_last_page(0);
    kr::KRGuideControl& book = open();
    EXPECT_EQ(book.chapter(), -1);
    EXPECT_EQ(world.statistics.back(), "guide&action=open_contents");
    guide->set_last_chapter(1);
    guide->set_last_page(2);
    EXPECT_EQ(open().chapter(), -1) << "chapter 1 has two pages";
}

// Pictures of the game's resources at "data/gui/<id>.png": opaque, or with a transparent left half.
struct GuidePictures {
    GuidePictures()
    {
        // The folder is noted before it is changed, because the destructor has to go back to it.
        // The resources are found under the relative path "data", so the temporary folder must be
        // current before they are loaded.
        previous_folder = win32::current_folder();
        win32::set_current_folder(dir.path());
        manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        // Set before start, so that the manager begins with a thread count of zero.
        manager.set_thread_count(0);
        manager.start("", "", 2);
        tovak::popcap::set_group_resource_manager(&manager);
    }
    ~GuidePictures()
    {
        // The source captures this object, so it is removed first. The global manager pointer is
        // cleared before the manager releases its groups, and the old folder is restored before
        // the temporary one is deleted with the members, since Windows will not remove a current
        // folder.
        kr::KRGuideControl::set_resources_source(nullptr);
        tovak::popcap::set_group_resource_manager(nullptr);
        manager.release_all();
        win32::set_current_folder(previous_folder);
    }
    // An ASSERT that fails here leaves this helper only, and the calling test goes on.
    void picture(const std::string& id, int width, int height, bool left_half_clear = false)
    {
        ImageLib::Image image;
        ASSERT_TRUE(image.Create(width, height));
        // The pixels lie row by row, so i % width is the column. For a picture 200 wide with a
        // clear left half, columns 0 to 99 get zero alpha and 100 to 199 are opaque white.
        for (int i = 0; i < width * height; ++i)
            image.GetBits()[i] = left_half_clear && i % width < width / 2 ? 0u : 0xFFFFFFFFu;
        const std::string path = dir.file("data/gui/" + id + ".png");
        testsupport::write_file(path, "");
        ASSERT_TRUE(ImageLib::write_png(path, image));
    }
    // The tests write their pictures before they call this, since the descriptions are loaded
    // here. The source set below looks up the member each time it is asked.
    std::shared_ptr<tovak::popcap_game::GameResources> load()
    {
        resources = std::make_shared<tovak::popcap_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
        resources->load_descriptions();
        kr::KRGuideControl::set_resources_source([this] { return resources; });
        return resources;
    }

    // Declared first and so destroyed last, after the manager and the resources that were loaded
    // from it.
    testsupport::TempDir dir;
    std::string previous_folder;
    tovak::resources::GroupResourceManager manager;
    std::shared_ptr<tovak::popcap_game::GameResources> resources;
};

TEST(GuidePage, PicturesLaidOutByTheirCountsLayoutAndMissingOnesLeftOut)
{
    GuidePictures pictures;
    pictures.picture("guide/clock", 40, 30);
    pictures.picture("guide/chest", 40, 30);
    JournalWorld world;
    world.load(tovak::popcap::common_property_manager_id,
               R"(<root><p><images_arranger_2 button_dim="60; 40" rect_pos="100; 200" rect_dim="300; 100"
                    columns="2"/><images_arranger_3 button_dim="60; 40" rect_pos="0; 0" rect_dim="200; 300"
                    columns="-1" item_padding="0; 10"/></p></root>)");
    // The layout node is chosen by how many pictures a page lists, not by how many were found. The
    // first page lists two and finds one, and still uses images_arranger_2.
    const auto resources = pictures.load();
    kr::GuideChapter chapter = chapter_of(2);
    chapter.pages[0].images = {"guide/clock", "guide/none"};
    chapter.pages[1].images = {"guide/clock", "guide/chest", "guide/none"};
    std::vector<std::pair<int, int>> zooms;
    kr::KRGuideControl::PageControl two(
        "root/p", resources, chapter, 0,
        [&](const std::shared_ptr<Sexy::Image>& image, const tovak::math::Point2<int>& at,
            const tovak::math::Dimensions2<int>&) { zooms.emplace_back(image->GetWidth(), at.x()); });
    ASSERT_EQ(two.buttons().size(), 1u) << "the missing picture gets no button";
    const auto& button = static_cast<const tovak::popcap::Control&>(*two.buttons()[0]);
    EXPECT_EQ(button.dimensions(), tovak::math::Dimensions2<int>(60, 40)) << "the layout for two pictures";
    // The button is centred in its area: 200 + (100 - 40) / 2 = 230.
    EXPECT_EQ(button.position().y(), 230);
    two.on_image_click(*two.buttons()[0]);
    ASSERT_EQ(zooms.size(), 1u);
    // The click passes on the picture at its own width of 40, not at the 60 of its button.
    EXPECT_EQ(zooms[0].first, 40);

    kr::KRGuideControl::PageControl three("root/p", resources, chapter, 1, {});
    ASSERT_EQ(three.buttons().size(), 2u);
    const auto& first = static_cast<const tovak::popcap::Control&>(*three.buttons()[0]);
    const auto& second = static_cast<const tovak::popcap::Control&>(*three.buttons()[1]);
    EXPECT_EQ(first.position().x(), second.position().x()) << "\"columns\" -1 lays out one column";
    // One button height and the vertical padding: 40 + 10 = 50.
    EXPECT_EQ(second.position().y() - first.position().y(), 50);
}

TEST(GuideBook, APressOnAClearPixelOfTheBackgroundClosesOnAnOpaqueOneNot)
{
    GuidePictures pictures;
    // The picture is 200 wide with its left half clear, so the press at x 150 meets an opaque
    // pixel and the one at x 50 a clear one.
    pictures.picture("guide/background", 200, 100, true);
    GuideOfChapters content{{chapter_of(1)}};
    JournalWorld world;
    world.load(tovak::popcap::common_property_manager_id,
               R"(<root><gui><interface><guide><screen background="guide/background"/></guide></interface>
                  </gui></root>)");
    pictures.load();
    auto guide = std::make_shared<kr::GuideGameObject>();
    world.game->add_game_object(guide);
    guide->open_guide();
    kr::KRGuideControl& book = *guide->guide_control();
    book.on_attached();
    tovak::popcap::Input input;
    input.set_cursor_position({150, 50});
    book.process_event(tovak::popcap::SelectPressEvent(input, false, 0));
    EXPECT_FALSE(book.visibility_effect()->hiding) << "an opaque pixel";
    input.set_cursor_position({50, 50});
    book.process_event(tovak::popcap::SelectPressEvent(input, false, 0));
    // The effect turns to hiding at once, while the book counts as closed only after the fade.
    // Asking the effect saves running frames.
    EXPECT_TRUE(book.visibility_effect()->hiding) << "a clear pixel closes";
    guide->detach();
}

// The chapters have 2, 0, 1 and 0 pages. Page turns skip the empty ones in both directions, and
// opening an empty one directly shows the contents.
TEST(GuideBook, ChaptersWithoutPagesAreSteppedOverAndOpenTheContents)
{
    GuideOfChapters content{{chapter_of(2), chapter_of(0), chapter_of(1), chapter_of(0)}};
    JournalWorld world;
    auto guide = std::make_shared<kr::GuideGameObject>();
    world.game->add_game_object(guide);
    guide->open_guide();
    kr::KRGuideControl& book = *guide->guide_control();
    book.open_chapter(0);
    book.next_page();
    book.next_page();
    EXPECT_EQ(std::pair(book.chapter(), book.page()), std::pair(2, 0));
    // Chapter 3 follows but has no pages, so the book stays where it is instead of moving to a
    // chapter it cannot show.
    book.next_page();
    EXPECT_EQ(std::pair(book.chapter(), book.page()), std::pair(2, 0)) << "nothing after it has pages";
    book.previous_page();
    EXPECT_EQ(std::pair(book.chapter(), book.page()), std::pair(0, 1));
    EXPECT_NO_THROW(book.open_chapter(1));
    EXPECT_EQ(book.chapter(), -1);
    EXPECT_EQ(world.statistics.back(), "guide&action=open_contents");
    guide->detach();
}

// The control is still made for an empty guide, but opening it reports nothing, not even the
// contents, and page turns must cope with having no page to stand on.
TEST(GuideBook, AGuideWithoutChaptersSendsNothing)
{
    GuideOfChapters none{{}};
    JournalWorld world;
    auto guide = std::make_shared<kr::GuideGameObject>();
    world.game->add_game_object(guide);
    guide->open_guide();
    ASSERT_TRUE(guide->guide_control());
    EXPECT_TRUE(world.statistics.empty());
    guide->guide_control()->next_page();
    guide->guide_control()->previous_page();
    EXPECT_TRUE(world.statistics.empty());
    guide->detach();
}

} // namespace
