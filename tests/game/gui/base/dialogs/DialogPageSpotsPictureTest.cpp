// A dialog page drawn from its spots over a scene (compared with
// tests/data/golden/dialog_page_spots.png): a half faded dim over the whole window, a picture, a
// wrapped text and a question balloon whose second answer is under the pointer.
#include "game/gui/base/dialogs/DialogPageBaloonSpot.h"
#include "game/gui/base/dialogs/DialogPageQuestionSpot.h"
#include "game/gui/base/dialogs/DialogPageSpot.h"
#include "game/gui/base/dialogs/DialogResources.h"
#include "game/gui/base/dialogs/DialogSpotKinds.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/ImageFont.h"
#include "sexy/MemoryImage.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Skin.h"

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace ui = tovak::popcap_game::gui;
using tovak::popcap::PropertyManagerSelecter;

// The size of the window and of the canvas. The dim's dimensions repeat it as text in the
// properties below, so the numbers must change together.
constexpr int W = 400, H = 300;

// Calls the function once for each pixel. It is a plain function pointer, so the lambdas passed in
// cannot capture anything and get the size as arguments.
std::shared_ptr<Sexy::MemoryImage> make_image(int w, int h, uint32_t (*pixel)(int x, int y, int w, int h))
{
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->GetBits()[y * w + x] = pixel(x, y, w, h);
    // Needed after writing through GetBits, as the image cannot see those writes.
    image->BitsChanged();
    return image;
}

// Holds just what the drawn page names: the balloon's frame, the portrait and one font. Another
// name gives null, and the common flag is ignored.
class Resources : public ui::DialogResources {
public:
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    std::shared_ptr<Sexy::Image> image(const std::string& id, bool) override
    {
        return id == "frame" ? frame : id == "portrait" ? portrait : nullptr;
    }
    std::shared_ptr<tovak::popcap::a3d::Animation> animation(const std::string&, bool) override { return nullptr; }
    std::shared_ptr<Sexy::Font> font(const std::string& id, bool) override { return id == "small" ? small : nullptr; }
    void unload(const std::string&, bool) override {}

    // Read from the built demo data. The reference pictures contain its letters, so another font
    // file would no longer match them.
    std::shared_ptr<Sexy::Font> small = std::make_shared<Sexy::ImageFont>(
        nullptr, std::string(VELMORA_BUILD_DIR) + "/demo/packages/data/data/fonts/small.txt");
    // An 18 x 18 balloon frame: a dark rim, a gold band, a cream middle, the corners cut.
    std::shared_ptr<Sexy::MemoryImage> frame = make_image(18, 18, [](int x, int y, int, int) {
        // The distance to the nearest side, from 0 at the rim to 8 in the middle: x = 3, y = 9
        // gives 3 and so the gold band. Cream starts at 5, so the border of 6 in the properties
        // takes in the rim, the band and one pixel of cream.
        const int edge = std::min(std::min(x, 17 - x), std::min(y, 17 - y));
        const bool corner = (x < 2 || x > 15) && (y < 2 || y > 15);
        return corner ? 0x00000000u : edge < 2 ? 0xFF503014u : edge < 5 ? 0xFFD8B050u : 0xFFFFF4D8u;
    });
    // A round portrait: a violet disc shaded toward its bottom, transparent around it.
    std::shared_ptr<Sexy::MemoryImage> portrait = make_image(80, 80, [](int x, int y, int w, int h) {
        const int dx = x - w / 2, dy = y - h / 2;
        // A radius of 38 around (40, 40) keeps the disc inside the 80 x 80 picture.
        if (dx * dx + dy * dy > 38 * 38)
            return 0x00000000u;
        // In the disc y runs from 2 to 78, so the shade goes from 198 down to 122. Blue adds 40
        // and reaches 238 at most, which stays within its byte and does not spill into green.
        const uint32_t shade = uint32_t(200 - y);
        return 0xFF000000u | shade << 16 | uint32_t(90) << 8 | (shade + 40);
    });
};

// The host the gui code finds while this object lives. It installs itself when made and removes
// itself when it goes, so it has to be made before the spots and outlive them.
class Window : public tovak::popcap::GuiHost {
public:
    Window() { install(this); }
    ~Window() override { install(nullptr); }
    int width() const override { return W; }
    int height() const override { return H; }
    Sexy::WidgetManager* widget_manager() const override { return &widgets; }
    // Mutable because widget_manager is const but hands out a pointer through which the widgets
    // may be changed.
    mutable Sexy::WidgetManager widgets{nullptr};
};

// The dialog's property files in the folder, with the skin for its texts; undone when it goes.
struct DialogProperties {
    DialogProperties(testsupport::TempDir& dir, const std::string& common, const std::string& language)
    {
        // Both files are on disk before their paths go to the selecter. The folder belongs to the
        // caller and must outlive this object.
        testsupport::write_file(dir.file("common.xml"), common);
        testsupport::write_file(dir.file("lang.xml"), language);
        selecter = std::make_shared<PropertyManagerSelecter>();
        // The spots name a manager id and no selecter, so it must be installed before the first
        // one is made.
        PropertyManagerSelecter::set_instance(selecter);
        selecter->add(tovak::popcap::common_property_manager_id, dir.file("common.xml"));
        selecter->add(tovak::popcap::lang_property_manager_id, dir.file("lang.xml"));
        tovak::popcap::Skin::create(nullptr);
        skin = tovak::popcap::Skin::instance();
    }
    ~DialogProperties()
    {
        // The reverse of the constructor: the skin is destroyed before the selecter is taken away.
        tovak::popcap::Skin::destroy();
        tovak::popcap::Skin::release_texts(); // the skin's text document goes with it
        PropertyManagerSelecter::set_instance(nullptr);
    }
    std::shared_ptr<PropertyManagerSelecter> selecter;
    // Borrowed from Skin, not owned; it is no longer valid once the destructor has run.
    tovak::popcap::Skin* skin = nullptr;
};

// The kind drops the number and the path keeps it: "question_2" makes a question that reads
// root/dialogs/d/page_1/question_2. The result is null for an unknown kind, so callers check it.
std::shared_ptr<ui::DialogPageSpot> make_spot(const std::shared_ptr<Resources>& resources, const std::string& key)
{
    ui::DialogSpotArguments a;
    a.resources = resources;
    // Reads nothing and leaves the list as it is, so the answers carry no actions in these tests.
    a.actions_reader = [](const std::string&, const std::string&, const std::string&, ui::DialogActionList&) {};
    a.path = "root/dialogs/d/page_1/" + key;
    a.manager_id = tovak::popcap::common_property_manager_id;
    return ui::make_dialog_spot(ui::dialog_spot_kind(key), a);
}

TEST(DialogPageSpotsPicture, APageOfSpotsOverTheScene)
{
    // Made first and so destroyed last, after the properties and the spots.
    Window window;
    testsupport::TempDir dir;
    // The first text holds places, sizes and the balloon; the second holds the fonts and colours
    // by language. An element has the same path in both, which is how a spot finds its two halves.
    DialogProperties properties(
        dir,
        "<root><tooltips><balloon frame_image=\"frame\"><border left=\"6\" top=\"6\" right=\"6\" bottom=\"6\"/>"
        "</balloon></tooltips><dialogs><d><page_1>"
        "<color dimensions=\"400; 300\"/>"
        "<image image=\"portrait\" position=\"20; 40\" dimensions=\"120; 120\" h_align=\"center\""
        " v_align=\"center\"/>"
        "<text text_key=\"root/dialogs/d/@words\" position=\"20; 180\" dimensions=\"160; 100\"/>"
        "<question text_key=\"root/dialogs/d/@question\" position=\"200; 60\" dimensions=\"40; 20\""
        " tooltip_base=\"root/tooltips/balloon\" min_width=\"120\" max_width=\"150\" answers=\"help; later\""
        " lines_offset=\"2\"/>"
        "</page_1></d></dialogs></root>",
        "<root><dialogs><d><page_1><text font=\"small\" color=\"255; 240; 200\"/>"
        "<question font=\"small\" color=\"40; 30; 120\"><answer_states>"
        "<normal font=\"small\" color=\"90; 70; 40\"/><active font=\"small\" color=\"200; 40; 30\"/>"
        "</answer_states></question></page_1></d></dialogs></root>");
    tovak::popcap::Skin* skin = properties.skin;
    skin->set_value("root/dialogs/d/@words", L"THE HOUSEKEEPER LOOKS UP FROM HER LEDGER AND SMILES");
    skin->set_value("root/dialogs/d/@question", L"WILL YOU HELP ME?");
    // The answers' names, "help; later" in the properties, are looked up as keys under the
    // dialog's own "answers", not under the page.
    skin->set_value("root/dialogs/d/answers/@help", L"I WILL HELP");
    skin->set_value("root/dialogs/d/answers/@later", L"LATER");

    auto resources = std::make_shared<Resources>();
    std::vector<std::shared_ptr<ui::DialogPageSpot>> spots;
    // This is also the drawing order: the dim comes first, so it darkens the scene and not the
    // spots above it. The indexes 0 and 3 below depend on it.
    for (const char* key : {"color", "image", "text", "question"}) {
        spots.push_back(make_spot(resources, key));
        ASSERT_TRUE(spots.back()) << key;
    }
    spots[0]->start_fade(0, 0.5f, 0); // the dim half way in: alpha 75 of its 150
    auto* question = dynamic_cast<ui::DialogPageQuestionSpot*>(spots[3].get());
    ASSERT_TRUE(question);
    question->set_sound_player({});

    // A scene of sky and floor with a window in the wall.
    Sexy::MemoryImage canvas(W, H);
    // The floor starts at row 200. The window covers x 251 to 349 and y 151 to 199, so the dim
    // falls on three different colours.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            canvas.GetBits()[y * W + x] =
                y < 200 ? (x > 250 && x < 350 && y > 150 ? 0xFFB0D0F0u : 0xFF6A8A5Au) : 0xFF5A3A24u;
    Sexy::Graphics g(&canvas);
    for (auto& spot : spots)
        spot->draw(g); // the first draw renders the balloon and lays the answers out
    // The answers have a place only after a draw has laid them out, so this cannot move above the
    // loop.
    const tovak::math::Box2<int> later = question->answer_rect(1);
    // One pixel in from the corner, so the point is inside the answer and not on its edge.
    question->on_pointer_move({later.left() + 1, later.top() + 1});
    // ASSERT, as the next line reads through the pointer.
    ASSERT_TRUE(question->hovered());
    EXPECT_EQ(question->hovered()->name, "later");
    EXPECT_GT(question->answer_rect(1).top(), question->answer_rect(0).top());
    // Drawn again over the same scene, the second answer in its active look.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            canvas.GetBits()[y * W + x] =
                y < 200 ? (x > 250 && x < 350 && y > 150 ? 0xFFB0D0F0u : 0xFF6A8A5Au) : 0xFF5A3A24u;
    // The scene had to be painted anew before this pass. The dim blends with what is already
    // there, so a second draw over the first would darken the scene twice and leave the first look
    // of the answer under the new one.
    for (auto& spot : spots)
        spot->draw(g);
    std::vector<uint32_t> frame(canvas.GetBits(), canvas.GetBits() + W * H);
    testsupport::expect_matches_reference(frame, W, H, "dialog_page_spots");

    // The spots go while the window, the skin and the properties they were made with are still in
    // place.
    spots.clear();
}

// A question of one, two or three lines leaves the same room below its last line as lies between
// its answers (tests/data/golden/dialog_question_lines.png: the three plates side by side).
TEST(DialogPageSpotsPicture, AQuestionOfAnyNumberOfLinesLeavesTheRoomOfAnAnswerBelowIt)
{
    Window window;
    testsupport::TempDir dir;
    std::string common = "<root><tooltips><balloon frame_image=\"frame\"><border left=\"6\" top=\"6\" right=\"6\""
                         " bottom=\"6\"/></balloon></tooltips><dialogs><d><page_1>";
    std::string language = "<root><dialogs><d><page_1>";
    // Builds one question for each number of lines, alike but for the text and the place: the left
    // edges are at 10, 135 and 260. The keys q1 to q3 tie each to its text below.
    for (int lines = 1; lines <= 3; ++lines) {
        const std::string key = "question_" + std::to_string(lines);
        common += "<" + key + " text_key=\"root/dialogs/d/@q" + std::to_string(lines) + "\" position=\"" +
                  std::to_string(10 + 125 * (lines - 1)) +
                  "; 20\" dimensions=\"40; 20\" tooltip_base=\"root/tooltips/balloon\" min_width=\"100\""
                  " max_width=\"120\" answers=\"help; later\" lines_offset=\"12\"/>";
        language += "<" + key +
                    " font=\"small\" color=\"40; 30; 120\"><answer_states>"
                    "<normal font=\"small\" color=\"90; 70; 40\"/><active font=\"small\" color=\"90; 70; 40\"/>"
                    "</answer_states></" +
                    key + ">";
    }
    DialogProperties properties(dir, common + "</page_1></d></dialogs></root>",
                                language + "</page_1></d></dialogs></root>");
    properties.skin->set_value("root/dialogs/d/@q1", L"HELP ME?");
    // The doubled backslash puts a backslash and an n into the text, not a line feed; the text
    // spot breaks the line there, which the count of "q" runs below confirms.
    properties.skin->set_value("root/dialogs/d/@q2", L"WILL YOU\\nHELP ME?");
    properties.skin->set_value("root/dialogs/d/@q3", L"WILL YOU\\nHELP ME\\nWIND IT?");
    properties.skin->set_value("root/dialogs/d/answers/@help", L"I WILL HELP");
    properties.skin->set_value("root/dialogs/d/answers/@later", L"LATER");

    constexpr int w = W, h = 200; // the window's width, which clips the answers
    Sexy::MemoryImage canvas(w, h);
    // One flat colour, so that a pixel nothing was drawn on can be told by its exact value further
    // down.
    std::fill(canvas.GetBits(), canvas.GetBits() + w * h, 0xFF5A3A24u);
    Sexy::Graphics g(&canvas);
    auto resources = std::make_shared<Resources>();
    std::vector<std::shared_ptr<ui::DialogPageSpot>> spots;
    for (int lines = 1; lines <= 3; ++lines) {
        spots.push_back(make_spot(resources, "question_" + std::to_string(lines)));
        ASSERT_TRUE(spots.back());
        // The unchecked cast relies on the key: "question_" and a number gives the kind
        // "question". The line above has already ruled out null.
        static_cast<ui::DialogPageQuestionSpot&>(*spots.back()).set_sound_player({});
        spots.back()->draw(g);
    }
    const uint32_t* bits = canvas.GetBits();
    std::vector<uint32_t> frame(bits, bits + w * h);
    testsupport::expect_matches_reference(frame, w, h, "dialog_question_lines");
    for (int lines = 1; lines <= 3; ++lines) {
        // The plate's rows of ink: the question's bluish, the answers' brown.
        const int left = 10 + 125 * (lines - 1);
        // One letter for each row of the canvas: q for the question's ink, a for an answer's, a
        // space for neither.
        std::vector<char> kind(h, ' ');
        for (int y = 0; y < h; ++y)
            if (std::count(bits + y * w + left, bits + y * w + left + 130, 0xFFFFF4D8u) > 0) // inside the rim
                for (int x = left; x < left + 130; ++x) {
                    // Rows without a pixel of the exact cream were skipped, which leaves out the
                    // floor and the plate's upper and lower rim. The 130 columns reach x = 389 for
                    // the third plate, still inside the canvas.
                    const uint32_t p = bits[y * w + x];
                    if (p == 0xFF5A3A24u || p == 0xFF503014u || p == 0xFFD8B050u) // the floor, the rim
                        continue;
                    const int r = int(p >> 16 & 255), gr = int(p >> 8 & 255), b = int(p & 255);
                    // The question's 40; 30; 120 has far more blue than red, and a half blended
                    // edge on cream, about 147; 137; 168, still passes. One such pixel settles the
                    // row, even if it was taken for an answer before.
                    if (b > r + 10)
                        kind[size_t(y)] = 'q';
                    else if (kind[size_t(y)] == ' ' && r + gr + b < 600 && b <= r && r - b < 70)
                        kind[size_t(y)] = 'a';
                }
        // Runs of rows of one kind, with the gaps between them.
        std::vector<std::pair<char, std::pair<int, int>>> runs;
        // Gathers neighbouring rows of the same letter into one run with its first and last row.
        for (int y = 0; y < h; ++y)
            if (kind[size_t(y)] != ' ') {
                // A new run starts at the first ink, at a change of kind or after a blank row.
                // Rows 30 to 36 and 40 to 46, both q, make two runs, and so two lines of text.
                if (runs.empty() || runs.back().first != kind[size_t(y)] || runs.back().second.second != y - 1)
                    runs.push_back({kind[size_t(y)], {y, y}});
                else
                    runs.back().second.second = y;
            }
        std::string order;
        for (const auto& run : runs)
            order += run.first;
        // Two lines must give "qqaa": a run for each line, then one for each answer. ASSERT,
        // because the indexes below hold only for this order.
        ASSERT_EQ(order, std::string(size_t(lines), 'q') + "aa") << lines << " line(s)";
        // The last line of the question, then the two answers: for two lines these are runs 1, 2
        // and 3.
        const auto& question = runs[size_t(lines) - 1].second;
        const auto& first = runs[size_t(lines)].second;
        const auto& second = runs[size_t(lines) + 1].second;
        // Both sides go from the last row of ink to the first row of the next, so they compare
        // directly: ink ending at 50 and starting again at 64 gives 14, as does 70 to 84.
        EXPECT_EQ(first.first - question.second, second.first - first.second)
            << "below a question of " << lines << " line(s), as between the answers";
    }
    // Dropped before the resources, the properties and the window go.
    spots.clear();
}

} // namespace
