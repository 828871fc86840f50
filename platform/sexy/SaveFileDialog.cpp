/*
 * Offers the player's folders as buttons beside a name field and turns a press into a path.
 * PlayerSaveFolders collects the folders, spec_for lays out their buttons in the same order with
 * cancel last, and Handle passes events to the dialog and then judges the outcome. That shared
 * order lets a button's index serve as the folder's index. ShowSaveFileDialog pumps the window
 * until Handle sets mDone; mChosen is filled only for an accepted name.
 */
#include "sexy/SaveFileDialog.h"

#include "sexy/DialogWindow.h"
#include "sexy/KeyCodes.h"
#include "win32/Folders.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace Sexy {

namespace {

constexpr int dialog_width = 480;
constexpr int dialog_height = 150;
constexpr size_t file_name_bytes = 255; // a file name's length on the common file systems

// The caller's texts, the dialog's own English where the caller gave none.
win32::SaveFileTexts filled_in(win32::SaveFileTexts texts)
{
    // The pointers lead into the by-value parameter, so the caller's own texts are not changed.
    const std::pair<std::string*, const char*> own[] = {
        {&texts.title, "Save a copy"},
        {&texts.prompt, "Save a copy as:"},
        {&texts.pictures, "Save in Pictures"},
        {&texts.music, "Save in Music"},
        {&texts.cancel, "Cancel"},
        {&texts.no_folder_name, "Type a file name without a folder in it."},
        {&texts.too_long, "Too long: a file name holds %bytes% bytes."},
        {&texts.too_long_with_extension, "Too long: a file name holds %bytes% bytes, \"%extension%\" included."},
    };
    for (const auto& [text, english] : own)
        if (text->empty())
            *text = english;
    return texts;
}

// The search resumes behind the inserted value, so a value that contains the key is not expanded
// again. The key must not be empty, as an empty one matches everywhere.
void replace_all(std::string& text, const std::string& key, const std::string& value)
{
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}

bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The file name's bytes once the extension is added where the name lacks it.
size_t file_name_size(const std::string& name, const std::string& extension)
{
    // With ".png", both "a" and "a.png" come to 5 bytes. The comparison is case-sensitive, so
    // "a.PNG" comes to 9.
    return name.size() + (ends_with(name, extension) ? 0 : extension.size());
}

std::string too_long(const win32::SaveFileTexts& texts, const std::string& extension)
{
    std::string said = extension.empty() ? texts.too_long : texts.too_long_with_extension;
    replace_all(said, "%bytes%", std::to_string(file_name_bytes));
    replace_all(said, "%extension%", extension);
    return texts.prompt + "\n" + said;
}

DialogSpec spec_for(const std::vector<SaveFolder>& folders, const std::string& extension,
                    const win32::SaveFileTexts& texts)
{
    DialogSpec spec;
    spec.title = texts.title;
    spec.width = dialog_width;
    spec.height = dialog_height;
    spec.message = texts.prompt;
    spec.message_rect = Rect(8, 8, dialog_width - 16, 44);
    spec.text_box = true;
    spec.text_rect = Rect(8, 56, dialog_width - 16, 24);
    // Reserves room for the extension: ".png" leaves 255 - 4 = 251. The test keeps the unsigned
    // subtraction from wrapping when the extension is longer than the whole name may be.
    spec.text_limit = file_name_bytes > extension.size() ? file_name_bytes - extension.size() : 0;
    const int count = static_cast<int>(folders.size()) + 1;
    const int gap = 8;
    // The buttons share what the gaps leave. Two folders and cancel give (480 - 8 * 4) / 3 = 149,
    // at x = 8, 165 and 322.
    const int width = (dialog_width - gap * (count + 1)) / count;
    for (int i = 0; i < count; ++i) {
        const std::string label = i + 1 < count ? folders[size_t(i)].label : texts.cancel;
        spec.buttons.push_back({label, Rect(gap + i * (width + gap), dialog_height - 36, width, 26)});
    }
    return spec;
}

// Both kinds of slash are refused, and so are line breaks.
bool bare_file_name(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\\n\r") == std::string::npos;
}

} // namespace

std::vector<SaveFolder> PlayerSaveFolders(const win32::SaveFileTexts& texts, win32::SaveFileKind kind)
{
    using win32::SaveFileKind;
    const win32::SaveFileTexts said = filled_in(texts);
    std::vector<SaveFolder> folders;
    // Each test excludes only the other kind, so "any" gets both folders.
    if (kind != SaveFileKind::music)
        folders.push_back({said.pictures, win32::pictures_folder()});
    if (kind != SaveFileKind::picture)
        folders.push_back({said.music, win32::music_folder()});
    // An empty path would turn the choice into "/name", at the root of the file system.
    std::erase_if(folders, [](const SaveFolder& folder) { return folder.path.empty(); });
    return folders;
}

// The initializers depend on the members' declaration order: mDialog comes after the folders,
// extension and texts that spec_for reads.
SaveFileDialog::SaveFileDialog(const std::string& preset_name, std::vector<SaveFolder> folders, std::string extension,
                               const win32::SaveFileTexts& texts)
    : mFolders(std::move(folders)), mExtension(std::move(extension)), mTexts(filled_in(texts)),
      mDialog(spec_for(mFolders, mExtension, mTexts))
{
    mDialog.SetText(preset_name);
    mDialog.SelectText(); // typing replaces the proposal, as in the game's own name fields
}

void SaveFileDialog::Handle(const WindowEvent& event)
{
    // Once decided, later events from the same batch cannot alter the answer.
    if (mDone)
        return;
    if (event.type == WindowEvent::KeyDown && event.key == KEYCODE_ESCAPE) {
        mDone = true;
        return;
    }
    // Return is swallowed before the dialog sees it, so it neither enters the name nor presses
    // anything.
    if (event.type == WindowEvent::KeyDown && event.key == KEYCODE_RETURN)
        return;
    mDialog.Handle(event);
    // Asked after the dialog has handled the character, as only then is it known whether it was
    // refused.
    if (event.type == WindowEvent::Char && mDialog.RefusedAtLimit())
        mDialog.SetMessage(too_long(mTexts, mExtension));
    if (mDialog.Closed()) {
        mDone = true;
        return;
    }
    const int pressed = mDialog.Pressed();
    if (pressed < 0)
        return;
    if (size_t(pressed) >= mFolders.size()) { // the cancel button
        mDone = true;
        return;
    }
    const std::string name = mDialog.Text();
    if (!bare_file_name(name)) {
        mDialog.SetMessage(mTexts.prompt + "\n" + mTexts.no_folder_name);
        mDialog.Resume();
        return;
    }
    // The message above answers typed characters only; this check covers the whole name, the
    // proposal included.
    if (file_name_size(name, mExtension) > file_name_bytes) {
        mDialog.SetMessage(too_long(mTexts, mExtension));
        mDialog.Resume();
        return;
    }
    // The name goes in as typed: the extension was only counted, and adding it is left to the
    // caller.
    mChosen = mFolders[size_t(pressed)].path + "/" + name;
    mDone = true;
}

std::optional<std::string> ShowSaveFileDialog(const win32::SaveFileRequest& request, WindowDriver* owner)
{
    std::vector<SaveFolder> folders = PlayerSaveFolders(request.texts, request.kind);
    if (folders.empty()) {
        std::fprintf(stderr,
                     "save-file chooser: no folder of the player's is known (no home folder); nothing is saved\n");
        return std::nullopt;
    }
    SaveFileDialog chooser(request.preset_name, std::move(folders), request.extension, request.texts);
    DialogWindow window;
    if (!window.Open(chooser.GetDialog())) {
        std::fprintf(stderr, "save-file chooser: no window can be shown here; nothing is saved\n");
        return std::nullopt;
    }
    // Blocks the calling thread until the player decides; the sleep keeps the wait from using a
    // whole processor core.
    while (!chooser.Done()) {
        window.Step(chooser.GetDialog(), [&chooser](const WindowEvent& e) { chooser.Handle(e); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The window closes before the owner is focused, so that the focus does not go back while the
    // chooser is still up.
    window.Close();
    if (owner)
        owner->focus_window(*owner);
    return chooser.Chosen();
}

} // namespace Sexy
