/*
 * Takes a snapshot of a scene's visible objects as translucent boxes and shows which of them lie
 * under the cursor. The constructor fills boxes_ and outside_names_ once, so objects that move
 * later keep their old boxes. process_event collects the hovered names anew on each position
 * event, and draw uses them twice: the set decides which boxes get an outline, the vector gives
 * the list its order.
 */
#include "game/engine/support/DeepLevelMapControl.h"

#include "game/engine/base/data/Screen.h"
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/render/ImageRenderable.h"

#include "resources/SysFontCache.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SysFont.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Events.h"

#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

int rounded(float v) { return static_cast<int>(std::lround(v)); }

} // namespace

DeepLevelMapControl::DeepLevelMapControl(logic::BaseScene& scene)
{
    const ScreenMetrics metrics = screen_metrics();
    set_dimensions({metrics.screen_width, metrics.screen_height});
    const int width = dimensions().width(), height = dimensions().height();
    for (size_t i = 0; i < scene.objects_count(); ++i) {
        auto* object = dynamic_cast<RenderableSceneObject*>(scene.object_at(unsigned(i)).get());
        if (!object || !object->is_visible() || !object->renderable())
            continue;
        const auto& renderable = object->renderable();
        math::Point2<int> at = renderable->int_position();
        math::Dimensions2<int> size = renderable->dimensions();
        // Objects without an area are skipped before their size is used to create a picture.
        if (size.width() <= 0 || size.height() <= 0)
            continue;
        // For an animation both the place and the size come from its bounds. Rounding can bring a
        // thin one down to nothing, as a width of 0.4 becomes 0, so the size is checked again.
        if (auto* animated = dynamic_cast<Animation3dSceneObjectRenderable*>(renderable.get())) {
            const popcap::a3d::Bounds b = animated->bounds();
            at = {rounded(b.left), rounded(b.top)};
            size = {rounded(b.right - b.left), rounded(b.bottom - b.top)};
            if (size.width() <= 0 || size.height() <= 0)
                continue;
        }
        // Touching the edge still counts as inside: on a screen 1024 wide, an object at x 1000 may
        // be 24 wide, but 25 puts it on the list.
        if (at.x() < 0 || at.y() < 0 || at.x() + size.width() > width || at.y() + size.height() > height)
            outside_names_.push_back(object->name());
        auto image = std::make_shared<Sexy::MemoryImage>(size.width(), size.height());
        // The colour is red with an alpha of 0x32, or 50 of 255, so overlapping boxes look denser.
        // The pixels are written directly, so BitsChanged has to tell the image about it.
        std::fill(image->GetBits(), image->GetBits() + size_t(size.width()) * size_t(size.height()), 0x32FF0000u);
        image->BitsChanged();
        auto box = std::make_shared<ImageRenderable>(image, 0);
        box->set_position(at);
        boxes_.emplace_back(object->name(), box);
    }
}

DeepLevelMapControl::~DeepLevelMapControl() = default;

popcap::EventInterest DeepLevelMapControl::wants_event(const popcap::events::Event& e)
{
    popcap::EventInterest interest;
    interest.interested = dynamic_cast<const popcap::events::CursorEvent*>(&e) != nullptr;
    return interest;
}

popcap::EventResult DeepLevelMapControl::process_event(const popcap::events::Event& e)
{
    popcap::EventResult result;
    const auto* cursor = dynamic_cast<const popcap::CursorEvent*>(&e);
    // An event that something else has handled leaves the hovered names as they were.
    if (e.handled() || !cursor)
        return result;
    if (dynamic_cast<const popcap::PositionEvent*>(&e)) {
        hovered_names_.clear();
        hovered_set_.clear();
        const math::Point2<int> origin = absolute_position();
        // The boxes are placed relative to this control, so the cursor is brought into the same
        // coordinates first.
        const math::Point2<int> p(cursor->position().x() - origin.x(), cursor->position().y() - origin.y());
        for (const auto& [name, box] : boxes_) {
            const math::Point2<int> at = box->int_position();
            const math::Point2<int> size = box->image_dimensions();
            // The far edges are excluded: a box at 10 with a width of 5 covers 10 to 14. Each box
            // that contains the point is taken, not just the topmost.
            if (p.x() >= at.x() && p.y() >= at.y() && p.x() < at.x() + size.x() && p.y() < at.y() + size.y()) {
                hovered_names_.push_back(name);
                hovered_set_.insert(name);
            }
        }
    }
    // Cursor events that carry no position are marked handled too; they just leave the hover lists
    // alone.
    result.handled = true;
    return result;
}

void DeepLevelMapControl::draw(Sexy::Graphics& g)
{
    for (const auto& [name, box] : boxes_) {
        box->draw(g);
        // The lookup goes by name, so objects that share a name are outlined together when one of
        // them is hovered.
        if (!hovered_set_.count(name))
            continue;
        const Sexy::Color previous = g.GetColor();
        g.SetColor(Sexy::Color(255, 255, 255));
        const math::Point2<int> at = box->int_position();
        const math::Point2<int> size = box->image_dimensions();
        // The far lines are drawn at x + width and y + height, so one is taken off to keep the
        // outline on the box's own last pixels.
        g.DrawRect(at.x(), at.y(), size.x() - 1, size.y() - 1);
        g.SetColor(previous);
    }
    // Cleared before the early returns, so a draw without a font or without outside objects leaves
    // no old baselines behind.
    right_baselines_.clear();
    std::shared_ptr<Sexy::SysFont> font = popcap::get_sys_font("Courier New", 12);
    if (!font)
        return;
    const ScreenMetrics metrics = screen_metrics();
    const int ox = metrics.offset_x, oy = metrics.offset_y;
    const int ascent = font->GetAscent(), line = font->GetHeight();
    const Sexy::Rect clip(0, 0, dimensions().width(), dimensions().height());
    const Sexy::Color white(255, 255, 255);
    // Text is placed by its baseline, so the first line starts one ascent below the top edge to be
    // fully visible.
    int baseline = oy + ascent;
    for (const std::string& name : hovered_names_) {
        font->DrawString(&g, ox, baseline, widen_utf8(name), white, clip);
        baseline += line;
    }
    if (outside_names_.empty())
        return;
    // Below the play area's top edge, as the left list (oy + ascent and on).
    const int right = dimensions().width() - ox;
    baseline = oy + ascent;
    const std::wstring heading = L"Выступают за края:";
    // Each line is aligned to the right by its own width: with the edge at 1000, a text 120 wide
    // starts at 880.
    font->DrawString(&g, right - font->StringWidth(heading), baseline, heading, white, clip);
    right_baselines_.push_back(baseline);
    for (const std::string& name : outside_names_) {
        baseline += line;
        const std::wstring text = widen_utf8(name);
        font->DrawString(&g, right - font->StringWidth(text), baseline, text, white, clip);
        right_baselines_.push_back(baseline);
    }
}

} // namespace tovak::popcap_game::kr_engine
