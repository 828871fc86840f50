// Level data the engine reads itself: the condition names of a level file's scene (the marks, global
// marks and visible objects below it, each a ";"-separated list) and the scenario's scenes of a
// level set. Then the level file's first scene is built and played as the game does: the file is
// the scene's property tree and the common one, the hidden-object builder makes the scene's objects
// from its object nodes (each given a small picture and input mask), the scene is attached to an
// engine game, updated, the pointer moved over it and what it announced drawn.
#include "FuzzSupport.h"

#include "game/engine/base/data/LevelData.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/core/builder/EngineSceneBuilderServices.h"
#include "game/engine/core/builder/HiddenObjectsSceneBuilder.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/GameSession.h"
#include "game/logic/Scenario.h"
#include "game/render/RenderLayers.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/xml/Document.h"
#include "win32/MessageBox.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;

// At most this many objects of a scene get pictures: enough for every kind, fast to play.
constexpr size_t max_objects = 48;

// A picture with a clear column and row, so that hit tests meet both kinds of pixel.
std::shared_ptr<Sexy::Image> pattern_image(int w, int h)
{
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    uint32_t* bits = image->GetBits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[y * w + x] = x == 1 || y == 2 ? 0u : 0xFF808080u;
    image->BitsChanged();
    return image;
}

// The scene's resources: a picture and an input mask for each object node, nothing read from disk.
class FuzzResources : public SceneResourcesObject {
public:
    explicit FuzzResources(const tovak::popcap::xml::Node* objects)
    {
        if (!objects)
            return;
        for (const auto& child : objects->children()) {
            if (!child || images_.size() >= 2 * max_objects)
                break;
            images_[child->name()] = pattern_image(6, 5);
            images_["inputs/" + child->name() + "_input"] = pattern_image(4, 4);
        }
    }
    void added() override {}
    void attach() override {}
    std::shared_ptr<Sexy::Image> image(const std::string& id) const override
    {
        auto found = images_.find(id);
        return found == images_.end() ? nullptr : found->second;
    }
    std::shared_ptr<tovak::popcap::a3d::Animation> animation(const std::string&) const override { return nullptr; }
    int kind(const std::string& id) override { return images_.count(id) ? picture_kind : unknown; }
    std::string path(const std::string&) override { return {}; }
    void ids(std::vector<std::string>& out) override
    {
        out.clear();
        for (const auto& [id, image] : images_)
            out.push_back(id);
    }

private:
    static constexpr int picture_kind = ObjectResources::picture;
    std::map<std::string, std::shared_ptr<Sexy::Image>> images_;
};

// The engine's builder services, with the scene's resources above.
class FuzzBuilderServices : public EngineSceneBuilderServices {
public:
    explicit FuzzBuilderServices(const tovak::popcap::xml::Node* objects) : objects_(objects) {}
    logic::SceneObjectPtr create(const std::string& class_name) override
    {
        if (class_name == "SceneResourcesObject")
            return std::make_shared<FuzzResources>(objects_);
        return EngineSceneBuilderServices::create(class_name);
    }
    void create_scene_objects(const std::string& scene_name, const logic::SceneObjectPtr& resources,
                              Objects& out) override
    {
        out.clear();
        if (auto* lookups = dynamic_cast<ObjectResources*>(resources.get())) {
            SceneObjects objects;
            build_scene_objects(scene_name, *lookups, objects);
            out.assign(objects.begin(), objects.end());
        }
    }

private:
    const tovak::popcap::xml::Node* objects_;
};

void play_scene(const std::string& path, const tovak::popcap::xml::Node& scene_node)
{
    const std::string scene_name = scene_node.name();
    const tovak::popcap::xml::Node* objects = nullptr;
    for (const auto& child : scene_node.children())
        if (child && child->name() == "objects")
            objects = child.get();

    auto selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    selecter->set_read_only_all(); // the input is never written back
    try {
        selecter->add(scene_name, path);
        selecter->add(tovak::popcap::common_property_manager_id, path);
    } catch (const std::exception&) {
        return; // the property reader refuses what the document reader took; nothing to play
    }
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    ScreenMetrics metrics;
    metrics.initial_width = 1280;
    metrics.initial_height = 768;
    metrics.window_width = metrics.screen_width = 1024;
    metrics.window_height = metrics.screen_height = 768;
    set_screen_metrics_override(&metrics);
    {
        logic::BaseGameSession session;
        RenderLayers layers[3];
        logic::PacketActionRegistrator screen(&session.actions_dispatcher());
        screen.add(logic::actions::add_renderable(), [&layers](const logic::BaseAction& action) {
            const auto& a = static_cast<const RenderableAction&>(action);
            if (a.renderable && a.render_set >= 0 && a.render_set < 3)
                layers[a.render_set].add(a.renderable, a.layer);
        });
        // The zoom blocks the scene raises (its static zoom among them) transform what is drawn.
        screen.add(tovak::popcap_game::ids::add_zoom_block, [&layers](const logic::BaseAction& action) {
            const auto& a = static_cast<const AddZoomBlockAction&>(action);
            if (a.render_set >= 0 && a.render_set < 3 && a.layer >= 0 && a.layer < 4)
                layers[a.render_set].add_zoom_block(a.name, a.source, a.target, a.layer, a.min_deep_level,
                                                    a.max_deep_level);
        });
        screen.add(tovak::popcap_game::ids::remove_zoom_block, [&layers](const logic::BaseAction& action) {
            const auto& a = static_cast<const RemoveZoomBlockAction&>(action);
            if (a.render_set >= 0 && a.render_set < 3 && a.layer >= 0 && a.layer < 4)
                layers[a.render_set].remove_zoom_block(a.name, a.layer);
        });
        auto game = std::make_shared<KestrelRoadGame>();
        auto scene = std::make_shared<KestrelRoadScene>(scene_name);
        SceneBuilderServices::install(std::make_shared<FuzzBuilderServices>(objects));
        HiddenObjectsSceneBuilder().build(tovak::popcap::xml::Node(), scene.get());
        SceneBuilderServices::install(nullptr);
        game->add_game_object(scene);
        session.attach_game(game, false);
        scene->update(0);
        (void)scene->static_zoom_box();
        Sexy::MemoryImage target(64, 48);
        Sexy::Graphics g(&target);
        auto* handler = dynamic_cast<KestrelRoadSceneInputHandler*>(scene->input_handler().get());
        const tovak::math::Point2<int> points[] = {{0, 0}, {3, 3}, {100, 100}, {517, 301}, {1279, 767}, {-5, 900}};
        for (const auto& p : points) {
            if (handler)
                handler->set_cursor_position(p, false);
            // Hints, effects and the editor hit-test every picture, clickable or not.
            for (size_t i = 0; i < scene->logic::BaseScene::objects_count(); ++i)
                if (auto* object =
                        dynamic_cast<RenderableSceneObject*>(scene->logic::BaseScene::object_at(unsigned(i)).get()))
                    if (object->renderable())
                        (void)object->renderable()->hit_test(p);
            scene->update(0.05f);
            for (RenderLayers& layer : layers) {
                layer.update(0.05f);
                layer.draw(g);
            }
        }
        session.detach_game();
    }
    set_screen_metrics_override(nullptr);
    tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        win32::set_message_box_hook([](const win32::MessageBoxRequest&) { return 0; });
        return true;
    }();
    (void)quiet;
    const std::string path = fuzzsupport::write_input("level.xml", data, size);
    tovak::popcap::xml::Document document;
    if (!document.load(path))
        return 0;
    using namespace tovak::popcap_game::kr_engine;
    if (const auto root = document.find("root")) {
        std::set<std::string> names;
        collect_marks_keys(*root, names);
        collect_global_marks_keys(*root, names);
        collect_visible_names(*root, names);
    }
    KestrelRoadGameScenario scenario;
    scenario.set_scenes(document.find("root/kr_engine/scenario/scenes").get());
    if (const auto scenes = document.find("root/scenes"))
        for (const auto& scene : scenes->children())
            if (scene && !scene->name().empty()) {
                play_scene(path, *scene);
                break;
            }
    return 0;
}
