/*
 * Makes the texts, spot panels, buttons and free drawings that scripts put on screen, and carries
 * the scripts' later changes to them. create_renderable() builds the object to show; the text,
 * panel and button wrappers keep a weak pointer to the latest one, so an edit never keeps it
 * alive. Session, dispatcher and resources are looked up through game_ when needed, and release()
 * clears that pointer, after which the lookups give null. The button wrapper also owns one control
 * that outlasts its renderables: the renderable puts it on screen at full alpha and otherwise
 * paints a snapshot of it. Free drawings go through a guarded copy of the script's function,
 * shifted to the renderable's position.
 */
#include "game/engine/scripting/LuaRenderableWrappers.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/objects/SceneObjectRenderableInterface.h"
#include "game/engine/scripting/LuaGraphicsWrapper.h"
#include "game/engine/support/SpotsPanelSceneObjectRenderable.h"
#include "game/engine/support/TextSceneObjectRenderable.h"
#include "game/gui/base/A3DButtonSpot.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/gui/base/TextButtonSpot.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"
#include "game/scripting/LuaMatching.h"
#include "game/scripting/LuaRectangle.h"
#include "game/scripting/TextUtilities.h"

#include "media/ExtendedMemoryImage.h"
#include "media/ImageDrawing.h"
#include "properties/Properties.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/SplitList.h"
#include "sexy/Graphics.h"
#include "tovak/ExceptionText.h"
#include "tovak/LogChannel.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextMarkup.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

const char* const dialog_button_path = "root/common/dialog/button";

// Null without a game or a session, so callers must check the result. The pointer leads into the
// session and must not be used after the session has gone.
logic::ActionDispatcher* dispatcher_of(logic::BaseGame* game)
{
    return game && game->session() ? &game->session()->actions_dispatcher() : nullptr;
}

// The result may be null, as it is once release() has cleared the wrapper's game_; set_font()
// checks for that, the others hand the null on to the loaders.
std::shared_ptr<GameResources> resources_of(logic::BaseGame* game)
{
    return game && game->session() ? game->session()->resources() : nullptr;
}

// Draws the function at its position; scale, colour, rotation and blend settings are not its.
class CallDrawFunctionRenderable : public SceneObjectRenderableInterface {
public:
    explicit CallDrawFunctionRenderable(LuaPrimitiveRenderableWrapper::DrawFunction draw) : draw_(std::move(draw)) {}

    // The function draws in its own coordinates: with the position at (30, 40), what it draws at
    // (0, 0) lands 30 to the right and 40 down from the current origin.
    void draw(Sexy::Graphics& g) override
    {
        if (!draw_)
            return;
        g.TranslateF(position_.x(), position_.y());
        LuaGraphicsWrapper graphics(g);
        draw_(graphics);
        // Undoes the shift by hand, as g is shared with whatever is drawn next. An exception from
        // draw_ would skip this line, so the function passed in must catch its own, as the one
        // built by LuaPrimitiveRenderableWrapper does.
        g.TranslateF(-position_.x(), -position_.y());
    }
    void set_x(float x) override { position_ = {x, position_.y()}; }
    void set_y(float y) override { position_ = {position_.x(), y}; }
    float x() const override { return position_.x(); }
    float y() const override { return position_.y(); }
    void set_position(const math::Point2<int>& p) override
    {
        set_position(math::Point2<float>(static_cast<float>(p.x()), static_cast<float>(p.y())));
    }
    void set_position(const math::Point2<float>& p) override { position_ = p; }
    // The alpha is only remembered for alpha(); draw() neither applies it nor passes it to the
    // function.
    void set_alpha(float alpha) override { alpha_ = alpha; }
    void set_color(const Sexy::Color&) override {}
    void set_angle(float, float, float) override {}
    void set_draw_mode(int) override {}
    void set_color_operation(int) override {}
    void set_alpha_operation(int) override {}
    math::Point2<int> int_position() const override { return math::round_point(position_); }
    math::Point2<float> position() const override { return position_; }
    // The extent of what the function draws is not known here, so the size is zero, and both hit
    // tests below refuse every point.
    math::Dimensions2<int> dimensions() override { return {0, 0}; }
    float alpha() const override { return alpha_; }
    Sexy::Color color() const override { return Sexy::Color(255, 255, 255, 255); }
    float scale() const override { return 1; }
    float angle() const override { return 0; }
    math::Point2<float> rotation_center() const override { return {0, 0}; }
    bool is_ready() override { return true; }
    bool hit_test(const math::Point2<int>&) override { return false; }
    bool hit_test_untransformed(const math::Point2<int>&) override { return false; }

private:
    LuaPrimitiveRenderableWrapper::DrawFunction draw_;
    math::Point2<float> position_{0, 0};
    float alpha_ = 1;
};

} // namespace

// Only horizontal names count here: "bottom" gives 0, just as an empty or misspelt name does. The
// same numbers serve the alignment of the lines and of the whole renderable.
int renderable_h_align(const std::string& name)
{
    if (name == "center")
        return 1;
    return name == "right" ? 2 : 0;
}

int renderable_v_align(const std::string& name)
{
    if (name == "center")
        return 1;
    return name == "bottom" ? 2 : 0;
}

// --- text ------------------------------------------------------------------------------------------

std::shared_ptr<SceneObjectRenderableInterface> LuaTextRenderableWrapper::create_renderable()
{
    // Every renderable gets a markup of its own, so nothing set on an earlier text carries over.
    // Moving text_ to the new one also means that the setters no longer reach a text made before.
    auto markup = std::make_shared<popcap::TextMarkup>();
    const std::shared_ptr<GameResources> resources = resources_of(game_);
    markup->set_font_loader(gui::GameResourcesFontLoader::create(resources));
    markup->set_image_loader(gui::GameResourcesImageLoader::create(resources));
    auto made = std::make_shared<TextSceneObjectRenderable>(std::move(markup), deep_level());
    text_ = made;
    return made;
}

logic::ActionDispatcher* LuaTextRenderableWrapper::actions_dispatcher() const { return dispatcher_of(game_); }

void LuaTextRenderableWrapper::release()
{
    // The base is released first, while game_ is still set and actions_dispatcher() can still
    // answer. With game_ cleared first, it would return null during that call.
    LuaRenderableWrapperBase::release();
    game_ = nullptr;
}

namespace {

// Runs the edit on the live text, then lets it lay the text out and draw it anew.
template <class Edit>
void edit_text(const std::weak_ptr<TextSceneObjectRenderable>& weak, Edit edit)
{
    // The lock keeps the text alive for the whole edit. If the text is gone, dead or without
    // markup, the edit is dropped silently and not stored for a later text.
    const std::shared_ptr<TextSceneObjectRenderable> text = weak.lock();
    if (!text || text->is_dead() || !text->text())
        return;
    edit(*text);
    text->drop_image();
}

} // namespace

void LuaTextRenderableWrapper::set_text_key(const std::string& key) { set_text_key(key, nullptr); }

void LuaTextRenderableWrapper::set_text_key(const std::string& key, const LuaMatching* matching)
{
    edit_text(text_, [&](TextSceneObjectRenderable& t) {
        // Without a skin there is nothing to look the key up in, and the text becomes empty rather
        // than keeping its former words. A null matching takes the plain value of the key;
        // otherwise the matching's table goes into the lookup.
        const popcap::Skin* skin = popcap::Skin::instance();
        if (!skin)
            t.text()->set_text(std::wstring());
        else
            t.text()->set_text(matching ? skin->text(key, matching->table()) : skin->value(key));
    });
}

void LuaTextRenderableWrapper::set_font(const std::string& id)
{
    // Without resources the font is set to null, not left as it was.
    const std::shared_ptr<GameResources> resources = resources_of(game_);
    edit_text(text_,
              [&](TextSceneObjectRenderable& t) { t.text()->set_font(resources ? resources->font(id) : nullptr); });
}

void LuaTextRenderableWrapper::set_text_color(int red, int green, int blue, int alpha)
{
    edit_text(text_, [&](TextSceneObjectRenderable& t) { t.text()->set_color(Sexy::Color(red, green, blue, alpha)); });
}

void LuaTextRenderableWrapper::set_max_width(unsigned width)
{
    edit_text(text_, [&](TextSceneObjectRenderable& t) { t.text()->set_max_width(static_cast<int>(width)); });
}

void LuaTextRenderableWrapper::set_line_offset(int offset)
{
    edit_text(text_, [&](TextSceneObjectRenderable& t) { t.text()->set_line_offset(offset); });
}

void LuaTextRenderableWrapper::set_lines_h_align(const std::string& name)
{
    // This goes to the markup inside the renderable, while set_h_align() goes to the renderable
    // itself; both use the same name codes.
    edit_text(text_, [&](TextSceneObjectRenderable& t) { t.text()->set_lines_alignment(renderable_h_align(name)); });
}

void LuaTextRenderableWrapper::set_h_align(const std::string& name)
{
    edit_text(text_, [&](TextSceneObjectRenderable& t) { t.set_horizontal_alignment(renderable_h_align(name)); });
}

void LuaTextRenderableWrapper::set_v_align(const std::string& name)
{
    edit_text(text_, [&](TextSceneObjectRenderable& t) { t.set_vertical_alignment(renderable_v_align(name)); });
}

void LuaTextRenderableWrapper::set_dimensions(const math::Dimensions2<int>& size)
{
    // Giving the text its own position again looks idle, but it must follow set_area(): whatever
    // set_position() works out from the area is then worked out with the new size.
    edit_text(text_, [&](TextSceneObjectRenderable& t) {
        t.set_area(size.width(), size.height());
        t.set_position(t.position());
    });
}

LuaRectangle LuaTextRenderableWrapper::bounding_box() const
{
    const std::shared_ptr<TextSceneObjectRenderable> text = text_.lock();
    if (!text || text->is_dead() || !text->text())
        return LuaRectangle(0, 0, 0, 0);
    // The position alone is not the corner of the text, as the renderable's offset comes on top.
    // With a position of (100, 50) and an offset of (-40, -10), the box starts at (60, 40). The
    // size is that of the markup, not of the area given to set_dimensions().
    const math::Point2<int> at = math::round_point(text->position());
    const math::Dimensions2<int> size = text->text()->dimensions();
    return LuaRectangle(static_cast<float>(at.x() + text->offset().x()),
                        static_cast<float>(at.y() + text->offset().y()), static_cast<float>(size.width()),
                        static_cast<float>(size.height()));
}

// --- spots panel -----------------------------------------------------------------------------------

std::shared_ptr<SceneObjectRenderableInterface> LuaSpotsPanelRenderableWrapper::create_renderable()
{
    // The name picks the property node: "score" reads "root/gui/lua_spots_panel/score". Two
    // wrappers with the same name therefore share one node and its settings.
    const std::shared_ptr<GameResources> resources = resources_of(game_);
    auto made = std::make_shared<SpotsPanelSceneObjectRenderable>(
        "root/gui/lua_spots_panel/" + name_, popcap::common_property_manager_id, deep_level(),
        gui::GameResourcesFontLoader::create(resources), gui::GameResourcesImageLoader::create(resources));
    panel_ = made;
    return made;
}

logic::ActionDispatcher* LuaSpotsPanelRenderableWrapper::actions_dispatcher() const { return dispatcher_of(game_); }

void LuaSpotsPanelRenderableWrapper::release()
{
    LuaRenderableWrapperBase::release();
    game_ = nullptr;
}

namespace {

// The panel's counterpart of edit_text(): an edit on a missing or dead panel is dropped, and any
// other ends in invalidate(), so the single setters need not call it.
template <class Edit>
void edit_panel(const std::weak_ptr<SpotsPanelSceneObjectRenderable>& weak, Edit edit)
{
    const std::shared_ptr<SpotsPanelSceneObjectRenderable> panel = weak.lock();
    if (!panel || panel->is_dead())
        return;
    edit(*panel);
    panel->invalidate();
}

} // namespace

void LuaSpotsPanelRenderableWrapper::set_text_key_for_spot(const std::string& spot, const std::string& key)
{
    edit_panel(panel_, [&](SpotsPanelSceneObjectRenderable& p) { p.set_text_key_for_spot(spot, key); });
}

void LuaSpotsPanelRenderableWrapper::set_h_align(const std::string& name)
{
    // The alignment is set first and the unchanged position given again after it, so that
    // set_position() runs with the new alignment. set_v_align() keeps the same order.
    edit_panel(panel_, [&](SpotsPanelSceneObjectRenderable& p) {
        p.set_horizontal_alignment(renderable_h_align(name));
        p.set_position(p.position());
    });
}

void LuaSpotsPanelRenderableWrapper::set_v_align(const std::string& name)
{
    edit_panel(panel_, [&](SpotsPanelSceneObjectRenderable& p) {
        p.set_vertical_alignment(renderable_v_align(name));
        p.set_position(p.position());
    });
}

void LuaSpotsPanelRenderableWrapper::set_dimensions(const math::Dimensions2<int>& size)
{
    edit_panel(panel_, [&](SpotsPanelSceneObjectRenderable& p) { p.set_area(size.width(), size.height()); });
}

// --- button ----------------------------------------------------------------------------------------

LuaButtonRenderableWrapper::ButtonRenderable::ButtonRenderable(std::weak_ptr<gui::ButtonWithSpots> control,
                                                               int control_layer, int priority,
                                                               logic::ActionDispatcher* dispatcher)
    : SceneObjectRenderable(nullptr, 0), control_(std::move(control)), control_layer_(control_layer),
      priority_(priority), dispatcher_(dispatcher)
{}

// The control goes on screen through an action that carries a plain pointer, so it must be taken
// off before it is destroyed. Without a dispatcher nothing happens; the control stays without a
// parent and update() tries again at its next call.
void LuaButtonRenderableWrapper::ButtonRenderable::attach_control(gui::ButtonWithSpots& control)
{
    if (dispatcher_)
        dispatcher_->dispatch(AttachControlAction(&control, control_layer_, priority_));
}

void LuaButtonRenderableWrapper::ButtonRenderable::update(float dt)
{
    // The base runs first, so that the test below sees the alpha as this step leaves it.
    SceneObjectRenderable::update(dt);
    const std::shared_ptr<gui::ButtonWithSpots> control = control_.lock();
    if (!control)
        return;
    // The switch between control and snapshot: at alpha 0.99 the control is taken off and draw()
    // paints the picture, at 1 the control is put back. The parent is checked so that a control
    // already on screen is not attached again at each update.
    if (alpha() < 1)
        control->remove_from_parent();
    else if (!control->parent())
        attach_control(*control);
}

void LuaButtonRenderableWrapper::ButtonRenderable::on_kill()
{
    // The control belongs to the wrapper and outlives this renderable, so without this it would
    // stay on screen after the kill.
    if (const std::shared_ptr<gui::ButtonWithSpots> control = control_.lock())
        control->remove_from_parent();
}

void LuaButtonRenderableWrapper::ButtonRenderable::draw(Sexy::Graphics& g)
{
    const std::shared_ptr<gui::ButtonWithSpots> control = control_.lock();
    if (!control)
        return;
    // The snapshot is made once and kept until drop_snapshot(), so a change to the spots shows in
    // it only after that call.
    if (!image()) {
        // Remembers whether the control was off screen, so that one attached just for the snapshot
        // is removed again below and one that was already on screen stays there.
        const bool attached_here = !control->parent();
        if (attached_here)
            attach_control(*control);
        const math::Dimensions2<int> size = control->dimensions();
        // A button without spots has size 0 by 0 and gets no snapshot. The image then stays null,
        // and the next draw tries again.
        if (size.width() > 0 && size.height() > 0) {
            auto snapshot = std::make_shared<Sexy::ExtendedMemoryImage>();
            snapshot->Create(size.width(), size.height());
            // All pixels start as 0, which is fully transparent, so the gaps between the spots let
            // the background through. The bits are written directly, hence the BitsChanged() after
            // it.
            std::fill(snapshot->GetBits(), snapshot->GetBits() + size.width() * size.height(), 0u);
            snapshot->BitsChanged();
            {
                Sexy::Graphics into(snapshot.get());
                // The spots need not begin at the control's origin. If they begin at (-5, 8), the
                // control is drawn at (5, -8), which brings their corner to pixel (0, 0) of the
                // snapshot.
                const math::Point2<int> spots = control->spots_position();
                control->draw_to(into, -spots.x(), -spots.y());
            }
            set_image(snapshot);
        }
        if (attached_here)
            control->remove_from_parent();
    }
    // A control with a parent is drawn by the screen itself; painting the snapshot as well would
    // show the button twice.
    if (control->parent() || !image())
        return;
    const math::Point2<int> at = math::round_point(position());
    popcap::draw_image_alpha(image().get(), &g, at.x(), at.y(), alpha(), 0);
}

void LuaButtonRenderableWrapper::ButtonRenderable::set_position(const math::Point2<float>& p)
{
    // Control and snapshot need different points. With p at (100, 50) and spots that begin at (-5,
    // 8), the control goes to (100, 50) and the snapshot to (95, 58). From then on position() of
    // this renderable gives the shifted point, so passing that back in here would add the offset a
    // second time.
    const std::shared_ptr<gui::ButtonWithSpots> control = control_.lock();
    const math::Point2<int> spots =
        control && !control->spots().empty() ? control->spots_position() : math::Point2<int>(0, 0);
    SceneObjectRenderable::set_position(
        math::Point2<float>(p.x() + static_cast<float>(spots.x()), p.y() + static_cast<float>(spots.y())));
    if (control)
        control->set_position(math::round_point(p));
}

math::Dimensions2<int> LuaButtonRenderableWrapper::ButtonRenderable::dimensions()
{
    const std::shared_ptr<gui::ButtonWithSpots> control = control_.lock();
    return control ? control->dimensions() : math::Dimensions2<int>(0, 0);
}

bool LuaButtonRenderableWrapper::ButtonRenderable::hit_test(const math::Point2<int>& point)
{
    const std::shared_ptr<gui::ButtonWithSpots> control = control_.lock();
    return control && control->hit_test(point);
}

LuaButtonRenderableWrapper::LuaButtonRenderableWrapper(logic::BaseGame* game, const std::string& path,
                                                       std::function<void()> on_click)
    : game_(game), path_(path),
      holder_(std::make_shared<popcap::PopCapPropertyHolder>(path, popcap::common_property_manager_id)),
      control_(std::make_shared<gui::ButtonWithSpots>())
{
    // The value read is thrown away; the call is made for what value() does with the path and the
    // default, so it is not a leftover.
    if (design_mode()) {
        popcap::PopCapPropertyHolder dialog(dialog_button_path, popcap::common_property_manager_id);
        (void)dialog.value("sound", popcap::Skin::data_path("sounds/dialog_button_%state%"));
    }
    // The dialogs' button settings stand behind the button's own.
    if (properties::Properties* node = holder_->properties())
        node->add_base(dialog_button_path);
    // The updater takes a plain pointer, so that holder_ does not add a second owner to the
    // control. This rests on the wrapper owning both.
    gui::ButtonWithSpots* control = control_.get();
    holder_->value("sound", "",
                   std::make_shared<properties::PropertyValueUpdater<const std::string&>>(
                       [control](const std::string& sound) { control->set_sound(sound); }));
    control_->use_manual_finger_cursor();
    // A failing click has shown its error; the next click tries again.
    control_->set_on_click([click = std::move(on_click)] {
        // The click function may be empty, and the button then does nothing. The catch keeps a
        // script error from travelling up into the code that reports the click.
        if (!click)
            return;
        try {
            click();
        } catch (...) {
            if (auto s = logs::error().stream())
                s << "a script button's click failed: " << current_exception_text() << std::endl;
        }
    });
    // Set up last, as rebuild_spots() works on the control, the path and the game, which are all
    // ready by now. The updater captures this, so it must not be called once the wrapper is gone.
    holder_->value("button_spots", "",
                   std::make_shared<properties::PropertyValueUpdater<const std::string&>>(
                       [this](const std::string& list) { rebuild_spots(list); }));
    if (properties::SelecterRegistry* registry = properties::selecter_registry(); registry && holder_->properties())
        properties::register_value_selecter(*registry, path, "button_spots",
                                            properties::make_strings_selecter("text; image"));
}

LuaButtonRenderableWrapper::~LuaButtonRenderableWrapper()
{
    // The screen holds only a plain pointer to the control, so the control has to leave its parent
    // before the wrapper lets go of it.
    detach();
    control_->remove_from_parent();
}

void LuaButtonRenderableWrapper::rebuild_spots(const std::string& list)
{
    // The list replaces the former spots instead of adding to them, so an empty list leaves a
    // button without any.
    control_->remove_spots();
    std::vector<std::string> names;
    split_list(names, list);
    const std::shared_ptr<GameResources> resources = resources_of(game_);
    auto fonts = gui::GameResourcesFontLoader::create(resources);
    auto images = gui::GameResourcesImageLoader::create(resources);
    auto animations = gui::GameResourcesAnimationLoader::create(resources);
    // With path_ "root/gui/play", the name "image_1" reads "root/gui/play/spots/image_1". Spots of
    // the same kind need different numbers, or they would share one node.
    const std::string base = path_ + "/spots/";
    for (const std::string& name : names) {
        const std::string kind = strip_number_suffix(name);
        const std::string path = base + name;
        // A name whose kind is none of the three is passed over without a message.
        if (kind == "text") {
            popcap::register_property_view(path, popcap::common_property_manager_id, "root/templates/gui/button/text");
            control_->add_spot(gui::TextButtonSpot::create(path, popcap::common_property_manager_id, fonts), 0);
        } else if (kind == "image") {
            popcap::register_property_view(path, popcap::common_property_manager_id, "root/templates/gui/button/image");
            (void)popcap::PopCapPropertyHolder(path, popcap::common_property_manager_id)
                .bool_value("common_resource", true);
            control_->add_spot(gui::ImageButtonSpot::create(path, popcap::common_property_manager_id, images), 0);
        } else if (kind == "animation") {
            popcap::register_property_view(path, popcap::common_property_manager_id,
                                           "root/templates/gui/button/animation");
            (void)popcap::PopCapPropertyHolder(path, popcap::common_property_manager_id)
                .bool_value("common_resource", true);
            control_->add_spot(gui::A3DButtonSpot::create(path, popcap::common_property_manager_id, animations), 0);
        }
    }
    // The size spans all spots: from (-5, 8) to (115, 48) it is 120 by 40. Without spots it is set
    // to zero outright, which also tells draw() to make no snapshot.
    if (control_->spots().empty()) {
        control_->set_dimensions(math::Dimensions2<int>(0, 0));
    } else {
        const math::Point2<int> from = control_->spots_position(), to = control_->spots_end_position();
        control_->set_dimensions(math::Dimensions2<int>(to.x() - from.x(), to.y() - from.y()));
    }
    // A live renderable still holds a picture of the old spots, and its offset came from where
    // they began. Both are renewed here; while the constructor runs there is no renderable yet and
    // this is skipped.
    if (const std::shared_ptr<ButtonRenderable> live = button_.lock()) {
        live->drop_snapshot();
        live->set_position(position());
    }
}

std::shared_ptr<SceneObjectRenderableInterface> LuaButtonRenderableWrapper::create_renderable()
{
    // Every renderable made here works on the same control. It also keeps the dispatcher of this
    // moment for good: one made without a session cannot put the control on screen later.
    auto made = std::make_shared<ButtonRenderable>(control_, control_layer_, priority_, actions_dispatcher());
    made->set_position(position());
    button_ = made;
    return made;
}

logic::ActionDispatcher* LuaButtonRenderableWrapper::actions_dispatcher() const { return dispatcher_of(game_); }

void LuaButtonRenderableWrapper::release()
{
    LuaRenderableWrapperBase::release();
    control_->remove_from_parent();
    // Lets go of the script function held by the click handler, so that a control which outlasts
    // the release no longer calls into the script.
    control_->set_on_click(nullptr);
    // The spots' pictures belong to the game's resources, which may go before a script that keeps
    // the button.
    control_->remove_spots();
    game_ = nullptr;
}

// --- drawing ---------------------------------------------------------------------------------------

LuaPrimitiveRenderableWrapper::LuaPrimitiveRenderableWrapper(logic::ActionDispatcher* dispatcher, DrawFunction draw)
    : dispatcher_(dispatcher)
{
    // A failing drawing has shown its error and is not called again.
    auto failed = std::make_shared<bool>(false);
    // The flag is shared because std::function is copied into each renderable: one failure then
    // stops the drawing in all of them, where a plain bool would be separate in each copy. Without
    // a draw function draw_ stays empty and the renderable draws nothing.
    if (draw)
        draw_ = [draw = std::move(draw), failed](LuaGraphicsWrapper& graphics) {
            if (*failed)
                return;
            try {
                draw(graphics);
            } catch (...) {
                *failed = true;
                // The flag is already set at this point, so the drawing stays off even if writing
                // the message fails.
                if (auto s = logs::error().stream())
                    s << "a script drawing failed and is not called again: " << current_exception_text() << std::endl;
            }
        };
}

std::shared_ptr<SceneObjectRenderableInterface> LuaPrimitiveRenderableWrapper::create_renderable()
{
    // The renderable receives its own copy of the guarded function and does not depend on the
    // wrapper afterwards.
    return std::make_shared<CallDrawFunctionRenderable>(draw_);
}

void LuaPrimitiveRenderableWrapper::release()
{
    LuaRenderableWrapperBase::release();
    dispatcher_ = nullptr;
    // Frees this wrapper's copy only; renderables made earlier keep theirs. One made after the
    // release gets an empty function and draws nothing.
    draw_ = nullptr;
}

} // namespace tovak::popcap_game::kr_engine
