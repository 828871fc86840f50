#pragma once
// A push button whose face is a text label, rendered once per setting change into one image per
// state; the pressed image is the label shrunk about its centre. And the do-nothing base of the
// effects a pop-up screen plays when it is pushed.
#include "sexy/Color.h"
#include "tovak/popcap/gui/BasicButton.h"
#include "tovak/popcap/gui/ScreenEffect.h"

#include <memory>
#include <string>

namespace Sexy {
class Font;
class MemoryImage;
} // namespace Sexy

namespace tovak::popcap {

class StringPushButton : public BasicButton {
public:
    explicit StringPushButton(Control* parent);
    StringPushButton(Control* parent, const std::string& path);
    StringPushButton(Control* parent, const std::string& path, const std::string& style_path);
    StringPushButton(Control* parent, const std::string& path, const std::string& style_path,
                     const std::string& label_path);
    ~StringPushButton() override;

    bool is_flagged() const override { return true; }
    void draw(Sexy::Graphics& g) override;
    void on_selected() override;
    void on_deselected() override;
    void on_activated() override;
    void on_deactivated() override;

    void set_font(std::shared_ptr<Sexy::Font> font);
    void set_active_font(std::shared_ptr<Sexy::Font> font);
    void set_selected_font(std::shared_ptr<Sexy::Font> font);
    void set_disabled_font(std::shared_ptr<Sexy::Font> font);
    void set_color(const Sexy::Color& color);
    void set_active_color(const Sexy::Color& color);
    void set_selected_color(const Sexy::Color& color);
    void set_disabled_color(const Sexy::Color& color);
    void set_on_select_scale(float scale);
    void set_label(const std::wstring& label);
    void apply_style(const std::string& path, const std::string& style_path);

    // The image drawn now, and the four of the states (null before the first rendering).
    const Sexy::MemoryImage* current_image() const;
    const Sexy::MemoryImage* state_image(int state) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

class PushScreenEffect : public ScreenEffect {
public:
    explicit PushScreenEffect(BasicScreen* screen) : ScreenEffect(screen) {}
    ~PushScreenEffect() override = default;
    void stop() override {}
    void start() override {}
    bool is_running() const override { return false; }
    void update(float seconds) override { (void)seconds; }
    void draw(Sexy::Graphics& g) override { (void)g; }
};

} // namespace tovak::popcap
