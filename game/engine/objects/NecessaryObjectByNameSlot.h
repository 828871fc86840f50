#pragma once
// One title on the panel of names: the listed object (held weakly), the title shown, its place and
// size on the panel, its opacity, font and colour, and the title rendered once into an image that is
// drawn scaled into the slot. A new font, colour or title drops the image; the next draw renders it.
#include "sexy/Color.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <functional>
#include <memory>
#include <string>

namespace Sexy {
class Font;
class Graphics;
class Image;
} // namespace Sexy

namespace tovak::popcap_game::kr_engine {

class ItemByNameSceneObject;

class NecessaryObjectByNameSlot {
public:
    // Takes the object's task context, name and title.
    explicit NecessaryObjectByNameSlot(const std::shared_ptr<ItemByNameSceneObject>& object);
    // A slot of a name with no object behind it.
    NecessaryObjectByNameSlot(std::string context, std::string name, std::wstring text);
    virtual ~NecessaryObjectByNameSlot();

    // The title image scaled to the slot's width, centred in its height, at the slot's alpha.
    virtual void draw(Sexy::Graphics& g);
    virtual void update(float dt) { (void)dt; }
    // Calls the callback when the name is struck out: at once here.
    virtual void strike_out(std::function<void()> done);
    // The title in the font and colour, at the font's height; empty without a font or a title.
    virtual std::shared_ptr<Sexy::Image> render_text_image();

    const std::weak_ptr<ItemByNameSceneObject>& object() const { return object_; }
    const std::string& context() const { return context_; }
    const std::string& name() const { return name_; }
    const std::wstring& text() const { return text_; }
    const std::shared_ptr<Sexy::Font>& font() const { return font_; }
    const Sexy::Color& color() const { return color_; }
    void set_font(const std::shared_ptr<Sexy::Font>& font);
    void set_color(const Sexy::Color& color);
    void drop_image() { image_.reset(); }
    // The title read again from a live object, then rendered.
    void refresh_image();
    // The size of the rendered title (rendered when needed); 0 by 0 when there is none.
    math::Dimensions2<int> measure();
    const std::shared_ptr<Sexy::Image>& image() const { return image_; }
    // The size the image is shown at (a scaled rendering shows at its text's size).
    const math::Dimensions2<int>& image_size() const { return image_size_; }

    const math::Point2<int>& position() const { return position_; }
    void set_position(const math::Point2<int>& p) { position_ = p; }
    const math::Dimensions2<int>& size() const { return size_; }
    void set_size(const math::Dimensions2<int>& size) { size_ = size; }
    float alpha() const { return alpha_; }
    void set_alpha(float alpha);

protected:
    // The title of a live object attached to a scene.
    static std::wstring title_of(const ItemByNameSceneObject& object);
    void set_text(std::wstring text) { text_ = std::move(text); }
    // Called from render_text_image: the image made is shown at this size rather than its own.
    void set_shown_size(const math::Dimensions2<int>& shown) { shown_size_ = shown; }

private:
    std::weak_ptr<ItemByNameSceneObject> object_;
    std::string context_;
    std::string name_;
    std::wstring text_;
    math::Point2<int> position_{0, 0};
    math::Dimensions2<int> size_{0, 0};
    float alpha_ = 1.0f;
    std::shared_ptr<Sexy::Font> font_;
    Sexy::Color color_{0, 0, 0, 255};
    std::shared_ptr<Sexy::Image> image_;
    math::Dimensions2<int> image_size_{0, 0};
    math::Dimensions2<int> shown_size_{-1, -1};
};

} // namespace tovak::popcap_game::kr_engine
