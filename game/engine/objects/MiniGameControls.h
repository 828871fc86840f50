#pragma once
// Least forms of the mini-game framework's pieces until its own land: the base control with its
// callback, the callback through which a control talks to its scene object, the default
// mini-game's control (two buttons, "Complete" and "Leave") and the lock into which inventory
// items are placed. They hold state and report; they draw nothing of their own.
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap::a3d {
class Animation;
}

namespace tovak::popcap_game::kr_engine {

class BaseMiniGameSceneObject;

// What a mini-game control tells its scene object and asks of it.
class MiniGameCallback {
public:
    MiniGameCallback(BaseMiniGameSceneObject& object, const std::shared_ptr<void>& alive);
    virtual ~MiniGameCallback() = default;

    virtual void set_completed(bool on);
    virtual void set_leaving(bool on);
    virtual void set_ready(bool on);
    virtual void set_cursor(const std::string& name) { cursor_ = name; }
    virtual std::string name() const;
    virtual bool completed() const;
    virtual bool leaving() const;
    virtual bool ready() const;
    // A press the control left unhandled, in screen coordinates, with the item held (empty: none).
    // True when the press was taken.
    virtual bool process_press(const math::Point2<int>& point, const std::string& item_in_hand);

    const std::string& cursor() const { return cursor_; }
    const std::string& exit_cursor() const { return exit_cursor_; }

private:
    BaseMiniGameSceneObject* live() const;

    BaseMiniGameSceneObject* object_;
    std::weak_ptr<void> alive_;
    math::Point2<int> exit_pos_;
    math::Dimensions2<int> exit_dim_;
    std::string exit_cursor_;
    std::string cursor_;
};

} // namespace tovak::popcap_game::kr_engine

namespace tovak::popcap::mini_games {

class BaseMiniGameControl : public Control {
public:
    using Callback = std::shared_ptr<popcap_game::kr_engine::MiniGameCallback>;
    // Stores the callback and builds the content.
    void set_callback(const Callback& callback)
    {
        callback_ = callback;
        layout();
    }
    const Callback& callback() const { return callback_; }

protected:
    virtual void layout() {}
    Callback callback_;
};

class DefaultMiniGameControl : public BaseMiniGameControl {
public:
    explicit DefaultMiniGameControl(const std::string& name) : game_name_(name) {}
    const std::vector<std::string>& buttons() const { return buttons_; }
    const std::string& game_name() const { return game_name_; }
    // The two buttons' answers.
    void press_complete();
    void press_leave();

protected:
    void layout() override { buttons_ = {"Complete", "Leave"}; }

private:
    std::string game_name_;
    std::vector<std::string> buttons_;
};

class InventoryItemLockMiniGameControl : public BaseMiniGameControl {
public:
    struct SaveableData {
        std::set<std::string> placed_items;
        std::set<std::string> required_items;
    };
    void set_saveable_data(const std::shared_ptr<SaveableData>& data) { data_ = data; }
    const std::shared_ptr<SaveableData>& saveable_data() const { return data_; }
    // The lock's opening animation ("open_lock"); its time runs while the lock is left completed.
    void set_animation(const std::shared_ptr<popcap::a3d::Animation>& animation) { animation_ = animation; }
    const std::shared_ptr<popcap::a3d::Animation>& animation() const { return animation_; }
    float animation_time() const { return time_; }
    void advance_animation(float dt) { time_ += dt; }
    // Accepts a required item not placed yet; reports completion once all are placed.
    bool place_item(const std::string& name, const math::Point2<int>& position);

private:
    std::shared_ptr<SaveableData> data_;
    std::shared_ptr<popcap::a3d::Animation> animation_;
    float time_ = 0;
};

} // namespace tovak::popcap::mini_games

namespace tovak::popcap_game::kr_engine {

// Least form of the inventory's taking out of an item by name, until the inventory object lands:
// the game object that implements it is the game's inventory.
class ItemInventory {
public:
    virtual ~ItemInventory() = default;
    virtual void remove_item(const std::string& name) = 0;
};

} // namespace tovak::popcap_game::kr_engine
