#include "GameScreenFixture.h"

#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/render/BaseRenderable.h"

#include "tovak/popcap/gui/BasicScreen.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

namespace {

using namespace gamescreens;
namespace ids = tovak::popcap_game::ids;
namespace popcap = tovak::popcap;
using tovak::math::Point2;

// A renderable that adds up the time it is given.
class Clock : public tovak::popcap_game::BaseRenderable {
public:
    void update(float dt) override { seconds += dt; }
    void draw(Sexy::Graphics&) override {}
    float seconds = 0;
};

class BaseGameScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.Sexy::SexyAppBase::Init();
        system = std::make_unique<TestScreenSystem>(app);
        system->init();
        system->show_game_screen();
        system->update();
        screen = system->game_screen().get();
    }
    logic::ActionDispatcher& bus() { return system->session().actions_dispatcher(); }
    void attach(ProbeHandler& handler)
    {
        bus().dispatch(logic::InputHandlerAction(ids::attach_input_handler, &handler));
    }
    void detach(ProbeHandler& handler)
    {
        bus().dispatch(logic::InputHandlerAction(ids::detach_input_handler, &handler));
    }
    void key(int code) { screen->input_handler().process_event(popcap::KeyPressEvent(input, code)); }
    void move_to(int x, int y, int contact = -1)
    {
        input.set_cursor_position({x, y});
        screen->input_handler().process_event(popcap::PositionEvent(input, 0, 0, contact));
    }
    void press(int contact = -1)
    {
        if (contact != -1)
            input.touch_down(contact);
        screen->input_handler().process_event(popcap::SelectPressEvent(input, false, contact));
    }
    void release(int contact = -1)
    {
        screen->input_handler().process_event(popcap::SelectReleaseEvent(input, contact));
        if (contact != -1)
            input.touch_up(contact);
    }
    // Draws the three render layers (as the frame does), spending their gathered time.
    void draw_layers()
    {
        Sexy::MemoryImage image(8, 8);
        Sexy::Graphics g(&image);
        for (int i = 0; i < 3; ++i)
            screen->render_layer(i)->draw(g);
    }

    TestApp app;
    std::unique_ptr<TestScreenSystem> system;
    ui::BaseGameScreen* screen = nullptr;
    popcap::Input input;
    std::vector<std::string> log;
};

// Scene handlers hear the input only while a game runs with its update on, nothing pauses the
// system and the in-game screen is the top screen.
TEST_F(BaseGameScreenTest, InputReachesTheHandlersOnlyWhileTheGameRunsOnTop)
{
    ProbeHandler a("a", log);
    attach(a);
    EXPECT_EQ(log, std::vector<std::string>{"a:move"}); // told the cursor when attached
    log.clear();
    key(65); // no current game
    auto game = std::make_shared<CountingGame>();
    system->session().attach_game(game, true);
    key(66);
    game->disable_update();
    key(67);
    game->enable_update(true);
    system->pause();
    key(68);
    system->resume();
    auto popup = std::make_shared<popcap::BasicScreen>();
    system->push_popup(popup);
    system->update();
    key(69);
    popup->close();
    system->update();
    key(70);
    screen->input_handler().process_event(popcap::KeyReleaseEvent(input, 70));
    EXPECT_EQ(log, (std::vector<std::string>{"a:key_down 66", "a:key_down 70", "a:key_up 70"}));
    detach(a);
    detach(a); // not attached: nothing
    key(71);
    EXPECT_EQ(log.size(), 3u);
}

// Once a second contact has touched, only the touch calls go out until every contact is lifted.
TEST_F(BaseGameScreenTest, ASecondContactStopsTheButtonCallsUntilAllAreLifted)
{
    system->session().attach_game(std::make_shared<CountingGame>(), true);
    ProbeHandler a("a", log);
    attach(a);
    log.clear();
    input.set_cursor_position({5, 5});
    press(1);
    press(2);
    move_to(6, 6, 2);
    release(2);
    release(1);
    input.set_cursor_position({7, 7});
    press(3);
    release(3);
    press(); // the mouse
    EXPECT_EQ(log, (std::vector<std::string>{"a:touch_down 1 primary", "a:move", "a:down", "a:touch_down 2",
                                             "a:touch_move 2", "a:touch_up 2", "a:touch_up 1", "a:touch_down 3 primary",
                                             "a:move", "a:down", "a:touch_up 3", "a:up", "a:down"}));
}

// A handler may attach and detach handlers while it is being told of a move: the calls go over the
// list as it was when the event came, also those that tell the cursor position.
TEST_F(BaseGameScreenTest, AHandlerMayChangeTheListWhileItIsToldOfAMove)
{
    system->session().attach_game(std::make_shared<CountingGame>(), true);
    ProbeHandler a("a", log), b("b", log), c("c", log);
    std::vector<std::unique_ptr<ProbeHandler>> late;
    attach(a);
    attach(b);
    attach(c);
    a.on_move = [&] {
        detach(b);
        for (int i = 0; i < 16; ++i) { // enough to move the list's storage
            late.push_back(std::make_unique<ProbeHandler>("late", log));
            attach(*late.back());
        }
    };
    log.clear();
    move_to(10, 10);
    std::vector<std::string> expected{"a:move"};
    expected.insert(expected.end(), 16, "late:move"); // told of the cursor as they were attached
    expected.push_back("b:move");
    expected.push_back("c:move");
    EXPECT_EQ(log, expected);
    a.on_move = nullptr;
    log.clear();
    move_to(11, 11);
    EXPECT_EQ(log.size(), 18u); // a, c and the sixteen; b is gone
    EXPECT_EQ(std::count(log.begin(), log.end(), "b:move"), 0);
}

// Children without a priority stay first; the others follow by ascending priority, a control
// attached again taking its new place.
TEST_F(BaseGameScreenTest, AttachedControlsAreOrderedByPriority)
{
    popcap::Control z("z"), x("x"), y("y");
    popcap::Control& layer = screen->controls_layer();
    layer.add_child(&z);
    const auto order = [&layer] {
        std::string names;
        for (Sexy::Widget* w : layer.widget()->mWidgets)
            names += popcap::Control::control_of_widget(w)->name();
        return names;
    };
    bus().dispatch(tovak::popcap_game::AttachControlAction(&x, 1, 5));
    bus().dispatch(tovak::popcap_game::AttachControlAction(&y, 1, 1));
    EXPECT_EQ(order(), "zyx");
    screen->attach_control(&x, 1, 0);
    EXPECT_EQ(order(), "zxy");
    screen->attach_control(&x, 4, 0); // no such layer
    EXPECT_EQ(x.parent(), &layer);
    screen->attach_control(&y, 3, 0);
    EXPECT_EQ(y.parent(), screen->render_layer(2));
    EXPECT_EQ(order(), "zx");
}

TEST_F(BaseGameScreenTest, ControlLayerIndicesAboveOneMeanRenderLayerOne)
{
    screen->show_control_layer(3, false);
    EXPECT_FALSE(screen->render_layer(1)->is_visible());
    EXPECT_TRUE(screen->render_layer(2)->is_visible());
    screen->show_control_layer(0, false);
    screen->show_control_layer(1, false);
    EXPECT_FALSE(screen->render_layer(0)->is_visible());
    EXPECT_FALSE(screen->controls_layer().is_visible());
    screen->freeze_control_layer(7, true);
    EXPECT_FALSE(screen->render_layer(1)->is_enabled());
    EXPECT_TRUE(screen->render_layer(2)->is_enabled());
    EXPECT_EQ(screen->sub_layer_min_priority(3, 0), 2147483646);
}

TEST_F(BaseGameScreenTest, RenderablesGoToTheRenderLayerTheyAskFor)
{
    auto clock = std::make_shared<Clock>();
    bus().dispatch(tovak::popcap_game::kr_engine::RenderableAction(clock, 3, 0));
    EXPECT_EQ(clock->owner(), nullptr);
    bus().dispatch(tovak::popcap_game::kr_engine::RenderableAction(clock, 2, 1));
    EXPECT_EQ(clock->owner(), &screen->render_layer(2)->layers());
    tovak::popcap_game::RenderLayers::Renderables in_layer;
    screen->sub_layer_renderables(2, 1, in_layer);
    EXPECT_EQ(in_layer.size(), 1u);
}

// The layers gather the frame time and give it to their renderables when drawn; a frozen layer
// gathers none, and while the system is paused neither the game nor any layer advances.
TEST_F(BaseGameScreenTest, LayersAdvanceAtDrawTimeUnlessFrozenOrPaused)
{
    auto game = std::make_shared<CountingGame>();
    draw_layers(); // spends what the first frame gathered
    std::shared_ptr<Clock> clocks[3];
    for (int i = 0; i < 3; ++i) {
        clocks[i] = std::make_shared<Clock>();
        screen->add_renderable(i, clocks[i], 0);
    }
    const float dt = system->frame_seconds();
    ASSERT_GT(dt, 0.0f);
    screen->update(); // without a game the layers still advance
    system->session().attach_game(game, true);
    screen->freeze_control_layer(0, true);
    screen->update();
    EXPECT_EQ(game->updates, 1);
    system->pause();
    screen->update();
    system->resume();
    EXPECT_EQ(game->updates, 1);
    screen->freeze_control_layer(0, false);
    screen->update();
    EXPECT_EQ(game->updates, 2);
    EXPECT_FLOAT_EQ(screen->render_layer(0)->pending_seconds(), 2 * dt);
    draw_layers();
    EXPECT_FLOAT_EQ(clocks[0]->seconds, 2 * dt);
    EXPECT_FLOAT_EQ(clocks[1]->seconds, 3 * dt);
    EXPECT_FLOAT_EQ(clocks[2]->seconds, 3 * dt);
    EXPECT_EQ(screen->render_layer(1)->pending_seconds(), 0.0f);
    // Taken off when the game is detached, the layers let their renderables go.
    system->session().detach_game();
    EXPECT_TRUE(clocks[1]->is_dead());
}

TEST_F(BaseGameScreenTest, IsTheInstanceWhileItLives)
{
    EXPECT_EQ(ui::BaseGameScreen::instance(), screen);
    EXPECT_EQ(ui::BaseGameScreen::screen_system_of(*screen), system.get());
    system.reset();
    EXPECT_EQ(ui::BaseGameScreen::instance(), nullptr);
}

} // namespace
