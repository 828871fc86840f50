#pragma once
// Fakes of the play-through bot's neighbours: a scripted hint search, route marks and map travel
// that record what they were asked, a save and a screen clear that only count, and a report that
// keeps its lines. Installed for a scope; the engine's answers come back at its end. Beside them, a
// recorder of the actions level data fire on a game.
#include "devtools/bot/BotServices.h"

#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/inventory/BaseInventorySlotGameObject.h"
#include "game/engine/hints/HintData.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace bottest {

namespace kr = tovak::popcap_game::kr_engine;

struct FakeNeighbours {
    FakeNeighbours()
    {
        kr::BotServices& s = kr::bot_services();
        s.find_hint = [this](kr::KestrelRoadGame&, kr::KestrelRoadScene&) {
            ++searches;
            return next_hint ? next_hint() : kr::HintSearchResult{};
        };
        s.find_scene_route = [this](kr::KestrelRoadGame&, const std::string&, const std::string&,
                                    std::list<std::string>& out) {
            if (route.empty())
                return false;
            out = route;
            return true;
        };
        s.find_mark = [this](kr::KestrelRoadGame&, const std::string& scene) {
            for (const std::string& m : marks)
                if (m == scene)
                    return true;
            return false;
        };
        s.travel_by_global_map = [this](kr::KestrelRoadGame&, const std::string& scene) {
            travels.push_back(scene);
            return scene;
        };
        s.save_game = [this](kr::KestrelRoadGame&) {
            events.push_back("save_game");
            return std::string("saved.sav");
        };
        s.clear_screens = [this] { events.push_back("clear"); };
        s.report = [this](const std::string& line) { lines.push_back(line); };
        kr::bot_run_report() = {};
    }
    ~FakeNeighbours() { kr::reset_bot_services(); }

    // A hint of clicking the names, about the scene (found there when next is empty).
    static kr::HintSearchResult simple(const std::vector<std::string>& names, const std::string& scene,
                                       const std::string& next = {})
    {
        auto data = std::make_shared<kr::SimpleHintData>();
        for (const std::string& name : names)
            data->add_name(name);
        return {data, scene, next};
    }

    std::function<kr::HintSearchResult()> next_hint;
    std::list<std::string> route;
    std::vector<std::string> marks;
    std::vector<std::string> travels;
    std::vector<std::string> events;
    std::vector<std::string> lines;
    int searches = 0;
};

// The actions fired on the dispatcher ("custom_action") while it lives, each as its type and, when
// it has one, its "name".
struct FiredActions {
    explicit FiredActions(tovak::popcap_game::logic::ActionDispatcher& bus) : listen(&bus)
    {
        listen.add(tovak::popcap_game::ids::custom_action, [this](const tovak::popcap_game::logic::BaseAction& a) {
            const auto& fired = static_cast<const tovak::popcap_game::logic::CustomActionEvent&>(a);
            std::string name;
            fired.properties.get_text(tovak::BasicStrDup(std::string("name")), name);
            list.push_back(fired.properties.name.str() + (name.empty() ? "" : " " + name));
        });
    }
    tovak::popcap_game::logic::PacketActionRegistrator listen;
    std::vector<std::string> list;
};

// The items used on targets, as "item on target".
struct ItemUses {
    explicit ItemUses(tovak::popcap_game::logic::ActionDispatcher& bus) : listen(&bus)
    {
        listen.add(tovak::popcap_game::ids::use_inventory_item, [this](const tovak::popcap_game::logic::BaseAction& a) {
            const auto& use = static_cast<const kr::UseInventoryItemAction&>(a);
            const auto* item = dynamic_cast<const kr::BaseInventorySlotGameObject*>(use.item.get());
            const auto* target = dynamic_cast<const kr::MaterialSceneObject*>(use.target.get());
            list.push_back((item ? item->item_name().str() : "?") + " on " + (target ? target->name() : "?"));
        });
    }
    tovak::popcap_game::logic::PacketActionRegistrator listen;
    std::vector<std::string> list;
};

} // namespace bottest
