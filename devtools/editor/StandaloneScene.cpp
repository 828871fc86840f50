/*
 * Builds a separate session and game, starts the game on the requested scene and holds all three
 * by shared pointer. Both load and the destructor go through release, so one object keeps at most
 * one scene at a time.
 */
#include "devtools/editor/StandaloneScene.h"

#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/GameSession.h"
#include "game/logic/ReentryGuard.h"

#include "resources/GameResources.h"

namespace tovak::popcap_game::kr_engine {

StandaloneScene::~StandaloneScene() { release(); }

void StandaloneScene::release()
{
    // Detaching needs both objects alive, so it comes before the resets; after a failed load both
    // pointers are null and it is skipped.
    if (session_ && game_)
        session_->detach_game();
    scene_.reset();
    game_.reset();
    session_.reset();
}

bool StandaloneScene::load(const std::string& scene_name)
{
    release();
    // The guard lasts until load returns, so it also covers attaching the game and the first
    // updates.
    const ReentryGuard guard("scene_attaching_actions");
    std::shared_ptr<GameResources> resources;
    if (const auto* game = dynamic_cast<const logic::BaseGame*>(current_game()))
        resources = resources_of_game(*game);
    if (!resources)
        resources = std::make_shared<GameResources>("", "", "", "", "");
    session_ = std::make_shared<KestrelRoadGameSession>();
    session_->set_resources(resources);
    game_ = std::make_shared<KestrelRoadGame>();
    game_->set_autosave_on_scene_change(false);
    if (!game_->init("main") || !game_->select_start_scene(scene_name)) {
        game_.reset();
        session_.reset();
        return false;
    }
    session_->attach_game(game_, true);
    game_->on_update(0);
    scene_ = game_->current_scene();
    if (scene_)
        scene_->update(0);
    return scene_ != nullptr;
}

} // namespace tovak::popcap_game::kr_engine
