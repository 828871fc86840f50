#pragma once
// The fader of the top popup: everything drawn before the faded-over widget is covered by black
// at opacity 128 of 255.
#include "sexy/WidgetsFaderEffect.h"

namespace Sexy {

class BlackWidgetsFaderEffect : public WidgetsFaderEffect {
public:
    bool is_pending() const override { return pending_; }
    void draw_fade(Graphics* g) override;
    void draw_widget(Widget* widget, Graphics* g) override;
    void arm() override { pending_ = true; }
    void update(float) override {}

private:
    bool pending_ = false;
    int alpha_ = 128;
};

} // namespace Sexy
