// A diary spread at 1920 x 1080: two records of six spots each (two pictures, two texts, a page
// counter and an animation still), drawn through the diary control and its pages, beside the
// peer that draws the same pictures, stills and texts directly. Then opening the diary on that
// spread (the spots built, the stills made in memory). "held/frame" counts the blocks a frame still
// holds after it, "largest new" the largest allocation any frame made (0: none at all).
#include <benchmark/benchmark.h>

#include "game/play/journal/DiaryControl.h"
#include "game/play/journal/DiaryGameObject.h"
#include "game/play/journal/DiarySpots.h"

#include "animation/Model.h"
#include "d3d/d3d.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "resources/SysFontCache.h"
#include "sexy/SysFont.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextMarkup.h"

#include "support/AllocationWatch.h"
#include "tests/game/play/journal/JournalFixture.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace kr = tovak::popcap_game::kr_engine;
namespace a3d = tovak::popcap::a3d;

namespace {

// An image of one ARGB colour; bits_changed() follows the direct write so that a texture is made
// from the new pixels.
std::shared_ptr<Sexy::Image> filled(int w, int h, uint32_t colour)
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(w, h);
    std::fill(image->get_bits(), image->get_bits() + w * h, colour);
    image->bits_changed();
    return image;
}

// A textured square of the side, below the origin as the animation's y axis points up.
std::shared_ptr<a3d::Animation> square(float side)
{
    // Two triangles share the diagonal from corner 0 to corner 2. The second coordinate runs from
    // 0 down to -side while v runs from 0 to 1, so the texture's top edge lies at the origin.
    auto a = std::make_shared<a3d::Animation>();
    auto o = std::make_shared<a3d::Object>();
    auto mesh = std::make_shared<a3d::Mesh>();
    mesh->vertices = {{0, 0, 0, 0, 0, 0xFFFFFFFF},
                      {side, 0, 0, 1, 0, 0xFFFFFFFF},
                      {side, -side, 0, 1, 1, 0xFFFFFFFF},
                      {0, -side, 0, 0, 1, 0xFFFFFFFF}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    o->set_mesh(mesh);
    // Full alpha and a white diffuse colour leave the texture's own colour unchanged.
    o->material.set_alpha(1);
    o->material.diffuse_color = Sexy::Color(255, 255, 255, 255);
    o->material.maps[0].set_image(filled(8, 8, 0xFF8060A0u));
    o->set_kind(a3d::Object::draws_mesh);
    // With two sides the square shows whichever way its triangles wind.
    o->material.set_two_sided(true);
    a->objects.push_back(o);
    return a;
}

// Answers the diary's lookups from two maps filled in the constructor, so no resource files are
// read. An id that is not in a map gives null.
class SpreadResources : public kr::DiaryResources {
public:
    SpreadResources()
    {
        // The background is 1600 x 900 and is placed at 160; 90, which centres it on the screen:
        // 160 + 1600 + 160 = 1920 and 90 + 900 + 90 = 1080.
        images["diary/background"] = filled(1600, 900, 0xFFECDEBEu);
        // The ids "photo", "stamp" and "intro" are the ones record_xml names; a rename has to be
        // made in both places.
        images["photo"] = filled(300, 200, 0xFF6080A0u);
        // The alpha 0xC0 makes this picture partly transparent, so the spread includes a blended
        // draw besides the opaque ones.
        images["stamp"] = filled(120, 120, 0xC0A04030u);
        animations["intro"] = square(100);
    }
    std::shared_ptr<Sexy::Image> image(const std::string& id) override
    {
        // find() is used instead of the index operator, which would add an empty entry for an
        // unknown id.
        const auto found = images.find(id);
        return found == images.end() ? nullptr : found->second;
    }
    std::shared_ptr<a3d::Animation> animation(const std::string& id) override
    {
        const auto found = animations.find(id);
        return found == animations.end() ? nullptr : found->second;
    }
    std::shared_ptr<Sexy::Font> font(const std::string&) override
    {
        // The id is ignored: the texts and the page counter all share this one font.
        return tovak::popcap::get_sys_font("DejaVu Sans", 20);
    }
    std::string file_path(const std::string&) override { return {}; }
    std::map<std::string, std::shared_ptr<Sexy::Image>> images;
    std::map<std::string, std::shared_ptr<a3d::Animation>> animations;
};

// Begins inside a tag: the constructor writes "<left " or "<right " in front, and the first > here
// closes that tag. The spots attribute lists the six spots, but the two texts and the counter have
// no element here because their words come from the skin.
const char* const record_xml = R"(spots="image; image_2; text_1; text_2; pages_counter; a3d">
    <image image="photo"/><image_2 image="stamp"/><a3d animation="intro"/>)";
// Where the six spots go and with which font and colour. It is loaded under the language's
// property manager, apart from the records themselves, and the same placement serves both sides.
const char* const placement_xml = R"(<image position="20; 20"/><image_2 position="300; 40"/>
    <text_1 position="20; 250" font_id="diary" color="60; 40; 20"/>
    <text_2 position="20; 400" font_id="diary" color="60; 40; 20"/>
    <pages_counter position="340; 760" font_id="diary" color="60; 40; 20"/>
    <a3d position="200; 520" dimensions="240; 180"/>)";

// Holds all a spread needs and leaves the control unmade until open(), so that opening can be
// timed apart from drawing.
struct SpreadBench {
    SpreadBench()
    {
        tovak::g::d3d::init();
        renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
        ok = renderer->init(nullptr, true, 1920, 1080);
        kr::DiaryGameObject::set_group_requests([](const std::string&, int32_t) {});
        // The source is kept outside this object and captures this, so the destructor has to take
        // it away again.
        kr::DiaryControl::set_resources_source([this] { return resources; });
        world.load(tovak::popcap::common_property_manager_id, std::string(R"(<root><gui><diary background_pos="160; 90">
                       <side_1 position="200; 120" dimensions="760; 840"/>
                       <side_2 position="980; 120" dimensions="760; 840"/>
                       <records><left )") + record_xml + "</left><right " +
                                                                  record_xml +
                                                                  "</right></records></diary></gui></root>");
        world.load("lang_property_manager_id", std::string("<root><gui><diary><records><left>") + placement_xml +
                                                   "</left><right>" + placement_xml +
                                                   "</right></records></diary></gui></root>");
        tovak::popcap::Skin::create(nullptr);
        tovak::popcap::Skin* skin = tovak::popcap::Skin::instance();
        // The two words between percent signs are placeholders for the page number and the page
        // count.
        skin->set_value("root/diary/pages_counter/@mask", L"%current_page%/%count_pages%");
        // The record names are part of the skin's keys, for example root/diary/left/@text_1, and
        // have to match the elements loaded above.
        for (const char* record : {"left", "right"}) {
            skin->set_value(std::string("root/diary/") + record + "/@text_1",
                            L"We reached the manor at dusk; the hall was cold and the lamp unlit.");
            skin->set_value(std::string("root/diary/") + record + "/@text_2",
                            L"Somewhere below, a strongbox waits for its medal and its gear.");
        }
        world.enter();
        // The diary joins the game before the action that adds the records. Both records are named
        // in that one action, and first record 0 then puts left and right on the spread together.
        world.game->add_game_object(diary);
        world.custom("add_diary_record", {{"name", "left; right"}});
        diary->set_page_first_record(0);
    }
    ~SpreadBench()
    {
        // The control goes first, while the skin, the resource source and the diary it points to
        // still exist. Left to member destruction it would go only after this body, when the skin
        // and the source are gone.
        control.reset();
        tovak::popcap::Skin::destroy();
        kr::DiaryControl::set_resources_source(nullptr);
        kr::DiaryGameObject::set_group_requests(nullptr);
    }
    void open()
    {
        // The control is given a plain pointer, so the diary has to outlive it. On a repeated call
        // the new control is built before the assignment destroys the old one, so for a moment
        // both exist.
        control = std::make_unique<kr::DiaryControl>(diary.get());
        control->set_dimensions({1920, 1080});
    }
    template <class Draw>
    void frame(Draw draw)
    {
        Sexy::D3dScreenImage* screen = renderer->screen_image();
        Sexy::Graphics3D g(screen);
        screen->begin_draw(&g);
        draw(g);
        screen->end_draw();
    }

    // Declared first and so destroyed last, after the pictures and the control that may hold
    // textures of it.
    std::unique_ptr<Sexy::D3DInterface> renderer;
    bool ok = false;
    journaltest::JournalWorld world;
    std::shared_ptr<SpreadResources> resources = std::make_shared<SpreadResources>();
    std::shared_ptr<kr::DiaryGameObject> diary = std::make_shared<kr::DiaryGameObject>();
    std::unique_ptr<kr::DiaryControl> control;
};

void BM_DiarySpreadFrame(benchmark::State& state)
{
    SpreadBench b;
    b.open();
    b.frame([&](Sexy::Graphics& g) { b.control->draw_to(g, 0, 0); }); // the stills are made
    int64_t held = 0;
    uint64_t frames = 0;
    size_t largest = 0;
    for (auto _ : state) {
        // A new watch for each iteration, so the figures cover one whole frame, begin_draw and
        // end_draw included.
        testsupport::AllocationWatch watch;
        b.frame([&](Sexy::Graphics& g) { b.control->draw_to(g, 0, 0); });
        held += watch.blocks_held();
        // A maximum and not an average: a single frame that allocates is enough to show in the
        // counter.
        largest = std::max(largest, watch.largest_request());
        ++frames;
    }
    // The test avoids dividing by zero when the loop ran no iteration.
    state.counters["held/frame"] = frames ? double(held) / double(frames) : 0;
    state.counters["largest new"] = double(largest);
}
BENCHMARK(BM_DiarySpreadFrame)->Unit(benchmark::kMicrosecond);

// The same pictures, stills and texts drawn straight from what the spread holds.
void BM_DiarySpreadPeer(benchmark::State& state)
{
    SpreadBench b;
    b.open();
    // One frame has to come before the items are collected: the thumbnails and the text layouts
    // read below are made by drawing.
    b.frame([&](Sexy::Graphics& g) { b.control->draw_to(g, 0, 0); });
    struct Item {
        std::shared_ptr<Sexy::Image> image;
        // Points into a spot that the control owns, so it is valid only until the control is
        // replaced; open() must not be called again in this benchmark.
        tovak::popcap::TextMarkup* text = nullptr;
        int x = 0, y = 0;
    };
    std::vector<Item> items;
    for (unsigned r = 0; r < 2; ++r) {
        const tovak::math::Point2<int> side = b.control->sides()[r]->position();
        for (const auto& spot : *b.control->record(r)->spots) {
            Item item;
            item.x = side.x() + spot->rect.position().x();
            item.y = side.y() + spot->rect.position().y();
            // A spot that matches none of the three kinds still adds an item, with neither picture
            // nor text, and the drawing loop passes over it.
            if (auto* picture = dynamic_cast<kr::ImageDiarySpot*>(spot->spot.get()))
                item.image = picture->image();
            else if (auto* still = dynamic_cast<kr::A3DDiarySpot*>(spot->spot.get()))
                item.image = still->thumbnail();
            else if (auto* text = dynamic_cast<kr::TextDiarySpot*>(spot->spot.get())) {
                item.text = &text->markup(); // laid out and placed in its page by the first frame
                // Replaces the position worked out above: the markup already carries its place
                // within the page, so adding the spot's rectangle as well would shift the text
                // twice.
                item.x = side.x();
                item.y = side.y();
            }
            items.push_back(item);
        }
    }
    const auto background = b.resources->images["diary/background"];
    for (auto _ : state)
        b.frame([&](Sexy::Graphics& g) {
            // A black veil of alpha 150 over the whole screen, then white again so that its colour
            // does not stay set for the pictures.
            g.SetColor(Sexy::Color(0, 0, 0, 150));
            g.FillRect(0, 0, 1920, 1080);
            g.SetColor(Sexy::Color(255, 255, 255));
            // Repeats the background_pos given in the constructor; the two have to agree for the
            // peer to draw the same spread.
            g.DrawImage(background.get(), 160, 90);
            for (const Item& item : items) {
                if (item.image)
                    g.DrawImage(item.image.get(), item.x, item.y);
                else if (item.text) {
                    // The saved state keeps one text's translation from adding to the next one's.
                    g.PushState();
                    g.Translate(item.x, item.y);
                    item.text->draw(&g);
                    g.PopState();
                }
            }
        });
}
BENCHMARK(BM_DiarySpreadPeer)->Unit(benchmark::kMicrosecond);

void BM_DiaryOpenSpread(benchmark::State& state)
{
    SpreadBench b;
    for (auto _ : state) {
        // From the second iteration on, this also destroys the control of the iteration before, so
        // the time covers closing a spread as well as building one. The draw that follows is
        // included because it makes the stills.
        b.open();
        b.frame([&](Sexy::Graphics& g) { b.control->draw_to(g, 0, 0); });
    }
}
BENCHMARK(BM_DiaryOpenSpread)->Unit(benchmark::kMillisecond);

} // namespace
