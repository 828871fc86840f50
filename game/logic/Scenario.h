#pragma once
// The scenario: the scenes of one part of the story with their descriptions from the scenario file,
// and the scene creation through the builder of each scene type. Scene preparers build the scenes
// the player may reach next on threads of their own.
#include "game/logic/ObjectTree.h"

#include "tovak/popcap/xml/Node.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tovak::popcap_game::logic {

template <class Description>
class BaseSceneBuilderT {
public:
    virtual ~BaseSceneBuilderT() = default;
    virtual bool build(const Description& description, BaseScene* scene) = 0;
};

} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

using SceneBuilder = logic::BaseSceneBuilderT<popcap::xml::Node>;
using SceneBuilders = std::map<std::string, std::shared_ptr<SceneBuilder>>;

class KestrelRoadGameScenario {
public:
    KestrelRoadGameScenario() = default;
    virtual ~KestrelRoadGameScenario() = default;

    // Empties everything, registers the builders and copies the scene descriptions of the given
    // "scenario/scenes" element (may be null) in document order.
    bool load(const popcap::xml::Node* scenes);

    virtual void register_scene_builders(SceneBuilders& builders) { (void)builders; }
    virtual std::shared_ptr<logic::BaseScene> create_scene_object(const std::string& name, const std::string& type);

    // A built scene, or empty. Safe on preparer threads.
    std::shared_ptr<logic::BaseScene> create_scene(const std::string& name) const;
    std::string first_scene() const { return order_.empty() ? std::string() : order_.front(); }

    const std::vector<std::string>& scene_order() const { return order_; }
    const std::map<std::string, popcap::xml::Node>& descriptions() const { return descriptions_; }

    // Loads the level of a scene when no property manager holds it yet (the engine's level files).
    static void set_level_loader(std::function<void(const std::string& scene)> loader);

private:
    SceneBuilders builders_;
    std::vector<std::string> order_;
    std::map<std::string, popcap::xml::Node> descriptions_;
};

// The "scenario/scenes" element of a part of the scenario file (a child of its "root"); null when
// the part has none.
popcap::xml::Node::Ptr scenario_scenes_of(const popcap::xml::Node& part);

// Look-ups in the scenario file; "" when it cannot be read or holds no such scene or part.
std::string find_scenario_part(const std::string& scene);
std::string first_scene_of_part(const std::string& part);

// Asks the resource manager for the groups of a prepared scene.
void set_scene_resource_requester(std::function<void(const logic::BaseScene&)> requester);

class NextScenePreparer {
public:
    NextScenePreparer() = default;
    NextScenePreparer(const NextScenePreparer&) = delete;
    NextScenePreparer& operator=(const NextScenePreparer&) = delete;
    ~NextScenePreparer() { reset(); } // waits for the thread, without the game-logic lock

    void start(const std::shared_ptr<KestrelRoadGameScenario>& scenario, const std::string& scene);
    void start(const std::shared_ptr<logic::BaseScene>& scene);
    bool done() const { return done_.load(); }
    // Waits for the thread; the scene once, when it was made, and the preparer idle again.
    std::shared_ptr<logic::BaseScene> take_scene();
    void reset();

private:
    void run(); // the thread: prepare at priority below normal
    void prepare();
    void wait_for_thread(); // without the game-logic lock, which the thread may need

    std::shared_ptr<KestrelRoadGameScenario> scenario_;
    std::string name_;
    std::thread thread_;
    std::shared_ptr<logic::BaseScene> scene_;
    std::atomic<bool> done_{false};
    // The running thread's id, 0 before it starts and once it ends, and whether a waiter came: the
    // waiter raises the thread only while the id still names it.
    std::mutex thread_id_mutex_;
    uint32_t thread_id_ = 0;
    bool waited_ = false;
};

} // namespace tovak::popcap_game::kr_engine
