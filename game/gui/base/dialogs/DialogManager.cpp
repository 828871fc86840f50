/*
 * Queues requests for dialogs and shows them one at a time, each through a control that lives as
 * long as its dialog is shown. update is the engine: it closes a finished dialog, starts the next
 * request, advances it and, in design mode, carries out a page edit asked for through the property
 * window's menu. Callbacks and menu commands just leave flags or requests behind for update to act
 * on. shown_ keeps the request behind control_, so that it can be saved with its current page or
 * started again after an edit. Page edits rewrite numbered nodes in the dialog's property manager
 * and in the language one.
 */
#include "game/gui/base/dialogs/DialogManager.h"

#include "game/gui/base/dialogs/DialogControl.h"
#include "game/gui/base/dialogs/DialogPageBaloonSpot.h"
#include "game/gui/base/dialogs/DialogResources.h"

#include "app/WebStatistics.h"
#include "properties/Properties.h"
#include "properties/PropertyManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "properties/popcap/PropertyWnd.h"
#include "tovak/Exception.h"
#include "tovak/HookSlot.h"
#include "tovak/LogChannel.h"
#include "tovak/StringHelpers.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"
#include "tovak/popcap/gui/SexyInputProcessor.h"
#include "win32/MessageBox.h"

#include <algorithm>
#include <utility>

namespace tovak::popcap_game::gui {

namespace {

// In design mode this subtree is the pattern for a dialog whose node does not exist yet;
// start_dialog copies it from the common and the language manager.
const char* const default_dialog = "root/common/default_dialog";

// constinit has both hook slots ready before dynamic initialisation begins, so code that runs
// during start-up can already use them.
constinit tovak::HookSlot<DialogManager::StatisticsSink> statistics_sink;

constinit tovak::HookSlot<DialogManager::QuestionHook> question_hook;

// A set hook answers in place of the message box, so the question can be settled without a window.
// Anything but Yes counts as a refusal.
bool ask(const std::string& title, const std::string& text)
{
    if (const auto& hook = question_hook())
        return hook(title, text);
    return win32::message_box(nullptr, text, title, win32::MB_YESNO | win32::MB_ICONQUESTION) == win32::IDYES;
}

[[noreturn]] void fail(const std::string& what)
{
    TOVAK_RAISE("DialogManager::load", io::Failure("dialog queue: " + what));
}

// True for base itself and for nodes under it. The slash test keeps siblings with a longer name
// out: for base "root/d1", "root/d1/page_1" matches but "root/d10" does not.
bool below(const std::string& path, const std::string& base)
{
    return path == base ||
           (path.size() > base.size() && path.compare(0, base.size(), base) == 0 && path[base.size()] == '/');
}

void log_stop(const DialogManager::InsertDeletePageData& request, const char* edit, const char* why)
{
    if (auto s = logs::warning().stream())
        s << "dialog " << request.dialog_path << ": page " << (request.page_index + 1) << " not " << edit << ": " << why
          << std::endl;
}

} // namespace

// -- changeable spots ----------------------------------------------------------------------------

void save_changeable_spots(io::OStream& out, const DialogChangeableSpots& spots) { spots.save(out); }

void load_changeable_spots(io::IStream& in, DialogChangeableSpots& spots)
{
    // Starting from a fresh object keeps spots from an earlier load from mixing with the ones read
    // now.
    spots = DialogChangeableSpots();
    spots.load(in);
    if (!in.good())
        fail("changeable spots: the stream ends");
}

bool changeable_spots_empty(const DialogChangeableSpots& spots) { return spots.empty(); }

void apply_changeable_spots(const DialogChangeableSpots& spots, const std::list<std::shared_ptr<DialogPage>>& pages)
{
    spots.apply(pages);
}

// -- requests ------------------------------------------------------------------------------------

void save_pushed_dialog(io::OStream& out, const DialogManager::PushedDialog& request)
{
    // The leading number is the block version that load_pushed_dialog reads back. The fields after
    // it must keep the same order in both functions.
    out.write_i32_le(1);
    io::save_shared_ptr(out, request.resources);
    io::save_shared_ptr(out, request.dispatcher);
    out.write_string(request.dialog_id);
    out.write_string(request.manager_id);
    save_changeable_spots(out, request.changeable_spots);
    out.write_i32_le(request.start_page);
}

void load_pushed_dialog(io::IStream& in, DialogManager::PushedDialog& request)
{
    request = DialogManager::PushedDialog();
    const int32_t version = io::read_block_version(in, "DialogManager::PushedDialog", 1);
    if (!in.good())
        fail("request: the stream ends");
    io::load_shared_ptr(in, request.resources);
    io::load_shared_ptr(in, request.dispatcher);
    in.read_string(request.dialog_id);
    in.read_string(request.manager_id);
    if (!in.good())
        fail("request: a damaged reference or id");
    // A version 0 block has one string where the spots now stand. It is read and dropped so that
    // the start page after it is read from the right position.
    if (version >= 1) {
        load_changeable_spots(in, request.changeable_spots);
    } else {
        std::string dropped;
        in.read_string(dropped);
    }
    int32_t start = 0;
    in.read_i32_le(start);
    if (!in.good())
        fail("request: the stream ends");
    // A negative page in the stream becomes the first page.
    request.start_page = std::max(start, 0);
}

// -- the manager ---------------------------------------------------------------------------------

DialogManager::DialogManager(StartedCallback started, DialogActionsReader actions_reader,
                             DialogSoundPlayer sound_player, bool design_mode)
    : started_(std::move(started)), actions_reader_(std::move(actions_reader)), sound_player_(std::move(sound_player)),
      design_mode_(design_mode), editing_(popcap::SexyInputProcessor::is_on_screen_editing_on())
{
    // The handlers capture this, so the destructor has to unregister them. The window passes the
    // path first, while page_menu_command takes the command first, hence the swapped arguments.
    if (design_mode_)
        menu_registration_ = popcap::PropertyWnd::instance().register_handlers(
            [this](const std::string& path, std::vector<std::string>& out) { page_menu_items(path, out); },
            [this](const std::string& path, const std::string& command) { page_menu_command(command, path); });
}

DialogManager::~DialogManager()
{
    // Comes before the members are released, since the menu handlers read control_ and write the
    // edit requests.
    if (design_mode_ && menu_registration_ >= 0)
        popcap::PropertyWnd::instance().unregister_handlers(menu_registration_);
    shown_.reset();
    queue_.clear();
    insert_request_.reset();
    delete_request_.reset();
    control_.reset();
}

DialogManager::StatisticsSink DialogManager::set_statistics_sink(StatisticsSink sink)
{
    return statistics_sink.set(std::move(sink));
}
DialogManager::QuestionHook DialogManager::set_question_hook(QuestionHook hook)
{
    return question_hook.set(std::move(hook));
}

// For the action "begin" the event reads "dialog&base=", the encoded dialog id, then
// "&action=begin". A set sink replaces the web service altogether.
void DialogManager::send(const std::string& dialog_id, const char* action) const
{
    const std::string event = "dialog&base=" + popcap::encode_statistics_name(dialog_id) + "&action=" + action;
    if (const auto& sink = statistics_sink())
        sink(event);
    else
        popcap::WebStatistics::instance().send_event(event);
}

std::shared_ptr<DialogControl> DialogManager::make_control(std::shared_ptr<DialogResources> resources,
                                                           std::shared_ptr<DialogPageActionDispatcher> dispatcher,
                                                           const std::string& dialog_id, const std::string& manager_id,
                                                           DialogActionsReader actions_reader,
                                                           DialogSoundPlayer sound_player, bool design_mode,
                                                           int32_t start_page)
{
    return std::make_shared<DialogControl>(std::move(resources), std::move(dispatcher), dialog_id, manager_id,
                                           std::move(actions_reader), std::move(sound_player), design_mode, start_page);
}

// Nothing is shown here: the request waits in the queue until update finds no control in place.
// The spots are copied, so the pointer has to stay valid just for the call, and null means no
// changes.
void DialogManager::push_dialog(std::shared_ptr<DialogResources> resources,
                                std::shared_ptr<DialogPageActionDispatcher> dispatcher, const std::string& dialog_id,
                                const std::string& manager_id, const DialogChangeableSpots* changeable_spots)
{
    PushedDialog request;
    request.resources = std::move(resources);
    request.dispatcher = std::move(dispatcher);
    request.dialog_id = dialog_id;
    request.manager_id = manager_id;
    if (changeable_spots)
        request.changeable_spots = *changeable_spots;
    queue_.push_back(request);
    // "begin" is sent on queueing, not on showing. Dialogs with changeable spots are left out here
    // and again at their "end", so the two events stay paired in what they cover.
    if (changeable_spots_empty(request.changeable_spots))
        send(dialog_id, "begin");
}

void DialogManager::push_text_dialog(std::shared_ptr<DialogResources> resources, const std::string& dialog_id,
                                     const std::string& manager_id, const std::string& text)
{
    DialogChangeableSpots spots;
    // The same text goes to the balloon and to the text spot, so a template with either of these
    // names can show it. The null dispatcher means that the pages' actions are not run on leaving.
    spots.set_balloon("baloon", text);
    spots.set_text("text", text);
    push_dialog(std::move(resources), nullptr, dialog_id, manager_id, &spots);
}

// Drops everything at once, without an "end" event or on_dialog_ended for the dialog being shown.
void DialogManager::clear()
{
    control_.reset();
    shown_.reset();
    queue_.clear();
}

// Goes past the deny_skip_ time but still stops at a page that refuses to be skipped. If the last
// page is left, the control stays until the next update sees finished_.
void DialogManager::skip_current_dialog()
{
    if (control_)
        control_->skip_pages(true);
}

// Builds the control for a request, which is either fresh from the queue or the shown one again
// after a page edit; started_ is called in both cases.
void DialogManager::start_dialog(PushedDialog& request)
{
    if (design_mode_)
        if (properties::PropertyManager* manager = popcap::property_manager(request.manager_id))
            if (!manager->find(request.dialog_id)) {
                copy_property_subtree(default_dialog, popcap::common_property_manager_id, request.dialog_id,
                                      request.manager_id);
                copy_property_subtree(default_dialog, popcap::lang_property_manager_id, request.dialog_id,
                                      popcap::lang_property_manager_id);
            }
    control_ = make_control(request.resources, request.dispatcher, request.dialog_id, request.manager_id,
                            actions_reader_, sound_player_, design_mode_, request.start_page);
    if (!control_)
        return;
    // The callback just sets a flag because it is called from inside the control's own next_page.
    // Releasing control_ there could destroy the object while its method is still running; update
    // does it later.
    control_->set_on_finished([this] { finished_ = true; });
    // The spots are applied to pages that already exist, so this has to follow make_control.
    if (!changeable_spots_empty(request.changeable_spots))
        apply_changeable_spots(request.changeable_spots, control_->pages());
    if (started_)
        started_();
}

void DialogManager::update(float seconds)
{
    if (finished_) {
        // Cleared before the calls below, so that a finish reported from here on is kept for the
        // next update. shown_ may be null, after load for instance, and then no "end" is sent.
        finished_ = false;
        if (shown_ && changeable_spots_empty(shown_->changeable_spots))
            send(shown_->dialog_id, "end");
        // Called while shown_ and control_ are still in place; both are released right after it.
        on_dialog_ended();
        shown_.reset();
        control_.reset();
    }
    if (!control_) {
        if (queue_.empty()) {
            forget_page_requests();
            return;
        }
        // The request is copied out before pop_front destroys the queue's entry.
        shown_ = std::make_shared<PushedDialog>(queue_.front());
        queue_.pop_front();
        start_dialog(*shown_);
        if (!control_) {
            forget_page_requests();
            return;
        }
    }
    const bool editing = popcap::SexyInputProcessor::is_on_screen_editing_on();
    // The dialog stands still while on-screen editing is on: no timers run and no page completes.
    if (!editing)
        control_->advance(seconds);
    if (!design_mode_)
        return;
    editing_ = editing;
    // One edit is done per update, insertion first. If a deletion is waiting as well, it stays for
    // the next call.
    std::shared_ptr<InsertDeletePageData>* pending = insert_request_ ? &insert_request_ : &delete_request_;
    if (!*pending)
        return;
    const std::shared_ptr<InsertDeletePageData> request = std::move(*pending);
    pending->reset();
    // edit_pages refuses to work while a held node lies at or below the dialog's path, so the
    // control and its property holder have to go before the edit.
    control_.reset();
    if (pending == &insert_request_)
        insert_page(*request);
    else
        delete_page(*request);
    popcap::PropertyWnd& window = popcap::PropertyWnd::instance();
    window.pages_changed();
    window.page_changed(request.get());
    // The dialog is built again whether or not the edit went through. It starts at the start_page
    // of its request, not at the page that was showing before.
    if (shown_)
        start_dialog(*shown_);
}

// Writes block number 0, the queue's length and requests, a flag for a shown dialog, that dialog's
// request if there is one, and then what save_extra adds. load reads them in the same order.
void DialogManager::save(io::OStream& out) const
{
    out.write_i32_le(0);
    out.write_i32_le(static_cast<int32_t>(queue_.size()));
    for (const PushedDialog& request : queue_)
        save_pushed_dialog(out, request);
    // A dialog that has finished is over: it is not shown again after loading.
    const bool shown = shown_ && !finished_;
    out.write_bool(shown);
    if (shown) {
        // The page reached goes into a copy, so shown_ keeps the start page it was pushed with.
        PushedDialog copy = *shown_;
        if (control_)
            copy.start_page = control_->current_page_index();
        save_pushed_dialog(out, copy);
    }
    save_extra(out);
}

void DialogManager::load(io::IStream& in)
{
    int32_t block = 0;
    in.read_i32_le(block);
    if (!in.good())
        fail("the stream ends");
    if (block != 0)
        throw io::IOVersionException("dialog queue: unknown block " + std::to_string(block));
    queue_.clear();
    int32_t count = 0;
    in.read_i32_le(count);
    // A count of -2 is a marker in front of the real count, which is the next number in the
    // stream.
    if (in.good() && count == -2)
        in.read_i32_le(count);
    if (!in.good())
        fail("the stream ends");
    // A request takes at least its version, two references, two ids, its changeable spots and its page.
    constexpr int64_t min_request = 4 + 2 * 4 + 2 * 4 + 5 * 4 + 4;
    const int64_t left = in.remaining();
    if (count < 0 || (left >= 0 && int64_t(count) * min_request > left))
        fail("count " + std::to_string(count) + " for " + std::to_string(left) + " bytes left");
    // Requests gather in a local list, so a failure midway never leaves a half-read queue behind.
    std::list<PushedDialog> loaded;
    for (int32_t i = 0; i < count; ++i) {
        PushedDialog request;
        load_pushed_dialog(in, request);
        loaded.push_back(std::move(request));
    }
    bool shown = false;
    in.read_bool(shown);
    if (!in.good())
        fail("the stream ends");
    if (shown) {
        PushedDialog request;
        load_pushed_dialog(in, request);
        // The dialog that was showing goes to the front, so it is the first to be started again,
        // on its saved page. As push_dialog is not involved, no second "begin" is sent.
        loaded.push_front(std::move(request));
    }
    queue_ = std::move(loaded);
    control_.reset();
    shown_.reset();
    // Makes the next update call on_dialog_ended before it starts the first loaded request. shown_
    // is null by then, so no "end" event goes out.
    finished_ = true;
    load_extra(in);
}

// -- page editing --------------------------------------------------------------------------------

void DialogManager::page_menu_items(const std::string& path, std::vector<std::string>& items) const
{
    int32_t number = 0;
    std::string rest;
    // Offers the items just for a page node itself, such as "page_3" under the shown dialog. A
    // node below a page has a non-empty rest, and a name without a usable number gives 0.
    if (control_ && parse_page_path(path, control_->dialog_path() + "/page_", number, rest) && rest.empty() &&
        number != 0) {
        items.emplace_back("Insert Page");
        items.emplace_back("Delete Page");
    }
}

// Asks the user and then only records the edit. update carries it out, because the control has to
// be released first.
void DialogManager::page_menu_command(const std::string& command, const std::string& path)
{
    const bool inserting = command == "Insert Page";
    if (!inserting && command != "Delete Page")
        return;
    int32_t number = 0;
    std::string rest;
    if (!control_ || !parse_page_path(path, control_->dialog_path() + "/page_", number, rest) || !rest.empty() ||
        number == 0)
        return;
    const bool yes = inserting ? ask(utf8_to_1251("Вставка страницы"), utf8_to_1251("Вставить страницу?"))
                               : ask(utf8_to_1251("Удаление страницы"), utf8_to_1251("Удалить страницу?"));
    if (!yes)
        return;
    // The path counts pages from 1 and the request from 0, so a command on "page_3" stores index
    // 2. An earlier request of the same kind still waiting is replaced.
    auto request = std::make_shared<InsertDeletePageData>(
        InsertDeletePageData{control_->dialog_path(), control_->manager_id(), number - 1});
    (inserting ? insert_request_ : delete_request_) = std::move(request);
}

// Called when update has no control to work with, so an old edit cannot be applied to a dialog
// that is shown later.
void DialogManager::forget_page_requests()
{
    if (insert_request_)
        log_stop(*insert_request_, "inserted", "the dialog is no longer shown");
    if (delete_request_)
        log_stop(*delete_request_, "deleted", "the dialog is no longer shown");
    insert_request_.reset();
    delete_request_.reset();
}

bool DialogManager::insert_page(const InsertDeletePageData& request) { return edit_pages(request, false); }
bool DialogManager::delete_page(const InsertDeletePageData& request) { return edit_pages(request, true); }

// Works in two halves. First it gathers copies of the page nodes and makes its checks, and a
// refusal there returns false with both property trees unchanged. Then it writes the new count,
// removes the gathered nodes and creates them again under their new numbers.
bool DialogManager::edit_pages(const InsertDeletePageData& request, bool deleting)
{
    const char* edit = deleting ? "deleted" : "inserted";
    properties::PropertyManager* dialogs = popcap::property_manager(request.manager_id);
    properties::PropertyManager* language = popcap::property_manager(std::string(popcap::lang_property_manager_id));
    if (!dialogs || !language) {
        log_stop(request, edit, "a property manager is missing");
        return false;
    }
    for (properties::PropertyManager* manager : {dialogs, language})
        for (properties::Properties* node : manager->holder_nodes())
            if (node && below(node->path().str(), request.dialog_path)) {
                log_stop(request, edit, "a view of the dialog is open");
                return false;
            }

    // Holds plain copies of a node's data, because the node itself is removed before its
    // replacement is written.
    struct Record {
        properties::PropertyManager* manager;
        int32_t number;
        std::string rest;
        std::vector<std::pair<std::string, std::string>> attributes;
    };
    const int32_t k = request.page_index;
    const std::string prefix = request.dialog_path + "/page_";
    std::vector<Record> records;
    for (properties::PropertyManager* manager : {dialogs, language}) {
        for (const auto& node : manager->nodes()) {
            int32_t number = 0;
            std::string rest;
            if (!parse_page_path(node->path().str(), prefix, number, rest))
                continue;
            // Pages before the edited one keep their numbers, so their language nodes are left
            // alone. Their nodes in the dialog's own manager are still gathered, as die_on_page
            // and action paths in them can name later pages.
            if (manager == language && manager != dialogs && number <= k)
                continue;
            Record record{manager, number, rest, {}};
            for (const auto& attribute : node->attribute_list())
                record.attributes.emplace_back(attribute->name().str(), attribute->value().str());
            records.push_back(std::move(record));
        }
        // When both names lead to the same manager, a second pass would gather each node twice.
        if (language == dialogs)
            break;
    }
    const properties::PropertyManager::NodePtr dialog = dialogs->find(request.dialog_path);
    const auto count = dialog ? dialog->find_property("pages_count") : nullptr;
    if (records.empty() || !dialog || !count) {
        log_stop(request, edit, "the dialog, its pages or its \"pages_count\" are missing");
        return false;
    }
    const std::string count_text = count->value().str();
    // Nine digits at most keep std::atoi, and the addition of one below, within 32 bits.
    const bool whole = !count_text.empty() && count_text.size() <= 9 &&
                       std::all_of(count_text.begin(), count_text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!whole) {
        log_stop(request, edit, "its \"pages_count\" is not a whole number");
        return false;
    }
    const int32_t pages = std::atoi(count_text.c_str());
    if (deleting && pages <= 1) {
        log_stop(request, edit, "the dialog's only page");
        return false;
    }
    // The first write to the trees; the checks that can refuse the edit are all above it.
    properties::set_or_add_attribute(*dialog, "pages_count", std::to_string(deleting ? pages - 1 : pages + 1));

    // Old nodes are removed before new ones are written because the numbers overlap: on insertion
    // page_2 becomes page_3 while an old page_3 may still be there.
    for (const Record& record : records) {
        const std::string path = prefix + std::to_string(record.number) + record.rest;
        if (record.manager->find(path))
            record.manager->remove(path);
    }
    for (const Record& record : records) {
        // With k = 1, deletion leaves out page_2 and turns page_3 into page_2. Insertion turns
        // page_2 into page_3 and leaves page_2 free; page_1 keeps its number in both cases.
        if (deleting && record.number == k + 1)
            continue;
        int32_t number = record.number;
        if (!deleting && number > k)
            ++number;
        else if (deleting && number > k + 1)
            --number;
        bool drop = false;
        // The new page number comes first, then any page number inside an "_actions" part of the
        // path. A node with the actions for the deleted page is dropped here.
        const std::string path =
            renumber_page_actions(prefix + std::to_string(number) + record.rest, k, deleting, drop);
        if (drop)
            continue;
        properties::PropertyManager::NodePtr node = record.manager->find(path);
        if (!node)
            node = record.manager->create_node(path);
        for (const auto& [name, value] : record.attributes) {
            std::string text = value;
            // The value counts pages from 1. With k = 1, insertion turns 2 into 3 and leaves 1 as
            // it is, while deletion turns 3 into 2 and 2 into 1. For an index of zero or more,
            // text that is not a number reads as 0 and is kept.
            if (name == "die_on_page") {
                const int32_t die = std::atoi(value.c_str());
                if (die >= k + 1)
                    text = std::to_string(deleting ? die - 1 : die + 1);
            }
            properties::set_or_add_attribute(*node, name, text);
        }
    }
    // The calls come last, when the count and the renumbered nodes are already in place.
    if (deleting)
        on_page_deleted(request.dialog_path, request.manager_id, k);
    else
        on_page_inserted(request.dialog_path, request.manager_id, k);
    return true;
}

// Splits a path after the prefix: with "dlg/page_", the path "dlg/page_12/text" gives number 12
// and rest "/text". The rest keeps its slash, so prefix, number and rest join up to a path again.
// The result is true whenever the prefix matches, so callers have to test for number 0, which
// stands for digits that are missing, mixed with other characters or longer than nine.
bool parse_page_path(const std::string& path, const std::string& prefix, int32_t& number, std::string& rest)
{
    number = 0;
    rest.clear();
    if (path.compare(0, prefix.size(), prefix) != 0 || path.size() < prefix.size())
        return false;
    const size_t slash = path.find('/', prefix.size());
    const std::string digits =
        path.substr(prefix.size(), slash == std::string::npos ? std::string::npos : slash - prefix.size());
    const bool all_digits = !digits.empty() && digits.size() <= 9 &&
                            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    number = all_digits ? std::atoi(digits.c_str()) : 0;
    if (slash != std::string::npos)
        rest = path.substr(slash);
    return true;
}

// Adjusts the page number in a "/page_N_actions" part of a path, looking at the first "_actions"
// found. For index 1, "/page_3_actions" becomes "/page_4_actions" on insertion and
// "/page_2_actions" on deletion. Deleting the page that N names sets drop and leaves the number as
// it was, so the caller has to check drop before using the result.
std::string renumber_page_actions(const std::string& path, int32_t index, bool deleting, bool& drop)
{
    drop = false;
    const size_t actions = path.find("_actions");
    if (actions == std::string::npos)
        return path;
    size_t start = actions;
    // Walks back over the digits in front of "_actions". Without digits, with more than nine, or
    // without "/page_" before them, the path is returned unchanged.
    while (start > 0 && path[start - 1] >= '0' && path[start - 1] <= '9')
        --start;
    static const std::string marker = "/page_";
    if (start == actions || actions - start > 9 || start < marker.size() ||
        path.compare(start - marker.size(), marker.size(), marker) != 0)
        return path;
    const int32_t m = std::atoi(path.substr(start, actions - start).c_str());
    int32_t renumbered = m;
    if (!deleting && m >= index + 1)
        renumbered = m + 1;
    else if (deleting && m == index + 1)
        drop = true;
    else if (deleting && m > index + 1)
        renumbered = m - 1;
    return path.substr(0, start) + std::to_string(renumbered) + path.substr(actions);
}

// Merges rather than replaces: nodes already at the destination stay, attributes of the same name
// are overwritten and others are kept. If either manager is missing, nothing is copied.
void copy_property_subtree(const std::string& source_path, const std::string& source_id,
                           const std::string& destination_path, const std::string& destination_id)
{
    properties::PropertyManager* source = popcap::property_manager(source_id);
    properties::PropertyManager* destination = popcap::property_manager(destination_id);
    if (!source || !destination)
        return;
    for (const auto& node : source->nodes()) {
        const std::string path = node->path().str();
        if (!below(path, source_path))
            continue;
        // The part after source_path is carried over: "root/common/default_dialog/page_1" copied
        // to "root/d1" lands at "root/d1/page_1", and the top node, whose remainder is empty, at
        // "root/d1" itself.
        const std::string target = destination_path + path.substr(source_path.size());
        properties::PropertyManager::NodePtr copy = destination->find(target);
        if (!copy)
            copy = destination->create_node(target);
        for (const auto& attribute : node->attribute_list())
            properties::set_or_add_attribute(*copy, attribute->name().str(), attribute->value().str());
    }
}

} // namespace tovak::popcap_game::gui
