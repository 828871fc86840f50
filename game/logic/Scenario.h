#pragma once
// The scenario: the scenes of one part of the story with their descriptions from the scenario file,
// the scene creation through the builder of each scene type, and the routes through the links
// between scenes. Scene preparers build the scenes the player may reach next on threads of their own.
#include "game/logic/ObjectTree.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/xml/Node.h"

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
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
// For every scene, the scenes that can be reached from it; both ordered by byte-wise comparison.
using SceneLinks = std::map<std::string, std::set<std::string>>;

class KestrelRoadGameScenario {
public:
    KestrelRoadGameScenario() = default;
    virtual ~KestrelRoadGameScenario() = default;

    // Empties everything, registers the builders again and copies the scene descriptions of the
    // given "scenario/scenes" element (may be null) in document order; a name given twice keeps its
    // later description and stands twice in the order. Always true: whoever reads the scenario file
    // tells a missing file or element apart.
    bool set_scenes(const popcap::xml::Node* scenes);

    // The builders the registrar gives (the engine's, once it is linked); none without one.
    virtual void register_builders(SceneBuilders& builders);
    virtual std::shared_ptr<logic::BaseScene> make_scene(const std::string& name, const std::string& type);

    // A built scene, or empty. Safe on preparer threads.
    std::shared_ptr<logic::BaseScene> build_scene(const std::string& name) const;
    std::string first_scene() const { return order_.empty() ? std::string() : order_.front(); }

    const SceneBuilders& builders() const { return builders_; }
    const std::vector<std::string>& scene_order() const { return order_; }
    const std::map<std::string, popcap::xml::Node>& descriptions() const { return descriptions_; }

    // Makes the scenes make_scene answers by name (the engine's scene class); a plain scene without.
    static void set_scene_maker(std::function<std::shared_ptr<logic::BaseScene>(const std::string& name)> maker);
    // Fills a scenario's builders (the engine registers its scene builders, by the scenario's class).
    using BuildersRegistrar = std::function<void(const KestrelRoadGameScenario& scenario, SceneBuilders& builders)>;
    static void set_builders_registrar(BuildersRegistrar registrar);

    // The links between scenes that a game records as play goes on.
    static void add_scene_link(SceneLinks& links, const std::string& from, const std::string& to);
    // An int 0, then the map: a count, and per scene its name and its set (a count and the names).
    static void save_scene_links(io::OStream& out, const SceneLinks& links);
    // Replaces the links with the stored ones; a damaged record fails the stream and leaves them.
    static void load_scene_links(io::IStream& in, SceneLinks& links);
    // The scenes reachable from the scene; one shared empty set for a scene without entry.
    static const std::set<std::string>& linked_scenes(const SceneLinks& links, const std::string& scene);
    // Every scene the links name, as a key or as a target.
    static void all_linked_scenes(const SceneLinks& links, std::set<std::string>& scenes);
    // A route of fewest links from one scene to another, both included; false (the route
    // untouched) when either scene is not in the links or no route leads there.
    static bool find_scene_route(const std::string& from, const std::string& to, const SceneLinks& links,
                                 std::list<std::string>& route);

private:
    SceneBuilders builders_;
    std::vector<std::string> order_;
    std::map<std::string, popcap::xml::Node> descriptions_;
};

// The sibling title's scenario: the engine's, whose scenes are the title's scene class.
class Ferrowick3GameScenario : public KestrelRoadGameScenario {
public:
    Ferrowick3GameScenario() = default;
    // The title's scene maker's scene; the engine's without one.
    std::shared_ptr<logic::BaseScene> make_scene(const std::string& name, const std::string& type) override;
    static void set_scene_maker(std::function<std::shared_ptr<logic::BaseScene>(const std::string& name)> maker);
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
