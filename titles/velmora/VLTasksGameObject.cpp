/*
 * Shows the last active task on a scroll that unrolls, waits and rolls up again. The control is a
 * state machine: normal and active are the closed scroll without and with the cursor on it,
 * opening and opened unroll it and count down, and closing runs the same animation backwards.
 * set_state() prepares player_, update() makes the timed changes and process_event() those of the
 * cursor. A change of tasks only raises tasks_changed_; update() turns it into an unrolling once
 * the scroll is closed and no dialog is in the way.
 */
#include "titles/velmora/VLTasksGameObject.h"

#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/util/EngineNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"

#include "animation/render/AnimationRender.h"
#include "properties/ValueUpdater.h"
#include "properties/popcap/ColorConversion.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/HookSlot.h"
#include "tovak/TextUsageLog.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Skin.h"

#include <algorithm>

namespace tovak::popcap_game::velmora {

namespace {

const char* const path = "root/gui/tasks";

// Replacements for the look-ups and the sound player, tested one by one: a member left empty falls
// back to the game's own.
constinit tovak::HookSlot<VLTasksControl::Sources> sources;

// Null when a link from the task object to its session is missing; the callers test for that.
std::shared_ptr<GameResources> resources_of(const kr_engine::TasksGameObject* tasks)
{
    const logic::BaseGame* game = tasks ? tasks->owner() : nullptr;
    const logic::BaseGameSession* session = game ? game->session() : nullptr;
    return session ? session->resources() : nullptr;
}

logic::ActionDispatcher* dispatcher_of(const kr_engine::TasksGameObject* tasks)
{
    const logic::BaseGame* game = tasks ? tasks->owner() : nullptr;
    return game && game->session() ? &game->actions_dispatcher() : nullptr;
}

// A dialog shown in the game's scene, or waiting to be (a continued game shows its saved dialog
// again a few frames in).
bool dialog_under_way(const kr_engine::TasksGameObject* tasks)
{
    const auto* game = dynamic_cast<const kr_engine::KestrelRoadGame*>(tasks ? tasks->owner() : nullptr);
    const auto scene = game ? std::dynamic_pointer_cast<kr_engine::KestrelRoadScene>(game->current_scene()) : nullptr;
    return scene && (scene->dialogs().current_dialog() || !scene->dialogs().queue().empty());
}

} // namespace

VLTasksGameObject::VLTasksGameObject() = default;
VLTasksGameObject::~VLTasksGameObject() = default;

std::shared_ptr<kr_engine::BaseTasksControl> VLTasksGameObject::create_control()
{
    return std::make_shared<VLTasksControl>(this);
}

void VLTasksGameObject::attach_control(logic::ActionDispatcher& dispatcher,
                                       const std::shared_ptr<kr_engine::BaseTasksControl>& control)
{
    // A control of another class gets 2, the same as the default of "deep_level".
    const auto* scroll = dynamic_cast<const VLTasksControl*>(control.get());
    dispatcher.dispatch(AttachControlAction(control.get(), 1, scroll ? scroll->deep_level() : 2));
}

VLTasksControl::Sources VLTasksControl::set_sources(Sources s) { return sources.set(std::move(s)); }

VLTasksControl::VLTasksControl(kr_engine::TasksGameObject* tasks) : BaseTasksControl(tasks)
{
    using properties::make_value_updater;
    holder_ = std::make_unique<popcap::PropertyControlHolder>(this, position(), dimensions(), path,
                                                              popcap::common_property_manager_id);
    lang_holder_ = std::make_unique<popcap::PopCapPropertyHolder>(path, popcap::lang_property_manager_id);
    text_color_ = lang_holder_->color_value("color", Sexy::Color(255, 255, 255), make_value_updater(&text_color_));
    // The updater looks the font up again too, since a new id alone would leave the old font_ in
    // use.
    font_id_ = lang_holder_->value("font", "", make_value_updater(&font_id_, [this] { font_ = font_of(font_id_); }));
    font_ = font_of(font_id_);
    normal_anim_pos_ =
        holder_->position_value("normal_anim_pos", math::Point2<int>(0, 0), make_value_updater(&normal_anim_pos_));
    active_anim_pos_ =
        holder_->position_value("active_anim_pos", math::Point2<int>(0, 0), make_value_updater(&active_anim_pos_));
    opened_anim_pos_ =
        holder_->position_value("opened_anim_pos", math::Point2<int>(0, 0), make_value_updater(&opened_anim_pos_));
    text_texture_dim_ =
        holder_->dimensions_value("text_texture_dim", {512, 64}, make_value_updater(&text_texture_dim_));
    time_to_close_ = holder_->float_value("time_to_close", 3.0f, make_value_updater(&time_to_close_));
    deep_level_ = holder_->int_value("deep_level", 2, make_value_updater(&deep_level_));

    normal_animation_ = animation_of("interface/task_normal");
    active_animation_ = animation_of("interface/task_active");
    opened_animation_ = animation_of("interface/task_opened");
    player_ = std::make_shared<popcap::a3d::AnimationRender>();
    // Comes last because it needs the animations, their positions and player_.
    set_state(normal);
}

VLTasksControl::~VLTasksControl()
{
    // The updates given to the holders point at this object's fields, so the holders go before the
    // fields do.
    holder_.reset();
    lang_holder_.reset();
}

std::shared_ptr<popcap::a3d::Animation> VLTasksControl::animation_of(const std::string& id) const
{
    // A set hook has the last word: its null is returned, with no second try in the resources.
    if (sources().animation)
        return sources().animation(id);
    const auto resources = resources_of(tasks_);
    return resources ? resources->animation(id) : nullptr;
}

std::shared_ptr<Sexy::Font> VLTasksControl::font_of(const std::string& id) const
{
    if (id.empty())
        return nullptr;
    if (sources().font)
        return sources().font(id);
    const auto resources = resources_of(tasks_);
    return resources ? resources->font(id) : nullptr;
}

void VLTasksControl::play(const char* sound) const
{
    if (sources().sound)
        sources().sound(sound);
    else
        kr_engine::play_sound(sound);
}

void VLTasksControl::set_cursor(const char* name)
{
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(tasks_))
        dispatcher->dispatch(SetCursorEvent(name));
}

void VLTasksControl::clamp_to_length()
{
    // Time may stand past the end when the scroll starts to close. With a length of 2 and a time
    // of 5, running back without this would spend 3 seconds before the picture moved.
    if (player_->time() > player_->length())
        player_->set_time(player_->length());
}

void VLTasksControl::set_state(int state)
{
    // Compared before state_ is overwritten, so the sound plays on entering opening or closing and
    // not when the same state is set again.
    if (state != state_ && (state == opening || state == closing))
        play(scroll_sound);
    state_ = state;
    auto show = [this](const std::shared_ptr<popcap::a3d::Animation>& animation, const math::Point2<int>& at) {
        player_->set_animation(animation);
        player_->set_time(0);
        player_->set_position(float(at.x()), float(at.y()));
    };
    if (state == normal) {
        show(normal_animation_, normal_anim_pos_);
    } else if (state == active) {
        show(active_animation_, active_anim_pos_);
    } else if (state == opening) {
        // A new player carries no texture from the last task, so old text cannot remain when
        // draw_task_text() returns early.
        player_ = std::make_shared<popcap::a3d::AnimationRender>();
        show(opened_animation_, opened_anim_pos_);
        draw_task_text();
    } else if (state == closing) {
        // Animation and text stay in place, and update() runs the time back from where it stands:
        // a scroll caught 0.8 seconds into opening closes in 0.8 seconds.
        clamp_to_length();
    }
}

void VLTasksControl::draw_task_text()
{
    // Emptied first, so that after an early return text_ does not name a task that was not drawn.
    text_.clear();
    if (!tasks_ || tasks_->active_tasks().empty() || !font_)
        return;
    const int width = text_texture_dim_.width(), height = text_texture_dim_.height();
    if (width <= 0 || height <= 0)
        return;
    auto image = std::make_shared<Sexy::MemoryImage>(width, height);
    // Pixels of 0 have no alpha, so the image starts out clear. The bits are written directly,
    // which is why BitsChanged() has to follow.
    std::fill(image->GetBits(), image->GetBits() + size_t(width) * size_t(height), 0u);
    image->BitsChanged();
    Sexy::Graphics g(image.get());
    // An active list ending in "find_key" gives "root/tasks/@find_key". Without a skin the text is
    // empty and a clear image is still set.
    const std::string key = "root/tasks/@" + tasks_->active_tasks().back();
    popcap::Skin* skin = popcap::Skin::instance();
    const std::wstring text = skin ? skin->value(key) : std::wstring();
    TextUsageLog::instance().note_text(text);
    // Centred: in a width of 512, a text of 200 starts at 156. One of 600 starts at -44 and is
    // clipped on both sides.
    const int x = (width - font_->StringWidth(text)) / 2;
    // The y given to the font is the baseline: height 64, font height 20 and ascent 16 give 22 +
    // 16 = 38.
    const int y = (height - font_->GetHeight()) / 2 + font_->GetAscent();
    font_->DrawString(&g, x, y, text, text_color_, Sexy::Rect(0, 0, width, height));
    player_->set_texture_override(text_texture, image);
    text_ = text;
}

void VLTasksControl::on_tasks_changed()
{
    // Changes that come while one is waiting are merged with it, and the text is looked up only
    // when the scroll opens.
    if (tasks_changed_)
        return;
    tasks_changed_ = true;
    // An open scroll shows the old text, so it rolls up first and update() unrolls it again from
    // normal.
    if (state_ == opening || state_ == opened)
        set_state(closing);
}

void VLTasksControl::update(float seconds)
{
    // A hidden or disabled control, or such a parent, freezes the scroll: neither the animation
    // nor the countdown goes on.
    for (const Control* c = this; c; c = c->parent())
        if (!c->is_visible() || !c->is_enabled())
            return;
    popcap::Control::update(seconds);
    if (state_ == closing) {
        const float time = player_->time() - seconds;
        if (time <= 0)
            set_state(normal);
        else
            player_->set_time(time);
    } else {
        player_->update(seconds);
    }
    if (state_ == opening && player_->time() >= player_->length()) {
        state_ = opened;
        // The countdown begins in this same call: with 3 seconds and steps of 0.5 it ends on the
        // sixth update, this one included.
        time_left_ = time_to_close_;
    }
    if (state_ == opened) {
        time_left_ -= seconds;
        if (time_left_ <= 0)
            set_state(closing);
    }
    // The scroll does not unroll by itself over a dialog; it shows the task once the dialog is over.
    if (tasks_changed_ && (state_ == normal || state_ == active) && tasks_ && !tasks_->active_tasks().empty() &&
        !dialog_under_way(tasks_)) {
        // Cleared only when the scroll really opens, so a change made during a dialog or with no
        // active task keeps waiting.
        tasks_changed_ = false;
        set_state(opening);
    }
}

void VLTasksControl::draw(Sexy::Graphics& g) { player_->draw(g); }

bool VLTasksControl::hits(const math::Point2<int>& point, const math::Point2<int>& animation_position) const
{
    const math::Dimensions2<int> size = dimensions();
    if (point.x() < 0 || point.y() < 0 || point.x() >= size.width() || point.y() >= size.height())
        return false;
    // Shifts the point from the control's coordinates to the picture's: (120, 40) with the
    // animation at (100, 30) tests pixel (20, 10). The top byte is the alpha, so 0x80FFFFFF gives
    // 128, a hit, and 0x00FFFFFF gives 0, a miss.
    return (player_->pixel_at(point.x() - animation_position.x(), point.y() - animation_position.y()) >> 24) != 0;
}

popcap::EventInterest VLTasksControl::wants_event(const popcap::events::Event& e)
{
    popcap::EventInterest interest;
    interest.interested = dynamic_cast<const popcap::events::CursorEvent*>(&e) != nullptr;
    return interest;
}

popcap::EventResult VLTasksControl::process_event(const popcap::events::Event& e)
{
    popcap::EventResult result;
    const auto* cursor = dynamic_cast<const popcap::CursorEvent*>(&e);
    if (e.handled() || !cursor)
        return result;
    // Event positions are absolute; the hit tests need them relative to this control.
    const math::Point2<int> origin = absolute_position();
    const math::Point2<int> point(cursor->position().x() - origin.x(), cursor->position().y() - origin.y());
    if (dynamic_cast<const popcap::PositionEvent*>(&e)) {
        if (state_ == normal) {
            if (hits(point, normal_anim_pos_)) {
                // From here on the hit test uses the active picture and its own position.
                set_state(active);
                set_cursor("hand");
                result.handled = true;
            }
        } else if (state_ == active) {
            if (hits(point, active_anim_pos_)) {
                result.handled = true;
            } else {
                // The event is not marked handled here, so a control below can still take the
                // cursor that has left the scroll.
                set_state(normal);
                set_cursor("normal");
            }
        } else if (state_ == opened && hits(point, opened_anim_pos_)) {
            // Each cursor move over the open scroll starts the wait again, so it does not close
            // while it is being pointed at.
            time_left_ = time_to_close_;
            result.handled = true;
        }
    } else if (dynamic_cast<const popcap::SelectPressEvent*>(&e)) {
        // Needs no hit test: active is entered on a hit and left as soon as a move misses.
        if (state_ == active) {
            set_state(opening);
            result.handled = true;
        } else if (state_ == opened && hits(point, opened_anim_pos_)) {
            set_state(closing);
            result.handled = true;
        }
    }
    // The hand belongs to active alone; a click that opens the scroll, for one, puts the normal
    // cursor back.
    if (result.handled && state_ != active)
        set_cursor("normal");
    return result;
}

} // namespace tovak::popcap_game::velmora
