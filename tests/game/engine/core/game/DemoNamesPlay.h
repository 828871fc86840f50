#pragma once
// A demo game of the given kind on the built packages in one language, the way the program sets it
// up without its window: the property files and texts of the language, the packages' resources, a
// session with a player and a layer host for its controls, the lists' draws from a fixed sequence.
// `start` opens a scene of the level set; `draw_panel` draws the scene's list of names alone.
#include "game/engine/actions/ActionLists.h"
#include "game/engine/core/EngineStartup.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/NecessaryObjectsByNameControl.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/GameSession.h"

#include "app/ResourceSetup.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include "support/TestSupport.h"
#include "support/engine/vocabulary/LayerHost.h"
#include "tests/game/engine/core/game/DemoClicks.h"
#include "tests/game/logic/DemoPackages.h"
#include "tests/game/logic/DemoResources.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace enginetest {

using namespace tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
using tovak::popcap::PropertyManagerSelecter;

// A panel of names drawn alone, over the colour of the shelf below the band.
inline std::vector<uint32_t> draw_names_panel(NecessaryObjectsByNameControl& panel)
{
    const int w = panel.dimensions().width(), h = panel.dimensions().height();
    Sexy::MemoryImage canvas(w, h);
    std::fill(canvas.GetBits(), canvas.GetBits() + size_t(w) * h, 0xFF3A2212u);
    Sexy::Graphics g(&canvas);
    panel.draw(g);
    return {canvas.GetBits(), canvas.GetBits() + size_t(w) * h};
}

template <class Game>
struct NamesPlay {
    explicit NamesPlay(std::string level_set, const std::string& language = "en")
        : level_set(std::move(level_set)), demo(language)
    {
        PropertyManagerSelecter::set_instance(selecter);
        selecter->add(tovak::popcap::common_property_manager_id, "xml/properties.xml"); // as the program does
        selecter->add(tovak::popcap::lang_property_manager_id, "xml_" + language + "/properties_" + language + ".xml");
        install_action_runtime_hooks();
        register_templates_property_manager();
        NecessaryObjectsByNameSceneObject::set_random_source([n = 0u]() mutable { return int(n++ * 7919u); });
        loaded.emplace(language, tovak::popcap::read_package_file);
        resources = loaded->resources;
        session.set_resources(resources);
        logic::set_current_game_session(&session);
        session.set_user(user);
    }
    ~NamesPlay()
    {
        session.detach_game();
        logic::set_current_game_session(nullptr);
        NecessaryObjectsByNameSceneObject::set_random_source(nullptr);
        loaded.reset();
        clear_custom_action_readers();
        PropertyManagerSelecter::set_instance(nullptr);
    }
    // In the scene, with its list of names to find and the list's panel when `with_list`.
    bool start(const std::string& name = "cellar", bool with_list = true)
    {
        game->set_autosave_on_scene_change(false);
        if (!game->init(level_set) || !game->select_start_scene(name))
            return false;
        session.attach_game(game, false);
        if (name != "hall")
            enginetest::mark_the_hall_seen(session.actions_dispatcher());
        step();
        step();
        step();
        wait_for_neighbours(*game, [this] { step(0); }); // the input waits for them
        return scene() && scene()->name() == name && (!with_list || (list() && list()->panel()));
    }
    std::shared_ptr<KestrelRoadScene> scene() const
    {
        return std::dynamic_pointer_cast<KestrelRoadScene>(game->current_scene());
    }
    std::shared_ptr<NecessaryObjectsByNameSceneObject> list() const
    {
        return scene() ? find_necessary_objects_by_name(*scene()) : nullptr;
    }
    void step(float dt = 0.01f)
    {
        game->update(dt);
        screen.update(dt);
    }
    KestrelRoadSceneInputHandler* handler() const { return engine_input_handler(screen); }
    bool click(const std::shared_ptr<MaterialSceneObject>& object)
    {
        const auto p = handler() ? hit_point_of(*scene(), object) : std::nullopt;
        if (p)
            press_and_release_at(*handler(), *p);
        return p.has_value();
    }
    std::vector<uint32_t> draw_panel(int& w, int& h)
    {
        NecessaryObjectsByNameControl& panel = *list()->panel();
        w = panel.dimensions().width();
        h = panel.dimensions().height();
        return draw_names_panel(panel);
    }

    std::string level_set;
    logictest::DemoPackages demo;
    std::shared_ptr<PropertyManagerSelecter> selecter = std::make_shared<PropertyManagerSelecter>();
    std::optional<logictest::DemoResources> loaded; // once the property managers are in place
    std::shared_ptr<tovak::popcap_game::GameResources> resources;
    testsupport::TempDir profiles;
    KestrelRoadGameSession session{profiles.path()};
    std::shared_ptr<logic::User> user = std::make_shared<logic::User>(u"Tester", "1");
    enginetest::LayerHost screen{session.actions_dispatcher()};
    std::shared_ptr<Game> game = std::make_shared<Game>();
};

} // namespace enginetest
