#pragma once
// The harness of the scene-object tests: a scene stand-in with resources made of small images and
// animations, a game screen that records what "add_renderable" hands it (and can draw it), a
// session with its game, and the property trees of the scene and the common settings written from
// XML texts.
#include "game/engine/objects/BaseMiniGameSceneObject.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/objects_local.h"
#include "game/engine/support/ShowHideObjectManager.h"
#include "game/logic/Actions.h"
#include "game/logic/BaseInputHandler.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"
#include "game/render/RenderLayers.h"

#include "animation/Model.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/MemoryImage.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace objectstest {

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;
namespace math = tovak::math;

// An image of the size, opaque white except for the clear points.
inline std::shared_ptr<Sexy::MemoryImage> opaque_image(int w, int h, std::vector<std::pair<int, int>> clear = {})
{
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    uint32_t* bits = image->GetBits();
    std::fill(bits, bits + w * h, 0xFFFFFFFFu);
    for (auto [x, y] : clear)
        bits[y * w + x] = 0;
    image->BitsChanged();
    return image;
}

// An animation of the length that draws a w x h square (mesh scaled by its transformation).
std::shared_ptr<tovak::popcap::a3d::Animation> square_animation(float length, bool loops, float w = 10, float h = 10);

class StubResources : public ObjectResources {
public:
    std::shared_ptr<Sexy::Image> image(const std::string& id) override
    {
        ++image_loads[id];
        auto found = images.find(id);
        return found == images.end() ? nullptr : found->second;
    }
    std::shared_ptr<tovak::popcap::a3d::Animation> animation(const std::string& id) override
    {
        ++animation_loads[id];
        auto found = animations.find(id);
        return found == animations.end() ? nullptr : found->second;
    }
    int kind(const std::string& id) override
    {
        if (images.count(id))
            return picture;
        if (animations.count(id))
            return animation_kind;
        return unknown;
    }
    void ids(std::vector<std::string>& out) override
    {
        out.clear();
        for (auto& [id, image] : images)
            out.push_back(id);
        for (auto& [id, a] : animations)
            out.push_back(id);
        std::sort(out.begin(), out.end());
    }

    std::map<std::string, std::shared_ptr<Sexy::Image>> images;
    std::map<std::string, std::shared_ptr<tovak::popcap::a3d::Animation>> animations;
    std::map<std::string, int> image_loads, animation_loads;
};

// The engine scene's part that scene objects use, with what they asked of it recorded.
class HarnessScene : public logic::BaseScene, public ObjectScene, public MiniGameHost {
public:
    explicit HarnessScene(std::string name) : BaseScene(std::move(name)) {}
    const char* class_name() const override { return "class objectstest::HarnessScene"; }

    std::shared_ptr<ObjectResources> scene_resources() const override { return resources; }
    int layer_index() const override { return layer; }
    void resort_object(RenderableSceneObject&) override { ++resorts; }
    bool lock_input(bool release, bool second) override
    {
        if (!has_input_handler)
            return false;
        locks[second ? 1 : 0] += release ? -1 : 1;
        return true;
    }
    // Raises each action as "custom_action", as the engine's runner does.
    bool execute_action_options(const ActionList& actions, logic::BaseSceneObject* object) override;
    // Each name's child node becomes a record of that name with the node's attributes.
    void read_actions(const std::string& names, const std::string& node_path, const std::string& manager_id,
                      ActionList& out) override;
    void remove_later(logic::BaseSceneObject& object) override { removed_later.push_back(&object); }
    void refresh_container_fader(int deep_level) override { fader_refreshes.push_back(deep_level); }
    void hide_zoom_scene(const std::string& scene_name, const std::string& effect) override
    {
        zoom_hides.push_back(scene_name + ":" + effect);
    }

    bool is_current_mini_game(const logic::BaseSceneObject& object) const override
    {
        return &object == current_mini_game;
    }
    ShowHideObjectManager* show_hide_manager() override { return &show_hide; }
    bool test_conditions(const NamedProperties&) override { return conditions_hold; }
    void play_sound(const std::string& name, bool common) override
    {
        sounds.push_back(name + (common ? "" : " (scene)"));
    }
    std::shared_ptr<logic::BaseInputHandler> scene_input_handler() const override { return input_handler; }
    void change_pan_zoom_lock(int step) override { hooks.push_back("pan_zoom_lock " + std::to_string(step)); }
    void reset_item_in_hand() override { hooks.push_back("reset_item_in_hand"); }
    void suspend_sounds(bool suspend) override { hooks.push_back(suspend ? "suspend_sounds" : "resume_sounds"); }
    void stop_voice_sound() override { hooks.push_back("stop_voice_sound"); }

    std::shared_ptr<StubResources> resources = std::make_shared<StubResources>();
    std::shared_ptr<logic::BaseInputHandler> input_handler;
    const logic::BaseSceneObject* current_mini_game = nullptr;
    ShowHideObjectManager show_hide;
    bool conditions_hold = true;
    std::vector<std::string> sounds;
    std::vector<NamedProperties> ran; // the records execute_action_options ran, in order
    int layer = 0;
    int resorts = 0;
    bool has_input_handler = true;
    int locks[2] = {0, 0};
    std::vector<logic::BaseSceneObject*> removed_later;
    std::vector<int> fader_refreshes; // deep levels
    std::vector<std::string> zoom_hides;
    std::vector<std::string> posted; // usage statistics the scene posted
    std::vector<std::string> events; // "custom_action" names raised and clicks seen, in order
    std::vector<std::string> hooks;  // the movie's calls on the scene, in order
};

// The game screen: what "add_renderable" brought, and three render layers that draw it.
class RecordingScreen {
public:
    struct Added {
        std::shared_ptr<BaseRenderable> renderable;
        int layer, order;
    };
    explicit RecordingScreen(logic::ActionDispatcher& dispatcher);
    std::vector<Added> added;
    RenderLayers layers[3];
    bool keep = false; // add what comes to the render layers

private:
    logic::PacketActionRegistrator registrator_;
};

// A session running a game that holds one harness scene, with the scene's property tree written
// from an XML text; the common settings are the common manager's.
class Harness {
public:
    explicit Harness(const std::string& scene_xml = "<root/>", const std::string& scene_name = "s1",
                     const std::string& common_xml = "<root/>");
    ~Harness();

    // Adds to the scene (put in, made active) and runs its first update, which starts it.
    void add_and_start(const std::shared_ptr<logic::BaseSceneObject>& object);
    logic::ActionDispatcher& dispatcher() { return session.actions_dispatcher(); }
    std::string attribute(const std::string& path, const std::string& name, const std::string& id = "");

    testsupport::TempDir dir;
    std::shared_ptr<tovak::popcap::PropertyManagerSelecter> selecter =
        std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    KestrelRoadGameSession session{dir.file("profiles")};
    std::shared_ptr<logic::BaseGame> game;
    std::shared_ptr<HarnessScene> scene;
    std::unique_ptr<RecordingScreen> screen;
    std::string scene_name;
    std::function<void(const logic::GameEvent&)> on_click; // the scene's further answer to a click

private:
    std::unique_ptr<logic::PacketActionRegistrator> scene_clicks_;
};

// The bytes as spaced hex groups are hard to read; these are plain hex without spaces.
std::string hex(const std::string& bytes);
std::string unhex(const std::string& text); // spaces ignored
std::string saved(const tovak::io::Object& object);
void load_from(tovak::io::Object& object, const std::string& bytes, bool* good = nullptr);

} // namespace objectstest
