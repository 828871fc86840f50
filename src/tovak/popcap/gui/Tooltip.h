#pragma once
// The framed control shown under a resting cursor: a content control inside a padding, and a
// border cut from one image into nine pieces stretched around it, mirrored horizontally and
// vertically on request so that an asymmetric border can face either way. The screen system places it by its offset and calls
// on_closed when it takes it away.
#include "sexy/Color.h"
#include "tovak/Box2.h"
#include "tovak/popcap/gui/Control.h"

#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap {

class Tooltip : public Control {
public:
    Tooltip();
    Tooltip(const std::string& path, const std::string& manager_id);
    Tooltip(const std::string& path, std::shared_ptr<Control> content, const std::string& manager_id);
    ~Tooltip() override;

    void draw(Sexy::Graphics& g) override;
    virtual void on_closed() {}

    void set_content(std::shared_ptr<Control> content);
    const std::shared_ptr<Control>& content() const;
    void set_border(std::shared_ptr<Sexy::Image> image);
    void set_border_left(float v);
    void set_border_top(float v);
    void set_border_right(float v);
    void set_border_bottom(float v);
    void set_padding_left(int v);
    void set_padding_top(int v);
    void set_padding_right(int v);
    void set_padding_bottom(int v);
    void flip_horizontally();
    void flip_vertically();
    bool is_flipped_horizontally() const;
    bool is_flipped_vertically() const;
    void set_color(const Sexy::Color& color);
    const Sexy::Color& color() const;
    void set_offset(const math::Point2<int>& offset) { offset_ = offset; }
    virtual math::Point2<int> offset() const { return offset_; }
    int padding_left() const;
    int padding_top() const;
    int padding_right() const;
    int padding_bottom() const;
    float border_left() const;
    float border_top() const;
    float border_right() const;
    float border_bottom() const;

    // The border link of a control: when its node's "border_link_enabled" is true, the control is
    // moved once by its "side_h" ("left", "right") and "side_v" ("top", "bottom"), so that it stays
    // near that side of a window narrower or lower than the layout. The shift is half the
    // difference between the layout size and the window size; other words leave their axis.
    static void register_border_link_properties(Control* control, const std::string& path,
                                                const std::string& manager_id);
    static math::Point2<int> shift_for_border_link(const math::Point2<int>& p, const std::string& side_h,
                                                   const std::string& side_v);
    static math::Box2<int> shift_box_for_border_link(const math::Box2<int>& box, const std::string& side_h,
                                                     const std::string& side_v);

    void place_at(const math::Point2<int>& p, int distance);
    math::Dimensions2<int> required_size() const;
    void hide();
    void update_layout();

private:
    void update_size();

    struct Impl;
    std::unique_ptr<Impl> impl;
    math::Point2<int> offset_{0, 0};
    math::Point2<int> content_position_{0, 0};
    math::Dimensions2<int> content_size_{0, 0};
};

} // namespace tovak::popcap
