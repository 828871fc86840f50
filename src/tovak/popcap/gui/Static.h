#pragma once
// The non-interactive controls: the common base, a text shown through a text spot with an
// optional typing reveal, and an image shown through an image spot. With a skin path they read
// their look from the skin.
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/ImageSpot.h"
#include "tovak/popcap/gui/Spot.h"

#include <memory>
#include <string>

namespace Sexy {
class Font;
class Image;
} // namespace Sexy

namespace tovak::popcap {

class FontLoader;

class BasicStatic : public Control {
public:
    BasicStatic();
    BasicStatic(const std::string& path, const std::string& manager_id);
    BasicStatic(Control* parent, const std::string& path, const std::string& manager_id);
    ~BasicStatic() override;

    // On: the framework's search for the widget under the pointer skips the control.
    void set_mouse_transparent(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

class StaticText : public BasicStatic {
public:
    StaticText();
    explicit StaticText(Control* parent);
    StaticText(Control* parent, const std::string& path, std::shared_ptr<FontLoader> loader);
    explicit StaticText(const std::string& path);
    ~StaticText() override;

    void draw(Sexy::Graphics& g) override;
    void on_resizing(math::Dimensions2<int>& d) override;

    void set_text(const std::wstring& text);
    const std::wstring& text() const;
    void set_font(std::shared_ptr<Sexy::Font> font);
    const std::shared_ptr<Sexy::Font>& font() const;
    void set_color(const Sexy::Color& color);
    TextSpot& spot();
    void fit_to_text();

    // The reveal adds `step` characters every `period` seconds; a period of 0 or below switches
    // it off.
    void set_typing(int step, float period);
    void restart_typing();
    void update_typing(float seconds); // called by the owner every frame of a reveal
    bool is_typing_done() const;
    void finish_typing();
    int shown_count() const;
    float typing_fraction() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

class StaticImage : public BasicStatic {
public:
    StaticImage();
    StaticImage(const std::string& path, const std::string& manager_id);
    explicit StaticImage(Control* parent);
    StaticImage(Control* parent, const std::string& path, const std::string& manager_id);
    ~StaticImage() override;

    bool is_flagged() const override { return true; }
    void draw(Sexy::Graphics& g) override;
    void on_resized() override;

    void set_path(const std::string& path);
    const std::string& path() const;
    void set_image(std::shared_ptr<Sexy::Image> image);
    const std::shared_ptr<Sexy::Image>& image() const;
    math::Dimensions2<int> image_size() const;
    void set_scale(float scale);
    float scale() const;
    void set_mirror(bool on);
    bool mirror() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace tovak::popcap
