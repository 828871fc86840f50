#pragma once
// The input processor the screen system installs in the widget manager: it keeps the input state,
// turns every framework input call into one event (a typed character into one per byte of its
// code-page text) and hands it to the screen system's dispatch.
// Mouse and keyboard calls do nothing while on-screen property editing is active; touch calls
// always pass.
#include "sexy/InputProcessorBase.h"
#include "tovak/popcap/gui/Input.h"

namespace tovak::popcap {

namespace events {
class Event;
}
class ScreenSystem;

class SexyInputProcessor : public Sexy::InputProcessorBase {
public:
    explicit SexyInputProcessor(ScreenSystem* screen_system);
    ~SexyInputProcessor() override;

    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void MouseWheel(int amount) override;
    void MouseHover(int x, int y) override;
    void RequestHoverTracking() override;
    void TouchDown(int x, int y, int contactId) override;
    void TouchMove(int x, int y, int contactId) override;
    void TouchUp(int x, int y, int contactId) override;
    void KeyUp(int keyCode) override;
    void KeyDown(int keyCode) override;
    void KeyChar(wchar_t ch) override;

    void dispatch(const events::Event& event);
    const Input& input() const { return input_; }

private:
    bool guarded() const;
    ScreenSystem* screen_system_;
    Input input_;
    wchar_t high_surrogate_ = 0; // the first half of a pair typed last
};

} // namespace tovak::popcap
