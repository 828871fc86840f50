#pragma once
// The developer overlay drawn over each frame while the framework's frame-rate display is on:
// in display modes 0 and 1 a statistics panel and the frame-time graph, in mode 2 the mouse
// position. The panel's text is rebuilt at most once per second (at once after a reset); the
// graph shows one bar per recorded frame time and curves of the memory and renderer figures.
// Main thread only.
#include "tovak/Timer.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Font;
class Graphics;
} // namespace Sexy

namespace tovak::popcap {

class DeveloperOverlay {
public:
    static constexpr int sound_channels = 512;
    static constexpr size_t history_limit = 1024; // recorded frames kept for the graph

    // The figures of one drawn frame.
    struct Frame {
        int32_t triangles = 0, render_states = 0, draw_calls = 0, texture_changes = 0;
        uint64_t private_bytes = 0, texture_bytes = 0;
    };
    // What the panel reads when it is rebuilt.
    struct System {
        int32_t sounds_allocated = 0, sounds_playing = 0, sounds_free = 0, sounds_in_use = 0;
        uint64_t private_bytes = 0, available_bytes = 0;
        int32_t desktop_width = 0, desktop_height = 0;
        std::string extra; // the application's own line after the draw counts (none when empty)
    };

    // The font is borrowed and may be null (no text is drawn then).
    explicit DeveloperOverlay(Sexy::Font* font = nullptr) : font_(font) {}
    void set_font(Sexy::Font* font) { font_ = font; }

    // After every drawn frame: counts it for the rate and raises the peaks.
    void frame_drawn(const Frame& frame);
    // The duration of one main-loop pass, recorded with the last drawn frame's figures.
    void add_frame_time(uint64_t ms);
    // The panel is rebuilt at its next refresh, and the rate measured from now on.
    void reset();
    // Rebuilds the panel from read() when a second has passed since the last rebuild or after a
    // reset; true when it did.
    bool refresh(const std::function<System()>& read);

    // Draws for the display mode on a screen of width x height.
    void draw(Sexy::Graphics& g, int mode, int width, int height, int mouse_x, int mouse_y) const;

    const std::vector<std::string>& lines() const { return lines_; }
    int frames_per_second() const { return fps_; }
    int32_t peak_triangles() const { return peak_triangles_; }
    int32_t peak_render_states() const { return peak_render_states_; }
    int32_t peak_draw_calls() const { return peak_draw_calls_; }
    float peak_private_mb() const { return peak_private_mb_; }
    float peak_texture_mb() const { return peak_texture_mb_; }

private:
    struct Record {
        uint64_t ms;
        Frame frame;
    };
    void draw_panel(Sexy::Graphics& g) const;
    void draw_graph(Sexy::Graphics& g, int width, int height) const;

    Sexy::Font* font_;
    std::vector<std::string> lines_;
    bool stale_ = true;
    Timer window_;        // the rate's measuring window and the panel's refresh period
    uint32_t frames_ = 0; // drawn in the current window
    int fps_ = 0;
    Frame last_;
    std::deque<Record> history_;
    int32_t peak_triangles_ = 0, peak_render_states_ = 0, peak_draw_calls_ = 0;
    float peak_private_mb_ = 0, peak_texture_mb_ = 0;
};

} // namespace tovak::popcap
