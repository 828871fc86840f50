/*
 * Finds the running application's parts for code that wasn't handed them: the session, game,
 * scene, resources, user and difficulty rules. The lookups build on one another, from the
 * application to the session and then to the game or the user, and a missing link gives null
 * instead of failing, so callers must test the result. The hint search mode and names are plain
 * values shared by the whole program.
 */
#include "game/engine/util/Lookups.h"

#include "app/App.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "game/logic/User.h"

namespace tovak::popcap_game::kr_engine {

namespace {
int g_hint_search_mode = 0;
// Borrowed, not owned: whoever sets the names must keep the set alive until it is replaced or
// reset to null.
std::set<std::string>* g_hint_search_names = nullptr;
} // namespace

popcap::ScreenSystem* game_screen_system()
{
    const popcap::App* app = popcap::App::instance();
    return app ? app->screen_system() : nullptr;
}

// Null both when no application exists and when it is of another type, as dynamic_cast passes null
// through.
EngineApplication* engine_application() { return dynamic_cast<EngineApplication*>(popcap::App::instance()); }

logic::BaseGameSession* game_session()
{
    const EngineApplication* app = engine_application();
    return app ? app->game_session() : nullptr;
}

ActionGame* current_game()
{
    logic::BaseGameSession* session = game_session();
    // A game that isn't an ActionGame counts as no game. The raw pointer doesn't keep the game
    // alive, so look it up again instead of storing it.
    return session ? dynamic_cast<ActionGame*>(session->game().get()) : nullptr;
}

std::shared_ptr<ActionScene> current_scene()
{
    const ActionGame* game = current_game();
    return game ? game->current_action_scene() : nullptr;
}

std::shared_ptr<GameResources> resources_of_game(const logic::BaseGame& game)
{
    // Goes through the game it is given, not through the global session, so it also serves a game
    // that isn't the current one.
    const logic::BaseGameSession* session = game.session();
    return session ? session->resources() : nullptr;
}

std::shared_ptr<GameResources> resources_of_game_object(const logic::BaseGameObject& object)
{
    return object.owner() ? resources_of_game(*object.owner()) : nullptr;
}

std::shared_ptr<GameResources> resources_of_scene_object(const logic::BaseSceneObject& object)
{
    // Climbs two owners, from the scene object to its game object and from there to the game; a
    // gap at either step gives null.
    return object.owner() ? resources_of_game_object(*object.owner()) : nullptr;
}

void set_hint_search_mode(int mode) { g_hint_search_mode = mode; }
int hint_search_mode() { return g_hint_search_mode; }
void set_hint_search_names(std::set<std::string>* names) { g_hint_search_names = names; }
std::set<std::string>* hint_search_names() { return g_hint_search_names; }

namespace {

std::shared_ptr<logic::User> current_user()
{
    const logic::BaseGameSession* session = game_session();
    return session ? session->user() : nullptr;
}

} // namespace

std::shared_ptr<logic::BaseProfileObject> current_game_stat()
{
    const std::shared_ptr<logic::User> user = current_user();
    return user ? find_game_stat(user->profile_objects()) : nullptr;
}

std::shared_ptr<GameDifficultRules> current_difficulty_rules()
{
    const std::shared_ptr<logic::User> user = current_user();
    // The search yields a general profile object, so the cast decides whether it can hold rules.
    // No user, no holder and a holder without rules all end in null.
    const auto holder =
        user ? std::dynamic_pointer_cast<DifficultHolderProfileObject>(find_difficult_holder(user->profile_objects()))
             : nullptr;
    return holder ? holder->rules() : nullptr;
}

void set_current_difficulty_rules(const std::shared_ptr<GameDifficultRules>& rules)
{
    const std::shared_ptr<logic::User> user = current_user();
    // Without a user or a holder the rules are dropped silently. A caller that must know can read
    // them back with current_difficulty_rules().
    if (const auto holder = user ? std::dynamic_pointer_cast<DifficultHolderProfileObject>(
                                       find_difficult_holder(user->profile_objects()))
                                 : nullptr)
        holder->set_rules(rules);
}

const ObjectsStaticData::SceneStaticData* scene_static_data(const logic::BaseScene& scene)
{
    logic::BaseGame* owner = scene.owner();
    // The current game stands in just for a scene without an owner. An owner of another type gives
    // null, so the data of an unrelated game is not used.
    const ActionGame* game = owner ? dynamic_cast<const ActionGame*>(owner) : current_game();
    const ObjectsStaticData* data = game ? game->objects_static_data() : nullptr;
    return data ? data->find(scene.name()) : nullptr;
}

bool object_static_data_missing(const logic::BaseScene& scene, const std::string& object)
{
    const ObjectsStaticData::SceneStaticData* data = scene_static_data(scene);
    // True also when the scene has no static data at all, so it doesn't prove that the scene's
    // data was found and lacks the object.
    return !data || data->covers.count(object) == 0;
}

} // namespace tovak::popcap_game::kr_engine
