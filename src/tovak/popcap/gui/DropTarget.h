#pragma once
// Files dragged from the desktop onto the main window, routed to drop handlers by window position.
// One drop manager per process owns the window's drop target and the handlers in registration
// order; while at least one handler is registered the window takes dropped files. The first
// handler whose area holds the point and that accepts the drag follows it (enter, over, leave);
// a drop goes to the first handler whose area holds the point. A drop of no files is ignored.
#include "sexy/DragDrop.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap {

class DropHandler {
public:
    virtual ~DropHandler() = default;
    virtual math::Point2<int> position() const = 0; // the area's top-left corner, window client coordinates
    virtual math::Dimensions2<int> dimensions() const = 0;
    virtual void on_drag_enter(const math::Point2<int>& point, const std::vector<std::string>& files) = 0;
    virtual void on_drag_over(const math::Point2<int>& point) = 0;
    virtual void on_drag_leave() = 0;
    virtual void on_drop(const math::Point2<int>& point, const std::vector<std::string>& files) = 0;
    virtual bool accepts_drag() const = 0; // whether the handler follows a drag now
};

class DropManager;

// The window's drop target; its life is the manager's, not its reference count's.
class DropTarget : public Sexy::IDropTarget {
public:
    explicit DropTarget(DropManager* manager) : manager(manager) {}
    virtual ~DropTarget() = default;

    Sexy::HResult QueryInterface(Sexy::InterfaceId id, void** out) override;
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 0; }
    Sexy::HResult DragEnter(const Sexy::DropData* data, uint32_t key_state, const Sexy::Point& point,
                            uint32_t* effect) override;
    Sexy::HResult DragOver(uint32_t key_state, const Sexy::Point& point, uint32_t* effect) override;
    Sexy::HResult DragLeave() override;
    Sexy::HResult Drop(const Sexy::DropData* data, uint32_t key_state, const Sexy::Point& point,
                       uint32_t* effect) override;

    DropManager* manager; // not owned
};

class DropManager {
public:
    // Creates the process's manager when there is none.
    static void start();
    // Stops the window taking files and destroys the manager; nothing when it was never started.
    // Called from a handler's callback, it destroys the manager once the callback has returned.
    static void shut_down();
    static DropManager* instance();

    // The first handler registers the main window (when it exists) for dropped files.
    void add_handler(DropHandler* handler);
    // Removing the last handler ends the window's file taking.
    void remove_handler(DropHandler* handler);
    bool is_dragging() const { return dragging_; }
    bool is_registered() const { return registered_; }
    DropTarget& target() { return *target_; }

    // The drag protocol, in window client coordinates.
    void enter(const math::Point2<int>& point, std::vector<std::string> files);
    void over(const math::Point2<int>& point);
    void leave();
    void drop(const math::Point2<int>& point);
    void set_dragging(bool dragging) { dragging_ = dragging; }

    ~DropManager();

private:
    friend class DropTarget;
    // Keeps the manager alive while a call into it runs; the last one out destroys a manager
    // shut down meanwhile.
    class Call {
    public:
        explicit Call(DropManager* manager);
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        ~Call();

    private:
        DropManager* manager_;
    };

    DropManager();
    static bool contains(const DropHandler& handler, const math::Point2<int>& point);
    DropHandler* first_following(const math::Point2<int>& point) const;

    std::vector<DropHandler*> handlers_;
    std::shared_ptr<DropTarget> target_;
    bool registered_ = false;
    Sexy::HResult register_result_ = -1;
    DropHandler* current_ = nullptr;
    std::vector<std::string> files_;
    bool dragging_ = false;
    int calls_ = 0;
    bool shut_down_ = false;
};

} // namespace tovak::popcap
