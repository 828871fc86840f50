#pragma once
// A small dialog of fixed controls, drawn into a memory image: a message, an optional text box the
// person types into and a row of buttons. It holds no window: DialogWindow shows it where a display
// exists and hands it the window's events; tests drive it with events directly.
#include "sexy/Rect.h"
#include "sexy/WindowDriver.h"

#include <memory>
#include <string>
#include <vector>

namespace Sexy {

class MemoryImage;
class SysFont;

struct DialogFont {
    std::string face;
    int points = 8;
    bool bold = false;
};

struct DialogButton {
    std::string label; // UTF-8
    Rect rect;
    DialogFont font{"Arial", 9, true};
};

struct DialogSpec {
    std::string title; // UTF-8
    int x = 64, y = 64;
    int width = 400, height = 300; // the client area
    std::string message;           // UTF-8; wrapped at word boundaries inside message_rect
    Rect message_rect;
    DialogFont message_font{"Arial", 9, true};
    bool text_box = false; // an editable box at text_rect, which has the keyboard
    Rect text_rect;
    DialogFont text_font{"Tahoma", 8, false};
    size_t text_limit = 8191; // the bytes of UTF-8 the box takes; a letter that would pass them is not
    std::vector<DialogButton> buttons;
};

class Dialog {
public:
    explicit Dialog(DialogSpec spec);
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    const DialogSpec& spec() const { return mSpec; }
    void SetMessage(const std::string& utf8);
    void SetText(const std::string& utf8); // the text box's content, cut before the letter passing its limit
    // The whole content selected, as a proposed name is: the first letter typed replaces it and
    // Backspace empties the box; End, Right or a click into the box puts the caret after it.
    void SelectText() { mSelected = !mText.empty(); }
    bool TextSelected() const { return mSelected; }
    void Resume(); // a picked button is forgotten: the dialog goes on
    // Typing (characters as UTF-16 units, Backspace, Return) goes to the text box, a whole letter
    // at a time: the two units of a letter beyond U+FFFF make one letter, Backspace takes the last
    // letter whole; a press and release inside one button picks it; a close request closes the
    // dialog.
    void Handle(const WindowEvent& event);
    int Pressed() const { return mPressed; } // the picked button's index; -1 while none
    bool Closed() const { return mClosed; }
    bool Done() const { return mClosed || mPressed >= 0; }
    std::string Text() const;                       // the text box's content, UTF-8
    size_t TextBytes() const { return mTextBytes; } // its length in UTF-8 bytes
    // Whether the last letter typed (or Return) was not taken because the box was full.
    bool RefusedAtLimit() const { return mRefusedAtLimit; }

    // The dialog in its current state, width x height pixels.
    void Draw(MemoryImage& into);

private:
    bool Append(uint32_t c); // false when the letter would pass the limit
    void RemoveLast();
    void Type(uint32_t unit);
    SysFont& FontFor(const DialogFont& font);
    void DrawWrapped(MemoryImage& into, const std::wstring& text, const Rect& box, const DialogFont& font,
                     uint32_t colour);

    DialogSpec mSpec;
    std::wstring mMessage;
    std::wstring mText;    // UTF-16 units, whole letters
    size_t mTextBytes = 0; // the text's length in UTF-8
    bool mRefusedAtLimit = false;
    bool mSelected = false;
    uint32_t mHighHalf = 0; // the first unit of a letter beyond U+FFFF, waiting for its second
    int mPressed = -1;
    int mHeld = -1; // the button under a press not yet released
    bool mClosed = false;
    std::vector<std::pair<std::string, std::unique_ptr<SysFont>>> mFonts;
};

} // namespace Sexy
