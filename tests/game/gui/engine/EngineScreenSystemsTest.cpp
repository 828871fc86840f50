// The engine's screen system on a headless application: every screen change fades out a picture of
// the screen before it (captured when the change is asked for, faded once it has run, a pop after
// capture_now taking no second picture, nothing before the first frame), and the cursors that force
// custom drawing or are text cursors.
#include "game/gui/engine/EngineScreenSystems.h"

#include "game/engine/util/TextImages.h"
#include "game/gui/base/GuiApp.h"
#include "game/gui/engine/KestrelRoadGameScreen.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"

#include "media/CursorImageDrawer.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/Image.h"
#include "sexy/ImageLib.h"
#include "sexy/Widget.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/BasicScreen.h"

#include "support/TestSupport.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
using tovak::popcap::PropertyManagerSelecter;

class TestApp : public tovak::popcap_game::gui::App {
public:
    TestApp() { mWindowDriverName = "headless"; }
};

// Writes down what the screen system asks of the fader.
class RecordingFader : public kr::BaseLastScreenImageFaderControl {
public:
    explicit RecordingFader(std::vector<std::string>& log) : log_(log) {}
    void capture() override { log_.push_back("capture" + (probe ? probe() : std::string())); }
    void start_fade(float seconds) override { log_.push_back("fade " + std::to_string(seconds).substr(0, 4)); }

    std::function<std::string()> probe; // what the picture shows, added to the entry

private:
    std::vector<std::string>& log_;
};

// The engine's in-game screen without a loading screen for its resource group.
class GameScreen : public kr::KestrelRoadGameScreen {
public:
    using KestrelRoadGameScreen::KestrelRoadGameScreen;
    std::shared_ptr<tovak::popcap::GrmLoadingScreen> make_loading_screen() override { return nullptr; }
};

// The engine's system over a plain session; with a log its fader only records.
class EngineSystem : public kr::KestrelRoadScreenSystem {
public:
    EngineSystem(TestApp& app, std::vector<std::string>* log) : KestrelRoadScreenSystem(app), log_(log) {}
    std::shared_ptr<logic::BaseGameSession> make_game_session() override
    {
        return std::make_shared<logic::BaseGameSession>();
    }
    std::shared_ptr<tovak::popcap_game::gui::BaseGameScreen> make_game_screen() override
    {
        return std::make_shared<GameScreen>(*this);
    }
    std::shared_ptr<kr::BaseLastScreenImageFaderControl> make_last_screen_fader() override
    {
        if (!log_)
            return KestrelRoadScreenSystem::make_last_screen_fader();
        return std::make_shared<RecordingFader>(*log_);
    }

private:
    std::vector<std::string>* log_;
};

class EngineScreenSystemTest : public ::testing::Test {
protected:
    void make(std::vector<std::string>* log)
    {
        app.mWidth = 320;
        app.mHeight = 200;
        app.Sexy::SexyAppBase::Init();
        system = std::make_unique<EngineSystem>(app, log);
        system->init();
    }
    void TearDown() override { system.reset(); }
    bool fader_on_top() const
    {
        const auto& top = app.mWidgetManager->mWidgets;
        return std::find(top.begin(), top.end(), system->fader()->widget()) != top.end();
    }

    TestApp app;
    std::unique_ptr<EngineSystem> system;
};

TEST_F(EngineScreenSystemTest, APushCapturesAndItsFadeIsHalfWayAfterAnEighthAndGoneAfterAQuarterSecond)
{
    make(nullptr);
    system->update(); // the first frame makes the fader
    auto* fader = dynamic_cast<kr::LastScreenImageFaderControl*>(system->fader().get());
    ASSERT_TRUE(fader);
    system->push(std::make_shared<tovak::popcap::BasicScreen>());
    EXPECT_NE(fader->image(), nullptr); // taken when the push was asked for
    EXPECT_FALSE(fader->is_fading());
    system->update();
    EXPECT_TRUE(fader_on_top());
    EXPECT_FLOAT_EQ(fader->alpha(), 1.0f);
    fader->update(0.125f);
    EXPECT_FLOAT_EQ(fader->alpha(), 0.5f);
    fader->update(0.125f);
    EXPECT_FALSE(fader->is_fading());
    EXPECT_EQ(fader->image(), nullptr);
    EXPECT_FALSE(fader_on_top());
}

// Nothing is faded before the first frame; then a popup and its pop each capture and fade once,
// and a pop after capture_now fades the picture taken there without a second capture.
TEST_F(EngineScreenSystemTest, ChangesArePairedWithCapturesAndFades)
{
    std::vector<std::string> log;
    make(&log);
    auto menu = std::make_shared<tovak::popcap::BasicScreen>();
    system->push(menu);
    system->update();
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(system->fader());

    system->push_popup(std::make_shared<tovak::popcap::BasicScreen>());
    EXPECT_EQ(log, std::vector<std::string>{"capture"});
    system->update();
    system->pop_top();
    system->update();
    EXPECT_EQ(log, (std::vector<std::string>{"capture", "fade 0.25", "capture", "fade 0.25"}));

    log.clear();
    system->capture_now();
    EXPECT_TRUE(system->skip_next_capture());
    system->pop_top();
    EXPECT_FALSE(system->skip_next_capture());
    system->update();
    EXPECT_EQ(log, (std::vector<std::string>{"capture", "fade 0.25"}));
    EXPECT_TRUE(system->is_empty());

    // The next pop captures again.
    log.clear();
    system->push(menu);
    system->update();
    system->pop_top();
    system->update();
    EXPECT_EQ(log, (std::vector<std::string>{"capture", "fade 0.25", "capture", "fade 0.25"}));
}

// The in-game screen takes the picture of the game before it saves and leaves it (its layers still
// in place), so the pop of the screen fades the game out and captures nothing more.
TEST_F(EngineScreenSystemTest, LeavingAGameCapturesTheGameBeforeThePop)
{
    std::vector<std::string> log;
    make(&log);
    system->update();
    auto game = std::make_shared<logic::BaseGame>();
    system->game_session()->attach_game(game, true);
    system->update();
    ASSERT_EQ(system->screens().size(), 1u);
    log.clear();
    auto& screen = dynamic_cast<kr::KestrelRoadGameScreen&>(*system->game_screen());
    static_cast<RecordingFader&>(*system->fader()).probe = [&screen] {
        return screen.input_handler().parent() ? " with the game" : " without the game";
    };
    screen.exit_to_main_menu();
    system->update();
    EXPECT_TRUE(system->is_empty());
    EXPECT_EQ(log, (std::vector<std::string>{"capture with the game", "fade 0.25"}));
}

// Cursors: "lamp" forces custom drawing, "key" does not; the game's pictures are below
// "pictures/gui/cursors/"; the player has custom cursors off.
class EngineCursorsTest : public EngineScreenSystemTest {
protected:
    void SetUp() override
    {
        previous_folder = win32::current_folder();
        win32::set_current_folder(dir.path());
        for (const char* name : {"lamp", "key"}) {
            ImageLib::Image picture;
            ASSERT_TRUE(picture.Create(4, 4));
            const std::string path = dir.file(std::string("pictures/gui/cursors/") + name + ".png");
            testsupport::write_file(path, "");
            ASSERT_TRUE(ImageLib::write_png(path, picture));
        }
        testsupport::write_file(dir.file("common.xml"), "<root><gui><cursors><custom>"
                                                        "<lamp force_custom=\"true\"/><key force_custom=\"false\"/>"
                                                        "<text_door offset=\"3; 4\" h_align=\"center\"/>"
                                                        "</custom></cursors></gui></root>");
        selecter = std::make_shared<PropertyManagerSelecter>();
        PropertyManagerSelecter::set_instance(selecter);
        selecter->add(tovak::popcap::common_property_manager_id, dir.file("common.xml"));
        manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        manager.set_thread_count(0);
        manager.start("", "", 2);
        tovak::popcap::set_group_resource_manager(&manager);
        make(nullptr);
        auto resources =
            std::make_shared<tovak::popcap_game::GameResources>("pictures", "pictures_en", "fonts", "gui", "sounds");
        resources->load_descriptions();
        system->game_session()->set_resources(resources);
        app.EnableCustomCursors(false);
    }
    void TearDown() override
    {
        system.reset();
        tovak::popcap::set_group_resource_manager(nullptr);
        manager.release_all();
        PropertyManagerSelecter::set_instance(nullptr);
        win32::set_current_folder(previous_folder);
    }
    void set_cursor(const std::string& name)
    {
        system->game_session()->actions_dispatcher().dispatch(tovak::popcap_game::SetCursorEvent(name));
    }

    testsupport::TempDir dir;
    std::string previous_folder;
    std::shared_ptr<PropertyManagerSelecter> selecter;
    tovak::resources::GroupResourceManager manager;
};

TEST_F(EngineCursorsTest, AForcingCursorIsDrawnUntilTheNextCursorChange)
{
    set_cursor("lamp");
    EXPECT_TRUE(app.mCustomCursorsEnabled);
    EXPECT_TRUE(system->custom_cursors_forced());
    EXPECT_EQ(app.mCursorNum, 12);
    EXPECT_TRUE(std::dynamic_pointer_cast<Sexy::CursorImageDrawer>(app.GetCursorDrawer(12)));
    system->update(); // the application still shows the kind passed on
    EXPECT_TRUE(app.mCustomCursorsEnabled);

    set_cursor("normal");
    EXPECT_FALSE(app.mCustomCursorsEnabled);
    EXPECT_FALSE(system->custom_cursors_forced());
    EXPECT_EQ(app.mCursorNum, 0);
    EXPECT_EQ(system->last_cursor_kind(), 0);

    // A cursor that does not force them gets no drawer while they are off: the hand.
    set_cursor("key");
    EXPECT_FALSE(app.mCustomCursorsEnabled);
    EXPECT_EQ(app.mCursorNum, 1);
    ASSERT_TRUE(system->all_cursor_params().count("key"));
    EXPECT_FALSE(system->all_cursor_params().at("key")->force_custom);

    // Forced again, then the application shows another kind by itself: the next frame switches
    // custom cursors off.
    set_cursor("lamp");
    ASSERT_TRUE(app.mCustomCursorsEnabled);
    app.SetCursor(0);
    system->update();
    EXPECT_FALSE(app.mCustomCursorsEnabled);
    EXPECT_FALSE(system->custom_cursors_forced());
    EXPECT_EQ(system->last_cursor_kind(), 0);
}

TEST_F(EngineCursorsTest, TextCursorsUseTheEntryTextAndTheEnginesTextDrawer)
{
    set_cursor("text_caret");
    EXPECT_TRUE(app.mCustomCursorsEnabled);
    EXPECT_EQ(app.mCursorNum, 12);
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::TextCursorImageDrawer>(app.GetCursorDrawer(12)));
    ASSERT_TRUE(system->all_cursor_params().count("text"));
    EXPECT_TRUE(system->all_cursor_params().at("text")->force_custom);
    EXPECT_FALSE(system->all_cursor_params().at("text")->holder);
    EXPECT_FALSE(system->all_cursor_params().count("text_caret"));

    // The parameters of a text cursor's pointer picture come from its node.
    const auto& door = system->cursor_params("text_door");
    EXPECT_TRUE(door->force_custom);
    EXPECT_EQ(door->offset, tovak::math::Point2<int>(3, 4));
    EXPECT_EQ(door->h_align, "center");
    EXPECT_EQ(door->v_align, "top");
    EXPECT_EQ(&system->cursor_params("text_door"), &door); // made once
}

} // namespace
