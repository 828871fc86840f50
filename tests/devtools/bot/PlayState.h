#pragma once
// What a finished mini-game or a used item may change, taken before and after it: the scene's
// objects shown, the inventory's items, the diary's records and the tasks set. A step the player
// takes that leaves all of them as they were has done nothing the player can see.
#include "devtools/bot/BotSteps.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/base/inventory/BaseInventorySlotGameObject.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/Actions.h"
#include "game/play/hud/TasksGameObject.h"
#include "game/play/journal/DiaryGameObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace bottest {

struct PlayState {
    std::string scene;
    std::set<std::string> shown;
    std::multiset<std::string> inventory;
    std::vector<std::string> diary, tasks;
    bool operator==(const PlayState&) const = default;
};

inline PlayState play_state(tovak::popcap_game::logic::BaseGame& game,
                            const tovak::popcap_game::kr_engine::KestrelRoadScene& scene)
{
    namespace kr = tovak::popcap_game::kr_engine;
    PlayState state;
    state.scene = scene.name();
    const tovak::popcap_game::logic::BaseScene& objects = scene; // every object, not only the material ones
    for (size_t i = 0; i < objects.objects_count(); ++i)
        if (const auto object = std::dynamic_pointer_cast<kr::RenderableSceneObject>(objects.object_at(unsigned(i))))
            if (object->visible_flag() && object->alpha() > 0) // faded out all the way, nothing shows
                state.shown.insert(object->name());
    if (const auto inventory = kr::find_game_object<kr::BaseInventoryGameObject>(game))
        for (unsigned slot = 0; slot < inventory->slots_count(); ++slot)
            for (unsigned place = 0; place < inventory->slot_size(slot); ++place)
                if (const auto item = inventory->slot_object(slot, place))
                    state.inventory.insert(item->item_name().str());
    if (const auto diary = kr::find_game_object<kr::DiaryGameObject>(game))
        state.diary = diary->records();
    if (const auto tasks = kr::find_game_object<kr::TasksGameObject>(game))
        state.tasks = tasks->active_tasks();
    return state;
}

// What the player sees of the scene the bot plays in; nothing once the game has ended or while it
// shows no scene.
inline std::optional<PlayState> bot_play_state(tovak::popcap_game::logic::BaseGame& game,
                                               const tovak::popcap_game::kr_engine::KestrelRoadGame* played,
                                               bool running = true)
{
    if (running)
        if (const tovak::popcap_game::kr_engine::KestrelRoadScene* scene =
                tovak::popcap_game::kr_engine::bot_scene(played))
            return play_state(game, *scene);
    return std::nullopt;
}

// What differs, for the failure's message.
inline std::string play_state_changes(const PlayState& before, const PlayState& after)
{
    std::string out;
    const auto list = [&](const char* what, const auto& a, const auto& b) {
        if (a == b)
            return;
        out += std::string(what) + ":";
        for (const std::string& s : a)
            out += " " + s;
        out += " ->";
        for (const std::string& s : b)
            out += " " + s;
        out += "\n";
    };
    if (before.scene != after.scene)
        out += "scene: " + before.scene + " -> " + after.scene + "\n";
    list("shown", before.shown, after.shown);
    list("inventory", before.inventory, after.inventory);
    list("diary", before.diary, after.diary);
    list("tasks", before.tasks, after.tasks);
    return out;
}

inline void expect_play_state_changed(const PlayState& before, const PlayState& after, const std::string& step)
{
    EXPECT_FALSE(before == after) << step << " left the scene, the inventory and the texts as they were (tasks:"
                                  << testing::PrintToString(after.tasks) << ")";
}

// Steps of a run, each with the state at the frame it was taken in and the state at the frame of
// the next action of the bot after it (the last's at the run's end): each must change the state. A
// step is a report line the trail picks, or one the test notes itself with the state it began in (a
// mini-game's end, from the state as the mini-game opened). The bot's actions are its report lines
// "SCENE: click ...", "SCENE: use ...", "SCENE: exit ..." and "SCENE: leave ...".
class StepTrail {
public:
    explicit StepTrail(std::function<bool(const std::string&)> is_step) : is_step_(std::move(is_step)) {}
    virtual ~StepTrail() = default;
    // The state before a frame (none while no scene plays), then the report lines from the frame.
    void frame(const std::optional<PlayState>& state, const std::vector<std::string>& lines, size_t from)
    {
        if (state)
            last_ = state;
        for (size_t l = from; l < lines.size(); ++l) {
            if (!state || !(is_step_(lines[l]) || is_action(lines[l])))
                continue;
            close_open_steps(*state);
            if (is_step_(lines[l]))
                steps_.push_back({lines[l], *state});
        }
    }
    // A step the test saw, with the state it began in; closed by the bot's next action.
    void note(const std::string& step, const PlayState& before) { steps_.push_back({step, before}); }
    void end(const std::optional<PlayState>& state)
    {
        if (state)
            last_ = state;
        if (last_)
            close_open_steps(*last_);
    }
    size_t steps() const { return steps_.size(); }
    std::vector<std::string> step_lines() const
    {
        std::vector<std::string> out;
        for (const Step& step : steps_)
            out.push_back(step.line);
        return out;
    }
    void expect_each_changed() const
    {
        EXPECT_EQ(played_.size(), steps_.size());
        for (const auto& [step, after] : played_) {
            expect_play_state_changed(step.before, after, step.line);
            expect_more(step.line, step.before, after);
        }
    }

    static bool is_action(const std::string& line)
    {
        for (const char* kind : {": click ", ": use ", ": exit ", ": leave "})
            if (const size_t at = line.find(kind); at != std::string::npos && line.find(' ') > at)
                return true;
        return false;
    }

protected:
    // What a played step must show besides a change.
    virtual void expect_more(const std::string& line, const PlayState& before, const PlayState& after) const
    {
        (void)line;
        (void)before;
        (void)after;
    }

private:
    struct Step {
        std::string line;
        PlayState before;
    };
    void close_open_steps(const PlayState& state)
    {
        for (; closed_ < steps_.size(); ++closed_)
            played_.emplace_back(steps_[closed_], state);
    }
    std::function<bool(const std::string&)> is_step_;
    std::vector<Step> steps_;
    size_t closed_ = 0;
    std::vector<std::pair<Step, PlayState>> played_;
    std::optional<PlayState> last_;
};

// The bot's clicks in a scene ("SCENE: click THING ..." report lines), each with the state at the
// frame it was made in and at the next click's frame, the last's at the end: each must change the
// state, and a thing shown at its click must be gone by the next.
class ClickTrail : public StepTrail {
public:
    explicit ClickTrail(std::string scene)
        : StepTrail([prefix = scene + ": click "](const std::string& line) { return line.find(prefix) == 0; }),
          prefix_(scene + ": click ")
    {}
    size_t clicks() const { return steps(); }
    void frame(const std::optional<PlayState>& state, const std::vector<std::string>& lines, size_t from)
    {
        // Only the clicks in the scene close one another.
        std::vector<std::string> clicks;
        for (size_t l = from; l < lines.size(); ++l)
            if (lines[l].find(prefix_) == 0)
                clicks.push_back(lines[l]);
        StepTrail::frame(state, clicks, 0);
    }

protected:
    void expect_more(const std::string& line, const PlayState& before, const PlayState& after) const override
    {
        const std::string thing = line.substr(prefix_.size());
        const std::string name = thing.substr(0, thing.find(' '));
        if (before.shown.count(name))
            EXPECT_FALSE(after.shown.count(name)) << line << "\n" << play_state_changes(before, after);
    }

private:
    std::string prefix_;
};

// The mini-games' ends as steps of a trail: each skipable block of the scene that closes for good
// (completed, skipped or closed by its mini-game's end, not left to come back to), noted with the
// state as it opened; and the blocks skipped.
class MiniGameEnds {
public:
    MiniGameEnds(tovak::popcap_game::logic::ActionDispatcher& bus, StepTrail& trail) : listen_(&bus), trail_(trail)
    {
        listen_.add(tovak::popcap_game::logic::ActionId("skipable_block_skipped"),
                    [this](const tovak::popcap_game::logic::BaseAction& a) {
                        skipped.push_back(static_cast<const tovak::popcap_game::logic::TextEvent&>(a).text);
                    });
    }
    // The state before a frame, with its scene.
    void frame(const std::optional<PlayState>& state, tovak::popcap_game::kr_engine::KestrelRoadScene* scene)
    {
        if (!state || !scene)
            return;
        if (state->scene != scene_)
            opened_.clear();
        scene_ = state->scene;
        const auto& blocks = scene->skipable_blocks();
        for (auto it = opened_.begin(); it != opened_.end();) {
            const bool open = std::count(blocks.open_blocks().begin(), blocks.open_blocks().end(), it->first) != 0;
            if (open) {
                ++it;
                continue;
            }
            if (!blocks.blocks().count(it->first))
                trail_.note(scene_ + ": end of " + it->first, it->second);
            it = opened_.erase(it);
        }
        for (const std::string& block : blocks.open_blocks())
            opened_.emplace(block, *state);
    }
    std::vector<std::string> skipped;

private:
    tovak::popcap_game::logic::PacketActionRegistrator listen_;
    StepTrail& trail_;
    std::string scene_;
    std::map<std::string, PlayState> opened_;
};

} // namespace bottest
