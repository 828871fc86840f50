#include "game/logic/Scenario.h"

#include "game/logic/Lock.h"
#include "game/logic/Paths.h"

#include "paklib/PakApi.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/xml/Document.h"
#include "win32/Crash.h"
#include "win32/ThreadPriority.h"

#include <mutex>

namespace tovak::popcap_game::kr_engine {

namespace {

std::mutex& hooks_mutex()
{
    static std::mutex m;
    return m;
}
std::function<void(const std::string&)>& level_loader()
{
    static std::function<void(const std::string&)> loader;
    return loader;
}
std::function<void(const logic::BaseScene&)>& resource_requester()
{
    static std::function<void(const logic::BaseScene&)> requester;
    return requester;
}

std::string narrow_attribute(const popcap::xml::Node& node, const std::string& name)
{
    std::string out;
    popcap::xml::find_attribute(node, name, out);
    return out;
}

} // namespace

void KestrelRoadGameScenario::set_level_loader(std::function<void(const std::string&)> loader)
{
    std::lock_guard<std::mutex> lock(hooks_mutex());
    level_loader() = std::move(loader);
}

void set_scene_resource_requester(std::function<void(const logic::BaseScene&)> requester)
{
    std::lock_guard<std::mutex> lock(hooks_mutex());
    resource_requester() = std::move(requester);
}

bool KestrelRoadGameScenario::load(const popcap::xml::Node* scenes)
{
    builders_.clear();
    register_scene_builders(builders_);
    descriptions_.clear();
    order_.clear();
    if (scenes)
        for (const popcap::xml::Node::Ptr& child : scenes->children()) {
            descriptions_[child->name()] = *child;
            order_.push_back(child->name());
        }
    return true;
}

std::shared_ptr<logic::BaseScene> KestrelRoadGameScenario::create_scene_object(const std::string& name,
                                                                               const std::string& type)
{
    (void)type;
    return std::make_shared<logic::BaseScene>(name);
}

std::shared_ptr<logic::BaseScene> KestrelRoadGameScenario::create_scene(const std::string& name) const
{
    popcap::xml::Node description(name);
    if (auto found = descriptions_.find(name); found != descriptions_.end())
        description = found->second;
    else
        description.add_attribute("type", L"hidden_objects", 0);
    const std::string type = narrow_attribute(description, "type");
    std::function<void(const std::string&)> loader;
    {
        std::lock_guard<std::mutex> lock(hooks_mutex());
        loader = level_loader();
    }
    if (loader)
        loader(name);
    // The folder of the scene's object pictures, in the packages or, for what they lack, on disk.
    const std::string folder = narrow_attribute(description, "objects_folder");
    if (!paklib::pak_folder_exists("DATA\\OBJECTS\\" + folder + "\\"))
        return {};
    std::shared_ptr<logic::BaseScene> scene =
        const_cast<KestrelRoadGameScenario*>(this)->create_scene_object(name, type);
    auto builder = builders_.find(type);
    if (!scene || builder == builders_.end() || !builder->second || !builder->second->build(description, scene.get()))
        return {};
    return scene;
}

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
    reset();
    scenario_ = scenario;
    name_ = scene;
    thread_ = std::thread([this] { run(); });
}

void NextScenePreparer::start(const std::shared_ptr<logic::BaseScene>& scene)
{
    reset();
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
        thread_id_ = win32::current_thread_id();
    }
    prepare();
    std::lock_guard<std::mutex> lock(thread_id_mutex_);
    thread_id_ = 0; // from here the id may name another thread
}

void NextScenePreparer::prepare()
{
    // An error while building must not end the process: it is logged and the preparer reports no
    // scene, so that the game builds the scene itself.
    try {
        if (!scene_ && scenario_)
            scene_ = scenario_->create_scene(name_);
        if (scene_) {
            std::function<void(const logic::BaseScene&)> requester;
            {
                std::lock_guard<std::mutex> lock(hooks_mutex());
                requester = resource_requester();
            }
            if (requester)
                requester(*scene_);
            done_ = true;
        }
    } catch (const std::exception& e) {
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
    thread_.join();
    waited_ = false;
}

std::shared_ptr<logic::BaseScene> NextScenePreparer::take_scene()
{
    wait_for_thread();
    std::shared_ptr<logic::BaseScene> scene = done_ ? scene_ : nullptr;
    reset();
    return scene;
}

void NextScenePreparer::reset()
{
    wait_for_thread();
    scenario_.reset();
    name_.clear();
    scene_.reset();
    done_ = false;
}

} // namespace tovak::popcap_game::kr_engine
