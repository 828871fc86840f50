// The input and step requests handed to the game scripts.
#include "game/scripting/GameScriptEvents.h"

#include "ScriptTestState.h"

#include "game/scripting/LuaGameScripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tovak::popcap_game::kr_engine;

namespace {

// Writes "name event" to the shared log for the events under test and ignores the others; both
// step requests return the answer fixed at construction.
struct Recording : GameScript {
    Recording(std::vector<std::string>& log, bool answer) : log(log), answer(answer) {}
    void set_game(KestrelRoadGame*) override {}
    void set_name(const std::string& given) override { name = given; }
    bool removed() const override { return remove; }
    void on_create() override {}
    void on_attach() override {}
    void on_detach() override {}
    void on_update(float) override {}
    void on_mouse_move() override { log.push_back(name + " move"); }
    void on_lb_down() override { log.push_back(name + " down"); }
    void on_lb_up() override { log.push_back(name + " up"); }
    void on_touch_down(int contact, const tovak::math::Point2<float>& p) override
    {
        // std::to_string gives a float six decimals, so 3 becomes "3.000000" in the expected
        // lines.
        log.push_back(name + " touch " + std::to_string(contact) + " " + std::to_string(p.x()) + " " +
                      std::to_string(p.y()));
    }
    void on_touch_move(int, const tovak::math::Point2<float>&) override {}
    void on_touch_up(int, const tovak::math::Point2<float>&) override {}
    void on_key_down(int key) override { log.push_back(name + " key " + std::to_string(key)); }
    void on_key_up(int) override {}
    // The comma operator logs first and then returns the answer, so a refused request is logged
    // too.
    bool on_bot_step() override { return log.push_back(name + " bot"), answer; }
    bool on_hint_step() override { return log.push_back(name + " hint"), answer; }
    void save_script(tovak::popcap_game::LuaIOStreamWrapper&) override {}
    void load_script(tovak::popcap_game::LuaIOStreamWrapper&) override {}
    std::vector<std::string>& log;
    std::string name;
    bool answer;
    bool remove = false;
};

// Scripts made by the registry from a fake creator: the class name says whether the script
// answers the step requests ("Yes") or not.
struct Scripts {
    Scripts()
    {
        scripttest::state();
        // The adopter is one setting for the class and captures this object, so a second Scripts
        // takes it over from the first.
        LuaGameScripts::set_script_adopter([this](lua_State*, const std::string& creator) {
            auto made = std::make_shared<Recording>(log, creator.find("Yes") != std::string::npos);
            // Not owned: the pointer is good only while the returned shared_ptr is held elsewhere.
            last = made.get();
            return made;
        });
    }
    // Without this the adopter would keep a pointer to a destroyed object.
    ~Scripts() { LuaGameScripts::set_script_adopter(nullptr); }
    Recording* start(const std::string& name, const char* class_name = "No")
    {
        scripts.start(name, class_name);
        // The script made most recently, or null while the adopter has not run yet.
        return last;
    }
    // Declared before the log and so destroyed after it: a callback run while the registry ends
    // must not write to the log, and on_detach above does not.
    LuaGameScripts scripts{nullptr};
    std::vector<std::string> log;
    Recording* last = nullptr;
};

} // namespace

TEST(GameScriptEvents, OnlyCreatedStartedScriptsNotRemovedTakePart)
{
    Scripts s;
    s.start("a");
    s.start("b");
    s.start("d");
    s.scripts.update(0);
    s.scripts.detach_all();
    s.start("c"); // not created yet
    s.scripts.update(0);
    s.start("e"); // after the update: neither created nor started
    static_cast<Recording*>(s.scripts.entries().at("b").script.get())->remove = true;
    s.scripts.detach_all();
    s.scripts.update(0); // attached again: a, c, d; b is gone, e made
    // No update follows, so e is still listed and the events must skip it by its flag, not by its
    // absence.
    static_cast<Recording*>(s.scripts.entries().at("e").script.get())->remove = true;
    s.log.clear();
    scripts_mouse_move(s.scripts);
    scripts_mouse_down(s.scripts);
    scripts_mouse_up(s.scripts);
    scripts_touch_down(s.scripts, 2, {3, 4});
    scripts_key_down(s.scripts, 65);
    // Scripts are called in name order, not in start order: c was started after d but comes before
    // it.
    EXPECT_EQ(s.log,
              (std::vector<std::string>{"a move", "c move", "d move", "a down", "c down", "d down", "a up", "c up",
                                        "d up", "a touch 2 3.000000 4.000000", "c touch 2 3.000000 4.000000",
                                        "d touch 2 3.000000 4.000000", "a key 65", "c key 65", "d key 65"}));
    s.log.clear();
    EXPECT_FALSE(scripts_bot_step(s.scripts)); // all answer false: all asked
    EXPECT_EQ(s.log, (std::vector<std::string>{"a bot", "c bot", "d bot"}));
}

TEST(GameScriptEvents, StepRequestsStopAtTheFirstScriptThatTakesThem)
{
    Scripts s;
    // Started first, yet a is asked first by name; a takes the request, so b never hears of it and
    // the log holds one line.
    s.start("b", "Yes");
    s.start("a", "Yes");
    s.scripts.update(0);
    EXPECT_TRUE(scripts_hint_step(s.scripts));
    EXPECT_EQ(s.log, (std::vector<std::string>{"a hint"}));

    // With no script started nobody can take a request. From here the adopter belongs to this
    // object, so s must start nothing more.
    Scripts none;
    EXPECT_FALSE(scripts_bot_step(none.scripts));
    EXPECT_FALSE(scripts_hint_step(none.scripts));
}
