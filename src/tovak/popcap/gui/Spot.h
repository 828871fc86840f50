#pragma once
// Spots: lightweight drawable elements with a rectangle, held and drawn by a control or a
// renderable; no widget and no input. TextSpot draws a wide text broken into lines by the spot's
// width, with alignments and a character-by-character reveal used by typing effects.
#include "sexy/Color.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <functional>
#include <memory>
#include <string>

namespace Sexy {
class Font;
class Graphics;
} // namespace Sexy

namespace tovak::popcap {

struct SpotRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class BasicSpot {
public:
    BasicSpot();
    virtual ~BasicSpot();
    BasicSpot(const BasicSpot&) = delete;
    BasicSpot& operator=(const BasicSpot&) = delete;

    virtual void do_draw(Sexy::Graphics* g) { (void)g; }
    // Advances a spot that changes over time; true when the owner must react.
    virtual bool update(float seconds)
    {
        (void)seconds;
        return false;
    }
    virtual void on_moved() {}
    virtual void on_resized() {}

    const SpotRect& rect() const { return *state_; }
    math::Dimensions2<int> dimensions() const;
    math::Point2<int> position() const { return {state_->left, state_->top}; }
    void set_position(const math::Point2<int>& p);        // calls on_moved every time
    void set_dimensions(const math::Dimensions2<int>& d); // on_resized when the size changes
    void set_rect(int left, int top, int right, int bottom);
    void set_visible(bool visible) { visible_ = visible; }
    void hide() { visible_ = false; }
    bool is_visible() const { return visible_; }
    void draw(Sexy::Graphics* g);

private:
    std::unique_ptr<SpotRect> state_;
    bool visible_ = true;
};

class TextSpot : public BasicSpot {
public:
    struct Line {
        std::wstring text;
        int x_offset = 0;
        int y_offset = 0;
    };

    TextSpot();
    ~TextSpot() override;

    void do_draw(Sexy::Graphics* g) override;
    void on_resized() override;

    // "\n" (backslash, n) becomes a line break, "&quot;" a double quote, "\t" four spaces; an
    // equal text changes nothing.
    void set_text(const std::wstring& text);
    void set_font(std::shared_ptr<Sexy::Font> font);
    void set_color(const Sexy::Color& color);
    void set_align(int align);
    void set_horizontal_alignment(int alignment);
    void set_vertical_alignment(int alignment);
    void set_visible_chars(int count);
    void set_fading_chars(int count, float factor);
    void set_break_words(bool on);
    void set_first_line_offset(int x, int y);
    void set_text_changed_callback(std::function<void()> f);

    const std::wstring& text() const;
    const std::shared_ptr<Sexy::Font>& font() const;
    const Sexy::Color& color() const;
    int visible_chars() const;

    int line_count();
    std::wstring line(int index);
    math::Point2<int> line_offset(int index);
    math::Dimensions2<int> block_size();
    void fit_to_text();

private:
    void break_lines();
    int line_x(const Line& line) const;
    void draw_lines(Sexy::Graphics* g);

    struct Impl;
    std::unique_ptr<Impl> impl;
};

// The typing reveal of a text shown through a text spot: its characters become fully visible in
// groups of `group` every `interval` seconds while the next group fades in. Only a positive
// interval types: with a negative one no step would ever end.
bool is_typing_interval(float interval);
// Adds the seconds to `elapsed` and turns every whole interval passed into a group added to
// `shown`, counted at once so that a tiny interval cannot spin. A step ends only once the time
// exceeds the interval, so `elapsed` keeps above 0 and at most one interval. Returns the current
// step's fraction (elapsed / interval). The interval must be positive.
float advance_typing(float seconds, float interval, int group, float& elapsed, int& shown);

} // namespace tovak::popcap
