#pragma once
// Hint data: a hint the engine has found, which describes itself in one line and is carried out in a
// scene. The two kinds the scene's scripts make from names: the hint to use the item of an inventory
// slot on a target (a marker from the slot to the target, or a pointer at the target while it is a
// closed container) and the hint to use the object in hand on a target (a marker from the one to the
// other). Markers go to the game's hint object, which shows them. The hint search makes more kinds.
#include <cstdint>
#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

class KestrelRoadScene;
class RenderableSceneObject;

class BaseHintData {
public:
    virtual ~BaseHintData() = default;
    // True when the hint itself was shown, false when only a step before it was pointed at.
    virtual bool execute(KestrelRoadScene& scene) = 0;
    virtual std::string describe() = 0;
};

class InventoryItemOnTargetHintData : public BaseHintData {
public:
    void set_slot_index(int32_t index) { slot_index_ = index; }
    void set_target(std::shared_ptr<RenderableSceneObject> target) { target_ = std::move(target); }
    int32_t slot_index() const { return slot_index_; }
    // The slot's item, as "describe" and "execute" found it (empty until then).
    const std::string& item_name() const { return item_name_; }

    bool execute(KestrelRoadScene& scene) override;
    std::string describe() override; // "item -> target"

private:
    int32_t slot_index_ = -1;
    std::shared_ptr<RenderableSceneObject> target_;
    std::string item_name_;
};

class UseObjectInHandHintData : public BaseHintData {
public:
    void set_object(std::shared_ptr<RenderableSceneObject> object) { object_ = std::move(object); }
    void set_target(std::shared_ptr<RenderableSceneObject> target) { target_ = std::move(target); }

    bool execute(KestrelRoadScene& scene) override;
    std::string describe() override; // "object -> target"

private:
    std::shared_ptr<RenderableSceneObject> object_;
    std::shared_ptr<RenderableSceneObject> target_;
};

} // namespace tovak::popcap_game::kr_engine
