#pragma once
// Ready-made buttons over the basic button: an image per state drawn stretched to the button,
// a plain grey bevelled button with a centred label, and a check box made of images.
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Color.h"
#include "tovak/popcap/gui/BasicButton.h"

#include <functional>
#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap {

class ImagePushButton : public BasicButton {
public:
    using ImagePtr = std::shared_ptr<Sexy::Image>;

    ImagePushButton();
    // The images are the skin's "/normal", "/active", "/selected" and "/disabled" under the path.
    ImagePushButton(Control* parent, const std::string& path, const std::string& manager_id = lang_property_manager_id);
    ~ImagePushButton() override;

    bool is_flagged() const override { return true; }
    void draw(Sexy::Graphics& g) override;
    void on_selected() override;
    void on_deselected() override;
    void on_activated() override;
    void on_deactivated() override;

    void set_normal_image(ImagePtr image); // also shown at once
    void set_active_image(ImagePtr image);
    void set_selected_image(ImagePtr image);
    void set_disabled_image(ImagePtr image);
    // The image of state 0 normal, 1 active, 2 selected or 3 disabled (others are ignored); the
    // button takes the image's size.
    void set_state_image(ImagePtr image, int state);
    const ImagePtr& normal_image() const;
    const ImagePtr& active_image() const;
    const ImagePtr& selected_image() const;
    const ImagePtr& disabled_image() const;
    const ImagePtr& shown_image() const;

private:
    void show(const ImagePtr& image);

    struct Impl;
    std::unique_ptr<Impl> impl;
};

class WinPushButton : public ImagePushButton {
public:
    WinPushButton();
    ~WinPushButton() override;

    void draw(Sexy::Graphics& g) override;
    void set_label(const std::string& label);
    void set_text_color(const Sexy::Color& color);
    const std::string& label() const { return label_; }
    math::Dimensions2<int> preferred_size() const;

private:
    std::string label_;
    Sexy::Color text_color_{0, 0, 0, 255};
};

class ImageCheckButton : public BasicButton {
public:
    using ImagePtr = std::shared_ptr<Sexy::Image>;

    ImageCheckButton(Control* parent, const std::string& path);
    ~ImageCheckButton() override;

    bool is_flagged() const override { return true; }
    void draw(Sexy::Graphics& g) override;
    void on_selected() override;
    void on_deselected() override;
    void on_activated() override;
    void on_deactivated() override;
    void on_click() override;

    void set_normal_image(ImagePtr image);
    void set_active_image(ImagePtr image);
    void set_selected_image(ImagePtr image);
    void set_disabled_image(ImagePtr image);
    void set_checked_normal_image(ImagePtr image);
    void set_checked_active_image(ImagePtr image);
    void set_checked_selected_image(ImagePtr image);
    void set_checked_disabled_image(ImagePtr image);
    const ImagePtr& shown_image() const;
    void set_on_check_changed(std::function<void(bool)> f);
    void set_checked(bool on);
    bool is_checked() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace tovak::popcap
