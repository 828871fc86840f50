// The pictures lit by the lantern: the ultra-violet copy composed under the ray, and the darkness's
// padding to powers of two with its design-mode warning.
#include "game/engine/support/LanternRenderables.h"
#include "game/logic/BaseInputHandler.h"
#include "game/logic/ReentryGuard.h"

#include "app/Configuration.h"
#include "media/ExtendedMemoryImage.h"
#include "sexy/Graphics.h"
#include "win32/MessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;
using P = tovak::math::Point2<int>;

namespace {

// An input handler that ignores its events; move places the cursor directly, so a test decides
// where the ray falls.
class Pointer : public logic::BaseInputHandler {
public:
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    const char* class_name() const override { return "Pointer"; }
    void mouse_move(bool) override {}
    void mouse_down(bool) override {}
    void mouse_up(bool) override {}
    void move(int x, int y) { set_cursor_position(P(x, y), false); }
};

std::shared_ptr<Sexy::ExtendedMemoryImage> image(int w, int h, const std::function<uint32_t(int, int)>& pixel)
{
    auto i = std::make_shared<Sexy::ExtendedMemoryImage>();
    i->Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            i->GetBits()[y * w + x] = pixel(x, y);
    i->BitsChanged();
    return i;
}

uint32_t at(Sexy::MemoryImage& i, int x, int y) { return i.GetBits()[y * i.GetWidth() + x]; }

// An 8 x 8 object of alpha 200 at (10, 10) under a 4 x 4 ray whose left half is opaque and right
// half clear.
struct UltraViolet {
    std::shared_ptr<Pointer> pointer = std::make_shared<Pointer>();
    // Each pixel carries its own place in its colour, x * 16 + y, so a composed pixel shows which
    // object pixel it came from: (1, 3) gives 0x13. The top byte 0xC8 is the alpha of 200.
    UltraVioletSceneObjectRenderable r{image(8, 8, [](int x, int y) { return 0xC8000000u | uint32_t(x * 16 + y); }), 0};
    UltraViolet()
    {
        r.set_position(P(10, 10));
        r.set_pointer_source(pointer);
        // The ray is white with alpha 255 in columns 0..1 and 0 in columns 2..3, so one
        // composition shows both the lit and the hidden case.
        r.set_ray_picture(image(4, 4, [](int x, int) { return x < 2 ? 0xFFFFFFFFu : 0x00FFFFFFu; }));
        r.set_enabled(true);
    }
};

} // namespace

TEST(UltraViolet, TheRayLightsOnlyWhereItFallsAndAStillPointerDoesNoWork)
{
    UltraViolet uv;
    uv.pointer->move(10, 12); // the ray covers (8..11, 10..13): its clear half on object columns 0..1
    uv.r.update(0);
    ASSERT_TRUE(uv.r.lit());
    ASSERT_TRUE(uv.r.composed());
    // The reference is used again after later updates, so the renderable must go on composing into
    // this same picture and not replace it.
    Sexy::MemoryImage& c = *uv.r.composed();
    // Ray columns 0..1 (opaque) fall left of the object; its columns 2..3 (clear) on object columns 0..1.
    EXPECT_EQ(at(c, 0, 0) >> 24, 0u);
    EXPECT_EQ(at(c, 1, 3) >> 24, 0u);
    EXPECT_EQ(uv.r.dirty()[0], 0);
    // The ray overlaps object columns 0 and 1 only, so the area to recompose starts at 0 and ends
    // before 2, not at the ray's full width of 4.
    EXPECT_EQ(uv.r.dirty()[2], 2);

    uv.pointer->move(12, 12); // opaque ray columns on object columns 0..1, clear ones on 2..3
    uv.r.update(0);
    EXPECT_EQ(at(c, 0, 0), 0xC8000000u) << "ray alpha 255 keeps the object's alpha and colour";
    EXPECT_EQ(at(c, 1, 3), 0xC8000013u);
    EXPECT_EQ(at(c, 2, 0) >> 24, 0u) << "ray alpha 0 hides it";
    // The ray's rows 10..13 are object rows 0..3, so row 4 is the first it does not reach.
    EXPECT_EQ(at(c, 0, 4) >> 24, 0u) << "below the ray";
    // The count is taken after a real composition; the two updates that follow must not raise it,
    // as neither the pointer nor the object moved.
    const int compositions = uv.r.compositions();
    uv.r.update(0);
    uv.r.update(0);
    EXPECT_EQ(uv.r.compositions(), compositions) << "the pointer stood still";

    uv.pointer->move(100, 100); // off the object: the lit area is cleared and nothing shows
    uv.r.update(0);
    EXPECT_FALSE(uv.r.lit());
    // All 64 pixels are checked, because the part lit at the previous position would stay visible
    // if it were not wiped when the ray leaves.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(at(c, x, y), 0u) << x << ", " << y;
}

TEST(UltraViolet, DisabledHiddenOrWithoutPointerItStaysUnlit)
{
    // Each case takes away one condition and first restores the one before, so the unlit answer
    // has a single cause. The pointer is over the object throughout.
    UltraViolet uv;
    uv.pointer->move(12, 12);
    uv.r.set_enabled(false);
    uv.r.update(0);
    EXPECT_FALSE(uv.r.lit());
    uv.r.set_enabled(true);
    uv.r.set_visible(false);
    uv.r.update(0);
    EXPECT_FALSE(uv.r.lit());
    uv.r.set_visible(true);
    // The test drops its own reference and expects the handler to be gone, so the renderable must
    // not keep it alive.
    uv.pointer.reset(); // the input handler is gone
    uv.r.update(0);
    EXPECT_FALSE(uv.r.lit());
    Sexy::MemoryImage screen(40, 40);
    // The object covers (10..17, 10..17), so (12, 12) would be coloured if an unlit object still
    // drew anything.
    Sexy::Graphics g(&screen);
    uv.r.draw(g);
    EXPECT_EQ(at(screen, 12, 12), 0u);
}

TEST(Darkness, PicturesArePaddedToPowersOfTwoWithOneDesignModeWarning)
{
    std::vector<std::string> boxes;
    // Catches the warnings as text so that no dialog waits for an answer. The hook holds a
    // reference to boxes, so the previous hook must be put back before this test ends.
    auto previous = win32::set_message_box_hook([&boxes](const win32::MessageBoxRequest& box) {
        boxes.push_back(box.caption + ": " + box.text);
        return win32::IDOK;
    });
    auto& config = tovak::popcap::application_configuration();
    struct Case {
        int w, h;
        bool design, guarded;
        int want_w, want_h;
        size_t want_boxes;
    };
    // Each side goes up to the next power of two on its own: 1000 to 1024, 600 to 1024, 3 to 4. 1
    // is a power of two already and stays. The warning needs design mode, an odd size and no live
    // guard; the padding depends on the size alone.
    for (const Case& c : {Case{1000, 600, true, false, 1024, 1024, 1}, Case{1000, 600, true, true, 1024, 1024, 0},
                          Case{1000, 600, false, false, 1024, 1024, 0}, Case{256, 64, true, false, 256, 64, 0},
                          Case{1, 3, true, false, 1, 4, 1}}) {
        boxes.clear();
        config.set_bool("debug/@design_mode", c.design);
        config.load_values();
        // The first pixel differs from the rest, so the checks below can tell that the picture
        // sits unscaled in the top left corner of its padded copy.
        auto source = image(c.w, c.h, [](int x, int y) { return x == 0 && y == 0 ? 0xFF102030u : 0x80FFFFFFu; });
        // The guard has to be alive while the renderable is constructed, since that is when the
        // warning would appear. It ends with each turn of the loop and does not silence the next
        // case.
        std::unique_ptr<ReentryGuard> guard;
        if (c.guarded)
            guard = std::make_unique<ReentryGuard>("warnings");
        DarknessSceneObjectRenderable darkness(source, 0);
        const auto& drawn = darkness.image();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->mWidth, c.want_w) << c.w << " x " << c.h;
        EXPECT_EQ(drawn->mHeight, c.want_h);
        EXPECT_EQ(boxes.size(), c.want_boxes) << c.w << " x " << c.h << " design " << c.design;
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0], "Error: Размер картинки темноты должен быть кратный степени двойки");
        }
        if (c.want_w == c.w && c.want_h == c.h) {
            EXPECT_EQ(drawn, source) << "already powers of two: the picture itself";
        } else {
            auto* padded = dynamic_cast<Sexy::MemoryImage*>(drawn.get());
            ASSERT_TRUE(padded);
            EXPECT_EQ(at(*padded, 0, 0), 0xFF102030u);
            EXPECT_EQ(at(*padded, c.w - 1, c.h - 1), 0x80FFFFFFu);
            EXPECT_EQ(at(*padded, c.want_w - 1, c.want_h - 1), 0u) << "transparent margins";
        }
    }
    boxes.clear();
    config.set_bool("debug/@design_mode", true);
    config.load_values();
    DarknessSceneObjectRenderable lit(image(4, 4, [](int, int) { return 0xFF000000u; }), 0);
    // 4 x 4 needs no padding, so the one warning expected below can only come from the 3 x 5
    // light, which becomes 4 x 8. The light's scale is kept as given and plays no part in that.
    lit.set_light(image(3, 5, [](int, int) { return 0xFFFFFFFFu; }), 2.0f);
    EXPECT_EQ(lit.light()->mWidth, 4);
    EXPECT_EQ(lit.light()->mHeight, 8);
    EXPECT_EQ(lit.light_scale(), 2.0f);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error: Размер картинки фонаря должен быть кратный степени двойки");
    // The configuration is shared by the whole process, so design mode is switched off again for
    // the tests that follow.
    config.set_bool("debug/@design_mode", false);
    config.load_values();
    win32::set_message_box_hook(previous);
}

TEST(Darkness, WithoutItsPointerSourceItDrawsAsWithTheLanternOff)
{
    auto pointer = std::make_shared<Pointer>();
    DarknessSceneObjectRenderable darkness(image(4, 4, [](int, int) { return 0xFF000000u; }), 0);
    darkness.set_light(image(4, 4, [](int, int) { return 0xFFFFFFFFu; }), 1.0f);
    darkness.set_pointer_source(pointer);
    darkness.set_enabled(true);
    Sexy::MemoryImage lit(8, 8);
    {
        Sexy::Graphics g(&lit);
        darkness.draw(g); // lit through the renderer's second texture only, which this graphics lacks
    }
    // With the pointer present and the lantern on, plain drawing is left out entirely. This is the
    // contrast to the last check, where the lost pointer makes the full black darkness appear.
    EXPECT_EQ(at(lit, 1, 1), 0u);
    pointer.reset();
    Sexy::MemoryImage off(8, 8);
    {
        Sexy::Graphics g(&off);
        darkness.draw(g);
    }
    EXPECT_EQ(at(off, 1, 1), 0xFF000000u);
}
