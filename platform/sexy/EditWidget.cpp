/*
 * Edits one line of text held as a string, a cursor and an optional selection end, and draws it.
 * Each edit changes mString directly, then goes through Commit, which asks the listener and either
 * puts the old state back or records it for Undo. Inserted text must pass Fits first. KeyDown
 * handles cursor keys, deletion and shortcuts, while KeyChar brings in typed characters. Positions
 * are wchar_t indexes from 0 to the text's length, and mHilitePos is -1 or differs from
 * mCursorPos.
 */
#include "sexy/EditWidget.h"

#include "sexy/Clipboard.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/WidgetManager.h"

#include <algorithm>

namespace Sexy {

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mListener(listener) {}
EditWidget::~EditWidget() = default;

// Asks neither Fits nor the listener. Without keep the cursor stays where it was, or moves to the
// end when the new text is shorter.
void EditWidget::SetText(const std::wstring& text, bool keep)
{
    mString = text;
    mCursorPos = keep ? static_cast<int>(mString.size()) : std::min(mCursorPos, static_cast<int>(mString.size()));
    mHilitePos = -1;
    // A text set from outside is not taken back.
    mUndoString = mString;
    mUndoCursor = mCursorPos;
    mUndoHilite = -1;
    mTyping = false;
}

void EditWidget::SetColor(int index, const Color& color)
{
    if (index >= 0 && index < NUM_COLORS)
        mColors[index] = color;
}

void EditWidget::SetSelection(int start, int end)
{
    const int n = static_cast<int>(mString.size());
    mHilitePos = std::clamp(start, 0, n);
    mCursorPos = std::clamp(end, 0, n);
    // Equal ends mean no selection, as when Ctrl+A is pressed in an empty widget.
    if (mHilitePos == mCursorPos)
        mHilitePos = -1;
    mTyping = false;
}

void EditWidget::Update() { ++mBlinkCounter; }

// A limit of 0 characters admits only the empty text, while 0 pixels means no limit. The pixel
// limit is not checked until a font is set.
bool EditWidget::Fits(const std::wstring& text) const
{
    if (mMaxChars >= 0 && static_cast<int>(text.size()) > mMaxChars)
        return false;
    return mMaxPixels <= 0 || !mFont || mFont->StringWidth(text) <= mMaxPixels;
}

// Without a widget manager every key counts as up.
bool EditWidget::IsDown(KeyCode key) const { return mWidgetManager && mWidgetManager->IsKeyDown(key); }

void EditWidget::DeleteSelection()
{
    if (mHilitePos < 0)
        return;
    // The cursor can be at either end of the selection, so the ends are put in order first.
    const int a = std::min(mHilitePos, mCursorPos), b = std::max(mHilitePos, mCursorPos);
    mString.erase(a, b - a);
    mCursorPos = a;
    mHilitePos = -1;
}

// Expects mString to hold the new text already and takes the state before the change as arguments.
// A refusal leaves the undo state and the typing run as they were.
bool EditWidget::Commit(const std::wstring& old, int old_cursor, int old_hilite, bool typed)
{
    if (mListener && !mListener->AllowText(mId, mString)) {
        mString = old;
        mCursorPos = old_cursor;
        mHilitePos = old_hilite;
        return false;
    }
    // Only the first character of a typing run saves the old state. Typing "abc" into an empty
    // widget saves "" at the "a" and nothing at "b" and "c", so one Undo removes all three.
    if (!(typed && mTyping)) {
        mUndoString = old;
        mUndoCursor = old_cursor;
        mUndoHilite = old_hilite;
    }
    mTyping = typed;
    return true;
}

bool EditWidget::Insert(const std::wstring& text, bool typed)
{
    const std::wstring old = mString;
    const int old_cursor = mCursorPos, old_hilite = mHilitePos;
    DeleteSelection();
    mString.insert(static_cast<size_t>(mCursorPos), text);
    mCursorPos += static_cast<int>(text.size());
    // Checked after the selection is gone, so a full widget still accepts a character that
    // replaces selected ones.
    if (!Fits(mString)) {
        mString = old;
        mCursorPos = old_cursor;
        mHilitePos = old_hilite;
        return false;
    }
    return Commit(old, old_cursor, old_hilite, typed);
}

// The position must already lie within the text; KeyDown limits it and GetCharAt returns nothing
// outside.
void EditWidget::MoveCursor(int pos, bool select)
{
    if (select) {
        // The first selecting move fixes the other end at the old cursor. From 3, Shift+Left
        // selects 2 to 3, and Shift+Right then brings the cursor back to 3 and ends the selection.
        if (mHilitePos < 0)
            mHilitePos = mCursorPos;
        mCursorPos = pos;
        if (mHilitePos == mCursorPos)
            mHilitePos = -1;
    } else {
        mCursorPos = pos;
        mHilitePos = -1;
    }
    // Moving the cursor ends the typing run, so characters typed afterwards are undone separately.
    mTyping = false;
}

void EditWidget::KeyChar(wchar_t ch)
{
    if (ch == 13) {
        if (mListener)
            mListener->EditWidgetText(mId, mString);
        return;
    }
    // Control codes, such as the 8 of Backspace, are never inserted; KeyDown does the deleting.
    if (ch < 32 || (mListener && !mListener->AllowChar(mId, ch)))
        return;
    Insert(std::wstring(1, ch), true);
}

void EditWidget::Copy()
{
    if (mHilitePos < 0)
        return;
    const int a = std::min(mHilitePos, mCursorPos), b = std::max(mHilitePos, mCursorPos);
    SetClipboard(mString.substr(a, b - a));
}

void EditWidget::Cut()
{
    if (mHilitePos < 0)
        return;
    // Copied before the text is erased. If the listener then refuses the shorter text, the
    // clipboard keeps the copy.
    Copy();
    const std::wstring old = mString;
    const int old_cursor = mCursorPos, old_hilite = mHilitePos;
    DeleteSelection();
    Commit(old, old_cursor, old_hilite, false);
}

void EditWidget::Paste()
{
    // The first line of the clipboard, without the characters the listener refuses, cut to what fits.
    std::wstring clip = GetClipboard();
    // With no line break find_first_of returns npos, the largest size, and the whole clip is kept.
    clip.resize(std::min(clip.size(), clip.find_first_of(L"\r\n")));
    std::wstring text;
    for (wchar_t c : clip)
        if (c >= 32 && (!mListener || mListener->AllowChar(mId, c)))
            text += c;
    // Room is measured as if the selection were already gone. With a limit of 10, a text of 8 and
    // 3 of them selected, 5 characters can be pasted.
    const int a = mHilitePos < 0 ? mCursorPos : std::min(mHilitePos, mCursorPos);
    const int b = mHilitePos < 0 ? mCursorPos : std::max(mHilitePos, mCursorPos);
    std::wstring rest = mString;
    rest.erase(a, b - a);
    auto fits = [&] {
        std::wstring next = rest;
        next.insert(static_cast<size_t>(a), text);
        return Fits(next);
    };
    while (!text.empty() && !fits()) {
        text.pop_back();
        if (!text.empty() && text.back() >= 0xD800 && text.back() < 0xDC00)
            text.pop_back(); // never half a surrogate pair
    }
    // When nothing is left to paste, the selection stays instead of being deleted.
    if (!text.empty())
        Insert(text, false);
}

void EditWidget::Undo()
{
    const std::wstring old = mString;
    const int old_cursor = mCursorPos, old_hilite = mHilitePos;
    const int n = static_cast<int>(mUndoString.size());
    mString = mUndoString;
    mCursorPos = std::clamp(mUndoCursor, 0, n);
    // A selection end past the text, or equal to the cursor, would break the rule for mHilitePos,
    // so it becomes none.
    mHilitePos = mUndoHilite > n || mUndoHilite == mCursorPos ? -1 : mUndoHilite;
    // The listener can refuse the return as well; the saved state is then kept for another try.
    if (mString != old && mListener && !mListener->AllowText(mId, mString)) {
        mString = old;
        mCursorPos = old_cursor;
        mHilitePos = old_hilite;
        return;
    }
    // Undo again redoes.
    mUndoString = old;
    mUndoCursor = old_cursor;
    mUndoHilite = old_hilite;
    mTyping = false;
}

int EditWidget::GetCharAt(int x) const
{
    const int n = static_cast<int>(mString.size());
    if (!mFont)
        return n;
    // The same left margin as in Draw; the two must change together or clicks miss the drawn
    // characters.
    const int x0 = 4;
    int left = mFont->StringWidth(mString.substr(0, 0));
    for (int i = 0; i < n; ++i) {
        const int right = mFont->StringWidth(mString.substr(0, static_cast<size_t>(i) + 1));
        // A click left of a character's middle goes before it. With characters 10 wide, x = 8 is 4
        // into the text and gives 0, while x = 9 is 5 in and gives 1.
        if (x - x0 < (left + right) / 2)
            return i;
        left = right;
    }
    return n;
}

void EditWidget::MouseDown(int x, int, int button, int)
{
    if (button != 0)
        return;
    MoveCursor(GetCharAt(x), IsDown(KEYCODE_SHIFT));
}

// Selects from where MouseDown put the cursor, or from the end that is already fixed.
void EditWidget::MouseDrag(int x, int) { MoveCursor(GetCharAt(x), true); }

void EditWidget::KeyDown(KeyCode key)
{
    if (mListener && !mListener->AllowKey(mId, key))
        return;
    const bool shift = IsDown(KEYCODE_SHIFT), control = IsDown(KEYCODE_CONTROL);
    if (control) {
        // Letters arrive as their capitals' codes, which the key codes do not name.
        switch (static_cast<int>(key)) {
        case 'A': SetSelection(0, static_cast<int>(mString.size())); return;
        case 'C':
        case KEYCODE_INSERT: Copy(); return;
        case 'X': Cut(); return;
        case 'V': Paste(); return;
        case 'Z': Undo(); return;
        // Other keys go on below, so Ctrl+Left moves the cursor like Left alone.
        default: break;
        }
    } else if (shift && key == KEYCODE_INSERT) {
        Paste();
        return;
    } else if (shift && key == KEYCODE_DELETE) {
        Cut();
        return;
    }
    const int n = static_cast<int>(mString.size());
    const std::wstring old = mString;
    const int old_cursor = mCursorPos, old_hilite = mHilitePos;
    switch (key) {
    case KEYCODE_LEFT: MoveCursor(std::max(0, mCursorPos - 1), shift); break;
    case KEYCODE_RIGHT: MoveCursor(std::min(n, mCursorPos + 1), shift); break;
    case KEYCODE_HOME: MoveCursor(0, shift); break;
    case KEYCODE_END: MoveCursor(n, shift); break;
    case KEYCODE_BACK:
        if (mHilitePos >= 0)
            DeleteSelection();
        else if (mCursorPos > 0)
            mString.erase(--mCursorPos, 1);
        break;
    case KEYCODE_DELETE:
        if (mHilitePos >= 0)
            DeleteSelection();
        else if (mCursorPos < n)
            mString.erase(mCursorPos, 1);
        break;
    default: break;
    }
    // Only Backspace and Delete change the text here; at the text's ends they may change nothing,
    // and the undo state is then kept.
    if (mString != old)
        Commit(old, old_cursor, old_hilite, false);
}

void EditWidget::Draw(Graphics* g)
{
    g->SetColor(mColors[COLOR_BKG]);
    g->FillRect(0, 0, mWidth, mHeight);
    g->SetColor(mColors[COLOR_OUTLINE]);
    g->FillRect(0, 0, mWidth, 1);
    g->FillRect(0, mHeight - 1, mWidth, 1);
    g->FillRect(0, 0, 1, mHeight);
    g->FillRect(mWidth - 1, 0, 1, mHeight);
    if (!mFont)
        return;
    const int x0 = 4, baseline = (mHeight - mFont->GetHeight()) / 2 + mFont->GetAscent();
    const int top = (mHeight - mFont->GetHeight()) / 2;
    auto width_to = [&](int pos) { return mFont->StringWidth(mString.substr(0, pos)); };
    mFont->DrawString(g, x0, baseline, mString, mColors[COLOR_TEXT], Rect());
    // The selected part is painted over the whole string already drawn, background first and then
    // its characters again.
    if (mHilitePos >= 0) {
        const int a = std::min(mHilitePos, mCursorPos), b = std::max(mHilitePos, mCursorPos);
        g->SetColor(mColors[COLOR_HILITE]);
        g->FillRect(x0 + width_to(a), top, width_to(b) - width_to(a), mFont->GetHeight());
        mFont->DrawString(g, x0 + width_to(a), baseline, mString.substr(a, b - a), mColors[COLOR_HILITE_TEXT], Rect());
    }
    // The cursor shows for 50 updates and hides for the next 50.
    if (mHasFocus && (mBlinkCounter / 50) % 2 == 0) {
        g->SetColor(mColors[COLOR_TEXT]);
        g->FillRect(x0 + width_to(mCursorPos), top, 1, mFont->GetHeight());
    }
}

} // namespace Sexy
