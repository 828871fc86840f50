/*
 * Turns a tagged wide string into positioned pieces of text and images, draws them, and wraps that
 * in a control that aligns the block inside its rectangle. Layout is lazy: the setters that affect
 * it empty the piece list, and the next request for size, pieces or drawing finds the list empty
 * and runs layout(), which parses the tags, breaks the lines and then shifts them for alignment.
 * Piece coordinates are relative to the block, so moving the block needs no new layout.
 * StaticTextMarkup keeps the block's position in step by asking for its size after changes that
 * can alter it, which forces the layout at that moment.
 */
#include "tovak/popcap/gui/TextMarkup.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include "media/ImageDrawing.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/ColorConversion.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/LogChannel.h"
#include "tovak/StringHelpers.h"
#include "tovak/TextUsageLog.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Skin.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace tovak::popcap {

namespace {

const LogChannel& markup_log()
{
    static const LogChannel c("gui", 2, 0);
    return c;
}

// The search restarts at the beginning after each replacement, so the value must not contain the
// key, or the loop would not end. A doubled backslash is no escape: backslash, backslash, n
// becomes one backslash followed by a line break.
void replace_every(std::wstring& text, const std::wstring& key, const std::wstring& value)
{
    for (size_t at = text.find(key); at != std::wstring::npos; at = text.find(key))
        text.replace(at, key.size(), value);
}

std::string narrow(const std::wstring& text)
{
    std::string out;
    to_narrow(text.c_str(), out);
    return out;
}

bool is_hex(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }

// The leading hexadecimal digits as a 32-bit number; 0 when there are none.
uint32_t read_hex(const std::wstring& text)
{
    uint32_t value = 0;
    for (wchar_t c : text) {
        if (!is_hex(c))
            break;
        // The range test above leaves only digits and letters here. Setting bit 0x20 makes a
        // letter lower case, so 'F' and 'f' both give 15.
        const int digit = c <= L'9' ? c - L'0' : (c | 0x20) - L'a' + 10;
        // Unsigned arithmetic drops the high bits, so of more than eight digits the last eight
        // count.
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}

// A piece with neither font nor image, such as a word under a font that could not be loaded, has
// width 0.
int piece_width(const TextMarkup::Piece& p)
{
    if (p.font)
        return p.text == L"\t" ? 4 * p.font->StringWidth(L" ") : p.font->StringWidth(p.text);
    return p.image ? p.image->mWidth : 0;
}

int text_width(const std::shared_ptr<Sexy::Font>& font, const std::wstring& text)
{
    // Only a text that is exactly one tab counts as four spaces; other text goes to the font
    // unchanged.
    return text == L"\t" ? 4 * font->StringWidth(L" ") : font->StringWidth(text);
}

} // namespace

struct TextMarkup::Impl {
    std::shared_ptr<Sexy::Font> default_font;
    Sexy::Color default_color{255, 255, 255, 255};
    math::Point2<int> position{0, 0};
    math::Dimensions2<int> size{0, 0};
    // Converted to unsigned for the comparison in break_lines(), -1 becomes 4294967295, the
    // largest possible limit.
    int max_width = -1;
    int lines_alignment = 0;
    int line_offset = 0;
    std::wstring text;
    std::shared_ptr<FontLoader> font_loader;
    std::shared_ptr<ImageLoader> image_loader;
    // An empty list is the sign that layout is due, so a setter that changes anything baked into
    // the pieces must clear it. A text that leaves no pieces, such as an empty one or a lone line
    // break, is laid out again on each request, with the same result.
    std::list<Piece> pieces;
    std::wstring warned_text; // the text a six-digit colour was last reported for
};

TextMarkup::TextMarkup() : impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
TextMarkup::~TextMarkup() = default;

// The usage log receives the text as passed in, before the backslash sequences are replaced.
// text() later returns the replaced form, with its tags still in place.
void TextMarkup::set_text(const std::wstring& text)
{
    TextUsageLog::instance().note_text(text);
    impl->text = text;
    replace_every(impl->text, L"\\n", L"\n");
    replace_every(impl->text, L"\\t", L"\t");
    impl->pieces.clear();
}
const std::wstring& TextMarkup::text() const { return impl->text; }
void TextMarkup::set_font(std::shared_ptr<Sexy::Font> font)
{
    impl->default_font = std::move(font);
    impl->pieces.clear();
}
const std::shared_ptr<Sexy::Font>& TextMarkup::font() const { return impl->default_font; }
void TextMarkup::set_color(const Sexy::Color& color)
{
    // Words copy the colour during parsing, so even a change that moves nothing needs a new parse.
    impl->default_color = color;
    impl->pieces.clear();
}
const Sexy::Color& TextMarkup::color() const { return impl->default_color; }
void TextMarkup::set_max_width(int width)
{
    impl->max_width = width;
    impl->pieces.clear();
}
int TextMarkup::max_width() const { return impl->max_width; }
void TextMarkup::set_lines_alignment(int alignment)
{
    impl->lines_alignment = alignment;
    impl->pieces.clear();
}
int TextMarkup::lines_alignment() const { return impl->lines_alignment; }
void TextMarkup::set_line_offset(int offset)
{
    impl->line_offset = offset;
    impl->pieces.clear();
}
void TextMarkup::set_font_loader(std::shared_ptr<FontLoader> loader)
{
    impl->font_loader = std::move(loader);
    impl->pieces.clear();
}
const std::shared_ptr<FontLoader>& TextMarkup::font_loader() const { return impl->font_loader; }
void TextMarkup::set_image_loader(std::shared_ptr<ImageLoader> loader)
{
    impl->image_loader = std::move(loader);
    impl->pieces.clear();
}
const std::shared_ptr<ImageLoader>& TextMarkup::image_loader() const { return impl->image_loader; }
// The position is added only in draw_piece(), so the existing pieces stay valid.
void TextMarkup::set_position(const math::Point2<int>& p) { impl->position = p; }
const math::Point2<int>& TextMarkup::position() const { return impl->position; }

math::Dimensions2<int> TextMarkup::dimensions()
{
    if (impl->pieces.empty())
        layout();
    return impl->size;
}

// The reference stays good, but its contents vanish with the next setter that clears the list.
const std::list<TextMarkup::Piece>& TextMarkup::pieces()
{
    if (impl->pieces.empty())
        layout();
    return impl->pieces;
}

void TextMarkup::draw(Sexy::Graphics* g)
{
    if (impl->pieces.empty())
        layout();
    for (const Piece& p : impl->pieces)
        draw_piece(g, p);
}

// Expects an empty piece list, because parse() appends to it. The size is reset first since
// close_line() only ever widens it.
void TextMarkup::layout()
{
    impl->size = {0, 0};
    parse();
    break_lines();
    const int alignment = impl->lines_alignment;
    // Lines are aligned within the widest line, not within the maximum width, so this must wait
    // until all lines are closed. In a block 200 wide, a line of 120 moves by 40 when centred and
    // by 80 when set right.
    if (alignment == 1 || alignment == 2)
        for (Piece& p : impl->pieces)
            p.x += alignment == 1 ? (impl->size.width() - p.line_width) / 2 : impl->size.width() - p.line_width;
}

// Consumes a copy of the text from the front: whatever lies before the cursor is the word being
// collected, and it is cut off at a blank, a line break or a complete tag. Blanks and line breaks
// become pieces of one character each, which break_lines() relies on. A '#' that starts no
// complete tag stays in the word as ordinary text.
void TextMarkup::parse()
{
    static const wchar_t* const keywords[] = {L"color", L"font", L"image"};
    auto& pieces = impl->pieces;
    std::wstring r = impl->text;
    Sexy::Color color = impl->default_color;
    std::shared_ptr<Sexy::Font> font = impl->default_font;
    // Colour and font are captured by reference, so a word takes the values in force when it is
    // pushed.
    auto word = [&](std::wstring text) { pieces.push_back({0, 0, color, font, std::move(text), nullptr, 0, 0}); };
    size_t cursor = 0;
    while (cursor < r.size()) {
        const wchar_t c = r[cursor];
        if (c == L' ' || c == L'\t' || c == L'\n') {
            if (cursor > 0)
                word(r.substr(0, cursor));
            word(std::wstring(1, c));
            r.erase(0, cursor + 1);
            cursor = 0;
            continue;
        }
        if (c == L'#') {
            int kind = -1;
            size_t keyword_length = 0;
            for (int k = 0; k < 3 && kind < 0; ++k) {
                keyword_length = wcslen(keywords[k]);
                if (r.compare(cursor + 1, keyword_length, keywords[k]) == 0)
                    kind = k;
            }
            if (kind >= 0) {
                // In "#color=(FF00FF00)" with the cursor at 0, the keyword is 5 long and open is
                // 7, the index of the parenthesis; close is then 16 and the argument is the 8
                // characters between them.
                const size_t open = cursor + 1 + keyword_length + 1; // one separator skipped unseen
                const size_t close = open < r.size() && (r[open] == L'\'' || r[open] == L'(')
                                         ? r.find_first_of(L"')", open + 1)
                                         : std::wstring::npos;
                if (close != std::wstring::npos) {
                    std::wstring argument = r.substr(open + 1, close - open - 1);
                    argument.erase(std::remove(argument.begin(), argument.end(), L' '), argument.end());
                    // The word before the tag has to be pushed before the tag changes the colour
                    // or font, or it would take on the new one.
                    if (cursor > 0)
                        word(r.substr(0, cursor));
                    r.erase(0, close + 1);
                    cursor = 0;
                    if (kind == 0) {
                        if (argument.empty() || argument == L"default") {
                            color = impl->default_color;
                        } else {
                            color = Sexy::Color::FromInt(read_hex(argument));
                            // "FFFF00" reads as 0x00FFFF00, whose top byte, the alpha, is 0.
                            // Remembering the text keeps repeated layouts from logging it again,
                            // and a text with several such colours is reported for the first only.
                            if (argument.size() == 6 && std::all_of(argument.begin(), argument.end(), is_hex) &&
                                impl->warned_text != impl->text) {
                                impl->warned_text = impl->text;
                                if (auto s = markup_log().stream())
                                    s << "text colour " << narrow(argument)
                                      << " has six digits: alpha 0, the text after it is invisible, in \""
                                      << narrow(impl->text) << "\"" << std::endl;
                            }
                        }
                    } else if (kind == 1) {
                        if (argument.empty() || argument == L"default")
                            font = impl->default_font;
                        else
                            font = impl->font_loader ? impl->font_loader->load(narrow(argument)) : nullptr;
                    } else if (impl->image_loader) {
                        // An image that cannot be loaded leaves no piece; its tag simply
                        // disappears from the text.
                        if (std::shared_ptr<Sexy::Image> image = impl->image_loader->load(narrow(argument)))
                            pieces.push_back({0, 0, Sexy::Color(255, 255, 255, 255), nullptr, {}, image, 0, 0});
                    }
                    continue;
                }
            }
        }
        ++cursor;
    }
    if (!r.empty())
        word(r);
}

// Places the pieces of one line vertically, once its tallest member is known, and extends the
// block to the line's bottom edge. An empty line has height 0 but still sets the block height to
// y, which is how blank lines at the end of a text are counted. The line is left empty for the
// next one.
int TextMarkup::close_line(std::vector<std::list<Piece>::iterator>& line, int y)
{
    int width = 0, height = 0;
    if (!line.empty())
        width = line.back()->x + piece_width(*line.back());
    for (auto& p : line) {
        if (p->font)
            height = std::max(height, p->font->GetHeight());
        else if (p->image)
            height = std::max(height, p->image->mHeight);
    }
    const int bottom = y + height;
    for (auto& p : line) {
        // Text is placed by its baseline, with the bottoms of all pieces level. Beside an image 30
        // high at y 0, a font of height 20 and ascent 15 gets baseline 30 + 15 - 20 = 25.
        if (p->font)
            p->y = bottom + p->font->GetAscent() - p->font->GetHeight();
        else if (p->image)
            p->y = bottom - p->image->mHeight;
        p->line_width = width;
        p->line_height = height;
    }
    impl->size = {std::max(impl->size.width(), width), bottom};
    line.clear();
    return height;
}

// Walks the pieces once, giving each an x and collecting them into the current line, which
// close_line() finishes. Line breaks and blanks standing alone are erased from the list. Both
// vectors hold list iterators, which stay valid while other pieces are inserted or erased; a piece
// already in the line must therefore never be erased.
void TextMarkup::break_lines()
{
    auto& pieces = impl->pieces;
    const auto max_width = static_cast<uint32_t>(impl->max_width);
    auto fits = [&](int x, int w) { return static_cast<uint32_t>(x + w) <= max_width; };
    using Iter = std::list<Piece>::iterator;
    // The group is the tail of the line: the pieces placed since the last dropped blank or line
    // start. It lets a word split by a colour or font tag move to the next line as a whole.
    std::vector<Iter> line, group;
    int y = 0, x = 0, group_width = 0;
    auto close = [&] { y += close_line(line, y) + impl->line_offset; };
    auto clear_group = [&] {
        group.clear();
        group_width = 0;
    };
    for (Iter it = pieces.begin(); it != pieces.end();) {
        Piece& p = *it;
        if (p.text == L"\n") {
            if (!line.empty())
                close();
            else
                y += (p.font ? p.font->GetHeight() : 0) + impl->line_offset;
            x = 0;
            it = pieces.erase(it);
            clear_group();
            continue;
        }
        if (p.font) {
            // Following pieces of the same font and colour are joined to this one while the joined
            // text still fits, so a run is measured and drawn as one string. The absorbed pieces
            // are kept in case blanks at the end must be given back.
            std::vector<Piece> merged;
            for (Iter next = std::next(it); next != pieces.end();) {
                if (next->font != p.font || !(next->color == p.color) || next->text == L"\n" || next->text == L"\t" ||
                    !fits(x, text_width(p.font, p.text + next->text)))
                    break;
                p.text += next->text;
                merged.push_back(std::move(*next));
                next = pieces.erase(next);
            }
            // Gives trailing blanks back to the list as pieces of their own. With characters 10
            // wide and a limit of 60, "aa bb cc" first joins to "aa bb " (60); the last blank is
            // returned, the piece ends at 50, the blank is then dropped, and "cc" opens the next
            // line. Each absorbed blank is one character, so one character is removed per piece
            // put back, and inserting from the last one backwards keeps their order.
            while (!merged.empty() && !p.text.empty() && p.text.back() == L' ') {
                p.text.pop_back();
                pieces.insert(std::next(it), std::move(merged.back()));
                merged.pop_back();
            }
            const int w = text_width(p.font, p.text);
            const bool blank = p.text == L" " || p.text == L"\t";
            if (fits(x, w)) {
                p.x = x;
                p.y = 0;
                x += w;
                if (blank) {
                    it = pieces.erase(it);
                    clear_group();
                } else {
                    line.push_back(it);
                    group.push_back(it);
                    group_width += w;
                    ++it;
                }
                continue;
            }
            // A blank that does not fit ends the line and is dropped, so the next line does not
            // start with it.
            if (blank) {
                close();
                x = 0;
                it = pieces.erase(it);
                clear_group();
                continue;
            }
            // The word group moves to a new line.
            line.resize(line.size() - group.size());
            close();
            const int shift = group.empty() ? 0 : group.front()->x;
            for (Iter g : group) {
                // Moves the group to the left edge with its inner spacing kept: pieces at 50 and
                // 70 go to 0 and 20.
                g->x -= shift;
                line.push_back(g);
            }
            x = group_width;
            // The moved pieces stay in the line but leave the group, so they cannot be moved a
            // second time.
            clear_group();
            // The piece itself is not placed yet; the next pass handles it again at the new x,
            // where it now fits.
            if (fits(x, w))
                continue;
            // Even a fresh line is too narrow, so the text is cut at a character. With characters
            // 10 wide and a limit of 35, k stops at 4 and "abcdefg" gives up "abc"; the rest goes
            // through the loop again.
            size_t k = 1;
            while (k <= p.text.size() && fits(x, text_width(p.font, p.text.substr(0, k))))
                ++k;
            // When not even one character fits, one is still taken at the left edge, since
            // otherwise the loop would never advance. Further right nothing is taken, and the text
            // is tried again on the next line.
            const size_t m = k > 1 ? k - 1 : (x == 0 ? 1 : 0);
            Piece head = p;
            head.text = p.text.substr(0, m);
            head.x = x;
            head.y = 0;
            line.push_back(pieces.insert(it, std::move(head)));
            p.text.erase(0, m);
            close();
            x = 0;
            if (p.text.empty())
                it = pieces.erase(it);
            continue;
        }
        if (p.image) {
            const int w = p.image->mWidth;
            // At the left edge an image is placed even if it is wider than the limit, as a new
            // line would give it no more room. Elsewhere it wraps alone, without taking the group
            // along.
            if (x == 0 || fits(x, w)) {
                p.x = x;
                x += w;
            } else {
                close();
                p.x = 0;
                x = w;
                clear_group();
            }
            group_width += w;
        }
        line.push_back(it);
        group.push_back(it);
        ++it;
    }
    // The last line has no line break to close it. This also runs when the line is empty, so that
    // the block height is set.
    close();
}

void TextMarkup::draw_piece(Sexy::Graphics* g, const Piece& p) const
{
    const int x = impl->position.x() + p.x, y = impl->position.y() + p.y;
    if (p.image) {
        draw_image(p.image, g, x, y);
        return;
    }
    if (!p.font)
        return;
    Sexy::Color color = p.color;
    // With colorizing on, the graphics colour scales the text colour channel by channel: 200 under
    // 128 gives 200 * 128 / 255 = 100, and 255 leaves a channel unchanged.
    if (g->GetColorizeImages()) {
        const Sexy::Color& c = g->GetColor();
        color = Sexy::Color(color.mRed * c.mRed / 255, color.mGreen * c.mGreen / 255, color.mBlue * c.mBlue / 255,
                            color.mAlpha * c.mAlpha / 255);
    }
    p.font->DrawString(g, x, y, p.text, color, Sexy::Rect());
}

struct StaticTextMarkup::Impl {
    TextMarkup markup;
    std::unique_ptr<PropertyControlHolder> holder; // in editable mode only
    // Must be set before start(), which calls back into the control through it.
    StaticTextMarkup* owner = nullptr;
    int rect_hor = 0;
    int rect_ver = 0;
    std::string manager_id = lang_property_manager_id;

    void start(const std::string& path, std::shared_ptr<FontLoader> fonts, std::shared_ptr<ImageLoader> images,
               const std::string& id)
    {
        manager_id = id;
        // The loaders go in before the properties, because the updater of the font property asks
        // the markup for its loader and does nothing without one.
        markup.set_font_loader(std::move(fonts));
        markup.set_image_loader(std::move(images));
        if (!path.empty())
            owner->load_properties(path);
        owner->update_position();
    }
};

StaticTextMarkup::StaticTextMarkup() : impl(std::make_unique<Impl>()) { impl->owner = this; }

StaticTextMarkup::StaticTextMarkup(Control* parent, const std::string& path, std::shared_ptr<FontLoader> fonts,
                                   std::shared_ptr<ImageLoader> images, const std::string& manager_id)
    : BasicStatic(parent, path, manager_id), impl(std::make_unique<Impl>())
{
    impl->owner = this;
    impl->start(path, std::move(fonts), std::move(images), manager_id);
}

StaticTextMarkup::StaticTextMarkup(const std::string& path, std::shared_ptr<FontLoader> fonts,
                                   std::shared_ptr<ImageLoader> images, const std::string& manager_id)
    : BasicStatic(path, manager_id), impl(std::make_unique<Impl>())
{
    impl->owner = this;
    impl->start(path, std::move(fonts), std::move(images), manager_id);
}

StaticTextMarkup::~StaticTextMarkup() = default;

void StaticTextMarkup::draw(Sexy::Graphics& g) { impl->markup.draw(&g); }
// Changes made through this reference do not move the block; call update_position() after one that
// alters its size.
TextMarkup& StaticTextMarkup::markup() { return impl->markup; }
const std::wstring& StaticTextMarkup::text() const { return impl->markup.text(); }
void StaticTextMarkup::set_text(const std::wstring& text)
{
    impl->markup.set_text(text);
    update_position();
}
void StaticTextMarkup::set_font(std::shared_ptr<Sexy::Font> font)
{
    impl->markup.set_font(std::move(font));
    update_position();
}
// A colour cannot change the size of the block, so its position stays as it is.
void StaticTextMarkup::set_color(const Sexy::Color& color) { impl->markup.set_color(color); }
void StaticTextMarkup::set_rect_alignment_hor(int alignment)
{
    impl->rect_hor = alignment;
    update_position();
}
void StaticTextMarkup::set_rect_alignment_ver(int alignment)
{
    impl->rect_ver = alignment;
    update_position();
}
void StaticTextMarkup::fit_to_text() { set_dimensions(impl->markup.dimensions()); }

// Recomputes the block's offset from the control's size and the block's size, laying out the text
// if needed. An alignment other than 1 or 2 counts as left or top. A block larger than the control
// gets a negative offset: 160 centred in 100 starts at -30.
void StaticTextMarkup::update_position()
{
    const math::Dimensions2<int> block = impl->markup.dimensions(), size = dimensions();
    auto place = [](int alignment, int room, int used) {
        return alignment == 1 ? (room - used) / 2 : alignment == 2 ? room - used : 0;
    };
    impl->markup.set_position(
        {place(impl->rect_hor, size.width(), block.width()), place(impl->rect_ver, size.height(), block.height())});
}

// Outside editable mode only the size is taken, from the skin if there is one; font, colours,
// alignments and widths keep what the setters gave them. In editable mode a new holder replaces
// any earlier one, and its updaters pass each value on to the markup or to this control.
void StaticTextMarkup::load_properties(const std::string& path)
{
    if (!editable_mode()) {
        if (Skin* skin = Skin::instance()) {
            const Skin::Pair size = skin->dimensions(path);
            set_dimensions({size.x(), size.y()});
        }
        return;
    }
    impl->holder = std::make_unique<PropertyControlHolder>(this, path, impl->manager_id);
    PropertyControlHolder& h = *impl->holder;
    if (properties::SelecterRegistry* registry = properties::selecter_registry()) {
        properties::register_value_selecter(*registry, path, "rect_alignment_hor",
                                            properties::make_strings_selecter("left;center;right"));
        properties::register_value_selecter(*registry, path, "rect_alignment_ver",
                                            properties::make_strings_selecter("top;center;bottom"));
        properties::register_value_selecter(*registry, path, "h_align",
                                            properties::make_strings_selecter("left;center;right"));
    }
    // A word of the list by its index; -1 for any other text.
    auto index_of = [](const std::string& word, std::initializer_list<const char*> words) {
        int i = 0;
        for (const char* w : words) {
            if (word == w)
                return i;
            ++i;
        }
        return -1;
    };
    h.value("font", "", properties::make_property_value_updater([this](const std::string& name) {
                if (const std::shared_ptr<FontLoader>& loader = impl->markup.font_loader()) {
                    impl->markup.set_font(loader->load(name));
                    update_position();
                }
            }));
    h.value("h_align", "left", properties::make_property_value_updater([this, index_of](const std::string& word) {
                // The position in the word list is the alignment number itself, so the order of
                // the words matters. An unknown word gives -1 and leaves the setting alone.
                // Aligning lines does not change the block's size, so no new position is needed.
                if (const int a = index_of(word, {"left", "center", "right"}); a >= 0)
                    impl->markup.set_lines_alignment(a);
            }));
    h.color_value("color", Sexy::Color(0, 0, 0, 255),
                  std::make_shared<properties::PropertyValueUpdater<const Sexy::Color&>>(
                      [this](const Sexy::Color& c) { impl->markup.set_color(c); }));
    h.int_value("max_width", 50, std::make_shared<properties::PropertyValueUpdater<int>>([this](int w) {
                    impl->markup.set_max_width(w);
                    update_position();
                }));
    h.value("rect_alignment_hor", "left",
            properties::make_property_value_updater([this, index_of](const std::string& word) {
                if (const int a = index_of(word, {"left", "center", "right"}); a >= 0)
                    set_rect_alignment_hor(a);
            }));
    h.value("rect_alignment_ver", "top",
            properties::make_property_value_updater([this, index_of](const std::string& word) {
                if (const int a = index_of(word, {"top", "center", "bottom"}); a >= 0)
                    set_rect_alignment_ver(a);
            }));
    h.int_value("line_offset", 0, std::make_shared<properties::PropertyValueUpdater<int>>([this](int offset) {
                    impl->markup.set_line_offset(offset);
                    update_position();
                }));
    set_dimensions(h.dimensions());
}

} // namespace tovak::popcap
