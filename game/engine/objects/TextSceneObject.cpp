/*
 * Shows text from the skin as a scene object. TextSceneObject holds the markup and the alignment,
 * a text renderable draws them, and a thin adapter presents that renderable to the scene. on_start
 * makes the property holders and a new markup, then reads the text settings; most of them also
 * have updaters that write later changes into the markup or renderable and refresh it. detach
 * drops the markup and the holders, so text can be set only between the two.
 */
#include "game/engine/objects/TextSceneObject.h"

#include "game/engine/objects/objects_local.h"
#include "game/engine/support/TextSceneObjectRenderable.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextMarkup.h"

namespace tovak::popcap_game::kr_engine {

// Adapter that gives the text renderable the scene-object interface. Position, alpha, size,
// drawing and hit tests are passed on; colour, angle and draw modes are ignored, and their getters
// return fixed neutral values.
class TextObjectRenderable : public SceneObjectRenderableInterface {
public:
    explicit TextObjectRenderable(std::shared_ptr<TextSceneObjectRenderable> text) : text_(std::move(text))
    {
        // The adapter has a depth level of its own, so it copies the text's once, here.
        set_deep_level(text_->deep_level());
    }
    const std::shared_ptr<TextSceneObjectRenderable>& text() const { return text_; }

    void update(float dt) override { text_->update(dt); }
    void draw(Sexy::Graphics& g) override { text_->draw(g); }
    void set_x(float x) override { text_->set_x(x); }
    void set_y(float y) override { text_->set_y(y); }
    float x() const override { return text_->x(); }
    float y() const override { return text_->y(); }
    void set_position(const math::Point2<int>& p) override
    {
        text_->set_position(math::Point2<float>(float(p.x()), float(p.y())));
    }
    void set_position(const math::Point2<float>& p) override { text_->set_position(p); }
    void set_alpha(float alpha) override { text_->set_alpha(alpha); }
    // The text's colour comes from the markup, which on_start fills from the language properties.
    void set_color(const Sexy::Color&) override {}
    void set_angle(float, float, float) override {}
    void set_draw_mode(int) override {}
    void set_color_operation(int) override {}
    void set_alpha_operation(int) override {}
    math::Point2<int> int_position() const override
    {
        // The text keeps a fractional position; rounding happens only for callers that want whole
        // pixels.
        const math::Point2<float> p = text_->position();
        return {round_half_away(p.x()), round_half_away(p.y())};
    }
    math::Point2<float> position() const override { return text_->position(); }
    math::Dimensions2<int> dimensions() override { return text_->dimensions(); }
    float alpha() const override { return text_->alpha(); }
    Sexy::Color color() const override { return Sexy::Color(255, 255, 255, 255); }
    float scale() const override { return 1; }
    float angle() const override { return 0; }
    math::Point2<float> rotation_center() const override { return {}; }
    bool is_ready() override { return true; }
    bool hit_test(const math::Point2<int>& p) override { return text_->hit_test(p); }
    // Scale is fixed at 1 and angle at 0, so there is no transform to undo and both tests pass the
    // point on unchanged.
    bool hit_test_untransformed(const math::Point2<int>& p) override { return text_->hit_test(p); }

private:
    std::shared_ptr<TextSceneObjectRenderable> text_;
};

// The cell holds a pointer back to this object; updaters keep weak references to it, so they do
// not prolong the object's life.
TextSceneObject::TextSceneObject() : text_self_(std::make_shared<TextSceneObject*>(this)) {}

TextSceneObject::TextSceneObject(const std::string& name, int deep_level)
    : MaterialSceneObject(name, deep_level), text_self_(std::make_shared<TextSceneObject*>(this))
{}

// Emptied by hand because an updater that has locked the cell keeps it alive past this object; it
// then finds null.
TextSceneObject::~TextSceneObject() { *text_self_ = nullptr; }

// Text other than "center" and "right", an empty one included, counts as left (0).
int TextSceneObject::h_align_code(const std::string& text) { return text == "center" ? 1 : text == "right" ? 2 : 0; }

int TextSceneObject::v_align_code(const std::string& text) { return text == "center" ? 1 : text == "bottom" ? 2 : 0; }

void TextSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(0);
    // The text, its key and the alignments are not written; on_start reads them from the data
    // again.
    MaterialSceneObject::save(out);
}

void TextSceneObject::load(io::IStream& in)
{
    int32_t ignored = 0;
    // The number is taken off the stream to keep in step with save; its value is not used.
    in.read_i32_le(ignored);
    MaterialSceneObject::load(in);
}

// Needed after a change to the markup or alignment. The renderable is held weakly, so with none
// alive this does nothing.
void TextSceneObject::refresh_renderable()
{
    if (auto r = text_renderable_.lock())
        r->drop_image();
}

void TextSceneObject::set_text(const std::wstring& text)
{
    // Before on_start and after detach there is no markup, and the text is dropped rather than
    // kept for later.
    if (markup_)
        markup_->set_text(text);
    refresh_renderable();
}

void TextSceneObject::set_text_key(const std::string& key) { set_text_key(key, {}); }

void TextSceneObject::set_text_key(const std::string& key, const std::map<std::wstring, std::wstring>& matching)
{
    // The key is looked up once and not remembered. With no skin the text becomes empty.
    set_text(replace_matching_keys(popcap::Skin::instance() ? popcap::Skin::instance()->value(key) : std::wstring(),
                                   matching));
}

std::wstring TextSceneObject::replace_matching_keys(std::wstring text,
                                                    const std::map<std::wstring, std::wstring>& matching)
{
    // Pairs are applied in the map's key order, each over the result of the one before: with a to
    // b and b to c, the text "a" ends as "c".
    for (const auto& [from, to] : matching) {
        // An empty key would be found at each position again and again, and the loop below would
        // not end.
        if (from.empty())
            continue;
        // The search goes on behind the inserted text, so a value containing its own key is not
        // replaced again: x to xx turns "x-x" into "xx-x", resumes at 2 and ends with "xx-xx".
        for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

RenderableSceneObject::Renderable TextSceneObject::create_renderable(const std::shared_ptr<ObjectResources>&)
{
    // Covers a renderable asked for before on_start has made the markup.
    if (!markup_)
        markup_ = std::make_shared<popcap::TextMarkup>();
    auto r = std::make_shared<TextSceneObjectRenderable>(markup_, deep_level());
    r->set_horizontal_alignment(h_align_);
    r->set_vertical_alignment(v_align_);
    // Only weak references are kept to both renderables; the returned adapter owns the text one,
    // so the updaters stop reaching it once the adapter is released.
    text_renderable_ = r;
    auto holder = std::make_shared<TextObjectRenderable>(r);
    holder_renderable_ = holder;
    return holder;
}

void TextSceneObject::on_start()
{
    const std::string path = node_path() + "/text";
    const std::string manager = properties() ? properties()->manager_id() : scene_name();
    text_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(path, manager);
    text_holder_->bool_value("common_resources", false);
    // In place before the parent's on_start, so a renderable created during that call shares the
    // markup filled below.
    markup_ = std::make_shared<popcap::TextMarkup>();
    MaterialSceneObject::on_start();
    std::weak_ptr<TextSceneObject*> self = text_self_;
    // Wraps a setter so that it runs only while the object lives and is followed by a refresh. The
    // locked cell stays held for the whole call.
    auto with = [self](auto fn) {
        return [self, fn](auto value) {
            if (auto cell = self.lock(); cell && *cell) {
                fn(**cell, value);
                (*cell)->refresh_renderable();
            }
        };
    };
    // Outside design mode the area does not follow the "dimensions" property through this updater.
    if (in_design_mode() && properties())
        properties()->dimensions_value(
            "dimensions", math::Dimensions2<int>(1, 1),
            properties::make_dimensions_updater(with([](TextSceneObject& t, const math::Dimensions2<int>& d) {
                if (auto r = t.text_renderable_.lock())
                    r->set_area(d.width(), d.height());
            })));
    lang_text_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(path, popcap::lang_property_manager_id);
    // Returning here also skips the updaters below and the alignment and position handed to the
    // renderable at the end.
    if (!text_holder_->properties())
        return; // no "/text" node: no text
    // Capturing by reference works because text_updater is called only within on_start; the
    // updaters it returns carry their own copies of fn and the weak cell.
    auto text_updater = [&](std::function<void(TextSceneObject&, const std::string&)> fn) {
        return properties::make_property_value_updater(
            with([fn](TextSceneObject& t, const std::string& v) { fn(t, v); }));
    };
    // The returned value is not used, so the updater is the only way from this property to the
    // markup; max_width below uses both.
    text_holder_->value("text_key", "", text_updater([](TextSceneObject& t, const std::string& key) {
                            if (t.markup_)
                                t.markup_->set_text(popcap::Skin::instance() ? popcap::Skin::instance()->value(key)
                                                                             : std::wstring());
                        }));
    markup_->set_max_width(text_holder_->int_value(
        "max_width", 1024,
        std::make_shared<properties::PropertyValueUpdater<int32_t>>(with([](TextSceneObject& t, int32_t w) {
            if (t.markup_)
                t.markup_->set_max_width(w);
        }))));
    // This one aligns the lines within the markup, while h_align and v_align go to the renderable.
    text_holder_->value("lines_h_align", "left", text_updater([](TextSceneObject& t, const std::string& v) {
                            if (t.markup_)
                                t.markup_->set_lines_alignment(h_align_code(v));
                        }));
    text_holder_->value("h_align", "left", text_updater([](TextSceneObject& t, const std::string& v) {
                            // Stored as well as passed on, so that a renderable created later
                            // starts with the same alignment.
                            t.h_align_ = h_align_code(v);
                            if (auto r = t.text_renderable_.lock())
                                r->set_horizontal_alignment(t.h_align_);
                        }));
    text_holder_->value("v_align", "top", text_updater([](TextSceneObject& t, const std::string& v) {
                            t.v_align_ = v_align_code(v);
                            if (auto r = t.text_renderable_.lock())
                                r->set_vertical_alignment(t.v_align_);
                        }));
    if (lang_text_holder_->properties()) {
        lang_text_holder_->value("font", "", text_updater([](TextSceneObject& t, const std::string& id) {
                                     // An empty font id, or a missing skin, leaves the markup's
                                     // font as it is.
                                     if (t.markup_ && popcap::Skin::instance() && !id.empty())
                                         t.markup_->set_font(popcap::Skin::instance()->find_font(id));
                                 }));
        // Colour and line offset have no updaters, so changes to them show at the next start.
        const Sexy::Color color = lang_text_holder_->color_value("color", Sexy::Color(255, 255, 255, 255));
        markup_->set_color(color);
        markup_->set_line_offset(lang_text_holder_->int_value("line_offset", 0));
    }
    // A renderable that already exists was given the alignments held at its creation, so the
    // values just read are handed to it here.
    if (auto r = text_renderable_.lock()) {
        r->set_horizontal_alignment(h_align_);
        r->set_vertical_alignment(v_align_);
        r->set_position(position_f());
    }
}

void TextSceneObject::detach()
{
    MaterialSceneObject::detach();
    lang_text_holder_.reset();
    text_holder_.reset();
    // From here on the updaters find markup_ null, which is why each of them that uses it tests it
    // first.
    markup_.reset();
}

} // namespace tovak::popcap_game::kr_engine
