#include "game/engine/dialogs/KRDialogManager.h"

#include "game/gui/base/dialogs/DialogChangeableSpots.h"
#include "game/gui/base/dialogs/DialogPageActionDispatcher.h"
#include "game/gui/base/dialogs/DialogResources.h"
#include "game/logic/ObjectTree.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace tovak::popcap_game::kr_engine {

namespace {
// A request: its version, two references (8 bytes each), two strings and the start page.
constexpr uint32_t min_request_bytes = 32;
} // namespace

void KRDialogManager::save(io::OStream& out) const
{
    out.write_i32_le(0);
    out.write_u32_le(0);
    out.write_u8(0);
}

void KRDialogManager::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    const uint32_t queued = logic::read_list_count(in, min_request_bytes);
    if (queued > 0)
        throw Exception("KRDialogManager: queued dialog requests in a saved game cannot be read");
    uint8_t shown = 0;
    in.read_u8(shown);
    if (in.good() && shown != 0)
        throw Exception("KRDialogManager: a shown dialog in a saved game cannot be read");
}

void KRDialogManager::update(float elapsed)
{
    (void)elapsed;
    if (!has_current_dialog())
        current_.reset();
    if (current_ || pending_.empty())
        return;
    current_ = std::move(pending_.front());
    pending_.pop_front();
    current_pages_ = current_->pages > 0 ? current_->pages : 1;
    if (show_)
        show_();
}

void KRDialogManager::hide_current()
{
    current_.reset();
    current_pages_ = 0;
}

void KRDialogManager::clear()
{
    hide_current();
    pending_.clear();
}

void KRDialogManager::push_dialog(std::shared_ptr<gui::DialogResources> resources,
                                  std::shared_ptr<gui::DialogPageActionDispatcher> dispatcher, std::string path,
                                  std::string scene_name, std::shared_ptr<gui::DialogChangeableSpots> spots)
{
    Request request;
    request.resources = std::move(resources);
    request.dispatcher = std::move(dispatcher);
    request.path = std::move(path);
    request.scene_name = std::move(scene_name);
    request.spots = std::move(spots);
    push(std::move(request));
}

void KRDialogManager::push_text_dialog(std::shared_ptr<gui::DialogResources> resources, std::string path,
                                       std::string scene_name, std::string text_key)
{
    Request request;
    request.resources = std::move(resources);
    request.path = std::move(path);
    request.scene_name = std::move(scene_name);
    request.text_key = std::move(text_key);
    request.text = true;
    push(std::move(request));
}

void KRDialogManager::push(Request request) { pending_.push_back(std::move(request)); }

const std::string& KRDialogManager::current_dialog_id() const
{
    static const std::string none;
    const Request* shown = current_dialog();
    return shown ? shown->path : none;
}

bool KRDialogManager::skip_current(bool forced)
{
    if (!current_dialog() || (!forced && skip_lock_ != 0))
        return false;
    while (has_current_dialog())
        next_page();
    return true;
}

void KRDialogManager::next_page()
{
    if (!current_dialog())
        return;
    if (const auto& dispatcher = current_->dispatcher) {
        dispatcher->set_leaving(1);
        dispatcher->run_actions({});
        dispatcher->set_leaving(0);
    }
    if (current_pages_ > 0)
        --current_pages_;
    if (current_pages_ == 0)
        current_.reset();
}

} // namespace tovak::popcap_game::kr_engine
