#pragma once
// Modal message boxes through a replaceable hook. Tests install a recorder that never blocks; the
// default shows an SDL message box, or prints to stderr when there is no display.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace win32 {

// Button sets and flags, with the values of the Windows message box.
enum : uint32_t {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON1 = 0x000,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFMASK = 0xF00,
    MB_SETFOREGROUND = 0x10000,
    MB_TOPMOST = 0x40000,
};

// Answers. NO_ANSWER: nobody could be asked (no box could be shown) and the box wanted a person.
enum : int { NO_ANSWER = 0, IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

struct MessageBoxRequest {
    void* owner = nullptr;
    std::string text;
    std::string caption;
    uint32_t flags = 0;
    std::vector<std::string> labels; // the buttons' texts in place of the standard ones, in order
    // A question only a person may answer: when no box can be shown the answer is NO_ANSWER, not
    // the default button.
    bool needs_person = false;
};

using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;

// Installs a hook (an empty one restores the default) and returns the previous hook.
MessageBoxHook set_message_box_hook(MessageBoxHook hook);

// Shows a box and returns the answer (one of the ID values).
int message_box(void* owner, const std::string& text, const std::string& caption, uint32_t flags);
// The same with button texts of the caller's (as many as the flags' button set has).
int message_box(void* owner, const std::string& text, const std::string& caption, uint32_t flags,
                const std::vector<std::string>& labels);

// The same for a question only a person may answer (see needs_person).
int ask_person(void* owner, const std::string& text, const std::string& caption, uint32_t flags,
               const std::vector<std::string>& labels = {});

// The text broken into lines of at most `width` characters (UTF-8 code points), at spaces where it
// can (the space a line breaks at is the only byte that goes) and inside a longer word where it
// must; its own line breaks stay, and a line that fits comes out unchanged. The shown box has no
// line breaking of its own, so a long line would run past the screen's edges.
std::string wrap_message_text(const std::string& text, size_t width = 90);

// The answer of a box's default button, for a box nobody can press.
int default_answer(uint32_t flags);

} // namespace win32
