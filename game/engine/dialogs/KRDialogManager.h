#pragma once
// The scene's dialog manager (least form): it is built with the scene's three callbacks and keeps
// the dialog requests pushed to it, shows them one after the other (a shown dialog is its request
// and the number of pages it has left) and ends one that is skipped or leaves its last page; it
// draws nothing. Its stored form is that of an idle manager: the integer 0, an empty queue and no
// shown dialog. A stored queue or shown dialog is refused with an exception, as this form cannot
// read dialog requests.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tovak::popcap_game::gui {
class DialogPageActionDispatcher;
class DialogChangeableSpots;
class DialogResources;
} // namespace tovak::popcap_game::gui

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game::kr_engine {

class KRDialogManager {
public:
    struct Request {
        std::shared_ptr<gui::DialogResources> resources;
        std::shared_ptr<gui::DialogPageActionDispatcher> dispatcher;
        std::string path; // the dialog's id
        std::string scene_name;
        std::shared_ptr<gui::DialogChangeableSpots> spots;
        std::string text_key; // a text dialog's text
        bool text = false;
        size_t pages = 1; // the pages the dialog shows
    };

    using ShowControl = std::function<void()>;                                      // a dialog control is shown
    using ReadActions = std::function<void(const std::string& actions_path)>;       // the action reader
    using DialogSound = std::function<int32_t(const std::string& id, bool common)>; // a play handle, 0 for none

    KRDialogManager(ShowControl show, ReadActions read_actions, DialogSound sound)
        : show_(std::move(show)), read_actions_(std::move(read_actions)), sound_(std::move(sound))
    {}
    KRDialogManager(const KRDialogManager&) = delete;
    KRDialogManager& operator=(const KRDialogManager&) = delete;

    bool has_current_dialog() const { return current_pages_ != 0; }
    // The pages the shown dialog has left, the current one first (0 while none is shown).
    size_t current_dialog_pages() const { return current_pages_; }
    void set_current_dialog_pages(size_t pages) { current_pages_ = pages; }
    bool current_input_transparent() const { return false; }
    // Ends a dialog that has no page left, then shows the next request when none is shown.
    void update(float elapsed);
    void hide_current(); // ends the shown dialog
    void clear();        // the shown dialog and the queue

    void push_dialog(std::shared_ptr<gui::DialogResources> resources,
                     std::shared_ptr<gui::DialogPageActionDispatcher> dispatcher, std::string path,
                     std::string scene_name, std::shared_ptr<gui::DialogChangeableSpots> spots);
    void push_text_dialog(std::shared_ptr<gui::DialogResources> resources, std::string path, std::string scene_name,
                          std::string text_key);
    void push(Request request);
    // The shown dialog's request, null while none is shown.
    const Request* current_dialog() const { return has_current_dialog() && current_ ? &*current_ : nullptr; }
    const std::string& current_dialog_id() const;
    const std::deque<Request>& pending() const { return pending_; }
    // Set while a request waits or a dialog has run out of pages: an update changes what is shown.
    bool state_flag() const { return !pending_.empty() && !has_current_dialog(); }
    // A skip request: refused without a shown dialog and, unless forced, while the skip lock is not
    // 0; otherwise the dialog runs through its remaining pages (each page's actions through its
    // dispatcher, as leaving) and ends.
    bool skip_current(bool forced);
    int32_t skip_lock() const { return skip_lock_; }
    void set_skip_lock(int32_t lock) { skip_lock_ = lock; }
    // The shown dialog goes on to its next page; from its last page it ends.
    void next_page();

    void save(io::OStream& out) const;
    void load(io::IStream& in);

private:
    ShowControl show_;
    ReadActions read_actions_;
    DialogSound sound_;
    size_t current_pages_ = 0;
    std::optional<Request> current_;
    std::deque<Request> pending_;
    int32_t skip_lock_ = 0;
};

} // namespace tovak::popcap_game::kr_engine
