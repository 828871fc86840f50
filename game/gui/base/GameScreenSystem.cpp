/*
 * Ties the screen stack to the game session. Initialisation makes the session first, registers one
 * handler for six of its actions and then makes the in-game screen, so the session already exists
 * when the screen is built. Afterwards control runs both ways: actions from the session change the
 * screen, pause and cursor state, and the frame update passes the elapsed time back to the
 * session. Two flags follow the in-game screen: shown once it is pushed, pending while an attach
 * waits for a later call to show it.
 */
#include "game/gui/base/GameScreenSystem.h"

#include "game/gui/base/BaseGameScreen.h"

#include "game/logic/Constants.h"
#include "game/logic/GameSession.h"

#include "app/App.h"
#include "media/CursorImageDrawer.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/SoundPlayback.h"
#include "tovak/LuaDebugWnd.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/Screen.h"

#include <algorithm>

namespace tovak::popcap_game::gui {

namespace {
const logic::ActionId survey_screen_pushing("survey_screen_pushing");
const uint32_t key_down_message = 0x100;
const uintptr_t key_f8 = 0x77;
const int custom_cursor = 12;
} // namespace

int cursor_kind(const std::string& name)
{
    if (name == "normal")
        return 0;
    if (name == "hand")
        return 1;
    if (name == "none")
        return 11;
    return custom_cursor;
}

GameScreenSystem::GameScreenSystem(popcap::App& app)
    : popcap::ScreenSystem(*app.mWidgetManager, app.group_resource_manager()), app_(app)
{}

GameScreenSystem::~GameScreenSystem()
{
    // The stack lets its screens go first: the in-game screen is connected to the session's bus.
    reset();
    // The registrator was given a plain pointer to the session's dispatcher, so it has to go
    // before the session.
    actions_.reset();
    game_screen_.reset();
    session_.reset();
}

void GameScreenSystem::init()
{
    session_ = make_game_session();
    actions_.reset();
    if (session_) {
        actions_ = std::make_unique<logic::PacketActionRegistrator>(&session_->actions_dispatcher());
        for (const logic::ActionId& id :
             {ids::attach_game, ids::detach_game, ids::pause, ids::resume, ids::set_cursor, survey_screen_pushing})
            actions_->add(id, [this](const logic::BaseAction& action) { handle_action(action); });
    }
    game_screen_ = make_game_screen();
}

std::shared_ptr<logic::BaseGameSession> GameScreenSystem::make_game_session()
{
    return std::make_shared<logic::BaseGameSession>();
}

std::shared_ptr<BaseGameScreen> GameScreenSystem::make_game_screen() { return std::make_shared<BaseGameScreen>(*this); }

logic::BaseGameSession* GameScreenSystem::current_game_session() const
{
    // The session registered as running wins over this system's own, so the two can differ; the
    // action handler and the frame update use the own one.
    if (logic::BaseGameSession* running = logic::current_game_session())
        return running;
    return session_.get();
}

void GameScreenSystem::pause()
{
    // Only the step from 0 to 1 silences the sounds. Two pauses followed by one resume leave the
    // count at 1, and the sounds stay paused until the second resume.
    if (pause_count_++ == 0)
        popcap::pause_all_sounds();
}

void GameScreenSystem::resume()
{
    if (--pause_count_ == 0)
        popcap::resume_all_sounds();
}

float GameScreenSystem::frame_seconds() const { return static_cast<float>(app_.frame_time_ms()) / 1000.0f; }

void GameScreenSystem::show_game_screen()
{
    if (!game_screen_)
        return;
    // The screen goes onto the stack before its layers are attached; taking it off runs in the
    // opposite order.
    push(game_screen_);
    game_screen_->attach_layers();
    game_screen_shown_ = true;
}

void GameScreenSystem::show_pending_game_screen()
{
    if (game_screen_shown_)
        return;
    game_screen_pending_ = false;
    show_game_screen();
}

void GameScreenSystem::detach_game()
{
    // A pending screen was never pushed by its attach, so there is nothing to take off and
    // clearing the flags below is enough.
    if (!game_screen_pending_ && game_screen_) {
        game_screen_->detach_layers();
        // The in-game screen goes with whatever was opened above it (a pause menu, the trophy
        // room), not merely the screen that happens to be on top.
        const std::vector<ScreenPtr>& stack = screens();
        const auto at = std::find(stack.begin(), stack.end(), game_screen_);
        if (at != stack.end()) {
            // The screens above are noted first because popping changes the stack that the
            // iterators walk.
            std::vector<screens::Screen*> above;
            for (auto it = at + 1; it != stack.end(); ++it)
                above.push_back(it->get());
            // Popped from the top down: with the stack menu, game, pause, trophies, the trophies
            // go first, then pause, and the game screen last.
            for (auto it = above.rbegin(); it != above.rend(); ++it)
                pop(*it);
        }
        pop(game_screen_.get());
    }
    game_screen_shown_ = false;
    game_screen_pending_ = false;
}

void GameScreenSystem::handle_action(const logic::BaseAction& action)
{
    if (action.id == ids::attach_game) {
        if (game_screen_shown_)
            return;
        // Without the request to show at once only the flag is set, and the screen waits for
        // show_pending_game_screen.
        if (static_cast<const logic::AttachGameAction&>(action).show_at_once)
            show_game_screen();
        else
            game_screen_pending_ = true;
    } else if (action.id == ids::detach_game) {
        detach_game();
    } else if (action.id == ids::pause) {
        pause();
    } else if (action.id == ids::resume) {
        resume();
    } else if (action.id == ids::set_cursor) {
        const auto& cursor = static_cast<const SetCursorEvent&>(action);
        set_cursor(cursor.cursor);
    } else if (action.id == survey_screen_pushing) {
        // The request goes to the session, not to this class's own detach_game, so the screen is
        // not taken off directly here.
        if (session_)
            session_->detach_game();
    }
}

void GameScreenSystem::set_cursor(const std::string& name)
{
    // The overridable adjustment comes before the choice, so a subclass can also turn a game
    // cursor into a framework one. The name "sword" gives 12 and looks for "cursors/sword"; if no
    // drawer is made, the kind falls back to 1, the hand.
    int kind = adjust_cursor_kind(cursor_kind(name));
    if (kind == custom_cursor) {
        if (std::shared_ptr<Sexy::BaseCursorDrawer> drawer = make_cursor_drawer(name))
            app_.SetCursorDrawer(custom_cursor, std::move(drawer));
        else
            kind = 1;
    }
    app_.SetCursor(kind);
}

std::shared_ptr<Sexy::BaseCursorDrawer> GameScreenSystem::make_cursor_drawer(const std::string& name)
{
    const GameResources* resources = session_ ? session_->resources().get() : nullptr;
    if (!resources)
        return nullptr;
    const std::string id = "cursors/" + name;
    if (std::shared_ptr<popcap::a3d::Animation> animation = resources->animation(id))
        return std::make_shared<popcap::A3DCursorDrawer>(std::move(animation));
    if (std::shared_ptr<Sexy::Image> image = resources->image(id))
        return std::make_shared<Sexy::CursorImageDrawer>(std::move(image));
    return nullptr;
}

void GameScreenSystem::after_update()
{
    // The base update runs even while paused; a pause holds back only the session's time.
    popcap::ScreenSystem::after_update();
    if (pause_count_ != 0)
        return;
    if (session_)
        session_->update(frame_seconds());
}

void GameScreenSystem::on_window_message(uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    popcap::ScreenSystem::on_window_message(message, wparam, lparam);
    // The debugger module is taken from the program's own folder only, never through the library
    // search path; without it the key does nothing.
    if (message == key_down_message && wparam == key_f8)
        lua_debug_wnd::instance().toggle();
}

void size_to_layout(const GameScreenSystem& system, std::initializer_list<popcap::Control*> controls)
{
    const math::Dimensions2<int> size(system.app().layout_width(), system.app().layout_height());
    for (popcap::Control* control : controls)
        control->set_dimensions(size);
}

} // namespace tovak::popcap_game::gui
