#pragma once
// The interfaces of the optional dialogs module "mfc_extentions" ("libmfc_extentions.so" beside the
// program), which exports "game_conditions_dialog_interface" and "enter_text_dialog_interface"
// (no arguments) returning its two dialogs. Strings and lists cross the boundary as the system's
// own string and list objects.
#include <cstdint>
#include <string>
#include <vector>

namespace tovak::popcap_game::mfc_extentions {

// One entry of the conditions dialog: whether it is to hold, its kind ("marks", "global_marks",
// "object_visibility", "global_inventory_items") and its name.
struct GameConditionEntry {
    uint8_t checked = 0;
    std::string kind;
    std::string name;
};

class GameConditionsDialogCallbackInterface {
public:
    virtual ~GameConditionsDialogCallbackInterface() = default;
};

// The module's interfaces; their first operations are never called.
class GameConditionsDialog {
public:
    virtual ~GameConditionsDialog() = default;
    virtual void set_callback(GameConditionsDialogCallbackInterface* callback) = 0; // or null
    // The user may change the checked flags; true when accepted.
    virtual bool show(std::vector<GameConditionEntry>& entries) = 0;
};

class EnterTextDialog {
public:
    virtual ~EnterTextDialog() = default;
    virtual void reserved() {}
    // The text is preset by the caller; true when accepted, the text then holding the input.
    virtual bool show(std::string& text) = 0;
};

} // namespace tovak::popcap_game::mfc_extentions
