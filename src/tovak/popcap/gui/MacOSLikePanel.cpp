/*
 * Turns pointer moves into target scales and eases the children toward them update by update.
 * process_event hands unhandled moves to pointer_at, which only sets targets and flags on the
 * items; nothing moves on screen until update runs animate and then place_controls. animate steps
 * the scales, finds the shrink factor for an overlong row and fills each item's box and the shared
 * content offset. place_controls then gives the rounded sum of the two to the controls that are
 * still alive.
 */
#include "tovak/popcap/gui/MacOSLikePanel.h"

#include "properties/ValueSelecter.h"
#include "properties/ValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Events.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap {

namespace {

// Scales this close to their target snap onto it.
constexpr float settle_distance = 0.085f;

// Compares magnitudes, so signs are ignored. 0.82 against 0.9 is 0.08 apart and counts as near;
// 0.8 does not.
bool near_target(float scale, float target)
{
    return std::fabs(std::fabs(scale) - std::fabs(target)) <= settle_distance;
}

} // namespace

struct MacOSLikePanel::Impl {
    explicit Impl(MacOSLikePanel* owner) : owner(owner) {}
    MacOSLikePanel* owner;
    int panel_type = horizontal;
    bool frozen = false;
    math::Dimensions2<float> content_size;
    math::Point2<float> content_offset;
    std::vector<Item> items;
    float start_scale = 0.6f;
    float max_scale = 1.0f;
    bool flipped = true;
    bool centered = false;
    float control_offset = 5.0f;
    int scaled_count = 3;
    float anim_speed_koef = 1.0f;
    int content_alignment = align_center;

    // set_panel_type stores any int. With a value other than these two, animate is skipped, while
    // place_controls goes on applying the last boxes.
    bool lays_out() const { return panel_type == horizontal || panel_type == vertical; }
    // The panel's cross size and length from its present size.
    float cross() const
    {
        const auto d = owner->dimensions();
        return static_cast<float>(panel_type == vertical ? d.width() : d.height());
    }
    float length() const
    {
        const auto d = owner->dimensions();
        return static_cast<float>(panel_type == vertical ? d.height() : d.width());
    }
    float box_cross(const Box& b) const { return panel_type == vertical ? b.width : b.height; }

    // Sends the child back toward start_scale. Comparing targets rather than scales lets this run
    // on every pointer move without waking a child that has already settled.
    void rest(Item& item) const
    {
        item.pointer_driven = false;
        if (item.target != start_scale) {
            item.target = start_scale;
            item.animating = true;
        }
    }
    void pointer_at(const math::Point2<int>& p);
    void animate(float dt);
    void place_controls();
    void register_settings();
};

MacOSLikePanel::MacOSLikePanel() : impl(std::make_unique<Impl>(this)) {}

MacOSLikePanel::MacOSLikePanel(const std::string& name, const std::string& manager_id)
    : Control(name, manager_id), impl(std::make_unique<Impl>(this))
{
    set_flagged(true);
    impl->register_settings();
}

MacOSLikePanel::~MacOSLikePanel() = default;

void MacOSLikePanel::Impl::register_settings()
{
    // Without a holder the field defaults stay in force. The updaters below are given addresses
    // inside Impl, so it must not move; the unique_ptr keeps it at one heap address.
    ControlPropertyHolder* h = owner->property_holder();
    if (!h)
        return;
    using properties::make_property_value_updater;
    using properties::make_value_updater;
    h->float_value("control_offset", 5.0f, make_value_updater(&control_offset));
    h->int_value("scaled_count", 3, make_value_updater(&scaled_count));
    h->float_value("start_scale", 0.6f, make_value_updater(&start_scale));
    h->float_value("max_scale", 1.0f, make_value_updater(&max_scale));
    h->float_value("anim_speed_koef", 1.0f, make_value_updater(&anim_speed_koef));
    h->bool_value("flipped", true, make_value_updater(&flipped));
    h->bool_value("centered", false, make_value_updater(&centered));
    const std::string path = h->path().str();
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_value_selecter(
            *registry, path, "type_panel",
            properties::make_strings_selecter("horiziontal_panel_type; vertical_panel_type"));
    h->value("type_panel", "horiziontal_panel_type",
             make_property_value_updater([this](const std::string& t) { panel_type = parse_panel_type(t); }));
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_alignment_selecters(*registry, path, {"content_aligment"});
    h->value("content_aligment", "center", make_property_value_updater([this](const std::string& t) {
                 content_alignment = parse_content_alignment(t);
             }));
}

int MacOSLikePanel::parse_panel_type(const std::string& text)
{
    return text == "vertical_panel_type" ? vertical : horizontal;
}

int MacOSLikePanel::parse_content_alignment(const std::string& text)
{
    if (text == "left")
        return align_start;
    if (text == "right")
        return align_end;
    return align_center;
}

EventInterest MacOSLikePanel::wants_event(const events::Event& e)
{
    return {dynamic_cast<const PositionEvent*>(&e) != nullptr, false};
}

EventResult MacOSLikePanel::process_event(const events::Event& e)
{
    const auto* move = dynamic_cast<const PositionEvent*>(&e);
    // A move that something else has handled is ignored, and the children keep the targets they
    // had.
    if (move && move->handled() == 0)
        impl->pointer_at(move->position());
    return {};
}

// Sets each child's target from its distance to the pointer along the row; the cross direction
// counts only in the hit test. A frozen panel, or a pointer outside it, sends every child to rest.
void MacOSLikePanel::Impl::pointer_at(const math::Point2<int>& p)
{
    if (frozen || !owner->hit_test(p)) {
        for (Item& item : items)
            rest(item);
        return;
    }
    const float c = cross();
    // Distance at which r falls to zero: scaled_count slots at full cross size plus the gaps
    // between them. Cross size 100, gap 5 and count 3 give 2 * 5 + 3 * 100 = 310.
    const float reach = static_cast<float>(scaled_count - 1) * control_offset + static_cast<float>(scaled_count) * c;
    for (Item& item : items) {
        if (!lays_out() || !item.alive.alive()) {
            rest(item);
            continue;
        }
        const math::Point2<int> a = item.control->absolute_position();
        const math::Dimensions2<int> d = item.control->dimensions();
        const int centre = panel_type == vertical ? a.y() + d.height() / 2 : a.x() + d.width() / 2;
        const double delta = static_cast<double>(centre - (panel_type == vertical ? p.y() : p.x()));
        const int dist = static_cast<int>(std::sqrt(delta * delta));
        const float r = 1.0f - static_cast<float>(dist) / reach;
        // The target falls linearly with distance. With reach 310, start_scale 0.6 and max_scale
        // 1, a child 31 away gets target 0.9; one 155 away gets 0.5, below its resting scale, so
        // it rests.
        if (r > 0 && start_scale < r * max_scale) {
            // A resting child may be drawn smaller than its scale says, because animate shrinks it
            // by k. A pointer-driven child is not shrunk, so keeping the old scale would make it
            // jump.
            if (!item.pointer_driven) {
                item.pointer_driven = true;
                item.keep_size = false;
                // Growth starts from what is on screen.
                if (c > 0)
                    item.scale = static_cast<float>(panel_type == vertical ? d.width() : d.height()) / c;
            }
            item.target = r * max_scale;
            item.animating = true;
        } else {
            rest(item);
        }
    }
}

void MacOSLikePanel::update(float seconds)
{
    if (impl->lays_out())
        impl->animate(seconds);
    impl->place_controls();
}

// Works in passes because each needs the totals of the one before: step the scales and sum the
// sides, find k, line up the slots, then align them across. A child whose control is gone still
// takes up its slot.
void MacOSLikePanel::Impl::animate(float dt)
{
    const float c = cross(), l = length();
    // A horizontal panel counts every scaled side half a pixel longer.
    const float half = panel_type == horizontal ? 0.5f : 0.0f;
    float pointer_sum = 0, sum = 0;
    for (Item& item : items) {
        // Scale units per second, faster for a larger target. Target 0.9 with max_scale 1 and koef
        // 1 gives 1.9, so an update of 0.02 s moves the scale by 0.038.
        const float speed = item.target / max_scale + anim_speed_koef;
        // The snap further down leaves animating set, so the unshrunk final size is drawn once
        // before the child settles here. keep_size then carries that size over into the shrunk
        // row.
        if (item.animating && near_target(item.scale, item.target)) {
            item.scale = item.target;
            item.animating = false;
            if (!item.pointer_driven)
                item.keep_size = true;
        }
        if (item.target > item.scale)
            item.scale += speed * dt;
        else if (item.target < item.scale)
            item.scale -= speed * dt;
        // Also catches a step that went slightly past the target, which would otherwise swing back
        // on the next update.
        if (near_target(item.scale, item.target))
            item.scale = item.target;
        const float side = c * item.scale + half;
        if (item.pointer_driven)
            pointer_sum += side;
        sum += item.keep_size ? box_cross(item.box) : side;
    }
    const size_t n = items.size();
    const float gaps = n >= 2 ? static_cast<float>(n - 1) * control_offset : 0.0f;
    // Shrinks the children the pointer does not drive so that the row fits. Length 300, gaps 20,
    // one driven side of 100 and four resting sides of 60 give k = (300 - 20 - 100) / (340 - 100)
    // = 0.75, so each resting side becomes 45.
    float k = 1;
    // With nothing but pointer-driven children there is nothing to shrink.
    if (sum + gaps > l && sum - pointer_sum > 0)
        k = (l - gaps - pointer_sum) / (sum - pointer_sum);

    // Picks the scale for which c * k * scale gives back the present box, so the switch to
    // shrinking shows no jump. With c = 100, k = 0.8 and a box of 60 it becomes 0.75, and later
    // updates ease it toward the target.
    for (Item& item : items) {
        if (!item.keep_size)
            continue;
        item.keep_size = false;
        // A panel without cross size, or a row with no room left for the resting children, has no
        // scale that gives the box back.
        if (box_cross(item.box) > 0 && k > 0 && c > 0)
            item.scale = box_cross(item.box) / k / c;
    }

    float pos = 0, widest = 0, far_end = 0;
    for (Item& item : items) {
        const bool settled = !item.animating && !item.pointer_driven;
        const float side = settled ? c * k * item.scale : c * item.scale;
        item.box.width = item.box.height = side;
        if (settled && panel_type == horizontal)
            item.box.height = c * k * item.scale + 0.5f;
        if (panel_type == vertical) {
            item.box.y = pos;
            item.box.x = 0;
        } else {
            item.box.x = pos;
            item.box.y = 0;
        }
        pos += side + control_offset;
        widest = std::max(widest, box_cross(item.box));
        far_end = panel_type == vertical ? item.box.y + item.box.height : item.box.x + item.box.width;
    }
    // centered wins over flipped, which lines up the far edges. With widest 90, a box of 60 moves
    // by 30; a cross size of 100 adds 10 through the content offset, and 10 + 30 + 60 ends at the
    // panel's edge.
    for (Item& item : items) {
        float across = 0;
        if (centered)
            across = (widest - box_cross(item.box)) * 0.5f;
        else if (flipped)
            across = widest - box_cross(item.box);
        (panel_type == vertical ? item.box.x : item.box.y) = across;
    }
    content_size =
        panel_type == vertical ? math::Dimensions2<float>(widest, far_end) : math::Dimensions2<float>(far_end, widest);
    // Negative when the row is longer than the panel: a centred row then overhangs both ends
    // equally, an end-aligned one only the start.
    float along = 0;
    if (content_alignment == align_center)
        along = (l - far_end) * 0.5f;
    else if (content_alignment == align_end)
        along = l - far_end;
    float across = 0;
    if (centered)
        across = (c - widest) * 0.5f;
    else if (flipped)
        across = c - widest;
    content_offset = panel_type == vertical ? math::Point2<float>(across, along) : math::Point2<float>(along, across);
}

void MacOSLikePanel::Impl::place_controls()
{
    for (const Item& item : items) {
        if (!item.alive.alive())
            continue;
        auto round = [](float v) { return static_cast<int>(std::lround(v)); };
        item.control->set_position({round(content_offset.x() + item.box.x), round(content_offset.y() + item.box.y)});
        item.control->set_dimensions({round(item.box.width), round(item.box.height)});
    }
}

// The pointer must not be null, since it is dereferenced here. The box starts as the control's
// present geometry and holds until animate first runs.
void MacOSLikePanel::add_control(Control* control)
{
    add_child(control);
    Item item;
    item.scale = item.target = impl->start_scale;
    item.control = control;
    item.alive = VitalityRef(*control);
    const auto p = control->position();
    const auto d = control->dimensions();
    item.box = {static_cast<float>(d.width()), static_cast<float>(d.height()), static_cast<float>(p.x()),
                static_cast<float>(p.y())};
    impl->items.push_back(item);
}

void MacOSLikePanel::clear_controls() { impl->items.clear(); }

void MacOSLikePanel::reset_scales()
{
    for (Item& item : impl->items) {
        item.target = impl->start_scale;
        item.animating = item.scale != impl->start_scale;
    }
}

MacOSLikePanel::Box MacOSLikePanel::item_box(const Control* control) const
{
    for (const Item& item : impl->items)
        if (item.control == control)
            return item.box;
    return {};
}

// Throws std::out_of_range for an index past the last item. Adding or clearing controls can
// invalidate the reference.
const MacOSLikePanel::Item& MacOSLikePanel::item(size_t index) const { return impl->items.at(index); }
// Only stores; magnified children start back at the next unhandled pointer move, when pointer_at
// reads the flag.
void MacOSLikePanel::set_frozen(bool frozen) { impl->frozen = frozen; }
bool MacOSLikePanel::is_frozen() const { return impl->frozen; }
const math::Dimensions2<float>& MacOSLikePanel::content_size() const { return impl->content_size; }
const math::Point2<float>& MacOSLikePanel::content_offset() const { return impl->content_offset; }
size_t MacOSLikePanel::count() const { return impl->items.size(); }

int MacOSLikePanel::panel_type() const { return impl->panel_type; }
void MacOSLikePanel::set_panel_type(int type) { impl->panel_type = type; }
float MacOSLikePanel::start_scale() const { return impl->start_scale; }
void MacOSLikePanel::set_start_scale(float v) { impl->start_scale = v; }
float MacOSLikePanel::max_scale() const { return impl->max_scale; }
void MacOSLikePanel::set_max_scale(float v) { impl->max_scale = v; }
bool MacOSLikePanel::flipped() const { return impl->flipped; }
void MacOSLikePanel::set_flipped(bool v) { impl->flipped = v; }
bool MacOSLikePanel::centered() const { return impl->centered; }
void MacOSLikePanel::set_centered(bool v) { impl->centered = v; }
float MacOSLikePanel::control_offset() const { return impl->control_offset; }
void MacOSLikePanel::set_control_offset(float v) { impl->control_offset = v; }
int MacOSLikePanel::scaled_count() const { return impl->scaled_count; }
void MacOSLikePanel::set_scaled_count(int v) { impl->scaled_count = v; }
float MacOSLikePanel::anim_speed_koef() const { return impl->anim_speed_koef; }
void MacOSLikePanel::set_anim_speed_koef(float v) { impl->anim_speed_koef = v; }
int MacOSLikePanel::content_alignment() const { return impl->content_alignment; }
void MacOSLikePanel::set_content_alignment(int v) { impl->content_alignment = v; }

} // namespace tovak::popcap
