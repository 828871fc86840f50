#include "sexy/EditWidget.h"

#include "sexy/Font.h"
#include "sexy/Graphics.h"

#include <algorithm>

namespace Sexy {

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mListener(listener) {}
EditWidget::~EditWidget() = default;

void EditWidget::SetText(const std::wstring& text, bool keep)
{
    mString = text;
    mCursorPos = keep ? static_cast<int>(mString.size()) : std::min(mCursorPos, static_cast<int>(mString.size()));
    mHilitePos = -1;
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
    if (mHilitePos == mCursorPos)
        mHilitePos = -1;
}

void EditWidget::Update() { ++mBlinkCounter; }

bool EditWidget::Fits(const std::wstring& text) const
{
    if (mMaxChars >= 0 && static_cast<int>(text.size()) > mMaxChars)
        return false;
    return mMaxPixels <= 0 || !mFont || mFont->StringWidth(text) <= mMaxPixels;
}

void EditWidget::DeleteSelection()
{
    if (mHilitePos < 0)
        return;
    const int a = std::min(mHilitePos, mCursorPos), b = std::max(mHilitePos, mCursorPos);
    mString.erase(a, b - a);
    mCursorPos = a;
    mHilitePos = -1;
}

void EditWidget::KeyChar(wchar_t ch)
{
    if (ch == 13) {
        if (mListener)
            mListener->EditWidgetText(mId, mString);
        return;
    }
    if (ch < 32 || (mListener && !mListener->AllowChar(mId, ch)))
        return;
    const std::wstring old = mString;
    const int old_cursor = mCursorPos, old_hilite = mHilitePos;
    DeleteSelection();
    std::wstring next = mString;
    next.insert(next.begin() + mCursorPos, ch);
    if (!Fits(next) || (mListener && !mListener->AllowText(mId, next))) {
        mString = old;
        mCursorPos = old_cursor;
        mHilitePos = old_hilite;
        return;
    }
    mString = next;
    ++mCursorPos;
}

void EditWidget::KeyDown(KeyCode key)
{
    if (mListener && !mListener->AllowKey(mId, key))
        return;
    const int n = static_cast<int>(mString.size());
    const std::wstring old = mString;
    switch (key) {
    case KEYCODE_LEFT:
        mCursorPos = std::max(0, mCursorPos - 1);
        mHilitePos = -1;
        break;
    case KEYCODE_RIGHT:
        mCursorPos = std::min(n, mCursorPos + 1);
        mHilitePos = -1;
        break;
    case KEYCODE_HOME:
        mCursorPos = 0;
        mHilitePos = -1;
        break;
    case KEYCODE_END:
        mCursorPos = n;
        mHilitePos = -1;
        break;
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
    if (mString != old && mListener && !mListener->AllowText(mId, mString)) {
        mString = old;
        mCursorPos = std::min(mCursorPos, static_cast<int>(mString.size()));
    }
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
    if (mHilitePos >= 0) {
        const int a = std::min(mHilitePos, mCursorPos), b = std::max(mHilitePos, mCursorPos);
        g->SetColor(mColors[COLOR_HILITE]);
        g->FillRect(x0 + width_to(a), top, width_to(b) - width_to(a), mFont->GetHeight());
        mFont->DrawString(g, x0 + width_to(a), baseline, mString.substr(a, b - a), mColors[COLOR_HILITE_TEXT], Rect());
    }
    if (mHasFocus && (mBlinkCounter / 50) % 2 == 0) {
        g->SetColor(mColors[COLOR_TEXT]);
        g->FillRect(x0 + width_to(mCursorPos), top, 1, mFont->GetHeight());
    }
}

} // namespace Sexy
