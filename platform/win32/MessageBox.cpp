#include "win32/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>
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
    data.message = r.text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();

    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) == 0 && pressed > 0)
        return pressed;

    // No display: say it on stderr and take the default button, unless a person must answer.
    std::fprintf(stderr, "%s\n%s\n", r.caption.c_str(), r.text.c_str());
    return r.needs_person ? NO_ANSWER : specs[def].id;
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
