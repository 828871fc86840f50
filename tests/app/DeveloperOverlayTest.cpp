// The developer overlay: the panel's figures and refresh period, the peaks, and one reference
// picture of the panel, the frame-time graph and the mouse position.
// VELMORA_UPDATE_GOLDEN=1 writes the reference instead (look at it before committing it).
#include "support/GoldenPicture.h"
#include "support/TestSupport.h"

#include "app/DeveloperOverlay.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SysFont.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using tovak::popcap::DeveloperOverlay;

namespace {

struct FakeClock {
    int64_t ns = 1'000'000'000;
    win32::TimeSource previous = win32::set_time_source([this] { return ns; });
    ~FakeClock() { win32::set_time_source(previous); }
    void advance_ms(int64_t ms) { ns += ms * 1000000; }
};

DeveloperOverlay::System system_figures()
{
    DeveloperOverlay::System s;
    s.sounds_allocated = 12;
    s.sounds_playing = 3;
    s.sounds_free = 9;
    s.sounds_in_use = 5;
    s.private_bytes = 300ull << 20;
    s.available_bytes = 2048ull << 20;
    s.desktop_width = 1920;
    s.desktop_height = 1080;
    return s;
}

DeveloperOverlay::Frame frame_figures(int i)
{
    DeveloperOverlay::Frame f;
    f.triangles = 400 + (i % 20) * 30;
    f.render_states = 60 + (i % 7) * 5;
    f.draw_calls = 20 + (i / 10) % 5 * 4;
    f.texture_changes = 10 + (i % 3);
    f.private_bytes = (200ull + static_cast<uint64_t>(i)) << 20;
    f.texture_bytes = (40ull + static_cast<uint64_t>(i / 40) * 8) << 20;
    return f;
}

} // namespace

TEST(DeveloperOverlay, PanelFiguresRefreshOncePerSecond)
{
    FakeClock clock;
    DeveloperOverlay overlay;
    int reads = 0;
    auto read = [&] {
        ++reads;
        return system_figures();
    };
    overlay.reset();
    overlay.frame_drawn(frame_figures(0));
    EXPECT_TRUE(overlay.refresh(read)); // at once after a reset
    const std::vector<std::string> expected = {"FPS: 0",
                                               "Triangles: 400",
                                               "RenderStates: 60",
                                               "n_dp: 20",
                                               "c(a, p, f): 12, 3, 9",
                                               "snds: 5/ 512",
                                               "memory (MB): 300 / peak: 300",
                                               "mem free (MB): 2048",
                                               "desktop size: 1920x1080"};
    EXPECT_EQ(overlay.lines(), expected);

    // 59 more frames in 1004 ms: no rebuild before the second is over, then 60 frames / 1.004 s.
    for (int i = 1; i < 60; ++i) {
        clock.advance_ms(i < 59 ? 17 : 21);
        overlay.frame_drawn(frame_figures(i));
        if (i < 59) {
            EXPECT_FALSE(overlay.refresh(read)) << i;
        }
    }
    EXPECT_TRUE(overlay.refresh(read));
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(overlay.frames_per_second(), 60);
    EXPECT_EQ(overlay.lines()[0], "FPS: 60");
    EXPECT_EQ(overlay.lines()[1], "Triangles: " + std::to_string(frame_figures(59).triangles));
    // The peak of the private memory stays above the current figure.
    EXPECT_EQ(overlay.lines()[6], "memory (MB): 300 / peak: 300");
    overlay.frame_drawn(frame_figures(150)); // 350 MB
    overlay.reset();
    EXPECT_TRUE(overlay.refresh(read));
    EXPECT_EQ(overlay.lines()[6], "memory (MB): 300 / peak: 350");

    EXPECT_EQ(overlay.peak_triangles(), 400 + 19 * 30);
    EXPECT_EQ(overlay.peak_render_states(), 60 + 6 * 5);
    EXPECT_EQ(overlay.peak_draw_calls(), 20 + 4 * 4);
    EXPECT_FLOAT_EQ(overlay.peak_private_mb(), 350.0f);
    EXPECT_FLOAT_EQ(overlay.peak_texture_mb(), 40.0f + 3 * 8);
}

TEST(DeveloperOverlay, MatchesTheReferencePicture)
{
    FakeClock clock;
    Sexy::SysFont font(nullptr, "Tahoma", 8);
    ASSERT_FALSE(font.GetFontFile().empty()) << "no font file in " << Sexy::SysFont::GetFontFolder();
    DeveloperOverlay overlay(&font);
    // 170 frames: mostly quick, a few slow ones past 30 ms and one beyond the 100 ms clamp.
    for (int i = 0; i < 170; ++i) {
        overlay.frame_drawn(frame_figures(i));
        const uint64_t ms = i == 120 ? 180 : i % 25 == 7 ? 45 : static_cast<uint64_t>(14 + i % 5);
        overlay.add_frame_time(ms);
    }
    overlay.reset();
    overlay.refresh(system_figures);

    Sexy::MemoryImage screen(400, 300);
    uint32_t* bits = screen.GetBits();
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            bits[y * 400 + x] =
                0xFF000000u | uint32_t(30 + x * 60 / 400) << 16 | uint32_t(40 + y * 50 / 300) << 8 | 90u;
    screen.BitsChanged();
    {
        Sexy::Graphics g(&screen);
        overlay.draw(g, 0, 400, 300, 0, 0);
        g.Translate(330, 250); // the mouse position's box of display mode 2, beside the rest
        overlay.draw(g, 2, 400, 300, 1279, 767);
    }

    testsupport::expect_opaque_matches_reference(screen.GetBits(), 400, 300, "developer_overlay");
}
