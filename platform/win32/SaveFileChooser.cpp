/*
 * Passes a save request to the installed chooser, or to the desktop's when none is installed. Both
 * hooks are shared by all threads under g_lock, and each setter swaps its own.
 */
#include "win32/SaveFileChooser.h"

#include <cstdio>
#include <mutex>

namespace win32 {

namespace {

std::mutex g_lock;
SaveFileChooser g_chooser;
SaveFileChooser g_desktop;

bool safe_preset(const std::string& name)
{
    // ".." is refused anywhere, so "a..b" fails too; an empty name passes.
    return name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

} // namespace

SaveFileChooser set_save_file_chooser(SaveFileChooser chooser)
{
    std::lock_guard lock(g_lock);
    SaveFileChooser previous = std::move(g_chooser);
    g_chooser = std::move(chooser);
    return previous;
}

SaveFileChooser set_desktop_save_file_chooser(SaveFileChooser chooser)
{
    std::lock_guard lock(g_lock);
    SaveFileChooser previous = std::move(g_desktop);
    g_desktop = std::move(chooser);
    return previous;
}

std::optional<std::string> choose_save_file(void* owner, const std::string& preset_name, const std::string& extension,
                                            const SaveFileTexts& texts, SaveFileKind kind)
{
    if (!safe_preset(preset_name)) {
        std::fprintf(stderr, "save-file chooser: the proposed name \"%s\" is not a bare file name; nothing is asked\n",
                     preset_name.c_str());
        return std::nullopt;
    }
    // Copied under the lock but called after its release, so a dialog that stays open blocks no
    // other thread and a chooser may itself install another.
    SaveFileChooser chooser;
    {
        std::lock_guard lock(g_lock);
        chooser = g_chooser ? g_chooser : g_desktop;
    }
    if (!chooser) // nobody to ask: nothing can be chosen
        return std::nullopt;
    return chooser(SaveFileRequest{owner, preset_name, extension, texts, kind});
}

} // namespace win32
