/*
 * Answers questions about screen shape and size from the global application object, read afresh on
 * each call. A metrics override replaces the whole result of screen_metrics, even without an
 * application, but is_wide_screen does not consult it.
 */
#include "game/engine/base/data/Screen.h"

#include "app/App.h"
#include "sexy/SexyAppBase.h"

#include <cstdint>

namespace tovak::popcap_game::kr_engine {

bool is_wide_screen()
{
    const Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    return app && is_wide_screen(app->mWidth, app->mHeight);
}

bool is_wide_screen(int width, int height)
{
    // Compares by cross-multiplying, which avoids rounding; 64 bits keep the products from
    // overflowing. 1024x768 gives 3072 and 3072, so not wide; 1920x1080 gives 5760 and 4320, so
    // wide. Narrower shapes such as 1280x1024 (3840 and 4096) also count as wide.
    return width > 0 && height > 0 && int64_t(width) * 3 != int64_t(height) * 4;
}

} // namespace tovak::popcap_game::kr_engine

namespace tovak::popcap_game::kr_engine {

namespace {
bool g_overridden = false;
ScreenMetrics g_override;
} // namespace

ScreenMetrics screen_metrics()
{
    if (g_overridden)
        return g_override;
    ScreenMetrics metrics;
    const Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    if (!app)
        return metrics;
    // The screen as the window was first made: the title's own size, also while the 4:3 shape
    // draws a narrower screen in the middle of the window.
    metrics.initial_width = app->mWideWidth > 0 ? app->mWideWidth : app->mWidth;
    metrics.initial_height = app->mWideHeight > 0 ? app->mWideHeight : app->mHeight;
    // A window size not above 0 falls back to the application's own size, each dimension
    // separately.
    metrics.window_width = app->mWindowWidth > 0 ? app->mWindowWidth : app->mWidth;
    metrics.window_height = app->mWindowHeight > 0 ? app->mWindowHeight : app->mHeight;
    metrics.screen_width = metrics.window_width;
    metrics.screen_height = metrics.window_height;
    // With any other application class the offset, alternative and original sizes stay 0.
    if (const auto* shell = dynamic_cast<const popcap::App*>(app)) {
        const math::Point2<int> offset = shell->screen_offset();
        metrics.offset_x = offset.x();
        metrics.offset_y = offset.y();
        const math::Dimensions2<int> alternative = shell->alternative_size(), original = shell->original_size();
        metrics.alternative_width = alternative.width();
        metrics.alternative_height = alternative.height();
        metrics.original_width = original.width();
        metrics.original_height = original.height();
        // Replaces the initial size worked out above.
        const math::Dimensions2<int> initial = shell->reference_size();
        metrics.initial_width = initial.width();
        metrics.initial_height = initial.height();
    }
    return metrics;
}

void set_screen_metrics_override(const ScreenMetrics* metrics)
{
    // The values are copied, so the caller's struct may go away after the call.
    g_overridden = metrics != nullptr;
    if (metrics)
        g_override = *metrics;
}

} // namespace tovak::popcap_game::kr_engine
