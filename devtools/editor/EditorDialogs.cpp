/*
 * Loads the optional dialogs module at most once, keeps its two dialogs in a single process-wide
 * link and runs the editor's questions through them. `ask_text` and the conditions dialog both
 * start from `instance`, which gives either a link with both dialogs or null, and they answer
 * false on null.
 */
#include "devtools/editor/EditorDialogs.h"

#include "game/engine/base/app/EngineApp.h"

#include "win32/Library.h"

namespace tovak::popcap_game::kr_engine {

namespace {

struct LinkState {
    bool tried = false;
    MfcExtentionsLink* link = nullptr;
};

LinkState& state()
{
    static LinkState s;
    return s;
}

} // namespace

MfcExtentionsLink* MfcExtentionsLink::instance()
{
    LinkState& s = state();
    if (s.tried)
        return s.link;
    // Set before the checks, so a failed first try counts as well and is not repeated. `release`
    // leaves the flag set; only `forget` allows another load.
    s.tried = true;
    if (!design_mode())
        return nullptr;
    auto* link = new MfcExtentionsLink();
    if (!link->load()) {
        delete link;
        return nullptr;
    }
    s.link = link;
    return link;
}

void MfcExtentionsLink::release()
{
    LinkState& s = state();
    delete s.link;
    s.link = nullptr;
}

void MfcExtentionsLink::forget()
{
    release();
    state().tried = false;
}

MfcExtentionsLink::~MfcExtentionsLink()
{
    // The callback is a member of this link, so the dialog must drop it first; the module goes
    // last because the dialogs come from it.
    if (conditions_)
        conditions_->set_callback(nullptr);
    conditions_ = nullptr;
    text_ = nullptr;
    if (module_)
        win32::free_library(module_);
}

bool MfcExtentionsLink::load()
{
    module_ = win32::load_library("mfc_extentions");
    if (!module_)
        return false;
    using ConditionsExport = mfc_extentions::GameConditionsDialog* (*)();
    using TextExport = mfc_extentions::EnterTextDialog* (*)();
    if (const auto conditions =
            reinterpret_cast<ConditionsExport>(win32::library_symbol(module_, "game_conditions_dialog_interface")))
        conditions_ = conditions();
    if (conditions_)
        conditions_->set_callback(&callback_);
    if (const auto text = reinterpret_cast<TextExport>(win32::library_symbol(module_, "enter_text_dialog_interface")))
        text_ = text();
    // A false result may leave the module loaded and the callback set; `instance` then deletes the
    // link, and the destructor undoes both.
    return conditions_ && text_;
}

bool ModuleGameConditionsDialog::edit(SceneDependencies& dependencies)
{
    MfcExtentionsLink* link = MfcExtentionsLink::instance();
    if (!link)
        return false;
    std::vector<mfc_extentions::GameConditionEntry> entries;
    entries.reserve(dependencies.size());
    // Only the value 1 is shown as checked.
    for (const SceneDependency& d : dependencies)
        entries.push_back({static_cast<uint8_t>(d.value == 1 ? 1 : 0), d.kind, d.name});
    if (!link->conditions_dialog()->show(entries))
        return false;
    // Entries and dependencies are matched by index. The dialog gets the list by reference, so
    // both sizes bound the loop.
    for (size_t i = 0; i < dependencies.size() && i < entries.size(); ++i)
        dependencies[i].value = entries[i].checked ? 1 : 0;
    return true;
}

MfcExtentionsLink* editing_dialogs_module() { return MfcExtentionsLink::instance(); }

void release_editing_dialogs_module() { MfcExtentionsLink::release(); }

bool ask_text(std::string& text)
{
    MfcExtentionsLink* link = MfcExtentionsLink::instance();
    return link && link->text_dialog()->show(text);
}

} // namespace tovak::popcap_game::kr_engine
