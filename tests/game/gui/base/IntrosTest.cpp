// The intro before the main menu: the animation intro and its loader, and the control behind the
// menu that plays the intro, then shows the loading progress, then the background.
#include "game/gui/base/LoadingReports.h"
#include "game/gui/base/MainIntroSimpleLoader.h"
#include "game/gui/base/MenuIntroBackgoundControl.h"
#include "game/gui/base/SimpleIntro.h"

#include "animation/TextureControllers.h"
#include "game/logic/Difficulty.h"
#include "game/render/BaseProgressRenderable.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/Graphics.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Input.h"

#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace ui = tovak::popcap_game::gui;
using tovak::BasicStrDup;
using Log = std::vector<std::string>;

// An animation of the given length that draws nothing.
std::shared_ptr<tovak::popcap::a3d::Animation> animation_of(float length)
{
    using namespace tovak::popcap::a3d;
    // The length comes from the end time of the alpha controller: animation_of(2) gives a player
    // length of 2.
    auto a = std::make_shared<Animation>();
    auto o = std::make_shared<Object>();
    auto c = std::make_shared<MaterialAlphaController>();
    c->start = 0;
    c->end = length;
    c->value = 1;
    o->material.add_controller(c);
    // The object's own transformation covers no time, which leaves the controller alone to decide
    // the length.
    o->transformation.start = o->transformation.end = 0;
    a->objects.push_back(o);
    return a;
}

// The times add up to 1.5, 2 and 2.25 against a length of 2: not finished, finished with an
// overrun of 0, then finished with 0.25.
TEST(SimpleIntro, FinishesOnTheUpdateThatReachesItsLengthWithTheOverrun)
{
    ui::SimpleIntro intro;
    intro.player().set_animation(animation_of(2));
    ASSERT_FLOAT_EQ(intro.player().length(), 2);
    float overrun = -1;
    // Both variables start at values the finished call must replace, so a result that was never
    // written would show.
    bool skipped = true;
    intro.update(1.5f);
    EXPECT_FALSE(intro.is_finished(&overrun, &skipped));
    // An unfinished intro leaves the overrun untouched.
    EXPECT_EQ(overrun, -1);
    intro.update(0.5f);
    EXPECT_TRUE(intro.is_finished(&overrun, &skipped)); // exactly at the length
    EXPECT_FLOAT_EQ(overrun, 0);
    EXPECT_FALSE(skipped);
    intro.update(0.25f);
    // Either pointer may be null when the caller does not want that value.
    EXPECT_TRUE(intro.is_finished(nullptr, nullptr));
    EXPECT_TRUE(intro.is_finished(&overrun, nullptr));
    EXPECT_FLOAT_EQ(overrun, 0.25f);
    // A click ends it only over a background.
    EXPECT_TRUE(intro.skip(true));
    EXPECT_FALSE(intro.skip(false));
}

// The demo's intro animation, in a group "intro" with one more picture.
struct IntroGroup {
    IntroGroup()
    {
        win32::set_current_folder(std::string(VELMORA_BUILD_DIR) + "/demo/packages/data"); // its pictures rendered
        grm.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        grm.register_loader(tovak::popcap::animation_type_name(), std::make_shared<tovak::popcap::ResourceA3dLoader>());
        grm.set_thread_count(0);
        grm.start("", "", 1);
        tovak::resources::Group group{BasicStrDup("intro")};
        group.add_resource(tovak::popcap::animation_type_name(), BasicStrDup(path), BasicStrDup(""));
        // The loader waits for the whole group, not just for its animation, so a second resource
        // belongs in it.
        group.add_resource(Sexy::image_type_name(), BasicStrDup("data/animations/logo.png"), BasicStrDup(""));
        grm.publish_group(group);
        tovak::popcap::set_group_resource_manager(&grm);
    }
    ~IntroGroup()
    {
        // The global pointer goes first, so that no lookup reaches the manager while it is emptied
        // and destroyed.
        tovak::popcap::set_group_resource_manager(nullptr);
        grm.release_all();
        win32::set_current_folder(previous_folder);
    }
    const std::string path = "data/animations/intro/intro.a3d";
    // Members are initialised before the constructor's body runs, so this holds the folder from
    // before the change made there.
    std::string previous_folder = win32::current_folder();
    tovak::resources::GroupResourceManager grm;
};

TEST(MainIntroSimpleLoader, GivesTheIntroOnceItsGroupIsLoaded)
{
    IntroGroup world;
    ui::MainIntroSimpleLoader loader(world.path, "intro");
    loader.prepare();
    EXPECT_FALSE(loader.is_loaded());
    world.grm.push_group(BasicStrDup("intro"));
    loader.load();
    world.grm.pop_group();
    EXPECT_FALSE(loader.is_loaded()); // the picture is not loaded yet
    EXPECT_FALSE(loader.intro());

    world.grm.wait_for(BasicStrDup("intro"));
    world.grm.flush_waits();
    // The manager has a thread count of zero, so the test has the loading done on its own thread
    // before it asks is_loaded().
    ui::load_on_calling_thread_when_threadless();
    ASSERT_TRUE(loader.is_loaded());
    auto intro = std::dynamic_pointer_cast<ui::SimpleIntro>(loader.intro());
    ASSERT_TRUE(intro);
    // The player uses the same animation object that the global lookup gives, not a copy.
    EXPECT_EQ(intro->player().animation(), tovak::popcap::get_animation_resource(world.path));
    EXPECT_GT(intro->player().length(), 0);

    loader.reset();
    EXPECT_FALSE(loader.intro());
    EXPECT_EQ(loader.path(), "");
}

// Without the animation the intro is still made, and ends at its first update.
TEST(MainIntroSimpleLoader, AMissingAnimationGivesAnIntroThatEndsAtOnce)
{
    IntroGroup world;
    // The path is not in the group, yet the loader counts as loaded once the group is. The intro
    // then has length 0, so an update of 0.1 finishes it with the whole 0.1 as overrun.
    ui::MainIntroSimpleLoader loader("data/animations/none.a3d", "intro");
    loader.load();
    world.grm.wait_for(BasicStrDup("intro"));
    world.grm.flush_waits();
    ui::load_on_calling_thread_when_threadless();
    ASSERT_TRUE(loader.is_loaded());
    const std::shared_ptr<ui::BaseIntro> intro = loader.intro();
    ASSERT_TRUE(intro);
    intro->update(0.1f);
    float overrun = 0;
    EXPECT_TRUE(intro->is_finished(&overrun, nullptr));
    EXPECT_FLOAT_EQ(overrun, 0.1f);
}

// An intro that ends when told, and agrees to a skip when told.
struct ScriptedIntro : ui::BaseIntro {
    explicit ScriptedIntro(Log& log) : log(log) {}
    // Four characters keep two decimals: 0.1 is printed as "0.100000" and logged as "0.10".
    void update(float dt) override { log.push_back("intro update " + std::to_string(dt).substr(0, 4)); }
    void draw(Sexy::Graphics&) override { log.push_back("intro draw"); }
    // Until `ends` is set nothing is written. After that both pointers must be non-null, and the
    // overrun is a fixed 0.25 that tests can find again in the background's first update.
    bool is_finished(float* overrun, bool* skipped) override
    {
        if (!ends)
            return false;
        *overrun = 0.25f;
        *skipped = ends_skipped;
        return true;
    }
    // The argument is logged so that a test sees whether the control reported a background.
    bool skip(bool has_background) override
    {
        log.push_back(std::string("skip asked ") + (has_background ? "over a background" : "alone"));
        return agrees;
    }
    Log& log;
    bool ends = false, ends_skipped = false, agrees = true;
};

// Puts its name before each call, so that progress and background can be told apart in the one log
// they share with the intro.
struct NotingRenderable : tovak::popcap_game::BaseProgressRenderable {
    NotingRenderable(std::string name, Log& log) : name(std::move(name)), log(log) {}
    void update(float dt) override { log.push_back(name + " update " + std::to_string(dt).substr(0, 4)); }
    void draw(Sexy::Graphics&) override { log.push_back(name + " draw"); }
    std::string name;
    Log& log;
};

// Stands for the application where the control asks for the loading progress; a test changes
// `progress` to move the loading on.
struct ProgressHost : tovak::popcap::GuiHost {
    float loading_progress() const override { return progress; }
    float progress = 0.4f;
};

// The host is installed for the whole process, so it is taken out again when the scope ends.
struct HostScope {
    explicit HostScope(tovak::popcap::GuiHost* host) { tovak::popcap::GuiHost::install(host); }
    ~HostScope() { tovak::popcap::GuiHost::install(nullptr); }
};

// The control with its pieces, the callback's calls and the statistics in one log.
struct Background {
    Background()
    {
        tovak::popcap_game::kr_engine::set_statistics_poster([this](const std::string& e) { log.push_back(e); });
        control.set_on_finished([this] { log.push_back("finished"); });
    }
    // The poster captures `this`, so it must be gone before the log is.
    ~Background() { tovak::popcap_game::kr_engine::set_statistics_poster(nullptr); }
    Log take()
    {
        // Taking empties the log, so each expectation covers only what happened since the last
        // take().
        Log taken;
        taken.swap(log);
        return taken;
    }
    void draw()
    {
        Sexy::Graphics g;
        control.draw(g);
    }
    tovak::popcap::EventResult click()
    {
        return control.process_event(tovak::popcap::SelectPressEvent(input, false, -1));
    }

    // The order of the members matters: the scope needs the host's address, the pieces hold
    // references to the log, and the control comes last so that it is destroyed while all of them
    // still live.
    ProgressHost host;
    HostScope scope{&host};
    Log log;
    tovak::popcap::Input input;
    std::shared_ptr<ScriptedIntro> intro = std::make_shared<ScriptedIntro>(log);
    std::shared_ptr<NotingRenderable> progress = std::make_shared<NotingRenderable>("progress", log);
    std::shared_ptr<NotingRenderable> background = std::make_shared<NotingRenderable>("background", log);
    ui::MenuIntroBackgoundControl control;
};

// The whole road: the intro (ending while the progress shows, so no callback yet), the progress at
// the application's loading progress, then the background, whose setting calls back.
TEST(MenuIntroBackgoundControl, IntroThenProgressThenBackground)
{
    Background b;
    b.control.start_intro(b.intro);
    b.control.set_progress_renderable(b.progress);
    // The renderable gets the host's progress as soon as it is set, without waiting for an update.
    EXPECT_FLOAT_EQ(b.progress->progress(), 0.4f);
    b.control.update(0.1f);
    b.intro->ends = true;
    b.control.update(0.1f);
    EXPECT_FALSE(b.control.intro());
    // While the intro plays, the progress is not updated. There is no "finished" here, because the
    // progress still stands in front of the menu.
    EXPECT_EQ(b.take(), (Log{"intro&action=start", "intro update 0.10", "intro update 0.10", "intro&action=finish"}));

    b.host.progress = 0.7f;
    b.control.update(0.2f);
    EXPECT_FLOAT_EQ(b.progress->progress(), 0.7f);
    b.draw();
    EXPECT_EQ(b.take(), (Log{"progress update 0.20", "progress draw"}));

    // Setting the background drops the progress and calls back at once, before any update.
    b.control.set_background(b.background);
    EXPECT_FALSE(b.control.progress());
    EXPECT_TRUE(b.control.shows_background_only());
    b.control.update(0.3f);
    b.draw();
    EXPECT_EQ(b.take(), (Log{"finished", "background update 0.30", "background draw"}));
}

// An intro that ends with nothing else shown calls back; the background starts at the overrun and
// lies beneath the intro's first frame only.
TEST(MenuIntroBackgoundControl, AnEndedIntroCallsBackAndStartsTheBackgroundAtItsOverrun)
{
    Background b;
    b.control.start_intro(b.intro);
    b.control.set_background(b.background); // an intro plays: no callback
    b.draw();
    b.draw();
    b.intro->ends = true;
    b.intro->ends_skipped = true;
    b.control.update(0.1f);
    // The first draw has the background beneath the intro, the second the intro alone. On ending,
    // the background is moved on by the overrun of 0.25 rather than the frame's 0.1, and the
    // statistics entry follows the callback.
    EXPECT_EQ(b.take(), (Log{"intro&action=start", "background draw", "intro draw", "intro draw", "intro update 0.10",
                             "background update 0.25", "finished", "intro&action=skip"}));
    EXPECT_TRUE(b.control.shows_background_only());
}

// A callback that starts the next intro keeps it.
TEST(MenuIntroBackgoundControl, AnIntroStartedByTheCallbackPlays)
{
    Background b;
    auto next = std::make_shared<ScriptedIntro>(b.log);
    // Replaces the logging callback. The control must let go of the ended intro before it calls
    // this; clearing it afterwards would lose `next`.
    b.control.set_on_finished([&] { b.control.start_intro(next); });
    b.control.start_intro(b.intro);
    b.intro->ends = true;
    b.control.update(0.1f);
    EXPECT_EQ(b.control.intro(), next);
}

TEST(MenuIntroBackgoundControl, ClicksAreSwallowedAndSkipTheIntroWhenItAgrees)
{
    Background b;
    tovak::popcap::KeyPressEvent key(b.input, 'A');
    EXPECT_FALSE(b.control.wants_event(key).interested);
    EXPECT_TRUE(b.control.wants_event(tovak::popcap::SelectPressEvent(b.input, false, -1)).interested);
    EXPECT_TRUE(b.control.wants_event(tovak::popcap::PositionEvent(b.input, 0, 0)).interested);

    // No intro: swallowed, nothing else.
    EXPECT_TRUE(b.click().handled);
    EXPECT_TRUE(b.control.process_event(tovak::popcap::PositionEvent(b.input, 0, 0)).handled);
    EXPECT_EQ(b.take(), Log{});

    b.control.start_intro(b.intro);
    b.intro->agrees = false;
    // The click is swallowed even when the intro refuses to be skipped, so it does not fall
    // through to what lies behind.
    EXPECT_TRUE(b.click().handled);
    EXPECT_TRUE(b.control.intro());
    // One another control handled already is left alone.
    tovak::popcap::SelectPressEvent taken(b.input, false, -1);
    taken.set_handled(1);
    // The intro is not even asked: three clicks come while it plays, but the log below has only
    // two "skip asked" entries.
    EXPECT_FALSE(b.control.process_event(taken).handled);
    b.intro->agrees = true;
    EXPECT_TRUE(b.click().handled);
    EXPECT_FALSE(b.control.intro());
    // An agreed skip ends the intro within the click, with no update needed, and calls back just
    // as a natural end does.
    EXPECT_EQ(b.take(),
              (Log{"intro&action=start", "skip asked alone", "skip asked alone", "finished", "intro&action=skip"}));
}

TEST(MenuIntroBackgoundControl, AProgressOfZeroIsNotDrawnTheBackgroundIs)
{
    Background b;
    b.host.progress = 0;
    b.control.set_progress_renderable(b.progress);
    b.draw();
    EXPECT_EQ(b.take(), Log{}); // nothing to draw yet
    b.control.set_background(b.background);
    // Setting a progress after the background calls nothing back, and at 0 the background stays
    // visible.
    b.control.set_progress_renderable(b.progress); // a second loading after the background
    b.draw();
    b.host.progress = 0.5f;
    // The update carries the new 0.5 to the renderable. From then on the progress is updated and
    // drawn in place of the background.
    b.control.update(0.1f);
    b.draw();
    EXPECT_EQ(b.take(), (Log{"finished", "background draw", "progress update 0.10", "progress draw"}));
}

} // namespace
