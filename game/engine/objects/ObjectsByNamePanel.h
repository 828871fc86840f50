#pragma once
// The panel of names over a list of objects to find by name, its slots, and the two take effects
// that carry a found object's picture into its slot or burn it out where it stood. The panel shows
// one slot per listed entry in a row (settings under "root/gui/necessary_objects_by_name", with
// "_wide" appended in wide-screen mode); a slot's strike-off ends at once here, and a panel whose
// slots play a strike-off animation overrides make_slot. Both effects call their finished handler
// from on_kill, that is when they end or are ended.
#include "game/render/BaseRenderable.h"

#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/Vector2.h"
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}
namespace tovak::popcap::a3d {
class Animation;
}

namespace tovak::popcap_game::kr_engine {

class ItemByNameSceneObject;
class NecessaryObjectsByNameSceneObject;
class ObjectResources;

class NecessaryObjectByNameSlot {
public:
    virtual ~NecessaryObjectByNameSlot() = default;
    // Calls the handler when the slot's strike-off is over: at once here.
    virtual void start_strike(std::function<void()> handler);

    std::weak_ptr<ItemByNameSceneObject> entry;
    std::string title;
    math::Point2<int> position; // relative to the panel
    math::Dimensions2<int> size;
    bool struck = false;
};

class NecessaryObjectsByNameControl : public popcap::Control {
public:
    explicit NecessaryObjectsByNameControl(NecessaryObjectsByNameSceneObject& list, bool wide = false);

    // The slot showing the entry, -1 when none.
    int slot_index(const ItemByNameSceneObject& entry) const;
    size_t slot_count() const { return slots_.size(); }
    // These raise "invalid vector<T> subscript" for an index out of range.
    math::Point2<int> slot_position(size_t i) const;
    math::Dimensions2<int> slot_size(size_t i) const;
    NecessaryObjectByNameSlot& slot(size_t i) const;

    void mark_dirty() { dirty_ = true; }
    bool is_dirty() const { return dirty_; }
    void update(float seconds) override;
    // The title of the named entry is read again.
    void change_title(const std::string& name);
    const std::string& settings_path() const { return settings_path_; }

protected:
    virtual std::shared_ptr<NecessaryObjectByNameSlot> make_slot()
    {
        return std::make_shared<NecessaryObjectByNameSlot>();
    }

private:
    void rebuild();

    NecessaryObjectsByNameSceneObject& list_;
    std::string settings_path_;
    std::vector<std::shared_ptr<NecessaryObjectByNameSlot>> slots_;
    math::Dimensions2<int> slot_size_{120, 40};
    int slot_gap_ = 0;
    bool dirty_ = true;
};

// The base of the take effects: the finished handler runs once, when the effect ends or is ended.
class TakeItemByNameRenderable : public BaseRenderable {
public:
    void set_on_finished(std::function<void()> handler) { on_finished_ = std::move(handler); }
    void on_kill() override;

private:
    std::function<void()> on_finished_;
};

// Flies a picture from the start to the target, shrinking it to the target size.
class TakeObjectRenderable : public TakeItemByNameRenderable {
public:
    static constexpr float flight_seconds = 0.6f;

    TakeObjectRenderable(std::shared_ptr<Sexy::Image> picture, const math::Point2<int>& start,
                         const math::Point2<int>& target, const math::Dimensions2<int>& target_size, int deep_level);
    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;

    const std::shared_ptr<Sexy::Image>& picture() const { return picture_; }
    const math::Point2<int>& start() const { return start_; }
    const math::Point2<int>& target() const { return target_; }
    const math::Dimensions2<int>& target_size() const { return target_size_; }

private:
    std::shared_ptr<Sexy::Image> picture_;
    math::Point2<int> start_, target_;
    math::Dimensions2<int> target_size_;
    float time_ = 0;
};

// Burns the picture out where the object stood: after the delay it fades out along the
// disappearing animation's length (half a second without one).
class BurnOutTakeItemByNameRenderable : public TakeItemByNameRenderable {
public:
    BurnOutTakeItemByNameRenderable(const std::shared_ptr<ObjectResources>& loader,
                                    std::shared_ptr<Sexy::Image> picture, const math::Point2<int>& position,
                                    const math::Vector2<float>& scale, std::shared_ptr<Sexy::Image> mask,
                                    const math::Point2<int>& mask_position, float delay);
    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;

    const std::shared_ptr<Sexy::Image>& picture() const { return picture_; }
    const math::Point2<int>& position() const { return position_; }
    const math::Vector2<float>& scale() const { return scale_; }
    const std::shared_ptr<Sexy::Image>& mask() const { return mask_; }
    const math::Point2<int>& mask_position() const { return mask_position_; }
    float delay() const { return delay_; }
    float length() const { return length_; }

private:
    std::shared_ptr<popcap::a3d::Animation> animation_;
    std::shared_ptr<Sexy::Image> picture_, mask_;
    math::Point2<int> position_, mask_position_;
    math::Vector2<float> scale_;
    float delay_, length_ = 0.5f, time_ = 0;
};

} // namespace tovak::popcap_game::kr_engine
