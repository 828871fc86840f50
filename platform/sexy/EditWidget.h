#pragma once
// A one-line text entry: the text, a cursor and a selection, drawn with a font in five colours
// (background, border, text, selection, selected text). Typed characters come through KeyChar;
// the listener is asked before a key, a character and a changed text are taken, and told when
// Enter is typed.
#include "sexy/Color.h"
#include "sexy/KeyCodes.h"
#include "sexy/Widget.h"

#include <memory>
#include <string>

namespace Sexy {

class Font;

class EditListener {
public:
    virtual ~EditListener() = default;
    virtual void EditWidgetText(int id, const std::wstring& text) = 0;
    virtual bool AllowKey(int id, KeyCode key) = 0;
    virtual bool AllowChar(int id, wchar_t ch) = 0;
    virtual bool AllowText(int id, const std::wstring& text) = 0;
};

class EditWidget : public Widget {
public:
    enum { COLOR_BKG, COLOR_OUTLINE, COLOR_TEXT, COLOR_HILITE, COLOR_HILITE_TEXT, NUM_COLORS };

    EditWidget(int id, EditListener* listener);
    ~EditWidget() override;

    // With keep: the cursor goes after the last character, no selection, shown from the start.
    virtual void SetText(const std::wstring& text, bool keep = true);
    void SetFont(std::shared_ptr<Font> font) { mFont = std::move(font); }
    void SetColor(int index, const Color& color);
    void SetSelection(int start, int end); // character positions

    void Update() override;
    void Draw(Graphics* g) override;
    void KeyChar(wchar_t ch) override;
    void KeyDown(KeyCode key) override;

    int mId;
    EditListener* mListener;
    std::wstring mString;
    std::shared_ptr<Font> mFont;
    int mMaxChars = -1;  // -1: no limit
    int mMaxPixels = -1; // <= 0: no limit
    Color mColors[NUM_COLORS] = {Color(255, 255, 255), Color(0, 0, 0), Color(0, 0, 0), Color(0, 0, 255),
                                 Color(255, 255, 255)};
    int mCursorPos = 0;
    int mHilitePos = -1; // the selection's other end; -1: none
    int mBlinkCounter = 0;

private:
    void DeleteSelection();
    bool Fits(const std::wstring& text) const;
};

} // namespace Sexy
