#pragma once
// Recorders for the scene input handler's tests: a clickable box that notes its pointer calls, and a
// bench of a session, an engine game and a scene whose bus traffic and sounds are recorded.
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/ItemInHandRenderable.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace inputtest {

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
using Point = tovak::math::Point2<int>;

// A material object over a rectangle that records its presses, clicks and hovers.
template <class Base = kr::MaterialSceneObject>
class Box : public Base {
public:
    Box(const std::string& name, int32_t deep_level, int left, int top, int right, int bottom)
        : left_(left), top_(top), right_(right), bottom_(bottom)
    {
        this->set_name(name);
        this->set_deep_level(deep_level);
    }
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    const char* class_name() const override { return "class inputtest::Box"; }
    bool inside(const Point& p) override
    {
        return p.x() >= left_ && p.x() < right_ && p.y() >= top_ && p.y() < bottom_;
    }
    void on_press(const Point&) override { ++presses; }
    void on_click(const Point&) override { ++clicks; }
    void on_mouse_over() override { ++overs; }
    void on_mouse_leave() override { ++leaves; }

    int presses = 0, clicks = 0, overs = 0, leaves = 0;

private:
    int left_, top_, right_, bottom_;
};

// A session with an attached engine game holding one scene, and what went over its bus.
struct Bench {
    Bench()
    {
        kr::KestrelRoadSceneInputHandler::set_hooks(
            {[this](const std::string& name) { sounds.push_back(name); },
             [this](const std::vector<std::shared_ptr<tovak::popcap_game::NamedProperties>>& list, logic::BaseScene&) {
                 std::string names;
                 for (const auto& a : list) {
                     names += (names.empty() ? "" : " ") + a->name.str();
                     run_records.push_back(a);
                 }
                 runs.push_back(names);
             },
             [this](const std::string& text) { statistics.push_back(text); },
             [this](kr::MaterialSceneObject& object, logic::BaseScene&) {
                 auto found = scene_links.find(object.name());
                 return found == scene_links.end() ? std::string() : found->second;
             },
             [this](const logic::BaseScene& s, std::set<std::string>& out) {
                 ++link_queries;
                 if (s.name() == scene->name())
                     out.insert(linked.begin(), linked.end());
             },
             {}});
        auto& bus = session.actions_dispatcher();
        connections.add(tovak::popcap_game::ids::set_cursor, [this](const logic::BaseAction& a) {
            cursors.push_back(static_cast<const tovak::popcap_game::SetCursorEvent&>(a).cursor);
        });
        connections.add(tovak::popcap_game::ids::lb_down, [this](const logic::BaseAction& a) {
            // The record of a press carries the pressed object as a game event.
            pressed.push_back(static_cast<const logic::GameEvent&>(a).as<logic::BaseSceneObject>().get());
        });
        connections.add(tovak::popcap_game::ids::custom_action, [this](const logic::BaseAction& a) {
            customs.push_back(static_cast<const logic::CustomActionEvent&>(a).properties);
        });
        (void)bus;
        game->add_game_object(scene);
        session.attach_game(game, false);
    }
    ~Bench()
    {
        session.detach_game();
        kr::KestrelRoadSceneInputHandler::set_hooks({});
    }
    kr::KestrelRoadSceneInputHandler& handler()
    {
        return static_cast<kr::KestrelRoadSceneInputHandler&>(*scene->input_handler());
    }
    void custom(const std::string& name, std::vector<std::pair<std::string, std::string>> values)
    {
        tovak::popcap_game::NamedProperties p{tovak::BasicStrDup(name)};
        for (auto& [k, v] : values)
            p.set_text(tovak::BasicStrDup(k), v);
        session.actions_dispatcher().dispatch(logic::CustomActionEvent(p));
    }
    void press_at(const Point& p)
    {
        handler().set_cursor_position(p, false);
        handler().mouse_down(false);
    }
    void release_at(const Point& p)
    {
        handler().set_cursor_position(p, false);
        handler().mouse_up(false);
    }

    logic::BaseGameSession session;
    std::shared_ptr<kr::KestrelRoadGame> game = std::make_shared<kr::KestrelRoadGame>();
    std::shared_ptr<kr::KestrelRoadScene> scene = std::make_shared<kr::KestrelRoadScene>("hall");
    logic::PacketActionRegistrator connections{&session.actions_dispatcher()};
    std::vector<std::string> cursors;
    std::vector<logic::BaseSceneObject*> pressed;
    std::vector<tovak::popcap_game::NamedProperties> customs;
    std::vector<std::string> sounds;
    std::vector<std::string> runs; // each list run, its action names joined by blanks
    std::vector<std::shared_ptr<tovak::popcap_game::NamedProperties>> run_records; // every action run
    std::vector<std::string> statistics;                                           // usage-statistics events
    // The scenes the objects' actions lead to, by object name; the objects global items are used
    // on in this scene, and how often the handler asked for them.
    std::map<std::string, std::string> scene_links;
    std::set<std::string> linked;
    int link_queries = 0;
};

// An action list of named actions.
inline std::vector<std::shared_ptr<tovak::popcap_game::NamedProperties>> actions(std::vector<std::string> names)
{
    std::vector<std::shared_ptr<tovak::popcap_game::NamedProperties>> list;
    for (const auto& n : names)
        list.push_back(std::make_shared<tovak::popcap_game::NamedProperties>(tovak::BasicStrDup(n)));
    return list;
}

} // namespace inputtest
