#pragma once
// The dialogs of one host (a scene, a bonus-content screen): a first-in first-out queue of dialog
// requests, the request shown and the control that shows it. The host pushes requests, updates the
// manager once per frame, asks for the shown dialog, skips or clears dialogs and saves the queue
// with the game. The beginning and the end of every dialog pushed without changeable spots go to
// the usage statistics. In design mode the property editor's menu inserts and deletes pages of the
// shown dialog, and a dialog missing from its manager is made from the default dialog.
#include "game/gui/base/dialogs/DialogChangeableSpots.h"
#include "game/gui/base/dialogs/DialogPage.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game::gui {

class DialogControl;

class DialogManager {
public:
    struct PushedDialog {
        std::shared_ptr<DialogResources> resources;
        std::shared_ptr<DialogPageActionDispatcher> dispatcher; // may be empty
        std::string dialog_id;
        std::string manager_id;
        DialogChangeableSpots changeable_spots;
        int32_t start_page = 0;
    };
    struct InsertDeletePageData {
        std::string dialog_path;
        std::string manager_id;
        int32_t page_index = 0; // 0-based
    };
    using StartedCallback = std::function<void()>;
    // Where the statistics events go (the usage statistics unless replaced); an empty sink restores that.
    using StatisticsSink = std::function<void(const std::string& event)>;
    // Asks a Yes/No question (title, text, both Windows-1251); true for Yes.
    using QuestionHook = std::function<bool(const std::string& title, const std::string& text)>;

    DialogManager(StartedCallback started, DialogActionsReader actions_reader, DialogSoundPlayer sound_player,
                  bool design_mode);
    virtual ~DialogManager();
    DialogManager(const DialogManager&) = delete;
    DialogManager& operator=(const DialogManager&) = delete;

    virtual std::shared_ptr<DialogControl>
    make_control(std::shared_ptr<DialogResources> resources, std::shared_ptr<DialogPageActionDispatcher> dispatcher,
                 const std::string& dialog_id, const std::string& manager_id, DialogActionsReader actions_reader,
                 DialogSoundPlayer sound_player, bool design_mode, int32_t start_page);
    virtual void save_extra(io::OStream& out) const { (void)out; }
    virtual void load_extra(io::IStream& in) { (void)in; }
    virtual void on_page_inserted(const std::string& path, const std::string& manager_id, int32_t index)
    {
        (void)path, (void)manager_id, (void)index;
    }
    virtual void on_page_deleted(const std::string& path, const std::string& manager_id, int32_t index)
    {
        (void)path, (void)manager_id, (void)index;
    }
    virtual void on_dialog_ended() {}

    void push_dialog(std::shared_ptr<DialogResources> resources, std::shared_ptr<DialogPageActionDispatcher> dispatcher,
                     const std::string& dialog_id, const std::string& manager_id,
                     const DialogChangeableSpots* changeable_spots = nullptr);
    // A dialog whose "baloon" and "text" spots show the text key; it sends no statistics events.
    void push_text_dialog(std::shared_ptr<DialogResources> resources, const std::string& dialog_id,
                          const std::string& manager_id, const std::string& text);
    void update(float seconds);
    // Drops the shown dialog and the queue without any event.
    void clear();
    bool dialog_finished() const { return finished_; }
    const std::shared_ptr<DialogControl>& current_dialog() const { return control_; }
    void skip_current_dialog();

    // Stored form: int32 0, the queue (int32 count and the requests), a byte 1 and the shown request
    // (at its shown page) or 0, then save_extra. A request: int32 1, the resources and the
    // dispatcher as shared references, the dialog id, the manager id, the changeable spots, int32
    // start page.
    void save(io::OStream& out) const;
    // Raises io::IOVersionException for a block other than 0 or a request above version 1, and a
    // failure for counts and lengths the bytes left cannot hold.
    void load(io::IStream& in);

    const std::list<PushedDialog>& queue() const { return queue_; }
    const std::shared_ptr<PushedDialog>& shown_request() const { return shown_; }
    bool design_mode() const { return design_mode_; }

    // The property editor's menu: "Insert Page" and "Delete Page" on a page node of the shown dialog.
    void page_menu_items(const std::string& path, std::vector<std::string>& items) const;
    void page_menu_command(const std::string& command, const std::string& path);
    const std::shared_ptr<InsertDeletePageData>& insert_request() const { return insert_request_; }
    const std::shared_ptr<InsertDeletePageData>& delete_request() const { return delete_request_; }
    // The page edits; false when one of its checks stopped it.
    bool insert_page(const InsertDeletePageData& request);
    bool delete_page(const InsertDeletePageData& request);

    static StatisticsSink set_statistics_sink(StatisticsSink sink);
    static QuestionHook set_question_hook(QuestionHook hook);

private:
    void start_dialog(PushedDialog& request);
    void send(const std::string& dialog_id, const char* action) const;
    bool edit_pages(const InsertDeletePageData& request, bool deleting);
    // The waiting page edits when their dialog is no longer shown at the update: forgotten, logged.
    void forget_page_requests();

    StartedCallback started_;
    DialogActionsReader actions_reader_;
    DialogSoundPlayer sound_player_;
    bool design_mode_;
    bool finished_ = false;
    std::shared_ptr<DialogControl> control_;
    std::shared_ptr<InsertDeletePageData> insert_request_;
    std::shared_ptr<InsertDeletePageData> delete_request_;
    std::list<PushedDialog> queue_;
    std::shared_ptr<PushedDialog> shown_;
    bool editing_ = false;
    int32_t menu_registration_ = -1;
};

// The request's stored form (see DialogManager::save).
void save_pushed_dialog(io::OStream& out, const DialogManager::PushedDialog& request);
void load_pushed_dialog(io::IStream& in, DialogManager::PushedDialog& request);
// Changeable spots: int32 version 1, then the balloon texts, texts, images and 3-D animations, each
// an int32 count and pairs of strings; version 0 has no 3-D animations.
void save_changeable_spots(io::OStream& out, const DialogChangeableSpots& spots);
void load_changeable_spots(io::IStream& in, DialogChangeableSpots& spots);
bool changeable_spots_empty(const DialogChangeableSpots& spots);
// Sets the overrides on the pages' spots of those names (the balloons' text keys for now).
void apply_changeable_spots(const DialogChangeableSpots& spots, const std::list<std::shared_ptr<DialogPage>>& pages);

// A path dialog prefix + number + rest: the number (0 for text that is not one) and the rest from
// the first "/" on; false unless the path begins with the prefix.
bool parse_page_path(const std::string& path, const std::string& prefix, int32_t& number, std::string& rest);
// The path with the page number of its carried-spot action node ("/page_" M "_actions") moved for
// the insertion or deletion at the 0-based index; `drop` is set for a deleted page's node.
std::string renumber_page_actions(const std::string& path, int32_t index, bool deleting, bool& drop);
// Copies every node of the source manager at or below the source path to the destination manager
// under the destination path, with its attributes; nothing when either manager is missing.
void copy_property_subtree(const std::string& source_path, const std::string& source_id,
                           const std::string& destination_path, const std::string& destination_id);

} // namespace tovak::popcap_game::gui
