/*
 * Shows the active tasks as lines of text, highlights the one under the cursor and passes a click
 * on a line to the tasks object. The look comes from property holders, whose updaters write later
 * changes straight into the members. A new font only sets layout_needed_; the next update() then
 * rebuilds lines_, which drawing and hit testing both read, so the two agree on where a line is.
 */
#include "game/play/hud/TasksControl.h"

#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/FontsPropertyValueSelecter.h"
#include "resources/GameResources.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/HookSlot.h"
#include "tovak/StringHelpers.h"
#include "tovak/TextUsageLog.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Skin.h"

#include <map>

namespace tovak::popcap_game::kr_engine {

namespace {

const char* const path = "root/gui/tasks";

// constinit makes the slot ready before any dynamic initialiser runs, so set_font_source can be
// called that early.
constinit tovak::HookSlot<TasksControl::FontSource> font_source;

// A null tasks object, game or session gives null, which image_of and font_of turn into no picture
// or no font.
std::shared_ptr<GameResources> resources_of(const TasksGameObject* tasks)
{
    const logic::BaseGame* game = tasks ? tasks->owner() : nullptr;
    const logic::BaseGameSession* session = game ? game->session() : nullptr;
    return session ? session->resources() : nullptr;
}

} // namespace

// While a source is set, font_of asks it alone and leaves the game's resources out.
TasksControl::FontSource TasksControl::set_font_source(FontSource source) { return font_source.set(std::move(source)); }

TasksControl::TasksControl(TasksGameObject* tasks)
    : BaseTasksControl(tasks), self_(std::make_shared<TasksControl*>(this))
{
    holder_ = std::make_unique<popcap::PropertyControlHolder>(this, position(), dimensions(), path,
                                                              popcap::common_property_manager_id);
    lang_holder_ = std::make_unique<popcap::PopCapPropertyHolder>(path, popcap::lang_property_manager_id);
    // With the property editor on, "font" offers the game's fonts.
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        if (auto fonts = FontsPropertyValueSelecter::instance())
            properties::register_value_selecter(*registry, path, "font", fonts);
    const std::weak_ptr<TasksControl*> self = self_;
    // Wraps a change so that it is applied only while the control lives: the updater holds self_
    // weakly and also tests the inner pointer, which the destructor nulls.
    auto with = [self](auto apply) {
        return [self, apply](const auto& value) {
            if (auto me = self.lock(); me && *me)
                apply(**me, value);
        };
    };
    using properties::make_property_value_updater;
    background_ = image_of(holder_->value("background", "interface/tasks",
                                          make_property_value_updater(with([](TasksControl& me, const std::string& id) {
                                              me.background_ = me.image_of(id);
                                          }))));
    font_ = font_of(
        lang_holder_->value("font", "", make_property_value_updater(with([](TasksControl& me, const std::string& id) {
                                me.font_ = me.font_of(id);
                                // Line widths and heights are measured with the font, so they must
                                // be taken again. Colours and the background need no layout, as
                                // draw reads them afresh.
                                me.layout_needed_ = true;
                            }))));
    auto color_updater = [&](Sexy::Color TasksControl::*member) {
        return std::make_shared<properties::PropertyValueUpdater<Sexy::Color>>(
            with([member](TasksControl& me, const Sexy::Color& c) { me.*member = c; }));
    };
    color_ = lang_holder_->color_value("color", Sexy::Color(255, 255, 255, 255), color_updater(&TasksControl::color_));
    active_color_ = lang_holder_->color_value("active_color", Sexy::Color(0, 0, 0, 255),
                                              color_updater(&TasksControl::active_color_));
    auto point_updater = [&](math::Point2<int> TasksControl::*member) {
        return properties::make_point_updater([self, member](const math::Point2<int>& p) {
            if (auto me = self.lock(); me && *me)
                (*me)->*member = p;
        });
    };
    first_line_offset_ = lang_holder_->position_value("first_line_offset", math::Point2<int>(0, 0),
                                                      point_updater(&TasksControl::first_line_offset_));
    line_offset_ = lang_holder_->position_value("line_offset", math::Point2<int>(0, 20),
                                                point_updater(&TasksControl::line_offset_));
}

TasksControl::~TasksControl()
{
    *self_ = nullptr;
    // self_ is already nulled, so an updater that runs while the holders go changes nothing.
    holder_.reset();
    lang_holder_.reset();
}

std::shared_ptr<Sexy::Font> TasksControl::font_of(const std::string& id) const
{
    if (id.empty())
        return nullptr;
    if (font_source())
        return font_source()(id);
    auto resources = resources_of(tasks_);
    return resources ? resources->font(id) : nullptr;
}

std::shared_ptr<Sexy::Image> TasksControl::image_of(const std::string& id) const
{
    auto resources = resources_of(tasks_);
    return resources && !id.empty() ? resources->image(id) : nullptr;
}

void TasksControl::update(float seconds)
{
    popcap::Control::update(seconds);
    // Deferred to here, several changes between two updates cost one layout.
    if (layout_needed_)
        lay_out();
}

void TasksControl::lay_out()
{
    // Cleared before the early return, so without a font the layout is not retried on each update;
    // the font's updater sets the flag again.
    layout_needed_ = false;
    if (!font_ || !tasks_)
        return;
    // Lines already shown are carried over by task name with their text, so the skin is asked only
    // for tasks new to the list. Position and size are computed again for all lines.
    std::map<std::string, TaskLine> kept;
    for (const TaskLine& line : lines_)
        kept[line.name] = line;
    lines_.clear();
    popcap::Skin* skin = popcap::Skin::instance();
    math::Point2<int> at = first_line_offset_;
    for (const std::string& name : tasks_->active_tasks()) {
        TaskLine line;
        if (auto found = kept.find(name); found != kept.end()) {
            line = found->second;
        } else {
            line.name = name;
            const std::string key = "root/tasks/@" + name;
            // A task with no text gets its own name stored as the text: "find_key" is looked up as
            // "root/tasks/@find_key" and, if absent, shows as "find_key".
            if (skin && !skin->exists(key))
                skin->set_value(key, widen_utf8(name));
            line.text = skin ? skin->value(key) : widen_utf8(name);
        }
        line.x = at.x();
        line.y = at.y();
        line.width = font_->StringWidth(line.text);
        line.height = font_->GetHeight();
        lines_.push_back(std::move(line));
        // The step applies to both axes: from (10, 5) with an offset of (0, 20) the lines start at
        // (10, 5), (10, 25) and (10, 45).
        at = {at.x() + line_offset_.x(), at.y() + line_offset_.y()};
    }
}

void TasksControl::draw(Sexy::Graphics& g)
{
    if (background_)
        g.DrawImage(background_.get(), 0, 0);
    if (!font_)
        return;
    for (const TaskLine& line : lines_) {
        const Sexy::Color& color = line.name == hovered_ ? active_color_ : color_;
        TextUsageLog::instance().note_text(line.text);
        // line.y is the top of the line while DrawString takes the baseline, hence the ascent: top
        // 20 with ascent 14 draws at 34.
        font_->DrawString(&g, line.x, line.y + font_->GetAscent(), line.text, color, Sexy::Rect(0, 0, 1024, 768));
    }
}

// Right and bottom edges are outside: a line at x 0 with width 80 covers 0 to 79. Where lines
// overlap, as with height 24 and a step of 20, the earlier one wins. The result is a copy, so it
// stays valid if lines_ is rebuilt.
std::optional<TaskLine> TasksControl::line_at(const math::Point2<int>& p) const
{
    for (const TaskLine& line : lines_)
        if (p.x() >= line.x && p.y() >= line.y && p.x() < line.x + line.width && p.y() < line.y + line.height)
            return line;
    return std::nullopt;
}

popcap::EventInterest TasksControl::wants_event(const popcap::events::Event& e)
{
    popcap::EventInterest interest;
    interest.interested = dynamic_cast<const popcap::events::CursorEvent*>(&e) != nullptr;
    return interest;
}

popcap::EventResult TasksControl::process_event(const popcap::events::Event& e)
{
    popcap::EventResult result;
    if (e.handled()) {
        // Another control has taken the event, so no line stays highlighted.
        hovered_.clear();
        return result;
    }
    const auto* cursor = dynamic_cast<const popcap::CursorEvent*>(&e);
    if (!cursor)
        return result;
    const math::Point2<int> origin = absolute_position();
    // Lines are stored relative to the control: with the control at (700, 100), a cursor at (710,
    // 125) becomes (10, 25).
    const math::Point2<int> point(cursor->position().x() - origin.x(), cursor->position().y() - origin.y());
    if (dynamic_cast<const popcap::PositionEvent*>(&e)) {
        std::optional<TaskLine> line = line_at(point);
        hovered_ = line ? line->name : std::string();
        // A move is taken only over a line; elsewhere it stays free for other controls.
        result.handled = line.has_value();
    } else if (dynamic_cast<const popcap::SelectPressEvent*>(&e)) {
        if (std::optional<TaskLine> line = line_at(point)) {
            if (tasks_)
                tasks_->on_task_clicked(*line);
            result.handled = true;
        }
    }
    return result;
}

} // namespace tovak::popcap_game::kr_engine
