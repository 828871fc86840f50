// The input and step requests handed to the game scripts.
#include "game/scripting/GameScriptEvents.h"

#include "game/scripting/LuaGameScripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tovak::popcap_game::kr_engine;

namespace {

struct Recording : GameScript {
    Recording(std::vector<std::string>& log, std::string name, bool answer)
        : log(log), name(std::move(name)), answer(answer)
    {}
    void on_mouse_move() override { log.push_back(name + " move"); }
    void on_lb_down() override { log.push_back(name + " down"); }
    void on_lb_up() override { log.push_back(name + " up"); }
    void on_touch_down(int contact, const tovak::math::Point2<float>& p) override
    {
        log.push_back(name + " touch " + std::to_string(contact) + " " + std::to_string(p.x()) + " " +
                      std::to_string(p.y()));
    }
    bool on_bot_step() override { return log.push_back(name + " bot"), answer; }
    bool on_hint_step() override { return log.push_back(name + " hint"), answer; }
    std::vector<std::string>& log;
    std::string name;
    bool answer;
};

struct Scripts {
    LuaGameScripts scripts{nullptr};
    std::vector<std::string> log;
    void add(const std::string& name, bool created, bool attached, bool skip, bool answer)
    {
        LuaGameScripts::Entry entry;
        entry.created = created;
        entry.attached = attached;
        entry.script = std::make_shared<Recording>(log, name, answer);
        entry.script->skip = skip;
        scripts.add_entry(name, std::move(entry));
    }
};

} // namespace

TEST(GameScriptEvents, OnlyCreatedAttachedScriptsNotSkippedTakePart)
{
    Scripts s;
    s.add("d", true, true, false, false);
    s.add("a", true, false, false, true); // not attached
    s.add("b", true, true, true, true);   // skipped
    s.add("c", false, true, false, true); // not created
    s.add("e", true, true, false, false);
    scripts_mouse_move(s.scripts);
    scripts_mouse_down(s.scripts);
    scripts_mouse_up(s.scripts);
    scripts_touch_down(s.scripts, 2, {3, 4});
    EXPECT_EQ(s.log, (std::vector<std::string>{"d move", "e move", "d down", "e down", "d up", "e up",
                                               "d touch 2 3.000000 4.000000", "e touch 2 3.000000 4.000000"}));
    s.log.clear();
    EXPECT_FALSE(scripts_bot_step(s.scripts)); // both answer false: both asked
    EXPECT_EQ(s.log, (std::vector<std::string>{"d bot", "e bot"}));
}

TEST(GameScriptEvents, StepRequestsStopAtTheFirstScriptThatTakesThem)
{
    Scripts s;
    s.add("b", true, true, false, true);
    s.add("a", true, true, false, true);
    EXPECT_TRUE(scripts_hint_step(s.scripts));
    EXPECT_EQ(s.log, (std::vector<std::string>{"a hint"}));

    Scripts none;
    EXPECT_FALSE(scripts_bot_step(none.scripts));
    EXPECT_FALSE(scripts_hint_step(none.scripts));
}
