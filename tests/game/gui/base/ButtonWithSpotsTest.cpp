#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/gui/base/TextButtonSpot.h"

#include "media/ExtendedMemoryImage.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Loaders.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

namespace ui = tovak::popcap_game::gui;
using tovak::math::Box2;
using tovak::math::Dimensions2;
using tovak::math::Point2;
using tovak::popcap::PropertyManagerSelecter;

// Pictures by an id "WxH": the left half opaque, the right half transparent.
class Pictures : public tovak::popcap::ImageLoader {
public:
    std::shared_ptr<Sexy::Image> load(const std::string& id) override
    {
        int w = 0, h = 0;
        if (std::sscanf(id.c_str(), "%dx%d", &w, &h) != 2)
            return nullptr;
        auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
        image->Create(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w / 2; ++x)
                image->GetBits()[y * w + x] = 0xFFFFFFFFu;
        image->BitsChanged();
        return image;
    }
};

// The fonts asked for; none given.
class Fonts : public tovak::popcap::FontLoader {
public:
    std::shared_ptr<Sexy::Font> load(const std::string& id) override
    {
        asked.push_back(id);
        return nullptr;
    }
    std::vector<std::string> asked;
};

// The common and the language property files, holding the nodes below "root/b/".
class SpotFiles : public ::testing::Test {
protected:
    void install(const std::string& common, const std::string& language = "")
    {
        testsupport::write_file(dir.file("common.xml"), "<root><b>" + common + "</b></root>");
        testsupport::write_file(dir.file("lang.xml"), "<root><b>" + language + "</b></root>");
        selecter = std::make_shared<PropertyManagerSelecter>();
        PropertyManagerSelecter::set_instance(selecter);
        selecter->add(tovak::popcap::common_property_manager_id, dir.file("common.xml"));
        selecter->add(tovak::popcap::lang_property_manager_id, dir.file("lang.xml"));
    }
    void TearDown() override { PropertyManagerSelecter::set_instance(nullptr); }
    // A live edit of an attribute, as the property editor makes it.
    void edit(const std::string& path, const std::string& manager, const std::string& name, const std::string& text)
    {
        tovak::popcap::PopCapPropertyHolder holder(path, manager);
        ASSERT_TRUE(holder.properties());
        holder.properties()->find_property(name)->set_value(text);
    }

    testsupport::TempDir dir;
    std::shared_ptr<PropertyManagerSelecter> selecter;
    std::shared_ptr<Pictures> pictures = std::make_shared<Pictures>();
};

// A spot that records its draws and the hit tests it answers.
class Recorder : public ui::ButtonWithSpots::BaseSpot {
public:
    Recorder(std::string name, std::vector<std::string>& log, Point2<int> at = {0, 0}, Dimensions2<int> size = {1, 1})
        : name_(std::move(name)), log_(log), at_(at), size_(size)
    {}
    void update(float, State) override { log_.push_back("update " + name_); }
    void draw(Sexy::Graphics&, State) override { log_.push_back(name_); }
    Point2<int> position(State) override { return at_; }
    Dimensions2<int> dimensions(State) override { return size_; }
    bool hit_test(const Point2<int>&, State) override
    {
        log_.push_back("hit " + name_);
        return true;
    }
    void set_rect(const Box2<int>& rect) override { box = rect; }
    std::optional<Box2<int>> box;

private:
    std::string name_;
    std::vector<std::string>& log_;
    Point2<int> at_;
    Dimensions2<int> size_;
};

struct Canvas {
    Sexy::MemoryImage image{64, 64};
    Sexy::Graphics g{&image};
    int opaque_pixels()
    {
        int n = 0;
        for (int i = 0; i < 64 * 64; ++i)
            n += (image.GetBits()[i] >> 24) != 0;
        return n;
    }
};

TEST_F(SpotFiles, AButtonWithoutSpotsHasEmptyExtentsAndIsHitOnlyByItsRectangle)
{
    install("<plain/><boxed inside_by_rect=\"true\"/>");
    for (const char* name : {"plain", "boxed"}) {
        ui::ButtonWithSpots button;
        button.set_property_holder(std::make_shared<tovak::popcap::PopCapPropertyHolder>(std::string("root/b/") + name,
                                                                                         "common_property_manager_id"));
        button.set_dimensions({20, 10}); // the common box of no spots reaches from INT_MAX to INT_MIN
        EXPECT_EQ(button.spots_position(), Point2<int>(INT_MAX, INT_MAX));
        EXPECT_EQ(button.spots_end_position(), Point2<int>(INT_MIN, INT_MIN));
        EXPECT_EQ(button.hit_test({5, 5}), std::string(name) == "boxed") << name;
        EXPECT_FALSE(button.hit_test({25, 5})) << name;
    }
}

// Equal deep levels draw in the order of adding; a changed order shows from the next update on.
TEST(ButtonWithSpots, DeepLevelsOrderTheDrawingFromTheNextUpdate)
{
    std::vector<std::string> log;
    ui::ButtonWithSpots button;
    auto a = std::make_shared<Recorder>("A", log), b = std::make_shared<Recorder>("B", log),
         c = std::make_shared<Recorder>("C", log);
    button.add_spot(a, 0);
    button.add_spot(b, 0);
    button.add_spot(c, 0);
    button.add_spot(nullptr, 0);
    c->set_deep_level(-1);
    EXPECT_EQ(c->owner(), &button);
    Canvas canvas;
    button.draw(canvas.g);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C"}));
    log.clear();
    button.update(0.1f);
    button.draw(canvas.g);
    EXPECT_EQ(log, (std::vector<std::string>{"update C", "update A", "update B", "C", "A", "B"}));
    button.remove_spots();
    EXPECT_EQ(c->owner(), nullptr);
    EXPECT_TRUE(button.spots().empty());
}

// Show modes 1 and 2: exactly one of the two draws, updates and is hit, switching with the toggle;
// both count for the extents and both receive the common box; mode 3 never shows.
TEST(ButtonWithSpots, ShowModesFollowTheToggleWhileBothCountForTheExtents)
{
    std::vector<std::string> log;
    ui::ButtonWithSpots button;
    auto on = std::make_shared<Recorder>("on", log, Point2<int>(0, 0), Dimensions2<int>(10, 10));
    auto off = std::make_shared<Recorder>("off", log, Point2<int>(20, 20), Dimensions2<int>(5, 5));
    auto never = std::make_shared<Recorder>("never", log, Point2<int>(2, 2), Dimensions2<int>(1, 1));
    button.add_spot(on, 1);
    button.add_spot(off, 2);
    button.add_spot(never, 3);
    button.set_dimensions({30, 30});
    EXPECT_EQ(button.spots_position(), Point2<int>(0, 0));
    EXPECT_EQ(button.spots_end_position(), Point2<int>(25, 25));
    EXPECT_EQ(on->box, Box2<int>(0, 0, 25, 25));
    EXPECT_EQ(off->box, Box2<int>(0, 0, 25, 25));
    Canvas canvas;
    for (bool toggled : {false, true}) {
        log.clear();
        button.set_toggled(toggled);
        button.update(0);
        button.draw(canvas.g);
        EXPECT_TRUE(button.hit_test({1, 1}));
        const std::string shown = toggled ? "on" : "off";
        EXPECT_EQ(log, (std::vector<std::string>{"update " + shown, shown, "hit " + shown})) << toggled;
    }
}

// The placement of the image spot, its scaled size, and values beyond an int that stop at its
// ends; every row is also drawn, hit and measured by a button, clean under UBSan.
TEST_F(SpotFiles, ImageSpotsArePlacedAndScaledByTheirProperties)
{
    struct Row {
        const char* attributes;
        int state;
        std::optional<Box2<int>> box;
        Point2<int> position;
        Dimensions2<int> size;
    };
    const std::vector<Row> rows = {
        {R"(normal_image="101x51" normal_position="200; 100" h_align="center" v_align="center")",
         0,
         {},
         {150, 75},
         {101, 51}},
        {R"(active_image="40x21" active_scale="1.5")", 1, {}, {0, 0}, {60, 32}},
        {R"(normal_image="100x10" normal_position="5; 0" rect_h_align="center")",
         0,
         Box2<int>(10, 0, 300, 10),
         {115, 0},
         {100, 10}},
        {R"(normal_image="100x10" normal_position="5; 0" rect_h_align="left")",
         0,
         Box2<int>(10, 0, 300, 10),
         {5, 0},
         {100, 10}},
        {R"(normal_image="100x10" normal_position="5; 0" rect_h_align="right" rect_v_align="bottom")",
         0,
         Box2<int>(10, 20, 300, 30),
         {215, 40},
         {100, 10}},
        {R"(normal_image="100x10" normal_position="5; 6" rect_h_align="Center")",
         0,
         Box2<int>(10, 0, 300, 10),
         {5, 6},
         {100, 10}},
        // Out of range: sizes and sums stop at the ends of the int range, no number gives 0.
        {R"(normal_image="100x10" normal_scale="1e30")", 0, {}, {0, 0}, {INT_MAX, INT_MAX}},
        {R"(normal_image="100x10" normal_scale="nan")", 0, {}, {0, 0}, {0, 0}},
        {R"(normal_image="100x10" normal_scale="-inf")", 0, {}, {0, 0}, {INT_MIN, INT_MIN}},
        {R"(normal_image="100x10" normal_scale="1e30" h_align="right" v_align="bottom" normal_position="-5; 0")",
         0,
         {},
         {INT_MIN, -INT_MAX},
         {INT_MAX, INT_MAX}},
        {R"(normal_image="100x10" normal_position="2147483647; -2147483648" rect_h_align="center")"
         R"( rect_v_align="center")",
         0,
         Box2<int>(INT_MAX, INT_MIN, INT_MIN, INT_MAX),
         {INT_MAX, INT_MIN},
         {100, 10}},
        {R"(normal_image="100x10" normal_position="-2147483648; 2147483647" h_align="center" v_align="center")",
         0,
         {},
         {INT_MIN, INT_MAX - 5},
         {100, 10}},
    };
    std::string nodes;
    for (size_t i = 0; i < rows.size(); ++i)
        nodes += "<s" + std::to_string(i) + " " + rows[i].attributes + "/>";
    install(nodes);
    Canvas canvas;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        auto spot = ui::ImageButtonSpot::create("root/b/s" + std::to_string(i), "common_property_manager_id", pictures);
        if (row.box)
            spot->set_rect(*row.box);
        EXPECT_EQ(spot->position(row.state), row.position) << row.attributes;
        EXPECT_EQ(spot->dimensions(row.state), row.size) << row.attributes;
        spot->draw(canvas.g, row.state);
        spot->hit_test({INT_MIN, INT_MAX}, row.state);
        spot->hit_test({INT_MAX, INT_MIN}, row.state);
        ui::ButtonWithSpots button;
        button.add_spot(spot, 0);
        button.set_dimensions({10, 10});
        button.spots_end_position();
        button.draw(canvas.g);
        button.hit_test({1, 1});
    }
}

// Scale 0 or below draws nothing but keeps the pixel hit; input_enabled false is never hit;
// a tint other than white colours the picture.
TEST_F(SpotFiles, ImageSpotsDrawAndHitByTheirStatesPicture)
{
    install(R"(<shown normal_image="8x8"/><gone normal_image="8x8" normal_scale="0"/>)"
            R"(<below normal_image="8x8" normal_scale="-2"/><mute normal_image="8x8" input_enabled="false"/>)"
            R"(<grey normal_image="8x8" normal_color="128; 128; 128"/><big normal_image="8x8" normal_scale="2"/>)");
    const auto make = [&](const char* name) {
        return ui::ImageButtonSpot::create(std::string("root/b/") + name, "common_property_manager_id", pictures);
    };
    for (const char* name : {"shown", "gone", "below", "mute"}) {
        Canvas canvas;
        auto spot = make(name);
        spot->draw(canvas.g, 0);
        const bool drawn = std::string(name) == "shown" || std::string(name) == "mute";
        EXPECT_EQ(canvas.opaque_pixels(), drawn ? 32 : 0) << name;
        EXPECT_EQ(spot->hit_test({1, 1}, 0), std::string(name) != "mute") << name;
        EXPECT_FALSE(spot->hit_test({6, 1}, 0)) << name; // the transparent half
        EXPECT_FALSE(spot->hit_test({1, 1}, 1)) << name; // no picture in the active state
    }
    Canvas grey, big;
    make("grey")->draw(grey.g, 0);
    EXPECT_EQ(grey.image.GetBits()[0], 0xFF808080u);
    make("big")->draw(big.g, 0);
    EXPECT_EQ(big.opaque_pixels(), 128);
}

// Fonts and colours come from the language's manager only, positions from the spot's own; the
// default wrap width is 1024; line alignment words are exact.
TEST_F(SpotFiles, TextSpotsReadFontsAndColoursFromTheLanguage)
{
    install(R"(<t normal_font="own" normal_color="1; 2; 3" normal_position="7; 8" lines_h_align="Center"/>)"
            R"(<c lines_h_align="center"/>)",
            R"(<t normal_font="lang" normal_color="10; 20; 30" normal_position="70; 80"/>)");
    auto fonts = std::make_shared<Fonts>();
    auto spot = ui::TextButtonSpot::create(L"Go", "root/b/t", "common_property_manager_id", fonts);
    EXPECT_EQ(fonts->asked, (std::vector<std::string>{"lang", "", "", ""}));
    EXPECT_EQ(spot->markup(0).color().mRed, 10);
    EXPECT_EQ(spot->markup(1).color().mRed, 255);
    EXPECT_EQ(spot->position(0), Point2<int>(7, 8));
    EXPECT_EQ(spot->markup(0).max_width(), 1024);
    EXPECT_EQ(spot->markup(0).lines_alignment(), 0);
    EXPECT_EQ(
        ui::TextButtonSpot::create(L"Go", "root/b/c", "common_property_manager_id", fonts)->markup(2).lines_alignment(),
        1);
}

// A scaled state is rendered once into its own image: a colour drops that state's image only, a
// new text all four; an empty text still gets a 1 by 1 image.
TEST_F(SpotFiles, TextSpotsCacheTheirScaledStates)
{
    install(R"(<t text_key="k" normal_scale="1.2" active_scale="1.2"/>)", R"(<t active_color="1; 2; 3"/>)");
    auto spot = ui::TextButtonSpot::create("root/b/t", "common_property_manager_id", nullptr);
    Canvas canvas;
    spot->draw(canvas.g, 0);
    spot->draw(canvas.g, 1);
    ASSERT_TRUE(spot->cached_image(0));
    ASSERT_TRUE(spot->cached_image(1));
    EXPECT_EQ(spot->cached_image(0)->mWidth, 1);
    EXPECT_EQ(spot->cached_image(0)->mHeight, 1);
    EXPECT_FALSE(spot->cached_image(2)); // scale 1 draws the markup itself
    const auto normal = spot->cached_image(0);
    edit("root/b/t", "lang_property_manager_id", "active_color", "9; 9; 9");
    EXPECT_FALSE(spot->cached_image(1));
    EXPECT_EQ(spot->cached_image(0), normal);
    EXPECT_EQ(spot->markup(1).color().mRed, 9);
    spot->draw(canvas.g, 1);
    ASSERT_TRUE(spot->cached_image(1));
    edit("root/b/t", "common_property_manager_id", "text_key", "other");
    EXPECT_FALSE(spot->cached_image(0));
    EXPECT_FALSE(spot->cached_image(1));
}

// A given text is kept whatever "text_key" says, also after live edits of other properties.
TEST_F(SpotFiles, AGivenTextIgnoresTheTextKey)
{
    install(R"(<t text_key="k" h_align="left"/>)");
    auto spot = ui::TextButtonSpot::create(L"Given", "root/b/t", "common_property_manager_id", nullptr);
    EXPECT_EQ(spot->markup(0).text(), L"Given");
    edit("root/b/t", "common_property_manager_id", "h_align", "center");
    edit("root/b/t", "common_property_manager_id", "text_key", "other");
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(spot->markup(s).text(), L"Given");
}

// Scales and positions beyond an int: sizes stop at its ends, no number gives 0, and drawing and
// hit tests stay clean under UBSan.
TEST_F(SpotFiles, TextSpotsClampScalesAndPositionsBeyondAnInt)
{
    install(R"(<huge normal_scale="1e30" active_scale="inf" selected_scale="nan" disabled_scale="-1e30")"
            R"( normal_position="2147483647; -2147483648" h_align="right" v_align="bottom" rect_h_align="center"/>)");
    auto spot = ui::TextButtonSpot::create(L"", "root/b/huge", "common_property_manager_id", nullptr);
    spot->set_rect(Box2<int>(INT_MAX, INT_MIN, INT_MIN, INT_MAX));
    Canvas canvas;
    for (int s = 0; s < 4; ++s) {
        spot->dimensions(s);
        spot->draw(canvas.g, s);
        spot->hit_test({INT_MAX, INT_MIN}, s);
        spot->hit_test({INT_MIN, INT_MAX}, s);
    }
    EXPECT_EQ(spot->dimensions(2), Dimensions2<int>(0, 0));
    EXPECT_EQ(spot->position(0).x(), INT_MAX);
    EXPECT_EQ(canvas.opaque_pixels(), 0);
    ui::ButtonWithSpots button;
    button.add_spot(spot, 0);
    button.set_dimensions({4, 4});
    button.spots_end_position();
}

} // namespace
