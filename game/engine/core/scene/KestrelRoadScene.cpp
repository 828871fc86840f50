/*
 * Runs one scene: its managers for dialogs, drops, zooms, rotations and mini-games advance from
 * update, and its typed indexes follow the base scene's object list through object_inserted and
 * object_removing. attach binds the scene's parameters to fields and registers action handlers
 * that hold a plain pointer to the scene; detach lets go of both. save and read_body must go
 * through the same fields in the same order, with version checks for those that came later. Sounds
 * and mini-games go through replaceable hooks that have built-in fallbacks.
 */
#include "game/engine/core/scene/KestrelRoadScene.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/data/LevelBounds.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/BaseMiniGameSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/SceneHelperObjects.h"
#include "game/engine/objects/ScriptSceneObject.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/gui/base/dialogs/DialogControl.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/BaseInputHandler.h"
#include "game/logic/Constants.h"
#include "game/logic/GameSession.h"
#include "game/logic/MiniGameStarter.h"
#include "game/logic/Paths.h"

#include "app/ConfigValue.h"
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/core/game/SceneDependencies.h"
#include "game/engine/core/game/SceneGameAccess.h"
#include "game/engine/core/game/VoiceRegister.h"
#include "game/engine/util/EngineNames.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/logic/ReentryGuard.h"
#include "game/render/RenderLayers.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/PropertyWndStyleHolder.h"
#include "properties/ValueText.h"
#include "properties/ValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/Group.h"
#include "resources/ResourcesLoader.h"
#include "resources/SoundPlayback.h"
#include "tovak/HookSlot.h"
#include "tovak/LogChannel.h"
#include "tovak/StringHelpers.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

namespace {

// These are the least an entry can take in the stream, with its texts empty: 20 bytes for a
// delayed action, 4 + 8 = 12 for a map entry. They are handed to read_list_count with the stream,
// so they have to change together with the functions that write the entries.
constexpr uint32_t reference_bytes = 8;                      // an object key and the key of its count record
constexpr uint32_t text_bytes = 4;                           // a string's byte count
constexpr uint32_t delayed_action_bytes = 4 + 4 + 4 + 4 + 4; // the zero, the delay, an empty record
constexpr uint32_t map_entry_bytes = text_bytes + reference_bytes;

template <class T>
void write_references(io::OStream& out, const std::vector<std::weak_ptr<T>>& list)
{
    out.write_u32_le(static_cast<uint32_t>(list.size()));
    for (const auto& weak : list)
        io::write_weak_ptr(out, weak);
}

// The index names objects of the scene's own list, read just before: an entry whose object was gone
// (written as an empty reference) is dropped, and an object of no or another scene fails the stream.
template <class T>
void read_index(io::IStream& in, std::vector<std::weak_ptr<T>>& list, const logic::BaseScene* scene)
{
    list.clear();
    // The loop ends as soon as the stream fails, so a count larger than the data does not keep it
    // running.
    for (uint32_t n = logic::read_list_count(in, reference_bytes); n > 0 && in.good(); --n) {
        std::shared_ptr<T> object;
        io::load_shared_ptr(in, object);
        if (!object)
            continue;
        if (object->owner() != scene) {
            in.setstate(io::Stream::fail);
            return;
        }
        list.push_back(object);
    }
}

template <class T>
void write_map(io::OStream& out, const std::map<std::string, std::shared_ptr<T>>& map)
{
    out.write_u32_le(static_cast<uint32_t>(map.size()));
    for (const auto& [name, object] : map) {
        out.write_string(name);
        io::save_shared_ptr(out, object);
    }
}

template <class T>
void read_map(io::IStream& in, std::map<std::string, std::shared_ptr<T>>& map)
{
    map.clear();
    for (uint32_t n = logic::read_list_count(in, map_entry_bytes); n > 0 && in.good(); --n) {
        std::string name;
        std::shared_ptr<T> object;
        in.read_string(name);
        io::load_shared_ptr(in, object);
        // An entry is kept only when both its parts were read, so a stream that breaks off leaves
        // no half-read object under a name. If a name comes twice, the later object wins.
        if (in.good())
            map[name] = std::move(object);
    }
}

void write_texts(io::OStream& out, const std::set<std::string>& texts)
{
    out.write_u32_le(static_cast<uint32_t>(texts.size()));
    for (const std::string& text : texts)
        out.write_string(text);
}

void read_texts(io::IStream& in, std::set<std::string>& texts)
{
    texts.clear();
    for (uint32_t n = logic::read_list_count(in, text_bytes); n > 0 && in.good(); --n) {
        std::string text;
        in.read_string(text);
        if (in.good())
            texts.insert(std::move(text));
    }
}

template <class T>
std::shared_ptr<T> find_named(const logic::BaseScene& scene, const std::string& name)
{
    // The calls name BaseScene outright, so an override in a derived scene does not change what is
    // searched. The first object that has both the type and the name is returned, and null when
    // there is none; each call walks the list from the start.
    for (size_t i = 0; i < scene.BaseScene::objects_count(); ++i)
        if (auto typed = std::dynamic_pointer_cast<T>(scene.BaseScene::object_at(static_cast<unsigned>(i))))
            if (typed->name() == name)
                return typed;
    return nullptr;
}

const BasicStrDup& prop_base_key()
{
    static const BasicStrDup key(std::string("prop_base"));
    return key;
}

template <class T>
bool refers_to(const std::weak_ptr<T>& weak, const logic::BaseSceneObject* object)
{
    auto held = weak.lock();
    // The cast to the base comes before the comparison because the same object can have a
    // different address when seen as T.
    return held && static_cast<const logic::BaseSceneObject*>(held.get()) == object;
}

} // namespace

// Keeps a delegate on the scene's stack for as long as the guard lives. The destructor takes off
// the last entry, whichever it is, so the guards of one scene must end in the reverse order of
// their making. Both pointers are plain: the scene has to outlive its guards, and the delegate its
// stay on the stack.
KestrelRoadScene::AutoPopDelegate::AutoPopDelegate(KestrelRoadScene* scene, KestrelRoadScene* delegate)
    : scene_(scene), delegate_(delegate)
{
    scene_->delegate_stack_.push_back(delegate_);
}

KestrelRoadScene::AutoPopDelegate::~AutoPopDelegate()
{
    if (!scene_->delegate_stack_.empty())
        scene_->delegate_stack_.pop_back();
}

KestrelRoadScene::KestrelRoadScene() : KestrelRoadScene(std::string()) {}

// The managers and the three dialog callbacks get a plain this, so they are tied to this very
// object and its address. The callbacks cover what dialogs need from the scene: a notice when a
// control is shown, the reading of action lists and the playing of sounds.
KestrelRoadScene::KestrelRoadScene(std::string name)
    : BaseScene(std::move(name)), script_wrapper_(this), zoom_objects_(this),
      dialogs_([this] { on_dialog_control_shown(); },
               [this](const std::string& names, const std::string& path, const std::string& manager_id,
                      gui::DialogActionList& out) { read_actions(names, path, manager_id, out); },
               [this](const std::string& id, bool common) { return play_dialog_sound(id, common); }),
      exit_rects_(this)
{}

KestrelRoadScene::~KestrelRoadScene() = default;

void KestrelRoadScene::save(io::OStream& out) const
{
    // The newest form is the only one written. A new field needs a higher version and a matching
    // check in read_body, and a field that is dropped must still be read there for the saves that
    // carry it.
    out.write_i32_le(version);
    BaseScene::save(out);
    out.write_i32_le(render_order_);
    write_references(out, material_objects_);
    out.write_u32_le(static_cast<uint32_t>(pending_removals_.size()));
    for (const auto& object : pending_removals_)
        io::save_shared_ptr(out, object);
    dialogs_.save(out);
    out.write_u32_le(static_cast<uint32_t>(delayed_actions_.size()));
    for (const DelayedAction& action : delayed_actions_) {
        out.write_i32_le(0);
        out.write_f32_le(action.delay);
        write_named_properties(out, action.params);
    }
    io::write_weak_ptr(out, key_holder_);
    io::save_shared_ptr(out, items_by_name_groups_);
    show_hide_.save(out);
    drops_.save(out);
    io::save_shared_ptr(out, resources_);
    io::save_shared_ptr(out, input_handler_);
    sub_scenes_.save(out);
    write_map(out, suspended_mini_games_);
    rotations_.save(out);
    skipable_blocks_.save(out);
    io::save_shared_ptr(out, mini_game_);
    io::save_shared_ptr(out, blinks_);
    write_texts(out, executed_once_);
    out.write_string(mini_game_name_);
    io::save_shared_ptr(out, next_mini_game_);
    write_references(out, script_objects_);
    script_wrapper_.save(out);
    write_map(out, named_scripts_);
    exit_rects_.save(out);
    write_texts(out, busy_events_);
    out.write_u8(local_hint_ ? 1 : 0);
    out.write_i32_le(pan_zoom_disabled_);
}

void KestrelRoadScene::load(io::IStream& in)
{
    const int32_t stored_version = io::read_block_version(in, "KestrelRoadScene", version);
    BaseScene::load(in);
    // The name comes out of the saved data and later becomes part of property paths, so one that
    // fails the check stops the load before anything else is taken from the stream. An empty name
    // is let through, since a scene can be made without one.
    if (!name().empty() && !is_safe_path_name(name())) {
        if (auto s = logs::error().stream())
            s << "refused scene name \"" << name() << "\" in a saved game" << std::endl;
        in.setstate(io::Stream::fail);
        return;
    }
    read_body(in, stored_version);
}

void KestrelRoadScene::read_body(io::IStream& in, int32_t v)
{
    in.read_i32_le(render_order_);
    // This depends on BaseScene::load having run: read_index accepts only objects whose owner is
    // already this scene.
    read_index(in, material_objects_, this);
    pending_removals_.clear();
    for (uint32_t n = logic::read_list_count(in, reference_bytes); n > 0 && in.good(); --n) {
        std::shared_ptr<RenderableSceneObject> object;
        io::load_shared_ptr(in, object);
        if (object)
            pending_removals_.push_back(std::move(object));
    }
    // A stream that has failed already keeps the dialogs as they are (no queue is read from it).
    if (in.good())
        dialogs_.load(in);
    delayed_actions_.clear();
    for (uint32_t n = logic::read_list_count(in, delayed_action_bytes); n > 0 && in.good(); --n) {
        int32_t zero = 0;
        DelayedAction action;
        in.read_i32_le(zero);
        in.read_f32_le(action.delay);
        read_named_properties(in, action.params);
        // A half-read entry is thrown away, so no action with a missing record or delay joins the
        // list.
        if (in.good())
            delayed_actions_.push_back(std::move(action));
    }
    io::read_weak_ptr(in, key_holder_);
    io::load_shared_ptr(in, items_by_name_groups_);
    show_hide_.load(in);
    drops_.load(in);
    io::load_shared_ptr(in, resources_);
    io::load_shared_ptr(in, input_handler_);
    // Each check names the version that brought its field. With v = 4, for example, sub_scenes_,
    // suspended_mini_games_, rotations_ and skipable_blocks_ are read, while mini_game_ keeps the
    // value it had before the load.
    if (v >= 1)
        sub_scenes_.load(in);
    if (v >= 2)
        read_map(in, suspended_mini_games_);
    if (v >= 3)
        rotations_.load(in);
    if (v >= 4)
        skipable_blocks_.load(in);
    if (v >= 5)
        io::load_shared_ptr(in, mini_game_);
    if (v >= 6)
        io::load_shared_ptr(in, blinks_);
    if (v >= 7)
        read_texts(in, executed_once_);
    // Saves of versions 8 to 12 hold one more object at this place. It has to be read although it
    // is dropped at once, or the fields after it would be taken from the wrong bytes.
    if (v >= 8 && v <= 12) {
        std::shared_ptr<io::Object> retired; // a global inventory item the scene no longer keeps
        io::load_shared_ptr(in, retired);
    }
    if (v >= 9) {
        in.read_string(mini_game_name_);
        io::load_shared_ptr(in, next_mini_game_);
    }
    if (v >= 10)
        read_index(in, script_objects_, this);
    if (v >= 11)
        script_wrapper_.load(in);
    if (v >= 12)
        read_map(in, named_scripts_);
    if (v >= 14)
        exit_rects_.load(in);
    // The same applies to versions 15 to 17: the number and the texts are read into locals just to
    // reach busy_events_.
    if (v >= 15 && v <= 17) {
        int32_t retired_count = 0; // a retired field: a number and a set of texts
        std::set<std::string> retired_texts;
        in.read_i32_le(retired_count);
        read_texts(in, retired_texts);
    }
    if (v >= 16)
        read_texts(in, busy_events_);
    if (v >= 17) {
        uint8_t local = 0;
        in.read_u8(local);
        local_hint_ = local != 0;
    }
    in.read_i32_le(pan_zoom_disabled_);
}

namespace {

// constinit has the slot ready before any dynamic initialisation, so hooks can be installed from
// other static initialisers whatever their order.
constinit tovak::HookSlot<KestrelRoadScene::SoundHooks> sound_hooks;

bool scene_sound_playing(uint32_t handle)
{
    const KestrelRoadScene::SoundPlaying& playing = sound_hooks().playing;
    return playing ? playing(handle) : popcap::is_sound_playing(handle);
}

// An installed player gets the whole request; the built-in one is used only when there is none,
// not when the player returns 0.
uint32_t play_scene_sound(const std::string& name, const ActionScene& scene)
{
    const KestrelRoadScene::SoundPlayer& player = sound_hooks().player;
    return player ? player(name, scene, false) : play_named_sound(name, scene, false);
}

constinit tovak::HookSlot<MiniGameMaker> mini_game_maker;

// rfind with position 0 can match only at the start: "voice_01" is a voice, "old_voice_01" is not.
bool is_voice(const std::string& name) { return name.rfind("voice_", 0) == 0; }

// The mini-game object made when no maker knows the type.
class PlainMiniGame : public BaseMiniGameSceneObject {
public:
    using BaseMiniGameSceneObject::BaseMiniGameSceneObject;
    // The record is the name alone, without a version or the base's record, and load reads just
    // that back.
    void save(io::OStream& out) const override { out.write_string(name()); }
    void load(io::IStream& in) override
    {
        std::string text;
        in.read_string(text);
        set_name(text);
    }
};

// The busy event that marks a zoom-out under way. While the scene has it, touch mode sets new
// actions aside and update leaves the postponed ones waiting.
const std::string& zooming_out_event()
{
    static const std::string name = "zooming_out_event";
    return name;
}

// A parameter that is missing or cannot be read as a bool counts as false, just like one that says
// so.
bool flag(const NamedProperties& params, const char* name)
{
    bool value = false;
    return params.get_bool(BasicStrDup(std::string(name)), value) && value;
}

} // namespace

std::string mini_game_block_name(const std::string& name) { return "mini_game_" + name; }

// A maker that answers null for a type falls through to the plain object, so a non-empty name
// still gets a mini-game. The type plays no part in the fallback.
logic::SceneObjectPtr create_mini_game(const std::string& type, const std::string& name)
{
    if (name.empty())
        return nullptr;
    if (const MiniGameMaker& maker = mini_game_maker())
        if (logic::SceneObjectPtr object = maker(type, name))
            return object;
    return std::make_shared<PlainMiniGame>(name);
}

MiniGameMaker set_mini_game_maker(MiniGameMaker maker) { return mini_game_maker.set(std::move(maker)); }

// Fewer than two numbers leave both outputs untouched; numbers after the second are ignored, so 3,
// 4 and 5 give 3 and 4.
bool parse_pair(const std::string& text, int32_t& first, int32_t& second)
{
    const std::vector<int32_t> numbers = properties::int_list(text);
    if (numbers.size() < 2)
        return false;
    first = numbers[0];
    second = numbers[1];
    return true;
}

// The smallest box around both: corners (0, 0)-(10, 10) and (5, -5)-(20, 8) give (0, -5)-(20, 10).
// is_object_off_screen uses it to tell whether one box lies inside another.
math::Box2<float> box_union(const math::Box2<float>& a, const math::Box2<float>& b)
{
    return math::Box2<float>::from_corners(std::min(a.left(), b.left()), std::min(a.top(), b.top()),
                                           std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom()));
}

KestrelRoadScene::SoundHooks KestrelRoadScene::set_sound_hooks(SoundHooks hooks)
{
    return sound_hooks.set(std::move(hooks));
}

void KestrelRoadScene::update(float elapsed)
{
    BaseScene::update(elapsed);

    // The groups are collected on the first update and then left alone. As long as collecting
    // yields no group, it is tried again on each update.
    if (!sub_scenes_.has_groups()) {
        std::vector<std::shared_ptr<SubSceneObject>> drawn;
        for (size_t i = 0; i < BaseScene::objects_count(); ++i)
            if (auto object =
                    std::dynamic_pointer_cast<RenderableSceneObject>(BaseScene::object_at(static_cast<unsigned>(i))))
                drawn.push_back(object);
        sub_scenes_.collect(drawn);
    }

    // Queued removals go first, so the postponed and delayed actions below no longer find these
    // objects in the scene.
    flush_removals();

    if (!postponed_actions_.empty() && !has_busy_event(zooming_out_event())) {
        // The queue is emptied into a local before it runs, because its actions can start another
        // zoom-out. Whatever is postponed then lands in the fresh member queue and not in the list
        // being walked.
        ActionQueue postponed;
        postponed.swap(postponed_actions_);
        run_action_list(postponed, this);
    }

    logic::ActionDispatcher* dispatcher = owner() && owner()->session() ? &owner()->actions_dispatcher() : nullptr;
    // Every delay runs down first; then the due entries fire in list order, each taken out before
    // its "custom_action" goes, so that entries its handlers add and that are due fire in this pass.
    bool any_due = false;
    for (DelayedAction& action : delayed_actions_) {
        // The same amount comes off each delay, so the sorted order holds: with 0.5 and 2.0
        // seconds left and 0.6 elapsed, the entries stand at about -0.1 and 1.4, and only the
        // first one fires.
        action.delay -= elapsed;
        any_due |= !(action.delay > 0);
    }
    while (any_due) {
        auto due = std::find_if(delayed_actions_.begin(), delayed_actions_.end(),
                                [](const DelayedAction& a) { return !(a.delay > 0); }); // a NaN too
        if (due == delayed_actions_.end())
            break;
        // Moved into a local first, since a handler can call add_delayed_action, which inserts and
        // sorts and so leaves the iterator useless. The search therefore starts over after each
        // entry.
        DelayedAction action = std::move(*due);
        delayed_actions_.erase(due);
        if (std::isnan(action.delay)) {
            if (auto s = logs::warning().stream())
                s << "delayed action \"" << action.params.name.str() << "\" without a number of seconds dropped"
                  << std::endl;
            continue;
        }
        // Without a session the due entry is gone all the same; it is not kept for a later update.
        if (dispatcher)
            dispatcher->dispatch(logic::CustomActionEvent(action.params));
    }

    show_hide_.update(elapsed);
    zoom_objects_.update(elapsed);
    dialogs_.update(elapsed);
    drops_.update(elapsed);
    rotations_.update(elapsed);
    skipable_blocks_.update(elapsed);

    if (mini_game_) {
        // A reference of its own keeps the game alive through the action lists and through the
        // reset of mini_game_ below.
        const std::shared_ptr<BaseMiniGameSceneObject> game = mini_game_;
        const std::string block = mini_game_block_name(game->name());
        if (game->leaving()) {
            const bool completed = game->completed();
            // A completed game can name a successor. It is made and added while the old one is
            // still closing, and the test of next_mini_game_ keeps the following updates from
            // making another. An empty type or name means that there is no successor.
            if (completed && !next_mini_game_ && !game->attached_mini_game_type().empty() &&
                !game->attached_mini_game_name().empty()) {
                auto next = std::dynamic_pointer_cast<BaseMiniGameSceneObject>(
                    create_mini_game(game->attached_mini_game_type(), game->attached_mini_game_name()));
                if (next) {
                    next_mini_game_ = next;
                    add_object(next);
                }
            }
            // The game is taken down only when its control is no longer displayed. Until then it
            // stays current, and each update comes back to this test.
            if (!game->has_control_renderable()) {
                if (!completed) {
                    run_action_list(game->on_leave_actions(), this);
                    // A game left unfinished is kept as it is for start_mini_game to bring back.
                    // The key is the name given at the start and not the game's own: a successor
                    // keeps mini_game_name_ unchanged, so starting the first name again resumes
                    // the successor.
                    suspended_mini_games_[mini_game_name_] = game;
                    skipable_blocks_.leave(block);
                } else {
                    run_action_list(game->on_complete_actions(), this);
                    skipable_blocks_.close(block);
                }
                remove_object(game.get());
                mini_game_.reset();
            }
        } else if (game->ready() && game->time_to_skip() > 0.0f && !skipable_blocks_.is_entered(block)) {
            skipable_blocks_.enter(block, game->time_to_skip());
        }
    }
    // The successor takes over only after the old game has been let go; the move leaves
    // next_mini_game_ empty, ready for the next link of the chain.
    if (next_mini_game_ && !mini_game_)
        mini_game_ = std::move(next_mini_game_);

    refresh_static_zoom();

    if (input_mask_connections_)
        input_mask_connections_->remove_expired();
}

void KestrelRoadScene::flush_removals()
{
    // Swapped out first, so a removal queued while this loop runs goes into the empty member list
    // and waits for the next flush. The local list also keeps each object alive until the loop is
    // done with it.
    std::list<std::shared_ptr<RenderableSceneObject>> removals;
    removals.swap(pending_removals_);
    for (const auto& object : removals)
        remove_object(object.get());
}

// True means the action has been taken over: it waits in postponed_actions_ until update finds the
// zoom-out finished, and the caller must not run it now. Outside touch mode nothing is postponed.
bool KestrelRoadScene::postpone_for_zoom_out(const ActionPtr& action)
{
    if (!action || !touch_mode())
        return false;
    // During a zoom-out an action is postponed whatever its type, which also keeps later actions
    // behind those already waiting.
    if (has_busy_event(zooming_out_event())) {
        postponed_actions_.push_back(action);
        return true;
    }
    if (!zoomed_touch_)
        return false;
    const std::string type = action->name.str();
    if (type == "show_object") {
        if (!flag(*action, "active") || !flag(*action, "zoom_out"))
            return false;
    } else if (type == "pause_animation") {
        bool pause = true;
        // Only an explicit false, that is a resume, goes on. A missing "pause" counts as a pause,
        // which needs no view of the object and so no zoom-out.
        if (!action->get_bool(BasicStrDup(std::string("pause")), pause) || pause)
            return false;
        if (!flag(*action, "zoom_out_on_resume"))
            return false;
    } else {
        return false;
    }
    if (!zoom_out_for(*action))
        return false;
    postponed_actions_.push_back(action);
    return true;
}

// Runs a "zoom_out" on the scene at once, but only for a named object that reaches beyond the
// screen. The answer comes from the busy event and not from the request: when no zoom-out has
// started, the result is false and the caller's action is not held back.
bool KestrelRoadScene::zoom_out_for(const NamedProperties& action)
{
    std::string object;
    if (!action.get_text(BasicStrDup(std::string("name")), object) || object.empty())
        return false;
    if (!is_object_off_screen(object, nullptr))
        return false;
    run_action_list(ActionList{std::make_shared<NamedProperties>(BasicStrDup(std::string("zoom_out")))}, this);
    return has_busy_event(zooming_out_event());
}

bool KestrelRoadScene::is_object_off_screen(const std::string& name, math::Box2<float>* box) const
{
    const auto object = find_named<RenderableSceneObject>(*this, name);
    if (!object || !object->renderable())
        return false;
    const RenderableSceneObject::Renderable& renderable = object->renderable();
    const RenderLayers* layers = renderable->owner();
    Renderer::ZoomChain chain;
    // Without a zoom chain on the object's layer and level there is nothing to map, and the object
    // counts as on screen.
    if (!layers || !layers->zoom_chain(renderable->layer(), renderable->deep_level(), chain) || chain.empty())
        return false;
    math::Box2<float> local;
    // An animation is measured by its own bounds; other objects use their position and dimensions.
    if (auto* animation = dynamic_cast<Animation3dSceneObjectRenderable*>(renderable.get())) {
        const popcap::a3d::Bounds bounds = animation->bounds();
        local = math::Box2<float>::from_corners(bounds.left, bounds.top, bounds.right, bounds.bottom);
    } else {
        const math::Point2<int> position = object->position();
        const math::Dimensions2<int>& size = object->dimensions();
        local = math::Box2<float>(static_cast<float>(position.x()), static_cast<float>(position.y()),
                                  static_cast<float>(size.width()), static_cast<float>(size.height()));
    }
    const Renderer::ZoomMapping mapping(chain);
    const math::Box2<float> mapped(mapping.forward(local.position()), mapping.forward(local.dimensions()));
    const ScreenMetrics metrics = screen_metrics();
    const math::Box2<float> screen(0, 0, static_cast<float>(metrics.screen_width),
                                   static_cast<float>(metrics.screen_height));
    // The union equals the screen only when the object lies wholly inside it. On a screen 1024
    // wide, an object from 1000 to 1100 widens the union to 1100, so it counts as off screen
    // although a part of it shows. The mapped box is handed out in that case only.
    if (box_union(mapped, screen) == screen)
        return false;
    if (box)
        *box = mapped;
    return true;
}

void KestrelRoadScene::play_sound_command(const std::string& sound, bool extra, bool single_instance)
{
    if (sound.empty() || (extra && !cfg_extra_sounds_enabled()))
        return;
    uint32_t handle = 0;
    if (single_instance) {
        auto it = single_instance_sounds_.find(sound);
        // The sound is skipped while its last handle still plays. A stored 0 means that the last
        // start gave no handle, so that sound is tried again.
        if (it != single_instance_sounds_.end() && it->second != 0 &&
            scene_sound_playing(static_cast<uint32_t>(it->second)))
            return;
        handle = play_scene_sound(sound, *this);
        single_instance_sounds_[sound] = static_cast<int32_t>(handle);
    } else {
        handle = play_scene_sound(sound, *this);
    }
    // Only sounds that did start are registered, as handle 0 stands for none.
    if (is_voice(sound) && handle != 0)
        if (VoiceRegister* voices = voices_of(owner()))
            voices->register_voice(handle);
}

void KestrelRoadScene::start_mini_game(const std::string& type, const std::string& game_name)
{
    if (mini_game_ || type.empty() || game_name.empty())
        return;
    mini_game_name_.clear();
    logic::SceneObjectPtr object;
    // A suspended game is found by name alone, and the type is then ignored. It leaves the map
    // here because it is about to be the current game again.
    if (auto it = suspended_mini_games_.find(game_name); it != suspended_mini_games_.end()) {
        object = it->second;
        suspended_mini_games_.erase(it);
    } else {
        object = create_mini_game(type, game_name);
    }
    if (auto game = std::dynamic_pointer_cast<BaseMiniGameSceneObject>(object)) {
        mini_game_ = game;
        mini_game_name_ = game_name;
        // Clears the leaving flag that a suspended game still carries from the time it was left,
        // or update would take it down again. A game that is already completed is sent straight to
        // leaving instead.
        game->set_leaving(game->completed());
    }
    // An object that is no BaseMiniGameSceneObject is still added to the scene, but mini_game_
    // stays empty and update does not track it.
    if (object)
        add_object(object);
}

void KestrelRoadScene::on_block_skipped(const std::string& block)
{
    // For a game named "lock" the block is "mini_game_lock". Only the completed mark is set here;
    // update closes the block and runs the completion actions once the game is leaving.
    if (mini_game_ && block == mini_game_block_name(mini_game_->name()))
        mini_game_->set_completed(true);
}

void KestrelRoadScene::added()
{
    BaseScene::added();
    // Made here and not in the constructor because create_input_handler is virtual, and a
    // constructor would not reach a derived scene's version.
    input_handler_ = create_input_handler();
    if (input_handler_)
        add_object(input_handler_);
}

void KestrelRoadScene::removed()
{
    BaseScene::removed();
    if (input_handler_)
        remove_object(input_handler_.get());
    input_handler_.reset();
}

namespace {

const std::string& user_defined_manager_id()
{
    static const std::string id = "user_defined";
    return id;
}

// The text of the attribute in "root/common/params", else the fallback: the default a scene's own
// parameter takes when its node lacks it.
std::string common_param(const properties::Properties* common, const std::string& name, const std::string& fallback)
{
    if (common)
        if (properties::Properties::PropertyPtr property = common->find_property(name))
            return property->value().str();
    return fallback;
}

// "root/common/params" of the common manager, looked up without creating it; null when absent.
properties::PropertyManager::NodePtr find_common_params()
{
    properties::PropertyManager* manager = popcap::property_manager(ids::common_property_manager_id);
    return manager ? manager->find(common_params_path()) : nullptr;
}

} // namespace

void KestrelRoadScene::attach()
{
    lowest_zoom_level_ = INT32_MAX;
    action_registrations_.reset();
    logic::ActionDispatcher* dispatcher = owner() && owner()->session() ? &owner()->actions_dispatcher() : nullptr;
    // The handlers are in place before BaseScene::attach runs, so actions dispatched while it
    // works can already reach the scene. Without a session none are registered.
    if (dispatcher) {
        action_registrations_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher);
        for (const logic::ActionId& id :
             {ids::click_material_object, ids::take_object, ids::draw_deep_level_map, ids::draw_input_masks,
              ids::create_input_mask, ids::make_psd_from_scene, ids::glue_scene_objects,
              ids::make_scene_objects_name_html, ids::reread_layer_positions, ids::custom_action})
            action_registrations_->add(id, [this](const logic::BaseAction& action) { handle_action(action); });
    }

    BaseScene::attach();

    const bool design = popcap::config::design_mode.value();
    // Has to come before find_common_params below, which looks the node up without creating it.
    if (design) {
        popcap::PopCapPropertyHolder common(common_params_path(), ids::common_property_manager_id);
        // The common node offers every scene parameter for editing.
        for (const char* key : {"scene_left_offset", "scene_right_offset"})
            common.int_value(key, 95);
        common.int_value("scene_top_offset", 61);
        common.int_value("scene_bottom_offset", 160);
        common.bool_value("visit_once", false);
        common.bool_value("local_hint", false);
        common.bool_value("dynamic_covers", false);
        common.position_value("active_zone_position", math::Point2<int>(160, 64));
        common.dimensions_value("active_zone_dimensions", math::Dimensions2<int>(960, 640));
        common.int_value("zoom_min_deep_level", INT32_MIN);
        common.int_value("zoom_max_deep_level", 900);
        common.bool_value("pan_zoom_enabled", true);
    }

    const properties::PropertyManager::NodePtr common_node = find_common_params();
    const properties::Properties* common = common_node ? &*common_node : nullptr;
    params_ = std::make_shared<popcap::PopCapPropertyHolder>(scene_params_path(name()), name());
    // A value is looked for in three places: the scene's own node, the common node, then the
    // literal. If the scene has no "scene_top_offset" and the common node says 80, the field gets
    // 80; if neither has one, it gets 61.
    auto bind = [&](const char* key, const std::string& fallback, properties::PropertyValueUpdaterPtr updater) {
        params_->value(key, common_param(common, key, fallback), updater);
    };
    bind("visit_once", "false", properties::make_value_updater(&visit_once_));
    bind("local_hint", "false", properties::make_value_updater(&local_hint_));
    bind("dynamic_covers", "false", properties::make_value_updater(&dynamic_covers_));
    bind("max_zoom_auto_scale", "1.0", properties::make_value_updater(&max_zoom_auto_scale_));
    // The margins and the active zone are kept within the level coordinates' bound, which the
    // static zoom's sums of them stay far inside int with.
    auto bound_int = [](int32_t* field) {
        return properties::make_value_updater(field, [field] { *field = bound_coordinate(*field); });
    };
    bind("scene_left_offset", "95", bound_int(&scene_left_offset_));
    bind("scene_right_offset", "95", bound_int(&scene_right_offset_));
    bind("scene_top_offset", "61", bound_int(&scene_top_offset_));
    bind("scene_bottom_offset", "160", bound_int(&scene_bottom_offset_));
    bind("active_zone_position", "160; 64", properties::make_value_updater(&active_zone_position_, [this] {
             active_zone_position_ = bound_point(active_zone_position_);
         }));
    bind("active_zone_dimensions", "960; 640", properties::make_value_updater(&active_zone_dimensions_, [this] {
             active_zone_dimensions_ = bound_dimensions(active_zone_dimensions_);
         }));
    // The two zoom levels fall back to what the fields hold at this moment instead of a literal.
    bind("zoom_min_deep_level", std::to_string(zoom_min_deep_level_),
         properties::make_value_updater(&zoom_min_deep_level_));
    bind("zoom_max_deep_level", std::to_string(zoom_max_deep_level_),
         properties::make_value_updater(&zoom_max_deep_level_));
    const std::string pan_zoom = params_->value("pan_zoom_enabled", common_param(common, "pan_zoom_enabled", "true"));
    // -1 means not decided yet, and only then does the parameter count; a 0 or 1 from a save or an
    // earlier attach stands. Any text other than "true" disables pan and zoom, unless the scene
    // has no parameter node at all, which leaves them enabled.
    if (pan_zoom_disabled_ == -1)
        pan_zoom_disabled_ = params_->properties() && pan_zoom != "true" ? 1 : 0;

    exit_rects_.attach(params_->path().str() + "/exit_rects", name());
    skipable_blocks_.bind_scene(this);

    on_hint_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(on_hint_actions_path(name()), name());
    // The callback reads through on_hint_holder_, so the member must be set before this call,
    // which hands the callback over.
    on_hint_holder_->value("actions", "", properties::make_property_value_updater([this](const std::string&) {
                               reload_on_hint_actions(*on_hint_holder_);
                           }));
    zoomed_touch_ = false;

    if (design)
        popcap::register_property_manager_file(user_defined_manager_id(), user_defined_path());
    if (action_registrations_ && design) // the user-defined actions are a developer tool
        action_registrations_->add(ids::user_defined,
                                   [this](const logic::BaseAction& action) { handle_action(action); });
    user_defined_holder_ =
        std::make_shared<popcap::PopCapPropertyHolder>("root/common/user_defined_actions", user_defined_manager_id());
    // The same order applies here: the holder is stored first because the callback dereferences
    // the member.
    user_defined_holder_->value("actions", "", properties::make_property_value_updater([this](const std::string&) {
                                    reload_user_defined_actions(*user_defined_holder_);
                                }));

    if (design && inventory_styles_pending_) {
        // Cleared before the work, so the linking is done once and not on every attach.
        inventory_styles_pending_ = false;
        link_inventory_item_nodes();
    }

    if (dispatcher && MiniGameStarter::enabled())
        mini_game_starter_ = std::make_shared<MiniGameStarter>(*this, *dispatcher);
}

// The base goes first, while the managers and holders its objects may use are still there. After
// that the holders, registrations and connections that refer back to the scene are dropped, so
// that they do not call into a scene that is no longer attached. Object lists, delayed actions and
// suspended mini-games are not touched.
void KestrelRoadScene::detach()
{
    BaseScene::detach();
    remove_static_zoom();
    script_wrapper_.stop_all_sounds();
    on_hint_holder_.reset();
    user_defined_holder_.reset();
    exit_rects_.detach();
    params_.reset();
    zoom_objects_.detach();
    dialogs_.clear();
    show_hide_.detach();
    drops_.clear();
    rotations_.clear();
    skipable_blocks_.bind_scene(nullptr);
    action_registrations_.reset();
    input_mask_connections_.reset();
    mini_game_starter_.reset();
}

// Gives the scene a node for each global item it uses, tied to the item's node in the common
// manager, which is created when missing. For the scene "hall" and the item "key" the path is
// root/scenes/hall/inventory_items/key. Nothing is done unless both managers exist.
void KestrelRoadScene::link_inventory_item_nodes()
{
    properties::PropertyManager* own = popcap::property_manager(name());
    properties::PropertyManager* common = popcap::property_manager(common_scene_name().str());
    if (!own || !common)
        return;
    std::set<std::string> items;
    global_items_used_by_scene(*this, items);
    properties::PropertyWndStyleHolder* styles = properties::PropertyWndStyleHolder::instance();
    for (const std::string& item : items) {
        const std::string path = "root/scenes/" + name() + "/inventory_items/" + item;
        // A node that is already there stays as it is, so running this again adds only the new
        // items.
        if (own->find(path))
            continue;
        const std::string item_path = inventory_item_path(item);
        properties::PropertyManager::NodePtr target = common->find(item_path);
        if (!target)
            target = common->create_node(item_path);
        own->create_node(path, target.get());
        if (styles) {
            properties::PropertyWndStyle style;
            // The new node takes over the style stored for the item, or a default one, and is then
            // marked as an alias.
            if (const properties::PropertyWndStyle* stored = styles->style(BasicStrDup(item_path)))
                style = *stored;
            style.set_alias(true);
            styles->set_style(BasicStrDup(path), style);
        }
    }
}

void KestrelRoadScene::reload_user_defined_actions(popcap::PopCapPropertyHolder& holder)
{
    read_actions(holder.value("actions", ""), holder.path().str(), holder.manager_id(), user_defined_actions_);
}

void KestrelRoadScene::reload_on_hint_actions(popcap::PopCapPropertyHolder& holder)
{
    read_actions(holder.value("actions", ""), holder.path().str(), holder.manager_id(), on_hint_actions_);
}

ActionGame* KestrelRoadScene::owner_game() const { return dynamic_cast<ActionGame*>(owner()); }

ActionScene::DelegateGuard KestrelRoadScene::push_action_delegate(ActionScene& delegate)
{
    auto* scene = dynamic_cast<KestrelRoadScene*>(&delegate);
    // A delegate that is no KestrelRoadScene is not pushed, and the caller gets a null guard.
    return scene ? push_action_delegate(scene) : nullptr;
}

std::optional<int32_t> KestrelRoadScene::scene_sound_id(const std::string& resource_id) const
{
    if (!resources_)
        return std::nullopt;
    return resources_->sound_id(resource_id);
}

void KestrelRoadScene::start_objects()
{
    BaseScene::start_objects();
    // Skipped while the "scene_attaching_actions" guard is held.
    if (ReentryGuard::is_free("scene_attaching_actions"))
        ensure_static_data(owner(), *this);
    // Sent after the objects have started, so handlers of init_scene find them running.
    if (owner() && owner()->session())
        owner()->actions_dispatcher().dispatch(ScenePointerAction(ids::init_scene, this));
}

void KestrelRoadScene::object_inserted(const logic::SceneObjectPtr& object)
{
    // The first type that matches decides, so an object enters one index only, and an object of
    // none of these types stays in the base list alone.
    if (auto material = std::dynamic_pointer_cast<MaterialSceneObject>(object))
        insert_material_object(material);
    else if (auto holder = std::dynamic_pointer_cast<KeyHolderSceneObject>(object))
        key_holder_ = holder;
    else if (auto groups = std::dynamic_pointer_cast<ItemsByNameGroupManagerSceneObject>(object))
        items_by_name_groups_ = groups;
    else if (auto resources = std::dynamic_pointer_cast<SceneResourcesObject>(object))
        resources_ = resources;
    else if (auto blinks = std::dynamic_pointer_cast<BlinksSceneObject>(object))
        blinks_ = blinks;
    else if (auto script = std::dynamic_pointer_cast<ScriptSceneObject>(object))
        script_objects_.push_back(script);
}

void KestrelRoadScene::object_removing(const logic::SceneObjectPtr& object)
{
    const logic::BaseSceneObject* raw = object.get();
    if (auto renderable = std::dynamic_pointer_cast<RenderableSceneObject>(object))
        show_hide_.object_removed(*renderable);
    // Entries are found by identity and not by name; only the first match goes.
    auto erase_first = [raw](auto& list) {
        auto it = std::find_if(list.begin(), list.end(), [raw](const auto& weak) { return refers_to(weak, raw); });
        if (it != list.end())
            list.erase(it);
    };
    if (std::dynamic_pointer_cast<MaterialSceneObject>(object)) {
        erase_first(material_objects_);
        // The new revision makes material_containers rebuild its list at the next call.
        // insert_material_object does the same, and any further change to material_objects_ needs
        // it too.
        ++material_revision_;
    } else if (std::dynamic_pointer_cast<KeyHolderSceneObject>(object))
        key_holder_.reset();
    else if (std::dynamic_pointer_cast<ItemsByNameGroupManagerSceneObject>(object))
        items_by_name_groups_.reset();
    else if (std::dynamic_pointer_cast<SceneResourcesObject>(object))
        resources_.reset();
    else if (std::dynamic_pointer_cast<BlinksSceneObject>(object))
        blinks_.reset();
    else if (std::dynamic_pointer_cast<ScriptSceneObject>(object))
        erase_first(script_objects_);
}

void KestrelRoadScene::object_attached(const logic::SceneObjectPtr& object) { BaseScene::object_attached(object); }

void KestrelRoadScene::object_detached(const logic::SceneObjectPtr& object) { BaseScene::object_detached(object); }

std::shared_ptr<logic::BaseInputHandler> KestrelRoadScene::create_input_handler()
{
    return std::make_shared<KestrelRoadSceneInputHandler>();
}

// Lists what the scene will need as resource groups, one for each kind number. The objects state
// the number for their own resources; sounds, close-up views, inventory pictures and mini-games
// all go to visible_objects. Without a loader no resource is found and out gets nothing.
void KestrelRoadScene::collect_resource_groups(std::vector<std::shared_ptr<resources::Group>>& out) const
{
    constexpr unsigned visible_objects = 3;
    std::map<unsigned, std::shared_ptr<resources::Group>> groups;
    auto add = [&](unsigned kind, const char* type, const std::string& path) {
        std::shared_ptr<resources::Group>& group = groups[kind];
        // A group is made with its first resource, so a kind without any yields none.
        if (!group) {
            group = std::make_shared<resources::Group>(BasicStrDup(resource_group_name(name(), kind)));
            group->set_manual(true);
        }
        group->add_resource(BasicStrDup(std::string(type)), BasicStrDup(path), BasicStrDup());
    };
    const std::shared_ptr<ResourcesLoader> loader = resources_ ? resources_->loader() : nullptr;
    if (loader) {
        std::vector<ResourceDescription> descriptions;
        loader->descriptions(descriptions);
        for (const ResourceDescription& description : descriptions)
            if (description.kind == ResourceKind::sound)
                add(visible_objects, "sound", description.path);
    }
    auto add_reference = [&](const std::string& id, int kind) {
        ResourceDescription description;
        // The kind is tested before it is cast to unsigned below, where a negative one would turn
        // into a huge group number.
        if (!loader || kind < 0 || !loader->find_data(id, description))
            return;
        switch (description.kind) {
        case ResourceKind::image: add(static_cast<unsigned>(kind), "img", description.path); break;
        case ResourceKind::opacity_map: add(static_cast<unsigned>(kind), "opmap", description.path); break;
        case ResourceKind::animation: add(static_cast<unsigned>(kind), "a3d", description.path); break;
        default: break;
        }
    };
    RenderableSceneObject::ResourceList references;
    for (size_t i = 0; i < BaseScene::objects_count(); ++i) {
        auto object = std::dynamic_pointer_cast<RenderableSceneObject>(BaseScene::object_at(static_cast<unsigned>(i)));
        if (!object)
            continue;
        references.clear();
        object->collect_resources(references);
        for (const auto& [id, kind] : references)
            add_reference(id.str(), kind);
    }
    // What shows over the scene at a click and belongs to no object: its close-up views, and the
    // mini-games its level data names, which the "start_mini_game" action makes only as they open.
    // And the scene's inventory pictures, among them those of items brought from other scenes: the
    // inventory's slots draw them from the scene's start.
    for (const std::string& id : ZoomObjectsManager::picture_ids(name()))
        add_reference(id, visible_objects);
    if (loader) {
        std::set<std::string> mini_games;
        if (const properties::PropertyManager* manager = popcap::property_manager(name()))
            properties::child_names(*manager, scene_mini_games_path(name()), mini_games);
        std::vector<ResourceDescription> descriptions;
        loader->descriptions(descriptions);
        for (const ResourceDescription& description : descriptions)
            if (description.id.starts_with("inventory/"))
                add_reference(description.id, visible_objects);
        // An animation of a folder of its own is described twice, by the folder and by its file
        // (with the other slash): the folder's id, which comes first, is the one the game asks for.
        std::set<std::string> files;
        for (const std::string& game : mini_games) {
            // The folder is put into lower case because the ids are compared with it character by
            // character.
            const std::string folder = lower_case("mini_games/" + game + "/", std::locale());
            for (const ResourceDescription& description : descriptions) {
                std::string file = description.path;
                std::replace(file.begin(), file.end(), '\\', '/');
                // insert reports true only for a new path, so the first description of a file
                // wins. With the slashes made alike, a\b and a/b are one file. The id is tested
                // first, so files of other folders do not enter the set.
                if (description.id.starts_with(folder) && files.insert(file).second)
                    add_reference(description.id, visible_objects);
            }
        }
    }
    // The map is ordered, so the groups come out by rising kind number.
    for (auto& [kind, group] : groups)
        out.push_back(std::move(group));
}

// Keeps the list sorted by rising deep level. The object goes before the first greater level and
// so after its equals: a 5 put into 3, 5, 8 becomes the second 5. Entries whose object is gone are
// passed over.
void KestrelRoadScene::insert_material_object(const std::shared_ptr<MaterialSceneObject>& object)
{
    const int32_t level = object->deep_level();
    auto at = std::find_if(material_objects_.begin(), material_objects_.end(), [level](const auto& weak) {
        auto held = weak.lock();
        return held && held->deep_level() > level;
    });
    material_objects_.insert(at, object);
    ++material_revision_;
}

// Call this after an object's deep level has changed. It looks only at the two neighbours, which
// is enough because the rest of the list is still sorted: in 3, 9, 8 the 9 has a smaller one
// behind it and moves to the end.
void KestrelRoadScene::resort_material_object(const MaterialSceneObject* object)
{
    if (!object)
        return;
    auto it = std::find_if(material_objects_.begin(), material_objects_.end(),
                           [object](const auto& weak) { return weak.lock().get() == object; });
    if (it == material_objects_.end())
        return;
    std::shared_ptr<MaterialSceneObject> held = it->lock();
    const int32_t level = held->deep_level();
    auto level_of = [](const std::weak_ptr<MaterialSceneObject>& weak, int32_t missing) {
        auto other = weak.lock();
        return other ? other->deep_level() : missing;
    };
    // A neighbour whose object is gone gets the extreme value that can never look out of order, so
    // it does not cause a move.
    const bool before_greater = it != material_objects_.begin() && level_of(*(it - 1), INT32_MIN) > level;
    const bool after_smaller = it + 1 != material_objects_.end() && level_of(*(it + 1), INT32_MAX) < level;
    if (!before_greater && !after_smaller)
        return;
    material_objects_.erase(it);
    insert_material_object(held);
}

const std::vector<std::weak_ptr<ContainerSceneObject>>& KestrelRoadScene::material_containers() const
{
    // The list is built again only when the material objects have changed since the last call. The
    // entries are weak, so a caller must still lock each one.
    if (containers_revision_ != material_revision_) {
        containers_revision_ = material_revision_;
        material_containers_.clear();
        for (const auto& weak : material_objects_)
            if (auto container = std::dynamic_pointer_cast<ContainerSceneObject>(weak.lock()))
                material_containers_.push_back(container);
    }
    return material_containers_;
}

std::shared_ptr<ScriptSceneObject> KestrelRoadScene::input_object_at(unsigned index) const
{
    // An index past the end throws, while a valid one can still give null when the object is gone.
    if (index >= script_objects_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return script_objects_[index].lock();
}

bool KestrelRoadScene::game_updating() const { return owner() && owner()->is_update_enabled(); }

bool KestrelRoadScene::record_executed_once(const NamedProperties& params)
{
    std::string base;
    if (!params.get_text(prop_base_key(), base))
        return false;
    // insert tells whether the base was new, so the first call for a "prop_base" gives true and
    // later ones false. A record without one is not remembered and gives false.
    return executed_once_.insert(base).second;
}

bool KestrelRoadScene::was_executed_once(const NamedProperties& params) const
{
    std::string base;
    return params.get_text(prop_base_key(), base) && executed_once_.count(base) != 0;
}

void KestrelRoadScene::add_delayed_action(const NamedProperties& params, float delay)
{
    if (std::isnan(delay)) {
        // A delay that is no number would never fire and would break the order of the list.
        if (auto s = logs::warning().stream())
            s << "delayed action \"" << params.name.str() << "\" without a number of seconds dropped" << std::endl;
        return;
    }
    delayed_actions_.push_back(DelayedAction{delay, params});
    // The stable sort keeps actions of equal delay in the order they were added, so they also fire
    // in that order.
    std::stable_sort(delayed_actions_.begin(), delayed_actions_.end(),
                     [](const DelayedAction& a, const DelayedAction& b) { return a.delay < b.delay; });
}

std::shared_ptr<ScriptSceneObject> KestrelRoadScene::find_named_script(const std::string& name) const
{
    auto it = named_scripts_.find(name);
    return it == named_scripts_.end() ? nullptr : it->second;
}

std::shared_ptr<KestrelRoadScene::AutoPopDelegate> KestrelRoadScene::push_action_delegate(KestrelRoadScene* delegate)
{
    // The delegate stays pushed only as long as the returned guard is held; a caller that ignores
    // the result pops it at once.
    return std::make_shared<AutoPopDelegate>(this, delegate);
}

void KestrelRoadScene::on_container_fader_object_changed(int32_t deep_level)
{
    for (size_t i = 0; i < BaseScene::objects_count(); ++i)
        if (auto fader =
                std::dynamic_pointer_cast<ContainerFaderSceneObject>(BaseScene::object_at(static_cast<unsigned>(i)))) {
            // Only a change below the fader's level makes its snapshot stale. The search ends at
            // the first fader, whether or not its snapshot was dropped.
            if (deep_level < fader->deep_level())
                fader->drop_snapshot();
            return;
        }
}

void KestrelRoadScene::on_dialog_control_shown()
{
    // The cursor goes back to "normal" under a dialog that takes the input; the in-game screen
    // shows the control above the scene.
    const std::shared_ptr<gui::DialogControl>& control = dialogs_.current_dialog();
    if (!control || !owner() || !owner()->session())
        return;
    logic::ActionDispatcher& dispatcher = owner()->actions_dispatcher();
    // A control that lets input through leaves the cursor as it is, but is attached all the same.
    if (!control->input_transparent())
        dispatcher.dispatch(SetCursorEvent("normal"));
    dispatcher.dispatch(AttachControlAction(control.get(), 2, 0));
}

int32_t KestrelRoadScene::play_dialog_sound(const std::string& id, bool common)
{
    // Common sounds go straight to the engine's player: neither the scene's sound hook nor the
    // voice register sees them, even if the name begins with "voice_".
    if (common)
        return static_cast<int32_t>(kr_engine::play_sound(id));
    const uint32_t handle = play_scene_sound(id, *this);
    if (is_voice(id) && handle != 0)
        if (VoiceRegister* voices = voices_of(owner()))
            voices->register_voice(handle);
    return static_cast<int32_t>(handle);
}

std::shared_ptr<LuaScriptSceneObject> KestrelRoadScene::find_script_object(const std::string& name) const
{
    return find_named<LuaScriptSceneObject>(*this, name);
}

std::shared_ptr<TriggerSceneObject> KestrelRoadScene::find_trigger(const std::string& name) const
{
    return find_named<TriggerSceneObject>(*this, name);
}

std::shared_ptr<ContainerFrameSceneObject> KestrelRoadScene::find_container_frame(const std::string& name) const
{
    return find_named<ContainerFrameSceneObject>(*this, name);
}

bool KestrelRoadScene::closed_container_holds(const std::vector<std::shared_ptr<ContainerSceneObject>>& containers,
                                              const std::string& item)
{
    for (const auto& container : containers)
        if (container && !container->is_open()) {
            const auto& items = container->items();
            if (std::find(items.begin(), items.end(), item) != items.end())
                return true;
        }
    return false;
}

} // namespace tovak::popcap_game::kr_engine
