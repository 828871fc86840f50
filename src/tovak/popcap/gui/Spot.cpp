/*
 * Keeps a spot's rectangle, breaks a text into lines that fit its width, and draws them. Changing
 * the text, the font or the size empties the stored lines, and the next drawing or measuring call
 * breaks the text again. Alignment and the visible and fading counts are applied while drawing, so
 * they leave the stored lines alone. The typing arithmetic at the end stands apart from the
 * classes: it turns passed time into a character count and a fraction, which a caller hands back
 * to the spot as its visible and fading characters.
 */
#include "tovak/popcap/gui/Spot.h"

#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "tovak/Math.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap {

namespace {

// The search starts again from the beginning after each replacement, so the value must not contain
// the key and the key must not be empty, or the loop would not end.
void replace_every(std::wstring& text, const std::wstring& key, const std::wstring& value)
{
    for (size_t at = text.find(key); at != std::wstring::npos; at = text.find(key))
        text.replace(at, key.size(), value);
}

} // namespace

BasicSpot::BasicSpot() : state_(std::make_unique<SpotRect>()) {}
BasicSpot::~BasicSpot() = default;

namespace {
// Positions and sizes come from property files: sums and differences beyond the 32-bit range
// stop at its ends.
int sum(int a, int b) { return math::saturate_to_int(int64_t(a) + b); }
int difference(int a, int b) { return math::saturate_to_int(int64_t(a) - b); }
math::Dimensions2<int> size_of(const SpotRect& r) { return {difference(r.right, r.left), difference(r.bottom, r.top)}; }
} // namespace

math::Dimensions2<int> BasicSpot::dimensions() const { return size_of(*state_); }

void BasicSpot::set_position(const math::Point2<int>& p)
{
    if (p.x() != state_->left || p.y() != state_->top) {
        // The size is derived from the edges, so it is read before any of them changes.
        const math::Dimensions2<int> d = dimensions();
        state_->right = sum(p.x(), d.width());
        state_->bottom = sum(p.y(), d.height());
        state_->left = p.x();
        state_->top = p.y();
    }
    on_moved();
}

void BasicSpot::set_dimensions(const math::Dimensions2<int>& d)
{
    if (d == dimensions())
        return;
    state_->right = sum(state_->left, d.width());
    state_->bottom = sum(state_->top, d.height());
    on_resized();
}

void BasicSpot::set_rect(int left, int top, int right, int bottom)
{
    SpotRect& r = *state_;
    if (r.left == left && r.top == top && r.right == right && r.bottom == bottom)
        return;
    // The hooks run after the new rectangle is stored, so they see the final state, and the move
    // comes first. Going from (0, 0, 10, 10) to (5, 0, 15, 10) is a move alone; going to (0, 0,
    // 20, 10) is a resize alone.
    const SpotRect next{left, top, right, bottom};
    const bool moved = r.left != left || r.top != top;
    const bool resized = size_of(r) != size_of(next);
    r = next;
    if (moved)
        on_moved();
    if (resized)
        on_resized();
}

void BasicSpot::draw(Sexy::Graphics* g)
{
    if (visible_)
        do_draw(g);
}

struct TextSpot::Impl {
    TextSpot* owner;
    std::wstring text;
    std::shared_ptr<Sexy::Font> font;
    Sexy::Color color{0, 0, 0, 255};
    int align = 0;
    int horizontal_alignment = 0;
    int vertical_alignment = 0;
    int visible_chars = 0;
    int fading_chars = 0;
    float fading_factor = 0.5f;
    // Belongs to the last breaking of the text; it is out of date while the lines are empty.
    math::Dimensions2<int> block_size{0, 0};
    bool break_words = true;
    int first_x = 0, first_y = 0;
    std::function<void()> text_changed;
    // An empty list means that the text has to be broken again before use.
    std::vector<Line> lines;
};

TextSpot::TextSpot() : impl(std::make_unique<Impl>()) { impl->owner = this; }
TextSpot::~TextSpot() = default;

// The breaks depend on the width, so the old lines are dropped here and rebuilt on demand.
void TextSpot::on_resized() { impl->lines.clear(); }

void TextSpot::set_text(const std::wstring& text)
{
    if (text == impl->text)
        return;
    impl->text = text;
    replace_every(impl->text, L"\\n", L"\n");
    replace_every(impl->text, L"&quot;", L"\"");
    replace_every(impl->text, L"\\t", L"    ");
    impl->lines.clear();
    // Counted after the replacements, so a new text shows whole until someone lowers the count.
    // Line breaks are counted too although no line contains them, which leaves the count at least
    // as large as the drawn characters need.
    impl->visible_chars = static_cast<int>(impl->text.size());
    if (impl->text_changed)
        impl->text_changed();
}

void TextSpot::set_font(std::shared_ptr<Sexy::Font> font)
{
    impl->font = std::move(font);
    impl->lines.clear();
}
void TextSpot::set_color(const Sexy::Color& color) { impl->color = color; }
void TextSpot::set_align(int align) { impl->align = align; }
void TextSpot::set_horizontal_alignment(int alignment) { impl->horizontal_alignment = alignment; }
void TextSpot::set_vertical_alignment(int alignment) { impl->vertical_alignment = alignment; }
void TextSpot::set_visible_chars(int count) { impl->visible_chars = count; }
void TextSpot::set_fading_chars(int count, float factor)
{
    impl->fading_chars = count;
    impl->fading_factor = factor;
}
void TextSpot::set_break_words(bool on) { impl->break_words = on; }
void TextSpot::set_first_line_offset(int x, int y)
{
    impl->first_x = x;
    impl->first_y = y;
}
void TextSpot::set_text_changed_callback(std::function<void()> f) { impl->text_changed = std::move(f); }

const std::wstring& TextSpot::text() const { return impl->text; }
const std::shared_ptr<Sexy::Font>& TextSpot::font() const { return impl->font; }
const Sexy::Color& TextSpot::color() const { return impl->color; }
int TextSpot::visible_chars() const { return impl->visible_chars; }

int TextSpot::line_count()
{
    // Without a font the breaking returns early and the count stays 0.
    if (impl->lines.empty() && !impl->text.empty())
        break_lines();
    return static_cast<int>(impl->lines.size());
}

std::wstring TextSpot::line(int index)
{
    if (index < 0 || index >= line_count())
        return {};
    return impl->lines[index].text;
}

math::Point2<int> TextSpot::line_offset(int index)
{
    if (index < 0 || index >= line_count())
        return {0, 0};
    return {impl->lines[index].x_offset, impl->lines[index].y_offset};
}

math::Dimensions2<int> TextSpot::block_size()
{
    if (impl->lines.empty())
        break_lines();
    return impl->block_size;
}

// Measures with the present width first, then shrinks or grows the spot to the block; a changed
// size empties the lines again through on_resized.
void TextSpot::fit_to_text() { set_dimensions(block_size()); }

void TextSpot::break_lines()
{
    const Sexy::Font* font = impl->font.get();
    if (!font)
        return;
    const std::wstring& text = impl->text;
    auto& lines = impl->lines;
    lines.clear();
    const int width = dimensions().width();
    const int n = static_cast<int>(text.size());
    // The current line starts at b + 1, s is the last space seen in it or -1, and consumed is the
    // number of characters already given to lines, including the spaces and line breaks dropped
    // between them.
    int b = -1, s = -1, consumed = 0;
    int ox = impl->first_x, oy = 0;
    for (int i = 0; i < n; ++i) {
        const wchar_t c = text[i];
        if (c == L' ')
            s = i;
        if (c == L'\n') {
            lines.push_back({text.substr(b + 1, i - b - 1), ox, oy});
            consumed += i - b;
            // The first-line offsets belong to paragraphs: the line after a line break gets both,
            // the very first line gets only the x offset, and lines made by wrapping get neither.
            ox = impl->first_x;
            oy = impl->first_y;
            b = i;
            s = -1;
            continue;
        }
        const int w = ox + font->StringWidth(text.substr(b + 1, i - b));
        if (w > width) {
            // Wrapping goes back to the last space, which is dropped. With room for four equal
            // characters, "ab cd" overflows at "d", stores "ab" and goes on from "c". If there is
            // no space and words may not be broken, the line runs on past the width until a space
            // or line break comes.
            if (s >= 0) {
                lines.push_back({text.substr(b + 1, s - b - 1), ox, oy});
                consumed += s - b;
                b = s;
                s = -1;
                ox = oy = 0;
            } else if (impl->break_words && i > b + 1) {
                // A character wider than the spot on its own starts its line: no empty line.
                lines.push_back({text.substr(b + 1, i - b - 1), ox, oy});
                consumed += i - b - 1;
                b = i - 1;
                ox = oy = 0;
            }
        } else if (i == n - 1) {
            lines.push_back({text.substr(b + 1, i - b), ox, oy});
            consumed += i - b;
            ox = oy = 0;
        }
    }
    // When the last character itself overflows, the loop ends with text left over: in "ab cd"
    // three characters are consumed and "cd" is added here.
    if (consumed < n)
        lines.push_back({text.substr(consumed), ox, oy});
    int block_width = 0, block_height = 0;
    const int spacing = font->mLineSpacingOffset;
    for (const Line& line : lines) {
        block_width = std::max(block_width, line.x_offset + font->StringWidth(line.text));
        block_height += font->GetHeight() + spacing + line.y_offset;
    }
    // Spacing lies between lines only, so the last one is taken off: two lines of height 20 with
    // spacing 3 make 43.
    if (!lines.empty())
        block_height -= spacing;
    impl->block_size = {block_width, block_height};
}

int TextSpot::line_x(const Line& line) const
{
    const SpotRect& r = rect();
    const int64_t spot_width = dimensions().width();
    int64_t x = r.left;
    // With align 0 the block moves as a whole and its lines stay flush left: a block 60 wide in a
    // spot of 100 starts at 20 when centred and at 40 when right-aligned. Otherwise each line is
    // placed by its own width, 1 centring it and other values pushing it right, and the horizontal
    // alignment is ignored.
    if (impl->align == 0) {
        if (impl->horizontal_alignment == 1)
            x += (spot_width - impl->block_size.width()) / 2;
        else if (impl->horizontal_alignment == 2)
            x += spot_width - impl->block_size.width();
    } else {
        const int64_t line_width = impl->font->StringWidth(line.text);
        x += impl->align == 1 ? (spot_width - line_width) / 2 : spot_width - line_width;
    }
    return math::saturate_to_int(x + line.x_offset);
}

void TextSpot::do_draw(Sexy::Graphics* g)
{
    // The font check is needed here because draw_lines and line_x use the font without testing it.
    if (!impl->text.empty() && impl->font)
        draw_lines(g);
}

void TextSpot::draw_lines(Sexy::Graphics* g)
{
    if (impl->lines.empty())
        break_lines();
    Sexy::Font* font = impl->font.get();
    const SpotRect& r = rect();
    const math::Dimensions2<int> size = dimensions();
    const int spot_height = size.height();
    const Sexy::Color text_color = impl->color;
    Sexy::Color fading = text_color;
    fading.mAlpha = static_cast<int>(impl->fading_factor * static_cast<float>(text_color.mAlpha));
    // A rectangle near the ends of the integer range places the text there, without overflow.
    int64_t baseline = int64_t(r.top) + font->GetAscent();
    if (impl->vertical_alignment == 1)
        baseline += (int64_t(spot_height) - impl->block_size.height()) / 2;
    else if (impl->vertical_alignment == 2)
        baseline += int64_t(spot_height) - impl->block_size.height();
    const Sexy::Rect clip(sum(r.left, static_cast<int>(g->mTransX)), sum(r.top, static_cast<int>(g->mTransY)),
                          sum(size.width(), 1), sum(spot_height, 1));
    int y = math::saturate_to_int(baseline);
    // Both counts are used up across the lines. With lines "abc" and "def", 2 visible and 2
    // fading, the first line draws "ab" solid and "c" fading, and the second draws only "d",
    // fading.
    int v = impl->visible_chars, f = impl->fading_chars;
    for (const Line& line : impl->lines) {
        if (v == 0 && f == 0)
            break;
        y = sum(y, line.y_offset);
        int x = line_x(line);
        std::wstring rest;
        int rest_x = x;
        if (v >= 1) {
            const int length = static_cast<int>(line.text.size());
            if (v < length) {
                const std::wstring shown = line.text.substr(0, v);
                font->DrawString(g, x, y, shown, text_color, clip);
                const wchar_t next = line.text[v];
                // The difference of the two widths is the kerning between the last solid character
                // and the next one; without it the fading part would shift sideways as the border
                // moves through the text.
                rest_x = sum(x, font->KernedAdvance(shown) + font->CharWidthKern(next, shown.back()) -
                                    font->CharWidth(next));
                rest = line.text.substr(v);
                v = 0;
            } else {
                font->DrawString(g, x, y, line.text, text_color, clip);
                v -= length;
            }
        } else {
            rest = line.text;
        }
        if (v == 0 && f > 0 && !rest.empty()) {
            const int length = static_cast<int>(rest.size());
            if (f < length) {
                font->DrawString(g, rest_x, y, rest.substr(0, f), fading, clip);
                f = 0;
            } else {
                font->DrawString(g, rest_x, y, rest, fading, clip);
                f -= length;
            }
        }
        y = sum(y, font->GetHeight() + font->GetLineSpacingOffset());
    }
}

namespace {

// Beyond any text a spot shows.
constexpr double most_typed_chars = 1 << 30;

} // namespace

// A NaN interval fails the comparison too and counts as not typing.
bool is_typing_interval(float interval) { return interval > 0; }

float advance_typing(float seconds, float interval, int group, float& elapsed, int& shown)
{
    elapsed += seconds;
    // With an interval of 0.5 and a group of 2, adding 1.25 to 0 gives two steps: shown grows by
    // 4, elapsed becomes 0.25 and the result is 0.5. Adding exactly 1.0 gives one step, elapsed
    // 0.5 and the result 1.
    if (elapsed > interval) {
        double rest = std::fmod(static_cast<double>(elapsed), interval); // exact
        double steps = std::round((static_cast<double>(elapsed) - rest) / interval);
        if (rest <= 0) { // a time of exactly whole intervals leaves the last step running
            steps -= 1;
            rest = interval;
        }
        if (!std::isfinite(rest)) // an endless time
            rest = interval;
        // Summed as a double and limited before the cast, because converting a double outside the
        // int range is undefined.
        const double total = static_cast<double>(shown) + (group == 0 ? 0.0 : steps * group);
        shown = static_cast<int>(std::clamp(total, -most_typed_chars, most_typed_chars));
        elapsed = static_cast<float>(rest);
    }
    return elapsed / interval;
}

} // namespace tovak::popcap
