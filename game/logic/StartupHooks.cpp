// The game layer's part of the program's start-up: the game session exists from the application's
// initialisation on, receives the game resources, and ends after the main loop.
#include "game/logic/GameResourcesSetup.h"
#include "game/logic/GameSession.h"

#include "app/Startup.h"

#include <memory>

namespace tovak::popcap_game::kr_engine {

namespace {

class SessionLayer : public popcap::GameLayer {
public:
    SessionLayer() { popcap::set_game_layer(this); }
    ~SessionLayer() override { popcap::set_game_layer(nullptr); }

    void make_session() override
    {
        session_ = std::make_shared<Ferrowick3GameSession>();
        logic::set_current_game_session(session_.get());
    }
    void create_resources() override
    {
        if (session_)
            session_->set_resources(create_game_resources());
    }
    void window_made() override { logic::announce_app_window(); }
    void end_session() override
    {
        logic::set_current_game_session(nullptr);
        session_.reset();
    }

private:
    std::shared_ptr<Ferrowick3GameSession> session_;
};

SessionLayer session_layer;

} // namespace

} // namespace tovak::popcap_game::kr_engine
