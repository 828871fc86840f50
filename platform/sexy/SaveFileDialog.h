#pragma once
// The framework's save-file chooser: a small dialog with a name field, holding the proposed name
// selected, and one button for each of the player's folders a copy can go to (pictures, music), and a
// cancel. The player types or keeps the name and picks the folder; the answer is that folder and
// the name. ShowSaveFileDialog runs it in a window of its own, modally, and is the chooser the
// application installs for the whole program (win32::set_desktop_save_file_chooser).
#include "sexy/Dialog.h"
#include "win32/SaveFileChooser.h"

#include <optional>
#include <string>
#include <vector>

namespace Sexy {

struct SaveFolder {
    std::string label; // the button's text
    std::string path;  // the folder, without a trailing "/"
};

// The player's pictures and music folders, in that order, those that are known and fit the kind
// (a picture only the pictures, a track only the music); their buttons say the texts' pictures
// and music.
std::vector<SaveFolder> PlayerSaveFolders(const win32::SaveFileTexts& texts = {},
                                          win32::SaveFileKind kind = win32::SaveFileKind::any);

class SaveFileDialog {
public:
    // The extension is the one the caller adds to a chosen name that does not end in it: the name
    // and that extension together must fit a file name's 255 bytes.
    // The texts are the caller's (its empty ones the dialog's English).
    SaveFileDialog(const std::string& preset_name, std::vector<SaveFolder> folders, std::string extension = {},
                   const win32::SaveFileTexts& texts = {});

    Dialog& GetDialog() { return mDialog; }
    const std::vector<SaveFolder>& Folders() const { return mFolders; }
    // The button of a folder (its index in Folders()) and the cancel button, for pointing at them.
    const Rect& FolderButton(size_t index) const { return mDialog.spec().buttons[index].rect; }
    const Rect& CancelButton() const { return mDialog.spec().buttons.back().rect; }

    // The dialog's events. Escape cancels; Return is not part of a name. The field takes letters
    // while the name with its extension fits a file name's bytes; a letter past them is not taken
    // and the message says why. A folder picked with a name that is empty, holds a folder of its
    // own ("/", "\\", "." or "..") or is too long is not taken: the message says so and the
    // dialog goes on.
    void Handle(const WindowEvent& event);
    bool Done() const { return mDone; }
    // The chosen path (folder "/" name), or nothing for a cancel or a dialog still open.
    const std::optional<std::string>& Chosen() const { return mChosen; }

private:
    std::vector<SaveFolder> mFolders;
    std::string mExtension;
    win32::SaveFileTexts mTexts; // each filled in
    Dialog mDialog;
    bool mDone = false;
    std::optional<std::string> mChosen;
};

// Asks the player in a dialog window of its own until a folder is picked or the dialog is closed.
// Nothing is chosen where no window can be shown or no folder of the player's is known. Once the
// dialog's window is gone, the owner's window (when given) is raised and takes the input focus
// back: on a display without a window manager nobody else gives it back.
std::optional<std::string> ShowSaveFileDialog(const win32::SaveFileRequest& request, WindowDriver* owner = nullptr);

} // namespace Sexy
