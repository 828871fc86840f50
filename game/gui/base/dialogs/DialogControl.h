#pragma once
// The control that shows one dialog: the pages from its current one to its last (at most 25),
// of which the front one is shown, updated and offered input. A page that completes or is skipped
// runs its action list as it is left; leaving the last page tells the owner. Pointer events are
// swallowed unless the page or the dialog lets them through. A dialog made to start on a later page
// (continued from a saved game) starts with what its earlier pages carry into that page.
#include "game/gui/base/dialogs/DialogPage.h"
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <list>
#include <memory>
#include <string>

namespace tovak::popcap {
class PropertyControlHolder;
}

namespace tovak::popcap_game::gui {

class DialogControl : public popcap::Control {
public:
    static constexpr int max_pages = 25;

    DialogControl(std::shared_ptr<DialogResources> resources, std::shared_ptr<DialogPageActionDispatcher> dispatcher,
                  const std::string& dialog_id, const std::string& manager_id, DialogActionsReader actions_reader,
                  DialogSoundPlayer sound_player, bool design_mode, int start_page);
    ~DialogControl() override;

    // What the screen showing the dialog keeps under a window point: nothing of its own, a button
    // of its interface, or the one button that works while the dialog holds the input.
    enum class Beneath { nothing, button, open_button };
    using BeneathTest = std::function<Beneath(const math::Point2<int>& point)>;
    // Pointer events over a button beneath never turn a page or reach the page; they reach the
    // button unless the dialog holds the input, and the open button in any case.
    void set_beneath_test(BeneathTest test) { beneath_ = std::move(test); }

    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void draw(Sexy::Graphics& g) override;
    // The dialog's own advance, called by its manager once per frame (the control's per-frame
    // update from the widget tree stays the empty one).
    virtual void advance(float seconds);

    void load_pages(int count);
    // Leaves the front page (running its actions); from the last page the dialog is finished.
    void next_page();
    bool try_skip_page();
    bool skip_pages(bool force);

    void set_on_finished(std::function<void()> callback) { on_finished_ = std::move(callback); }
    int current_page_index() const { return current_page_; }
    const std::string& dialog_path() const { return dialog_id_; }
    const std::string& manager_id() const { return manager_id_; }
    bool input_transparent() const { return input_transparent_; }
    bool non_transparent_spots() const { return non_transparent_spots_; }
    float deny_skip_left() const { return deny_skip_; }
    // No page at all (none to show from the start page on): the owner ends such a dialog at once.
    bool has_no_pages() const { return pages_.empty(); }
    // Set once the last page was left; no page is left twice.
    bool is_finished() const { return finished_; }
    const std::list<std::shared_ptr<DialogPage>>& pages() const { return pages_; }

private:
    std::shared_ptr<DialogResources> resources_;
    std::shared_ptr<DialogPageActionDispatcher> dispatcher_;
    DialogActionsReader actions_reader_;
    DialogSoundPlayer sound_player_;
    bool design_mode_;
    std::string dialog_id_;
    std::string manager_id_;
    float deny_skip_ = 0.5f;
    bool input_transparent_ = false;
    bool non_transparent_spots_ = false;
    bool finished_ = false;
    std::function<void()> on_finished_;
    BeneathTest beneath_;
    std::list<std::shared_ptr<DialogPage>> pages_;
    int current_page_;
    std::unique_ptr<popcap::PropertyControlHolder> holder_;
};

} // namespace tovak::popcap_game::gui
