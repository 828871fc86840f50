#pragma once
// Short texts turned into ready images, and the cursors that carry them. A text image is the text in
// the font and colour of a settings node, optionally framed as a tooltip, drawn once into a render
// target at the font's own resolution and shown at the text's size. A text cursor shows such an
// image centred on the pointer; a text pointer cursor shows a pointer picture at the pointer and the
// text beside it, placed by an offset and two alignment keys. Both keep the text on the screen.
#include "media/CursorImageDrawer.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Sexy {
class D3DInterface;
class Font;
class Image;
class MemoryImage;
} // namespace Sexy
namespace tovak::popcap {
class Tooltip;
namespace a3d {
class Animation;
class AnimationRender;
} // namespace a3d
} // namespace tovak::popcap

namespace tovak::popcap_game {
class GameResources;
}

namespace tovak::popcap_game::kr_engine {

// What the drawers ask of the application: the screen's size and whether the drawn cursor is off.
struct CursorScreen {
    math::Dimensions2<int> size{1280, 768};
    bool cursor_hidden = false;
    static CursorScreen current(); // the application's (its width and height, its renderer's switch)
};
std::function<CursorScreen()>
set_cursor_screen_override(std::function<CursorScreen()> source); // empty: the application's

class TextCursorImageDrawer : public Sexy::CursorImageDrawer {
public:
    explicit TextCursorImageDrawer(std::shared_ptr<Sexy::Image> text);
    // Centred on the pointer, moved back onto the screen; nothing while the drawn cursor is off.
    void draw(Sexy::Graphics* g, int x, int y) override;
};

class TextPointerCursorImageDrawer : public Sexy::CursorImageDrawer {
public:
    TextPointerCursorImageDrawer(std::shared_ptr<Sexy::Image> text, std::shared_ptr<Sexy::Image> pointer,
                                 const math::Point2<int>& offset, std::string h_align, std::string v_align);
    TextPointerCursorImageDrawer(std::shared_ptr<Sexy::Image> text, std::shared_ptr<popcap::a3d::Animation> pointer,
                                 const math::Point2<int>& offset, std::string h_align, std::string v_align);
    ~TextPointerCursorImageDrawer() override;
    void update(float dt) override;
    // The pointer at the pointer, then the text at the anchor; also while the drawn cursor is off.
    void draw(Sexy::Graphics* g, int x, int y) override;
    // Where the text image's top-left lands for the pointer at (x, y) on a screen of that size.
    math::Point2<int> text_position(int x, int y, const math::Dimensions2<int>& screen) const;

private:
    std::shared_ptr<Sexy::Image> pointer_image_;
    std::shared_ptr<Sexy::BaseCursorDrawer> pointer_animation_;
    math::Point2<int> offset_;
    std::string h_align_, v_align_;
};

// A text image: an image of the text's size showing the whole render target it was drawn into,
// whose size is the text's divided by the font's scale.
class TextImage;
const Sexy::MemoryImage* text_image_target(const Sexy::Image& image); // null for other images

// Where a text image finds its fonts, frame pictures, the texts of cursor names and the window's
// widget manager.
struct TextImageResources {
    std::function<std::shared_ptr<Sexy::Font>(const std::string& id)> font;
    std::function<std::shared_ptr<Sexy::Image>(const std::string& id)> image;
    std::function<std::shared_ptr<popcap::a3d::Animation>(const std::string& id)> animation;
    std::function<std::wstring(const std::string& key)> skin_text; // "root/cursor_names/@" + name
};
// The game resources' fonts, pictures and animations (none without resources) and the skin's texts.
TextImageResources text_image_resources(const std::shared_ptr<GameResources>& resources);

std::shared_ptr<Sexy::Image> make_text_image(const std::string& settings_path, const std::wstring& text,
                                             const TextImageResources& resources);
// The text of the cursor name in the cursor style's settings ("root/gui/cursors/text/" + style).
std::shared_ptr<Sexy::Image> make_cursor_name_image(const std::string& style, const std::string& name,
                                                    const TextImageResources& resources);
std::shared_ptr<popcap::Tooltip> make_cursor_tooltip(const std::string& spec, const TextImageResources& resources);

// The screen system's part of text cursors: its cache of text images by cursor text ("text(…)") and its
// text-cursor layouts ("text_" + image name).
struct TextCursorLayout {
    math::Point2<int> offset{0, 0};
    std::string h_align, v_align;
};
struct TextCursorCache {
    std::map<std::string, std::shared_ptr<Sexy::Image>> images;
    std::map<std::string, TextCursorLayout> layouts;
};
std::shared_ptr<Sexy::BaseCursorDrawer> make_cursor_drawer(const std::string& spec, const TextImageResources& resources,
                                                           TextCursorCache& cache);

} // namespace tovak::popcap_game::kr_engine
