/*
 * Moves text between the program's UTF-16 wide strings and a clipboard, choosing the store at each
 * call by whether SDL's video is running. With video, text is converted to UTF-8 for SDL and back
 * again; without it, a mutex-guarded string in the process serves instead.
 */
#include "sexy/Clipboard.h"
#include "sexy/Utf8_local.h"

#include <SDL.h>

#include <mutex>

namespace Sexy {

namespace {

std::mutex local_mutex;
std::wstring local_text;

std::string to_utf8(const std::wstring& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // wchar_t may be wider than 16 bits, so the unit is masked before it is tested as a
        // surrogate.
        uint32_t c = static_cast<uint32_t>(text[i]) & 0xFFFF;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            const uint32_t low = static_cast<uint32_t>(text[i + 1]) & 0xFFFF;
            if (low >= 0xDC00 && low < 0xE000) {
                // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The low
                // half is consumed here too, so the loop does not meet it alone.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c >= 0xD800 && c < 0xE000)
            continue; // a lone surrogate has no UTF-8 form
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // The lead byte carries the top bits and the next byte the low six: 0x416 becomes D0
            // 96.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

std::wstring GetClipboard()
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (char* text = SDL_GetClipboardText()) {
            std::wstring result = Utf16FromUtf8(text);
            // SDL allocated this text, so it goes back through SDL_free, after the conversion has
            // read it.
            SDL_free(text);
            return result;
        }
        return {};
    }
    std::lock_guard<std::mutex> lock(local_mutex);
    return local_text;
}

void SetClipboard(const std::wstring& text)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(to_utf8(text).c_str()) == 0)
        return;
    std::lock_guard<std::mutex> lock(local_mutex);
    local_text = text;
}

} // namespace Sexy
