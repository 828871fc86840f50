#pragma once
// The fan of circles of a circles object: one circle per item around the object, opening and
// closing along the path of the object "position" of "interface/circle_animation". A taken item's
// circle and icon are in colour, the others grey (in colour while hovered); a taken object's picture
// flies into its circle, and the object counts as taken when the flight lands. A press on a circle
// asks the object for the item's hint.
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}
namespace tovak::popcap {
class PopCapPropertyHolder;
namespace a3d {
class Animation;
}
} // namespace tovak::popcap
namespace tovak::popcap_game {
class BaseRenderable;
}

namespace tovak::popcap_game::kr_engine {

class CirclesPositionController;
class CirclesSceneObject;
class MaterialSceneObject;

class BaseCirclesControl : public popcap::Control {
public:
    enum State : int32_t { closed = 0, opening = 1, closing = 2, opened = 3 };
    using ObjectPtr = std::shared_ptr<MaterialSceneObject>;
    using Arrival = std::function<void(const ObjectPtr&)>;

    virtual void fly_to_circle(const ObjectPtr& object, const std::shared_ptr<Sexy::Image>& image,
                               const math::Point2<int>& start, Arrival on_arrived);
    virtual void take(const ObjectPtr& object, Arrival on_arrived);
    virtual void load_settings() = 0;
    virtual void start_opening() = 0;
    virtual void request_closing() = 0;

    int32_t state() const { return state_; }

protected:
    int32_t state_ = closed;
};

class CirclesControl : public BaseCirclesControl {
public:
    struct ItemData {
        std::string name;
        std::shared_ptr<Sexy::Image> icon;
        std::shared_ptr<Sexy::Image> icon_hovered;
        std::shared_ptr<Sexy::Image> icon_grey;
        std::shared_ptr<popcap::PopCapPropertyHolder> settings;
    };

    explicit CirclesControl(CirclesSceneObject& circles);
    ~CirclesControl() override;

    void set_angle(float a);
    void set_angle_between_circles(float a);
    void set_open_time(float t);
    void set_close_time(float t);
    void load_settings() override;
    void open();
    void close();
    void start_opening() override;
    void request_closing() override;
    void take(const ObjectPtr& object, Arrival on_arrived) override;
    void fly_to_circle(const ObjectPtr& object, const std::shared_ptr<Sexy::Image>& image,
                       const math::Point2<int>& start, Arrival on_arrived) override;

    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    // The fan's centre and a circle's place at the end of the opening, in window coordinates.
    math::Point2<int> centre() const;
    math::Point2<int> final_place(unsigned index) const;
    float progress() const;
    const std::vector<std::shared_ptr<ItemData>>& items() const { return items_; }
    const std::shared_ptr<CirclesPositionController>& positions() const { return positions_; }
    const std::string& hovered_item() const { return hovered_item_; }
    int32_t flights() const { return flights_; }
    const math::Dimensions2<int>& icon_dim() const { return icon_dim_; }
    float angle_between_circles() const { return angle_between_circles_; }
    float open_time() const { return open_time_; }
    const std::shared_ptr<Sexy::Image>& circle_image() const { return circle_image_; }

    // The item's icon: the picture of the id in the scene's resources fitted into the size and
    // centred, or a red placeholder with the id written on it; a picture of no size leaves it blank.
    static std::shared_ptr<Sexy::Image> make_icon(Sexy::Image* source, const std::string& id,
                                                  const math::Dimensions2<int>& size);
    // A 3-D animation's picture at its start: the size of its box at time 0, drawn at the picture's
    // origin; none without a renderer or when it draws nothing there.
    static std::shared_ptr<Sexy::Image> animation_picture(popcap::a3d::Animation& animation);

private:
    void on_icon(const std::weak_ptr<ItemData>& item, const std::string& id);
    void on_circle_image(const std::string& id);
    std::shared_ptr<Sexy::Image> game_image(const std::string& id) const;
    math::Point2<int> place(unsigned index, bool final) const;
    int item_at(const math::Point2<int>& point) const;
    void add_flight(const std::shared_ptr<BaseRenderable>& flight);

    CirclesSceneObject* scene_object_;
    std::shared_ptr<CirclesPositionController> positions_;
    math::Dimensions2<int> icon_dim_{50, 50};
    math::Point2<int> icon_offset_{0, 0};
    math::Point2<int> shadow_offset_{10, 10};
    float angle_ = 0;
    float angle_between_circles_ = 0.7853982f;
    float open_time_ = 1.0f;
    float close_time_ = 1.0f;
    std::shared_ptr<Sexy::Image> circle_image_;
    std::shared_ptr<Sexy::Image> circle_image_hovered_;
    std::shared_ptr<Sexy::Image> circle_image_grey_;
    std::shared_ptr<Sexy::Image> shadow_image_;
    int32_t flights_ = 0;
    bool close_requested_ = false;
    std::string hovered_item_;
    std::vector<std::shared_ptr<ItemData>> items_;
    std::unique_ptr<popcap::PopCapPropertyHolder> settings_;
    std::vector<std::weak_ptr<BaseRenderable>> added_;
    // Cleared by the destructor, so that a flight killed then writes nothing into the dying panel.
    std::shared_ptr<CirclesControl*> self_;
};

} // namespace tovak::popcap_game::kr_engine
