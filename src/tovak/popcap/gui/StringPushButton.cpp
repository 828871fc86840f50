/*
 * Draws a text button from images prepared in advance: each change of label, font, colour or scale
 * renders the label into one image per state, and painting only copies one of them. Selection and
 * activation events move a pointer between these images, while the disabled image is chosen at
 * painting time. Rendering needs a font and a label with some width, so a button without them has
 * nothing to draw. The control's size follows the rendered label.
 */
#include "tovak/popcap/gui/StringPushButton.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include "media/ExtendedMemoryImage.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/Exception.h"
#include "tovak/TextUsageLog.h"
#include "tovak/popcap/gui/Skin.h"

namespace tovak::popcap {

struct StringPushButton::Impl {
    std::unique_ptr<Sexy::MemoryImage> normal, active, selected, disabled;
    // Points into one of the four images above without owning it, so it must be set again whenever
    // they are replaced.
    Sexy::MemoryImage* current = nullptr;
    std::shared_ptr<Sexy::Font> font, active_font, selected_font, disabled_font;
    Sexy::Color normal_color{0, 0, 0, 255};
    Sexy::Color active_color{0, 0, 0, 255};
    Sexy::Color selected_color{255, 255, 255, 255};
    Sexy::Color disabled_color{0, 0, 0, 255};
    float on_select_scale = 0.95f;
    std::wstring label;
    StringPushButton* owner = nullptr;

    void render();
    void load_style(const std::string& path);
};

namespace {

// Images the renderer can draw (it takes only extended memory images).
std::unique_ptr<Sexy::MemoryImage> blank_image(int w, int h)
{
    auto image = std::make_unique<Sexy::ExtendedMemoryImage>();
    image->Create(w, h);
    return image;
}

std::unique_ptr<Sexy::MemoryImage> label_image(int w, int h, const std::shared_ptr<Sexy::Font>& font,
                                               const std::wstring& label, const Sexy::Color& color)
{
    std::unique_ptr<Sexy::MemoryImage> image = blank_image(w, h);
    Sexy::Graphics g(image.get());
    // The text is placed by its baseline, so starting at the ascent puts its top at the image's
    // top edge.
    font->DrawString(&g, 0, font->GetAscent(), label, color, Sexy::Rect());
    return image;
}

std::shared_ptr<Sexy::Font> optional_font(Skin& skin, const std::string& path) { return skin.find_font(path); }

} // namespace

void StringPushButton::Impl::render()
{
    if (!font)
        return;
    // The normal font gives the size for every state, which keeps the button from changing size as
    // states change. A larger font for another state is cut at the image's edges.
    const int w = font->StringWidth(label), h = font->GetHeight();
    // A label without width rebuilds nothing: images and size from an earlier rendering stay in
    // use.
    if (w == 0 || h == 0)
        return;
    normal = label_image(w, h, font, label, normal_color);
    active = label_image(w, h, active_font ? active_font : font, label, active_color);
    disabled = label_image(w, h, disabled_font ? disabled_font : font, label, disabled_color);
    std::unique_ptr<Sexy::MemoryImage> face =
        selected_font ? label_image(w, h, selected_font, label, selected_color) : blank_image(w, h);
    // Without a font of its own the selected state reuses the active picture, so the selected
    // colour matters only when a selected font is set.
    if (!selected_font) {
        Sexy::Graphics g(face.get());
        g.DrawImage(active.get(), 0, 0);
    }
    selected = blank_image(w, h);
    {
        // Scaled about the centre; drawn with normal blending.
        Sexy::Graphics g(selected.get());
        const float s = on_select_scale;
        // Adding 0.5 rounds to the nearest pixel. For 100 by 20 at 0.95 the copy is 95 by 19 and
        // starts at (2, 0), as the halves are cut to whole pixels. A scale above 1 makes the
        // offsets negative and the edges are cut off.
        const int sw = static_cast<int>(w * s + 0.5f), sh = static_cast<int>(h * s + 0.5f);
        g.DrawImage(face.get(), Sexy::Rect((w - sw) / 2, (h - sh) / 2, sw, sh), Sexy::Rect(0, 0, w, h));
    }
    owner->set_dimensions({normal->mWidth, normal->mHeight});
    // The image pointed to before has just been destroyed. The button returns to its normal
    // picture here, even if it is active or selected, until its next state event.
    current = normal.get();
    owner->request_redraw();
}

// Writes the fields directly and renders nothing, so the caller renders once afterwards. The main
// font is required; the active and disabled fonts may be null, and rendering then uses the main
// one. The label is the value of the path itself, while apply_style reads the label attribute.
void StringPushButton::Impl::load_style(const std::string& path)
{
    Skin* skin = Skin::instance();
    if (!skin)
        throw Exception("Font resource not found: " + path + "/font");
    font = skin->font(path + "/font");
    active_font = optional_font(*skin, path + "/active_font");
    disabled_font = optional_font(*skin, path + "/disabled_font");
    normal_color = skin->color(path + "/normal");
    active_color = skin->color(path + "/active");
    disabled_color = skin->color(path + "/disabled");
    if (skin->has_value(path, "on_select_scale"))
        on_select_scale = skin->float_value(path, "on_select_scale", on_select_scale);
    label = skin->value(path);
}

// Nothing is drawn until both a font and a label have been set.
StringPushButton::StringPushButton(Control* parent)
    : BasicButton(parent, "", lang_property_manager_id), impl(std::make_unique<Impl>())
{
    impl->owner = this;
    use_manual_finger_cursor();
}

StringPushButton::StringPushButton(Control* parent, const std::string& path)
    : BasicButton(parent, path, lang_property_manager_id), impl(std::make_unique<Impl>())
{
    impl->owner = this;
    use_manual_finger_cursor();
    impl->load_style(path);
    impl->render();
}

StringPushButton::StringPushButton(Control* parent, const std::string& path, const std::string& style_path)
    : BasicButton(parent, path, lang_property_manager_id), impl(std::make_unique<Impl>())
{
    impl->owner = this;
    use_manual_finger_cursor();
    apply_style(path, style_path);
}

StringPushButton::StringPushButton(Control* parent, const std::string& path, const std::string& style_path,
                                   const std::string& label_path)
    : StringPushButton(parent, path, style_path)
{
    // The delegated constructor has already rendered the label found under path; this one replaces
    // it, and the size is worked out again.
    if (Skin* skin = Skin::instance())
        set_label(skin->value(label_path + "/@label"));
}

StringPushButton::~StringPushButton() = default;

// Position and label come from path, and fonts, colours and scale from style_path. Each setter
// renders on its own, but during construction the label is still empty, so the real rendering
// happens at the last call, which sets the label. On a button that already has a label, each step
// renders again.
void StringPushButton::apply_style(const std::string& path, const std::string& style_path)
{
    Skin* skin = Skin::instance();
    if (!skin)
        throw Exception("Font resource not found: " + style_path + "/font");
    const Skin::Pair p = skin->position(path);
    set_position({p.x(), p.y()});
    set_font(skin->font(style_path + "/font"));
    set_active_font(optional_font(*skin, style_path + "/active_font"));
    set_disabled_font(optional_font(*skin, style_path + "/disabled_font"));
    set_color(skin->color(style_path + "/normal"));
    set_active_color(skin->color(style_path + "/active"));
    set_disabled_color(skin->color(style_path + "/disabled"));
    if (skin->has_value(style_path, "on_select_scale"))
        set_on_select_scale(skin->float_value(style_path, "on_select_scale", impl->on_select_scale));
    set_label(skin->value(path + "/@label"));
}

void StringPushButton::draw(Sexy::Graphics& g)
{
    // Enabled state is asked for at each draw, so disabling needs no change of the current
    // pointer. Before the first rendering both pointers are null and nothing is drawn.
    Sexy::MemoryImage* image = !is_enabled() && impl->disabled ? impl->disabled.get() : impl->current;
    if (image)
        g.DrawImage(image, 0, 0);
}

void StringPushButton::on_selected()
{
    BasicButton::on_selected();
    impl->current = impl->selected.get();
    request_redraw();
}
void StringPushButton::on_deselected()
{
    BasicButton::on_deselected();
    // A button released while still active goes back to its active picture, otherwise to the
    // normal one.
    impl->current = is_active() ? impl->active.get() : impl->normal.get();
    request_redraw();
}
void StringPushButton::on_activated()
{
    BasicButton::on_activated();
    // Selection wins over activation, so a button activated again while selected shows the
    // selected picture.
    impl->current = is_selected() ? impl->selected.get() : impl->active.get();
    request_redraw();
}
void StringPushButton::on_deactivated()
{
    BasicButton::on_deactivated();
    // Falls back to the normal picture even if the button is still selected.
    impl->current = impl->normal.get();
    request_redraw();
}

// Defines the font setters: take the pointer by value, move it into the field and render all
// states again. A null main font stops rendering and leaves the old images; a null state font
// selects the fallback.
#define SETTER(name, member, type)                                                                                     \
    void StringPushButton::name(type value)                                                                            \
    {                                                                                                                  \
        impl->member = std::move(value);                                                                               \
        impl->render();                                                                                                \
    }
SETTER(set_font, font, std::shared_ptr<Sexy::Font>)
SETTER(set_active_font, active_font, std::shared_ptr<Sexy::Font>)
SETTER(set_selected_font, selected_font, std::shared_ptr<Sexy::Font>)
SETTER(set_disabled_font, disabled_font, std::shared_ptr<Sexy::Font>)
#undef SETTER

void StringPushButton::set_color(const Sexy::Color& color)
{
    impl->normal_color = color;
    impl->render();
}
void StringPushButton::set_active_color(const Sexy::Color& color)
{
    impl->active_color = color;
    impl->render();
}
void StringPushButton::set_selected_color(const Sexy::Color& color)
{
    impl->selected_color = color;
    impl->render();
}
void StringPushButton::set_disabled_color(const Sexy::Color& color)
{
    impl->disabled_color = color;
    impl->render();
}
void StringPushButton::set_on_select_scale(float scale)
{
    impl->on_select_scale = scale;
    impl->render();
}
void StringPushButton::set_label(const std::wstring& label)
{
    // Notes the label in the usage log even when no font is set and nothing can be rendered yet.
    TextUsageLog::instance().note_text(label);
    impl->label = label;
    impl->render();
}

// The button keeps ownership, and the next successful rendering destroys the image, so callers
// must not hold the pointer across a setter.
const Sexy::MemoryImage* StringPushButton::current_image() const { return impl->current; }
const Sexy::MemoryImage* StringPushButton::state_image(int state) const
{
    // The numbers follow the order in which the images are declared; null comes back for other
    // numbers and before the first rendering.
    switch (state) {
    case 0: return impl->normal.get();
    case 1: return impl->active.get();
    case 2: return impl->selected.get();
    case 3: return impl->disabled.get();
    default: return nullptr;
    }
}

} // namespace tovak::popcap
