/*
 * Shows and edits two kinds of property value: text looked up in the skin, and a point picked on
 * an overlay that covers the window. For a point, begin_edit hands the overlay to the widget
 * manager, process_event records moves, presses and Escape in it, and is_accepted, edited_value
 * and poll_dismissed read that state back. The result lives in the overlay, so edited_value has to
 * be read before end_edit drops it.
 */
#include "tovak/popcap/gui/ValueSelecters.h"

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/ValueText.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SysFontCache.h"
#include "sexy/Graphics.h"
#include "sexy/SysFont.h"
#include "sexy/WidgetManager.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Skin.h"

namespace tovak::popcap {

namespace {

constexpr int key_escape = 27;

std::wstring widened(const std::string& text)
{
    std::wstring out;
    if (!text.empty())
        to_wide(text.c_str(), static_cast<int>(text.size()), out, code_page_ansi);
    return out;
}

std::string narrowed(const std::wstring& text)
{
    std::string out;
    if (!text.empty())
        to_narrow(text.c_str(), static_cast<int>(text.size()), out, code_page_ansi);
    return out;
}

// The two diagonals of an 11 by 11 cross centred on the point.
void draw_cross(Sexy::Graphics& g, const math::Point2<int>& m)
{
    for (int i = -5; i <= 5; ++i) {
        g.FillRect(m.x() + i, m.y() + i, 1, 1);
        g.FillRect(m.x() - i, m.y() + i, 1, 1);
    }
}

} // namespace

std::string SkinTextPropertyValueSelecter::path_of(const std::string& value) const
{
    return translator_ ? translator_(value) : value;
}

const char* SkinTextPropertyValueSelecter::text(const std::string& value)
{
    Skin* skin = Skin::instance();
    // Held in a member because the caller gets a bare pointer into it, which the next call on this
    // object may invalidate. Without a skin the text is empty.
    result_ = skin ? narrowed(skin->value(path_of(value))) : std::string();
    return result_.c_str();
}

void SkinTextPropertyValueSelecter::set_text(const std::string& value, const std::string& text, bool preview)
{
    std::wstring wide = widened(text);
    // The escape is two characters, as is the pair it replaces, so the text keeps its length and
    // the search resumes just past it. A lone CR or LF is left as it is.
    for (size_t at = wide.find(L"\r\n"); at != std::wstring::npos; at = wide.find(L"\r\n", at + 2))
        wide.replace(at, 2, L"\\n");
    if (!preview)
        if (Skin* skin = Skin::instance())
            skin->set_value(path_of(value), wide);
    if (on_changed_)
        on_changed_(wide);
}

PositionOnWindowPropertyValueSelecter::ObjectSelecterControl::ObjectSelecterControl(const std::string& value,
                                                                                    OriginFn origin,
                                                                                    const std::string& path,
                                                                                    bool common)
    : origin_(std::move(origin))
{
    // With an empty path there is no holder, and moves then change only the pointer.
    if (!path.empty())
        holder_ = std::make_shared<PopCapPropertyHolder>(path, common);
    const std::vector<int32_t> numbers = properties::int_list(value);
    if (numbers.size() >= 2)
        start_ = {numbers[0], numbers[1]};
    pointer_ = start_;
}

PositionOnWindowPropertyValueSelecter::ObjectSelecterControl::~ObjectSelecterControl() = default;

EventInterest PositionOnWindowPropertyValueSelecter::ObjectSelecterControl::wants_event(const events::Event&)
{
    return {true, false};
}

std::string PositionOnWindowPropertyValueSelecter::ObjectSelecterControl::value_text() const
{
    const math::Point2<int> origin = origin_ ? origin_() : math::Point2<int>();
    // The origin is asked for on each call, so a moving one is followed. Pointer (120, 80) with
    // origin (100, 50) gives the pair 20 and 30.
    return properties::pair_text(pointer_.x() - origin.x(), pointer_.y() - origin.y());
}

EventResult PositionOnWindowPropertyValueSelecter::ObjectSelecterControl::process_event(const events::Event& e)
{
    // Tested before the move, so an event that is both counts as a press.
    if (const auto* press = dynamic_cast<const SelectPressEvent*>(&e)) {
        // The press's own position: a press without a move before it (a tap, say) is where it is.
        pointer_ = press->position();
        // Fixed at the press: later moves change the pointer but not this result, while another
        // press replaces it.
        result_ = value_text();
        accepted_ = true;
    } else if (const auto* move = dynamic_cast<const PositionEvent*>(&e)) {
        pointer_ = move->position();
        if (holder_ && holder_->properties()) {
            const std::string text = value_text();
            holder_->value("position", text);
            if (std::shared_ptr<properties::Property> position = holder_->properties()->find_property("position"))
                position->set_value(text);
        }
    } else if (const auto* key = dynamic_cast<const KeyPressEvent*>(&e)) {
        // Escape only raises a flag; the overlay stays until the owner sees it through
        // poll_dismissed and ends the edit.
        if (key->key() == key_escape)
            dismissed_ = true;
    }
    return {true};
}

math::Point2<int> PositionOnWindowPropertyValueSelecter::ObjectSelecterControl::label_position(
    const math::Point2<int>& pointer, int text_width, int ascent, int window_width)
{
    // The y returned is the text's baseline. Pointer (5, 12), width 60 and ascent 9 give x = -25,
    // moved to 0, and y = 2, whose top would be at -7, so the label goes below at 12 + 9 + 10 =
    // 31.
    int x = pointer.x() - text_width / 2;
    int y = pointer.y() - 10;
    if (x < 0)
        x = 0;
    if (y - ascent < 0)
        y = pointer.y() + ascent + 10;
    // In a window 800 wide, a pointer at x = 790 with width 60 gives 760, which would end at 820,
    // so x becomes 740.
    if (x + text_width > window_width)
        x = window_width - text_width;
    return {x, y};
}

void PositionOnWindowPropertyValueSelecter::ObjectSelecterControl::draw(Sexy::Graphics& g)
{
    const std::shared_ptr<Sexy::SysFont> font = get_sys_font("Courier New", 12);
    const GuiHost& host = GuiHost::get();
    const int w = dimensions().width(), h = dimensions().height();
    const Sexy::Rect window(0, 0, host.width(), host.height());
    const math::Point2<int> origin = origin_ ? origin_() : math::Point2<int>();
    const std::wstring label = widened(value_text());
    // Without a font the sizes are zero and no text is drawn, but the veil and both crosses still
    // are.
    const int tw = font ? font->StringWidth(label) : 0;
    const int th = font ? font->GetHeight() : 0;
    const int ascent = font ? font->GetAscent() : 0;
    const math::Point2<int> at = label_position(pointer_, tw, ascent, host.width());

    const Sexy::Color previous = g.GetColor();
    g.SetColor(Sexy::Color(255, 255, 255, 100));
    g.FillRect(0, 0, w, h);
    if (font) {
        const std::wstring title = L"Select Position Mode";
        font->DrawString(&g, (w - font->StringWidth(title)) / 2, (h - th) / 2, title, Sexy::Color(0, 0, 0), window);
        g.SetColor(Sexy::Color(255, 255, 255));
        // DrawString gets the baseline, so the box behind the label starts one ascent higher.
        g.FillRect(at.x(), at.y() - ascent, tw, th);
        font->DrawString(&g, at.x(), at.y(), label, Sexy::Color(0, 0, 0), window);
    }
    g.SetColor(Sexy::Color(0, 0, 0));
    // The start value is relative and needs the origin added; the pointer is already in window
    // coordinates.
    draw_cross(g, {origin.x() + start_.x(), origin.y() + start_.y()});
    g.SetColor(Sexy::Color(255, 0, 0));
    draw_cross(g, pointer_);
    g.SetColor(previous);
}

PositionOnWindowPropertyValueSelecter::PositionOnWindowPropertyValueSelecter(const math::Point2<int>& origin,
                                                                             OriginFn origin_provider,
                                                                             const std::string& path, bool common)
    : origin_(origin), origin_provider_(std::move(origin_provider)), path_(path), common_(common)
{}

// An edit still open is closed here, so the widget manager keeps no pointer to the overlay and the
// cursor setting is put back.
PositionOnWindowPropertyValueSelecter::~PositionOnWindowPropertyValueSelecter() { end_edit(); }

void PositionOnWindowPropertyValueSelecter::begin_edit(const std::string& value)
{
    // A second begin would save the cursor switch already turned off by the first.
    end_edit();
    // A fixed point becomes a provider too, so the overlay has one way to ask. The point is copied
    // into the lambda, which therefore does not depend on this object's lifetime.
    if (!origin_provider_)
        origin_provider_ = [origin = origin_] { return origin; };
    overlay_ = std::make_shared<ObjectSelecterControl>(value, origin_provider_, path_, common_);
    GuiHost& host = GuiHost::get();
    overlay_->set_position({0, 0});
    overlay_->set_dimensions({host.width(), host.height()});
    if (Sexy::WidgetManager* widgets = host.widget_manager()) {
        widgets->AddWidget(overlay_->widget());
        widgets->SetFocus(overlay_->widget());
    }
    // Has to be read before the switch is turned off below, or end_edit would restore the wrong
    // state.
    saved_custom_cursors_ = host.custom_cursors();
    host.set_cursor(0);
    host.set_custom_cursors(false);
}

void PositionOnWindowPropertyValueSelecter::end_edit()
{
    // Makes a repeated end do nothing, so a stale cursor setting is not written over the current
    // one.
    if (!overlay_)
        return;
    // The manager is taken from the widget itself, so nothing is removed if it was never added.
    // Removal comes before the reset, which may destroy the widget.
    if (Sexy::WidgetManager* widgets = overlay_->widget()->mWidgetManager)
        widgets->RemoveWidget(overlay_->widget());
    overlay_.reset();
    GuiHost::get().set_custom_cursors(saved_custom_cursors_);
}

bool PositionOnWindowPropertyValueSelecter::is_accepted() const { return overlay_ && overlay_->is_accepted(); }

std::string PositionOnWindowPropertyValueSelecter::edited_value() const
{
    // Empty as well while the overlay is open but nothing has been pressed yet.
    return overlay_ ? overlay_->result() : std::string();
}

bool PositionOnWindowPropertyValueSelecter::poll_dismissed()
{
    GuiHost::get().focus_main_window();
    // Having no overlay counts as dismissed, so a caller polling after end_edit also stops.
    return !overlay_ || overlay_->is_dismissed();
}

std::shared_ptr<SkinTextPropertyValueSelecter>
make_skin_text_selecter(SkinTextPropertyValueSelecter::ChangedFn on_changed)
{
    return std::make_shared<SkinTextPropertyValueSelecter>(std::move(on_changed));
}

std::shared_ptr<PositionOnWindowPropertyValueSelecter> make_position_selecter(const math::Point2<int>& origin,
                                                                              const std::string& path, bool common)
{
    // The null provider makes begin_edit build one from the fixed origin.
    return std::make_shared<PositionOnWindowPropertyValueSelecter>(origin, nullptr, path, common);
}

std::shared_ptr<PositionOnWindowPropertyValueSelecter>
make_position_selecter(PositionOnWindowPropertyValueSelecter::OriginFn origin, const std::string& path, bool common)
{
    // The zero point is used only if the provider passed in is empty.
    return std::make_shared<PositionOnWindowPropertyValueSelecter>(math::Point2<int>(), std::move(origin), path,
                                                                   common);
}

} // namespace tovak::popcap
