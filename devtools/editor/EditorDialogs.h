#pragma once
// The optional developer module "mfc_extentions" (the shared library "libmfc_extentions.so" beside
// the program) and its two modal dialogs: one that edits a list of game conditions and one that
// asks for a line of text. The program holds one link to it, made on the first request in design
// mode only; a missing module or export leaves the tools that need it off.
#include "devtools/editor/EditorDialogsInterface.h"
#include "game/engine/core/game/GameConditionsDialog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class GameConditionsDialogCallback : public mfc_extentions::GameConditionsDialogCallbackInterface {};

class MfcExtentionsLink {
public:
    // The link, made and loaded on the first call in the process and only in design mode; null
    // when design mode was off, the module is missing or either interface is missing (the link is
    // then let go at once). Later calls answer the same.
    static MfcExtentionsLink* instance();
    // Drops the dialog's callback, unloads the module and frees the link (at exit).
    static void release();
    // release, and a new first call (a new run of the program, as the tests make it).
    static void forget();

    MfcExtentionsLink(const MfcExtentionsLink&) = delete;
    MfcExtentionsLink& operator=(const MfcExtentionsLink&) = delete;
    ~MfcExtentionsLink();

    mfc_extentions::GameConditionsDialog* conditions_dialog() const { return conditions_; }
    mfc_extentions::EnterTextDialog* text_dialog() const { return text_; }

private:
    MfcExtentionsLink() = default;
    bool load();

    void* module_ = nullptr;
    GameConditionsDialogCallback callback_;
    mfc_extentions::GameConditionsDialog* conditions_ = nullptr;
    mfc_extentions::EnterTextDialog* text_ = nullptr;
};

// The game's start-conditions dialog (Ctrl+R in design mode) over the module's conditions dialog:
// the scene's dependencies as entries, the accepted flags back as values.
class ModuleGameConditionsDialog : public GameConditionsDialog {
public:
    bool edit(SceneDependencies& dependencies) override;
};

// The holder of the dialogs module, or none; and its release.
MfcExtentionsLink* editing_dialogs_module();
void release_editing_dialogs_module();

// Asks for a text with the module's text dialog; false without the module or when cancelled.
bool ask_text(std::string& text);

} // namespace tovak::popcap_game::kr_engine
