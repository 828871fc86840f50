// The scene input reaching the scripts: the game scripts and then the scene's script objects receive
// moves, presses, releases, touches and keys behind the handler's gates; and what makes a release a
// miss click (a busy object, a switched-off penalty), judged on the object before its click runs; and
// the records a click raises, which the handler answers once the release is done.
#include "tests/support/engine/input/InputTestObjects.h"

#include "ScriptTestState.h"
#include "game/engine/objects/ClickPenaltySceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/ScriptSceneObject.h"
#include "game/scripting/LuaGameScripts.h"

#include "sexy/MemoryImage.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

namespace {

using namespace inputtest;

// Each test builds a Bench, adds test objects to its scene and drives the handler with cursor
// moves, presses, releases, touches and keys. The script doubles append lines to one shared log,
// so comparing the whole log checks both who was called and in which order. Box counts the presses
// and clicks it gets, while bench.sounds collects "miss_click", so a test can tell a click, a miss
// and a swallowed release apart. Acting runs a callback inside its own click, which shows how the
// handler treats changes that the click itself makes.
std::string at(const Point& p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }

// Stands for a script object in the scene. Its lines start with "object", against "game" for
// GameListener, so one log can show which side heard an event first. The log is borrowed and must
// stay alive for as long as events can arrive.
struct Listener : kr::ScriptSceneObject {
    explicit Listener(std::vector<std::string>* log) : ScriptSceneObject("listener"), log(log) {}
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    const char* class_name() const override { return "class inputtest::Listener"; }
    void on_mouse_move(const Point& p) override { log->push_back("object move " + at(p)); }
    void on_lb_down(const Point& p) override { log->push_back("object down " + at(p)); }
    void on_lb_up(const Point& p) override { log->push_back("object up " + at(p)); }
    void on_touch_down(int id, const Point& p) override
    {
        log->push_back("object touch down " + std::to_string(id) + " " + at(p));
    }
    // Move and up leave the point out of their lines, so only a touch down checks the position a
    // script is given.
    void on_touch_move(int id, const Point&) override { log->push_back("object touch move " + std::to_string(id)); }
    void on_touch_up(int id, const Point&) override { log->push_back("object touch up " + std::to_string(id)); }
    void on_key_down(int key) override { log->push_back("object key down " + std::to_string(key)); }
    void on_key_up(int key) override { log->push_back("object key up " + std::to_string(key)); }
    std::vector<std::string>* log;
};

// The mouse hooks of a game script get no point, so these lines carry none. Touch move and touch
// up are not overridden, which is why the expected log has only an "object" line for those two.
struct GameListener : kr::GameScript {
    explicit GameListener(std::vector<std::string>* log) : log(log) {}
    void on_mouse_move() override { log->push_back("game move"); }
    void on_lb_down() override { log->push_back("game down"); }
    void on_lb_up() override { log->push_back("game up"); }
    void on_touch_down(int id, const tovak::math::Point2<float>&) override
    {
        log->push_back("game touch down " + std::to_string(id));
    }
    void on_key_down(int key) override { log->push_back("game key down " + std::to_string(key)); }
    void on_key_up(int key) override { log->push_back("game key up " + std::to_string(key)); }
    // The answer comes from a plain flag, so a test can make a running script ask to go at a
    // moment it picks.
    bool removed() const override { return remove; }
    std::vector<std::string>* log;
    bool remove = false;
};

// The game's registry makes the listener as its script "watcher" and runs its first update.
std::shared_ptr<GameListener> start_watcher(kr::LuaGameScripts& scripts, std::vector<std::string>* log)
{
    scripttest::state();
    auto listener = std::make_shared<GameListener>(log);
    // The adopter ignores its arguments and hands back the listener made here, so the caller's
    // pointer and the running script are one object. That lets a test set its remove flag later.
    kr::LuaGameScripts::set_script_adopter([listener](lua_State*, const std::string&) { return listener; });
    scripts.start("watcher", "Watcher");
    // The adopter is a static hook. Left in place it would keep the listener alive and hand it out
    // for scripts started by later tests.
    kr::LuaGameScripts::set_script_adopter(nullptr);
    scripts.update(0);
    return listener;
}

TEST(ScriptInput, GameScriptsThenScriptObjectsHearEachEventBehindTheGates)
{
    Bench bench;
    std::vector<std::string> log;
    bench.scene->add_object(std::make_shared<Listener>(&log));
    const std::shared_ptr<GameListener> watcher = start_watcher(bench.game->scripts(), &log);
    kr::KestrelRoadSceneInputHandler& h = bench.handler();

    h.set_cursor_position(Point(10, 20), false);
    // press_at and release_at first move the cursor to their point, so a press at 11,21 after a
    // cursor at 10,20 logs a move pair and then a down pair.
    bench.press_at(Point(11, 21));
    bench.release_at(Point(12, 22));
    h.key_down(65);
    h.key_up(65);
    Point finger(30, 40);
    h.touch_down(3, finger, false, true);
    h.touch_move(3, finger, false);
    h.touch_up(3, finger, false);
    // Eighteen lines: eight events heard as a game line followed by an object line, then the touch
    // move and touch up heard by the object alone.
    EXPECT_EQ(log, (std::vector<std::string>{"game move", "object move 10,20", "game move", "object move 11,21",
                                             "game down", "object down 11,21", "game move", "object move 12,22",
                                             "game up", "object up 12,22", "game key down 65", "object key down 65",
                                             "game key up 65", "object key up 65", "game touch down 3",
                                             "object touch down 3 30,40", "object touch move 3", "object touch up 3"}));

    log.clear();
    // The first argument is the enabled state: false locks here and true unlocks below.
    h.lock_input(false, false);
    bench.press_at(Point(1, 1));
    bench.release_at(Point(1, 1));
    h.key_down(65);
    EXPECT_TRUE(log.empty()) << "locked: nothing reaches the scripts";
    h.lock_input(true, false);

    // No update of the scripts runs between setting the flag and the key, so the script is skipped
    // by the flag alone and not because a later pass has dropped it.
    watcher->remove = true;
    h.key_down(66);
    EXPECT_EQ(log, (std::vector<std::string>{"object key down 66"})) << "a script that asked to go is passed by";
}

TEST(ScriptInput, AHandledPressReachesTheScriptsButNoObject)
{
    Bench bench;
    std::vector<std::string> log;
    bench.scene->add_object(std::make_shared<Listener>(&log));
    auto box = std::make_shared<Box<>>("box", 1, 0, 0, 50, 50);
    bench.scene->add_object(box);
    bench.handler().set_cursor_position(Point(5, 5), false);
    // Drops the move lines that placing the cursor caused, leaving just the press to compare.
    log.clear();
    // The argument marks the press as already handled. The cursor at 5,5 is over the box, so its
    // zero presses come from this mark and not from a press that landed elsewhere.
    bench.handler().mouse_down(true);
    EXPECT_EQ(log, (std::vector<std::string>{"object down 5,5"}));
    EXPECT_EQ(box->presses, 0) << "a handled press only reaches objects above the interface";
}

// A script object that cancels every pointer event it hears.
struct Canceller : Listener {
    // The handler is borrowed, like the log. It belongs to the bench, which has to outlive the
    // events sent through this object.
    Canceller(std::vector<std::string>* log, kr::KestrelRoadSceneInputHandler* handler) : Listener(log), h(handler) {}
    // The line is logged before the cancel, so the log proves that this script heard the event it
    // stopped. Touch down, touch move and the keys are not overridden and pass on uncancelled.
    void on_mouse_move(const Point& p) override { Listener::on_mouse_move(p), h->cancel_event(); }
    void on_lb_down(const Point& p) override { Listener::on_lb_down(p), h->cancel_event(); }
    void on_lb_up(const Point& p) override { Listener::on_lb_up(p), h->cancel_event(); }
    void on_touch_up(int id, const Point& p) override { Listener::on_touch_up(id, p), h->cancel_event(); }
    kr::KestrelRoadSceneInputHandler* h;
};

TEST(ScriptInput, ACancelledEventStopsAtItsScriptAndPressesOrClicksNothing)
{
    Bench bench;
    kr::KestrelRoadSceneInputHandler& h = bench.handler();
    std::vector<std::string> log;
    auto box = std::make_shared<Box<>>("box", 1, 0, 0, 50, 50);
    bench.scene->add_object(box);
    auto canceller = std::make_shared<Canceller>(&log, &h);
    // Scripts hear events in the order they were added, so the canceller has to go in before the
    // second listener for the cancel to cut that one off.
    bench.scene->add_object(canceller);
    bench.scene->add_object(std::make_shared<Listener>(&log)); // after the canceller: never hears

    bench.press_at(Point(5, 5));
    bench.release_at(Point(5, 5));
    // One line for each event; a second listener that still heard them would double the lines. The
    // release is at the point where the cursor already stands, so it adds no move line, unlike the
    // step from 11,21 to 12,22 in the first test.
    EXPECT_EQ(log, (std::vector<std::string>{"object move 5,5", "object down 5,5", "object up 5,5"}));
    EXPECT_EQ(box->presses, 0);
    EXPECT_EQ(box->clicks, 0);
    EXPECT_TRUE(bench.sounds.empty()) << "a cancelled release is no miss";
    EXPECT_FALSE(h.pressed_object());
    EXPECT_FALSE(h.event_in_progress());

    h.cancel_event(); // outside an event: nothing
    EXPECT_FALSE(h.event_cancelled());

    // Without the canceller the same clicks reach the box; a cancelled press left nothing pressed
    // that a later release could click.
    bench.scene->remove_object(canceller.get());
    bench.press_at(Point(6, 6));
    bench.release_at(Point(6, 6));
    EXPECT_EQ(box->presses, 1);
    EXPECT_EQ(box->clicks, 1);
}

TEST(MissClicks, ABusyObjectIsNotPressedAndAPenaltySwitchedOffSilencesMisses)
{
    Bench bench;
    auto box = std::make_shared<Box<>>("box", 1, 0, 0, 50, 50);
    bench.scene->add_object(box);
    // Nothing updates the scene between this call and the release, so the box is still turning
    // when it is judged.
    bench.scene->rotations().rotate(box, 1.0f, {0, 0}, 5.0f);
    bench.press_at(Point(5, 5));
    bench.release_at(Point(5, 5));
    EXPECT_EQ(box->presses, 0);
    EXPECT_EQ(box->clicks, 0);
    EXPECT_EQ(bench.sounds, (std::vector<std::string>{"miss_click"})) << "a busy object is a miss candidate";

    // A drop that keeps the object clickable leaves it free.
    bench.scene->rotations().clear();
    // The last argument keeps the box clickable during the drop. The "drops it" case further down
    // passes false and expects the box to be busy.
    bench.scene->drops().drop(box, Point(0, 0), 5.0f, 0, 0, 0, 0, true);
    bench.press_at(Point(5, 5));
    EXPECT_EQ(box->presses, 1);
    bench.scene->drops().clear();

    auto penalty = std::make_shared<kr::ClickPenaltySceneObject>();
    bench.scene->add_object(penalty);
    bench.custom("enable_miss_click_penalty", {{"enable", "false"}});
    ASSERT_FALSE(penalty->enabled());
    bench.handler().update(0.01f); // binds the penalty object
    // Forgets the miss from the turning box, so the empty list below speaks for the switched-off
    // penalty alone.
    bench.sounds.clear();
    // This point is outside the 50 by 50 box, so there is nothing to click and the release is a
    // plain miss.
    bench.press_at(Point(100, 100));
    bench.release_at(Point(100, 100));
    EXPECT_TRUE(bench.sounds.empty());
    // No second update is needed: the handler already has the penalty object, and switching it
    // takes effect on the next release.
    bench.custom("enable_miss_click_penalty", {{"enable", "true"}});
    bench.press_at(Point(100, 100));
    bench.release_at(Point(100, 100));
    EXPECT_EQ(bench.sounds, (std::vector<std::string>{"miss_click"}));
}

// A box whose click runs what the test gives it, as the actions of its state would.
struct Acting : Box<> {
    Acting() : Box<>("box", 1, 0, 0, 50, 50)
    {
        // One entry without properties is enough to make the state have actions. The last case of
        // the next test replaces this list with an empty one during the click.
        set_state_actions({std::make_shared<tovak::popcap_game::NamedProperties>()});
    }
    void on_click(const Point& p) override
    {
        // The click is counted before the callback runs, so the count stands whatever the callback
        // does to the box.
        Box<>::on_click(p);
        if (act)
            act();
    }
    // A picture, which the fades need.
    Renderable create_renderable(const std::shared_ptr<kr::ObjectResources>&) override
    {
        auto square = std::make_shared<Sexy::MemoryImage>();
        square->Create(50, 50);
        return std::make_shared<kr::SceneObjectRenderable>(square, deep_level());
    }
    std::function<void()> act;
};

TEST(MissClicks, AClickWhoseOwnActionsMoveTurnFadeDropOrChangeTheObjectIsNoMiss)
{
    const struct {
        const char* what;
        std::function<void(Bench&, const std::shared_ptr<Acting>&)> act;
    } cases[] = {
        {"turns it",
         [](Bench& b, const std::shared_ptr<Acting>& o) {
             b.scene->rotations().rotate(o, 1.0f, {0, 0}, 5.0f);
         }},
        {"drops it",
         [](Bench& b, const std::shared_ptr<Acting>& o) {
             b.scene->drops().drop(o, Point(0, 300), 5.0f, 0, 0, 0, 0, false);
         }},
        {"fades it out", [](Bench& b, const std::shared_ptr<Acting>& o) { b.scene->show_hide().hide(o, 1.0f, false); }},
        {"leaves a state without actions", [](Bench&, const std::shared_ptr<Acting>& o) { o->set_state_actions({}); }},
    };
    for (const auto& c : cases) {
        Bench bench;
        auto box = std::make_shared<Acting>();
        bench.scene->add_object(box);
        box->on_start();
        ASSERT_TRUE(box->renderable());
        // The captures are references to locals of this loop pass, which live until both events
        // are over. Capturing the shared pointer by value would make the box own itself and never
        // be freed.
        box->act = [&] { c.act(bench, box); };
        bench.press_at(Point(5, 5));
        bench.release_at(Point(5, 5));
        EXPECT_EQ(box->clicks, 1) << c.what;
        // Emptying the action list starts no motion or fade, so that case is left out of the busy
        // check. Wrapping the literal in a std::string compares the text; two plain char pointers
        // would compare addresses.
        if (c.what != std::string("leaves a state without actions"))
            EXPECT_FALSE(bench.handler().object_free(*box)) << c.what << ": the click made it busy";
        // By now the box is busy or has no actions, yet there is no miss, because the verdict was
        // reached before on_click ran.
        EXPECT_TRUE(bench.sounds.empty()) << c.what;
    }
}

TEST(MissClicks, TheRecordsAClickRaisesAreAnsweredOnceTheReleaseIsDone)
{
    Bench bench;
    auto box = std::make_shared<Acting>();
    bench.scene->add_object(box);
    auto& h = bench.handler();
    // Starts at -1, a value the lock count is not expected to have, so a click that never ran
    // cannot pass for the expected 0.
    int locks_during_click = -1;
    box->act = [&] {
        bench.custom("enable_input", {{"enable", "false"}, {"need_save", "false"}});
        bench.custom("set_cursor", {{"cursor_name", "wait"}});
        // Read inside the click, after both records were raised. A count of 0 here and 1 after the
        // release shows that the lock waited for the release to finish.
        locks_during_click = h.script_locks();
    };
    bench.press_at(Point(5, 5));
    bench.release_at(Point(5, 5));
    EXPECT_EQ(locks_during_click, 0) << "heard while its click ran";
    EXPECT_EQ(h.script_locks(), 1);
    EXPECT_EQ(h.current_cursor(), "wait") << "answered in their order";
    EXPECT_TRUE(bench.sounds.empty());

    // Outside a release the records are answered at once.
    bench.custom("enable_input", {{"enable", "true"}, {"need_save", "false"}});
    EXPECT_EQ(h.script_locks(), 0);
}

} // namespace
