#include "game/gui/menus/BonusFiles.h"

#include "sexy/SexyAppBase.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Skin.h"
#include "win32/MessageBox.h"
#include "win32/SaveFileChooser.h"

#include <utility>

namespace tovak::popcap_game::kr_engine {

namespace {

const char* const texts_node = "root/bonus_content/save_copy";

std::string utf8(const std::wstring& text)
{
    std::string out;
    if (!text.empty())
        tovak::to_narrow(text.c_str(), out, tovak::code_page_utf8);
    return out;
}

// The language file's text of the save-copy node, or empty where it has none.
std::string said(const std::string& attribute)
{
    popcap::Skin* skin = popcap::Skin::instance();
    if (!skin || !skin->exists(texts_node, attribute))
        return {};
    return utf8(skin->value(std::string(texts_node) + "/@" + attribute));
}

} // namespace

win32::SaveFileTexts bonus_save_texts()
{
    win32::SaveFileTexts texts;
    for (auto& [text, attribute] : {std::pair<std::string*, const char*>{&texts.title, "title"},
                                    {&texts.prompt, "prompt"},
                                    {&texts.pictures, "pictures"},
                                    {&texts.music, "music"},
                                    {&texts.cancel, "cancel"},
                                    {&texts.no_folder_name, "no_folder_name"},
                                    {&texts.too_long, "too_long"},
                                    {&texts.too_long_with_extension, "too_long_with_extension"}})
        *text = said(attribute);
    return texts;
}

std::string bonus_file_name(const std::wstring& shown, const std::string& internal)
{
    // What would make the name a path (a separator, a drive colon, two dots) or is no letter at all
    // (a control character) becomes a space; spaces are made single, and the ends lose spaces and
    // dots (a leading one hides the file).
    std::string raw = utf8(shown);
    for (char& c : raw)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    for (size_t at = raw.find(".."); at != std::string::npos; at = raw.find("..", at))
        raw.replace(at, 2, " ");
    std::string name;
    for (char c : raw)
        if (c != ' ' || (!name.empty() && name.back() != ' '))
            name += c;
    const size_t first = name.find_first_not_of(" .");
    if (first == std::string::npos)
        return internal;
    return name.substr(first, name.find_last_not_of(" .") - first + 1);
}

std::optional<std::string> choose_bonus_save_path(const std::string& preset_name, const std::string& extension,
                                                  win32::SaveFileKind kind)
{
    Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    const bool minimise = app && !app->mIsWindowed;
    if (minimise)
        app->MinimizeWindow();
    std::optional<std::string> chosen =
        win32::choose_save_file(app ? app->mHWnd : nullptr, preset_name, extension, bonus_save_texts(), kind);
    if (minimise) // the player comes back to the game, not to a task-bar button
        app->RestoreWindow();
    return chosen;
}

namespace {

// The language file's text of the attribute with the path put in, the English one where it has none.
void tell_about_path(const char* attribute, const std::string& english, const std::string& path, uint32_t icon)
{
    Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    popcap::Skin* skin = popcap::Skin::instance();
    std::string text = english;
    if (!said(attribute).empty())
        text = utf8(skin->text(std::string(texts_node) + "/@" + attribute, {{L"%path%", tovak::widen_utf8(path)}}));
    else
        for (size_t at = text.find("%path%"); at != std::string::npos; at = text.find("%path%", at + path.size()))
            text.replace(at, 6, path);
    const std::string caption = said("title");
    win32::message_box(app ? app->mHWnd : nullptr, text, caption.empty() ? "Save a copy" : caption,
                       win32::MB_OK | icon);
}

} // namespace

void tell_bonus_save_failed(const std::string& path)
{
    tell_about_path("failed",
                    "The copy could not be written to \"%path%\".\nThe folder may be full, read-only or gone; "
                    "choose another place.",
                    path, win32::MB_ICONERROR);
}

void tell_bonus_saved(const std::string& path)
{
    tell_about_path("saved", "The copy was saved as \"%path%\".", path, win32::MB_ICONINFORMATION);
}

} // namespace tovak::popcap_game::kr_engine
