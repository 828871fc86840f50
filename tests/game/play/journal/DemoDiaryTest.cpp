// The demo's diary on its built packages: the hall's arrival and the strongbox's record on one
// spread (a picture, texts, the page counters, the intro's still under its play button), drawn
// through the renderer; the play button opens the full-screen player, a skip ends it, the close
// seal asks the diary to close.
#include "game/play/journal/DiaryControl.h"
#include "game/play/journal/DiaryGameObject.h"
#include "game/play/journal/DiarySpots.h"
#include "game/play/journal/PlayAnimScreen.h"

#include "game/engine/objects/MovieSceneObject.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/dialogs/DialogSpotPictures.h"

#include "animation/render/AnimationRender.h"
#include "media/RTImage.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/FileReader.h"
#include "sexy/Graphics.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextMarkup.h"
#include "tovak/popcap/gui/TextRenderControl.h"

#include "support/GoldenPicture.h"
#include "tests/game/logic/DemoPackages.h"
#include "tests/game/logic/DemoResources.h"
#include "tests/game/play/journal/JournalFixture.h"
#include "tests/media/RendererFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>

using namespace journaltest;

namespace {

// Where the object of the tag lies at the time, in the animation's screen units (y down).
tovak::popcap::a3d::Animation::Rect object_rect(tovak::popcap::a3d::Animation& animation, const std::string& tag,
                                                float t)
{
    float x = 0, y = 0;
    // Only the object's offset at the time is used; the mesh's vertices are added to it as they
    // are, without turning or scaling.
    EXPECT_TRUE(animation.object_position(tag, t, x, y)) << tag;
    // Starts inside out, so the first vertex sets all four sides. It stays that way if no object
    // of the tag has a mesh.
    tovak::popcap::a3d::Animation::Rect r{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& object : animation.objects)
        if (object && object->tag == tag && object->mesh)
            for (const auto& v : object->mesh->vertices) {
                r.left = std::min(r.left, v.x + x);
                r.right = std::max(r.right, v.x + x);
                // Mesh y points up and screen y down, hence the minus: a vertex at y 30 on an
                // object at y 100 lies at 70.
                r.top = std::min(r.top, -v.y + y);
                r.bottom = std::max(r.bottom, -v.y + y);
            }
    return r;
}

// Sets up the demo's world on top of the renderer, with a diary that already holds the records.
// The tests make the control themselves, since its making is part of what they check, and find the
// screen a play button opens in "pushed".
struct DemoDiary : rendertest::RendererTest {
    explicit DemoDiary(std::string language = "en") : language(std::move(language)) {}
    void SetUp() override
    {
        // The renderer comes first because loading the resources needs its device.
        RendererTest::SetUp();
        open(1024, 768);
        loaded.emplace(language);
        resources = loaded->resources;
        world = std::make_unique<JournalWorld>();
        world->load(tovak::popcap::common_property_manager_id, logictest::packaged_text("xml/properties.xml"));
        world->load("lang_property_manager_id",
                    logictest::packaged_text("xml_" + language + "/properties_" + language + ".xml"));
        world->session.set_resources(resources);
        // Both hooks are static and outlive the fixture. The second captures "this", so TearDown
        // must clear them before the fixture goes.
        kr::DiaryGameObject::set_group_requests([](const std::string&, int32_t) {});
        kr::DiaryControl::set_screen_pusher([this](const std::shared_ptr<kr::PlayAnimScreen>& s) { pushed = s; });
        world->enter();
        world->game->add_game_object(diary);
        // Reads "records" only now, so a derived fixture can still replace the list in its
        // constructor.
        world->custom("add_diary_record", {{"name", records}});
        // Drops what entering and adding records reported, so that a test sees only the entries
        // that come later.
        world->statistics.clear();
    }
    // Takes things down from the user to the used: the control works on a raw pointer to the
    // diary, the world was given the resources, and the resources must go while the renderer still
    // stands.
    void TearDown() override
    {
        control.reset();
        pushed.reset();
        world.reset();
        kr::DiaryControl::set_screen_pusher(nullptr);
        kr::DiaryGameObject::set_group_requests(nullptr);
        loaded.reset();
        resources.reset();
        RendererTest::TearDown();
    }

    // Must stay declared before "demo", whose initializer reads it.
    std::string language;
    std::string records = "hall_arrival; r_box";
    logictest::DemoPackages demo{language};
    std::optional<logictest::DemoResources> loaded; // after the renderer's device
    std::shared_ptr<tovak::popcap_game::GameResources> resources;
    std::unique_ptr<JournalWorld> world;
    std::shared_ptr<kr::DiaryGameObject> diary = std::make_shared<kr::DiaryGameObject>();
    std::unique_ptr<kr::DiaryControl> control;
    std::shared_ptr<kr::PlayAnimScreen> pushed;
};

} // namespace

TEST_F(DemoDiary, TheSpreadOfTheHallAndTheStrongboxAndItsPlayer)
{
    ASSERT_TRUE(demo.mounted());
    control = std::make_unique<kr::DiaryControl>(diary.get());
    control->set_dimensions({1024, 768});
    // Making the control is what reports the records shown, as one entry with the names joined by
    // semicolons.
    EXPECT_EQ(world->statistics, (std::vector<std::string>{"diary&records=hall_arrival;r_box"}));
    ASSERT_EQ(control->record(0)->spots->size(), 4u);
    ASSERT_EQ(control->record(1)->spots->size(), 3u);
    // The page counter is the last spot of its record.
    auto* counter = dynamic_cast<kr::TextDiarySpot*>(control->record(0)->spots->back()->spot.get());
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->markup().text(), L"1/2");
    ASSERT_EQ(control->play_buttons()[1].size(), 1u);
    const auto& play = control->play_buttons()[1][0];
    EXPECT_GT(play->dimensions().width(), 0) << "the play button's animation";

    // A darkened hall behind the diary.
    std::shared_ptr<Sexy::Image> picture =
        tovak::popcap_game::gui::render_spot_picture(1024, 768, [&](Sexy::Graphics& g) {
            g.SetColor(Sexy::Color(90, 70, 50));
            g.FillRect(0, 0, 1024, 768);
            // Back to white, so the control does not start drawing in the backdrop's brown.
            g.SetColor(Sexy::Color(255, 255, 255));
            control->draw_to(g, 0, 0);
        });
    auto* target = dynamic_cast<Sexy::RTImage*>(picture.get());
    ASSERT_TRUE(target) << "drawn through the renderer";
    const auto* still =
        dynamic_cast<kr::A3DDiarySpot*>(std::next(control->record(1)->spots->begin())->get()->spot.get());
    ASSERT_TRUE(still);
    EXPECT_TRUE(still->thumbnail()) << "the still of the intro";
    std::vector<uint32_t> frame(target->get_bits(), target->get_bits() + 1024 * 768);
    // Forces full alpha, so that only colours are compared: 0x805A4632 becomes 0xFF5A4632.
    for (uint32_t& p : frame)
        p |= 0xFF000000u;
    testsupport::expect_matches_reference(frame, 1024, 768, "diary_spread");

    // Runs the screen pusher installed in SetUp, which fills "pushed" instead of showing a screen.
    play->on_click();
    ASSERT_TRUE(pushed);
    kr::PlayAnimControl& player = *pushed->anim_control();
    ASSERT_TRUE(player.player()->player()) << "the intro plays";
    // At most half a second of film time. The bound lets a stuck player fail at the check below
    // instead of hanging the test.
    for (int i = 0; i < 10 && player.state() == 0; ++i) {
        player.update(0.05f);
    }
    EXPECT_EQ(player.state(), 1u);
    // The request only takes effect through later updates, so the player gets up to 40 steps, two
    // seconds, to reach state 4.
    player.skip()->request_skip();
    for (int i = 0; i < 40 && player.state() != 4; ++i)
        player.update(0.05f);
    EXPECT_EQ(player.state(), 4u);
    // The screen closes in its own update, once the player has ended.
    pushed->update();
    EXPECT_TRUE(pushed->closed());

    // The button only records the wish; the control stays alive and its owner has to act on it.
    control->close_button()->on_click();
    EXPECT_TRUE(control->wants_close());
}

// The strongbox's still shows the intro at a moment its panels lie on the backdrop, so the still is
// the backdrop fitted into the spot; the player's first picture covers the still exactly.
TEST_F(DemoDiary, TheStrongboxStillShowsThePanelsOnTheBackdropAndThePlayerGrowsOutOfIt)
{
    ASSERT_TRUE(demo.mounted());
    control = std::make_unique<kr::DiaryControl>(diary.get());
    control->set_dimensions({1024, 768});
    // The still is the second spot of the strongbox's record.
    const auto& data = *std::next(control->record(1)->spots->begin());
    auto* still = dynamic_cast<kr::A3DDiarySpot*>(data->spot.get());
    ASSERT_TRUE(still && still->animation());
    tovak::popcap::a3d::Animation& intro = *still->animation();
    // Panels, backdrop and bounds are all measured at the one moment the still shows; at another
    // time the panels may lie elsewhere.
    const float t = still->time();

    const auto backdrop = object_rect(intro, "backdrop", t);
    for (const char* tag : {"left_panel", "right_panel"}) {
        const auto panel = object_rect(intro, tag, t);
        EXPECT_GE(panel.left, backdrop.left) << tag;
        EXPECT_GE(panel.top, backdrop.top) << tag;
        EXPECT_LE(panel.right, backdrop.right) << tag;
        EXPECT_LE(panel.bottom, backdrop.bottom) << tag;
    }
    // The bounds of the whole animation match the backdrop to within a unit, so nothing else
    // sticks out and shrinks the backdrop when the still is fitted.
    const auto shown = intro.bounds_at(t);
    EXPECT_NEAR(shown.left, backdrop.left, 1);
    EXPECT_NEAR(shown.top, backdrop.top, 1);
    EXPECT_NEAR(shown.right, backdrop.right, 1);
    EXPECT_NEAR(shown.bottom, backdrop.bottom, 1);

    // The player starts where the still lies on the page, the still's size, with its backdrop showing.
    const tovak::math::Dimensions2<int> size = still->fitted_size();
    const tovak::math::Point2<int> side = control->sides()[data->side]->position();
    // Three offsets add up to the screen place: the page, the spot on the page and the still
    // within its spot. For example, a page at x 500, a spot at 40 and a fit offset of 6 give 546.
    const tovak::math::Point2<int> at(side.x() + data->rect.position().x() + still->fit_offset().x(),
                                      side.y() + data->rect.position().y() + still->fit_offset().y());
    control->play_buttons()[1][0]->on_click();
    ASSERT_TRUE(pushed);
    kr::PlayAnimControl& player = *pushed->anim_control();
    player.update(0.05f);
    // The update may already have moved the growth on; 0 puts the picture back to its starting
    // size and place before it is measured.
    player.set_growth(0);
    const tovak::popcap::a3d::Bounds first = player.player()->player()->bounds();
    EXPECT_NEAR(first.left, at.x(), 1);
    EXPECT_NEAR(first.top, at.y(), 1);
    EXPECT_NEAR(first.right, at.x() + size.width(), 1);
    EXPECT_NEAR(first.bottom, at.y() + size.height(), 1);
}

// A film played a second time starts from its start: its first frames are those of the first
// showing, not the panels the last showing ended on.
TEST_F(DemoDiary, AReplayOfTheFilmStartsFromItsStart)
{
    ASSERT_TRUE(demo.mounted());
    control = std::make_unique<kr::DiaryControl>(diary.get());
    control->set_dimensions({1024, 768});
    const auto& play = control->play_buttons()[1][0];
    // Plays the film from the click to its end and keeps up to six pictures, one every tenth step:
    // after steps 9, 19 and so on to 59, which is every half second of the first three seconds.
    auto shots = [&](std::vector<std::vector<uint32_t>>* taken) {
        play->on_click();
        EXPECT_TRUE(pushed);
        kr::PlayAnimControl& player = *pushed->anim_control();
        // The bound of 2000 steps allows 100 seconds of film before the check on the state fails.
        for (int step = 0; step < 2000 && player.state() != kr::PlayAnimControl::finished; ++step) {
            player.update(0.05f);
            if (player.player()->parent()) // as the screen's widgets update their children
                player.player()->update(0.05f);
            if (taken && step % 10 == 9 && taken->size() < 6) {
                std::shared_ptr<Sexy::Image> picture = tovak::popcap_game::gui::render_spot_picture(
                    1024, 768, [&](Sexy::Graphics& g) { player.draw_to(g, 0, 0); });
                auto* target = dynamic_cast<Sexy::RTImage*>(picture.get());
                taken->emplace_back(target->get_bits(), target->get_bits() + 1024 * 768);
            }
        }
        EXPECT_EQ(player.state(), kr::PlayAnimControl::finished);
        // Lets the screen see the end of the film, then drops it, so that the next click has to
        // push a screen again for the check on "pushed" to hold.
        pushed->update();
        pushed.reset();
    };
    std::vector<std::vector<uint32_t>> first, second;
    shots(&first);
    shots(&second);
    // Must hold before the loop, which indexes both lists by the length of the first.
    ASSERT_EQ(first.size(), second.size());
    // Index 0 is the picture at half a second. Comparing to a bool keeps the pixels out of the
    // failure message.
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(first[i] == second[i]) << "half a second " << i + 1 << " into the replay";
}

namespace {

// The constructor's body runs before SetUp, so the longer list is the one the diary gets. Three
// records need two spreads, which makes the test turn pages.
struct DemoDiaryRules : DemoDiary, testing::WithParamInterface<const char*> {
    DemoDiaryRules() : DemoDiary(GetParam()) { records = "hall_arrival; attic_note; r_box"; }
};

} // namespace

// Every line of the records' texts, in either language, stands on one of the page's ruled lines:
// the row under its letters is a rule. The rules are read off the drawn left page beside the text.
TEST_P(DemoDiaryRules, EveryLineOfTheTextsStandsOnARule)
{
    ASSERT_TRUE(demo.mounted());
    control = std::make_unique<kr::DiaryControl>(diary.get());
    control->set_dimensions({1024, 768});
    // Returns an empty vector when there is no render target, because a fatal assertion cannot be
    // used in a lambda that returns a value; the caller checks for it.
    auto draw = [&] {
        std::shared_ptr<Sexy::Image> picture = tovak::popcap_game::gui::render_spot_picture(
            1024, 768, [&](Sexy::Graphics& g) { control->draw_to(g, 0, 0); });
        auto* target = dynamic_cast<Sexy::RTImage*>(picture.get());
        EXPECT_TRUE(target);
        return target ? std::vector<uint32_t>(target->get_bits(), target->get_bits() + 1024 * 768)
                      : std::vector<uint32_t>();
    };
    for (int back = 0; back < 4 && control->first_record() > 0; ++back)
        control->previous_pages(); // the diary opens on its newest record
    ASSERT_EQ(control->first_record(), 0u);
    // The rules are read once, from the first spread's left page, and then applied to both sides
    // of every spread. This relies on all pages lying at the same height with the same ruling.
    const std::vector<uint32_t> spread = draw();
    ASSERT_FALSE(spread.empty());
    // The left page's right end, past the texts' widths, bare paper crossed by the rules.
    const tovak::math::Point2<int> left = control->sides()[0]->position();
    const int column = left.x() + 425;
    // A pixel 10 px below the page's top gives the paper colour. Alpha is masked off, and any row
    // of the column with another colour counts as a rule.
    const uint32_t paper = spread[size_t(left.y() + 10) * 1024 + size_t(column)] & 0xFFFFFFu;
    std::vector<bool> rule(768, false);
    for (int y = left.y(); y < left.y() + 560; ++y)
        rule[size_t(y)] = (spread[size_t(y) * 1024 + size_t(column)] & 0xFFFFFFu) != paper;
    // Guards the reading itself: without enough marked rows, the line checks below would say
    // nothing about the texts.
    ASSERT_GE(std::count(rule.begin(), rule.end(), true), 5) << "the page's rules";

    unsigned lines = 0, seen = 0;
    for (;;) {
        for (const auto& page : control->sides()) {
            // The last spread may have an empty side: with three records, the second spread holds
            // record 2 and its other side is past the end.
            if (page->record >= control->record_count())
                continue;
            const auto& record = control->record(page->record);
            // A record is laid out by drawing its spread, so each spread must be drawn before its
            // texts are looked at.
            ASSERT_TRUE(record) << page->record << ": drawn, so laid out";
            ++seen;
            for (const auto& data : *record->spots) {
                auto* text = dynamic_cast<kr::TextDiarySpot*>(data->spot.get());
                // The counter is known by its slash, as in "1/3". Any other text with a slash is
                // skipped as well.
                if (!text || text->markup().text().find(L'/') != std::wstring::npos) // the page counter
                    continue;
                // Piece positions count from the markup, and the markup's from the page, so both
                // are added to get the screen row.
                const int top = page->position().y() + text->markup().position().y();
                // A line can consist of several pieces on one baseline: pieces at y 20, 20 and 48
                // make two lines. Pieces without a font are left out.
                std::vector<int> baselines;
                for (const auto& piece : text->markup().pieces())
                    if (piece.font && std::find(baselines.begin(), baselines.end(), piece.y) == baselines.end())
                        baselines.push_back(piece.y);
                std::string words;
                tovak::to_narrow(text->markup().text().c_str(), words);
                for (int baseline : baselines) {
                    ++lines;
                    const int y = top + baseline;
                    // The rule may lie on the baseline's row or the one below. The limit of 767
                    // keeps the look at y + 1 inside the 768 rows.
                    EXPECT_TRUE(y >= 0 && y < 767 && (rule[size_t(y)] || rule[size_t(y) + 1]))
                        << record->name << ": the line at " << y << " of \"" << words << "\" stands on no rule";
                }
            }
        }
        // A spread holds two records. With three, 0 + 2 is below 3 and the pages turn; then 2 + 2
        // is not, and the loop ends.
        if (control->first_record() + 2 >= control->record_count())
            break;
        control->next_pages();
        // The picture is not needed, since the rules are already known.
        draw(); // lays the next spread's records out
    }
    // Two records on the first spread and one on the second; the counts also prove that the loops
    // did not skip everything.
    EXPECT_EQ(seen, 3u) << "every record";
    EXPECT_GE(lines, 5u) << "the texts' lines";
}

// Runs the test once per language, as the translated texts break into lines of their own.
INSTANTIATE_TEST_SUITE_P(Languages, DemoDiaryRules, testing::Values("en", "de"));
