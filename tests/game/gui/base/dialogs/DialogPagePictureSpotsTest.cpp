// The dialog page's picture spots: the colour fill, the picture aligned in or fitted to its
// rectangle, the flip-book cut from one picture, the 3-D animation and the markup text.
#include "game/gui/base/dialogs/DialogPageAnimation3dSpot.h"
#include "game/gui/base/dialogs/DialogPageAnimationSpot.h"
#include "game/gui/base/dialogs/DialogPageColorSpot.h"
#include "game/gui/base/dialogs/DialogPageImageSpot.h"
#include "game/gui/base/dialogs/DialogPageTextSpot.h"
#include "game/gui/base/dialogs/DialogResources.h"
#include "game/gui/base/dialogs/DialogSpotKinds.h"

#include "animation/Model.h"
#include "animation/render/AnimationRender.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/ImageFont.h"
#include "sexy/MemoryImage.h"
#include "sexy/SysFont.h"
#include "tovak/popcap/gui/ImageSpot.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextMarkup.h"

#include "support/TestSupport.h"

#include "game/gui/base/dialogs/DialogPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace {

namespace ui = tovak::popcap_game::gui;
namespace a3d = tovak::popcap::a3d;
using tovak::math::Dimensions2;
using tovak::math::Point2;
using tovak::popcap::PropertyManagerSelecter;

// Answers pixel_at straight from its own buffer, row by row, so a test knows exactly which colour
// and alpha lie at a point. The index is not range checked: x and y must lie inside the picture.
struct PixelImage : Sexy::MemoryImage {
    using MemoryImage::MemoryImage;
    Sexy::Color pixel_at(int x, int y) override { return Sexy::Color::FromInt(GetBits()[y * mWidth + x]); }
};

// One colour fills the whole picture. The default has full alpha, so a pixel drawn from it can be
// compared with the very same number on the canvas.
std::shared_ptr<PixelImage> picture(int w, int h, uint32_t argb = 0xFF3060A0u)
{
    auto image = std::make_shared<PixelImage>(w, h);
    std::fill(image->GetBits(), image->GetBits() + w * h, argb);
    // The pixels were written directly through GetBits, which the image cannot notice by itself;
    // this call tells it.
    image->BitsChanged();
    return image;
}

// A w x h rectangle from the animation's origin, its texture opaque on the left half only.
std::shared_ptr<a3d::Animation> rectangle(float w, float h)
{
    auto object = std::make_shared<a3d::Object>();
    auto mesh = std::make_shared<a3d::Mesh>();
    // The fourth and fifth numbers run from 0 to 1 along with x and y, so the texture is stretched
    // once over the whole rectangle.
    mesh->vertices = {{0, 0, 0, 0, 0, 0}, {w, 0, 0, 1, 0, 0}, {w, h, 0, 1, 1, 0}, {0, h, 0, 0, 1, 0}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    mesh->indices = {0, 1, 2, 0, 2, 3};
    object->set_mesh(mesh);
    object->material.set_alpha(1);
    object->material.diffuse_color = Sexy::Color(255, 255, 255, 255);
    auto texture = std::make_shared<PixelImage>(4, 4);
    for (int i = 0; i < 16; ++i)
        texture->GetBits()[i] = i % 4 < 2 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    // The column is i % 4: texel 5 is in column 1 and opaque, texel 6 in column 2 and of alpha 0.
    // Columns 0 and 1 are the left half.
    texture->BitsChanged();
    object->material.maps[0].set_image(texture);
    object->set_kind(a3d::Object::draws_mesh);
    // Two-sided, so the order in which the corners run does not decide whether the rectangle
    // shows.
    object->material.set_two_sided(true);
    auto animation = std::make_shared<a3d::Animation>();
    animation->objects.push_back(object);
    return animation;
}

// Serves pictures and animations from maps the test fills, gives null for a name it does not hold,
// and keeps a record of what was asked for and unloaded.
class Resources : public ui::DialogResources {
public:
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    std::shared_ptr<Sexy::Image> image(const std::string& id, bool common) override
    {
        // Recorded before the lookup, so a request that finds nothing counts too. The suffix tells
        // the common resources from the dialog's own.
        asked.push_back(id + (common ? " common" : " own"));
        const auto it = images.find(id);
        return it == images.end() ? nullptr : it->second;
    }
    std::shared_ptr<a3d::Animation> animation(const std::string& id, bool) override
    {
        const auto it = animations.find(id);
        return it == animations.end() ? nullptr : it->second;
    }
    // Any other name, such as "gone" in the language file, gets null.
    std::shared_ptr<Sexy::Font> font(const std::string& id, bool) override { return id == "small" ? small : nullptr; }
    // Only the request is noted; the picture stays in the map and can be asked for again.
    void unload(const std::string& id, bool common) override { unloaded.push_back(id + (common ? " common" : " own")); }

    std::map<std::string, std::shared_ptr<Sexy::Image>> images;
    std::map<std::string, std::shared_ptr<a3d::Animation>> animations;
    std::vector<std::string> asked, unloaded;
    // The font is read from the build folder's demo data, which must be there before the tests
    // run.
    std::shared_ptr<Sexy::Font> small = std::make_shared<Sexy::ImageFont>(
        nullptr, std::string(VELMORA_BUILD_DIR) + "/demo/packages/data/data/fonts/small.txt");
};

// Gives each test two fresh property files, a selecter and a skin installed for the whole process,
// and resources that hold the test pictures. A spot is then made from the element of its name.
class PictureSpots : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The member strings "common" and "language" are already initialised when SetUp runs, so
        // they can be wrapped here. The spots' paths start with the root/d added around them.
        testsupport::write_file(dir.file("common.xml"), "<root><d>" + common + "</d></root>");
        testsupport::write_file(dir.file("lang.xml"), "<root><d>" + language + "</d></root>");
        selecter = std::make_shared<PropertyManagerSelecter>();
        // Spots and holders are given a manager id and no selecter, so they depend on this shared
        // instance being set.
        PropertyManagerSelecter::set_instance(selecter);
        selecter->add(tovak::popcap::common_property_manager_id, dir.file("common.xml"));
        selecter->add(tovak::popcap::lang_property_manager_id, dir.file("lang.xml"));
        tovak::popcap::Skin::create(nullptr);
        tovak::popcap::Skin::instance()->set_value("root/texts/@hello", L"HELLO THERE");
        // The sizes are chosen against the rectangles in "common": 50 x 40 leaves room in 200 x
        // 100, 205 is 5 too wide for 200, and 200 x 100 must be halved to fit 100 x 100. The 400 x
        // 100 strip cuts into four cells of 100, the square into 2 x 2.
        resources->images["fifty"] = picture(50, 40);
        resources->images["wide"] = picture(205, 40);
        resources->images["long"] = picture(200, 100);
        resources->images["strip"] = picture(400, 100);
        resources->images["square"] = picture(200, 200);
        // Broken sizes, to show the rounding: 99.5 x 20.4 is written as "100; 20".
        resources->animations["box"] = rectangle(99.5f, 20.4f);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the skin goes first, the selecter last.
        tovak::popcap::Skin::destroy();
        tovak::popcap::Skin::release_texts(); // the skin's text document goes with it
        PropertyManagerSelecter::set_instance(nullptr);
    }
    ui::DialogSpotArguments arguments(const std::string& name, bool design = false)
    {
        ui::DialogSpotArguments a;
        a.resources = resources;
        a.path = "root/d/" + name;
        a.manager_id = tovak::popcap::common_property_manager_id;
        a.design_mode = design;
        return a;
    }
    // The kind comes from the name without its number, while the path keeps the number: "image_2"
    // makes an "image" spot that reads root/d/image_2. If no spot is made, or one of another type,
    // the failure is reported with the name and null is returned.
    template <class Spot>
    std::shared_ptr<Spot> make(const std::string& name, bool design = false)
    {
        auto spot =
            std::dynamic_pointer_cast<Spot>(ui::make_dialog_spot(ui::dialog_spot_kind(name), arguments(name, design)));
        EXPECT_TRUE(spot) << name;
        return spot;
    }
    // Reads through a new holder, so it shows what a spot has written into the shared properties
    // rather than what the spot itself remembers. A missing key gives an empty string.
    std::string value(const std::string& name, const std::string& key)
    {
        tovak::popcap::PopCapPropertyHolder holder("root/d/" + name, tovak::popcap::common_property_manager_id);
        return holder.value(key, "");
    }

    // An attribute left out is a case of its own, as the spot must then fall back on its default:
    // "color" has neither size nor colour, "image_2" no v_align, "animation" no rows.
    std::string common =
        "<color/><color_3 dimensions=\"0; 0\"/><color_2 position=\"10; 10\" dimensions=\"20; 10\" color=\"255; 0; 0; "
        "255\"/>"
        "<image_1 image=\"fifty\" position=\"10; 10\" dimensions=\"200; 100\" h_align=\"right\" v_align=\"center\""
        " unload_resource_on_die=\"true\"/>"
        "<image_2 image=\"wide\" position=\"10; 10\" dimensions=\"200; 100\" h_align=\"center\"/>"
        "<image_3 image=\"long\" dimensions=\"100; 100\" fit_in_rect=\"true\"/>"
        "<image_4 image=\"fifty\" position=\"5; 5\" dimensions=\"0; 0\"/><image_5 image=\"missing\"/>"
        "<animation image=\"strip\" cols=\"4\"/><animation_2 image=\"square\" cols=\"2\" rows=\"2\"/>"
        "<animation_3 image=\"strip\" cols=\"2\" rows=\"0\"/>"
        "<animation_3d animation=\"box\" position=\"300; 200\"/>"
        "<text text_key=\"root/texts/@hello\" position=\"10; 10\" dimensions=\"200; 100\"/>"
        "<text_2 text_key=\"root/texts/@hello\" dimensions=\"200; 100\"/><text_3 dimensions=\"0; 10\"/>"
        "<text_4 text_key=\"root/texts/@hello\" position=\"10; 10\" dimensions=\"200; 100\" angle=\"0.5\"/>"
        "<text_5 dimensions=\"0; 10\"/>"
        "<video/>";
    // Fonts and text colours come from the language file. "text_3" is left out on purpose and so
    // has no font, while "text_5" names one the resources do not hold.
    std::string language = "<text font=\"small\" color=\"0; 0; 0; 128\"/><text_4 font=\"small\"/><text_2 "
                           "font=\"sys(Arial, 80)\"/><text_5 font=\"gone\"/>";
    testsupport::TempDir dir;
    std::shared_ptr<PropertyManagerSelecter> selecter;
    std::shared_ptr<Resources> resources = std::make_shared<Resources>();
};

// The red of a white canvas pixel after the draw.
int red_at(Sexy::MemoryImage& canvas, int x, int y)
{
    // The pixel is ARGB, so red sits 16 bits up. Black blended over white lowers the three colour
    // channels alike, so one of them is enough to measure.
    return int((canvas.GetBits()[y * canvas.mWidth + x] >> 16) & 0xFF);
}

TEST_F(PictureSpots, KindsAreKeysWithoutTheirNumber)
{
    // Digits go from the end, then a single underscore before them: "page__2" keeps one of its
    // two. "animation_3d" ends in a letter and stays whole, and a name of digits alone leaves
    // nothing.
    struct Row {
        const char* key;
        const char* kind;
    } rows[] = {{"image_2", "image"},
                {"text3", "text"},
                {"image", "image"},
                {"animation_3d", "animation_3d"},
                {"animation_3d_1", "animation_3d"},
                {"page__2", "page_"},
                {"12", ""}};
    for (const Row& row : rows)
        EXPECT_EQ(ui::dialog_spot_kind(row.key), row.kind) << row.key;
    // The element "video" exists in the properties, so it is the unknown kind that gives null
    // here.
    EXPECT_FALSE(ui::make_dialog_spot("video", arguments("video")));
}

// A page makes these kinds through its spot maker, the page's dispatcher running the spots' actions.
TEST_F(PictureSpots, APageMakesTheLayersKindsByName)
{
    for (const char* name : {"color", "image_1", "animation", "animation_3d", "text"}) {
        ui::DialogSpotContext context;
        // The context carries the kind apart from the path, so the number is taken off here and
        // the path below keeps it.
        context.type = ui::dialog_spot_kind(name);
        context.path = std::string("root/d/") + name;
        context.manager_id = tovak::popcap::common_property_manager_id;
        context.resources = resources;
        EXPECT_TRUE(ui::make_dialog_page_spot(context)) << name;
    }
    ui::DialogSpotContext video;
    video.type = "video";
    video.resources = resources;
    EXPECT_FALSE(ui::make_dialog_page_spot(video));
}

TEST_F(PictureSpots, TheColourFillsItsRectangleFadedByTheSpot)
{
    auto dim = make<ui::DialogPageColorSpot>("color");
    // The element names no colour: this is the default, black at alpha 150.
    EXPECT_EQ(dim->color().GetAlpha(), 150);
    EXPECT_EQ(dim->color().GetRed(), 0);
    auto red = make<ui::DialogPageColorSpot>("color_2");
    EXPECT_TRUE(red->hit_test({10, 10}));
    // A position of 10; 10 and a size of 20 x 10 cover x 10 to 29 and y 10 to 19.
    EXPECT_TRUE(red->hit_test({29, 19}));
    EXPECT_FALSE(red->hit_test({30, 15})); // the right edge is outside
    EXPECT_FALSE(red->hit_test({15, 20}));
    EXPECT_FALSE(make<ui::DialogPageColorSpot>("color_3")->hit_test({0, 0})); // no size: nothing hits

    Sexy::MemoryImage canvas(40, 40);
    std::fill(canvas.GetBits(), canvas.GetBits() + 40 * 40, 0xFFFFFFFFu);
    Sexy::Graphics g(&canvas);
    // With the first and last arguments 0, the second is the spot's alpha at once; no update is
    // needed before the draw.
    red->start_fade(0, 0, 0);
    red->draw(g);
    EXPECT_EQ(canvas.GetBits()[15 * 40 + 15], 0xFFFFFFFFu); // alpha 0 draws nothing
    // Half the spot's alpha on a colour of alpha 150 gives 75: white darkens to about 180 where
    // the default black falls.
    dim->start_fade(0, 0.5f, 0);
    // The size is changed through another holder after the spot was made. The draw below must
    // still see it, as the element had no dimensions of its own.
    tovak::popcap::PopCapPropertyHolder("root/d/color", tovak::popcap::common_property_manager_id)
        .get_property("dimensions", "", {})
        ->set_value("40; 40");
    dim->draw(g);
    // A tolerance of 1 allows for rounding in the blend.
    EXPECT_NEAR(red_at(canvas, 5, 5), 255 - 75, 1);
}

TEST_F(PictureSpots, APictureIsAlignedInItsRectangleOrFittedToIt)
{
    auto right = make<ui::DialogPageImageSpot>("image_1");
    // Right: 10 + 200 - 50 = 160. Centre: 10 + (100 - 40) / 2 = 40.
    EXPECT_EQ(right->draw_position(), Point2<int>(160, 40));
    EXPECT_TRUE(right->hit_test({160, 40}));
    // Inside the rectangle but left of and above the picture: the hit follows the picture, not its
    // rectangle.
    EXPECT_FALSE(right->hit_test({10, 10}));
    auto centred = make<ui::DialogPageImageSpot>("image_2");
    // Integer division drops the fraction toward zero, so -5 / 2 is -2 and x is 10 - 2 = 8;
    // rounding down would give 7. Without a v_align the picture stays at the top, y = 10.
    EXPECT_EQ(centred->draw_position(), Point2<int>(8, 10)); // (200 - 205) / 2 = -2

    auto fitted = make<ui::DialogPageImageSpot>("image_3");
    const std::shared_ptr<Sexy::Image>& image = fitted->image();
    ASSERT_TRUE(image);
    // The fitted image has the size of the rectangle, not of the scaled picture. 200 x 100 shrinks
    // by half to 100 x 50 and is centred, which leaves 25 clear rows above and below, so rows 25
    // to 74 are hit.
    EXPECT_EQ(image->GetWidth(), 100);
    EXPECT_EQ(image->GetHeight(), 100);
    EXPECT_FALSE(fitted->hit_test({50, 24}));
    EXPECT_TRUE(fitted->hit_test({50, 25}));
    EXPECT_TRUE(fitted->hit_test({50, 74}));
    EXPECT_FALSE(fitted->hit_test({50, 75}));

    // Unloading on leaving only with the flag; own resources by default.
    right->unload_resources();
    centred->unload_resources();
    // "image_2" lacks unload_resource_on_die, so its call adds nothing to the list.
    EXPECT_EQ(resources->unloaded, std::vector<std::string>{"fifty own"});
}

TEST_F(PictureSpots, APictureIsLoadedWhenNeededAndAgainForANewName)
{
    auto missing = make<ui::DialogPageImageSpot>("image_5");
    EXPECT_FALSE(missing->hit_test({0, 0}));
    EXPECT_FALSE(missing->hit_test({0, 0}));
    // Two hit tests, two requests: making the spot asks for nothing, and a failed load is not
    // remembered but tried again.
    EXPECT_EQ(std::count(resources->asked.begin(), resources->asked.end(), "missing own"), 2);
    missing->set_image("fifty");
    EXPECT_TRUE(missing->hit_test({0, 0}));

    // In design mode a left and top aligned picture writes its size into "dimensions".
    auto designed = make<ui::DialogPageImageSpot>("image_4", true);
    // Making the spot writes nothing yet; the size appears with the draw below.
    EXPECT_EQ(value("image_4", "dimensions"), "0; 0");
    Sexy::MemoryImage canvas(100, 100);
    Sexy::Graphics g(&canvas);
    designed->draw(g);
    EXPECT_EQ(value("image_4", "dimensions"), "50; 40");
    EXPECT_EQ(designed->last_draw_position(), Point2<int>(5, 5));
    // Alpha 255 replaces the canvas pixel, so the picture's colour arrives unchanged at the spot's
    // position.
    EXPECT_EQ(canvas.GetBits()[5 * 100 + 5], 0xFF3060A0u);
}

TEST_F(PictureSpots, TheFlipBookCutsItsOwnCellsAndPlaysThemInOrder)
{
    auto strip = make<ui::DialogPageAnimationSpot>("animation");
    // 400 / 2 gives cells 200 wide where the other spot has 400 / 4 = 100. Both spots exist before
    // either is used, so a grid kept in the shared picture would show up below.
    auto halves = make<ui::DialogPageAnimationSpot>("animation_3"); // the same picture in 2 cells, rows 0 as 1
    EXPECT_TRUE(strip->hit_test({10, 10}));
    EXPECT_TRUE(halves->hit_test({10, 10}));
    // Loading the cells writes the size of one cell into "dimensions", without design mode.
    EXPECT_EQ(value("animation", "dimensions"), "100; 100");
    EXPECT_EQ(value("animation_3", "dimensions"), "200; 100");
    EXPECT_EQ(strip->player()->frame_size(), Dimensions2<int>(100, 100)); // the other grid did not change it
    std::vector<int> frames;
    for (int i = 0; i < 5; ++i) {
        // Noted before the update, so the list starts with the cell shown at time 0. Each step of
        // 0.25 moves on by one cell until the last.
        frames.push_back(strip->player()->current_frame());
        strip->update(0.25f);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 3})); // not looping: the last cell stays

    auto grid = make<ui::DialogPageAnimationSpot>("animation_2");
    Sexy::MemoryImage canvas(300, 300);
    Sexy::Graphics g(&canvas);
    grid->start_fade(0, 0.5f, 0);
    grid->draw(g);
    // 255 * 0.5 = 127.5, rounded up to 128.
    EXPECT_EQ(grid->player()->color().GetAlpha(), 128);
    std::vector<std::pair<int, int>> corners;
    for (int i = 0; i < 4; ++i) {
        const tovak::popcap::SourceRect r = grid->player()->source_rect();
        corners.emplace_back(r.x, r.y);
        grid->update(0.25f);
    }
    // The cells run down a column before moving right: the second is at (0, 100), below the first.
    EXPECT_EQ(corners, (std::vector<std::pair<int, int>>{{0, 0}, {0, 100}, {100, 0}, {100, 100}}));
    // A change of the play time starts again from the first cell.
    tovak::popcap::PopCapPropertyHolder("root/d/animation_2", tovak::popcap::common_property_manager_id)
        .get_property("play_time", "", {})
        ->set_value("2");
    // The old player is dropped as soon as the property changes; the next draw makes the new one.
    EXPECT_FALSE(grid->player());
    grid->draw(g);
    EXPECT_EQ(grid->player()->current_frame(), 0);
}

TEST_F(PictureSpots, TheAnimationLoadsAtTheFirstDrawAndIsHitOnItsOpaqueTexels)
{
    auto spot = make<ui::DialogPageAnimation3dSpot>("animation_3d", true);
    spot->update(1); // no player yet: its clock starts at the first draw
    spot->start_fade(0, 0, 0);
    // The canvas is far smaller than the spot's place at 300; 200. That does not matter, since the
    // draw is needed for the loading and the hit tests do not look at the canvas.
    Sexy::MemoryImage canvas(10, 10);
    Sexy::Graphics g(&canvas);
    spot->draw(g); // at alpha 0 it still loads
    ASSERT_TRUE(spot->player());
    EXPECT_EQ(spot->player()->time(), 0);
    EXPECT_EQ(value("animation_3d", "dimensions"), "100; 20");
    // The rectangle runs upwards from the animation's origin, so it is drawn above the spot's place.
    EXPECT_TRUE(spot->hit_test({310, 190}));  // the opaque left half
    EXPECT_FALSE(spot->hit_test({310, 210})); // below it, where nothing is drawn
    // 90 of the 99.5 across falls in the texture's last column, while 10 across falls in its
    // first.
    EXPECT_FALSE(spot->hit_test({390, 190})); // a texel of alpha 0
    EXPECT_FALSE(spot->hit_test({290, 190})); // outside
    // The resources hold no "none", so the old animation must not stay behind: the point that was
    // hit before now misses.
    spot->set_animation("none");
    EXPECT_FALSE(spot->hit_test({310, 190}));
}

TEST_F(PictureSpots, TheTextIsCentredInItsRectangleWithTheSpotsAlpha)
{
    auto text = make<ui::DialogPageTextSpot>("text");
    auto system = make<ui::DialogPageTextSpot>("text_2");
    auto plain = make<ui::DialogPageTextSpot>("text_3");
    auto* sys = dynamic_cast<Sexy::SysFont*>(system->font().get());
    ASSERT_TRUE(sys);
    // The property asks for 80, and the spot holds it to 50.
    EXPECT_EQ(sys->GetPointSize(), 50);
    auto* courier = dynamic_cast<Sexy::SysFont*>(plain->font().get());
    ASSERT_TRUE(courier);
    // Without a font in the language file the spot still gets a system font, of 12 points.
    EXPECT_EQ(courier->GetPointSize(), 12);

    Sexy::MemoryImage canvas(300, 200);
    Sexy::Graphics g(&canvas);
    text->start_fade(0, 0.5f, 0);
    text->draw(g);
    tovak::popcap::TextMarkup& markup = text->prepare_text();
    const Dimensions2<int> laid = markup.dimensions();
    ASSERT_GT(laid.width(), 0);
    // Centred both ways: a text laid out 80 x 12 would start at 10 + (200 - 80) / 2 = 70 and 10 +
    // (100 - 12) / 2 = 54.
    EXPECT_EQ(markup.position(), Point2<int>(10 + (200 - laid.width()) / 2, 10 + (100 - laid.height()) / 2));
    // Were the two alphas multiplied, 128 at half strength would give about 64.
    EXPECT_EQ(markup.color().GetAlpha(), 128); // the spot's alpha, whatever "color" says
    text->start_fade(0, 1, 0);
    text->draw(g);
    EXPECT_EQ(text->prepare_text().color().GetAlpha(), 255); // opaque though "color" has alpha 128

    // Hit on the letters only, and never without a rectangle.
    bool any = false;
    // Where the letters fall depends on the font, so the middle row is searched from left to right
    // until one point hits.
    for (int x = 10; x < 210 && !any; ++x)
        any = text->hit_test({x, 10 + 50});
    EXPECT_TRUE(any);
    // Inside the rectangle, but outside the centred text.
    EXPECT_FALSE(text->hit_test({11, 11}));
    // "text_3" has a width of 0.
    EXPECT_FALSE(plain->hit_test({0, 0}));
    // A new key is shown at the next draw.
    tovak::popcap::Skin::instance()->set_value("root/texts/@bye", L"BYE");
    text->set_text_key("root/texts/@bye");
    EXPECT_EQ(text->prepare_text().text(), L"BYE");
}

// A text spot the language files give no font, or a font the resources lack, is written down.
TEST_F(PictureSpots, ATextSpotWithoutItsFontIsLogged)
{
    struct Case {
        const char* spot;
        const char* logged; // empty: nothing
    };
    // A system font counts as given, so "text_2" must stay silent just like "text".
    for (const Case& c : {Case{"text", ""}, Case{"text_2", ""}, Case{"text_3", "root/d/text_3: no font is given"},
                          Case{"text_5", "root/d/text_5: font \"gone\" is missing"}}) {
        // The spot is made and dropped inside the call, so the message has to come from making it,
        // not from a draw.
        const std::string log = testsupport::log_of([&] { make<ui::DialogPageTextSpot>(c.spot); });
        // An empty expectation looks for the words common to these messages, so that none at all
        // about a text spot gets through.
        if (*c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.spot << ": " << log;
        else
            EXPECT_EQ(log.find("dialog text spot"), std::string::npos) << c.spot << ": " << log;
    }
}

TEST_F(PictureSpots, ATurnedTextIsDrawnFromItsPictureAndHitWhereTheUnturnedOneLies)
{
    auto straight = make<ui::DialogPageTextSpot>("text");
    // The same text, font and rectangle as "text"; the angle is what matters here.
    auto turned = make<ui::DialogPageTextSpot>("text_4");
    Sexy::MemoryImage canvas(300, 200);
    Sexy::Graphics g(&canvas);
    // The draw makes the picture that render_text returns, so it must come before the check.
    turned->draw(g);
    ASSERT_TRUE(turned->render_text());
    // Steps of 3 give 34 rows of 67 points. ASSERT stops at the first difference instead of
    // reporting up to 2278 of them.
    for (int y = 10; y < 110; y += 3)
        for (int x = 10; x < 210; x += 3)
            ASSERT_EQ(turned->hit_test({x, y}), straight->hit_test({x, y})) << x << " " << y;
}

} // namespace
