#pragma once
// The pictures that fly into a cell of the inventory panel, shrinking or growing to the cell on the
// way. Each tells its creator once that it is over, through the on-finished function set before it
// is added, and is dead afterwards; a flight killed from outside never calls it. A picture without
// width or height ends the flight in its first update, with its callback.
//
// FlyToInventorySlotRenderable: from a point of the scene to a panel slot, following the slot while
// the panel moves. FlyFromInventoryItemDialogRenderable: from the item dialog's picture to the
// cell's place in the opened panel, leaving a trail of coloured 3-D particles; its settings are at
// "root/gui/dialog/inventory_item_dialog".
#include "game/render/ImageRenderable.h"

#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <functional>
#include <list>
#include <memory>

namespace tovak::popcap::a3d {
class Animation;
class AnimationRender;
} // namespace tovak::popcap::a3d

namespace tovak::popcap_game::kr_engine {

class BaseInventoryControl;

using FlightFinished = std::function<void()>;

// A picture fitted into a cell: the smaller of the two ratios (a small picture grows), each side
// rounded, centred in the cell.
struct FittedPicture {
    math::Dimensions2<int> dimensions;
    math::Point2<int> offset;
};
FittedPicture fit_into_cell(const math::Dimensions2<int>& cell, const math::Dimensions2<int>& picture);

class BaseFlyToInventorySlotRenderable : public BaseRenderable {
public:
    void set_on_finished(FlightFinished callback) { on_finished_ = std::move(callback); }

protected:
    void fire_on_finished() const;

private:
    FlightFinished on_finished_;
};

// An image that flies from its start to a target the subclass gives, in `fly_time` seconds.
class FlyImageRenderable : public ImageRenderable {
public:
    FlyImageRenderable(std::shared_ptr<Sexy::Image> image, const math::Point2<int>& start, float fly_time);

    void set_on_finished(FlightFinished callback) { on_finished_ = std::move(callback); }
    void update(float dt) override;
    virtual math::Point2<int> target_position() const = 0;
    // The image's own size here.
    virtual math::Dimensions2<int> target_dimensions() const;

    float progress() const { return progress_; }
    const math::Point2<int>& start() const { return start_; }
    float fly_time() const { return fly_time_; }

private:
    void finish();

    float progress_ = 0;
    math::Point2<int> start_;
    float fly_time_;
    FlightFinished on_finished_;
};

class FlyToInventorySlotRenderable : public FlyImageRenderable {
public:
    static constexpr float flight_seconds = 0.4f;

    // The slot is a place in the panel's window of slots; the panel is borrowed.
    FlyToInventorySlotRenderable(std::shared_ptr<Sexy::Image> image, const math::Point2<int>& start,
                                 const std::shared_ptr<BaseInventoryControl>& control, int slot);

    // The slot's cell on screen plus the fitted picture's offset in it, asked every frame.
    math::Point2<int> target_position() const override;
    math::Dimensions2<int> target_dimensions() const override;
    int slot() const { return slot_; }

private:
    std::weak_ptr<BaseInventoryControl> control_;
    int slot_;
};

class FlyFromInventoryItemDialogRenderable : public BaseFlyToInventorySlotRenderable {
public:
    // The particle animation "interface/take_inventory_item_particle" of the inventory's game, and
    // the panel's open place from the inventory's show controller.
    FlyFromInventoryItemDialogRenderable(std::shared_ptr<Sexy::Image> image, const math::Point2<int>& start,
                                         const std::shared_ptr<BaseInventoryControl>& control, int cell);
    // The caller's particle animation (none: no trail) and open place of the panel.
    FlyFromInventoryItemDialogRenderable(std::shared_ptr<Sexy::Image> image, const math::Point2<int>& start,
                                         const std::shared_ptr<BaseInventoryControl>& control, int cell,
                                         std::shared_ptr<popcap::a3d::Animation> particle_animation,
                                         const math::Point2<int>& open_panel_position);
    ~FlyFromInventoryItemDialogRenderable() override;

    void update(float dt) override;
    // The trail, then the picture; a finished flight calls back here and dies.
    void draw(Sexy::Graphics& g) override;

    const ImageRenderable& image() const { return *image_; }
    const math::Point2<int>& target() const { return target_; }
    const math::Dimensions2<int>& target_dimensions() const { return target_dimensions_; }
    float progress() const { return progress_; }
    bool is_finished() const { return finished_; }
    size_t particles_count() const { return particles_.size(); }
    // The colour of each particle made, oldest first.
    const std::list<Sexy::Color>& particle_colors() const { return particle_colors_; }
    float fly_time() const { return fly_time_; }

private:
    struct Particle {
        std::shared_ptr<popcap::a3d::AnimationRender> player;
        float played = 0;
    };

    void read_settings();
    void make_particle();

    std::unique_ptr<ImageRenderable> image_;
    math::Point2<int> start_;
    math::Point2<int> target_;
    math::Dimensions2<int> target_dimensions_{50, 50};
    std::weak_ptr<BaseInventoryControl> control_;
    int cell_;
    std::shared_ptr<popcap::a3d::Animation> particle_animation_;
    float time_to_particle_ = 0.01f;
    float particle_countdown_ = 0.01f;
    std::list<Particle> particles_;
    std::list<Sexy::Color> particle_colors_;
    float progress_ = 0;
    float fly_time_ = 0.4f;
    unsigned min_r_value_ = 0, max_r_value_ = 255;
    unsigned min_g_value_ = 0, max_g_value_ = 255;
    unsigned min_b_value_ = 0, max_b_value_ = 255;
    unsigned particles_range_ = 50;
    float fade_out_begin_progress_ = 0.8f;
    bool finished_ = false;
};

} // namespace tovak::popcap_game::kr_engine
