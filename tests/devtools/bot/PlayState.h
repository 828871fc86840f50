#pragma once
// What a finished mini-game or a used item may change, taken before and after it: the scene's
// objects shown, the inventory's items, the diary's records and the tasks set. A step the player
// takes that leaves all of them as they were has done nothing the player can see.
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/base/inventory/BaseInventorySlotGameObject.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/play/hud/TasksGameObject.h"
#include "game/play/journal/DiaryGameObject.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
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
            if (object->visible_flag())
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
    EXPECT_FALSE(before == after) << step << " left the scene, the inventory and the texts as they were";
}

// The bot's clicks in a scene ("SCENE: click THING ..." report lines), each with the state at the
// frame it was made in and at the next click's frame, the last's at the end: each must change the
// state, and a thing shown at its click must be gone by the next.
class ClickTrail {
public:
    explicit ClickTrail(std::string scene) : prefix_(scene + ": click ") {}
    // The state before a frame (none while no scene plays), then the report lines from the frame.
    void frame(const std::optional<PlayState>& state, const std::vector<std::string>& lines, size_t from)
    {
        if (state)
            last_ = state;
        for (size_t l = from; l < lines.size(); ++l) {
            if (lines[l].find(prefix_) != 0 || !state)
                continue;
            if (!clicks_.empty())
                played_.emplace_back(clicks_.back(), *state);
            clicks_.push_back({lines[l], *state});
        }
    }
    void end(const std::optional<PlayState>& state)
    {
        if (state)
            last_ = state;
        if (!clicks_.empty() && last_)
            played_.emplace_back(clicks_.back(), *last_);
    }
    size_t clicks() const { return clicks_.size(); }
    void expect_each_changed() const
    {
        EXPECT_EQ(played_.size(), clicks_.size());
        for (const auto& [click, after] : played_) {
            expect_play_state_changed(click.before, after, click.line);
            const std::string thing = click.line.substr(prefix_.size());
            const std::string name = thing.substr(0, thing.find(' '));
            if (click.before.shown.count(name))
                EXPECT_FALSE(after.shown.count(name)) << click.line << "\n" << play_state_changes(click.before, after);
        }
    }

private:
    struct Click {
        std::string line;
        PlayState before;
    };
    std::string prefix_;
    std::vector<Click> clicks_;
    std::vector<std::pair<Click, PlayState>> played_;
    std::optional<PlayState> last_;
};

} // namespace bottest
