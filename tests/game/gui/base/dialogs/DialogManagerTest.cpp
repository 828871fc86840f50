// Dialogs read from property files: the manager's queue, its statistics events and its stored form,
// the control's page turns, skips and pointer input, the page's spots, timed fades, carried spots
// and sounds, and the design-mode page editing.
#include "game/gui/base/dialogs/DialogManager.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/dialogs/DialogControl.h"
#include "game/gui/base/dialogs/DialogPageButtonSpot.h"
#include "game/gui/base/dialogs/DialogPageSpot.h"
#include "game/gui/base/dialogs/DialogResources.h"

#include "properties/Properties.h"
#include "properties/PropertyManager.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/NamedProperties.h"
#include "resources/SplitList.h"
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Input.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace ui = tovak::popcap_game::gui;
using tovak::BasicStrDup;
using tovak::math::Point2;
using tovak::popcap::PropertyManagerSelecter;
using tovak::popcap_game::NamedProperties;
// The dialogs live in two property files. The common one holds pages, spots and timing, the
// language one holds fonts of some texts, so an edit of pages has to renumber both.
const char* const common = tovak::popcap::common_property_manager_id;
const char* const lang = tovak::popcap::lang_property_manager_id;

// A 10 x 10 square at its "position"; it takes a release when its node says "takes".
class SquareSpot : public ui::DialogPageSpot {
public:
    explicit SquareSpot(const ui::DialogSpotContext& c)
    {
        // The holder ends with the constructor. A holder that stays alive counts as an open view
        // of the dialog and would stop the page edits tested further down.
        tovak::popcap::PopCapPropertyHolder h(c.path, c.manager_id);
        // The number of the last page the spot lives on, counted from 1; 0 keeps it to the end of
        // the dialog. With the default of 1 a spot on a later page still lives through that page
        // but is not carried on.
        die_ = h.int_value("die_on_page", 1);
        set_deep_level(h.int_value("deep_level", 0));
        const Point2<int> p = h.position_value("position", Point2<int>(0, 0));
        set_position(p.x(), p.y());
        takes_ = h.bool_value("takes", false);
    }
    void draw(Sexy::Graphics&) override {}
    unsigned die_on_page() const override { return static_cast<unsigned>(die_); }
    bool hit_test(const Point2<int>& p) override
    {
        // The left and top edges belong to the square, the right and bottom ones do not: at 50; 50
        // it covers 50 to 59.
        return p.x() >= position().x() && p.x() < position().x() + 10 && p.y() >= position().y() &&
               p.y() < position().y() + 10;
    }
    // The click is counted before it is judged, so a test can tell a spot that refused a release
    // from one that was never offered it.
    bool on_click(const Point2<int>& p) override { return ++clicks, takes_ && hit_test(p); }
    // Counts the unloads, which shows on which page turn a carried spot is given up.
    void unload_resources() override { ++left; }
    int clicks = 0;
    int left = 0;

private:
    int die_ = 1;
    bool takes_ = false;
};

// Hands out no image, animation or font. The square spots need none, so the dialogs can run
// without any resource files.
class Resources : public ui::DialogResources {
public:
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    std::shared_ptr<Sexy::Image> image(const std::string&, bool) override { return nullptr; }
    std::shared_ptr<tovak::popcap::a3d::Animation> animation(const std::string&, bool) override { return nullptr; }
    std::shared_ptr<Sexy::Font> font(const std::string&, bool) override { return nullptr; }
    void unload(const std::string&, bool) override {}
};

// Writes down every list it runs: its size and the leaving flag during the run.
class Dispatcher : public ui::DialogPageActionDispatcher {
public:
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    // The flag is read during the run and stored beside the size, so a test can check the value
    // the actions themselves would see.
    void run_actions(const ActionList& actions) override { runs.push_back({actions.size(), leaving()}); }
    std::vector<std::pair<size_t, int32_t>> runs;
};

class Window : public tovak::popcap::GuiHost {
public:
    // Installs itself as the host for as long as it lives, and leaves no pointer to a dead window
    // behind.
    Window() { install(this); }
    ~Window() override { install(nullptr); }
    int width() const override { return 400; }
    int height() const override { return 300; }
    bool on_screen_editing_active() const override { return editing; }
    bool editing = false;
};

// A dialog's pages are page_1 to page_N, with N from pages_count; a page without a node of its own
// is still a page, such as page_3 of d3. Spots and actions are named in a list and described in
// child nodes of the same names. Tests refer to the dialogs by id and depend on these numbers, so
// a changed duration or lifetime here has to be followed there.
const std::string dialogs_xml = R"(<root><dialogs>
<d1 pages_count="1"><page_1 duration="1"/></d1>
<d2 pages_count="1"><page_1 duration="1"/></d2>
<d3 pages_count="3" deny_skip="2">
  <page_1><actions actions="go;more"/></page_1>
  <page_2 can_skip="false" duration="1"/>
</d3>
<d4 pages_count="4">
  <page_1 spots="color;text_2;video">
    <color die_on_page="3" actions="show_1"><show_1 start_time="1.234" show_time="0.5"/></color>
    <text_2 die_on_page="1"/>
  </page_1>
</d4>
<d5 pages_count="1"><page_1><sounds sounds="chime"><chime start_time="0" page_complete_on_play_over="true"/></sounds></page_1></d5>
<d6 pages_count="0"/>
<d10 pages_count="1"/>
<dt pages_count="1" input_transparancy="true" non_transparent_spots="true">
  <page_1 spots="color"><color position="50; 50" actions="show"><show show_time="0"/></color></page_1>
</dt>
<db pages_count="2"><page_2 spots="button"><button/></page_2></db>
<dn pages_count="1" input_transparancy="true"><page_1 input_transparancy="non_transparent"/></dn>
<dp pages_count="1"><page_1 input_transparancy="transparent"/></dp>
<dq pages_count="2">
  <page_1 spots="color"><color position="50; 50" takes="true" actions="show"><show show_time="0"/></color></page_1>
</dq>
<dc pages_count="3">
  <page_1 spots="color;text_2">
    <color die_on_page="0" actions="show;hide"><show start_time="0.5" show_time="1"/><hide start_time="2" hide_time="1" alpha="0.25"/></color>
    <text_2 die_on_page="3" deep_level="5" actions="show"><show show_time="1"/></text_2>
    <actions actions="leave"/><sounds sounds="chime"/>
  </page_1>
  <page_2 spots="text"><text actions="show"><show/></text><actions actions="leave"/></page_2>
</dc>
<e pages_count="3">
  <page_1 spots="text;c2"><text die_on_page="2"><page_2_actions actions="show"/></text><c2 die_on_page="0"/></page_1>
  <page_2 duration="2"><text/></page_2>
  <page_3 duration="3"/>
</e>
</dialogs>
<common><default_dialog pages_count="2"><page_1 duration="4"/></default_dialog></common></root>)";

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The files are written afresh for each test, so what one test edits in the properties
        // does not reach the next.
        testsupport::write_file(dir.file("common.xml"), dialogs_xml);
        testsupport::write_file(dir.file("lang.xml"),
                                "<root><dialogs><e><page_3><text font=\"f3\"/></page_3></e></dialogs>"
                                "<common><default_dialog><page_1><text font=\"fd\"/></page_1></default_dialog>"
                                "</common></root>");
        selecter = std::make_shared<PropertyManagerSelecter>();
        PropertyManagerSelecter::set_instance(selecter);
        selecter->add(common, dir.file("common.xml"));
        selecter->add(lang, dir.file("lang.xml"));
        // The name of a spot without its trailing number selects the maker: "text_2" is made by
        // "text" and "c2" by "c". "video" is left without a maker on purpose of the d4 test. The
        // makers are not removed in TearDown, and the lambda captures nothing, so one left behind
        // does not point into a dead fixture.
        for (const char* kind : {"color", "text", "c"})
            ui::register_dialog_page_spot_maker(
                kind, [](const ui::DialogSpotContext& c) { return std::make_shared<SquareSpot>(c); });
        ui::DialogManager::set_statistics_sink([this](const std::string& e) { events.push_back(e); });
    }
    void TearDown() override
    {
        // The sink and the question hook are static and hold the fixture's address; they have to
        // go before the fixture does.
        ui::DialogManager::set_statistics_sink({});
        ui::DialogManager::set_question_hook({});
        PropertyManagerSelecter::set_instance(nullptr);
    }
    // The reader is the fixture's own, and the callbacks point back into the fixture, so the
    // manager must not outlive the test.
    std::unique_ptr<ui::DialogManager> manager(bool design = false)
    {
        return std::make_unique<ui::DialogManager>([this] { ++started; }, reader,
                                                   [this](const std::string& id, bool) { return sound(id); }, design);
    }
    // Builds a control without a manager, so a test drives the pages itself through advance() and
    // next_page(). The start is counted from 0: 1 opens the dialog on page_2.
    std::unique_ptr<ui::DialogControl> control(const std::string& id, int start = 0)
    {
        return std::make_unique<ui::DialogControl>(
            resources, dispatcher, "root/dialogs/" + id, common, reader,
            [this](const std::string& id, bool) { return sound(id); }, false, start);
    }
    // A missing node and a missing property both read as "(none)", so a failed comparison shows
    // what was absent instead of crashing on a null pointer.
    std::string attribute(const char* manager, const std::string& path, const std::string& name)
    {
        const auto node = tovak::popcap::property_manager(std::string(manager))->find(path);
        const auto a = node ? node->find_property(name) : nullptr;
        return a ? a->value().str() : "(none)";
    }
    bool has_node(const char* manager, const std::string& path)
    {
        return tovak::popcap::property_manager(std::string(manager))->find(path) != nullptr;
    }

    // Declared first, so the host exists before the other members are made and is still installed
    // while they are destroyed.
    Window window;
    testsupport::TempDir dir;
    std::shared_ptr<PropertyManagerSelecter> selecter;
    std::shared_ptr<Resources> resources = std::make_shared<Resources>();
    std::shared_ptr<Dispatcher> dispatcher = std::make_shared<Dispatcher>();
    std::vector<std::string> events;
    std::vector<std::string> played;
    int32_t next_handle = 0; // 0: nothing plays
    int started = 0;
    // Turns a list such as "go;more" into one property set per name and ignores the two paths. The
    // number of actions in a run is thus the number of names in the list.
    ui::DialogActionsReader reader = [](const std::string& text, const std::string&, const std::string&,
                                        ui::DialogActionList& out) {
        std::vector<std::string> items;
        tovak::popcap_game::split_list(items, text);
        for (const std::string& item : items)
            out.push_back(std::make_shared<NamedProperties>(BasicStrDup(item)));
    };
    // Writes the request down, then returns whatever handle the test has set at that moment. A
    // test therefore sets next_handle before the update that starts the sound.
    int32_t sound(const std::string& id) { return played.push_back(id), next_handle; }
};

// Counts the calls of the hook, which tells a dialog that has ended from one that is merely
// finished and still current.
class Ended : public ui::DialogManager {
public:
    using DialogManager::DialogManager;
    void on_dialog_ended() override { ++ended; }
    int ended = 0;
};

TEST_F(Dialogs, TheManagerShowsOneDialogAtATimeAndReportsBeginAndEnd)
{
    Ended m({}, reader, {}, false);
    m.push_dialog(resources, dispatcher, "root/dialogs/d1", common);
    m.push_dialog(resources, dispatcher, "root/dialogs/d2", common);
    // The begin is reported at the push, for d2 as well, although it still has to wait behind d1.
    EXPECT_EQ(events, (std::vector<std::string>{"dialog&base=root/dialogs/d1&action=begin",
                                                "dialog&base=root/dialogs/d2&action=begin"}));
    // The first update puts d1 on show, the second uses up its second, the third notices that the
    // page is complete. Only a fourth one lets go of the finished control, reports the end and
    // shows d2.
    m.update(0);
    m.update(1.0f);
    EXPECT_FALSE(m.dialog_finished());
    m.update(0);
    EXPECT_TRUE(m.dialog_finished());
    ASSERT_TRUE(m.current_dialog());
    EXPECT_EQ(m.current_dialog()->dialog_path(), "root/dialogs/d1");
    m.update(0);
    EXPECT_EQ(events.back(), "dialog&base=root/dialogs/d1&action=end");
    EXPECT_EQ(m.ended, 1);
    ASSERT_TRUE(m.current_dialog());
    EXPECT_EQ(m.current_dialog()->dialog_path(), "root/dialogs/d2");

    events.clear();
    // Neither this push of a text dialog nor clear() reports an event: the list stays empty even
    // after another update, with no end for the d2 that was on show.
    m.push_text_dialog(resources, "root/dialogs/d1", common, "root/texts/@hi");
    m.clear();
    EXPECT_FALSE(m.current_dialog());
    EXPECT_TRUE(m.queue().empty());
    m.update(0);
    EXPECT_TRUE(events.empty()) << events.front();
}

TEST_F(Dialogs, WhileThePropertiesAreEditedOnScreenTheDialogStandsStill)
{
    auto m = manager();
    m->push_dialog(resources, nullptr, "root/dialogs/d1", common);
    m->update(0);
    window.editing = true;
    // Five seconds would be more than enough for the one-second page, yet its elapsed time stays
    // at 0 while the editor is active.
    m->update(5);
    m->update(0);
    EXPECT_FALSE(m->dialog_finished());
    EXPECT_EQ(m->current_dialog()->pages().front()->elapsed(), 0.0f);
    window.editing = false;
    m->update(1);
    m->update(0);
    EXPECT_TRUE(m->dialog_finished());
}

TEST_F(Dialogs, IdsAreEncodedInTheirEvents)
{
    auto m = manager();
    m->push_dialog(resources, nullptr, "root/a&b=c%d", common);
    // The id contains the very characters that separate the fields of an event. Encoded as %26,
    // %3D and %25 they cannot be taken for another field; the slash is left as it is.
    EXPECT_EQ(events.back(), "dialog&base=root/a%26b%3Dc%25d&action=begin");
}

TEST_F(Dialogs, ADialogWithoutPagesEndsAtTheNextUpdateAndBlocksNoInput)
{
    Ended m({}, reader, {}, false);
    m.push_dialog(resources, nullptr, "root/dialogs/d6", common);
    m.update(0);
    ASSERT_TRUE(m.current_dialog());
    tovak::popcap::Input input;
    // With no page there is nothing that could swallow the release, even while the control is
    // still current.
    EXPECT_FALSE(m.current_dialog()->process_event(tovak::popcap::SelectReleaseEvent(input, -1)).handled);
    EXPECT_TRUE(m.dialog_finished());
    m.update(0);
    EXPECT_FALSE(m.current_dialog());
    EXPECT_EQ(m.ended, 1);
    // A start page past the last page leaves none either.
    auto c = control("d1", 1);
    EXPECT_TRUE(c->has_no_pages());
    int finished = 0;
    c->set_on_finished([&] { ++finished; });
    // A second advance after the end must not call the callback again.
    c->advance(0);
    c->advance(0);
    EXPECT_EQ(finished, 1);
}

std::string stored(const ui::DialogManager& m)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    m.save(out);
    return buf.str();
}

// Four bytes, lowest first. The shift is done on the unsigned value, so negative numbers work too:
// -2 becomes FE FF FF FF.
std::string le(int32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

// Lets the library write the two null references, so the expected forms below do not depend on how
// it stores them.
std::string null_references()
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    tovak::io::save_shared_ptr(out, std::shared_ptr<ui::DialogResources>());
    tovak::io::save_shared_ptr(out, std::shared_ptr<ui::DialogPageActionDispatcher>());
    return buf.str();
}

// The expected bytes of one queued request with null resources and dispatcher and no replaced
// spots: version, references, dialog id, manager id, spots, start page. The strings are preceded
// by their length; 26 is that of the manager id.
std::string request(const std::string& id, int32_t page, int32_t version = 1)
{
    std::string s =
        le(version) + null_references() + le(int32_t(id.size())) + id + le(26) + "common_property_manager_id";
    // From version 1 on the spots are stored as a block of their own, here its version 1 and four
    // empty tables. Version 0 had a single string in that place, here an empty one.
    s += version >= 1 ? le(1) + le(0) + le(0) + le(0) + le(0) : le(0);
    return s + le(page);
}

TEST_F(Dialogs, TheStoredQueueResumesTheShownDialogAtItsPage)
{
    Ended m({}, reader, {}, false);
    m.push_dialog(nullptr, nullptr, "root/dialogs/d4", common);
    m.update(0);
    m.push_dialog(nullptr, nullptr, "root/dialogs/d1", common);
    // Page indices count from 0, so two turns bring d4 from page_1 to page_3.
    m.current_dialog()->next_page();
    m.current_dialog()->next_page();
    ASSERT_EQ(m.current_dialog()->current_page_index(), 2);
    const std::string form = stored(m);
    // Version 0, one waiting request, then a byte that says whether a shown dialog follows, and
    // that dialog as a request whose start page is the page it had reached.
    EXPECT_EQ(form,
              le(0) + le(1) + request("root/dialogs/d1", 0) + std::string(1, '\1') + request("root/dialogs/d4", 2));

    Ended loaded({}, reader, {}, false);
    std::stringbuf buf(form);
    tovak::io::IStream in(&buf);
    loaded.load(in);
    events.clear();
    // The loaded manager shows d4 at this update and calls its end hook once on the way. No begin
    // is reported, as that happened when the dialog was first pushed.
    loaded.update(0);
    EXPECT_EQ(loaded.ended, 1);
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(loaded.current_dialog());
    EXPECT_EQ(loaded.current_dialog()->dialog_path(), "root/dialogs/d4");
    // The index still counts from the start of the dialog, while pages() holds only what is left:
    // page_3 and page_4.
    EXPECT_EQ(loaded.current_dialog()->current_page_index(), 2);
    ASSERT_EQ(loaded.current_dialog()->pages().size(), 2u);
    EXPECT_EQ(loaded.current_dialog()->pages().front()->path(), "root/dialogs/d4/page_3");
    ASSERT_EQ(loaded.queue().size(), 1u);
    EXPECT_EQ(loaded.queue().front().dialog_id, "root/dialogs/d1");

    // A finished dialog is over: nothing of it is stored.
    Ended one({}, reader, {}, false);
    one.push_dialog(nullptr, nullptr, "root/dialogs/d1", common);
    one.update(0);
    // d1 has one page, so this turn finishes it. The manager still holds the control, but the byte
    // for a shown dialog must be 0.
    one.current_dialog()->next_page();
    ASSERT_TRUE(one.dialog_finished());
    EXPECT_EQ(stored(one), le(0) + le(0) + std::string(1, '\0'));
}

TEST_F(Dialogs, OlderAndOddStoredFormsLoadAndNewerOnesAreRefused)
{
    struct Case {
        std::string form;
        size_t queued;
        bool version_error;
    };
    const std::string none(1, '\0');
    // In the first form a negative number stands where the count is expected, and the real count
    // of 1 follows it. The second holds a version 0 request with a string in place of the spot
    // tables and a start page of -3; the string is read past and leaves no replacements. The last
    // two have a queue version and a request version one above the known ones.
    const Case cases[] = {
        {le(0) + le(-2) + le(1) + request("root/dialogs/d1", 0) + none, 1, false},
        {le(0) + le(1) + le(0) + null_references() + le(15) + "root/dialogs/d1" + le(26) +
             "common_property_manager_id" + le(4) + "gone" + le(-3) + none,
         1, false},
        {le(1) + le(0) + none, 0, true},
        {le(0) + le(1) + request("root/dialogs/d1", 0, 2) + none, 0, true},
    };
    for (const Case& c : cases) {
        ui::DialogManager m({}, reader, {}, false);
        std::stringbuf buf(c.form);
        tovak::io::IStream in(&buf);
        if (c.version_error) {
            EXPECT_THROW(m.load(in), tovak::io::IOVersionException);
            continue;
        }
        ASSERT_NO_THROW(m.load(in));
        ASSERT_EQ(m.queue().size(), c.queued);
        EXPECT_EQ(m.queue().front().dialog_id, "root/dialogs/d1");
        EXPECT_TRUE(ui::changeable_spots_empty(m.queue().front().changeable_spots));
        EXPECT_EQ(m.queue().front().start_page, 0) << "a negative page reads as the first";
    }
}

TEST_F(Dialogs, EveryTruncationOfAStoredQueueIsRefusedCleanly)
{
    ui::DialogManager m({}, reader, {}, false);
    ui::DialogChangeableSpots spots;
    spots.set_text("text", "root/texts/@a");
    spots.set_animation("a3d", "walk");
    // The longest request goes first and becomes the shown dialog, so its tables lie near the end
    // of the form and d1 lies before them.
    m.push_dialog(nullptr, nullptr, "root/dialogs/d4", common, &spots);
    m.push_dialog(nullptr, nullptr, "root/dialogs/d1", common);
    m.update(0);
    const std::string form = stored(m);
    for (size_t n = 0; n < form.size(); ++n) {
        ui::DialogManager loaded({}, reader, {}, false);
        std::stringbuf buf(form.substr(0, n));
        tovak::io::IStream in(&buf);
        // The spot tables alone would only leave a failed stream. The manager has to turn that
        // into an exception, or half a queue would pass for a whole one.
        EXPECT_THROW(loaded.load(in), tovak::Exception) << n;
    }
    ui::DialogManager loaded({}, reader, {}, false);
    std::stringbuf buf(form);
    tovak::io::IStream in(&buf);
    loaded.load(in);
    // Before the first update the dialog that was on show is simply the front of the queue, with
    // its replaced spots, and d1 is behind it.
    ASSERT_EQ(loaded.queue().size(), 2u);
    EXPECT_EQ(loaded.queue().front().changeable_spots.animations().at("a3d"), "walk");
    // A count the bytes cannot hold is refused before anything is read for it.
    std::stringbuf huge(le(0) + le(100000) + std::string(8, '\0'));
    tovak::io::IStream in_huge(&huge);
    EXPECT_THROW(loaded.load(in_huge), tovak::io::Failure);
}

TEST_F(Dialogs, TheControlTurnsPagesBySkipsAndCompletionRunningEachPagesActionsOnce)
{
    auto c = control("d3");
    int finished = 0;
    c->set_on_finished([&] { ++finished; });
    tovak::popcap::Input input;
    input.set_cursor_position({100, 100});
    // The tests use a release and a context press as the two ways to skip a page; both go through
    // the same checks of the control.
    const tovak::popcap::SelectReleaseEvent release(input, -1);
    const tovak::popcap::ContextPressEvent context(input, false);
    c->advance(1.0f);
    c->process_event(release);
    EXPECT_EQ(c->current_page_index(), 0) << "skips are denied for two seconds";
    // Now 2.1 seconds have passed, more than the deny_skip of 2.
    c->advance(1.1f);
    EXPECT_TRUE(c->process_event(release).handled);
    EXPECT_EQ(c->current_page_index(), 1);
    ASSERT_EQ(dispatcher->runs.size(), 1u);
    // Two actions, from "go;more", and the leaving flag is set while they run.
    EXPECT_EQ(dispatcher->runs[0], (std::pair<size_t, int32_t>{2, 1}));
    c->process_event(release);
    c->process_event(context);
    EXPECT_EQ(c->current_page_index(), 1) << "page 2 may not be skipped";
    // A page that may not be skipped still ends by its duration. The turn comes with the advance
    // after the one that completes it.
    c->advance(1.0f);
    c->advance(0);
    EXPECT_EQ(c->current_page_index(), 2);
    c->process_event(context);
    // The index one past the last page, 3 of 3, marks the finished dialog.
    EXPECT_EQ(c->current_page_index(), 3);
    EXPECT_EQ(finished, 1);
    const size_t runs = dispatcher->runs.size();
    c->process_event(release);
    c->next_page();
    EXPECT_EQ(dispatcher->runs.size(), runs) << "the last page is left once";
    EXPECT_EQ(finished, 1);

    // Starting on the second of three pages leaves two to show.
    EXPECT_EQ(control("d3", 1)->pages().size(), 2u);
    tovak::popcap::PopCapPropertyHolder("root/dialogs/d1", common)
        .properties()
        ->find_property("pages_count")
        ->set_value("30");
    // The count in the properties is capped at 25 pages, so a typing error there cannot make
    // thousands of them.
    EXPECT_EQ(control("d1")->pages().size(), 25u);
}

TEST_F(Dialogs, PointerInputIsSwallowedByTheTransparencyOfPageDialogAndSpots)
{
    // Declared before the lambda, which moves the one cursor of this input and sends a position
    // event built from it.
    tovak::popcap::Input input;
    auto handled = [&](ui::DialogControl& c, Point2<int> at) {
        input.set_cursor_position(at);
        return c.process_event(tovak::popcap::PositionEvent(input, 0, 0)).handled;
    };
    auto dt = control("dt");
    // The spot's show action has to run before the spot can swallow anything.
    dt->advance(0);
    // The dialog lets input through, but its spots do not: 55; 55 lies in the square from 50 to 59
    // and is swallowed, 150; 150 lies outside and passes.
    EXPECT_TRUE(handled(*dt, {55, 55}));
    EXPECT_FALSE(handled(*dt, {150, 150}));
    auto dn = control("dn");
    // A page's own setting wins over the dialog's: dn is transparent as a whole, but its page says
    // it is not. In dp it is the other way round, with a dialog that says nothing.
    EXPECT_TRUE(handled(*dn, {150, 150}));
    auto dp = control("dp");
    EXPECT_FALSE(handled(*dp, {150, 150}));
    // With no setting at all a dialog swallows pointer input anywhere, not just over a spot.
    EXPECT_TRUE(handled(*control("d1"), {150, 150}));
}

TEST_F(Dialogs, AReleaseASpotTakesTurnsNoPage)
{
    auto c = control("dq");
    // Gives the page one and a half seconds in three updates, so that the spot is on show when the
    // first release comes.
    for (int i = 0; i < 3; ++i)
        c->advance(0.5f);
    tovak::popcap::Input input;
    input.set_cursor_position({55, 55});
    c->process_event(tovak::popcap::SelectReleaseEvent(input, -1));
    // The page owns the spot and the turn below may destroy it, so the pointer is used only before
    // that turn.
    auto* spot = static_cast<SquareSpot*>(c->pages().front()->spots().at("color").get());
    EXPECT_EQ(spot->clicks, 1);
    EXPECT_EQ(c->current_page_index(), 0);
    // Outside the square the spot declines the release, which is then free to turn the page.
    input.set_cursor_position({150, 150});
    c->process_event(tovak::popcap::SelectReleaseEvent(input, -1));
    EXPECT_EQ(c->current_page_index(), 1);
}

TEST_F(Dialogs, ALaterPagesButtonIsNotLiveBeforeItsPageIsShown)
{
    auto c = control("db");
    ASSERT_EQ(c->pages().size(), 2u);
    // All pages and their spots are made together with the control, so the button of page_2 exists
    // while page_1 is on show. Without a parent it is not part of the window, and no click can
    // find it.
    auto* button = dynamic_cast<ui::DialogPageButtonSpot*>(c->pages().back()->spots().at("button").get());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->button().parent(), nullptr) << "no click on page 1 reaches page 2's button";
    c->next_page();
    c->advance(0);
    // This button has no show action, so it stays without a parent even on its own page.
    EXPECT_EQ(button->button().parent(), nullptr) << "nor before its show";
}

TEST_F(Dialogs, TimedActionsFadeSpotsAndSpotsLiveOnToTheirLastPage)
{
    auto c = control("d4");
    ui::DialogPage& page = *c->pages().front();
    EXPECT_EQ(page.spots().count("video"), 0u) << "a kind without a maker makes no spot";
    const NamedProperties& show = page.timed_actions().at("color").front();
    std::string text;
    show.get_text(BasicStrDup(std::string("start_time")), text);
    // Times are brought to two decimals when the action is read: 1.234 becomes 1.23 and 0.5
    // becomes 0.50. The alpha, which the file does not give, is filled in as 1.00.
    EXPECT_EQ(text, "1.23");
    show.get_text(BasicStrDup(std::string("show_time")), text);
    EXPECT_EQ(text, "0.50");
    show.get_text(BasicStrDup(std::string("alpha")), text);
    EXPECT_EQ(text, "1.00");
    const std::shared_ptr<ui::DialogPageSpot> color = page.spots().at("color");
    // Just short of the start at 1.23, so the fade has not begun.
    page.update(1.2f);
    EXPECT_EQ(color->alpha(), 0.0f);

    auto fresh = control("d4");
    ui::DialogPage& first = *fresh->pages().front();
    // A shared pointer of the test's own keeps the spot alive after its pages are gone, so that
    // the unloads can still be counted at the end.
    const auto spot = std::static_pointer_cast<SquareSpot>(first.spots().at("color"));
    // This lands exactly on the start time. Half of the 0.5 seconds then gives alpha 0.5, and the
    // other half 1.
    first.update(1.23f);
    first.update(0.25f);
    EXPECT_FLOAT_EQ(spot->alpha(), 0.5f);
    first.update(0.25f);
    EXPECT_FLOAT_EQ(spot->alpha(), 1.0f);

    fresh->next_page();
    // The front of pages() is always the page on show, since a page that is left is taken off.
    // References to the earlier page must not be used after next_page().
    ui::DialogPage& second = *fresh->pages().front();
    // A carried spot goes by its old page and name together, which keeps it apart from a spot
    // called "color" on the new page. text_2 has a die_on_page of 1 and is not taken along.
    ASSERT_EQ(second.spots().count("page_1_color"), 1u);
    EXPECT_EQ(second.spots().count("page_1_text_2"), 0u);
    // The file has no such node. Carrying the spot to a page makes one under the spot, where
    // actions for that page have their place.
    EXPECT_TRUE(has_node(common, "root/dialogs/d4/page_1/color/page_2_actions"));
    fresh->advance(0);
    EXPECT_FLOAT_EQ(spot->alpha(), 1.0f) << "a carried spot keeps its alpha";
    fresh->next_page();
    ui::DialogPage& third = *fresh->pages().front();
    ASSERT_EQ(third.spots().count("page_1_color"), 1u);
    EXPECT_TRUE(has_node(common, "root/dialogs/d4/page_1/color/page_3_actions"));
    // Page 3 is the last one for this spot, so it keeps its resources until that page is left. The
    // turn to page 4 unloads it, exactly once.
    EXPECT_EQ(spot->left, 0);
    fresh->next_page();
    EXPECT_EQ(spot->left, 1);
    EXPECT_EQ(fresh->pages().front()->spots().count("page_1_color"), 0u);
}

TEST_F(Dialogs, EachPageDrawsWhatItCarriesOnUnderItsOwnSpots)
{
    auto c = control("dc");
    ui::DialogPage& first = *c->pages().front();
    const auto color = first.spots().at("color"), words = first.spots().at("text_2");
    // Three seconds cover both timed actions of the color, the last of which ends at 2 + 1.
    c->advance(3);
    c->next_page();
    c->advance(0);
    ui::DialogPage& second = *c->pages().front();
    const auto text = second.spots().at("text");
    // The dim of page 1 under page 2's words; a higher deep level still goes above.
    EXPECT_EQ(second.draw_order(), (std::vector<std::shared_ptr<ui::DialogPageSpot>>{color, text, words}));
    c->next_page();
    c->advance(0);
    // The text of page 2 was not carried on, which leaves only the two spots from page 1.
    EXPECT_EQ(c->pages().front()->draw_order(), (std::vector<std::shared_ptr<ui::DialogPageSpot>>{color, words}));
}

TEST_F(Dialogs, ADialogStartedOnALaterPageHasWhatItsEarlierPagesCarryAsTheyLeftIt)
{
    for (const int start : {1, 2}) {
        auto c = control("dc", start);
        // The page count of 3 less the skipped pages.
        ASSERT_EQ(c->pages().size(), size_t(3 - start));
        ui::DialogPage& page = *c->pages().front();
        EXPECT_EQ(page.path(), "root/dialogs/dc/page_" + std::to_string(start + 1));
        // The earlier pages are not in pages(), yet their lasting spots are here under the same
        // names as after a normal turn.
        ASSERT_EQ(page.spots().count("page_1_color"), 1u) << start;
        ASSERT_EQ(page.spots().count("page_1_text_2"), 1u) << start;
        const auto color = page.spots().at("page_1_color"), words = page.spots().at("page_1_text_2");
        c->advance(0);
        // The spot's actions on page 1 are taken as completed: shown to full alpha by 1.5 seconds,
        // then faded from 2 to 3 seconds down to 0.25. A resumed dialog thus looks as it did when
        // it was stored.
        EXPECT_FLOAT_EQ(color->alpha(), 0.25f) << "shown, then hidden to a quarter";
        EXPECT_FLOAT_EQ(words->alpha(), 1.0f);
        EXPECT_FALSE(color->is_dead());
        EXPECT_EQ(page.spots().count("page_2_text"), 0u) << "page 2's words end with their page";
        // Page 2 has a text of its own, which goes between the carried spots as it would after a
        // normal turn.
        if (start == 1)
            EXPECT_EQ(page.draw_order(),
                      (std::vector<std::shared_ptr<ui::DialogPageSpot>>{color, page.spots().at("text"), words}));
    }
    // Both rounds of the loop share the dispatcher and the list of sounds, so these two checks
    // after it cover both starts.
    EXPECT_TRUE(dispatcher->runs.empty()) << "the earlier pages' leaving actions ran when they were left";
    EXPECT_TRUE(played.empty()) << "and their sounds played then";
}

TEST_F(Dialogs, ACompletingSoundEndsThePageWhenItStopsOrWhenNothingPlays)
{
    // Handle 0 means that no sound was started, and the page must not wait for an end that will
    // never come. With 7 it waits until the next update finds the sound no longer playing.
    for (const int32_t handle : {0, 7}) {
        next_handle = handle;
        // The list belongs to the fixture and still has the sound of the first round in it.
        played.clear();
        auto c = control("d5");
        ui::DialogPage& page = *c->pages().front();
        page.update(0);
        EXPECT_EQ(played, std::vector<std::string>{"chime"});
        if (handle != 0) {
            EXPECT_FALSE(page.is_complete());
            page.update(0); // handle 7 never played here: it has stopped
        }
        EXPECT_TRUE(page.is_complete()) << handle;
    }
}

TEST_F(Dialogs, PagePathsParseByWholeNumbers)
{
    int32_t number = -1;
    std::string rest;
    EXPECT_TRUE(ui::parse_page_path("root/dialogs/d/page_12/text", "root/dialogs/d/page_", number, rest));
    // All digits are taken, 12 and not 1, and whatever follows them is the rest.
    EXPECT_EQ(number, 12);
    EXPECT_EQ(rest, "/text");
    // The prefix matches but no digit follows. That still counts as a page path, with number 0,
    // which is no page since pages count from 1.
    EXPECT_TRUE(ui::parse_page_path("root/dialogs/d/page_x", "root/dialogs/d/page_", number, rest));
    EXPECT_EQ(number, 0);
    EXPECT_FALSE(ui::parse_page_path("root/dialogs/e/page_1", "root/dialogs/d/page_", number, rest));
    bool drop = false;
    // The index is that of the page, counted from 0, and the flag tells a deletion from an
    // insertion. A new page at index 1 pushes page_2_actions to page_3_actions; the leading page_1
    // is part of the place and is not touched.
    EXPECT_EQ(ui::renumber_page_actions("r/page_1/text/page_2_actions/show", 1, false, drop),
              "r/page_1/text/page_3_actions/show");
    EXPECT_EQ(ui::renumber_page_actions("r/page_1/text/page_3_actions", 1, true, drop), "r/page_1/text/page_2_actions");
    EXPECT_FALSE(drop);
    // Actions meant for the deleted page itself have no new number, so the caller is told through
    // drop to remove them.
    ui::renumber_page_actions("r/page_1/text/page_2_actions", 1, true, drop);
    EXPECT_TRUE(drop);
}

class PageEditing : public Dialogs {
protected:
    void SetUp() override
    {
        Dialogs::SetUp();
        // Answers every question with yes and counts it, so a test can see whether the user would
        // have been asked. TearDown of the base takes the hook away again.
        ui::DialogManager::set_question_hook([this](const std::string&, const std::string&) { return ++asked, true; });
    }
    std::unique_ptr<Ended> shown(const std::string& id)
    {
        // The last argument turns on design mode, which the page menu and the edits are for.
        // Resources and dispatcher are null, as nothing here is drawn or run.
        auto m = std::make_unique<Ended>(ui::DialogManager::StartedCallback(), reader, ui::DialogSoundPlayer(), true);
        m->push_dialog(nullptr, nullptr, "root/dialogs/" + id, common);
        m->update(0);
        return m;
    }
    int asked = 0;
};

TEST_F(PageEditing, TheMenuOffersPageEditsOnThePagesOfTheShownDialogOnly)
{
    auto m = shown("e");
    // Only the path of a page itself gets the two items: not a spot below it, not page_0, since
    // pages count from 1, and not a page of a dialog that is not on show.
    for (const auto& [path, offered] : std::vector<std::pair<std::string, bool>>{{"root/dialogs/e/page_2", true},
                                                                                 {"root/dialogs/e/page_2/text", false},
                                                                                 {"root/dialogs/e/page_0", false},
                                                                                 {"root/dialogs/d1/page_1", false}}) {
        std::vector<std::string> items;
        m->page_menu_items(path, items);
        const std::vector<std::string> expected =
            offered ? std::vector<std::string>{"Insert Page", "Delete Page"} : std::vector<std::string>{};
        EXPECT_EQ(items, expected) << path;
    }
    // The command checks the path for itself and does not rely on the menu having offered it;
    // there is not even a question.
    m->page_menu_command("Insert Page", "root/dialogs/e/page_2/text");
    EXPECT_EQ(asked, 0);
    m->page_menu_command("Insert Page", "root/dialogs/e/page_2");
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(m->insert_request());
    // page_2 is index 1. After the yes the edit is only noted down; the next update carries it
    // out.
    EXPECT_EQ(m->insert_request()->page_index, 1);
    EXPECT_EQ(m->insert_request()->dialog_path, "root/dialogs/e");
}

TEST_F(PageEditing, InsertingAPageRenumbersPagesActionsAndLifetimesThenRestarts)
{
    auto m = shown("e");
    m->page_menu_command("Insert Page", "root/dialogs/e/page_2");
    // The new page 2 takes the place of the old one, so old page 2 becomes 3 and old page 3
    // becomes 4.
    m->update(0);
    EXPECT_FALSE(m->insert_request());
    EXPECT_EQ(attribute(common, "root/dialogs/e", "pages_count"), "4");
    EXPECT_EQ(attribute(common, "root/dialogs/e/page_3", "duration"), "2");
    EXPECT_EQ(attribute(common, "root/dialogs/e/page_4", "duration"), "3");
    // The font from the language file has moved with its page, from page_3 to page_4.
    EXPECT_EQ(attribute(lang, "root/dialogs/e/page_4/text", "font"), "f3");
    EXPECT_FALSE(has_node(lang, "root/dialogs/e/page_3/text"));
    // The text lived up to the old page 2, which is now page 3, so its lifetime grows with it. The
    // 0 of c2 is no page number and stays.
    EXPECT_EQ(attribute(common, "root/dialogs/e/page_1/text", "die_on_page"), "3");
    EXPECT_EQ(attribute(common, "root/dialogs/e/page_1/c2", "die_on_page"), "0");
    EXPECT_TRUE(has_node(common, "root/dialogs/e/page_1/text/page_3_actions"));
    EXPECT_EQ(attribute(common, "root/dialogs/e/page_1/text/page_3_actions", "actions"), "show");
    EXPECT_FALSE(has_node(common, "root/dialogs/e/page_1/text/page_2_actions"));
    ASSERT_TRUE(m->current_dialog());
    EXPECT_EQ(m->current_dialog()->pages().size(), 4u) << "restarted with the new count";
}

TEST_F(PageEditing, DeletingAPageDropsItsNodesAndKeepsTheLastPage)
{
    auto m = shown("e");
    m->page_menu_command("Delete Page", "root/dialogs/e/page_2");
    m->update(0);
    EXPECT_EQ(attribute(common, "root/dialogs/e", "pages_count"), "2");
    // The node of page 2 now holds what page 3 had: its duration here, and its font in the
    // language file below.
    EXPECT_EQ(attribute(common, "root/dialogs/e/page_2", "duration"), "3");
    EXPECT_FALSE(has_node(common, "root/dialogs/e/page_3"));
    EXPECT_FALSE(has_node(common, "root/dialogs/e/page_1/text/page_2_actions"));
    // The text was to last through the deleted page and now ends on the page before it.
    EXPECT_EQ(attribute(common, "root/dialogs/e/page_1/text", "die_on_page"), "1");
    EXPECT_EQ(attribute(lang, "root/dialogs/e/page_2/text", "font"), "f3");

    auto one = shown("d10");
    // With the control gone no view of the dialog is open, so the refusal comes from the count of
    // pages alone.
    one->clear();
    EXPECT_FALSE(one->delete_page({"root/dialogs/d10", common, 0}));
    EXPECT_EQ(attribute(common, "root/dialogs/d10", "pages_count"), "1");
}

TEST_F(PageEditing, AMissingDialogIsMadeFromTheDefaultOnlyInDesignMode)
{
    auto plain = manager(false);
    // Outside design mode a missing dialog still gets a control, with a single page, and the
    // default of two pages is not used.
    plain->push_dialog(nullptr, nullptr, "root/dialogs/made", common);
    plain->update(0);
    EXPECT_EQ(plain->current_dialog()->pages().size(), 1u) << "the template's one page";
    plain->clear();

    // In design mode the default dialog is copied under the new id, in the common file and the
    // language file alike.
    auto m = shown("new");
    EXPECT_EQ(attribute(common, "root/dialogs/new", "pages_count"), "2");
    EXPECT_EQ(attribute(common, "root/dialogs/new/page_1", "duration"), "4");
    EXPECT_EQ(attribute(lang, "root/dialogs/new/page_1/text", "font"), "fd");
    EXPECT_EQ(m->current_dialog()->pages().size(), 2u);
}

// After a Yes, an edit that does not happen says why in the log, and its request is forgotten.
TEST_F(PageEditing, EveryStopAfterAYesIsLoggedAndForgotten)
{
    // The cases, each one Yes and the update after it.
    const auto only_page = [this] {
        auto m = shown("d10");
        m->page_menu_command("Delete Page", "root/dialogs/d10/page_1");
        m->update(0);
        return m;
    };
    // The view is opened after the yes and lives until the lambda returns, so it is open during
    // the update that would do the edit.
    const auto view_open = [this] {
        auto m = shown("e");
        m->page_menu_command("Insert Page", "root/dialogs/e/page_2");
        tovak::popcap::PopCapPropertyHolder view("root/dialogs/e/page_2", common);
        m->update(0);
        return m;
    };
    // The text starts with a digit, but a count has to be a number as a whole; reading it as 3
    // would renumber the pages by a guess.
    const auto not_a_number = [this] {
        auto m = shown("e");
        tovak::popcap::property_manager(std::string(common))
            ->find("root/dialogs/e")
            ->find_property("pages_count")
            ->set_value("3 pages");
        m->page_menu_command("Insert Page", "root/dialogs/e/page_2");
        m->update(0);
        return m;
    };
    const auto gone = [this] {
        auto m = shown("e");
        m->page_menu_command("Delete Page", "root/dialogs/e/page_3");
        m->clear(); // the dialog ends before the update
        m->update(0);
        return m;
    };
    struct Case {
        const char* name;
        // Returns the manager so that the checks at the end can look at what is still waiting in
        // it.
        std::function<std::unique_ptr<Ended>()> run;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"only page", only_page, "dialog root/dialogs/d10: page 1 not deleted: the dialog's only page"},
        {"view open", view_open, "dialog root/dialogs/e: page 2 not inserted: a view of the dialog is open"},
        {"not a number", not_a_number,
         "dialog root/dialogs/e: page 2 not inserted: its \"pages_count\" is not a whole number"},
        {"gone", gone, "dialog root/dialogs/e: page 3 not deleted: the dialog is no longer shown"},
    };
    // The cases share one set of properties, and not_a_number leaves its "3 pages" behind. The
    // cases after it start from that value.
    for (const Case& c : cases) {
        const std::string log = testsupport::log_of([&c] { c.run(); });
        EXPECT_NE(log.find(c.line), std::string::npos) << c.name << "\n" << log;
    }
    // What the stops leave: nothing changed, nothing waiting.
    auto m = not_a_number();
    EXPECT_EQ(attribute(common, "root/dialogs/e", "pages_count"), "3 pages");
    EXPECT_FALSE(m->insert_request());
    auto left = gone();
    // The request was dropped together with its log line, so a dialog shown later is not edited by
    // an old yes.
    EXPECT_FALSE(left->delete_request());
    EXPECT_EQ(attribute(common, "root/dialogs/e", "pages_count"), "3 pages");
}

TEST_F(PageEditing, AnOpenViewOfTheDialogStopsTheEditButNotOfASimilarName)
{
    auto m = shown("d1");
    m->clear(); // the shown control views the dialog
    // Its path begins with the same characters as root/dialogs/d1 but is another dialog, so views
    // have to be compared by whole path parts.
    tovak::popcap::PopCapPropertyHolder similar("root/dialogs/d10", common);
    // A temporary holder, gone at the end of the statement, so it does not count as open when the
    // page is inserted.
    tovak::popcap::PopCapPropertyHolder("root/dialogs/d1/page_1", common).value("x", "1");
    EXPECT_TRUE(m->insert_page({"root/dialogs/d1", common, 0}));
    EXPECT_EQ(attribute(common, "root/dialogs/d1", "pages_count"), "2");
    // A view of one page below the dialog is enough to stop the edit, and the count stays at 2.
    tovak::popcap::PopCapPropertyHolder view("root/dialogs/d1/page_2", common);
    EXPECT_FALSE(m->insert_page({"root/dialogs/d1", common, 0}));
    EXPECT_EQ(attribute(common, "root/dialogs/d1", "pages_count"), "2");
}

} // namespace
