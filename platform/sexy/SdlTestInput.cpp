/*
 * Builds input events by hand and puts them into SDL's queue, where the program's event loop meets
 * them like real input. Without SDL's event subsystem the functions push nothing and return 0 or
 * false. SDL_PushEvent answers 1 only for an event really queued, 0 for a filtered one and a
 * negative number for an error, hence the comparisons with 1. SDL's own record of held keys and
 * buttons is not changed by pushing.
 */
#include "sexy/SdlTestInput.h"

#include <SDL.h>

namespace Sexy {

int PushSdlKeyboardSweep(bool down)
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return 0;
    int count = 0;
    // Goes by scancode, so two physical keys that share a keycode each get an event; positions
    // without a key in the current layout are skipped.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc));
        if (key == SDLK_UNKNOWN)
            continue;
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = static_cast<SDL_Scancode>(sc);
        e.key.keysym.sym = key;
        if (SDL_PushEvent(&e) == 1)
            ++count;
    }
    return count;
}

// The name is SDL's own, such as "Return" or "Left". The modifier field stays 0, so a pushed Shift
// does not mark the keys pushed after it as shifted.
bool PushSdlKey(const char* name, bool down)
{
    const SDL_Keycode key = SDL_GetKeyFromName(name);
    if (!SDL_WasInit(SDL_INIT_EVENTS) || key == SDLK_UNKNOWN)
        return false;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.sym = key;
    return SDL_PushEvent(&e) == 1;
}

bool PushSdlMouseButton(int x, int y, int button, bool down)
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return false;
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    // 0 is left, 1 is right, and any other number is the middle button.
    e.button.button = button == 0 ? SDL_BUTTON_LEFT : button == 1 ? SDL_BUTTON_RIGHT : SDL_BUTTON_MIDDLE;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return SDL_PushEvent(&e) == 1;
}

// SDL gives finger positions as fractions of the window, so its middle is (0.5, 0.5). Phase 0 is
// down, 2 is up, anything else is motion.
bool PushSdlFinger(float x, float y, long long finger, int phase)
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return false;
    SDL_Event e{};
    e.type = phase == 0 ? SDL_FINGERDOWN : phase == 2 ? SDL_FINGERUP : SDL_FINGERMOTION;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return SDL_PushEvent(&e) == 1;
}

bool PushSdlMouseMotion(int x, int y)
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return false;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return SDL_PushEvent(&e) == 1;
}

// Follows SDL's order for a drop: begin, one event for each file, complete. An empty list still
// sends the first and the last.
bool PushSdlDrop(const std::vector<std::string>& files)
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return false;
    SDL_Event e{};
    e.type = SDL_DROPBEGIN;
    if (SDL_PushEvent(&e) != 1)
        return false;
    for (const std::string& name : files) {
        e = SDL_Event{};
        e.type = SDL_DROPFILE;
        // The receiver of a drop event releases the name with SDL_free, so it has to come from
        // SDL's allocator; if the push fails, it is still ours to free.
        e.drop.file = SDL_strdup(name.c_str());
        if (SDL_PushEvent(&e) != 1) {
            SDL_free(e.drop.file);
            return false;
        }
    }
    e = SDL_Event{};
    e.type = SDL_DROPCOMPLETE;
    return SDL_PushEvent(&e) == 1;
}

bool PushSdlText(const char* utf8)
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return false;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds a fixed buffer, so longer text is cut to fit, with its terminator kept.
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return SDL_PushEvent(&e) == 1;
}

} // namespace Sexy
