#pragma once
// The two mini-game kinds: the default one hosts a control with "Complete" and "Leave"; the lock
// hosts a lock into which the player places inventory items, keeps the lock's progress between
// runs and, completed (skipped too: the items it wanted then leave the inventory), leaves by
// playing the lock's opening animation to its end.
#include "game/engine/objects/BaseMiniGameSceneObject.h"
#include "game/engine/objects/MiniGameControls.h"

#include "game/render/BaseRenderable.h"

namespace tovak::popcap_game::kr_engine {

class DefaultMiniGameSceneObject : public BaseMiniGameSceneObject {
public:
    DefaultMiniGameSceneObject() = default;
    explicit DefaultMiniGameSceneObject(std::string name) : BaseMiniGameSceneObject(std::move(name)) {}
    ~DefaultMiniGameSceneObject() override;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::DefaultMiniGameSceneObject";
    }
    void attach() override;
    void detach() override;
    const std::shared_ptr<popcap::mini_games::DefaultMiniGameControl>& owned_control() const { return control_; }

private:
    std::shared_ptr<popcap::mini_games::DefaultMiniGameControl> control_;
};

class InventoryItemLockMiniGameSceneObject : public BaseMiniGameSceneObject {
public:
    using Lock = popcap::mini_games::InventoryItemLockMiniGameControl;

    // Plays the lock's opening animation to its end, then dies; at once when the lock is gone.
    class CompleteRenderable : public BaseRenderable {
    public:
        explicit CompleteRenderable(const std::weak_ptr<Lock>& lock) : lock_(lock) {}
        void update(float dt) override;
        void draw(Sexy::Graphics& g) override;

    private:
        std::weak_ptr<Lock> lock_;
    };

    InventoryItemLockMiniGameSceneObject();
    explicit InventoryItemLockMiniGameSceneObject(std::string name);
    ~InventoryItemLockMiniGameSceneObject() override;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::InventoryItemLockMiniGameSceneObject";
    }
    void detach() override;
    void on_start() override;
    void update(float dt) override;
    bool use_item(const std::string& item, const math::Point2<int>& position) override;
    std::shared_ptr<BaseRenderable> create_leave_renderable(popcap::Control& control) override;

    const std::shared_ptr<Lock>& owned_control() const { return control_; }
    const std::shared_ptr<Lock::SaveableData>& saveable_data() const { return data_; }

protected:
    // Under the inventory, whose slots give the items its sockets take, however it was entered: by
    // the click that starts it or by a continued game that had it open.
    int current_control_order() const override { return -2; }

private:
    void take_out_of_inventory(const std::string& item);

    std::shared_ptr<Lock> control_;
    std::shared_ptr<Lock::SaveableData> data_;
};

} // namespace tovak::popcap_game::kr_engine
