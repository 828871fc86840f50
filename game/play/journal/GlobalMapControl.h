#pragma once
// The global map over the whole screen: the chapter around the player's scene as picture layers
// (a marker for every scene reachable through the scene links, the decorations of the scenes
// visited), an overlay or a blink on markers of scenes that still hold work, a tooltip with the
// scene's name, thumbnail and open tasks under the pointer, a click that walks the player to a
// visited scene or to one a visited scene leads to (with a zoom into its marker), a closing area
// at the bottom with its shine, an optional back button, a legend and a pan-and-zoom child.
#include "game/engine/support/GlobalMapResources.h"
#include "game/play/journal/GlobalMapWalk.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Sexy {
class Image;
class MemoryImage;
} // namespace Sexy
namespace tovak::popcap {
class PropertyControlHolder;
namespace a3d {
class AnimationRender;
}
} // namespace tovak::popcap
namespace tovak::popcap_game {
class GameResources;
class ImageRenderable;
} // namespace tovak::popcap_game
namespace tovak::popcap_game::gui {
class ButtonWithSpots;
class PanZoomControl;
class SpotsPanel;
} // namespace tovak::popcap_game::gui

namespace tovak::popcap_game::kr_engine {

class GlobalMapGameObject;
class ImageZoomInEffectRenderable;
class KestrelRoadGame;

// What the map asks of its game beyond the walk (the engine game's form: map_control_game).
class MapControlGame : public MapWalkGame {
public:
    // The map's id: the game's name, which the map folder and the thumbnails are named after.
    virtual std::string map_id() const = 0;
    // The last map scene the map object saw entered, and the chapter "set_global_map_chapter" told.
    virtual std::string remembered_map_scene() const { return {}; }
    virtual std::string told_chapter() const { return {}; }
    virtual std::shared_ptr<GameResources> resources() const = 0;
    // The "set_cursor" action through the game's dispatcher.
    virtual void set_cursor(const std::string& name) = 0;
    virtual void play_sound(const std::string& name) { (void)name; }
    virtual SceneSwitchView switch_view() const = 0;
    // The names to find of the current scene are not all found: the map does not walk.
    virtual bool walk_held() const { return false; }
    virtual std::vector<std::string> scene_task_ids(const std::string& scene) const
    {
        (void)scene;
        return {};
    }
    virtual bool touch_mode() const;
    // The play area: the application's screen offset and size.
    virtual math::Point2<int> screen_offset() const;
    virtual math::Dimensions2<int> screen_size() const;
};

// The engine game's map (the map object gives the remembered scene and the told chapter); a game
// that is no engine game has no scenes, so its map shows no layers.
std::shared_ptr<MapControlGame> map_control_game(logic::BaseGame* game, const GlobalMapGameObject* map);

class GlobalMapControl : public popcap::Control {
public:
    enum LayerKind { decoration = 0, unvisited_scene = 1, visited_scene = 2 };
    struct Layer {
        std::string name;
        std::shared_ptr<Sexy::Image> image;
        int x = 0, y = 0;
        int deep_level = 0;
        int kind = decoration;
    };
    // The pan-and-zoom transform: a map point p is shown at offset + p * scale.
    struct Transform {
        float ox = 0, oy = 0, sx = 1, sy = 1;
    };

    explicit GlobalMapControl(std::shared_ptr<MapControlGame> game);
    GlobalMapControl(KestrelRoadGame& game);
    ~GlobalMapControl() override;

    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    void request_close() { close_requested_ = true; }
    bool close_requested() const { return close_requested_; }
    void set_dimmed(bool on) { dimmed_ = on; }
    bool dimmed() const { return dimmed_; }

    // The marker under the point (control coordinates): the first scene layer with a picture that
    // is solid there, lowest deep level first.
    const Layer* layer_at(const math::Point2<int>& point) const;
    const Layer* find_layer(const std::string& name) const;
    void build_layers(const std::string& scene, std::set<std::string>& expanded);
    void rebuild_legend(const std::string& spots);
    std::shared_ptr<Sexy::Image> make_tooltip(const std::string& scene, bool without_thumbnail);
    // The lines of the scene's open tasks that the tooltip lists (those with a text of their own).
    std::vector<std::string> scene_task_texts(const std::string& scene) const;
    void on_click(const math::Point2<int>& release);
    void finish_walk(const std::string& scene);
    bool is_walkable(const std::string& scene) const;
    Transform transform() const;

    // Where a tooltip of the size lands for the pointer: moved by the offset, aligned ("center",
    // "right"; "center", "bottom"), then kept inside the play area.
    static math::Point2<int> tooltip_position(const math::Point2<int>& pointer, const math::Dimensions2<int>& size,
                                              const math::Point2<int>& offset, const std::string& h_align,
                                              const std::string& v_align, const math::Point2<int>& area_offset,
                                              const math::Dimensions2<int>& area_size);

    const std::list<Layer>& layers() const { return layers_; }
    const std::string& map_scene() const { return map_scene_; }
    const std::string& chapter() const { return chapter_; }
    const std::map<std::string, std::string>& scene_reasons() const { return scene_reasons_; }
    const std::set<std::string>& hos_scenes() const { return hos_scenes_; }
    const std::string& hovered_scene() const { return hovered_scene_; }
    const std::string& walk_target() const { return walk_target_; }
    bool walk_enabled() const { return walk_enabled_; }
    bool hovering_exit() const { return hovering_exit_; }
    bool walking() const { return walk_effect_ != nullptr; }
    const std::shared_ptr<ImageZoomInEffectRenderable>& walk_effect() const { return walk_effect_; }
    const std::shared_ptr<Sexy::Image>& tooltip_image() const { return tooltip_image_; }
    const std::shared_ptr<Sexy::MemoryImage>& walkable_image() const { return walkable_image_; }
    const std::shared_ptr<gui::ButtonWithSpots>& back_button() const { return back_button_; }
    const std::shared_ptr<gui::PanZoomControl>& pan_zoom() const { return pan_zoom_; }
    const gui::SpotsPanel& legend() const { return *legend_; }
    const std::shared_ptr<ImageRenderable>& exit_shine() const { return exit_shine_; }
    const math::Point2<int>& pointer() const { return pointer_; }

private:
    std::shared_ptr<Sexy::Image> image(const std::string& id) const;
    bool in_exit_rect(const math::Point2<int>& p) const;
    void drop_hover();
    void browse_again();

    std::shared_ptr<MapControlGame> game_;
    std::shared_ptr<GameResources> resources_;
    std::shared_ptr<GlobalMapResourcesParser> parser_;
    bool close_requested_ = false;
    bool dimmed_ = true;
    bool walk_enabled_ = false;
    std::string walk_target_;
    std::optional<WalkFinish> walk_finish_;
    std::shared_ptr<Sexy::Image> background_, current_scene_image_, visited_scene_image_, have_to_do_image_;
    std::shared_ptr<Sexy::MemoryImage> walkable_image_;
    std::shared_ptr<gui::PanZoomControl> pan_zoom_;
    std::unique_ptr<popcap::a3d::AnimationRender> hos_blink_;
    std::map<std::string, std::string> scene_reasons_;
    std::set<std::string> hos_scenes_;
    std::string chapter_;
    std::string map_scene_;
    std::list<Layer> layers_;
    std::unique_ptr<popcap::PropertyControlHolder> holder_;
    std::unique_ptr<gui::SpotsPanel> legend_;
    std::unique_ptr<popcap::PopCapPropertyHolder> legend_holder_;
    int exit_rect_[4] = {0, 618, 1024, 150};
    std::string exit_rect_cursor_ = "normal";
    std::shared_ptr<ImageRenderable> exit_shine_;
    bool hovering_exit_ = false;
    std::shared_ptr<gui::ButtonWithSpots> back_button_;
    std::shared_ptr<void> window_resources_;
    math::Point2<int> pointer_{0, 0};
    std::string hovered_scene_;
    std::string tooltip_v_align_ = "bottom", tooltip_h_align_ = "center";
    math::Point2<int> tooltip_offset_{0, 0};
    std::unique_ptr<popcap::PopCapPropertyHolder> tooltip_holder_;
    std::string pressed_scene_;
    std::shared_ptr<Sexy::Image> tooltip_image_;
    bool taking_snapshot_ = false;
    std::shared_ptr<ImageZoomInEffectRenderable> walk_effect_;
};

} // namespace tovak::popcap_game::kr_engine
