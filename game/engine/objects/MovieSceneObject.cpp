/*
 * Drives a movie's playing state from one signal, the input lock reported to
 * on_input_lock_changed: it flips playing_, hides or shows the interface, adds or removes the
 * input handler and leaves the scene-wide part to apply_playing_effects. A skip travels the other
 * way, from the skip control's flag through the handler's update to request_play_over. The playing
 * flag and the handler are saved with the movie, so attach can repeat the scene-wide effects after
 * a load. Starts and ends have to pair up, because the pan and zoom lock is changed by plus one
 * and minus one.
 */
#include "game/engine/objects/MovieSceneObject.h"

#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/objects_local.h"
#include "game/engine/support/MovieSceneObjectRenderable.h"
#include "game/logic/GameSession.h"

#include "game/engine/effects/EffectFrame.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"

#include "media/MusicManager.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Graphics.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <climits>
#include <cstdio>

namespace tovak::popcap_game::kr_engine {

namespace {

// The type is stored as the record's name, the same field apply_playing_effects reads to tell one
// action from another.
std::shared_ptr<NamedProperties> record(const char* type)
{
    return std::make_shared<NamedProperties>(BasicStrDup(std::string(type)));
}

void set(NamedProperties& r, const char* key, const std::string& value)
{
    r.set_text(BasicStrDup(std::string(key)), value);
}

std::string two_decimals(float v)
{
    // Large enough for any finite float: the longest has 39 digits before the point, plus sign,
    // point, two decimals and the terminator. 0 becomes "0.00" and -1 becomes "-1.00".
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0.2f", v);
    return buffer;
}

// Any link of the chain may be absent, and a session of another type fails the cast; the result is
// then null and the caller leaves the music alone.
MusicManager* session_music(const logic::BaseSceneObject& object)
{
    logic::BaseScene* scene = object.owner();
    logic::BaseGame* game = scene ? scene->owner() : nullptr;
    auto* session = game ? dynamic_cast<KestrelRoadGameSession*>(game->session()) : nullptr;
    return session ? session->music() : nullptr;
}

// The fallback stands in only for a missing key. A key that is present with any text other than
// "true" or "1", even an empty one, reads as false.
bool text_flag(const NamedProperties& r, const char* key, bool fallback)
{
    std::string text;
    if (!r.get_text(BasicStrDup(std::string(key)), text))
        return fallback;
    return text == "true" || text == "1";
}

} // namespace

// The black cover

void BlackRenderable::update(float dt)
{
    (void)dt;
    // scene_ is only compared with the current scene, never dereferenced. No session, a game of
    // another type or a different current scene each end the cover.
    logic::BaseGameSession* session = logic::current_game_session();
    auto* game = session ? dynamic_cast<PlayTimeSource*>(session->game().get()) : nullptr;
    if (!game || game->current_scene().get() != scene_)
        kill();
}

void BlackRenderable::draw(Sexy::Graphics& g)
{
    // The graphics object is shared with whatever is drawn next, so its colour is put back after
    // the fill.
    const Sexy::Color saved = g.mColor;
    const math::Dimensions2<int> screen = effect_screen_size();
    g.SetColor(Sexy::Color(0, 0, 0, 255));
    g.FillRect(0, 0, screen.width(), screen.height());
    g.SetColor(saved);
}

// The input handler

void MovieInputHandler::save(io::OStream& out) const
{
    // This leading number carries nothing, but load reads and drops it; both sides must keep it or
    // the fields after it shift.
    out.write_i32_le(0);
    // The link back to the movie is weak because the movie itself holds this handler; two strong
    // links would keep both alive for ever.
    io::write_weak_ptr(out, movie_);
}

void MovieInputHandler::load(io::IStream& in)
{
    int32_t ignored = 0;
    in.read_i32_le(ignored);
    io::read_weak_ptr(in, movie_);
}

void MovieInputHandler::attach()
{
    // The control is not saved but made anew at each attach, so a restored handler starts with a
    // hidden button and no skip pending. The dispatcher gets a bare pointer while skip_control_
    // keeps the ownership.
    skip_control_ = std::make_shared<MovieSkipControl>();
    skip_control_->set_dimensions(effect_screen_size());
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this))
        dispatcher->dispatch(AttachControlAction(skip_control_.get(), 2, INT_MAX));
    BaseInputHandler::attach();
}

void MovieInputHandler::detach()
{
    BaseInputHandler::detach();
    // The control must leave its parent before the reset, which may destroy it while the parent
    // still points to it.
    if (skip_control_)
        skip_control_->remove_from_parent();
    skip_control_.reset();
}

void MovieInputHandler::update(float elapsed)
{
    (void)elapsed;
    // The flag stays up once raised, so the request is repeated at each update until the handler
    // is detached or the movie is gone.
    if (skip_control_ && skip_control_->skip_requested())
        if (std::shared_ptr<MovieSceneObject> movie = movie_.lock())
            movie->request_play_over();
}

void MovieInputHandler::request_skip()
{
    if (skip_control_)
        skip_control_->request_skip();
}

// The movie

MovieSceneObject::~MovieSceneObject() = default;

void MovieSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(0);
    MaterialSceneObject::save(out);
    // load reads in this same order: the number, the base part, the flag, the handler.
    out.write_bool(playing_);
    io::save_shared_ptr(out, input_handler_);
}

void MovieSceneObject::load(io::IStream& in)
{
    int32_t ignored = 0;
    in.read_i32_le(ignored);
    MaterialSceneObject::load(in);
    in.read_bool(playing_);
    io::load_shared_ptr(in, input_handler_);
}

void MovieSceneObject::attach()
{
    MaterialSceneObject::attach();
    if (properties()) {
        // Reads the setting now and registers an updater for later changes. The updater holds a
        // weak link to the object's cell instead of this, so a change that arrives after the
        // object has gone is ignored.
        auto bind = [this](const char* key, bool fallback, bool MovieSceneObject::*member) {
            std::weak_ptr<RenderableSceneObject*> weak = self();
            this->*member = properties()->bool_value(
                key, fallback, std::make_shared<properties::PropertyValueUpdater<bool>>([weak, member](bool v) {
                    if (auto cell = weak.lock(); cell && *cell)
                        static_cast<MovieSceneObject*>(*cell)->*member = v;
                }));
        };
        bind("auto_hide_interface", true, &MovieSceneObject::auto_hide_interface_);
        bind("hide_interface_instantly", true, &MovieSceneObject::hide_interface_instantly_);
        bind("have_alpha", false, &MovieSceneObject::have_alpha_);
        bind("fade_out_ambients", true, &MovieSceneObject::fade_out_ambients_);
    }
    // A movie restored while it played takes the scene again; its start was announced already.
    if (playing_)
        apply_playing_effects(true);
}

namespace {

// The game resources of the object's session (the subtitles' fonts); empty outside a session.
std::shared_ptr<GameResources> session_resources(const logic::BaseSceneObject& object)
{
    const logic::BaseScene* scene = object.owner();
    const logic::BaseGame* game = scene ? scene->owner() : nullptr;
    const logic::BaseGameSession* session = game ? game->session() : nullptr;
    return session ? session->resources() : nullptr;
}

} // namespace

MovieSceneObject::Renderable MovieSceneObject::create_renderable(const std::shared_ptr<ObjectResources>& resources)
{
    if (!resources)
        return MaterialSceneObject::create_renderable(resources);
    const std::string id = resource_id();
    const std::string path = resources->path(id);
    Renderable made;
    // The qualified call asks the base class directly, passing by any override of is_visible. A
    // visible movie gets its animation now, or the base class's renderable if there is none; a
    // hidden one gets only the id and a loader, so nothing is fetched here.
    if (RenderableSceneObject::is_visible()) {
        std::shared_ptr<popcap::a3d::Animation> animation = resources->animation(id);
        if (!animation)
            return MaterialSceneObject::create_renderable(resources);
        made = std::make_shared<MovieSceneObjectRenderable>(animation, have_alpha_, deep_level(), path,
                                                            dispatcher_of(*this), session_resources(*this));
    } else {
        made = std::make_shared<MovieSceneObjectRenderable>(id, have_alpha_, deep_level(), path, dispatcher_of(*this),
                                                            session_resources(*this),
                                                            std::make_shared<ObjectAnimationLoader>(resources));
    }
    if (in_design_mode() && properties()) {
        // What a movie needs: it locks input while it plays and goes when it has played.
        popcap::PopCapPropertyHolder animation(node_path() + "/animation", properties()->manager_id());
        animation.bool_value("remove_after_play_over", true);
        animation.bool_value("disable_input_while_playing", true);
        animation.float_value("play_k", 1.0f);
        animation.bool_value("save_animation_time", false);
    }
    return made;
}

void MovieSceneObject::run_one(const std::shared_ptr<NamedProperties>& action)
{
    if (ObjectScene* scene = object_scene(*this))
        scene->execute_action_options(ActionList{action}, this);
}

void MovieSceneObject::on_input_lock_changed(bool locked)
{
    // Both branches also test playing_, so a repeated signal does nothing: two locks in a row
    // still raise the pan and zoom lock once. The flag changes before any action runs, so a nested
    // call with the same value falls through as well.
    if (locked && !playing_) {
        playing_ = true;
        if (auto_hide_interface_) {
            auto hide = record("hide_interface");
            set(*hide, "instantly", hide_interface_instantly_ ? "true" : "false");
            set(*hide, "action_delay", two_decimals(0));
            set(*hide, "on_top_effect", "true");
            run_one(hide);
        }
        if (logic::BaseScene* scene = owner()) {
            // The handler needs a weak pointer, which can only be made from a shared one; the
            // lookup in the scene supplies it.
            input_handler_ = std::make_shared<MovieInputHandler>(find_movie_object(*scene, name()));
            scene->add_object(input_handler_);
        }
        post_statistics_event("movie:" + name() + "&action=start");
        apply_playing_effects(true);
    } else if (!locked && playing_) {
        playing_ = false;
        if (auto_hide_interface_) {
            auto show = record("show_interface");
            set(*show, "instantly", "false");
            set(*show, "action_delay", two_decimals(-1));
            run_one(show);
        }
        if (input_handler_) {
            // Moving the pointer out empties the member before the scene is touched, and the local
            // copy keeps the handler alive until remove_object has returned.
            std::shared_ptr<MovieInputHandler> handler = std::move(input_handler_);
            if (logic::BaseScene* scene = handler->owner())
                scene->remove_object(handler.get());
        }
        apply_playing_effects(false);
        post_statistics_event("movie:" + name() + (was_skipped() ? "&action=skip" : "&action=finish"));
    }
}

void MovieSceneObject::apply_playing_effects(bool starting)
{
    ObjectScene* scene = object_scene(*this);
    // A relative change, not a setting: each start must be matched by one end, or the scene's
    // count stays off balance.
    if (scene)
        scene->change_pan_zoom_lock(starting ? 1 : -1);
    MusicManager* music = session_music(*this);
    if (!starting) {
        if (fade_out_ambients_ && scene)
            scene->suspend_sounds(false);
        if (music)
            music->resume();
        if (!have_alpha_)
            run_one(record("reset_objects_min_deep_level"));
        return;
    }
    if (scene) {
        scene->reset_item_in_hand();
        scene->stop_voice_sound();
        if (fade_out_ambients_)
            scene->suspend_sounds(true);
    }
    if (music)
        music->pause();
    // An opaque movie raises the floor to the largest int, and the end resets it; a movie with
    // alpha leaves the floor alone in both directions.
    if (!have_alpha_) {
        auto floor = record("set_objects_min_deep_level");
        set(*floor, "deep_level", std::to_string(INT_MAX));
        run_one(floor);
    }
    // A movie that changes the scene at once covers the screen between its last frame and the change.
    for (const auto& action : actions_after_play_over()) {
        // Looks for an action that will leave the scene without delay. A change_scene with no
        // action_delay or with "0.00" qualifies, one with "1.50" is passed over; text that is not
        // a number counts as 0. Conditions are tested now, as the movie starts, not when it ends.
        if (!action)
            continue;
        const std::string type = action->name.str();
        if (type != "change_scene" && type != "scenario_complete")
            continue;
        std::string delay;
        if (action->get_text(BasicStrDup(std::string("action_delay")), delay) && std::atof(delay.c_str()) != 0)
            continue;
        if (!text_flag(*action, "active", true) || (scene && !scene->test_conditions(*action)))
            continue;
        // The cover needs no removal at the end: its own update kills it once this scene is no
        // longer the current one.
        if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this))
            dispatcher->dispatch(RenderableAction(std::make_shared<BlackRenderable>(owner()), 1, 0));
        // One cover hides the whole screen, so the first action that qualifies ends the search.
        break;
    }
}

std::shared_ptr<MovieSceneObject> find_movie_object(logic::BaseScene& scene, const std::string& name)
{
    // Objects of other types fail the cast and are passed over, even if they bear the name.
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto movie = std::dynamic_pointer_cast<MovieSceneObject>(scene.object_at(static_cast<unsigned>(i))))
            if (movie->name() == name)
                return movie;
    return nullptr;
}

} // namespace tovak::popcap_game::kr_engine
