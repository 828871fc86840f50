/*
 * Checks how text becomes pictures and cursors: where the cursor drawers put a text on the screen,
 * how a cursor specification picks its drawer, and how large a text image comes out. The cursor
 * tests replace the screen through set_cursor_screen_override, which is global state and is reset
 * afterwards. The image tests go through TextWorld, which writes two property files, installs them
 * as the global property manager and answers font, picture and name lookups itself. Fonts and
 * pictures put into its maps are found by later calls.
 */
#include "game/engine/util/TextImages.h"

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/ImageFont.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "sexy/SysFont.h"
#include "tovak/popcap/gui/Tooltip.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game::kr_engine;
namespace math = tovak::math;

namespace {

std::shared_ptr<Sexy::MemoryImage> block(int w, int h, uint32_t argb)
{
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    // The pixels are written straight into the buffer, so BitsChanged has to tell the image that
    // its contents are new.
    std::fill(image->GetBits(), image->GetBits() + w * h, argb);
    image->BitsChanged();
    return image;
}

// An image that records where it was drawn.
struct DrawLog : Sexy::MemoryImage {
    // Larger than the 1280 x 768 screen of the tests, so a picture placed past the right or bottom
    // edge would still leave pixels to find, at the wrong coordinates.
    DrawLog() : MemoryImage(1400, 800) {}
};

// The top-left corner of the first pixel of the colour in the image; (-1, -1) when none.
math::Point2<int> find(Sexy::MemoryImage& image, uint32_t argb)
{
    // Rows are scanned from the top and each row from the left, so for a solid rectangle the first
    // match is its top-left corner.
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetBits()[y * image.GetWidth() + x] == argb)
                return {x, y};
    return {-1, -1};
}

// Gives the cursor drawers a 1280 x 768 screen while the object lives. The override is global, so
// two of these must not overlap: the first to end would clear the other's screen.
struct Screen {
    explicit Screen(bool hidden = false)
    {
        // The flag is captured by value because the function is called after the constructor has
        // returned.
        set_cursor_screen_override([hidden] {
            CursorScreen s;
            s.size = {1280, 768};
            s.cursor_hidden = hidden;
            return s;
        });
    }
    ~Screen() { set_cursor_screen_override({}); }
};

const uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu;

} // namespace

TEST(TextCursors, TheTextCursorStaysOnTheScreen)
{
    Screen screen;
    // The 40 x 20 text is centred on the pointer, then pushed back inside the screen. For the
    // pointer (1280, 300) centring gives (1260, 290), and x is held at 1280 - 40 = 1240. For (600,
    // 768) y goes from 758 to 748.
    TextCursorImageDrawer drawer(block(40, 20, red));
    struct Case {
        math::Point2<int> pointer, top_left;
    } cases[] = {{{0, 0}, {0, 0}}, {{1280, 300}, {1240, 290}}, {{600, 768}, {580, 748}}, {{100, 100}, {80, 90}}};
    for (const Case& c : cases) {
        DrawLog target;
        Sexy::Graphics g(&target);
        drawer.draw(&g, c.pointer.x(), c.pointer.y());
        EXPECT_EQ(find(target, red), c.top_left) << c.pointer.x() << "," << c.pointer.y();
    }
}

TEST(TextCursors, ThePointerDrawerPlacesTheTextByItsKeys)
{
    const math::Dimensions2<int> screen{1280, 768};
    // The text goes to the pointer plus the offset (10, 5), moved back by half its size for
    // "center" and by its full size for "right" or "bottom", then kept on the screen. For
    // center/bottom at (100, 100), x = 100 + 10 - 20 = 90 and y = 100 + 5 - 20 = 85. For "right"
    // at (10, 100), x = 10 + 10 - 40 = -20 becomes 0. "Right" with a capital has no effect, so x
    // stays 110.
    struct Case {
        const char *h, *v;
        math::Point2<int> pointer, text;
    } cases[] = {
        {"center", "bottom", {100, 100}, {90, 85}}, {"right", "", {10, 100}, {0, 105}},
        {"Right", "", {100, 100}, {110, 105}},      {"", "center", {100, 100}, {110, 95}},
        {"", "", {1275, 760}, {1240, 748}},
    };
    for (const Case& c : cases) {
        TextPointerCursorImageDrawer drawer(block(40, 20, red), std::shared_ptr<Sexy::Image>(), {10, 5}, c.h, c.v);
        EXPECT_EQ(drawer.text_position(c.pointer.x(), c.pointer.y(), screen), c.text) << c.h << "/" << c.v;
    }

    // Drawn: the pointer centred on the pointer, the text over it; also while the cursor is hidden.
    Screen hidden(true);
    TextPointerCursorImageDrawer drawer(block(40, 20, red), block(10, 10, blue), {30, 5}, "", "bottom");
    DrawLog target;
    Sexy::Graphics g(&target);
    drawer.draw(&g, 100, 100);
    EXPECT_EQ(find(target, blue), (math::Point2<int>{95, 95}));
    // The offset of 30 keeps the text clear of the pointer picture, which ends at x = 104, so both
    // corners can be found.
    EXPECT_EQ(find(target, red), (math::Point2<int>{130, 85}));
    TextPointerCursorImageDrawer alone(nullptr, std::shared_ptr<Sexy::Image>(), {0, 0}, "", "");
    alone.draw(&g, 10, 10); // neither pointer nor text: nothing, no failure
    // Unlike the drawer with a pointer picture, the plain text cursor draws nothing while the
    // cursor is hidden.
    TextCursorImageDrawer text(block(40, 20, red));
    DrawLog nothing;
    Sexy::Graphics g2(&nothing);
    text.draw(&g2, 100, 100);
    EXPECT_EQ(find(nothing, red), (math::Point2<int>{-1, -1}));
}

namespace {

// The surroundings of a text image. The lookups capture this, so a world must stay where it was
// made, and because the property manager is global, one world should live at a time.
struct TextWorld {
    TextWorld(const std::string& common = "<root/>", const std::string& lang = "<root/>")
    {
        tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
        testsupport::write_file(dir.file("common.xml"), common);
        testsupport::write_file(dir.file("lang.xml"), lang);
        selecter->add(tovak::popcap::common_property_manager_id, dir.file("common.xml"));
        selecter->add(tovak::popcap::lang_property_manager_id, dir.file("lang.xml"));
        // The maps are searched at each call, so entries added after construction are found.
        // Testing count first keeps an unknown id from inserting an empty entry.
        resources.font = [this](const std::string& id) { return fonts.count(id) ? fonts[id] : nullptr; };
        resources.image = [this](const std::string& id) { return images.count(id) ? images[id] : nullptr; };
        resources.skin_text = [](const std::string& key) {
            return key == "root/cursor_names/@exit" ? std::wstring(L"To the hall") : std::wstring();
        };
    }
    ~TextWorld() { tovak::popcap::PropertyManagerSelecter::set_instance(nullptr); }

    testsupport::TempDir dir;
    std::shared_ptr<tovak::popcap::PropertyManagerSelecter> selecter =
        std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    std::map<std::string, std::shared_ptr<Sexy::Font>> fonts;
    std::map<std::string, std::shared_ptr<Sexy::Image>> images;
    TextImageResources resources;
};

// An image font of one glyph "a" (a 4 x 6 block), at the scale.
std::string image_font_file(testsupport::TempDir& dir, const std::string& scale)
{
    // Writes page.png and font.txt side by side, as the font file names its page without a folder.
    // Both names are fixed, so a second call for the same folder replaces the first font.
    ImageLib::Image page;
    page.Create(8, 6);
    std::fill(page.mBits, page.mBits + 48, 0xFFFFFFFFu);
    ImageLib::write_png(dir.file("page.png"), page);
    const std::string path = dir.file("font.txt");
    testsupport::write_file(path,
                            "height 8\nascent 6\npage 0 page.png\nglyph 97 0 0 0 4 6 0 0 5\nscale " + scale + "\n");
    return path;
}

} // namespace

TEST(TextImages, AnImageFontOfHalfScaleDrawsIntoATargetOfTwiceTheSize)
{
    TextWorld world("<root/>", "<root><tip font=\"small\" color=\"255; 255; 0\"/></root>");
    world.fonts["small"] = std::make_shared<Sexy::ImageFont>(nullptr, image_font_file(world.dir, "0.5"));
    std::shared_ptr<Sexy::Image> image = make_text_image("root/tip", L"aaaa", world.resources);
    ASSERT_TRUE(image);
    const int w = world.fonts["small"]->StringWidth(L"aaaa"), h = world.fonts["small"]->GetHeight();
    EXPECT_EQ(image->mWidth, w);
    EXPECT_EQ(image->mHeight, h);
    // The image reports the size of the text, while the picture behind it has more pixels: a font
    // scale of 0.5 gives a factor of 1 / 0.5 = 2.
    const Sexy::MemoryImage* target = text_image_target(*image);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->mWidth, 2 * w);
    EXPECT_EQ(target->mHeight, 2 * h);

    // No font outside design mode: no image.
    EXPECT_FALSE(make_text_image("root/none", L"x", world.resources));
}

TEST(TextImages, CursorSpecificationsAndTheirDrawers)
{
    TextWorld world("<root/>", "<root><gui><cursors><text><default font=\"f\"/></text></cursors></gui></root>");
    world.fonts["f"] = std::make_shared<Sexy::ImageFont>(nullptr, image_font_file(world.dir, "1"));
    TextCursorCache cache;
    // Without "text(": style "default", name "none" (whose text is empty).
    auto plain = make_cursor_drawer("hand", world.resources, cache);
    EXPECT_TRUE(std::dynamic_pointer_cast<TextCursorImageDrawer>(plain));
    // The text image is cached under the whole specification string.
    EXPECT_TRUE(cache.images.count("hand"));
    // An image name found as neither picture nor animation: the plain text cursor.
    auto fallback = make_cursor_drawer("text(default, exit, door)", world.resources, cache);
    EXPECT_TRUE(std::dynamic_pointer_cast<TextCursorImageDrawer>(fallback));
    // The third part of the specification, "door", now exists as the picture "cursors/door", so
    // the same string yields a different drawer. The drawer is chosen at each call, while the text
    // image stays cached.
    world.images["cursors/door"] = block(10, 10, blue);
    cache.layouts["text_door"] = {{10, 5}, "center", "bottom"};
    const auto cached = cache.images["text(default, exit, door)"];
    auto pointer = make_cursor_drawer("text(default, exit, door)", world.resources, cache);
    ASSERT_TRUE(std::dynamic_pointer_cast<TextPointerCursorImageDrawer>(pointer));
    EXPECT_EQ(cache.images["text(default, exit, door)"], cached); // made once, then taken from the cache

    auto tooltip = make_cursor_tooltip("text(default, exit)", world.resources);
    ASSERT_TRUE(tooltip);
}

TEST(TextImages, AFramedTextImageAndATextPointerOverAScene)
{
    // The label's style is spread over both files: the language file gives font and colour, and
    // the common file leads through tooltip_base to the frame picture, border and padding.
    TextWorld world(
        "<root><tips><plain frame_image=\"frame\"><border left=\"4\" top=\"4\" right=\"4\" bottom=\"4\"/>"
        "<padding left=\"6\" top=\"3\" right=\"6\" bottom=\"3\"/></plain></tips>"
        "<label tooltip_base=\"root/tips/plain\"/></root>",
        "<root><label font=\"sans\" color=\"40; 30; 10\"/>"
        "<gui><cursors><text><default font=\"sans\" color=\"255; 255; 255\"/></text></cursors></gui></root>");
    auto sans = std::make_shared<Sexy::SysFont>(nullptr, "Arial", 12);
    if (sans->GetHeight() <= 0)
        GTEST_SKIP() << "no system font files";
    world.fonts["sans"] = sans;
    // A 12 x 12 frame picture: a dark rim round a parchment middle.
    world.images["frame"] = std::make_shared<Sexy::MemoryImage>(12, 12);
    {
        auto* frame = static_cast<Sexy::MemoryImage*>(world.images["frame"].get());
        // The rim is 2 pixels wide (0, 1, 10 and 11 on each axis), which leaves a middle of 8 x 8.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                frame->GetBits()[y * 12 + x] = (x < 2 || y < 2 || x > 9 || y > 9) ? 0xFF503010u : 0xFFF0E0B0u;
        frame->BitsChanged();
    }
    std::shared_ptr<Sexy::Image> label = make_text_image("root/label", L"Brass key", world.resources);
    ASSERT_TRUE(label);

    // The scene: a dusk gradient with a floor.
    Sexy::MemoryImage scene(320, 200);
    // Row 0 is (40, 50, 110) and row 150 is (90, 87, 110), so no channel reaches 256 and spills
    // into the next. The floor starts at row 151.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            scene.GetBits()[y * 320 + x] =
                y > 150 ? 0xFF403020u : 0xFF000000u | uint32_t(40 + y / 3) << 16 | uint32_t(50 + y / 4) << 8 | 110u;
    scene.BitsChanged();
    Sexy::Graphics g(&scene);
    g.DrawImage(label.get(), 20, 20);

    world.images["cursors/arrow"] = std::make_shared<Sexy::MemoryImage>(16, 16);
    {
        auto* arrow = static_cast<Sexy::MemoryImage*>(world.images["cursors/arrow"].get());
        // A triangle: row y covers x from 0 to y, black on the left side, the diagonal and the
        // bottom row, white inside.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x <= y && x < 16; ++x)
                arrow->GetBits()[y * 16 + x] = (x == 0 || x == y || y == 15) ? 0xFF000000u : 0xFFFFFFFFu;
        arrow->BitsChanged();
    }
    TextCursorCache cache;
    cache.layouts["text_arrow"] = {{12, 0}, "", "center"};
    // The screen gets the size of the scene, so the text is kept within the 320 x 200 picture.
    set_cursor_screen_override([] {
        CursorScreen s;
        s.size = {320, 200};
        return s;
    });
    auto cursor = make_cursor_drawer("text(default, exit, arrow)", world.resources, cache);
    ASSERT_TRUE(cursor);
    cursor->draw(&g, 200, 120);
    set_cursor_screen_override({});

    // Label and cursor were drawn into the same scene, so one comparison covers both.
    std::vector<uint32_t> frame(scene.GetBits(), scene.GetBits() + 320 * 200);
    testsupport::expect_matches_reference(frame, 320, 200, "text_image_and_pointer_cursor");
}
