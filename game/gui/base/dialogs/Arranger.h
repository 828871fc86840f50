#pragma once
// Layout of rectangular items inside an area: a grid of equal columns, or rows that wrap at the
// area's width. An arranger only computes positions and moves its items; it draws nothing.
#include "tovak/Box2.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <functional>
#include <memory>
#include <vector>

namespace tovak::popcap {
class Control;
}

namespace tovak::popcap_game::gui {

class ArrangerItem {
public:
    virtual ~ArrangerItem() = default;
    virtual void set_position(const math::Point2<int>& p) = 0;
    virtual math::Point2<int> position() const = 0;
    virtual math::Dimensions2<int> dimensions() const = 0;
    virtual void update(float dt) { (void)dt; }
};

class Arranger {
public:
    virtual ~Arranger() = default;
    virtual void arrange() = 0;

    void add_item(std::shared_ptr<ArrangerItem> item) { items_.push_back(std::move(item)); }
    size_t size() const { return items_.size(); }
    // Raises std::out_of_range past the end.
    ArrangerItem& item(size_t index) const { return *items_.at(index); }
    void update(float dt);
    void operator()() { arrange(); }

protected:
    std::vector<std::shared_ptr<ArrangerItem>> items_;
};

// Items in rows of `columns`, each centred in its column cell and at the top of its row; the rows
// aligned in the area's height (1 centre, 2 bottom, otherwise top).
class ColumnArranger : public Arranger {
public:
    struct Bounds {
        int left = 0, top = 0, width = 0, height = 0;
    };

    void set_layout(const math::Box2<int>& area, const math::Point2<int>& spacing, unsigned columns,
                    bool centre_last_row, int vertical_alignment);
    void arrange() override;
    // What the items covered at the last arrange.
    const Bounds& bounds() const { return bounds_; }

private:
    math::Box2<int> area_;
    math::Point2<int> spacing_{0, 0};
    unsigned columns_ = 1;
    bool centre_last_row_ = true;
    int vertical_alignment_ = 1;
    Bounds bounds_;
};

// Items side by side in rows (a new row where the next item would pass the right edge, with
// wrap), the rows centred in the area's height and aligned in its width (2 centre, 1 right,
// otherwise left).
class RectangleArranger : public Arranger {
public:
    void set_layout(const math::Box2<int>& area, const math::Point2<int>& spacing, bool wrap, int horizontal_alignment);
    void arrange() override;

private:
    math::Box2<int> area_;
    math::Point2<int> spacing_{0, 0};
    bool wrap_ = false;
    int horizontal_alignment_ = 2;
};

// An item moved through function objects; it jumps to its first position and, once updated,
// glides a tenth of the remaining way per update (at least a pixel) to every later one.
class SimpleArrangerItem : public ArrangerItem {
public:
    using Setter = std::function<void(const math::Point2<int>&)>;
    using PositionGetter = std::function<math::Point2<int>()>;
    using DimensionsGetter = std::function<math::Dimensions2<int>()>;

    SimpleArrangerItem(Setter setter, PositionGetter position, DimensionsGetter dimensions)
        : setter_(std::move(setter)), position_(std::move(position)), dimensions_(std::move(dimensions))
    {}
    void set_position(const math::Point2<int>& p) override;
    math::Point2<int> position() const override { return position_ ? position_() : math::Point2<int>(0, 0); }
    math::Dimensions2<int> dimensions() const override
    {
        return dimensions_ ? dimensions_() : math::Dimensions2<int>(0, 0);
    }
    void update(float dt) override;
    const math::Point2<int>& target() const { return target_; }

private:
    Setter setter_;
    PositionGetter position_;
    DimensionsGetter dimensions_;
    math::Point2<int> target_{0, 0};
    bool first_placement_ = true;
};

// An item over an object with the control's position and size operations, moved at once.
template <class T>
class SameInterfaceArrangerItem : public ArrangerItem {
public:
    explicit SameInterfaceArrangerItem(std::shared_ptr<T> target) : target_(std::move(target)) {}
    void set_position(const math::Point2<int>& p) override { target_->set_position(p); }
    math::Point2<int> position() const override { return target_->position(); }
    math::Dimensions2<int> dimensions() const override { return target_->dimensions(); }
    const std::shared_ptr<T>& target() const { return target_; }

private:
    std::shared_ptr<T> target_;
};

} // namespace tovak::popcap_game::gui
