#pragma once
// The sibling title's game: the engine's game with a larger set of per-game objects, the
// scene-change effects chosen by name ("default", "fade", "zoom", "fish_eye"), scene switches
// without the preparation worker, and the saved balance of the interface panel's show and hide
// requests. Its settings live in "root/common/params" of the common property manager.
#include "game/engine/core/game/KestrelRoadGame.h"

#include "tovak/Point2.h"

#include <functional>
#include <memory>
#include <optional>

namespace tovak::popcap {
class PopCapPropertyHolder;
}
namespace Sexy {
class Graphics;
class RTImage;
} // namespace Sexy

namespace tovak::popcap_game::kr_engine {

class RenderableSceneObject;

// Clears the list and appends the renderable objects of the scene, in the scene's order.
void collect_scene_objects(const logic::BaseScene& scene, std::vector<std::shared_ptr<RenderableSceneObject>>& out);
// The renderable objects of the scene in their draw order: by the render order of each object's
// scene, then by deep level (a stable order for equal ones).
std::vector<std::shared_ptr<RenderableSceneObject>> snapshot_draw_order(const logic::BaseScene& scene);
// A render target of the application's size, cleared to transparent black, with the renderables of
// the scene's visible objects drawn in their draw order, each inside its layer's transformation
// when the layer's zoom blocks cover it; empty without an application or a scene.
std::shared_ptr<Sexy::RTImage> scene_snapshot(const std::shared_ptr<logic::BaseScene>& scene);
// The same into a target of the given size (on the current renderer).
std::shared_ptr<Sexy::RTImage> scene_snapshot(const logic::BaseScene& scene, int width, int height);
// Draws the scene's visible objects in their draw order into the graphics.
void draw_scene_objects(const logic::BaseScene& scene, Sexy::Graphics& g);

class Ferrowick3Game : public KestrelRoadGame {
public:
    // The pointer as the scene's input handler keeps it, and the centre of the material object
    // under it when there is one. The input handler sets it; without one the framework's last
    // mouse position is taken.
    struct PointerFocus {
        math::Point2<int> pointer;
        std::optional<math::Point2<int>> object_centre;
    };
    using PointerProbe = std::function<PointerFocus(const ScenePtr& scene)>;
    static PointerProbe set_pointer_probe(PointerProbe probe);

    Ferrowick3Game();
    ~Ferrowick3Game() override;

    // Version 1: the engine game's record, then the balance. Raises IOVersionException for a
    // newer version.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::Ferrowick3Game"; }

    void create_game_objects() override;
    void remove_game_objects() override;
    logic::GameObjectPtr create_inventory() override;
    logic::GameObjectPtr create_hint() override;
    std::shared_ptr<KestrelRoadGameScenario> create_scenario() override;
    std::shared_ptr<BaseChangeSceneRenderable> create_change_effect(const ScenePtr& left, const ScenePtr& entered,
                                                                    int& layer_in, int& layer_out, int& order_in,
                                                                    int& order_out) override;
    std::shared_ptr<BaseChangeSceneRenderable> create_show_scene_renderable(const ScenePtr& left,
                                                                            const ScenePtr& entered) override;
    bool prepare_scenes_in_background() override { return false; }
    float ambient_fade_out_time() override { return ambient_fade_out_time_; }
    virtual logic::GameObjectPtr create_diary();
    virtual logic::GameObjectPtr create_global_map();
    virtual logic::GameObjectPtr create_scene_tasks();
    virtual logic::GameObjectPtr create_info();

    void increment_interface_balance() { ++interface_balance_; }
    void decrement_interface_balance() { --interface_balance_; }
    int32_t interface_balance() const { return interface_balance_; }
    bool inventory_item_task() const { return inventory_item_task_; }

private:
    int32_t interface_balance_ = 0;
    float ambient_fade_out_time_ = 1.0f;
    bool inventory_item_task_ = false;
    std::unique_ptr<popcap::PopCapPropertyHolder> params_;
};

} // namespace tovak::popcap_game::kr_engine
