/*
 * Renders short texts into images and builds the cursor drawers that show them. A cursor spec
 * enters through make_cursor_drawer, which parses it, takes the text image from the caller's cache
 * or has it made, and wraps it in a drawer with or without a pointer picture. Making an image
 * means reading font, colour and an optional frame from property nodes, painting at the shown size
 * and passing the result through render, which yields a TextImage holding its target. The drawers
 * ask for the screen size at each draw. Without a font the image is null, and the drawers accept
 * that.
 */
#include "game/engine/util/TextImages.h"

#include "game/engine/base/data/EngineConstants.h"

#include "app/ConfigValue.h"
#include "properties/PropertyManager.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/GameResources.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/ImageFont.h"
#include "sexy/MemoryImage.h"
#include "sexy/SexyAppBase.h"
#include "sexy/SysFont.h"
#include "tovak/HookSlot.h"
#include "tovak/TextUsageLog.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/Static.h"
#include "tovak/popcap/gui/Tooltip.h"

#include "game/engine/util/EngineNames.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

// Constant initialisation makes the slot usable even while other static objects are still being
// constructed.
constinit tovak::HookSlot<std::function<CursorScreen()>> screen_override;

// Evaluated anew for each draw, so a new window size or override takes effect at the next one.
CursorScreen screen() { return screen_override() ? screen_override()() : CursorScreen::current(); }

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int round_away(float v) { return int(std::lround(v)); }

bool design_mode() { return popcap::config::design_mode.value(); }

} // namespace

CursorScreen CursorScreen::current()
{
    CursorScreen s;
    // With no application the size keeps its default of 1280 x 768, so the drawers still have
    // limits to clamp against.
    if (Sexy::gSexyAppBase)
        s.size = {Sexy::gSexyAppBase->mWidth, Sexy::gSexyAppBase->mHeight};
    return s;
}

std::function<CursorScreen()> set_cursor_screen_override(std::function<CursorScreen()> source)
{
    return screen_override.set(std::move(source));
}

// The text cursors

TextCursorImageDrawer::TextCursorImageDrawer(std::shared_ptr<Sexy::Image> text) : CursorImageDrawer(std::move(text)) {}

void TextCursorImageDrawer::draw(Sexy::Graphics* g, int x, int y)
{
    const CursorScreen s = screen();
    if (!g || !image() || s.cursor_hidden)
        return;
    // The clamp works on the centre, because the base class draws the image centred on the point
    // it gets. On a screen 1280 wide, an image 200 wide has hw = 100: a pointer at x = 1250 would
    // reach 1350, so x becomes 1180, and a pointer at x = 30 becomes 100.
    const int hw = image()->mWidth / 2, hh = image()->mHeight / 2;
    if (x - hw < 0)
        x = hw;
    else if (x + hw > s.size.width())
        x = s.size.width() - hw;
    if (y - hh < 0)
        y = hh;
    else if (y + hh > s.size.height())
        y = s.size.height() - hh;
    CursorImageDrawer::draw(g, x, y);
}

TextPointerCursorImageDrawer::TextPointerCursorImageDrawer(std::shared_ptr<Sexy::Image> text,
                                                           std::shared_ptr<Sexy::Image> pointer,
                                                           const math::Point2<int>& offset, std::string h_align,
                                                           std::string v_align)
    : CursorImageDrawer(std::move(text)), pointer_image_(std::move(pointer)), offset_(offset),
      h_align_(std::move(h_align)), v_align_(std::move(v_align))
{}

TextPointerCursorImageDrawer::TextPointerCursorImageDrawer(std::shared_ptr<Sexy::Image> text,
                                                           std::shared_ptr<popcap::a3d::Animation> pointer,
                                                           const math::Point2<int>& offset, std::string h_align,
                                                           std::string v_align)
    : CursorImageDrawer(std::move(text)), offset_(offset), h_align_(std::move(h_align)), v_align_(std::move(v_align))
{
    // A null animation leaves the member empty, and draw then shows the text alone.
    if (pointer)
        pointer_animation_ = std::make_shared<popcap::A3DCursorDrawer>(std::move(pointer));
}

TextPointerCursorImageDrawer::~TextPointerCursorImageDrawer() = default;

void TextPointerCursorImageDrawer::update(float dt)
{
    if (pointer_animation_)
        pointer_animation_->update(dt);
}

// Anchor is the pointer plus the offset, and the keys name the edge of the text that sits on it:
// "right" puts the text to the left of the anchor, "bottom" puts it above. Any other key, the
// empty one included, keeps the left or top edge there. With offset (16, 16), no keys, a 100 x 30
// text and the pointer at (1200, 700) on 1280 x 768, the corner starts at (1216, 716); 1316 passes
// the right edge, so the result is (1180, 716).
math::Point2<int> TextPointerCursorImageDrawer::text_position(int x, int y, const math::Dimensions2<int>& s) const
{
    const int w = image() ? image()->mWidth : 0, h = image() ? image()->mHeight : 0;
    int left = x + offset_.x(), top = y + offset_.y();
    if (h_align_ == "right")
        left -= w;
    else if (h_align_ == "center")
        left -= w / 2;
    if (v_align_ == "bottom")
        top -= h;
    else if (v_align_ == "center")
        top -= h / 2;
    if (left < 0)
        left = 0;
    else if (left + w > s.width())
        left = s.width() - w;
    if (top < 0)
        top = 0;
    else if (top + h > s.height())
        top = s.height() - h;
    return {left, top};
}

void TextPointerCursorImageDrawer::draw(Sexy::Graphics* g, int x, int y)
{
    if (!g)
        return;
    // The pointer is drawn before the text, so the text covers it where they overlap. The two
    // constructors fill either the picture or the animation, never both.
    if (pointer_image_) {
        g->PushState();
        g->SetColor(Sexy::Color(255, 255, 255, 255));
        g->DrawImage(pointer_image_.get(), x - pointer_image_->mWidth / 2, y - pointer_image_->mHeight / 2);
        g->PopState();
    } else if (pointer_animation_) {
        pointer_animation_->draw(g, x, y);
    }
    // The text may be null when no font was found; the pointer has been drawn by then.
    if (!image())
        return;
    const math::Point2<int> p = text_position(x, y, screen().size);
    // The state is pushed and popped so that the white colour set here does not leak into later
    // drawing.
    g->PushState();
    g->SetColor(Sexy::Color(255, 255, 255, 255));
    g->DrawImage(image().get(), p.x(), p.y());
    g->PopState();
}

// The text images

class TextImage : public Sexy::MemoryImage {
public:
    // The target must not be null, and width and height must be at least 1, since they are
    // divisors below; render ensures both.
    TextImage(std::shared_ptr<Sexy::MemoryImage> target, int width, int height)
        : MemoryImage(width, height), target_(std::move(target))
    {
        // The target resampled to the shown size, each pixel the mean of the target's under it.
        const int tw = target_->GetWidth(), th = target_->GetHeight();
        const uint32_t* in = target_->GetBits();
        uint32_t* out = GetBits();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Range of target columns under this pixel. With width 100 and tw 200, x = 3
                // covers columns 6 and 7. With tw 50, x = 2 would give the empty range 1 to 1, so
                // max widens it to the single column 1.
                const int x0 = x * tw / width, x1 = std::max(x0 + 1, (x + 1) * tw / width);
                const int y0 = y * th / height, y1 = std::max(y0 + 1, (y + 1) * th / height);
                // The four 8-bit channels are summed apart, because adding packed pixels would
                // carry from one channel into the next.
                uint64_t sum[4] = {0, 0, 0, 0};
                int n = 0;
                for (int ty = y0; ty < y1 && ty < th; ++ty)
                    for (int tx = x0; tx < x1 && tx < tw; ++tx, ++n)
                        for (int c = 0; c < 4; ++c)
                            sum[c] += (in[ty * tw + tx] >> (8 * c)) & 0xFF;
                uint32_t pixel = 0;
                for (int c = 0; c < 4 && n; ++c)
                    pixel |= uint32_t(sum[c] / uint64_t(n)) << (8 * c);
                out[y * width + x] = pixel;
            }
        BitsChanged();
    }
    const Sexy::MemoryImage& target() const { return *target_; }

private:
    // Shared ownership keeps the target alive as long as this image, which is what the pointer
    // from text_image_target relies on.
    std::shared_ptr<Sexy::MemoryImage> target_;
};

// The returned pointer is borrowed: it is valid only while the text image itself lives.
const Sexy::MemoryImage* text_image_target(const Sexy::Image& image)
{
    const auto* text = dynamic_cast<const TextImage*>(&image);
    return text ? &text->target() : nullptr;
}

namespace {

// Draws at the target's resolution: what is drawn at the shown size w x h is enlarged by 1 / scale.
std::shared_ptr<Sexy::Image> render(int w, int h, float scale, const std::function<void(Sexy::Graphics&)>& paint)
{
    // The scale must be above zero. A width of 100 gives a target of 200 at scale 0.5 and of 50 at
    // scale 2; the floor of 1 keeps tiny texts from making an empty target.
    const int tw = std::max(1, round_away(float(w) / scale)), th = std::max(1, round_away(float(h) / scale));
    auto shown = std::make_shared<Sexy::MemoryImage>(std::max(w, 1), std::max(h, 1));
    {
        // The block ends the life of the Graphics object before the painted bits are read.
        Sexy::Graphics g(shown.get());
        paint(g);
    }
    auto target = std::make_shared<Sexy::MemoryImage>(tw, th);
    const uint32_t* in = shown->GetBits();
    uint32_t* out = target->GetBits();
    // Nearest-pixel copy: with 100 shown columns and 200 target columns, target column 7 reads
    // shown column 7 * 100 / 200 = 3.
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            out[y * tw + x] = in[std::min(y * shown->GetHeight() / th, shown->GetHeight() - 1) * shown->GetWidth() +
                                 std::min(x * shown->GetWidth() / tw, shown->GetWidth() - 1)];
    target->BitsChanged();
    return std::make_shared<TextImage>(target, std::max(w, 1), std::max(h, 1));
}

} // namespace

// Two property managers are read for the same path: the common one says whether there is a frame,
// the language one gives font and colour, so these can differ by language. Returns null without a
// font or when the laid-out tooltip has no area.
std::shared_ptr<Sexy::Image> make_text_image(const std::string& settings_path, const std::wstring& text,
                                             const TextImageResources& resources)
{
    // Noted before any early return, so the text is logged even when no image comes of it.
    TextUsageLog::instance().note_text(text);
    popcap::PopCapPropertyHolder common(settings_path, ids::common_property_manager_id);
    popcap::PopCapPropertyHolder lang(settings_path, ids::lang_property_manager_id);
    const std::string tooltip_base = common.value("tooltip_base", "");
    const std::string font_id = lang.value("font", "");
    const Sexy::Color color = lang.color_value("color", Sexy::Color(255, 255, 255));
    std::shared_ptr<Sexy::Font> font = resources.font && !font_id.empty() ? resources.font(font_id) : nullptr;
    // Only design mode falls back to a system font; otherwise a missing font ends in null.
    if (!font && design_mode())
        font = std::make_shared<Sexy::SysFont>(Sexy::gSexyAppBase, "Courier New", 12);
    if (!font)
        return nullptr;
    float scale = 1.0f;
    if (const auto* image_font = dynamic_cast<const Sexy::ImageFont*>(font.get()))
        scale = float(image_font->GetScale());
    // Render divides by the scale, so zero and negative values are replaced.
    if (scale <= 0)
        scale = 1.0f;

    if (!tooltip_base.empty()) {
        auto tooltip = std::make_shared<popcap::Tooltip>(tooltip_base, ids::common_property_manager_id);
        popcap::PopCapPropertyHolder frame(tooltip_base, ids::common_property_manager_id);
        const std::string frame_id = frame.value("frame_image", "");
        std::shared_ptr<Sexy::Image> border =
            resources.image && !frame_id.empty() ? resources.image(frame_id) : nullptr;
        // In design mode a frame picture that is named but not found becomes a solid grey 2 x 2
        // image, so the tooltip still gets a border. A node that names no picture gets none.
        if (!border && !frame_id.empty() && design_mode()) {
            auto grey = std::make_shared<Sexy::MemoryImage>(2, 2);
            std::fill(grey->GetBits(), grey->GetBits() + 4, 0xFFC0C0C0u);
            grey->BitsChanged();
            border = grey;
        }
        tooltip->set_border(border);
        // The order matters: font and text are set before the content is fitted to them, and the
        // tooltip is laid out around the finished content before its size is read.
        auto content = std::make_shared<popcap::StaticText>();
        content->set_dimensions({1024, 0});
        content->set_font(font);
        content->set_color(color);
        content->set_text(text);
        content->fit_to_text();
        tooltip->set_content(content);
        tooltip->update_layout();
        const math::Dimensions2<int> size = tooltip->dimensions();
        if (size.width() <= 0 || size.height() <= 0)
            return nullptr;
        // The lambda captures locals by reference, which works because render calls it before
        // returning and does not keep it.
        return render(size.width(), size.height(), scale, [&](Sexy::Graphics& g) { tooltip->draw_to(g, 0, 0); });
    }
    const int w = font->StringWidth(text), h = font->GetHeight();
    // Drawing starts at the ascent because y is the baseline of the text, not its top.
    return render(w, h, scale, [&](Sexy::Graphics& g) { font->DrawString(&g, 0, font->GetAscent(), text, color, {}); });
}

std::shared_ptr<Sexy::Image> make_cursor_name_image(const std::string& style, const std::string& name,
                                                    const TextImageResources& resources)
{
    // For the name "take" the key is "root/cursor_names/@take". Without a skin_text function the
    // text is empty, but an image is still attempted.
    const std::wstring text = resources.skin_text ? resources.skin_text("root/cursor_names/@" + name) : std::wstring();
    return make_text_image("root/gui/cursors/text/" + style, text, resources);
}

// The picture name in the spec is parsed but not used here. The tooltip is never null; it just has
// no content when the image could not be made.
std::shared_ptr<popcap::Tooltip> make_cursor_tooltip(const std::string& spec, const TextImageResources& resources)
{
    std::string style = "default", name = "none", image_name;
    parse_text_cursor_spec(spec, style, name, image_name);
    std::shared_ptr<Sexy::Image> image = make_cursor_name_image(style, name, resources);
    auto tooltip = std::make_shared<popcap::Tooltip>();
    if (image) {
        auto content = std::make_shared<popcap::StaticImage>();
        content->set_image(image);
        content->set_dimensions({image->mWidth, image->mHeight});
        tooltip->set_content(content);
    }
    return tooltip;
}

std::shared_ptr<Sexy::BaseCursorDrawer> make_cursor_drawer(const std::string& spec, const TextImageResources& resources,
                                                           TextCursorCache& cache)
{
    std::string style = "default", name = "none", image_name;
    parse_text_cursor_spec(spec, style, name, image_name);
    // The key is the whole spec, so specs that differ only in their picture each keep their own
    // text image. The reference stays valid because map entries do not move, and a null result is
    // tried again on the next call.
    std::shared_ptr<Sexy::Image>& text = cache.images[spec];
    if (!text)
        text = make_cursor_name_image(style, name, resources);
    if (!image_name.empty()) {
        // For the picture "hand" this reads layout "text_hand" and resource "cursors/hand". An
        // unknown key adds a default layout: zero offset and empty alignments, which puts the
        // text's top-left corner at the pointer.
        const TextCursorLayout layout = cache.layouts["text_" + image_name];
        const std::string id = "cursors/" + image_name;
        // A still picture wins over an animation with the same id; with neither, the centred text
        // cursor below is used.
        if (auto picture = resources.image ? resources.image(id) : nullptr)
            return std::make_shared<TextPointerCursorImageDrawer>(text, picture, layout.offset, layout.h_align,
                                                                  layout.v_align);
        if (auto animation = resources.animation ? resources.animation(id) : nullptr)
            return std::make_shared<TextPointerCursorImageDrawer>(text, animation, layout.offset, layout.h_align,
                                                                  layout.v_align);
    }
    return std::make_shared<TextCursorImageDrawer>(text);
}

TextImageResources text_image_resources(const std::shared_ptr<GameResources>& resources)
{
    TextImageResources from;
    if (resources) {
        // Each function holds its own shared pointer, so the resources live at least as long as
        // any copy of the returned struct.
        from.font = [resources](const std::string& id) { return resources->font(id); };
        from.image = [resources](const std::string& id) { return resources->image(id); };
        from.animation = [resources](const std::string& id) { return resources->animation(id); };
    }
    // The skin is looked up at each call, so it may be absent when this struct is built.
    from.skin_text = [](const std::string& key) {
        const popcap::Skin* skin = popcap::Skin::instance();
        return skin ? skin->value(key) : std::wstring();
    };
    return from;
}

} // namespace tovak::popcap_game::kr_engine
