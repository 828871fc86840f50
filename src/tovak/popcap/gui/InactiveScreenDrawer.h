#pragma once
// A control laid directly over a screen's root control in the widget manager. The black-and-white
// variant shows a grey copy of the screen that grows opaque over "alpha_inc_time" seconds while a
// popup covers the screen.
#include "tovak/popcap/Greyscale.h"
#include "tovak/popcap/gui/Control.h"

#include <memory>
#include <string>

namespace Sexy {
class MemoryImage;
}

namespace tovak::popcap {

class BasicScreen;

class InactiveScreenDrawer : public Control {
public:
    explicit InactiveScreenDrawer(BasicScreen* screen);
    BasicScreen* screen() const { return screen_; }

private:
    BasicScreen* screen_;
};

class InactiveScreenDrawer_BlackAndWhite : public InactiveScreenDrawer {
public:
    InactiveScreenDrawer_BlackAndWhite(BasicScreen* screen, const std::string& node_path);
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    float alpha() const { return alpha_; }
    const std::shared_ptr<Sexy::MemoryImage>& grey_image() const { return grey_; }

private:
    std::shared_ptr<Sexy::MemoryImage> grey_;
    float alpha_ = 0;
    float alpha_inc_time_ = 1.0f;
};

// Draws the drawer's grey copy, when it holds one, at (0, 0) with the drawer's current opacity.
void draw_grey_copy(const InactiveScreenDrawer_BlackAndWhite& drawer, Sexy::Graphics& g);

// The drawer the skin asks for at the screen's "/InactiveScreenDrawer/BlackAndWhite", or null.
std::shared_ptr<InactiveScreenDrawer> make_inactive_screen_drawer(BasicScreen* screen);

} // namespace tovak::popcap
