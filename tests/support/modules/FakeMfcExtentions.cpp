// A stand-in for the external dialogs module "mfc_extentions": both dialogs answer from scripts the
// test hands in, record what they were shown and what they were told; unloading sets the test's
// flag. Built without FAKE_NO_TEXT_DIALOG it exports both interfaces, with it only the conditions
// dialog.
#include "devtools/editor/EditorDialogsInterface.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace mfc = tovak::popcap_game::mfc_extentions;

namespace {

std::vector<std::string> g_calls;
// Each showing of the dialog takes one answer from the front: whether it is accepted, then the
// text.
std::deque<std::pair<bool, std::string>> g_text_answers;
std::deque<std::pair<bool, std::vector<uint8_t>>> g_condition_answers;
std::vector<mfc::GameConditionEntry> g_shown_entries;
// Null until the test asks to watch, and then nothing is written at unload.
bool* g_unloaded = nullptr;

class FakeConditions : public mfc::GameConditionsDialog {
public:
    void set_callback(mfc::GameConditionsDialogCallbackInterface* callback) override
    {
        g_calls.push_back(callback ? "set_callback" : "set_callback(null)");
    }
    bool show(std::vector<mfc::GameConditionEntry>& entries) override
    {
        g_calls.push_back("conditions " + std::to_string(entries.size()));
        // Copied before the flags are applied, so the test sees the entries as the program passed
        // them.
        g_shown_entries = entries;
        // With no scripted answer left the dialog counts as cancelled: the call is recorded and
        // the entries stay as they were.
        if (g_condition_answers.empty())
            return false;
        auto [accept, flags] = g_condition_answers.front();
        g_condition_answers.pop_front();
        // Stops at the shorter list: with three entries and two flags, the third keeps its state.
        // The flags are applied even when the answer is a refusal.
        for (size_t i = 0; i < entries.size() && i < flags.size(); ++i)
            entries[i].checked = flags[i];
        return accept;
    }
};

class FakeText : public mfc::EnterTextDialog {
public:
    bool show(std::string& text) override
    {
        g_calls.push_back("text " + text);
        if (g_text_answers.empty())
            return false;
        // Copied by value, because pop_front destroys the element.
        auto [accept, answer] = g_text_answers.front();
        g_text_answers.pop_front();
        // A refused answer is used up but leaves the caller's text alone.
        if (accept)
            text = answer;
        return accept;
    }
};

FakeConditions g_conditions;
FakeText g_text;

// The destructor runs with the module's static destruction, which is how unloading becomes
// visible. The watched flag must still exist then.
struct UnloadWatch {
    ~UnloadWatch()
    {
        if (g_unloaded)
            *g_unloaded = true;
    }
} g_watch;

} // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT mfc::GameConditionsDialog* game_conditions_dialog_interface() { return &g_conditions; }
#ifndef FAKE_NO_TEXT_DIALOG
FAKE_EXPORT mfc::EnterTextDialog* enter_text_dialog_interface() { return &g_text; }
#endif
FAKE_EXPORT std::vector<std::string>* fake_calls() { return &g_calls; }
FAKE_EXPORT std::deque<std::pair<bool, std::string>>* fake_text_answers() { return &g_text_answers; }
FAKE_EXPORT std::deque<std::pair<bool, std::vector<uint8_t>>>* fake_condition_answers() { return &g_condition_answers; }
FAKE_EXPORT std::vector<mfc::GameConditionEntry>* fake_shown_entries() { return &g_shown_entries; }
// Passing null ends the watch.
FAKE_EXPORT void fake_watch_unload(bool* flag) { g_unloaded = flag; }
