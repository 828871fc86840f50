#include "win32/MessageBox.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <vector>

namespace win32 {

namespace {

std::mutex g_hook_mutex;
MessageBoxHook g_hook;

struct ButtonSpec {
    int id;
    const char* label;
};

std::vector<ButtonSpec> buttons_of(uint32_t flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

size_t default_index(uint32_t flags, size_t count)
{
    size_t i = (flags & MB_DEFMASK) >> 8;
    return i < count ? i : 0;
}

int show_default(const MessageBoxRequest& r)
{
    const std::vector<ButtonSpec> specs = buttons_of(r.flags);
    const size_t def = default_index(r.flags, specs.size());

    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < specs.size(); ++i) {
        SDL_MessageBoxButtonData b{};
        b.buttonid = specs[i].id;
        b.text = r.labels.size() == specs.size() ? r.labels[i].c_str() : specs[i].label;
        if (i == def)
            b.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        buttons.push_back(b);
    }
    SDL_MessageBoxData data{};
    data.flags = (r.flags & 0xF0) == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                 : (r.flags & 0xF0) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                      : SDL_MESSAGEBOX_INFORMATION;
    data.title = r.caption.c_str();
    const std::string message = wrap_message_text(r.text);
    data.message = message.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();

    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) == 0 && pressed > 0)
        return pressed;

    // No display: say it on stderr and take the default button, unless a person must answer.
    std::fprintf(stderr, "%s\n%s\n", r.caption.c_str(), r.text.c_str());
    return r.needs_person ? NO_ANSWER : specs[def].id;
}

// The length of a UTF-8 character from its first byte (a stray continuation byte counts as one).
size_t utf8_length(unsigned char first) { return first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1; }

// Breaks at the last space of a line that would run past the width (that one space becomes the
// break), or inside a word that fills the line alone; every other byte stays as it was, so a line
// that fits comes out unchanged, runs of spaces and all.
void wrap_line(std::string_view line, size_t width, std::string& out)
{
    size_t start = 0;                      // where the line being filled starts
    size_t count = 0;                      // its letters so far
    size_t space = std::string_view::npos; // its last space after its first letter
    size_t after_space = 0;                // the letters after that space
    for (size_t i = 0; i < line.size();) {
        const size_t n = std::min(utf8_length(static_cast<unsigned char>(line[i])), line.size() - i);
        if (count == width) {
            if (line[i] == ' ') { // the break falls on a space: that space goes
                out.append(line.substr(start, i - start)).push_back('\n');
                start = i + 1;
                count = 0;
                space = std::string_view::npos;
                i += 1;
                continue;
            }
            if (space != std::string_view::npos) {
                out.append(line.substr(start, space - start)).push_back('\n');
                start = space + 1;
                count = after_space;
            } else { // a word longer than a line is cut where the line ends
                out.append(line.substr(start, i - start)).push_back('\n');
                start = i;
                count = 0;
            }
            space = std::string_view::npos;
        }
        if (line[i] == ' ' && i > start) {
            space = i;
            after_space = 0;
        } else if (space != std::string_view::npos) {
            ++after_space;
        }
        ++count;
        i += n;
    }
    out.append(line.substr(start));
}

int show(const MessageBoxRequest& r)
{
    MessageBoxHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hook_mutex);
        hook = g_hook;
    }
    return hook ? hook(r) : show_default(r);
}

} // namespace

MessageBoxHook set_message_box_hook(MessageBoxHook hook)
{
    std::lock_guard<std::mutex> lock(g_hook_mutex);
    MessageBoxHook old = std::move(g_hook);
    g_hook = std::move(hook);
    return old;
}

std::string wrap_message_text(const std::string& text, size_t width)
{
    if (width == 0)
        return text;
    std::string out;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        wrap_line(std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start),
                  width, out);
        if (end == std::string::npos)
            break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

int default_answer(uint32_t flags)
{
    const std::vector<ButtonSpec> specs = buttons_of(flags);
    return specs[default_index(flags, specs.size())].id;
}

int message_box(void* owner, const std::string& text, const std::string& caption, uint32_t flags)
{
    return message_box(owner, text, caption, flags, {});
}

int message_box(void* owner, const std::string& text, const std::string& caption, uint32_t flags,
                const std::vector<std::string>& labels)
{
    return show(MessageBoxRequest{owner, text, caption, flags, labels});
}

int ask_person(void* owner, const std::string& text, const std::string& caption, uint32_t flags,
               const std::vector<std::string>& labels)
{
    return show(MessageBoxRequest{owner, text, caption, flags, labels, true});
}

} // namespace win32
