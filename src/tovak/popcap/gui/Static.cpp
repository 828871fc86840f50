/*
 * Wraps spots in controls: a control supplies the size and the skin path, and its spot does the
 * drawing. The text and image controls load their look while being constructed and pass later
 * resizes on to the spot. A typing reveal keeps its own counters beside the text spot and copies
 * them into it at each update, so the owner has to keep calling the update for the text to appear.
 * Fonts that cannot be loaded are logged and the rest of the look is still applied.
 */
#include "tovak/popcap/gui/Static.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/ColorConversion.h"
#include "sexy/Flags.h"
#include "sexy/Font.h"
#include "sexy/Image.h"
#include "tovak/ExceptionText.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/SkinAccess.h"

namespace tovak::popcap {

struct BasicStatic::Impl {
    BasicStatic* owner;
};

BasicStatic::BasicStatic() : impl(std::make_unique<Impl>(Impl{this})) {}
BasicStatic::BasicStatic(const std::string& path, const std::string& manager_id)
    : Control(path, manager_id), impl(std::make_unique<Impl>(Impl{this}))
{}
BasicStatic::BasicStatic(Control* parent, const std::string& path, const std::string& manager_id)
    : Control(parent, path, manager_id), impl(std::make_unique<Impl>(Impl{this}))
{}
BasicStatic::~BasicStatic() = default;

void BasicStatic::set_mouse_transparent(bool on)
{
    // Both masks are assigned on each call, so switching off undoes an earlier on. Other flags
    // placed in these two masks are overwritten.
    Sexy::FlagsMod& mod = widget()->mWidgetFlagsMod;
    mod.mAddFlags = on ? 0 : Sexy::WIDGETFLAGS_ALLOW_MOUSE;
    mod.mRemoveFlags = on ? Sexy::WIDGETFLAGS_ALLOW_MOUSE : 0;
}

// The spot owns the text, font and colour; the other numbers describe the reveal. shown counts
// finished characters, fading is the size of the group being faded in, and elapsed and fraction
// tell how far that group has come.
struct StaticText::Impl {
    TextSpot spot;
    bool typing = false;
    int step = 0;
    int shown = 0;
    int fading = 0;
    float fraction = 0;
    float elapsed = 0;
    float period = 0;
    std::unique_ptr<PropertyControlHolder> holder; // in editable mode only
    std::shared_ptr<FontLoader> font_loader;
    StaticText* owner = nullptr;

    void load(const std::string& path);
    void load_editable(const std::string& path);
};

void StaticText::Impl::load_editable(const std::string& path)
{
    // The updaters below capture this object by raw pointer. The holder is a member declared after
    // the spot, so it is destroyed before the spot they write to.
    holder = std::make_unique<PropertyControlHolder>(owner, path, owner->widget()->manager_id);
    holder->value("font", "", properties::make_property_value_updater([this](const std::string& name) {
                      if (name.empty())
                          return;
                      try {
                          Skin* skin = Skin::instance();
                          // The loader given at construction takes precedence over the skin. With
                          // neither of them the font becomes null and the spot draws nothing.
                          std::shared_ptr<Sexy::Font> font = font_loader ? font_loader->load(name)
                                                             : skin      ? skin->id_font(name)
                                                                         : nullptr;
                          spot.set_font(std::move(font));
                      } catch (...) { // a name the skin does not hold leaves the font
                          if (auto s = logs::warning().stream())
                              s << "static text font \"" << name << "\": " << current_exception_text() << std::endl;
                      }
                  }));
    holder->color_value("color", Sexy::Color(0, 0, 0, 255),
                        std::make_shared<properties::PropertyValueUpdater<const Sexy::Color&>>(
                            [this](const Sexy::Color& c) { spot.set_color(c); }));
    const math::Dimensions2<int> size = holder->dimensions();
    spot.set_dimensions(size);
    owner->set_dimensions(size);
}

void StaticText::Impl::load(const std::string& path)
{
    if (editable_mode()) {
        load_editable(path); // no text in this mode
        return;
    }
    Skin* skin = Skin::instance();
    // Without a skin the control stays as constructed, with no text, font or size taken from the
    // path.
    if (!skin)
        return;
    const Skin::Pair size = skin->dimensions(path);
    spot.set_dimensions({size.x(), size.y()});
    owner->set_dimensions({size.x(), size.y()});
    spot.set_text(skin->value(path));
    try {
        const std::string id = skin->string_value(path + "/font", "id");
        if (font_loader) {
            // A loader gets the id as it stands. Without one the id is looked up as a font first,
            // and the font entry under the path is the second choice.
            spot.set_font(font_loader->load(id));
        } else {
            std::shared_ptr<Sexy::Font> font = skin->find_font(id);
            if (!font)
                font = skin->id_font(path + "/font");
            spot.set_font(font);
        }
    } catch (...) { // the spot keeps its font; text and colour still apply
        if (auto s = logs::warning().stream())
            s << "static text " << path << ": its font: " << current_exception_text() << std::endl;
    }
    spot.set_color(skin->color(path));
}

StaticText::StaticText() : impl(std::make_unique<Impl>()) { impl->owner = this; }
StaticText::StaticText(Control* parent)
    : BasicStatic(parent, "", lang_property_manager_id), impl(std::make_unique<Impl>())
{
    impl->owner = this;
}
StaticText::StaticText(Control* parent, const std::string& path, std::shared_ptr<FontLoader> loader)
    : BasicStatic(parent, path, lang_property_manager_id), impl(std::make_unique<Impl>())
{
    // The owner and the loader must be set before load runs, since it sizes the control through
    // the one and chooses the font source by the other.
    impl->owner = this;
    impl->font_loader = std::move(loader);
    if (!path.empty())
        impl->load(path);
}
StaticText::StaticText(const std::string& path)
    : BasicStatic(path, lang_property_manager_id), impl(std::make_unique<Impl>())
{
    impl->owner = this;
    if (!path.empty())
        impl->load(path);
}
StaticText::~StaticText() = default;

void StaticText::draw(Sexy::Graphics& g) { impl->spot.draw(&g); }
// Passes the requested size on unchanged; if it differs from the spot's, the spot drops its lines
// and wraps the text to the new width at the next draw.
void StaticText::on_resizing(math::Dimensions2<int>& d) { impl->spot.set_dimensions(d); }

void StaticText::set_text(const std::wstring& text)
{
    impl->spot.set_text(text);
    // The spot makes a new text fully visible, so a running reveal has to start over, or the whole
    // text would show until the next update. An equal text restarts the reveal as well.
    if (impl->typing)
        restart_typing();
}
const std::wstring& StaticText::text() const { return impl->spot.text(); }
void StaticText::set_font(std::shared_ptr<Sexy::Font> font) { impl->spot.set_font(std::move(font)); }
const std::shared_ptr<Sexy::Font>& StaticText::font() const { return impl->spot.font(); }
void StaticText::set_color(const Sexy::Color& color) { impl->spot.set_color(color); }
TextSpot& StaticText::spot() { return impl->spot; }

void StaticText::fit_to_text()
{
    // The control's width decides where lines break, so the spot takes it before measuring. A
    // control 200 wide whose wrapped text measures 180 by 40 ends, like its spot, at 180 by 40,
    // and a later call wraps within 180.
    impl->spot.set_dimensions(dimensions());
    impl->spot.fit_to_text();
    set_dimensions(impl->spot.dimensions());
}

void StaticText::set_typing(int step, float period)
{
    impl->step = step;
    impl->period = period;
    // Turning the reveal off leaves the counts in the spot as they are, so a half-typed text stays
    // half shown until finish_typing or a new text.
    impl->typing = is_typing_interval(period);
    if (impl->typing)
        restart_typing();
}

void StaticText::restart_typing()
{
    if (!impl->typing)
        return;
    impl->elapsed = 0;
    impl->fraction = 0;
    impl->shown = 0;
    // The first group fades in from the start: nothing is solid yet and the group begins with
    // factor 0, fully transparent.
    impl->fading = impl->step;
    impl->spot.set_visible_chars(0);
    impl->spot.set_fading_chars(impl->step, 0);
}

void StaticText::update_typing(float seconds)
{
    if (!impl->typing)
        return;
    // With a step of 3 and a period of 0.5, an update of 0.75 seconds after a restart makes three
    // characters solid and draws the next three at half their opacity.
    impl->fraction = advance_typing(seconds, impl->period, impl->step, impl->elapsed, impl->shown);
    impl->spot.set_visible_chars(impl->shown);
    impl->spot.set_fading_chars(impl->fading, impl->fraction);
}

// The reveal counts in whole groups and is not cut at the text's length, so shown can pass it: 4
// characters in groups of 3 end at 6. An empty text is done at once.
bool StaticText::is_typing_done() const { return impl->shown >= static_cast<int>(impl->spot.text().size()); }

// Leaves typing switched on, so a later set_text starts a new reveal.
void StaticText::finish_typing()
{
    impl->shown = static_cast<int>(impl->spot.text().size());
    impl->spot.set_visible_chars(impl->shown);
}

int StaticText::shown_count() const { return impl->shown; }
float StaticText::typing_fraction() const { return impl->fraction; }

struct StaticImage::Impl {
    StaticImage* owner;
    std::string path;
    ImageSpot spot;

    void load();
};

void StaticImage::Impl::load()
{
    if (path.empty())
        return;
    std::shared_ptr<Sexy::Image> image;
    if (Skin* skin = Skin::instance()) {
        // The string is tried as a skin path first and as an image id second; without a skin
        // instance the lookup goes through SkinAccess.
        image = skin->path_image(path);
        if (!image)
            image = skin->find_image_id(path);
    } else {
        image = SkinAccess::skin().find_image(path);
    }
    spot.set_image(std::move(image));
    // The spot covers the control's area, whatever the size of the image.
    spot.set_dimensions(owner->dimensions());
}

StaticImage::StaticImage() : BasicStatic("", lang_property_manager_id), impl(std::make_unique<Impl>())
{
    impl->owner = this;
}
StaticImage::StaticImage(const std::string& path, const std::string& manager_id)
    : BasicStatic(path, manager_id), impl(std::make_unique<Impl>())
{
    impl->owner = this;
    impl->path = path;
    impl->load();
}
StaticImage::StaticImage(Control* parent)
    : BasicStatic(parent, "", lang_property_manager_id), impl(std::make_unique<Impl>())
{
    impl->owner = this;
}
StaticImage::StaticImage(Control* parent, const std::string& path, const std::string& manager_id)
    : BasicStatic(parent, path, manager_id), impl(std::make_unique<Impl>())
{
    impl->owner = this;
    impl->path = path;
    impl->load();
}
StaticImage::~StaticImage() = default;

void StaticImage::draw(Sexy::Graphics& g)
{
    // The control's own drawing comes first, so the image lies on top of it.
    Control::draw(g);
    impl->spot.draw(&g);
}

void StaticImage::on_resized()
{
    Control::on_resized();
    impl->spot.set_dimensions(dimensions());
}

void StaticImage::set_path(const std::string& path)
{
    // Compares with the last path, not with the image shown, so repeating a path does not bring
    // its image back after set_image. An empty path is stored but keeps the present image.
    if (path == impl->path)
        return;
    impl->path = path;
    impl->load();
}
const std::string& StaticImage::path() const { return impl->path; }

void StaticImage::set_image(std::shared_ptr<Sexy::Image> image)
{
    // Passed as a copy because the image is still read below. Here the control takes the image's
    // size, unlike after loading by path; a null image leaves the size alone.
    impl->spot.set_image(image);
    if (image)
        set_dimensions({image->mWidth, image->mHeight});
}
const std::shared_ptr<Sexy::Image>& StaticImage::image() const { return impl->spot.image(); }
math::Dimensions2<int> StaticImage::image_size() const { return impl->spot.image_size(); }
void StaticImage::set_scale(float scale) { impl->spot.set_scale(scale); }
float StaticImage::scale() const { return impl->spot.scale(); }
void StaticImage::set_mirror(bool on) { impl->spot.set_mirror(on); }
bool StaticImage::mirror() const { return impl->spot.mirror(); }

} // namespace tovak::popcap
