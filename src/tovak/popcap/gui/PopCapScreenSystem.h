#pragma once
// The screen stack bound to the framework's window: the root control of every pushed basic screen
// lies in the widget manager while the screen is on the stack, input events reach the controls of
// the screens that take input, and the control under a resting cursor shows its tooltip. It makes
// the input processor and installs it in the widget manager.
#include "tovak/popcap/gui/ScreenSystem.h"

#include <cstdint>
#include <memory>

namespace Sexy {
class WidgetManager;
}
namespace tovak::resources {
class ResourceManager;
}

namespace tovak::popcap {

namespace events {
class Event;
}
class Control;
class SexyInputProcessor;
class ScreenSystem_Impl_;

class ScreenSystem : public screens::ScreenSystem {
public:
    // The resource manager is for the game's screen system; nothing here uses it.
    explicit ScreenSystem(Sexy::WidgetManager& widget_manager, resources::ResourceManager* resource_manager = nullptr);
    ~ScreenSystem() override;

    void on_screen_pushed(const ScreenPtr& screen) override;
    void on_popup_pushed(const ScreenPtr& screen) override;
    void on_screen_popped() override;
    virtual void relayout_screens();
    virtual void on_window_message(uint32_t message, uintptr_t wparam, intptr_t lparam);

    Sexy::WidgetManager& widget_manager() const;
    const std::shared_ptr<SexyInputProcessor>& input_processor() const;
    void set_cursor(int cursor);

    // Offers one event to the controls of the screens that take input.
    void dispatch_event(const events::Event& event);
    void on_cursor_moved(int x, int y);
    void on_cursor_hover(int x, int y);
    void track_hover();
    void handle_window_message(uint32_t message, uintptr_t wparam, intptr_t lparam);

private:
    std::unique_ptr<ScreenSystem_Impl_> impl_;
};

} // namespace tovak::popcap
