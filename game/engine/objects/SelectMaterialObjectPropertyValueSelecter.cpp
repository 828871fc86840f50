/*
 * Lets a designer pick scene objects by pointing at them on a control laid over the game window,
 * and turns the choice into a text of names. begin_edit builds the overlay from the current scene
 * and the old text; mouse and key events then change the hovered object, the selected set and two
 * flags. The caller learns of the outcome by polling is_accepted and poll_dismissed. edited_value
 * has to be read before end_edit, because the text is made from the overlay's selection. Hovering
 * alters the object's own picture in the running scene, so it must be restored when the hover
 * ends.
 */
#include "game/engine/objects/SelectMaterialObjectPropertyValueSelecter.h"

#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneObjectOrder.h"
#include "game/engine/objects/objects_local.h"
#include "game/logic/GameStat.h"
#include "game/logic/ObjectTree.h"

#include "properties/popcap/PopCapVisualHoldersManager.h"
#include "resources/SysFontCache.h"
#include "sexy/Graphics.h"
#include "sexy/SysFont.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <algorithm>
#include <climits>

namespace tovak::popcap_game::kr_engine {

namespace {

constexpr int key_enter = 13;
constexpr int key_escape = 27;
constexpr int lift_margin = 3;

// Splits at semicolons, trims blanks around each name and drops empty pieces: "door; ; key " gives
// "door" and "key".
std::vector<std::string> names_of(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    // At the last piece end is text.size(), so start becomes size + 1 and the loop stops. An empty
    // text takes one turn and yields nothing.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(';', start), text.size());
        std::string name = text.substr(start, end - start);
        const size_t a = name.find_first_not_of(" \t\r\n");
        if (a != std::string::npos)
            out.push_back(name.substr(a, name.find_last_not_of(" \t\r\n") - a + 1));
        start = end + 1;
    }
    return out;
}

// The object's bounds: its position and its picture's size (its own size without a picture).
void outline(Sexy::Graphics& g, const RenderableSceneObject& o, const Sexy::Color& color)
{
    g.SetColor(color);
    const int x = o.position().x(), y = o.position().y();
    math::Dimensions2<int> size = o.dimensions();
    if (o.renderable() && o.renderable()->dimensions().width() > 0)
        size = o.renderable()->dimensions();
    // At least one pixel each way, so an object of size zero still shows a dot. The far edges are
    // inclusive: x 10 and width 5 put the right edge in column 14.
    const int w = std::max(1, size.width()), h = std::max(1, size.height());
    g.FillRect(x, y, w, 1);
    g.FillRect(x, y + h - 1, w, 1);
    g.FillRect(x, y, 1, h);
    g.FillRect(x + w - 1, y, 1, h);
}

} // namespace

// The overlay

SelectMaterialObjectPropertyValueSelecter::ObjectSelecterControl::ObjectSelecterControl(logic::BaseScene& scene,
                                                                                        const std::string& text,
                                                                                        bool multiple)
    : multiple_(multiple)
{
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto o = std::dynamic_pointer_cast<RenderableSceneObject>(scene.object_at(unsigned(i))))
            candidates_.push_back(o);
    // The order decides which object wins where several overlap, since hover and the name search
    // below both take the first match. The stable sort keeps scene order among equals.
    std::stable_sort(candidates_.begin(), candidates_.end(), SceneObjectOrder(false));
    for (const std::string& name : names_of(text))
        for (const Object& o : candidates_)
            if (o->name() == name) {
                selected_.insert(o);
                // Of several objects with the same name only the first in sorted order starts
                // selected. A name without an object is dropped and will be missing from value().
                break;
            }
}

SelectMaterialObjectPropertyValueSelecter::ObjectSelecterControl::~ObjectSelecterControl()
{
    // The overlay can close while an object is still lifted, for instance after Escape; without
    // this the picture would stay enlarged in the game.
    if (Object o = hovered_.lock())
        restore(*o);
}

popcap::EventInterest
SelectMaterialObjectPropertyValueSelecter::ObjectSelecterControl::wants_event(const popcap::events::Event&)
{
    return {true, false};
}

// Enlarges the picture by lift_margin on the left and right and moves it up and left by the same
// margin. A width of 100 gives a scale of 106 / 100 = 1.06; the height uses the same factor, so it
// grows in proportion and not by a fixed margin.
void SelectMaterialObjectPropertyValueSelecter::ObjectSelecterControl::lift(RenderableSceneObject& o)
{
    const auto& r = o.renderable();
    if (!r)
        return;
    // The picture's width (an object's own size may be only its click area).
    const int picture = r->dimensions().width();
    // The floor of 1 keeps the division below from dividing by zero.
    const int w = std::max(1, picture > 0 ? picture : o.dimensions().width());
    const float k = float(w + 2 * lift_margin) / float(w);
    r->set_scale(k, k);
    r->set_position(math::Point2<int>(o.position().x() - lift_margin, o.position().y() - lift_margin));
    r->set_deep_level(INT_MAX);
}

// Undoes lift without any saved state: position and depth are taken from the object itself, and 1
// is the resting scale. Calling it again changes nothing more.
void SelectMaterialObjectPropertyValueSelecter::ObjectSelecterControl::restore(RenderableSceneObject& o)
{
    const auto& r = o.renderable();
    if (!r)
        return;
    r->set_scale(1, 1);
    r->set_position(o.position_f());
    r->set_deep_level(o.deep_level());
}

void SelectMaterialObjectPropertyValueSelecter::ObjectSelecterControl::hover(const math::Point2<int>& point)
{
    // Objects that left their scene meanwhile are no longer offered.
    candidates_.erase(
        std::remove_if(candidates_.begin(), candidates_.end(), [](const Object& o) { return !o->owner(); }),
        candidates_.end());
    Object found;
    for (const Object& o : candidates_)
        if (o->is_visible() && o->renderable() && o->renderable()->hit_test(point)) {
            found = o;
            break;
        }
    // The old object is restored before the new one is lifted, and nothing is touched while the
    // pointer stays on the same object. If the erase above dropped the last reference, the lock
    // gives null and there is nothing to restore.
    Object previous = hovered_.lock();
    if (previous && previous != found)
        restore(*previous);
    if (found && found != previous)
        lift(*found);
    hovered_ = found;
}

popcap::EventResult
SelectMaterialObjectPropertyValueSelecter::ObjectSelecterControl::process_event(const popcap::events::Event& e)
{
    if (const auto* press = dynamic_cast<const popcap::SelectPressEvent*>(&e)) {
        // A press acts on the object found by the latest move, not on a position of its own; with
        // nothing hovered it does nothing.
        if (Object o = hovered_.lock()) {
            if (multiple_) {
                // erase returns the number removed, so 0 means the object was not selected yet and
                // is added: each click toggles.
                if (!selected_.erase(o))
                    selected_.insert(o);
            } else {
                selected_.insert(o);
                accepted_ = true;
                // Puts the picture back at once. Moves are ignored after acceptance, so nothing is
                // lifted again before the overlay closes.
                restore(*o);
                hovered_.reset();
            }
        }
        (void)press;
    } else if (const auto* move = dynamic_cast<const popcap::PositionEvent*>(&e)) {
        if (!finished_ && !accepted_)
            hover(move->position());
    } else if (const auto* key = dynamic_cast<const popcap::KeyPressEvent*>(&e)) {
        if (key->key() == key_escape)
            finished_ = true;
        else if (key->key() == key_enter && multiple_)
            accepted_ = true;
    }
    return {true};
}

// Rebuilds text_ on each call, so the returned reference shows the new text after the next call.
// The set is ordered by address, so the names follow neither click order nor the alphabet.
const std::string& SelectMaterialObjectPropertyValueSelecter::ObjectSelecterControl::value()
{
    text_.clear();
    for (const Object& o : selected_)
        text_ += (text_.empty() ? "" : "; ") + o->name();
    return text_;
}

void SelectMaterialObjectPropertyValueSelecter::ObjectSelecterControl::draw(Sexy::Graphics& g)
{
    const std::shared_ptr<Sexy::SysFont> font = popcap::get_sys_font("Courier New", 12);
    const Sexy::Color previous = g.GetColor();
    const Object hovered = hovered_.lock();
    // The hovered object is left out here because it gets the green outline below, selected or
    // not.
    for (const Object& o : selected_)
        if (o != hovered)
            outline(g, *o, Sexy::Color(255, 255, 255));
    const int w = dimensions().width(), h = dimensions().height();
    const Sexy::Rect window(0, 0, w, h);
    if (hovered) {
        outline(g, *hovered, Sexy::Color(0, 255, 0));
        if (font) {
            const std::wstring name(hovered->name().begin(), hovered->name().end());
            // The label sits above the object: with its top at 100 and an ascent of 10, the text's
            // y is 90 and the white background starts at 80.
            const int x = hovered->position().x(), y = hovered->position().y() - font->GetAscent();
            g.SetColor(Sexy::Color(255, 255, 255));
            g.FillRect(x, y - font->GetAscent(), font->StringWidth(name), font->GetHeight());
            font->DrawString(&g, x, y, name, Sexy::Color(0, 0, 0), window);
        }
    } else {
        g.SetColor(Sexy::Color(255, 255, 255, 100));
        g.FillRect(0, 0, w, h);
        if (font) {
            const std::wstring title = L"Select Object Mode";
            font->DrawString(&g, (w - font->StringWidth(title)) / 2, (h - font->GetHeight()) / 2, title,
                             Sexy::Color(0, 0, 0), window);
        }
    }
    g.SetColor(previous);
}

// The chooser

SelectMaterialObjectPropertyValueSelecter::SelectMaterialObjectPropertyValueSelecter(bool multiple,
                                                                                     SceneFn current_scene)
    : multiple_(multiple), current_scene_(std::move(current_scene))
{}

SelectMaterialObjectPropertyValueSelecter::~SelectMaterialObjectPropertyValueSelecter() { end_edit(); }

void SelectMaterialObjectPropertyValueSelecter::begin_edit(const std::string& value)
{
    // Without a scene nothing happens at all, and an overlay that is already open stays open.
    std::shared_ptr<logic::BaseScene> scene = current_scene_ ? current_scene_() : nullptr;
    if (!scene)
        return;
    end_edit(); // a second open would save the cursor switch the first turned off
    if (popcap::PopCapVisualHoldersManager* visual = popcap::PopCapVisualHoldersManager::instance())
        if (visual->is_shown())
            visual->hide();
    control_ = std::make_shared<ObjectSelecterControl>(*scene, value, multiple_);
    popcap::GuiHost& host = popcap::GuiHost::get();
    control_->set_position({0, 0});
    control_->set_dimensions({host.width(), host.height()});
    if (Sexy::WidgetManager* widgets = host.widget_manager()) {
        widgets->AddWidget(control_->widget());
        // The focus brings key presses to the overlay, which needs them for Enter and Escape.
        widgets->SetFocus(control_->widget());
    }
    saved_custom_cursors_ = host.custom_cursors();
    host.set_cursor(0);
    host.set_custom_cursors(false);
}

void SelectMaterialObjectPropertyValueSelecter::end_edit()
{
    if (!control_)
        return;
    // The widget leaves its manager before the control is released, or the manager would keep a
    // pointer to a destroyed widget.
    if (Sexy::WidgetManager* widgets = control_->widget()->mWidgetManager)
        widgets->RemoveWidget(control_->widget());
    control_.reset();
    popcap::GuiHost::get().set_custom_cursors(saved_custom_cursors_);
}

bool SelectMaterialObjectPropertyValueSelecter::is_accepted() const { return control_ && control_->is_accepted(); }

std::string SelectMaterialObjectPropertyValueSelecter::edited_value() const
{
    return control_ ? control_->value() : std::string();
}

// Each poll also gives the focus to the main window. Acceptance does not count as dismissal here;
// is_accepted reports it separately.
bool SelectMaterialObjectPropertyValueSelecter::poll_dismissed()
{
    popcap::GuiHost::get().focus_main_window();
    return !control_ || control_->is_finished();
}

SelectMaterialObjectPropertyValueSelecter::SceneFn
SelectMaterialObjectPropertyValueSelecter::current_scene_of(std::weak_ptr<RenderableSceneObject*> object)
{
    // The lookup runs anew at each call: object, its scene, that scene's owner, then the owner's
    // current scene, which may differ from the object's own. The weak cell may be gone or hold
    // null; any missing link gives null, and begin_edit then opens nothing.
    return [object = std::move(object)]() -> std::shared_ptr<logic::BaseScene> {
        auto cell = object.lock();
        logic::BaseScene* scene = cell && *cell ? (*cell)->owner() : nullptr;
        const auto* source = scene ? dynamic_cast<const PlayTimeSource*>(scene->owner()) : nullptr;
        return source ? source->current_scene() : nullptr;
    };
}

} // namespace tovak::popcap_game::kr_engine
