#include "tovak/popcap/gui/DropTarget.h"

#include "sexy/SexyAppBase.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <algorithm>
#include <cstdlib>

namespace tovak::popcap {

namespace {

DropManager*& global_manager()
{
    static DropManager* manager = nullptr;
    return manager;
}

void* main_window() { return Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mHWnd : nullptr; }

// The stand-in hands the entry points window client coordinates already.
math::Point2<int> client_point(const Sexy::Point& p) { return {p.mX, p.mY}; }

} // namespace

Sexy::HResult DropTarget::QueryInterface(Sexy::InterfaceId id, void** out)
{
    if (!out)
        return Sexy::kInvalidPointer;
    if (id == Sexy::InterfaceId::Unknown || id == Sexy::InterfaceId::DropTarget) {
        *out = static_cast<Sexy::IDropTarget*>(this);
        return Sexy::kResultOk;
    }
    *out = nullptr;
    return Sexy::kNoInterface;
}

Sexy::HResult DropTarget::DragEnter(const Sexy::DropData* data, uint32_t, const Sexy::Point& point, uint32_t*)
{
    const DropManager::Call call(manager);
    std::vector<std::string> files;
    if (!data || !data->GetFileNames(files))
        return Sexy::kResultOk;
    if (!files.empty())
        manager->enter(client_point(point), std::move(files));
    manager->set_dragging(true);
    return Sexy::kResultOk;
}

Sexy::HResult DropTarget::DragOver(uint32_t, const Sexy::Point& point, uint32_t*)
{
    const DropManager::Call call(manager);
    manager->over(client_point(point));
    GuiHost::get().focus_main_window();
    return Sexy::kResultOk;
}

Sexy::HResult DropTarget::DragLeave()
{
    const DropManager::Call call(manager);
    manager->leave();
    return Sexy::kResultOk;
}

Sexy::HResult DropTarget::Drop(const Sexy::DropData* data, uint32_t, const Sexy::Point& point, uint32_t*)
{
    const DropManager::Call call(manager);
    std::vector<std::string> files;
    if (!data || !data->GetFileNames(files))
        return Sexy::kResultOk;
    if (!files.empty())
        manager->drop(client_point(point));
    manager->set_dragging(false);
    return Sexy::kResultOk;
}

DropManager::Call::Call(DropManager* manager) : manager_(manager) { ++manager_->calls_; }

DropManager::Call::~Call()
{
    if (--manager_->calls_ == 0 && manager_->shut_down_)
        delete manager_;
}

DropManager::DropManager() : target_(std::make_shared<DropTarget>(this)) {}

DropManager::~DropManager() = default;

void DropManager::start()
{
    if (global_manager())
        return;
    static bool exit_hook = false;
    if (!exit_hook) {
        exit_hook = true;
        std::atexit(&DropManager::shut_down);
    }
    global_manager() = new DropManager;
}

void DropManager::shut_down()
{
    DropManager* manager = global_manager();
    global_manager() = nullptr;
    if (!manager)
        return;
    if (void* window = main_window(); window && manager->registered_) {
        Sexy::DragAcceptFiles(window, false);
        if (manager->register_result_ == Sexy::kResultOk)
            Sexy::RevokeDragDrop(window);
    }
    if (manager->calls_ > 0) {
        manager->shut_down_ = true; // the call running destroys it
        return;
    }
    delete manager;
}

DropManager* DropManager::instance() { return global_manager(); }

void DropManager::add_handler(DropHandler* handler)
{
    if (void* window = main_window(); window && !registered_) {
        Sexy::DragAcceptFiles(window, true);
        registered_ = true;
        register_result_ = Sexy::RegisterDragDrop(window, target_.get());
    }
    handlers_.push_back(handler);
}

void DropManager::remove_handler(DropHandler* handler)
{
    if (current_ == handler)
        current_ = nullptr;
    auto it = std::find(handlers_.begin(), handlers_.end(), handler);
    if (it != handlers_.end())
        handlers_.erase(it);
    void* window = main_window();
    if (handlers_.empty() && registered_ && window) {
        Sexy::DragAcceptFiles(window, false);
        registered_ = false;
        if (register_result_ == Sexy::kResultOk)
            Sexy::RevokeDragDrop(window);
    }
}

bool DropManager::contains(const DropHandler& handler, const math::Point2<int>& p)
{
    const math::Point2<int> at = handler.position();
    const math::Dimensions2<int> size = handler.dimensions();
    return p.x() >= at.x() && p.x() < at.x() + size.width() && p.y() >= at.y() && p.y() < at.y() + size.height();
}

DropHandler* DropManager::first_following(const math::Point2<int>& point) const
{
    for (DropHandler* h : handlers_)
        if (contains(*h, point) && h->accepts_drag())
            return h;
    return nullptr;
}

void DropManager::enter(const math::Point2<int>& point, std::vector<std::string> files)
{
    const Call call(this);
    current_ = nullptr;
    files_ = std::move(files);
    if (DropHandler* h = first_following(point)) {
        current_ = h;
        h->on_drag_enter(point, files_);
    }
}

void DropManager::over(const math::Point2<int>& point)
{
    const Call call(this);
    if (files_.empty()) // a drag of no files (or of other data) reaches no handler
        return;
    if (current_ && contains(*current_, point) && current_->accepts_drag()) {
        current_->on_drag_over(point);
        return;
    }
    if (DropHandler* previous = current_) {
        current_ = nullptr;
        previous->on_drag_leave();
        if (shut_down_)
            return;
    }
    if (DropHandler* h = first_following(point)) {
        current_ = h;
        h->on_drag_enter(point, files_);
    }
}

void DropManager::leave()
{
    const Call call(this);
    if (DropHandler* previous = current_) {
        current_ = nullptr;
        previous->on_drag_leave();
    }
    current_ = nullptr;
    files_.clear();
    dragging_ = false;
}

void DropManager::drop(const math::Point2<int>& point)
{
    const Call call(this);
    current_ = nullptr;
    for (DropHandler* h : handlers_)
        if (contains(*h, point)) {
            current_ = h;
            break;
        }
    if (current_ && contains(*current_, point)) {
        DropHandler* h = current_;
        const std::vector<std::string> files = files_;
        h->on_drop(point, files);
    }
    current_ = nullptr;
    files_.clear();
}

} // namespace tovak::popcap
