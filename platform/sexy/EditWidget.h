#pragma once
// A one-line text entry: the text, a cursor and a selection, drawn with a font in five colours
// (background, border, text, selection, selected text). Typed characters come through KeyChar;
// the listener is asked before a key, a character and a changed text are taken, and told when
// Enter is typed. Shift with the cursor keys or a drag of the mouse selects; Ctrl+A selects
// everything; Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste through the clipboard; Ctrl+Z takes
// back the last change (a run of typed characters is one change) and, pressed again, redoes it.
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
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    // The character position nearest to x in the widget's coordinates.
    int GetCharAt(int x) const;
    void Copy();
    void Cut();
    void Paste();
    void Undo();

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
    // The state Undo returns to.
    std::wstring mUndoString;
    int mUndoCursor = 0;
    int mUndoHilite = -1;

private:
    void DeleteSelection();
    bool Fits(const std::wstring& text) const;
    bool IsDown(KeyCode key) const;
    // Replaces the selection with the text when it fits and the listener allows the result.
    bool Insert(const std::wstring& text, bool typed);
    // Takes a changed text the listener allowed; false puts the old state back.
    bool Commit(const std::wstring& old, int old_cursor, int old_hilite, bool typed);
    void MoveCursor(int pos, bool select);

    bool mTyping = false; // the last change was a typed character
};

} // namespace Sexy
