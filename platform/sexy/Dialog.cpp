/*
 * Runs a dialog as a small state machine: events change the text, the selection and the held or
 * picked button, and drawing renders that state afresh into an image. Typed units pass through
 * Type, which joins surrogate pairs, and then Append, which enforces the byte limit; RemoveLast
 * undoes one letter. These keep the running UTF-8 byte count in step with the UTF-16 text, so code
 * that changes one must change the other. Once a button is picked or the dialog is closed, further
 * events are ignored.
 */
#include "sexy/Dialog.h"

#include "sexy/Color.h"
#include "sexy/Graphics.h"
#include "sexy/KeyCodes.h"
#include "sexy/MemoryImage.h"
#include "sexy/SysFont.h"
#include "sexy/Utf8_local.h"

#include <algorithm>

namespace Sexy {

namespace {

constexpr int russian_charset = 204;
const Color button_face(212, 208, 200);
const Color shadow(128, 128, 128);
const Color white(255, 255, 255);
const Color black(0, 0, 0);
const Color selection(0, 84, 166);

// Draws four one-pixel edges inside the rectangle. The second colour is drawn last and so takes
// the top right and bottom left corners.
void frame(Graphics& g, const Rect& r, const Color& top_left, const Color& bottom_right)
{
    g.SetColor(top_left);
    g.FillRect(r.mX, r.mY, r.mWidth, 1);
    g.FillRect(r.mX, r.mY, 1, r.mHeight);
    g.SetColor(bottom_right);
    g.FillRect(r.mX, r.mY + r.mHeight - 1, r.mWidth, 1);
    g.FillRect(r.mX + r.mWidth - 1, r.mY, 1, r.mHeight);
}

// The text broken into lines that fit the width: at line feeds, and before a word that would
// overflow (a single word wider than the box is cut by the clip).
std::vector<std::wstring> wrapped(const Font& font, const std::wstring& text, int width)
{
    std::vector<std::wstring> lines;
    std::wstring line;
    size_t i = 0;
    // The end of the text counts as a line break, hence the <=. Empty text gives one empty line,
    // and "a\n" gives "a" and an empty line, which lets the caret appear on the new line.
    while (i <= text.size()) {
        if (i == text.size() || text[i] == L'\n') {
            lines.push_back(line);
            line.clear();
            ++i;
            continue;
        }
        if (text[i] == L'\r') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != L' ' && text[end] != L'\n' && text[end] != L'\r')
            ++end;
        // A word keeps one following space, which is measured with it; further spaces become words
        // of their own, so runs of spaces survive.
        if (end < text.size() && text[end] == L' ')
            ++end;
        const std::wstring word = text.substr(i, end - i);
        // A word too wide for the box still goes onto an empty line, so no blank line is put
        // before it.
        if (!line.empty() && font.StringWidth(line + word) > width) {
            lines.push_back(line);
            line.clear();
        }
        line += word;
        i = end;
    }
    return lines;
}

bool is_high_half(uint32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool is_low_half(uint32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }
// For example, D834 DD1E gives 0x10000 + (0x34 << 10) + 0x11E = 0x1D11E.
uint32_t joined(uint32_t high, uint32_t low) { return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00); }

size_t utf8_size(uint32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

} // namespace

// mSpec is declared before mMessage and so is initialised first; the message has to be read from
// it, because the parameter has been moved from.
Dialog::Dialog(DialogSpec spec) : mSpec(std::move(spec)), mMessage(Utf16FromUtf8(mSpec.message.c_str())) {}

// Defined here, where SysFont is a complete type, as the unique_ptrs in mFonts need for deleting
// it.
Dialog::~Dialog() = default;

void Dialog::SetMessage(const std::string& utf8)
{
    mSpec.message = utf8;
    mMessage = Utf16FromUtf8(utf8.c_str());
}

void Dialog::SetText(const std::string& utf8)
{
    mSelected = false;
    mText.clear();
    mHighHalf = 0;
    mTextBytes = 0;
    const std::wstring units = Utf16FromUtf8(utf8.c_str());
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t c = static_cast<uint32_t>(units[i]);
        if (is_high_half(c) && i + 1 < units.size())
            c = joined(c, static_cast<uint32_t>(units[++i]));
        // Stopping at the first refused letter keeps the content a prefix of the given text; going
        // on could let a shorter letter in after a gap.
        if (!Append(c))
            break;
    }
}

bool Dialog::Append(uint32_t c)
{
    const size_t bytes = utf8_size(c);
    // The check comes before any change, so a refused letter leaves the text as it was. With a
    // limit of 4 and 3 bytes used, a two-byte letter makes 5 and is refused.
    mRefusedAtLimit = mTextBytes + bytes > mSpec.text_limit;
    if (mRefusedAtLimit)
        return false;
    if (c >= 0x10000) {
        // The reverse of joined: 0x1D11E less 0x10000 is 0xD11E, whose upper bits give D834 and
        // whose low ten bits give DD1E.
        mText += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        mText += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        mText += static_cast<wchar_t>(c);
    }
    mTextBytes += bytes;
    return true;
}

void Dialog::RemoveLast()
{
    if (mText.empty())
        return;
    size_t cut = mText.size() - 1;
    // A pair is cut as one letter, and the 4 bytes it counted for in Append are taken off
    // together.
    if (cut > 0 && is_low_half(static_cast<uint32_t>(mText[cut])) &&
        is_high_half(static_cast<uint32_t>(mText[cut - 1])))
        --cut;
    uint32_t c = static_cast<uint32_t>(mText[cut]);
    if (cut + 1 < mText.size())
        c = joined(c, static_cast<uint32_t>(mText[cut + 1]));
    mTextBytes -= utf8_size(c);
    mText.resize(cut);
}

void Dialog::Type(uint32_t unit)
{
    // A letter beyond the basic plane comes as two units, its high half first: the high half
    // waits for its low half, and a half without its other is dropped.
    uint32_t c = unit;
    if (is_high_half(unit)) {
        // A second high half in a row replaces the one that was waiting.
        mHighHalf = unit;
        return;
    }
    if (is_low_half(unit)) {
        if (!mHighHalf)
            return;
        c = joined(mHighHalf, unit);
    }
    mHighHalf = 0;
    // Control characters are dropped here; Backspace and Return take effect through their KeyDown
    // events instead.
    if (c < 0x20 || c == 0x7F || c > 0x10FFFF)
        return;
    // The selected text goes before Append measures the limit, so its bytes are free for the new
    // letter.
    if (mSelected) {
        mText.clear();
        mTextBytes = 0;
        mSelected = false;
    }
    Append(c);
}

// mClosed is left alone, so a closed dialog stays done.
void Dialog::Resume()
{
    mPressed = -1;
    mHeld = -1;
}

std::string Dialog::Text() const
{
    // The box holds whole letters only: a pair of halves is one letter.
    std::string out;
    for (size_t i = 0; i < mText.size(); ++i) {
        uint32_t c = static_cast<uint32_t>(mText[i]);
        if (is_high_half(c) && i + 1 < mText.size())
            c = joined(c, static_cast<uint32_t>(mText[++i]));
        AppendUtf8(out, c);
    }
    return out;
}

void Dialog::Handle(const WindowEvent& e)
{
    if (Done())
        return;
    auto button_at = [&](int x, int y) {
        // Where buttons overlap, the one earlier in the list wins.
        for (size_t i = 0; i < mSpec.buttons.size(); ++i)
            if (mSpec.buttons[i].rect.Contains(x, y))
                return static_cast<int>(i);
        return -1;
    };
    switch (e.type) {
    case WindowEvent::Close: mClosed = true; break;
    case WindowEvent::MouseDown:
        // A press outside the buttons stores -1, so a later release over a button picks nothing.
        if (e.button == 0)
            mHeld = button_at(e.x, e.y);
        if (mSpec.text_box && mSpec.text_rect.Contains(e.x, e.y))
            mSelected = false;
        break;
    case WindowEvent::MouseUp:
        if (e.button == 0 && mHeld >= 0 && button_at(e.x, e.y) == mHeld)
            mPressed = mHeld;
        // The held state ends with the release of any mouse button, whether or not something was
        // picked.
        mHeld = -1;
        break;
    case WindowEvent::KeyDown:
        if (!mSpec.text_box)
            break;
        if (e.key == KEYCODE_BACK) {
            mHighHalf = 0;
            // Cleared by hand, since neither RemoveLast nor SetText with empty text reaches
            // Append, which otherwise sets this flag.
            mRefusedAtLimit = false;
            if (mSelected)
                SetText({});
            else
                RemoveLast();
        } else if (e.key == KEYCODE_RETURN) {
            mHighHalf = 0;
            if (mSelected)
                SetText({});
            // Goes straight to Append because Type would drop a line feed as a control character;
            // the byte limit still applies.
            Append('\n');
        } else if (e.key == KEYCODE_END || e.key == KEYCODE_RIGHT) {
            mSelected = false;
        }
        break;
    case WindowEvent::Char:
        if (mSpec.text_box)
            Type(e.ch);
        break;
    default: break;
    }
}

SysFont& Dialog::FontFor(const DialogFont& font)
{
    // The key joins face, size and weight, such as "Arial/9b", so a font is made once per dialog.
    // The returned reference stays good when the vector grows, because the fonts themselves live
    // on the heap.
    const std::string key = font.face + "/" + std::to_string(font.points) + (font.bold ? "b" : "");
    for (auto& [name, made] : mFonts)
        if (name == key)
            return *made;
    mFonts.emplace_back(key, std::make_unique<SysFont>(nullptr, font.face, font.points, russian_charset, font.bold));
    return *mFonts.back().second;
}

void Dialog::DrawWrapped(MemoryImage& into, const std::wstring& text, const Rect& box, const DialogFont& font,
                         uint32_t colour)
{
    Graphics g(&into);
    g.SetClipRect(box);
    SysFont& f = FontFor(font);
    // DrawString gets a baseline, so the ascent is added to the 2-pixel top margin. The wrap width
    // leaves 3 pixels on either side: a box 200 wide wraps at 194.
    int y = box.mY + 2 + f.GetAscent();
    for (const std::wstring& line : wrapped(f, text, box.mWidth - 6)) {
        f.DrawString(&g, box.mX + 3, y, line, Color::FromInt(colour), g.mClipRect);
        y += f.GetLineSpacing();
    }
}

void Dialog::Draw(MemoryImage& into)
{
    // The image is created again when its size differs from the dialog's, and otherwise reused
    // from frame to frame.
    if (into.GetWidth() != mSpec.width || into.GetHeight() != mSpec.height)
        into.Create(mSpec.width, mSpec.height);
    Graphics g(&into);
    g.SetColor(button_face);
    g.FillRect(0, 0, mSpec.width, mSpec.height);
    DrawWrapped(into, mMessage, mSpec.message_rect, mSpec.message_font, 0xFF000000);
    if (mSpec.text_box) {
        const Rect& r = mSpec.text_rect;
        g.SetColor(white);
        g.FillRect(r);
        frame(g, r, shadow, white);
        // The caret after the last character; a pair of halves is drawn as the one letter it is.
        std::wstring shown;
        for (size_t i = 0; i < mText.size(); ++i) {
            uint32_t c = static_cast<uint32_t>(mText[i]);
            if (is_high_half(c) && i + 1 < mText.size())
                c = joined(c, static_cast<uint32_t>(mText[++i]));
            // The joined letter is stored as one wchar_t, which relies on that type being wide
            // enough for values beyond 0xFFFF.
            shown += static_cast<wchar_t>(c);
        }
        if (mSelected) {
            // The selection's band behind the name, the name in white on it, no caret.
            SysFont& f = FontFor(mSpec.text_font);
            g.SetColor(selection);
            // The band is capped at the box's inner width, so a long name does not push it over
            // the frame.
            g.FillRect(r.mX + 3, r.mY + 2, std::min(f.StringWidth(shown), r.mWidth - 6), f.GetHeight());
            DrawWrapped(into, shown, r, mSpec.text_font, 0xFFFFFFFF);
        } else {
            // The caret is added to the drawn copy and does not enter mText or its byte count.
            DrawWrapped(into, shown + L"|", r, mSpec.text_font, 0xFF000000);
        }
    }
    for (size_t i = 0; i < mSpec.buttons.size(); ++i) {
        const DialogButton& b = mSpec.buttons[i];
        const bool held = mHeld == static_cast<int>(i);
        // Swapping the two edge colours makes a held button look pressed in.
        frame(g, b.rect, held ? shadow : white, held ? white : shadow);
        SysFont& f = FontFor(b.font);
        const std::wstring label = Utf16FromUtf8(b.label.c_str());
        // Centres the label: one 30 wide in a button 80 wide starts 25 pixels in. A label wider
        // than its button gets a negative offset and is cut by the clip.
        const int x = b.rect.mX + (b.rect.mWidth - f.StringWidth(label)) / 2;
        const int y = b.rect.mY + (b.rect.mHeight - f.GetHeight()) / 2 + f.GetAscent();
        // A separate Graphics per button keeps this clip from affecting the frames drawn through
        // g.
        Graphics clip(&into);
        clip.SetClipRect(b.rect);
        f.DrawString(&clip, x, y, label, black, clip.mClipRect);
    }
}

} // namespace Sexy
