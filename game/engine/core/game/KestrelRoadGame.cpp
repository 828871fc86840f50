/*
 * Carries a play-through from its start to its stored form. init names the level set, builds the
 * scenario from it and, outside design mode, loads the static data and adds the per-game objects.
 * Those objects are made and later found by class-name strings, so this code needs no definition
 * of their classes. attach and detach bracket the time during which the game handles actions, and
 * detach first waits for the worker thread. save and load hold the game-logic lock and walk the
 * same field order, with load branching on the record's version.
 */
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/core/scene/KestrelRoadScene.h"

#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/base/data/LevelData.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/base/data/LevelPaths.h"

#include "game/logic/ActionNames.h"
#include "game/logic/Lock.h"
#include "game/logic/Paths.h"

#include "app/App.h"
#include "app/ConfigValue.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "resources/SplitList.h"
#include "tovak/AbstractFactory.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// save writes this number first and load compares the number it reads in its version branches. A
// change to the record's layout needs a higher number here and a matching branch in load, or older
// records are read out of step.
constexpr int32_t game_version = 14;
// The least bytes of a stored string, of a scene reference, and of a deferred action (its version
// and its present byte).
constexpr uint32_t string_bytes = 4;
constexpr uint32_t reference_bytes = 4;
constexpr uint32_t action_bytes = 5;

// The index must be below executed_actions_count, as nothing checks it here. The table is a
// function-local static, so it is built on the first call and the returned reference stays valid
// afterwards.
const logic::ActionId& executed_actions(size_t i)
{
    static const logic::ActionId ids[] = {ids::switch_bot_mode,       ids::scene_complete, ids::restart_current_scene,
                                          ids::import_scene_from_psd, ids::draw_marks,     ids::custom_action};
    return ids[i];
}
// Must equal the number of entries in the table above, because attach uses it as the loop bound.
constexpr size_t executed_actions_count = 6;

// Writes the count, then the names in the set's sorted order, so equal sets give equal bytes.
// load_names reads this layout back.
void save_names(io::OStream& out, const std::set<std::string>& names)
{
    out.write_u32_le(uint32_t(names.size()));
    for (const std::string& name : names)
        out.write_string(name);
}

// Replaces the set's contents. A name is kept only if the stream is still good after reading it,
// so a cut-off record leaves the names read before the break and never a half-read one.
void load_names(io::IStream& in, std::set<std::string>& names)
{
    names.clear();
    const uint32_t count = logic::read_list_count(in, string_bytes);
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        std::string name;
        in.read_string(name);
        if (in.good())
            names.insert(std::move(name));
    }
}

// A per-game object made by its stored class name; empty when no factory of the name exists.
logic::GameObjectPtr make_game_object(const char* class_name)
{
    AbstractFactory* factory = AbstractFactory::find(class_name);
    if (!factory)
        return {};
    // The raw object belongs to this function until the pointer at the end takes it over. If it
    // turns out not to be a game object, it has to be deleted here or it would leak.
    auto* object = static_cast<io::Object*>(factory->create());
    auto* game_object = dynamic_cast<logic::BaseGameObject*>(object);
    if (!game_object) {
        delete object;
        return {};
    }
    return logic::GameObjectPtr(game_object);
}

BasicStrDup key(const char* text) { return BasicStrDup(std::string(text)); }

// The first game object saved under the class name, or empty.
logic::GameObjectPtr find_object(const logic::BaseGame& game, const char* class_name)
{
    // Compares the text of the names rather than the pointers, so a class name spelled in another
    // source file still matches.
    for (size_t i = 0; i < game.game_objects_count(); ++i)
        if (std::string_view(game.game_object_at(unsigned(i))->class_name()) == class_name)
            return game.game_object_at(unsigned(i));
    return {};
}

// The per-game objects are made and found by their stored names, so that the classes that grow
// them may live above the engine.
const char* const inventory_class = "class tovak::popcap_game::kr_engine::InventoryGameObject";
const char* const hint_class = "class tovak::popcap_game::kr_engine::HintGameObject";
const char* const tasks_class = "class tovak::popcap_game::kr_engine::TasksGameObject";
const char* const zoomed_content_class = "class tovak::popcap_game::kr_engine::ZoomedContentFactory";

} // namespace

// Look-ups

std::optional<bool> KestrelRoadGame::inventory_holds(const std::string& item) const
{
    // Three answers are possible: nothing without an inventory, and otherwise true or false. An
    // empty item name counts as held as soon as there is an inventory.
    const auto inventory = find_game_object<BaseInventoryGameObject>(*this);
    if (!inventory)
        return std::nullopt;
    return item.empty() || inventory->find_item_slot(BasicStrDup(item));
}

std::optional<uint32_t> KestrelRoadGame::inventory_slot_count(const std::string& slot_name) const
{
    const auto inventory = find_game_object<BaseInventoryGameObject>(*this);
    if (!inventory)
        return std::nullopt;
    // The size is tested first so that an empty slot is never asked for its first object. The
    // first matching slot decides and later ones are not added up: slots of 0, 3 and 2 items, the
    // last two sharing the name asked for, give 3. An inventory with no match gives 0, not the
    // empty answer.
    for (unsigned i = 0; i < inventory->slots_count(); ++i)
        if (inventory->slot_size(i) != 0 && inventory->slot_object(i, 0)->slot_name().str() == slot_name)
            return inventory->slot_size(i);
    return 0u;
}

// Answers from the weak reference while the object lives and searches the game otherwise. A failed
// search sets not_found, after which no further search is made, even if such an object is added
// later. An object that was found and then destroyed is searched for again, since not_found stayed
// false.
template <class T>
static std::shared_ptr<T> find_once(const logic::BaseGame* game, std::weak_ptr<T>& cache, bool& not_found)
{
    if (auto object = cache.lock())
        return object;
    if (not_found || !game)
        return {};
    auto object = find_game_object<T>(*game);
    cache = object;
    not_found = !object;
    return object;
}

std::shared_ptr<BaseHintGameObject> GameObjectLookup::hint() { return find_once(game_, hint_, hint_not_found_); }
std::shared_ptr<BaseInfoGameObject> GameObjectLookup::info() { return find_once(game_, info_, info_not_found_); }

// Construction

KestrelRoadGame::KestrelRoadGame() : object_lookup_(this), scripts_(this) {}

// The worker runs on this game's own members, and destroying a std::thread that is still joinable
// ends the program, so the thread is joined before the members go.
KestrelRoadGame::~KestrelRoadGame() { join_worker(); }

// Per-game objects

void KestrelRoadGame::create_game_objects()
{
    // The three virtual calls run in the order written, and all three finish before the first
    // object is added. An empty result, such as create_tasks gives here, is skipped.
    for (const logic::GameObjectPtr& object : {create_inventory(), create_hint(), create_tasks()})
        if (object)
            add_game_object(object);
    if (auto zoomed = make_game_object(zoomed_content_class))
        add_game_object(zoomed);
}

void KestrelRoadGame::remove_game_objects()
{
    // Looks the objects up by class name instead of remembering what was created, and removes at
    // most one for each name. An override whose object reports another class name has to remove it
    // itself. The local pointer keeps the object alive during the call.
    for (const char* class_name : {inventory_class, hint_class, tasks_class, zoomed_content_class})
        if (const logic::GameObjectPtr object = find_object(*this, class_name))
            remove_game_object(object.get());
}

logic::GameObjectPtr KestrelRoadGame::create_inventory() { return make_game_object(inventory_class); }

logic::GameObjectPtr KestrelRoadGame::create_hint() { return make_game_object(hint_class); }

logic::GameObjectPtr KestrelRoadGame::create_tasks() { return {}; }

std::shared_ptr<KestrelRoadGameScenario> KestrelRoadGame::create_scenario()
{
    return std::make_shared<KestrelRoadGameScenario>();
}

// Returns no effect and leaves the layers and orders as the caller passed them.
std::shared_ptr<BaseChangeSceneRenderable> KestrelRoadGame::create_change_effect(const ScenePtr&, const ScenePtr&, int&,
                                                                                 int&, int&, int&)
{
    return {};
}

std::shared_ptr<BaseChangeSceneRenderable> KestrelRoadGame::create_show_scene_renderable(const ScenePtr&,
                                                                                         const ScenePtr&)
{
    return {};
}

// Start of a play-through

bool KestrelRoadGame::init(const std::string& level_set_name)
{
    // Has to be set before load_scenario, which reads the level set's name from this member. It is
    // emptied again on failure.
    level_set_name_ = level_set_name;
    if (!load_scenario()) {
        level_set_name_.clear();
        return false;
    }
    if (!popcap::config::design_mode.value()) {
        static_data_.load_all();
        create_game_objects();
    }
    return true;
}

bool KestrelRoadGame::load_scenario()
{
    reload_objects_folder_table(); // this game's packages, not those of an earlier game
    // The earlier scenario is replaced before the new one's scenes are read, so it is gone even
    // when this returns false.
    scenario_ = create_scenario();
    return scenario_ && load_scenario_scenes(*scenario_, level_set_name_);
}

bool KestrelRoadGame::select_start_scene(const std::string& scene)
{
    // Only marks the scene as next; the switch itself happens in switch_to_next_scene. When no
    // scene can be made, a previously chosen next scene is dropped as well.
    next_scene_ = new_scene(scene);
    return bool(next_scene_);
}

KestrelRoadGame::ScenePtr KestrelRoadGame::new_scene(const std::string& name)
{
    return scenario_ ? scenario_->build_scene(name) : nullptr;
}

void KestrelRoadGame::add_scene_link(const std::string& from, const std::string& to)
{
    KestrelRoadGameScenario::add_scene_link(scene_links_, from, to);
}

// Queries

int KestrelRoadGame::counter(const std::string& name) const
{
    // A counter that was never set reads as 0, and asking for it creates no entry that would then
    // be saved.
    auto found = counters_.find(name);
    return found == counters_.end() ? 0 : found->second;
}

KestrelRoadGame::ScenePtr KestrelRoadGame::visited_scene(const std::string& name) const
{
    // An entry whose started flag is false gives null here, although visited() answers true for
    // the same name.
    auto found = visited_scenes_.find(name);
    return found != visited_scenes_.end() && found->second.started ? found->second.scene : nullptr;
}

void KestrelRoadGame::started_scenes(std::vector<ScenePtr>& scenes) const
{
    scenes.clear();
    for (const auto& [name, visited] : visited_scenes_)
        if (visited.started)
            scenes.push_back(visited.scene);
}

bool KestrelRoadGame::deferred_actions_for(const std::string& scene, ActionList& actions) const
{
    // True means that an entry exists, and its list may be empty: load makes an entry even for a
    // stored count of zero. prestart_actions therefore tests for emptiness too. The list is
    // copied, but the copies point to the same actions.
    auto found = deferred_actions_.find(scene);
    if (found == deferred_actions_.end())
        return false;
    actions = found->second;
    return true;
}

std::shared_ptr<KestrelRoadScene> KestrelRoadGame::held_scene(const std::string& name) const
{
    // Null also when the started scene is not a KestrelRoadScene.
    return std::dynamic_pointer_cast<KestrelRoadScene>(visited_scene(name));
}

bool KestrelRoadGame::prestart_actions(const std::string& scene, HintSceneSource::Actions& out) const
{
    // Collected in a local list so that the caller's list stays untouched when the answer is
    // false.
    ActionList found;
    if (!deferred_actions_for(scene, found) || found.empty())
        return false;
    out = std::move(found);
    return true;
}

void KestrelRoadGame::defer_action(const ActionPtr& action)
{
    // An action without a scene name, or with an empty one, is not kept. Actions for one scene
    // stay in the order in which they were deferred.
    std::string scene;
    if (action && action->get_text(key("scene_name"), scene) && !scene.empty())
        deferred_actions_[scene].push_back(action);
}

KestrelRoadGame::ScenePtr KestrelRoadGame::first_shown_zoom_scene() const
{
    // First in name order, because the scenes are kept in a map, and not the one shown earliest.
    return shown_zoom_scenes_.empty() ? nullptr : shown_zoom_scenes_.begin()->second;
}

// Attach and detach

void KestrelRoadGame::attach()
{
    level_files(common_scene_name().c_str());
    // The handlers are added before the base class attaches, so an action dispatched during that
    // call already finds them. They capture this game, which is why detach drops the registrator.
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(&actions_dispatcher());
    for (size_t i = 0; i < executed_actions_count; ++i)
        registrator_->add(executed_actions(i), [this](const logic::BaseAction& action) { execute(action); });
    logic::BaseGame::attach();
    // A game restored by load already has its current scene at this point and announces it here; a
    // newly started one has none yet.
    if (current_scene_)
        actions_dispatcher().dispatch(logic::GameEvent(ids::attach_scene, current_scene_));
    if (popcap::config::design_mode.value())
        touch_inventory_item_nodes();
}

// In design mode every global inventory picture's object node of the common scene is visited once
// through a property holder, so that the editor shows it.
void KestrelRoadGame::touch_inventory_item_nodes() const
{
    const std::shared_ptr<GameResources>& resources = session()->resources();
    if (!resources)
        return;
    std::vector<ResourceDescription> descriptions;
    resources->descriptions(descriptions);
    const std::string prefix = "inventory/";
    for (const ResourceDescription& description : descriptions) {
        if (description.id.compare(0, prefix.size(), prefix) != 0)
            continue;
        // With the prefix cut off, "inventory/lamp" gives "lamp" and is used.
        // "inventory/lamp_in_hand" and "inventory/box/lid" are skipped, as variants of a picture
        // or pictures in a subfolder.
        const std::string item = description.id.substr(prefix.size());
        if (item.find('/') != std::string::npos || item.find("_in_hand") != std::string::npos ||
            item.find("_dialog") != std::string::npos || item.find("_shadow") != std::string::npos)
            continue;
        const std::string common = common_scene_name().c_str();
        // Constructing the holder is the whole visit; it is destroyed again at once.
        popcap::PopCapPropertyHolder holder(scene_object_path(common, {}, item), common);
    }
}

void KestrelRoadGame::detach()
{
    // A scene switch may still be running on the worker and would change the current scene under
    // the steps below, so it has to end first.
    join_worker();
    logic::BaseGame::detach();
    if (current_scene_)
        actions_dispatcher().dispatch(logic::GameEvent(ids::detach_scene, current_scene_));
    // Comes after the detach_scene event, so the game's own handlers are still held while that
    // event is dispatched.
    registrator_.reset();
    scripts_.detach_all();
    design_marks_.reset();
    release_prepared_groups(current_scene_ ? current_scene_->name() : std::string(), std::string());
    if (current_scene_)
        if (resources::GroupResourceManager* manager = popcap::group_resource_manager())
            manager->pop_group();
}

// Stored form

void KestrelRoadGame::save(io::OStream& out) const
{
    // Held for the whole record, so that a switch on the worker cannot change the scenes between
    // two fields.
    logic::GameLogicLock lock(logic::game_logic_mutex());
    out.write_i32_le(game_version);
    logic::BaseGame::save(out);
    out.write_string(level_set_name_);
    scripts_.save(out);
    save_names(out, global_marks_);
    out.write_u32_le(uint32_t(counters_.size()));
    for (const auto& [name, value] : counters_) {
        out.write_string(name);
        out.write_i32_le(value);
    }
    out.write_u32_le(uint32_t(deferred_actions_.size()));
    for (const auto& [scene, actions] : deferred_actions_) {
        out.write_string(scene);
        out.write_u32_le(uint32_t(actions.size()));
        for (const ActionPtr& action : actions)
            write_named_properties_ptr(out, action);
    }
    save_names(out, no_preload_scenes_);
    out.write_u32_le(uint32_t(visited_scenes_.size()));
    for (const auto& [name, visited] : visited_scenes_) {
        out.write_string(name);
        io::save_shared_ptr(out, visited.scene);
        out.write_bool(visited.started);
    }
    // The name goes out ahead of the scene itself, so that load can register the scene's level
    // file before it reads the scene. Without a current scene the next one's name is written, and
    // without either an empty string.
    const ScenePtr& named = current_scene_ ? current_scene_ : next_scene_;
    out.write_string(named ? named->name() : std::string());
    io::save_shared_ptr(out, current_scene_);
    io::save_shared_ptr(out, next_scene_);
    out.write_f32_le(play_time_);
    out.write_bool(scenario_completed_);
    out.write_bool(game_start_actions_pending_);
    KestrelRoadGameScenario::save_scene_links(out, scene_links_);
    static_data_.save(out);
    out.write_u32_le(uint32_t(shown_zoom_scenes_.size()));
    for (const auto& [name, scene] : shown_zoom_scenes_) {
        out.write_string(name);
        io::save_shared_ptr(out, scene);
    }
    out.write_u32_le(uint32_t(zoom_scenes_to_show_.size()));
    for (const ScenePtr& scene : zoom_scenes_to_show_)
        io::save_shared_ptr(out, scene);
    save_names(out, zoom_scenes_to_hide_);
    // The flag keeps "no mode" apart from a mode whose name is empty.
    out.write_bool(music_mode_ != nullptr);
    if (music_mode_)
        out.write_string(*music_mode_);
}

void KestrelRoadGame::register_level_file(const std::string& scene) const
{
    // A name that may not become a file name is logged there and nothing is read.
    level_files(scene);
}

void KestrelRoadGame::load(io::IStream& in)
{
    logic::GameLogicLock lock(logic::game_logic_mutex());
    // Each branch on v below matches a change of the layout. A version 9 record, for example, has
    // no level set name, difficulty rules, scene links, static data, zoom scenes or music mode,
    // but does have scripts, counters and the current scene's name. Fields that are no longer used
    // must still be read, or everything after them would shift.
    const int32_t v = io::read_block_version(in, "KestrelRoadGame", game_version);
    if (!in.good())
        return;
    logic::BaseGame::load(in);
    if (v < 10)
        level_set_name_ = "kr_engine";
    else
        in.read_string(level_set_name_);
    if (v >= 3 && v <= 8) {
        // The difficulty rules of old saves: read and dropped.
        std::shared_ptr<io::Object> rules;
        io::load_shared_ptr(in, rules);
    }
    if (v > 4 && in.good())
        scripts_.load(in);
    if (v < 8) {
        std::string dropped;
        in.read_string(dropped);
    }
    load_names(in, global_marks_);
    if (v > 6) {
        counters_.clear();
        // The least size of an entry is 8 bytes: 4 for the name and 4 for the value.
        const uint32_t count = logic::read_list_count(in, string_bytes + 4);
        for (uint32_t i = 0; i < count && in.good(); ++i) {
            std::string name;
            int32_t value = 0;
            in.read_string(name);
            in.read_i32_le(value);
            if (in.good())
                counters_[name] = value;
        }
    }
    if (!in.good())
        return;
    // The scenario is not part of the record. It is rebuilt from the level set's name, so this has
    // to follow the reading of that name.
    load_scenario();
    if (v < 8) {
        int32_t dropped = 0;
        in.read_i32_le(dropped);
    }
    deferred_actions_.clear();
    if (v > 1) {
        const uint32_t count = logic::read_list_count(in, string_bytes + 4);
        for (uint32_t i = 0; i < count && in.good(); ++i) {
            std::string scene;
            in.read_string(scene);
            const uint32_t actions = logic::read_list_count(in, action_bytes);
            // The entry is made before its actions are read, so a scene with no stored actions
            // still gets an empty list.
            ActionList& list = deferred_actions_[scene];
            for (uint32_t a = 0; a < actions && in.good(); ++a) {
                ActionPtr action;
                read_named_properties_ptr(in, action);
                if (in.good())
                    list.push_back(std::move(action));
            }
        }
    }
    no_preload_scenes_.clear();
    if (v > 3)
        load_names(in, no_preload_scenes_);
    visited_scenes_.clear();
    {
        // The least size of an entry is 4 + 4 + 1 = 9 bytes from version 1 on, and 8 in version 0,
        // which has no started flag.
        const uint32_t count = logic::read_list_count(in, string_bytes + reference_bytes + (v > 0 ? 1 : 0));
        for (uint32_t i = 0; i < count && in.good(); ++i) {
            std::string name;
            in.read_string(name);
            if (!in.good())
                break;
            // Must come before the scene is read on the next lines, so that its level file is
            // already registered by then.
            register_level_file(name);
            VisitedScene visited;
            io::load_shared_ptr(in, visited.scene);
            // Version 0 stored no flag, and its scenes count as started.
            visited.started = true;
            if (v > 0)
                in.read_bool(visited.started);
            if (in.good())
                visited_scenes_[name] = std::move(visited);
        }
    }
    if (v > 7) {
        std::string current;
        in.read_string(current);
        if (in.good() && !current.empty())
            register_level_file(current);
    }
    io::load_shared_ptr(in, current_scene_);
    io::load_shared_ptr(in, next_scene_);
    in.read_f32_le(play_time_);
    in.read_bool(scenario_completed_);
    if (v > 5)
        in.read_bool(game_start_actions_pending_);
    if (v > 10)
        KestrelRoadGameScenario::load_scene_links(in, scene_links_);
    if (v > 11 && in.good())
        static_data_.load(in);
    // Records before version 13 leave the three zoom collections as they are, which in a newly
    // made game means empty.
    if (v > 12) {
        shown_zoom_scenes_.clear();
        uint32_t count = logic::read_list_count(in, string_bytes + reference_bytes);
        for (uint32_t i = 0; i < count && in.good(); ++i) {
            std::string name;
            ScenePtr scene;
            in.read_string(name);
            io::load_shared_ptr(in, scene);
            if (in.good())
                shown_zoom_scenes_[name] = std::move(scene);
        }
        zoom_scenes_to_show_.clear();
        count = logic::read_list_count(in, reference_bytes);
        for (uint32_t i = 0; i < count && in.good(); ++i) {
            ScenePtr scene;
            io::load_shared_ptr(in, scene);
            if (in.good())
                zoom_scenes_to_show_.push_back(std::move(scene));
        }
        load_names(in, zoom_scenes_to_hide_);
    }
    // Cleared for every version, so a record without a mode does not keep the one set before
    // loading.
    music_mode_.reset();
    if (v > 13) {
        bool has_mode = false;
        in.read_bool(has_mode);
        if (has_mode) {
            std::string mode;
            in.read_string(mode);
            if (in.good())
                music_mode_ = std::make_unique<std::string>(std::move(mode));
        }
    }
    // Asks for the pictures of the restored scene's visible objects. With a next scene pending
    // this is left out, since the current scene is about to be left and the switch asks for the
    // next scene's pictures itself.
    if (in.good() && current_scene_ && !next_scene_)
        if (popcap::App* app = popcap::App::instance())
            app->queue_resource_group(resource_group_name(current_scene_->name(), visible_objects_resources));
}

} // namespace tovak::popcap_game::kr_engine
