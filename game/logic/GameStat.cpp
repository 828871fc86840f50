/*
 * Keeps two profile objects up to date from the session's action bus and stores them in the save
 * stream. The statistics object books mini-game, scene and hint events to the newest game record:
 * entering stores the play time as a start mark, and leaving adds the difference. Trophies wait in
 * a second set until update merges them. The guide object gathers the names of attached scenes.
 * Each load must read the fields in the order its save writes them, and replaces its members only
 * once the whole read has succeeded.
 */
#include "game/logic/GameStat.h"

#include "game/logic/GameSession.h"

#include "tovak/Factory.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

namespace {

Factory<GameStatProfileObject> stat_factory("class tovak::popcap_game::kr_engine::GameStatProfileObject");
Factory<GuideUnlockedScenesProfileObject>
    guide_factory("class tovak::popcap_game::kr_engine::GuideUnlockedScenesProfileObject");
// A second name registered for the same type, so both names lead to one class; class_name()
// returns the first.
Factory<GuideUnlockedScenesProfileObject>
    guide_alias_factory("class tovak::kestrel_road::GuideUnlockedScenesProfileObject");

// An id added here also needs a branch in on_action. One that begins with "minigame_" would
// otherwise land in the branch that marks the mini-game completed.
const char* const heard_actions[] = {"new_game_started",    "attach_scene",      "detach_scene",
                                     "hint_button_pressed", "minigame_enter",    "minigame_leave",
                                     "minigame_skip",       "minigame_complete", "custom_action"};

void write_names(io::OStream& out, const std::set<std::string>& names)
{
    out.write_u32_le(uint32_t(names.size()));
    for (const std::string& name : names)
        out.write_string(name);
}

void read_names(io::IStream& in, std::set<std::string>& names)
{
    names.clear();
    for (uint32_t n = logic::read_list_count(in, 4); n > 0 && in.good(); --n) {
        std::string name;
        in.read_string(name);
        // The read may have failed inside this name, so the state is tested again before it is
        // kept.
        if (in.good())
            names.insert(std::move(name));
    }
}

// T is deduced from the reader passed in, so read_u32_le gives a number and read_string a string.
// Callers that ignore the result use it to step over a field.
template <class T>
T read_value(io::IStream& in, void (io::IStream::*reader)(T&))
{
    T value{};
    (in.*reader)(value);
    return value;
}

} // namespace

// The constants written between the fields are version and form words that load reads back. A
// change of layout needs a new value there and a matching branch in load, or older saves are read
// out of step.
void GameStatProfileObject::save(io::OStream& out) const
{
    out.write_u32_le(0);
    out.write_u32_le(uint32_t(games_.size()));
    for (const GameRecord& game : games_) {
        out.write_u32_le(0);
        // With 1, load expects nothing after the mini-game list; with 0 it would read one more
        // string there. The 1 before the scene list works the same way.
        out.write_u32_le(1);
        out.write_u32_le(uint32_t(game.minigames.size()));
        for (const auto& [key, m] : game.minigames) {
            out.write_string(key);
            out.write_u32_le(1);
            out.write_string(m.name);
            out.write_f32_le(m.time);
            out.write_bool(m.skipped);
            out.write_bool(m.completed);
            out.write_f32_le(m.start);
        }
        out.write_u32_le(1);
        out.write_u32_le(uint32_t(game.scenes.size()));
        for (const auto& [key, s] : game.scenes) {
            out.write_string(key);
            out.write_u32_le(0);
            out.write_string(s.name);
            out.write_u32_le(uint32_t(s.visits.size()));
            for (const Visit& v : s.visits) {
                out.write_u32_le(1);
                out.write_f32_le(v.time);
                out.write_bool(v.hint_used);
                out.write_bool(v.completed);
                out.write_f32_le(v.start);
            }
        }
    }
    write_names(out, trophies_);
    // Trophies not yet merged are saved as their own set, so one won just before a save is still
    // pending after the load.
    write_names(out, new_trophies_);
}

void GameStatProfileObject::load(io::IStream& in)
{
    using io::IStream;
    read_value(in, &IStream::read_u32_le);
    std::vector<GameRecord> games;
    // The second argument is the least number of bytes an entry can take. A count that cannot fit
    // in the bytes left fails the stream and comes back as 0, so a damaged count starts no long
    // loop.
    const uint32_t count = logic::read_list_count(in, 16);
    for (uint32_t g = 0; g < count && in.good(); ++g) {
        GameRecord game;
        read_value(in, &IStream::read_u32_le); // record version
        const uint32_t minigames_form = read_value(in, &IStream::read_u32_le);
        for (uint32_t n = logic::read_list_count(in, 14); n > 0 && in.good(); --n) {
            std::string key;
            in.read_string(key);
            const uint32_t version = read_value(in, &IStream::read_u32_le);
            MinigameRecord m;
            in.read_string(m.name);
            in.read_f32_le(m.time);
            in.read_bool(m.skipped);
            in.read_bool(m.completed);
            // Version 0 records end before the start mark, which then keeps its default of 0.
            if (version != 0)
                in.read_f32_le(m.start);
            if (in.good())
                game.minigames[key] = m;
        }
        if (minigames_form == 0)
            read_value(in, &IStream::read_string);
        const uint32_t scenes_form = read_value(in, &IStream::read_u32_le);
        for (uint32_t n = logic::read_list_count(in, 16); n > 0 && in.good(); --n) {
            std::string key;
            in.read_string(key);
            read_value(in, &IStream::read_u32_le);
            SceneRecord s;
            in.read_string(s.name);
            // Ten bytes is a visit without its start mark: version 4, time 4 and two flags. A
            // count of 5 therefore needs at least 50 bytes left.
            for (uint32_t v = logic::read_list_count(in, 10); v > 0 && in.good(); --v) {
                Visit visit;
                const uint32_t version = read_value(in, &IStream::read_u32_le);
                in.read_f32_le(visit.time);
                in.read_bool(visit.hint_used);
                in.read_bool(visit.completed);
                if (version != 0)
                    in.read_f32_le(visit.start);
                if (in.good())
                    s.visits.push_back(visit);
            }
            if (in.good())
                game.scenes[key] = std::move(s);
        }
        if (scenes_form == 0)
            read_value(in, &IStream::read_string);
        if (in.good())
            games.push_back(std::move(game));
    }
    std::set<std::string> trophies, new_trophies;
    read_names(in, trophies);
    read_names(in, new_trophies);
    if (!in.good())
        return; // the profile drops what this object read; nothing half read is kept
    games_ = std::move(games);
    trophies_ = std::move(trophies);
    new_trophies_ = std::move(new_trophies);
}

// An index past the last game throws, while a name without a record gives a shared empty one, so
// callers need no null check. The reference points into games_ and must not be kept across a load,
// which replaces the records.
const GameStatProfileObject::MinigameRecord& GameStatProfileObject::minigame_record(size_t game,
                                                                                    const std::string& name) const
{
    static const MinigameRecord empty;
    if (game >= games_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    auto found = games_[game].minigames.find(name);
    return found == games_[game].minigames.end() ? empty : found->second;
}

const GameStatProfileObject::SceneRecord& GameStatProfileObject::scene_record(size_t game,
                                                                              const std::string& name) const
{
    static const SceneRecord empty;
    if (game >= games_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    auto found = games_[game].scenes.find(name);
    return found == games_[game].scenes.end() ? empty : found->second;
}

// Needs a session, whose dispatcher it connects to. The handlers hold a bare this pointer, so the
// connections must not outlive the object; detach drops them.
void GameStatProfileObject::attach()
{
    connections_ = std::make_shared<logic::PacketActionRegistrator>(&session()->actions_dispatcher());
    for (const char* name : heard_actions)
        connections_->add(logic::ActionId(name), [this](const logic::BaseAction& a) { on_action(a); });
}

void GameStatProfileObject::detach() { connections_.reset(); }

// Trophies stay in new_trophies_ until the first update with at least one game started, so
// has_trophy does not report them before that.
void GameStatProfileObject::update(float)
{
    if (games_.empty() || new_trophies_.empty())
        return;
    trophies_.insert(new_trophies_.begin(), new_trophies_.end());
    new_trophies_.clear();
}

void GameStatProfileObject::on_action(const logic::BaseAction& action)
{
    const std::string& id = action.id.name();
    if (id == "new_game_started") {
        games_.emplace_back();
        return;
    }
    // Until a game has been started there is no record to book to, so events before the first
    // "new_game_started" are dropped, trophies included.
    if (games_.empty() || !session())
        return;
    // A missing game also casts to null here. A game without a play time clock records nothing.
    auto* game = dynamic_cast<const PlayTimeSource*>(session()->game().get());
    if (!game)
        return;
    const float now = game->play_time();
    GameRecord& record = games_.back();
    if (id == "custom_action") {
        // The action id alone decides the event type, here and in the branches below. The casts
        // are unchecked, so whoever fires an id must send the matching event class.
        const auto& custom = static_cast<const logic::CustomActionEvent&>(action);
        std::string name;
        if (custom.properties.name.str() == std::string("add_trophy") &&
            custom.properties.get_text(BasicStrDup(std::string("name")), name) && !name.empty())
            new_trophies_.insert(name);
    } else if (id.rfind("minigame_", 0) == 0) {
        const auto& named = static_cast<const logic::TextEvent&>(action);
        MinigameRecord& m = record.minigames[named.text];
        if (id == "minigame_enter") {
            m.name = named.text;
        } else if (id == "minigame_leave") {
            if (now > m.start)
                m.time += now - m.start;
        } else {
            (id == "minigame_skip" ? m.skipped : m.completed) = true;
            m.time += now - m.start;
        }
        // Moving the mark forward keeps time from being counted twice. Enter at 50 and leave at 80
        // gives 30 with the mark at 80; a completion also fired at 80 then adds 0.
        m.start = now;
    } else if (id == "attach_scene" || id == "detach_scene") {
        const std::shared_ptr<logic::BaseScene> scene =
            static_cast<const logic::GameEvent&>(action).as<logic::BaseScene>();
        if (!scene)
            return;
        auto holds = [&](auto predicate) {
            for (size_t i = 0; i < scene->objects_count(); ++i)
                if (predicate(scene->object_at(unsigned(i)).get()))
                    return true;
            return false;
        };
        if (id == "attach_scene") {
            // Only scenes that hold a list of objects to find by name get a record; other scenes
            // pass through unrecorded.
            if (!holds([](logic::BaseSceneObject* o) { return dynamic_cast<ObjectsToFindByName*>(o); }))
                return;
            SceneRecord& s = record.scenes[scene->name()];
            s.name = scene->name();
            // An unfinished visit is taken up again when the player returns; a new one begins only
            // after the last was completed.
            if (s.visits.empty() || s.visits.back().completed)
                s.visits.emplace_back();
            s.visits.back().start = now;
        } else {
            // Uses find so that leaving creates nothing. A game started while a scene is open has
            // no record of that scene, and its detach is ignored.
            auto found = record.scenes.find(scene->name());
            if (found == record.scenes.end() || found->second.visits.empty())
                return;
            Visit& visit = found->second.visits.back();
            if (holds([](logic::BaseSceneObject* o) {
                    auto* m = dynamic_cast<GroupCompletion*>(o);
                    return m && m->all_enabled_groups_complete();
                }))
                visit.completed = true;
            // Time adds up over returns to the same visit: attach at 100 and detach at 130 gives
            // 30, then attach at 200 and detach at 210 makes it 40.
            visit.time += now - visit.start;
            visit.start = now;
        }
    } else if (id == "hint_button_pressed") {
        std::shared_ptr<logic::BaseScene> scene = game->current_scene();
        if (!scene)
            return;
        // The hint marks the latest visit of the current scene, and does nothing in a scene that
        // has no record.
        auto found = record.scenes.find(scene->name());
        if (found != record.scenes.end() && !found->second.visits.empty())
            found->second.visits.back().hint_used = true;
    }
}

void GuideUnlockedScenesProfileObject::save(io::OStream& out) const
{
    out.write_u32_le(0);
    write_names(out, scenes_);
}

void GuideUnlockedScenesProfileObject::load(io::IStream& in)
{
    read_value(in, &io::IStream::read_u32_le);
    std::set<std::string> scenes;
    read_names(in, scenes);
    if (in.good())
        scenes_ = std::move(scenes);
}

// Every attached scene counts here, not only those with objects to find. The set is not tied to a
// game record, so a new game leaves it as it is, and entering a scene again changes nothing.
void GuideUnlockedScenesProfileObject::attach()
{
    connections_ = std::make_shared<logic::PacketActionRegistrator>(&session()->actions_dispatcher());
    connections_->add(logic::ActionId("attach_scene"), [this](const logic::BaseAction& a) {
        if (auto scene = static_cast<const logic::GameEvent&>(a).as<logic::BaseScene>())
            scenes_.insert(scene->name());
    });
}

} // namespace tovak::popcap_game::kr_engine

// The marker by which every link of the game logic takes this file.
extern "C" const int velmora_game_logic_game_stat_factories = 1;
