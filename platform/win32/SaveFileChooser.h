#pragma once
// The save-file chooser: the player picks where a file is written, starting from a proposed file
// name. The chooser is a replaceable hook over the desktop's chooser, which the framework installs
// (its own dialog window: a name field and the player's folders); with neither the answer is a
// cancel. Tests install a recorder that answers from a list.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace win32 {

// What the chooser says, UTF-8, in the caller's language: a program's texts come from its own
// language files. A text left empty is said in the chooser's own English. In too_long,
// "%bytes%" stands for the bytes a file name holds; too_long_with_extension, said when the caller
// adds an extension, has "%extension%" too.
struct SaveFileTexts {
    std::string title;          // the window's title: "Save a copy"
    std::string prompt;         // above the name field: "Save a copy as:"
    std::string pictures;       // the pictures folder's button: "Save in Pictures"
    std::string music;          // the music folder's button: "Save in Music"
    std::string cancel;         // "Cancel"
    std::string no_folder_name; // a name holding a folder: "Type a file name without a folder in it."
    std::string too_long;
    std::string too_long_with_extension;
};

// What is saved, so the chooser offers the player's folder for it: a picture goes to the
// pictures, a track to the music; any offers both.
enum class SaveFileKind { any, picture, music };

struct SaveFileRequest {
    void* owner = nullptr;   // the window the chooser belongs to
    std::string preset_name; // a bare file name, no folder and no extension
    std::string extension;   // what the caller adds to a chosen name that does not end in it (".png"); may be empty
    SaveFileTexts texts;
    SaveFileKind kind = SaveFileKind::any;
};

// The chosen path (the player's choice, used as it is), or nothing for a cancel.
using SaveFileChooser = std::function<std::optional<std::string>(const SaveFileRequest&)>;

// Installs a chooser (an empty one restores the desktop's) and returns the previous one.
SaveFileChooser set_save_file_chooser(SaveFileChooser chooser);
// The desktop's chooser, asked while no other is installed; returns the previous one.
SaveFileChooser set_desktop_save_file_chooser(SaveFileChooser chooser);

// Asks the installed chooser. A preset name that holds a path separator, a drive colon or ".." is
// refused before anything is shown: nothing is chosen.
std::optional<std::string> choose_save_file(void* owner, const std::string& preset_name,
                                            const std::string& extension = {}, const SaveFileTexts& texts = {},
                                            SaveFileKind kind = SaveFileKind::any);

// A chooser for tests: it writes down each request and answers with the next queued answer (a
// cancel once they run out).
class RecordingSaveFileChooser {
public:
    void answer(std::optional<std::string> path) { answers_.push_back(std::move(path)); }
    const std::vector<SaveFileRequest>& requests() const { return requests_; }
    std::optional<std::string> operator()(const SaveFileRequest& request)
    {
        requests_.push_back(request);
        if (answers_.empty())
            return std::nullopt;
        std::optional<std::string> next = std::move(answers_.front());
        answers_.pop_front();
        return next;
    }

private:
    std::deque<std::optional<std::string>> answers_;
    std::vector<SaveFileRequest> requests_;
};

// Installs a recorder for the life of the scope and puts the previous chooser back after it.
class SaveFileChooserScope {
public:
    explicit SaveFileChooserScope(RecordingSaveFileChooser& recorder)
        : previous_(set_save_file_chooser([&recorder](const SaveFileRequest& r) { return recorder(r); }))
    {}
    SaveFileChooserScope(const SaveFileChooserScope&) = delete;
    SaveFileChooserScope& operator=(const SaveFileChooserScope&) = delete;
    ~SaveFileChooserScope() { set_save_file_chooser(std::move(previous_)); }

private:
    SaveFileChooser previous_;
};

} // namespace win32
