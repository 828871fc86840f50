#pragma once
// The strip of cells of the list of objects to find by contour: one picture per listed object, a
// ready-made contour picture or a silhouette of the object's own picture in one colour. An object
// lying in a scene is found there (the list flies it into its cell); an object in no scene is
// carried from its cell and dropped in the scene, or flies back into its cell when the drop is
// refused.
#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"

#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}
namespace tovak::popcap {
class BasicSpot;
class PopCapPropertyHolder;
class PropertyControlHolder;
class PropertySpotHolder;
} // namespace tovak::popcap

namespace tovak::popcap_game::kr_engine {

class ItemByContourSceneObject;
class ObjectInHandFlyBackRenderable;
class SceneObjectRenderable;

// "color_hex" as strtol reads base 0 (hexadecimal after 0x, octal after a leading 0); 0 for no number.
uint32_t parse_contour_color(const std::string& text);
// (pixel AND 0xFF000000) OR colour, for every pixel of the image.
void paint_silhouette(Sexy::Image& image, uint32_t color);

class NecessaryObjectsByContourPanel : public NecessaryObjectsByContourControl {
public:
    struct ContourData {
        std::weak_ptr<TakeableSceneObject> object;
        std::shared_ptr<Sexy::Image> image; // empty while pending
    };
    struct CellRectData {
        std::unique_ptr<popcap::BasicSpot> spot;
        std::shared_ptr<popcap::PropertySpotHolder> holder;
        ~CellRectData();
    };

    explicit NecessaryObjectsByContourPanel(NecessaryObjectsByContourSceneObject& owner);
    ~NecessaryObjectsByContourPanel() override;

    void update_contents(float seconds) override;
    void request_rebuild() override { rebuild_requested_ = true; }
    void remove_object(const logic::BaseSceneObject* object) override;
    int index_of(const logic::BaseSceneObject* object) const override;
    unsigned cells_count() const override { return unsigned(cells_.size()); }
    math::Dimensions2<int> cell_dim() const override { return cell_size_; }
    math::Point2<int> cell_position(unsigned index) const override;

    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void draw(Sexy::Graphics& g) override;

    const std::vector<std::shared_ptr<ContourData>>& entries() const { return entries_; }
    size_t pending_count() const { return pending_.size(); }
    const std::shared_ptr<SceneObjectRenderable>& held() const { return held_; }
    const std::shared_ptr<ObjectInHandFlyBackRenderable>& fly_back() const { return fly_back_; }
    int held_index() const { return held_index_; }
    uint32_t contour_color() const { return contour_color_; }
    const std::shared_ptr<Sexy::Image>& background() const { return background_; }
    // The panel's node: "root/gui/necessary_objects_by_contour".
    static const char* const path;

private:
    void make_pending_pictures();
    void rebuild();
    void create_cell(size_t index);
    std::shared_ptr<Sexy::Image> silhouette_of(Sexy::Image& picture) const;
    std::shared_ptr<Sexy::Image> scene_image(const std::string& id) const;
    void load_background();
    std::shared_ptr<Sexy::Image> developer_picture();
    bool press_to_drop();
    bool press_to_take(const math::Point2<int>& at);
    void cancel_carrying();
    void place_held(const math::Point2<int>& cursor);
    void add_renderable(const std::shared_ptr<BaseRenderable>& renderable);

    NecessaryObjectsByContourSceneObject* owner_;
    std::string background_id_;
    std::shared_ptr<Sexy::Image> background_;
    std::vector<std::shared_ptr<ContourData>> entries_;
    std::list<std::shared_ptr<ContourData>> pending_;
    bool rebuild_requested_ = true;
    math::Dimensions2<int> cell_size_{100, 100};
    uint32_t contour_color_ = 0xffffff;
    std::unique_ptr<popcap::PropertyControlHolder> holder_;
    std::vector<std::shared_ptr<CellRectData>> cells_;
    std::shared_ptr<SceneObjectRenderable> held_;
    std::shared_ptr<ObjectInHandFlyBackRenderable> fly_back_;
    int held_index_ = -1;
    // The object carried, to see a carry cancelled when its entry moves or leaves.
    std::weak_ptr<TakeableSceneObject> held_object_;
};

} // namespace tovak::popcap_game::kr_engine
