#pragma once
// The effect through which the widget manager draws the widgets that lie before its faded-over
// widget. Each drawing of the screen arms it; the manager then draws every widget before the
// faded-over one through draw_widget, and calls draw_fade once, just before the faded-over widget,
// which disarms it.
namespace Sexy {

class Graphics;
class Widget;

class WidgetsFaderEffect {
public:
    virtual ~WidgetsFaderEffect() = default;
    virtual bool is_pending() const = 0;
    virtual void draw_fade(Graphics* g) = 0;
    virtual void draw_widget(Widget* widget,
                             Graphics* g) = 0; // WidgetManager::DrawWidgetPlain draws it as usual
    virtual void arm() = 0;
    virtual void update(float seconds) = 0;
};

} // namespace Sexy
