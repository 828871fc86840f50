/*
 * Turns scene names into built scenes and finds routes between them. set_scenes must come first,
 * since build_scene looks up the descriptions and builders it stores, creates the scene through
 * make_scene and lets the builder of its type fill it. NextScenePreparer runs the same build_scene
 * on its own thread and hands the result over through take_scene. The functions that make scenes,
 * fill the builders and request resources are hooks set from outside, shared by all scenarios and
 * guarded by one mutex. The link functions are static and work only on the map passed to them.
 */
#include "game/logic/Scenario.h"

#include "game/logic/Lock.h"
#include "game/logic/Paths.h"
#include "game/logic/WeightedGraph.h"

#include "paklib/PakApi.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/HookSlot.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/xml/Document.h"
#include "win32/Crash.h"
#include "win32/ThreadPriority.h"

#include <mutex>

namespace tovak::popcap_game::kr_engine {

namespace {

// Guards the hook slots below, the sibling title's included. Code that uses a hook copies it under
// the lock and calls the copy after the lock has ended, so a hook may itself set hooks or make
// scenes without locking this mutex twice.
std::mutex& hooks_mutex()
{
    static std::mutex m;
    return m;
}
constinit tovak::HookSlot<std::function<std::shared_ptr<logic::BaseScene>(const std::string&)>> scene_maker;
constinit tovak::HookSlot<KestrelRoadGameScenario::BuildersRegistrar> builders_registrar;
constinit tovak::HookSlot<std::function<void(const logic::BaseScene&)>> resource_requester;

std::string narrow_attribute(const popcap::xml::Node& node, const std::string& name)
{
    std::string out;
    popcap::xml::find_attribute(node, name, out);
    return out;
}

// A level that holds the scene: a property tree registered under its name, or its level file.
bool level_exists(const std::string& scene)
{
    // The name becomes part of a file path below, so one with a separator or ".." counts as not
    // existing.
    if (!is_safe_path_name(scene))
        return false;
    if (popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance())
        if (selecter->manager(scene))
            return true;
    return paklib::pak_file_exists(levels_folder() + "/" + scene + ".xml");
}

} // namespace

void KestrelRoadGameScenario::set_scene_maker(
    std::function<std::shared_ptr<logic::BaseScene>(const std::string&)> maker)
{
    std::lock_guard<std::mutex> lock(hooks_mutex());
    scene_maker.set(std::move(maker));
}

void KestrelRoadGameScenario::set_builders_registrar(BuildersRegistrar registrar)
{
    std::lock_guard<std::mutex> lock(hooks_mutex());
    builders_registrar.set(std::move(registrar));
}

void KestrelRoadGameScenario::register_builders(SceneBuilders& builders)
{
    BuildersRegistrar registrar;
    {
        std::lock_guard<std::mutex> lock(hooks_mutex());
        registrar = builders_registrar();
    }
    if (registrar)
        registrar(*this, builders);
}

void set_scene_resource_requester(std::function<void(const logic::BaseScene&)> requester)
{
    std::lock_guard<std::mutex> lock(hooks_mutex());
    resource_requester.set(std::move(requester));
}

bool KestrelRoadGameScenario::set_scenes(const popcap::xml::Node* scenes)
{
    builders_.clear();
    register_builders(builders_);
    descriptions_.clear();
    order_.clear();
    // The builders are registered by now even when scenes is null: such a scenario has builders
    // but no scenes, and first_scene answers an empty string.
    if (!scenes)
        return true;
    order_.reserve(scenes->children().size());
    for (const popcap::xml::Node::Ptr& child : scenes->children()) {
        descriptions_[child->name()] = *child;
        order_.push_back(child->name());
    }
    return true;
}

void KestrelRoadGameScenario::add_scene_link(SceneLinks& links, const std::string& from, const std::string& to)
{
    // A link runs one way: from "hall" to "attic" makes the attic reachable from the hall, not the
    // reverse. Repeated links vanish in the set.
    links[from].insert(to);
}

void KestrelRoadGameScenario::save_scene_links(io::OStream& out, const SceneLinks& links)
{
    out.write_i32_le(0);
    out.write_u32_le(static_cast<uint32_t>(links.size()));
    for (const auto& [scene, targets] : links) {
        out.write_string(scene);
        out.write_u32_le(static_cast<uint32_t>(targets.size()));
        for (const std::string& target : targets)
            out.write_string(target);
    }
}

void KestrelRoadGameScenario::load_scene_links(io::IStream& in, SceneLinks& links)
{
    int32_t ignored = 0;
    in.read_i32_le(ignored);
    SceneLinks loaded;
    // Per scene at least its name's and its set's counts; per target its name's count.
    for (uint32_t n = logic::read_list_count(in, 8); n > 0 && in.good(); --n) {
        // Both loops also stop once the stream fails, so a count larger than the data does not
        // keep them running to its end; what was read so far is then dropped.
        std::string scene;
        in.read_string(scene);
        std::set<std::string>& targets = loaded[scene];
        for (uint32_t t = logic::read_list_count(in, 4); t > 0 && in.good(); --t) {
            std::string target;
            in.read_string(target);
            targets.insert(std::move(target));
        }
    }
    if (in.good())
        links = std::move(loaded);
}

const std::set<std::string>& KestrelRoadGameScenario::linked_scenes(const SceneLinks& links, const std::string& scene)
{
    static const std::set<std::string> none;
    auto found = links.find(scene);
    return found != links.end() ? found->second : none;
}

void KestrelRoadGameScenario::all_linked_scenes(const SceneLinks& links, std::set<std::string>& scenes)
{
    scenes.clear();
    for (const auto& [scene, targets] : links) {
        // Keys alone would not do, because a scene with no way out has no entry of its own: a
        // single link from "hall" to "attic" must give both names.
        scenes.insert(scene);
        scenes.insert(targets.begin(), targets.end());
    }
}

bool KestrelRoadGameScenario::find_scene_route(const std::string& from, const std::string& to, const SceneLinks& links,
                                               std::list<std::string>& route)
{
    // With "hall" linked to "attic" and "attic" to "cellar", the sorted set numbers attic 0,
    // cellar 1 and hall 2. The path from hall to cellar is then 2, 0, 1, which names turns back
    // into hall, attic, cellar.
    std::set<std::string> scenes;
    all_linked_scenes(links, scenes);
    std::map<std::string, int> numbers;
    std::vector<const std::string*> names;
    for (const std::string& scene : scenes) {
        numbers.emplace(scene, static_cast<int>(names.size()));
        names.push_back(&scene);
    }
    WeightedGraph graph(static_cast<int>(names.size()));
    // Every edge weighs 1, so the shortest path is one with the fewest links. all_linked_scenes
    // has named both ends of each link, so the look-ups in numbers add no entries here.
    for (const std::string& scene : scenes)
        for (const std::string& target : linked_scenes(links, scene))
            graph.add_edge(numbers[scene], numbers[target], 1.0f);
    auto source = numbers.find(from);
    auto target = numbers.find(to);
    if (source == numbers.end() || target == numbers.end())
        return false;
    std::list<int> path;
    if (!graph.shortest_path(source->second, target->second, path))
        return false;
    route.clear();
    for (int node : path)
        route.push_back(*names[node]);
    return true;
}

std::shared_ptr<logic::BaseScene> KestrelRoadGameScenario::make_scene(const std::string& name, const std::string& type)
{
    (void)type;
    std::function<std::shared_ptr<logic::BaseScene>(const std::string&)> maker;
    {
        std::lock_guard<std::mutex> lock(hooks_mutex());
        maker = scene_maker();
    }
    return maker ? maker(name) : std::make_shared<logic::BaseScene>(name);
}

namespace {
constinit tovak::HookSlot<std::function<std::shared_ptr<logic::BaseScene>(const std::string&)>> ferrowick3_scene_maker;
} // namespace

void Ferrowick3GameScenario::set_scene_maker(std::function<std::shared_ptr<logic::BaseScene>(const std::string&)> maker)
{
    std::lock_guard<std::mutex> lock(hooks_mutex());
    ferrowick3_scene_maker.set(std::move(maker));
}

std::shared_ptr<logic::BaseScene> Ferrowick3GameScenario::make_scene(const std::string& name, const std::string& type)
{
    std::function<std::shared_ptr<logic::BaseScene>(const std::string&)> maker;
    {
        std::lock_guard<std::mutex> lock(hooks_mutex());
        maker = ferrowick3_scene_maker();
    }
    // The engine's version locks hooks_mutex again, so the lock above must have ended by here.
    return maker ? maker(name) : KestrelRoadGameScenario::make_scene(name, type);
}

// Answers empty when the scene is unknown, its picture folder is missing, its type has no builder
// or the builder answers false. The maps are read without a lock, so set_scenes must not run while
// a preparer thread is in here.
std::shared_ptr<logic::BaseScene> KestrelRoadGameScenario::build_scene(const std::string& name) const
{
    popcap::xml::Node description(name);
    if (auto found = descriptions_.find(name); found != descriptions_.end()) {
        description = found->second;
    } else {
        // Without a description the scene's own folder is no test (the objects folder itself would
        // pass): a name no level holds, such as a typo in an exit's target, makes no empty scene.
        if (!level_exists(name)) {
            if (auto s = logs::error().stream())
                s << "scene \"" << name << "\": the scenario does not describe it and no level holds it; not made"
                  << std::endl;
            return {};
        }
        description.add_attribute("type", L"hidden_objects", 0);
    }
    const std::string type = narrow_attribute(description, "type");
    // The folder of the scene's object pictures, in the packages or, for what they lack, on disk.
    const std::string folder = narrow_attribute(description, "objects_folder");
    if (!paklib::pak_folder_exists("DATA\\OBJECTS\\" + folder + "\\"))
        return {};
    // make_scene is not const, hence the cast; being virtual, it lets the sibling title supply its
    // own scene class.
    std::shared_ptr<logic::BaseScene> scene = const_cast<KestrelRoadGameScenario*>(this)->make_scene(name, type);
    auto builder = builders_.find(type);
    if (!scene || builder == builders_.end() || !builder->second || !builder->second->build(description, scene.get()))
        return {};
    return scene;
}

// Takes the first "scenes" element in document order, and goes on to a later "scenario" element
// when an earlier one has none.
popcap::xml::Node::Ptr scenario_scenes_of(const popcap::xml::Node& part)
{
    for (const popcap::xml::Node::Ptr& scenario : part.children())
        if (scenario->name() == "scenario")
            for (const popcap::xml::Node::Ptr& scenes : scenario->children())
                if (scenes->name() == "scenes")
                    return scenes;
    return nullptr;
}

std::string find_scenario_part(const std::string& scene)
{
    popcap::xml::Document doc;
    if (!doc.load(scenario_path()))
        return {};
    popcap::xml::Node::Ptr root = doc.find("root");
    if (!root)
        return {};
    for (const popcap::xml::Node::Ptr& part : root->children()) {
        popcap::xml::Node::Ptr scenes = scenario_scenes_of(*part);
        if (!scenes)
            continue;
        for (const popcap::xml::Node::Ptr& description : scenes->children())
            if (description->name() == scene)
                return part->name();
    }
    return {};
}

std::string first_scene_of_part(const std::string& part)
{
    popcap::xml::Document doc;
    if (!doc.load(scenario_path()))
        return {};
    popcap::xml::Node::Ptr scenes = doc.find("root/" + part + "/scenario/scenes");
    if (!scenes || scenes->children().empty())
        return {};
    return scenes->children().front()->name();
}

void NextScenePreparer::start(const std::shared_ptr<KestrelRoadGameScenario>& scenario, const std::string& scene)
{
    // The former thread must be joined first, as assigning to a std::thread that is still joinable
    // ends the process. The fields are set before the new thread starts, so it reads them without
    // a lock.
    reset();
    scenario_ = scenario;
    name_ = scene;
    thread_ = std::thread([this] { run(); });
}

void NextScenePreparer::start(const std::shared_ptr<logic::BaseScene>& scene)
{
    reset();
    // With scene_ already set, prepare skips the building and only requests the scene's resources.
    scene_ = scene;
    thread_ = std::thread([this] { run(); });
}

void NextScenePreparer::run()
{
    {
        // Below normal from its first step, unless a waiter has come first (then it keeps its step).
        std::lock_guard<std::mutex> lock(thread_id_mutex_);
        if (!waited_)
            win32::set_current_thread_priority(win32::ThreadPriority::below_normal);
        // The id is published under the same lock as the priority is lowered. A waiter therefore
        // either comes first and keeps the thread from lowering itself, or finds the id and raises
        // the thread; the lowering can't undo the raise.
        thread_id_ = win32::current_thread_id();
    }
    prepare();
    // Also when no scene came, so that the game harvests the preparer and forgets it.
    done_ = true;
    std::lock_guard<std::mutex> lock(thread_id_mutex_);
    thread_id_ = 0; // from here the id may name another thread
}

void NextScenePreparer::prepare()
{
    // An error while building must not end the process: it is logged and the preparer reports no
    // scene, so that the game builds the scene itself.
    try {
        if (!scene_ && scenario_)
            scene_ = scenario_->build_scene(name_);
        if (scene_) {
            std::function<void(const logic::BaseScene&)> requester;
            {
                std::lock_guard<std::mutex> lock(hooks_mutex());
                requester = resource_requester();
            }
            if (requester)
                requester(*scene_);
        }
    } catch (const std::exception& e) {
        // This also drops a scene that was handed in ready-made: if its resource request throws,
        // take_scene answers empty.
        scene_.reset();
        if (auto s = logs::error().stream())
            s << "can't prepare scene \"" << name_ << "\": " << e.what() << std::endl;
    } catch (...) {
        scene_.reset();
        if (auto s = logs::error().stream())
            s << "can't prepare scene \"" << name_ << "\"" << std::endl;
    }
}

void NextScenePreparer::wait_for_thread()
{
    if (!thread_.joinable())
        return;
    {
        // The waiter is not held up by a low thread: raised to above normal where the system allows.
        std::lock_guard<std::mutex> lock(thread_id_mutex_);
        waited_ = true;
        if (thread_id_)
            win32::set_thread_priority(thread_id_, win32::ThreadPriority::above_normal);
    }
    // The caller may hold the game-logic lock (the game's update, an action handler) that the
    // builder on the thread needs to fill its scene: it is given up while waiting.
    logic::GameLogicUnlock unlock;
    // thread_id_mutex_ must be free here: run takes it once more at its end, and a join that held
    // it would never return.
    thread_.join();
    // Needs no lock, as the thread has ended; the next one lowers its priority again.
    waited_ = false;
}

std::shared_ptr<logic::BaseScene> NextScenePreparer::take_scene()
{
    wait_for_thread();
    // After the join no other thread of the preparer touches scene_. It is copied before reset
    // clears it, and a second call without a new start finds done_ false and answers empty.
    std::shared_ptr<logic::BaseScene> scene = done_ ? scene_ : nullptr;
    reset();
    return scene;
}

void NextScenePreparer::reset()
{
    // The wait comes first because a running thread still reads scenario_ and name_ and writes
    // scene_.
    wait_for_thread();
    scenario_.reset();
    name_.clear();
    scene_.reset();
    done_ = false;
}

} // namespace tovak::popcap_game::kr_engine
