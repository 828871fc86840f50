/*
 * Collects per-frame figures, turns them into text lines about once a second and draws both the
 * lines and a history graph. frame_drawn() stores the latest figures and add_frame_time() attaches
 * them to a duration, so the first belongs before the second within a pass. refresh() is where the
 * text is built; draw() is const and shows what has been stored, so without a refresh the panel
 * has no lines and is skipped.
 */
#include "app/DeveloperOverlay.h"

#include "sexy/Color.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "tovak/StringHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tovak::popcap {

namespace {

constexpr double mb = 1024.0 * 1024.0;
constexpr int graph_left = 10;
constexpr int graph_bottom = 10; // the base line above the screen's bottom
constexpr int bar_width = 2;
constexpr int graph_height = 100;
constexpr int panel_x = 4, panel_y = 4, panel_padding = 3;
constexpr int mouse_image_width = 50;

// The result is cut at 127 characters. The values pass through C varargs, so their types must
// match the pattern's specifiers.
std::string format(const char* pattern, auto... values)
{
    char text[128];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// Rounds down: 1,572,864 bytes, or 1.5 MB, show as 1.
int to_mb(uint64_t bytes) { return static_cast<int>(static_cast<double>(bytes) / mb); }

} // namespace

// The peaks only rise here, and reset() leaves them alone, so they span the overlay's whole life.
void DeveloperOverlay::frame_drawn(const Frame& frame)
{
    ++frames_;
    last_ = frame;
    peak_triangles_ = std::max(peak_triangles_, frame.triangles);
    peak_render_states_ = std::max(peak_render_states_, frame.render_states);
    peak_draw_calls_ = std::max(peak_draw_calls_, frame.draw_calls);
    peak_private_mb_ = std::max(peak_private_mb_, static_cast<float>(static_cast<double>(frame.private_bytes) / mb));
    peak_texture_mb_ = std::max(peak_texture_mb_, static_cast<float>(static_cast<double>(frame.texture_bytes) / mb));
}

void DeveloperOverlay::add_frame_time(uint64_t ms)
{
    // Stores a copy of the last figures, so a pass that drew nothing repeats those of the frame
    // before. The oldest records leave at the front.
    history_.push_back({ms, last_});
    while (history_.size() > history_limit)
        history_.pop_front();
}

void DeveloperOverlay::reset()
{
    // Frame count and window restart together, otherwise the next rate would divide frames of one
    // period by the length of another. The last rate and the history are kept.
    stale_ = true;
    frames_ = 0;
    window_.restart(0);
}

bool DeveloperOverlay::refresh(const std::function<System()>& read)
{
    const uint64_t elapsed = window_.elapsed_ms();
    if (elapsed >= 1000) {
        // Uses the real window length, which is often above a second: 90 frames in 1500 ms give
        // 60. The branch guarantees at least 1000 ms, so the divisor is not zero.
        fps_ = static_cast<int>(std::lround(static_cast<double>(frames_) * 1000.0 / static_cast<double>(elapsed)));
        frames_ = 0;
        window_.restart(0);
    } else if (!stale_) {
        return false;
    }
    stale_ = false;
    // read() is called just for a rebuild, so its cost is not paid on each frame. After a reset
    // within the first second the text is rebuilt with the old rate, and the window runs on.
    const System s = read();
    const int memory = to_mb(s.private_bytes);
    // The stored peak comes from drawn frames, and memory may have grown since: a peak of 120.7
    // and a reading of 125 show 125.
    const int peak = std::max(memory, static_cast<int>(peak_private_mb_));
    lines_ = {
        format("FPS: %d", fps_),
        format("Triangles: %d", last_.triangles),
        format("RenderStates: %d", last_.render_states),
        format("n_dp: %d", last_.draw_calls),
    };
    if (!s.extra.empty())
        lines_.push_back(s.extra);
    lines_.insert(lines_.end(),
                  {
                      format("c(a, p, f): %d, %d, %d", s.sounds_allocated, s.sounds_playing, s.sounds_free),
                      format("snds: %d/ %d", s.sounds_in_use, sound_channels),
                      format("memory (MB): %d / peak: %d", memory, peak),
                      format("mem free (MB): %d", to_mb(s.available_bytes)),
                      format("desktop size: %dx%d", s.desktop_width, s.desktop_height),
                  });
    return true;
}

void DeveloperOverlay::draw(Sexy::Graphics& g, int mode, int width, int height, int mouse_x, int mouse_y) const
{
    // The pushed state confines the clip and colour changes below to the overlay. Modes other than
    // 0, 1 and 2 draw nothing.
    g.PushState();
    if (mode == 2) {
        const int line = font_ ? font_->GetHeight() : 0;
        g.ClipRect(0, 0, mouse_image_width, line + 2);
        g.SetColor(Sexy::Color(0, 0, 0, 200));
        g.FillRect(0, 0, mouse_image_width, line + 2);
        if (font_)
            font_->DrawString(&g, 2, 1 + font_->GetAscent(), widen_utf8(format("%d,%d", mouse_x, mouse_y)),
                              Sexy::Color::White, Sexy::Rect());
    } else if (mode == 0 || mode == 1) {
        // The graph goes first so that the panel stays readable where they overlap.
        draw_graph(g, width, height);
        draw_panel(g);
    }
    g.PopState();
}

void DeveloperOverlay::draw_panel(Sexy::Graphics& g) const
{
    if (!font_ || lines_.empty())
        return;
    int text_width = 0;
    for (const std::string& line : lines_)
        text_width = std::max(text_width, font_->StringWidth(widen_utf8(line)));
    const int spacing = font_->GetLineSpacing();
    g.SetColor(Sexy::Color(0, 0, 0, 160));
    g.FillRect(panel_x, panel_y, text_width + 2 * panel_padding,
               spacing * static_cast<int>(lines_.size()) + 2 * panel_padding);
    // DrawString takes the baseline, so the first line sits one ascent below the padding. With a
    // spacing of 12, nine lines need a box of 9 * 12 + 6 = 114 pixels.
    int y = panel_y + panel_padding + font_->GetAscent();
    for (const std::string& line : lines_) {
        font_->DrawString(&g, panel_x + panel_padding, y, widen_utf8(line), Sexy::Color::White, Sexy::Rect());
        y += spacing;
    }
}

void DeveloperOverlay::draw_graph(Sexy::Graphics& g, int width, int height) const
{
    const int base = height - graph_bottom;
    // A width of 800 has room for (800 - 20) / 2 = 390 bars. The test keeps a narrow screen from
    // turning a negative number into a huge size_t.
    const size_t fit = width > 2 * graph_left ? static_cast<size_t>((width - 2 * graph_left) / bar_width) : 0;
    const size_t count = std::min(fit, history_.size());
    if (count == 0)
        return;
    // The newest records are shown, with the latest at the right end.
    const size_t first = history_.size() - count;

    for (size_t i = 0; i < count; ++i) {
        const uint64_t ms = history_[first + i].ms;
        // One pixel per millisecond: 0 ms still leaves a visible pixel, and 250 ms stops at 100.
        // Up to and including 30 ms the bar is green.
        const int bar = static_cast<int>(std::clamp<uint64_t>(ms, 1, 100));
        g.SetColor(ms <= 30 ? Sexy::Color(0, 255, 0, 0x88) : Sexy::Color(255, 0, 0, 0x88));
        g.FillRect(graph_left + static_cast<int>(i) * bar_width, base - bar, bar_width, bar);
    }

    // Each curve is scaled to its own largest value in view, drawn as joined steps.
    using Reading = double (*)(const Frame&);
    struct Curve {
        Reading read;
        Sexy::Color color;
    };
    const Curve curves[] = {
        {[](const Frame& f) { return static_cast<double>(f.private_bytes); }, Sexy::Color(255, 230, 0)},
        {[](const Frame& f) { return static_cast<double>(f.texture_bytes); }, Sexy::Color(0, 220, 255)},
        {[](const Frame& f) { return static_cast<double>(f.triangles); }, Sexy::Color(255, 80, 255)},
        {[](const Frame& f) { return static_cast<double>(f.render_states); }, Sexy::Color(255, 150, 40)},
        {[](const Frame& f) { return static_cast<double>(f.draw_calls); }, Sexy::Color(255, 255, 255)},
        {[](const Frame& f) { return static_cast<double>(f.texture_changes); }, Sexy::Color(120, 140, 255)},
    };
    for (const Curve& curve : curves) {
        double top = 0;
        for (size_t i = first; i < history_.size(); ++i)
            top = std::max(top, curve.read(history_[i].frame));
        // A figure that is zero throughout the view has no curve, which also avoids dividing by
        // zero below.
        if (top <= 0)
            continue;
        g.SetColor(curve.color);
        int previous = -1;
        for (size_t i = 0; i < count; ++i) {
            const double v = curve.read(history_[first + i].frame);
            // The largest value lands at base - 100 and zero at base - 1; half the largest gives
            // 49.5, cut to 49, so base - 50.
            const int y = base - 1 - static_cast<int>(v * (graph_height - 1) / top);
            // Each column spans from the previous height to its own, so jumps leave no gaps. The
            // -1 marks the first column, which has nothing to join.
            const int from = previous < 0 ? y : std::min(previous, y);
            const int to = previous < 0 ? y : std::max(previous, y);
            g.FillRect(graph_left + static_cast<int>(i) * bar_width, from, bar_width, to - from + 1);
            previous = y;
        }
    }
}

} // namespace tovak::popcap
