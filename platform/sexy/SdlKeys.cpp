/*
 * Translates an SDL keycode into the framework's key code without keeping any state. Keys that run
 * consecutively on both sides are converted by their offset, the others through the switch, and a
 * key found in neither gives KEYCODE_UNKNOWN.
 */
#include "sexy/KeyCodes.h"

#include <SDL.h>

namespace Sexy {

int KeyCodeFromSdlKey(int sdlKey)
{
    SDL_Keycode k = sdlKey;
    // SDL names letter keys by their lowercase character, the result is the uppercase one: SDLK_c
    // is 'A' + 2, or 'C', whether or not Shift is held.
    if (k >= SDLK_a && k <= SDLK_z)
        return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9)
        return k; // '0'..'9'
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return KEYCODE_F1 + (k - SDLK_F1);
    // SDL's F13 to F24 do not follow directly on F12, so they need a range of their own; F15
    // becomes KEYCODE_F1 + 14.
    if (k >= SDLK_F13 && k <= SDLK_F24)
        return KEYCODE_F1 + 12 + (k - SDLK_F13);
    // SDL places keypad 0 after 9, so 0 is left to the switch; keypad 5 becomes KEYCODE_NUMPAD0 +
    // 5.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return KEYCODE_NUMPAD0 + 1 + (k - SDLK_KP_1);
    switch (k) {
    case SDLK_BACKSPACE: return KEYCODE_BACK;
    case SDLK_TAB: return KEYCODE_TAB;
    case SDLK_CLEAR: return KEYCODE_CLEAR;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return KEYCODE_RETURN;
    // Left and right Shift, Control and Alt each fold into one code, so the side is lost here; the
    // two GUI keys stay apart.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return KEYCODE_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return KEYCODE_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return KEYCODE_MENU;
    case SDLK_PAUSE: return KEYCODE_PAUSE;
    case SDLK_CAPSLOCK: return KEYCODE_CAPITAL;
    case SDLK_ESCAPE: return KEYCODE_ESCAPE;
    case SDLK_SPACE: return KEYCODE_SPACE;
    case SDLK_PAGEUP: return KEYCODE_PRIOR;
    case SDLK_PAGEDOWN: return KEYCODE_NEXT;
    case SDLK_END: return KEYCODE_END;
    case SDLK_HOME: return KEYCODE_HOME;
    case SDLK_LEFT: return KEYCODE_LEFT;
    case SDLK_UP: return KEYCODE_UP;
    case SDLK_RIGHT: return KEYCODE_RIGHT;
    case SDLK_DOWN: return KEYCODE_DOWN;
    case SDLK_SELECT: return KEYCODE_SELECT;
    case SDLK_EXECUTE: return KEYCODE_EXECUTE;
    case SDLK_PRINTSCREEN: return KEYCODE_SNAPSHOT;
    case SDLK_INSERT: return KEYCODE_INSERT;
    case SDLK_DELETE: return KEYCODE_DELETE;
    case SDLK_HELP: return KEYCODE_HELP;
    case SDLK_LGUI: return KEYCODE_LWIN;
    case SDLK_RGUI: return KEYCODE_RWIN;
    case SDLK_APPLICATION: return KEYCODE_APPS;
    case SDLK_KP_0: return KEYCODE_NUMPAD0;
    case SDLK_KP_MULTIPLY: return KEYCODE_MULTIPLY;
    case SDLK_KP_PLUS: return KEYCODE_ADD;
    case SDLK_KP_MINUS: return KEYCODE_SUBTRACT;
    case SDLK_KP_PERIOD:
    case SDLK_KP_DECIMAL: return KEYCODE_DECIMAL;
    case SDLK_KP_DIVIDE: return KEYCODE_DIVIDE;
    case SDLK_NUMLOCKCLEAR: return KEYCODE_NUMLOCK;
    case SDLK_SCROLLLOCK: return KEYCODE_SCROLL;
    case SDLK_SEMICOLON: return KEYCODE_SEMICOLON;
    // The key is named by its unshifted character in SDL and by its shifted one here.
    case SDLK_EQUALS: return KEYCODE_PLUS;
    case SDLK_COMMA: return KEYCODE_COMMA;
    case SDLK_MINUS: return KEYCODE_MINUS;
    case SDLK_PERIOD: return KEYCODE_PERIOD;
    case SDLK_SLASH: return KEYCODE_SLASH;
    case SDLK_BACKQUOTE: return KEYCODE_BACKQUOTE;
    case SDLK_LEFTBRACKET: return KEYCODE_LBRACKET;
    case SDLK_BACKSLASH: return KEYCODE_BACKSLASH;
    case SDLK_RIGHTBRACKET: return KEYCODE_RBRACKET;
    case SDLK_QUOTE: return KEYCODE_QUOTE;
    // The additional key that many European keyboards have beside the left Shift.
    case SDLK_LESS: return KEYCODE_OEM_102;
    default: return KEYCODE_UNKNOWN;
    }
}

} // namespace Sexy
