#pragma once
// Key codes: the Windows virtual-key codes, 1 to 254, so that tables indexed by key code have 256
// entries. The window layer maps its keys onto these; keys without a code are not reported.
namespace Sexy {

enum KeyCode {
    KEYCODE_UNKNOWN = 0x00,
    KEYCODE_BACK = 0x08,
    KEYCODE_TAB = 0x09,
    KEYCODE_CLEAR = 0x0C,
    KEYCODE_RETURN = 0x0D,
    KEYCODE_SHIFT = 0x10,
    KEYCODE_CONTROL = 0x11,
    KEYCODE_MENU = 0x12, // Alt
    KEYCODE_PAUSE = 0x13,
    KEYCODE_CAPITAL = 0x14,
    KEYCODE_ESCAPE = 0x1B,
    KEYCODE_SPACE = 0x20,
    KEYCODE_PRIOR = 0x21, // page up
    KEYCODE_NEXT = 0x22,  // page down
    KEYCODE_END = 0x23,
    KEYCODE_HOME = 0x24,
    KEYCODE_LEFT = 0x25,
    KEYCODE_UP = 0x26,
    KEYCODE_RIGHT = 0x27,
    KEYCODE_DOWN = 0x28,
    KEYCODE_SELECT = 0x29,
    KEYCODE_PRINT = 0x2A,
    KEYCODE_EXECUTE = 0x2B,
    KEYCODE_SNAPSHOT = 0x2C,
    KEYCODE_INSERT = 0x2D,
    KEYCODE_DELETE = 0x2E,
    KEYCODE_HELP = 0x2F,
    KEYCODE_ASCIIBEGIN = 0x30, // '0'..'9' and 'A'..'Z' are their own codes
    KEYCODE_ASCIIEND = 0x5A,
    KEYCODE_LWIN = 0x5B,
    KEYCODE_RWIN = 0x5C,
    KEYCODE_APPS = 0x5D,
    KEYCODE_NUMPAD0 = 0x60, // to KEYCODE_NUMPAD0 + 9
    KEYCODE_MULTIPLY = 0x6A,
    KEYCODE_ADD = 0x6B,
    KEYCODE_SEPARATOR = 0x6C,
    KEYCODE_SUBTRACT = 0x6D,
    KEYCODE_DECIMAL = 0x6E,
    KEYCODE_DIVIDE = 0x6F,
    KEYCODE_F1 = 0x70, // to KEYCODE_F1 + 23 (F24)
    KEYCODE_F2 = 0x71,
    KEYCODE_F3 = 0x72,
    KEYCODE_F4 = 0x73,
    KEYCODE_F5 = 0x74,
    KEYCODE_F6 = 0x75,
    KEYCODE_F7 = 0x76,
    KEYCODE_F8 = 0x77,
    KEYCODE_F9 = 0x78,
    KEYCODE_F10 = 0x79,
    KEYCODE_F11 = 0x7A,
    KEYCODE_F12 = 0x7B,
    KEYCODE_NUMLOCK = 0x90,
    KEYCODE_SCROLL = 0x91,
    KEYCODE_SEMICOLON = 0xBA, // ; and :
    KEYCODE_PLUS = 0xBB,      // = and +
    KEYCODE_COMMA = 0xBC,
    KEYCODE_MINUS = 0xBD,
    KEYCODE_PERIOD = 0xBE,
    KEYCODE_SLASH = 0xBF,     // / and ?
    KEYCODE_BACKQUOTE = 0xC0, // ` and ~
    KEYCODE_LBRACKET = 0xDB,
    KEYCODE_BACKSLASH = 0xDC,
    KEYCODE_RBRACKET = 0xDD,
    KEYCODE_QUOTE = 0xDE,
    KEYCODE_OEM_102 = 0xE2, // the extra key of ISO keyboards
};

constexpr int KEYCODE_COUNT = 256;

// The key code of an SDL key (SDL_Keycode value); KEYCODE_UNKNOWN for keys without one.
// Modifier keys map to the side-less codes (KEYCODE_SHIFT, KEYCODE_CONTROL, KEYCODE_MENU).
int KeyCodeFromSdlKey(int sdlKey);

} // namespace Sexy
