/*
 * Plays an animation full screen, from a still's rectangle through playback to a fade, and then
 * closes the screen. The control is a state machine run by the animation's own time: growing,
 * playing, fading out, finished. While growing and fading it advances and draws the animation
 * itself; while playing it hands the player over as a child, and the player's parent tells the two
 * cases apart. The screen owns the control, watches for the finished state, and pauses the game's
 * sounds between activation and deactivation.
 */
#include "game/play/journal/PlayAnimScreen.h"

#include "game/engine/objects/MovieSceneObject.h"
#include "game/engine/support/MovieSceneObjectRenderable.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"

#include "animation/Model.h"
#include "animation/render/AnimationRender.h"
#include "app/App.h"
#include "app/Utils.h"
#include "media/DSoundManager.h"
#include "media/MusicManager.h"
#include "tovak/Exception.h"
#include "tovak/HookSlot.h"
#include "tovak/Math.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextRenderControl.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

// Initialised at compile time, so it can be used whatever order other static objects are set up
// in.
constinit tovak::HookSlot<PlayAnimScreen::SoundPauser> sound_pauser;

// Null when the game or its session is missing.
std::shared_ptr<GameResources> resources_of(const logic::BaseGame* game)
{
    const logic::BaseGameSession* session = game ? game->session() : nullptr;
    return session ? session->resources() : nullptr;
}

} // namespace

// The control

std::string PlayAnimControl::phrases_file(const std::string& animation_path)
{
    const size_t dot = animation_path.rfind('.');
    if (dot == std::string::npos)
        return {};
    return animation_path.substr(0, dot) + "_phrases.bin";
}

// The end time is read from the animation in the initialiser list, before the body moves the
// pointer into the player. Without an animation it is 0, and the first update finishes the
// control.
PlayAnimControl::PlayAnimControl(std::shared_ptr<GameResources> resources,
                                 std::shared_ptr<popcap::a3d::Animation> animation, const std::string& path,
                                 const math::Point2<int>& start_position, const math::Dimensions2<int>& start_size)
    : Control("play_anim", ""), resources_(std::move(resources)), start_position_(start_position),
      start_size_(start_size), end_time_(animation ? animation->length() : 0.0f)
{
    const std::string phrases = phrases_file(path);
    if (!phrases.empty())
        phrases_path_ = popcap::Skin::localized_file(phrases);
    player_ =
        std::make_shared<popcap::TextRenderControl>(std::make_shared<DiaryControlAnimFontLoader>(resources_), nullptr);
    player_->set_animation(std::move(animation));
    if (!phrases_path_.empty()) {
        try {
            player_->load_phrases(phrases_path_);
        } catch (const Exception&) {
            // A damaged subtitle file plays without subtitles.
        }
    }
    skip_ = std::make_shared<MovieSkipControl>(resources_);
    if (const popcap::App* app = popcap::App::instance())
        skip_->set_dimensions({app->mWidth, app->mHeight});
    add_child(skip_.get());
    skip_->set_visible(false);
    // Puts the first frame at the still's place, fully transparent. The control has no size from
    // the screen yet, which does no harm here because a growth of 0 cancels the width term.
    set_growth(0);
}

PlayAnimControl::~PlayAnimControl()
{
    // Both children can be held elsewhere through player() and skip(), so they are detached rather
    // than left pointing at a destroyed parent.
    if (player_)
        player_->remove_from_parent();
    if (skip_)
        skip_->remove_from_parent();
}

popcap::EventInterest PlayAnimControl::wants_event(const popcap::events::Event&) { return {true, false}; }

popcap::EventResult PlayAnimControl::process_event(const popcap::events::Event& e)
{
    e.set_handled(reinterpret_cast<uintptr_t>(this));
    return {true};
}

// Moves the corner towards 0, 0 and the width towards the control's own; the height follows from
// the uniform scale. With a start x of 200, widths of 300 and 1000 and an animation 500 wide, a
// growth of 0.5 gives x 100, width 650 and scale 1.3.
void PlayAnimControl::set_growth(float f)
{
    const auto& render = player_ ? player_->player() : nullptr;
    if (!render || !render->animation())
        return;
    const float x = float(start_position_.x()) + f * (0.0f - float(start_position_.x()));
    const float y = float(start_position_.y()) + f * (0.0f - float(start_position_.y()));
    const float w = float(start_size_.width()) + float(dimensions().width() - start_size_.width()) * f;
    const popcap::a3d::Animation::Rect r = render->animation()->bounds_at(render->time());
    const int b = math::round_to_int(r.right - r.left);
    render->set_position(x, y);
    // A still without width keeps the scale of 1 rather than dividing by nothing.
    render->set_uniform_scale(b != 0 ? float(math::round_to_int(w)) / float(b) : 1.0f);
    // Full opacity is reached at half the growth, as the span is 0.5.
    render->set_color(popcap::white_with_alpha(std::min(f / alpha_span_, 1.0f)));
}

// Runs opposite to the growth: 0 is opaque, 1 invisible, and 0.25 leaves three quarters of the
// opacity.
void PlayAnimControl::set_fade(float f)
{
    if (const auto& render = player_ ? player_->player() : nullptr)
        render->set_color(popcap::white_with_alpha(std::clamp(1.0f - f, 0.0f, 1.0f)));
}

void PlayAnimControl::update(float seconds)
{
    const auto& render = player_ ? player_->player() : nullptr;
    if (!render || !render->animation()) {
        // Nothing to grow, play or measure: the player ends at once.
        state_ = finished;
        skip_->set_visible(false);
        return;
    }
    // As a child the player is not advanced from here; otherwise this call is what moves the time
    // on.
    if (!player_->parent())
        render->update(seconds);
    const float t = render->time();
    if (state_ == growing) {
        // Growth uses up the animation's first quarter second instead of delaying it: at 0.1
        // seconds the growth is 0.4.
        if (t > grow_time_) {
            set_growth(1);
            state_ = playing;
            player_->set_dimensions(dimensions());
            // Hands the time reached so far to the player, so playback goes on from there.
            player_->set_time(t);
            add_child(player_.get());
            // Removed and added again so that the skip button comes after the player among the
            // children.
            skip_->remove_from_parent();
            add_child(skip_.get());
        } else {
            set_growth(t / grow_time_);
        }
    } else if (state_ == playing) {
        if (skip_->skip_requested()) {
            player_->remove_from_parent();
            // Skipping makes the present moment the end. The test below then holds in this same
            // update with a fade of 0, so a skip and a natural end share one path.
            end_time_ = t;
            state_ = fading_out;
        }
        if (t >= end_time_) {
            // The fade is measured by time running on past the end: an animation of 10 seconds is
            // at 0.4 when the time is 10.2. A frame long enough to pass the whole half second
            // finishes at once.
            const float f = (t - end_time_) / fade_time_;
            if (f <= 1) {
                set_fade(f);
                state_ = fading_out;
                player_->remove_from_parent();
            } else {
                state_ = finished;
            }
        }
    } else if (state_ == fading_out) {
        const float f = (t - end_time_) / fade_time_;
        // A time that has fallen back behind the end finishes as well, so the fade cannot hang on
        // a negative value.
        if (f >= 0 && f <= 1)
            set_fade(f);
        else
            state_ = finished;
    }
    skip_->set_visible(state_ == playing);
}

void PlayAnimControl::draw(Sexy::Graphics& g)
{
    // Covers growing and fading, when the player has no parent; drawing it as a child too would
    // paint it twice.
    if (player_ && !player_->parent())
        if (const auto& render = player_->player())
            render->draw(g);
}

// The screen

PlayAnimScreen::SoundPauser PlayAnimScreen::set_sound_pauser(SoundPauser pauser)
{
    return sound_pauser.set(std::move(pauser));
}

PlayAnimScreen::PlayAnimScreen(const math::Dimensions2<int>& size, std::shared_ptr<popcap::a3d::Animation> animation,
                               const std::string& path, const math::Point2<int>& start_position,
                               const math::Dimensions2<int>& start_size)
    : size_(size)
{
    // The game is held by shared pointer, so pausing and resuming address the same one. Without a
    // session it stays null and no sounds are touched.
    if (logic::BaseGameSession* session = logic::current_game_session())
        game_ = session->game();
    control().set_dimensions(size_);
    control_ = std::make_shared<PlayAnimControl>(resources_of(game_.get()), std::move(animation), path, start_position,
                                                 start_size);
    // The growth aims at this width, so it has to be set before the control's first update.
    control_->set_dimensions(size_);
    control().add_child(control_.get());
}

PlayAnimScreen::~PlayAnimScreen()
{
    if (control_)
        control_->remove_from_parent();
}

void PlayAnimScreen::on_activated()
{
    set_game_sounds_paused(game_.get(), true);
    BasicScreen::on_activated();
}

void PlayAnimScreen::on_deactivated()
{
    set_game_sounds_paused(game_.get(), false);
    BasicScreen::on_deactivated();
}

void PlayAnimScreen::update()
{
    // The control is released before close(), so the null check lets this happen only once. From
    // then on anim_control() is null.
    if (control_ && control_->state() == PlayAnimControl::finished) {
        control_->remove_from_parent();
        control_.reset();
        closed_ = true;
        close();
    }
    BasicScreen::update();
}

void PlayAnimScreen::set_game_sounds_paused(const logic::BaseGame* game, bool paused)
{
    // The cast gives null for a null game too, so past this check the game can be used without
    // another test.
    const auto* source = dynamic_cast<const PlayTimeSource*>(game);
    if (!source || !source->current_scene())
        return;
    // A set hook replaces both managers entirely; they are not called as well.
    if (sound_pauser()) {
        for (int group : {-1, 0, 2})
            sound_pauser()(group, paused);
        return;
    }
    if (const auto* session = dynamic_cast<const KestrelRoadGameSession*>(game->session()))
        if (MusicManager* music = session->music())
            paused ? music->pause() : music->resume();
    if (const popcap::App* app = popcap::App::instance())
        if (Sexy::DSoundManager* sounds = app->sound_manager())
            for (int group : {0, 2})
                paused ? sounds->pause_group(group) : sounds->resume_group(group);
}

} // namespace tovak::popcap_game::kr_engine
