#pragma once
// A screen's show or hide effect and the control layer it updates and draws on. The screen starts
// an effect and ends it as soon as is_running answers false (so an effect that does not override
// it ends on the next frame); the effect is owned by whoever made it.
#include "tovak/popcap/gui/Control.h"

namespace tovak::popcap {

class BasicScreen;
class ScreenEffectControl;

class ScreenEffect {
public:
    explicit ScreenEffect(BasicScreen* screen) : screen_(screen) {}
    virtual ~ScreenEffect() = default;
    virtual void stop() {}
    virtual void start() {}
    virtual bool is_running() const { return false; }
    virtual void update(float seconds) { (void)seconds; }
    virtual void draw(Sexy::Graphics& g) { (void)g; }

    BasicScreen* screen() const { return screen_; }
    ScreenEffectControl* layer() const { return layer_; }
    void set_layer(ScreenEffectControl* layer) { layer_ = layer; }
    bool running() const { return running_; }
    void set_running(bool on) { running_ = on; }

private:
    BasicScreen* screen_;
    ScreenEffectControl* layer_ = nullptr;
    bool running_ = false;
};

// Takes every event while it lies in the widget manager, so nothing below reacts during an effect.
class ScreenEffectControl : public Control {
public:
    explicit ScreenEffectControl(ScreenEffect* effect = nullptr) : effect_(effect) {}
    EventInterest wants_event(const events::Event&) override { return {true, false}; }
    EventResult process_event(const events::Event&) override { return {true}; }
    void update(float seconds) override
    {
        if (effect_)
            effect_->update(seconds);
    }
    void draw(Sexy::Graphics& g) override
    {
        if (effect_)
            effect_->draw(g);
    }
    void set_effect(ScreenEffect* effect) { effect_ = effect; }
    ScreenEffect* effect() const { return effect_; }

private:
    ScreenEffect* effect_;
};

} // namespace tovak::popcap
