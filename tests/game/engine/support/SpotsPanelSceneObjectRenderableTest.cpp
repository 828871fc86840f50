/*
 * Bakes panels of text and image spots, described in XML, into render targets and checks their
 * size, alignment, hit area, drawing and use as an animation's texture. SetUp writes one XML file
 * for the layout and one for fonts and colours, then installs the selecter through which the
 * panels read them. A panel made by panel() has no picture until its first update, so tests update
 * it before they look at image(). The half-scale tests share a generated glyph: glyph_pixel both
 * paints the font page and gives the expected pixels.
 */
#include "game/engine/support/SpotsPanelSceneObjectRenderable.h"
#include "../scripting/HeldRenderableWrapper.h"
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/scripting/LuaRenderableWrapperBase.h"

#include "properties/ValueSelecter.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "support/TestSupport.h"

#include "media/Graphics3D.h"
#include "media/RTImage.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/ImageFont.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "tests/media/RendererFixture.h"
#include "tovak/popcap/gui/Loaders.h"

#include <gtest/gtest.h>

using tovak::popcap_game::kr_engine::spots_panel_alignment;
using tovak::popcap_game::kr_engine::SpotsPanelSceneObjectRenderable;
namespace popcap = tovak::popcap;

namespace {

// Every character 10 px wide, 20 high.
class PlainFont : public Sexy::Font {
public:
    PlainFont()
    {
        mHeight = 20;
        mAscent = 16;
    }
    // Kerning is ignored, so a text's width is its length times 10 and the sizes expected below
    // can be counted from the text keys.
    int CharWidthKern(wchar_t, wchar_t) const override { return 10; }
    // Draws nothing: the tests with this font look at layout, not at glyph pixels.
    void DrawString(Sexy::Graphics*, int, int, const std::wstring&, const Sexy::Color&, const Sexy::Rect&) override {}
};

class Fonts : public popcap::FontLoader {
public:
    std::shared_ptr<Sexy::Font> load(const std::string& name) override
    {
        // The member stays null until use_half_scale_font fills it, so a test of the "small" panel
        // has to call that first. "plain" gives a new font at each call, and an unknown name gives
        // null.
        if (name == "half")
            return half;
        return name == "plain" ? std::make_shared<PlainFont>() : nullptr;
    }
    std::shared_ptr<Sexy::Font> half;
};

// A destination that records where pictures land: "x,y widthxheight".
class Destination : public Sexy::Image {
public:
    Destination()
    {
        mWidth = 1000;
        mHeight = 1000;
    }
    // An unscaled draw has no destination size, so the image's own size is recorded; the source
    // rectangle is ignored.
    void Blt(Sexy::Image* image, int x, int y, const Sexy::Rect&, const Sexy::Color&, int) override
    {
        placed.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(image->GetWidth()) + "x" +
                         std::to_string(image->GetHeight()));
    }
    // A scaled draw is recorded by its destination rectangle, the size seen on screen, whatever
    // the size of the source.
    void StretchBlt(Sexy::Image*, const Sexy::Rect& dest, const Sexy::Rect&, const Sexy::Rect&, const Sexy::Color&, int,
                    bool) override
    {
        placed.push_back(std::to_string(dest.mX) + "," + std::to_string(dest.mY) + " " + std::to_string(dest.mWidth) +
                         "x" + std::to_string(dest.mHeight));
    }
    std::vector<std::string> placed;
};

// Knows one picture, 30 x 40. Together with its position at x = 90 it sets the right edge of the
// "hint" panel at 120.
class Images : public popcap::ImageLoader {
public:
    std::shared_ptr<Sexy::Image> load(const std::string& name) override
    {
        return name == "icon" ? std::make_shared<Sexy::MemoryImage>(30, 40) : nullptr;
    }
};

// The keys have no translation in these files, so the key itself becomes the text, and its length
// gives the width. "frame_1" is listed among the spots without a node of its own, "empty" has an
// empty list, and "kkkkk" uses the only glyph that the half-scale font has.
const char* const panels = R"(<root><gui><lua_spots_panel>
  <hint spots="text_1; image_1; text_2; frame_1">
    <text_1 text_key="hint_title" position="0; 0"/>
    <image_1 image="icon" position="90; 0"/>
    <text_2 text_key="hint_body" position="0; 30"/>
  </hint>
  <empty spots=""/>
  <small spots="text_1"><text_1 text_key="kkkkk"/></small>
</lua_spots_panel></gui></root>)";

// The texts' fonts and colours are the language's.
const char* const panel_styles = R"(<root><gui><lua_spots_panel>
  <hint><text_1 font="plain"/><text_2 font="plain"/></hint>
  <small><text_1 font="half" color="255; 230; 140"/></small>
</lua_spots_panel></gui></root>)";

// The glyph "k" of the half-scale font: a frame with a diagonal, white with its shape in alpha.
uint32_t glyph_pixel(int x, int y)
{
    // The diagonal uses integer division: row 5 gives 35 / 11 = 3 and row 11 gives 7. Frame,
    // diagonal and dots together make a shifted or blurred copy differ from the original.
    const bool on = x == 0 || y == 0 || x == 7 || y == 11 || x == y * 7 / 11 || (x + y) % 4 == 0;
    // Pixels outside the shape stay white with alpha 0, so only alpha tells them apart.
    return on ? 0xFFFFFFFFu : 0x00FFFFFFu;
}

// The panels are baked into render targets of the renderer.
class SpotsPanelTest : public rendertest::RendererTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the renderer's window is opened, because baking a
        // panel needs a renderer.
        RendererTest::SetUp();
        open(320, 240);
        testsupport::write_file(dir.file("common.xml"), panels);
        selecter = std::make_shared<popcap::PropertyManagerSelecter>();
        testsupport::write_file(dir.file("lang.xml"), panel_styles);
        // Both files must be on disk before they are added, and the selecter is made the global
        // instance only once it holds both.
        ASSERT_TRUE(selecter->add(popcap::common_property_manager_id, dir.file("common.xml")));
        ASSERT_TRUE(selecter->add(popcap::lang_property_manager_id, dir.file("lang.xml")));
        popcap::PropertyManagerSelecter::set_instance(selecter);
    }
    void TearDown() override
    {
        // The instance is global to the process, so it is cleared here, or the next test would
        // find this one's properties. The renderer is shut down after it.
        popcap::PropertyManagerSelecter::set_instance(nullptr);
        RendererTest::TearDown();
    }

    // The name is appended to the panels' common path in the XML. The font loader is shared with
    // the fixture, so a font put into it later is still found by a panel made earlier.
    std::unique_ptr<SpotsPanelSceneObjectRenderable> panel(const std::string& name)
    {
        return std::make_unique<SpotsPanelSceneObjectRenderable>("root/gui/lua_spots_panel/" + name,
                                                                 popcap::common_property_manager_id, 3, fonts,
                                                                 std::make_shared<Images>());
    }

    // A one-glyph image font of scale 0.5 for "small": "k" is 8 x 12 page pixels, 4 x 6 once scaled.
    void use_half_scale_font()
    {
        ImageLib::Image page;
        ASSERT_TRUE(page.Create(8, 12));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 8; ++x)
                page.GetBits()[y * 8 + x] = glyph_pixel(x, y);
        // The page is written before the font is constructed, since the description file names it.
        // Glyph 107 in that file is the character code of "k".
        ASSERT_TRUE(ImageLib::write_png(dir.file("page.png"), page));
        testsupport::write_file(dir.file("half.txt"),
                                "height 12\nascent 10\nscale 0.5\npage 0 page.png\nglyph 107 0 0 0 8 12 0 0 8\n");
        fonts->half = std::make_shared<Sexy::ImageFont>(nullptr, dir.file("half.txt"));
        ASSERT_EQ(static_cast<Sexy::ImageFont&>(*fonts->half).GetScale(), 0.5);
    }

    testsupport::TempDir dir;
    std::shared_ptr<popcap::PropertyManagerSelecter> selecter;
    std::shared_ptr<Fonts> fonts = std::make_shared<Fonts>();
};

} // namespace

TEST_F(SpotsPanelTest, BuildsItsSpotsAtTheFirstUpdateAndAlignsThemInTheArea)
{
    auto hint = panel("hint");
    hint->set_position(tovak::math::Point2<float>(100, 50));
    EXPECT_FALSE(hint->image()); // nothing before the first update
    hint->update(0);
    ASSERT_TRUE(hint->image());
    // "hint_title" is 10 characters: the text spans 0..100, the icon 90..120, the body 0..90 below.
    EXPECT_EQ(hint->natural_size(), (tovak::math::Dimensions2<int>{120, 50}));
    // The plain font is not scaled, so the picture is as wide as the panel. The height of 50 comes
    // from the body text, which starts at 30 and is 20 high; the icon ends at 40.
    EXPECT_EQ(hint->image()->GetWidth(), 120);

    // Setting the area does not move the panel by itself; the offset is worked out again at the
    // next set_position or change of alignment.
    hint->set_area(200, 50);
    EXPECT_EQ(hint->offset().x(), 0); // the area counts from the next move on
    hint->set_position(tovak::math::Point2<float>(100, 50));
    hint->set_horizontal_alignment(1);
    // Centred, the 120 px panel has (200 - 120) / 2 = 40 px free on the left. Position, x and
    // dimensions go on describing the area, without this offset.
    EXPECT_EQ(hint->offset().x(), 40);
    EXPECT_EQ(hint->position().x(), 100);
    EXPECT_EQ(hint->x(), 100);
    EXPECT_EQ(hint->dimensions().width(), 200);
    // The hit area is the drawn panel, not the area around it: x from 100 + 40 = 140 up to but not
    // including 260, and y from 50 to 99.
    EXPECT_TRUE(hint->hit_test({140, 50})); // the panel's left edge, drawn 40 to the right
    EXPECT_FALSE(hint->hit_test({139, 50}));
    EXPECT_TRUE(hint->hit_test({259, 99}));
    EXPECT_FALSE(hint->hit_test({260, 50}));

    Destination screen;
    Sexy::Graphics g(&screen);
    hint->draw(g);
    // One entry means that the whole panel is drawn as a single baked picture, not spot by spot.
    EXPECT_EQ(screen.placed, std::vector<std::string>{"140,50 120x50"});

    hint->set_vertical_alignment(2);
    EXPECT_EQ(hint->offset().y(), 0); // the panel fills the area's height

    // A text key of the script replaces the node's own; the change shows after invalidate and update.
    hint->set_text_key_for_spot("text_1", "longer_title_key");
    // The new key has 16 characters, so the title is 160 px wide and reaches past the icon's right
    // edge at 120, which makes it the panel's width.
    hint->invalidate();
    hint->update(0);
    EXPECT_EQ(hint->natural_size().width(), 160);
}

TEST_F(SpotsPanelTest, AnEmptyOrMissingPanelHasNoPicture)
{
    // One panel has a node with no spots, the other has no node. Both update without an error and
    // have no hit area, not even at their own corner.
    for (const char* name : {"empty", "missing"}) {
        auto p = panel(name);
        p->update(0);
        EXPECT_FALSE(p->image()) << name;
        EXPECT_FALSE(p->hit_test({0, 0})) << name;
    }
}

TEST_F(SpotsPanelTest, AnImageFontDrawnAtHalfScaleIsBakedAtItsDesignSize)
{
    // The font has to be in the loader before the panel is built.
    use_half_scale_font();
    auto small = panel("small"); // "kkkkk" in (255, 230, 140)
    small->update(0);
    ASSERT_TRUE(small->image());
    // Five glyphs of 8 x 12 at scale 0.5 take 5 x 4 = 20 px by 6 px. Divided by the render scale
    // of 0.5, that gives a target of 40 x 12, one target pixel for each pixel of the font page.
    EXPECT_EQ(small->natural_size(), (tovak::math::Dimensions2<int>{20, 6}));
    EXPECT_EQ(small->render_scale(), 0.5f);
    // The picture is the panel's size and views the whole render target, twice as large.
    EXPECT_EQ(small->image()->GetWidth(), 20);
    EXPECT_EQ(small->image()->GetHeight(), 6);
    // The panel's picture is a view: its parent is the render target, and its region is measured
    // in target pixels, while its width and height are those of the panel.
    auto* target = dynamic_cast<Sexy::RTImage*>(small->image()->mParent);
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->GetWidth(), 40);
    ASSERT_EQ(target->GetHeight(), 12);
    EXPECT_EQ(small->image()->mRegionWidth, 40);
    EXPECT_EQ(small->image()->mRegionHeight, 12);
    // Scaled about the target's centre, the glyphs fill the target pixel for pixel: not displaced,
    // not drawn small and stretched. The memory copy holds the same picture.
    const uint32_t* copy = target->ExtendedMemoryImage::get_bits();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 40; ++x) {
            // The column repeats every 8 pixels, one glyph after the other. Inside the shape the
            // white glyph takes the text colour, 255, 230, 140 or FF, E6, 8C; outside it, alpha 0
            // also brings the colour down to 0.
            const uint32_t expect = glyph_pixel(x % 8, y) >> 24 ? 0xFFFFE68Cu : 0u; // premultiplied
            EXPECT_EQ(target->pixel_at(x, y).ToInt(), expect) << x << "," << y;
            EXPECT_EQ(copy[y * 40 + x], expect) << x << "," << y;
        }
    EXPECT_EQ(small->shown_size(), small->natural_size());
    {
        Destination screen;
        Sexy::Graphics g(&screen);
        small->draw(g);
        // The 40 x 12 target lands on the screen at 20 x 6, so the finer baking does not change
        // the panel's visible size.
        EXPECT_EQ(screen.placed, std::vector<std::string>{"0,0 20x6"});
    }

    // On the screen: the baked target as it is (top) and the panel at its own size (below).
    Sexy::Graphics3D g(renderer->screen_image());
    g.SetColor(Sexy::Color(30, 40, 90));
    g.FillRect(0, 0, 320, 240);
    g.SetColor(Sexy::Color::White);
    // The target covers rows 4 to 15 and the panel rows 20 to 25, so the two do not touch and both
    // lie inside the 48 x 30 corner compared below.
    g.DrawImage(target, 4, 4);
    small->set_position(tovak::math::Point2<float>(4, 20));
    small->draw(g);
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = rendertest::back_buffer(*renderer, w, h);
    std::vector<uint32_t> corner(48 * 30);
    // Rows of the back buffer are w pixels apart and those of the corner 48, so the copy goes row
    // by row.
    for (int y = 0; y < 30; ++y)
        std::copy_n(pixels.begin() + y * w, 48, corner.begin() + y * 48);
    rendertest::expect_matches_reference(corner, 48, 30, "spots_panel_half_scale_font");
}

TEST_F(SpotsPanelTest, AsAnAnimationsTextureItGivesItsWholeTargetAtFullResolution)
{
    use_half_scale_font();
    // The test never updates this panel, so its picture has to be baked on the way to becoming a
    // texture.
    auto small = std::shared_ptr<SpotsPanelSceneObjectRenderable>(panel("small"));
    auto animated = std::make_shared<tovak::popcap_game::kr_engine::Animation3dSceneObjectRenderable>(
        std::make_shared<tovak::popcap::a3d::Animation>(), 0);
    tovak::popcap_game::kr_engine::renderabletest::HeldRenderableWrapper target(animated), source(small);
    tovak::popcap_game::kr_engine::set_animation_texture(target, "face", source);
    const auto texture = animated->player()->texture_override("face");
    ASSERT_TRUE(texture);
    // The texture has the size of the render target, 40 x 12, and not the 20 x 6 at which the
    // panel is shown; the animation gets the full detail.
    ASSERT_EQ(texture->GetWidth(), 40);
    ASSERT_EQ(texture->GetHeight(), 12);
    auto& copy = dynamic_cast<Sexy::MemoryImage&>(*texture);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 40; ++x)
            EXPECT_EQ(copy.GetBits()[y * 40 + x], glyph_pixel(x % 8, y) >> 24 ? 0xFFFFE68Cu : 0u) << x << "," << y;
}

// One function serves both directions, so "right" and "bottom" share the value 2. The comparison
// is case-sensitive, and a word it does not know gives 0, the same as "left".
TEST(SpotsPanelAlignment, Words)
{
    EXPECT_EQ(spots_panel_alignment("center"), 1);
    EXPECT_EQ(spots_panel_alignment("right"), 2);
    EXPECT_EQ(spots_panel_alignment("bottom"), 2);
    EXPECT_EQ(spots_panel_alignment("Center"), 0);
    EXPECT_EQ(spots_panel_alignment("left"), 0);
}

TEST_F(SpotsPanelTest, WithTheEditorOnItOffersTheSpotKinds)
{
    // The registry has to exist before the panel is built, because the panel enters its spot
    // choices while updating. They are stored under the panel's property path, then by property
    // name.
    tovak::properties::create_selecter_registry();
    auto hint = panel("hint");
    hint->update(0);
    const auto* registry = tovak::properties::selecter_registry();
    ASSERT_NE(registry, nullptr);
    const auto node = registry->find("root/gui/lua_spots_panel/hint");
    ASSERT_NE(node, registry->end());
    EXPECT_NE(node->second.find("spots"), node->second.end());
    // Taken down again because the registry is global and would otherwise still be there for later
    // tests.
    tovak::properties::destroy_selecter_registry();
}
