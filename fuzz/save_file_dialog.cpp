// The framework's save-file chooser fed as the window driver feeds it: typed text as UTF-16 units
// (halves of pairs among them, in any order), Backspace, Return, Escape and presses on its folder
// and cancel buttons, from a proposed name and an extension of the input's. Whatever comes, the
// field holds UTF-8 of whole letters that fits a file name with the extension, and a chosen path is
// a folder of the list with a bare name that fits.
//
// The input: one byte choosing the extension, one byte giving the proposed name's length and that
// many bytes of it, then operations of one byte each, some with two more bytes (a unit).
#include "sexy/KeyCodes.h"
#include "sexy/SaveFileDialog.h"
#include "win32/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

Sexy::WindowEvent key(int code)
{
    Sexy::WindowEvent e;
    e.type = Sexy::WindowEvent::KeyDown;
    e.key = code;
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t at = 0;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    const std::string extensions[] = {"", ".ogg", ".png", ".wav"};
    const std::string extension = extensions[next() % 4];
    const size_t preset_size = next();
    std::string preset;
    while (preset.size() < preset_size && at < size)
        preset.push_back(static_cast<char>(next()));
    const std::vector<Sexy::SaveFolder> folders = {{"Save in Pictures", "/p/Pictures"}, {"Save in Music", "/p/Music"}};
    Sexy::SaveFileDialog chooser(preset, folders, extension);
    const size_t limit = 255 - extension.size();

    while (at < size && !chooser.Done()) {
        const uint8_t op = next();
        switch (op % 8) {
        case 0: // a unit from the surrogate halves, where the faults live
            chooser.Handle([&] {
                Sexy::WindowEvent e;
                e.type = Sexy::WindowEvent::Char;
                e.ch = 0xD800u + ((uint32_t(next()) << 8 | next()) & 0x7FF);
                return e;
            }());
            break;
        case 1:
        case 2: { // any unit
            Sexy::WindowEvent e;
            e.type = Sexy::WindowEvent::Char;
            e.ch = uint32_t(next()) << 8 | next();
            chooser.Handle(e);
            break;
        }
        case 3: // a letter of the basic plane and one beyond it, as the driver splits them
            for (uint32_t unit : {0x0141u, 0xD83Du, 0xDE00u}) {
                Sexy::WindowEvent e;
                e.type = Sexy::WindowEvent::Char;
                e.ch = unit;
                chooser.Handle(e);
            }
            break;
        case 4: chooser.Handle(key(Sexy::KEYCODE_BACK)); break;
        case 5: chooser.Handle(key(op & 0x80 ? Sexy::KEYCODE_RETURN : Sexy::KEYCODE_ESCAPE)); break;
        default: { // a press and release on a folder button or the cancel
            const size_t button = next() % (folders.size() + 1);
            const Sexy::Rect& r = button < folders.size() ? chooser.FolderButton(button) : chooser.CancelButton();
            Sexy::WindowEvent e;
            e.x = r.mX + r.mWidth / 2;
            e.y = r.mY + r.mHeight / 2;
            e.type = Sexy::WindowEvent::MouseDown;
            chooser.Handle(e);
            e.type = Sexy::WindowEvent::MouseUp;
            chooser.Handle(e);
            break;
        }
        }
        Sexy::Dialog& dialog = chooser.GetDialog();
        const std::string text = dialog.Text();
        if (!win32::is_utf8(text) || dialog.TextBytes() != text.size() || text.size() > limit)
            std::abort();
    }

    if (const std::optional<std::string>& chosen = chooser.Chosen()) {
        bool in_a_folder = false;
        for (const Sexy::SaveFolder& folder : folders)
            if (chosen->compare(0, folder.path.size() + 1, folder.path + "/") == 0) {
                const std::string name = chosen->substr(folder.path.size() + 1);
                const bool has_extension =
                    name.size() >= extension.size() &&
                    name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
                if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\\n\r") != std::string::npos ||
                    !win32::is_utf8(name) || name.size() + (has_extension ? 0 : extension.size()) > 255)
                    std::abort();
                in_a_folder = true;
            }
        if (!in_a_folder)
            std::abort();
    }
    return 0;
}
