#pragma once
// A game application in a headless window (the framework's part of start-up only) with a game screen
// system made over it, and a scene input handler that writes down what it is handed.
#include "game/gui/base/BaseGameScreen.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/GuiApp.h"

#include "game/logic/BaseInputHandler.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gamescreens {

namespace ui = tovak::popcap_game::gui;
namespace logic = tovak::popcap_game::logic;

class TestApp : public ui::App {
public:
    TestApp() { mWindowDriverName = "headless"; }
};

// The session counts its updates.
class CountingSession : public logic::BaseGameSession {
public:
    void on_update(float elapsed) override
    {
        ++updates;
        seconds += elapsed;
    }
    int updates = 0;
    float seconds = 0;
};

class CountingGame : public logic::BaseGame {
public:
    void on_update(float elapsed) override
    {
        (void)elapsed;
        ++updates;
    }
    int updates = 0;
};

// The screen on which tests run: no loading screen for its resource group.
class TestGameScreen : public ui::BaseGameScreen {
public:
    using BaseGameScreen::BaseGameScreen;
    std::shared_ptr<tovak::popcap::GrmLoadingScreen> make_loading_screen() override { return nullptr; }
};

class TestScreenSystem : public ui::GameScreenSystem {
public:
    using GameScreenSystem::GameScreenSystem;
    std::shared_ptr<logic::BaseGameSession> make_game_session() override { return std::make_shared<CountingSession>(); }
    std::shared_ptr<ui::BaseGameScreen> make_game_screen() override { return std::make_shared<TestGameScreen>(*this); }
    std::shared_ptr<Sexy::BaseCursorDrawer> make_cursor_drawer(const std::string& name) override
    {
        drawers_asked.push_back(name);
        return GameScreenSystem::make_cursor_drawer(name);
    }
    CountingSession& session() const { return static_cast<CountingSession&>(*game_session()); }
    std::vector<std::string> drawers_asked;
};

// Writes every call into the shared log as "<name>:<call>"; `on_move` runs inside mouse_move.
class ProbeHandler : public logic::BaseInputHandler {
public:
    ProbeHandler(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    void mouse_move(bool) override
    {
        log_.push_back(name_ + ":move");
        if (on_move)
            on_move();
    }
    void mouse_down(bool) override { log_.push_back(name_ + ":down"); }
    void mouse_up(bool) override { log_.push_back(name_ + ":up"); }
    void touch_down(int id, tovak::math::Point2<int>&, bool, bool primary) override
    {
        log_.push_back(name_ + ":touch_down " + std::to_string(id) + (primary ? " primary" : ""));
    }
    void touch_move(int id, tovak::math::Point2<int>&, bool) override
    {
        log_.push_back(name_ + ":touch_move " + std::to_string(id));
    }
    void touch_up(int id, tovak::math::Point2<int>&, bool) override
    {
        log_.push_back(name_ + ":touch_up " + std::to_string(id));
    }
    void key_down(int key) override { log_.push_back(name_ + ":key_down " + std::to_string(key)); }
    void key_up(int key) override { log_.push_back(name_ + ":key_up " + std::to_string(key)); }

    std::function<void()> on_move;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

} // namespace gamescreens
