#pragma once
// Least forms of the mini-game framework's pieces until its own land: the base control with its
// callback, the callback through which a control talks to its scene object, the default
// mini-game's control (two buttons, "Complete" and "Leave") and the lock into which inventory
// items are placed. They hold state and report; they draw nothing of their own.
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/PushButtons.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Sexy {
class Font;
class Graphics;
class Image;
} // namespace Sexy

namespace tovak::popcap::a3d {
class Animation;
class AnimationRender;
} // namespace tovak::popcap::a3d

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap::mini_games {

// Where a mini-game finds its pictures, animations and fonts by short names; every look-up is
// empty when the thing is not available.
class BaseMiniGameResources {
public:
    virtual ~BaseMiniGameResources() = default;
    virtual std::shared_ptr<Sexy::Font> font(const std::string& id) = 0;
    virtual std::shared_ptr<Sexy::Image> image(const std::string& name) = 0;
    virtual std::shared_ptr<a3d::Animation> animation(const std::string& name) = 0;
};

// What a mini-game control asks of the game: its host's flags, cursors, sounds, resources and
// the common reaction to input.
class BaseMiniGameCallback {
public:
    virtual ~BaseMiniGameCallback() = default;
    virtual void set_complete(bool on) = 0;
    virtual void set_leave(bool on) = 0;
    virtual void set_ready(bool on) = 0;
    virtual void set_cursor(const std::string& name) = 0;
    virtual void play_sound(const std::string& name) = 0;
    virtual const std::shared_ptr<BaseMiniGameResources>& resources() = 0;
    virtual PopCapPropertyHolder* properties() = 0;
    virtual std::string name() const = 0;
    virtual bool is_complete() const = 0;
    virtual bool is_leaving() const = 0;
    virtual bool is_ready() const = 0;
    virtual bool design_mode() const = 0;
    virtual EventResult process_event(const events::Event& e) = 0;
};

} // namespace tovak::popcap::mini_games

namespace tovak::popcap_game {
class GameResources;
}
namespace tovak::logic {
class BaseSceneObject;
}

namespace tovak::popcap_game::kr_engine {

class BaseMiniGameSceneObject;
class SceneResourcesObject;

// A mini-game's resources in its scene: images and animations of "mini_games/" + name + "/" +
// the short name from the scene's resources, fonts by their ids from the game's. It holds both
// weakly, so it never keeps a scene alive.
class MiniGameSceneResources : public popcap::mini_games::BaseMiniGameResources {
public:
    MiniGameSceneResources(std::string folder, const std::shared_ptr<SceneResourcesObject>& scene_resources,
                           const std::shared_ptr<GameResources>& game_resources);
    std::shared_ptr<Sexy::Font> font(const std::string& id) override;
    std::shared_ptr<Sexy::Image> image(const std::string& name) override;
    std::shared_ptr<popcap::a3d::Animation> animation(const std::string& name) override;
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    std::weak_ptr<GameResources> game_resources_;
    std::weak_ptr<SceneResourcesObject> scene_resources_;
};

// The resources of the named mini-game object of the object's scene.
std::shared_ptr<popcap::mini_games::BaseMiniGameResources>
make_mini_game_scene_resources(const logic::BaseSceneObject& object, const std::string& name);

class KestrelRoadSceneInputHandler;

// The callback of a mini-game scene object: the flags are the host's, cursors go as "set_cursor"
// on the host's action bus, and input gets the common reactions (the exit rectangle, using the
// item in hand at a press or where a drag lets it go, the host's "/not_ready" actions).
class MiniGameCallback : public popcap::mini_games::BaseMiniGameCallback {
public:
    MiniGameCallback(BaseMiniGameSceneObject& host, const std::shared_ptr<void>& alive);
    ~MiniGameCallback() override;

    void set_complete(bool on) override;
    void set_leave(bool on) override;
    void set_ready(bool on) override;
    void set_cursor(const std::string& name) override;
    void play_sound(const std::string& name) override;
    const std::shared_ptr<popcap::mini_games::BaseMiniGameResources>& resources() override { return resources_; }
    popcap::PopCapPropertyHolder* properties() override;
    std::string name() const override;
    bool is_complete() const override;
    bool is_leaving() const override;
    bool is_ready() const override;
    bool design_mode() const override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;

    const math::Point2<int>& exit_position() const { return exit_pos_; }
    const math::Dimensions2<int>& exit_size() const { return exit_dim_; }
    const std::string& exit_cursor() const { return exit_cursor_; }
    const std::string& last_cursor() const { return last_cursor_; }

private:
    BaseMiniGameSceneObject* live() const;
    bool in_exit(const math::Point2<int>& point) const;

    BaseMiniGameSceneObject* host_;
    std::weak_ptr<void> alive_;
    std::shared_ptr<popcap::mini_games::BaseMiniGameResources> resources_;
    std::shared_ptr<KestrelRoadSceneInputHandler> input_handler_;
    math::Point2<int> exit_pos_{0, 0};
    math::Dimensions2<int> exit_dim_{0, 0};
    std::string exit_cursor_;
    std::string last_cursor_;
    math::Point2<int> press_position_{0, 0};                // of the last press, whoever took it
    std::shared_ptr<int> token_ = std::make_shared<int>(0); // alive while the callback is
};

// The callback of a mini-game scene object, for its control.
std::shared_ptr<popcap::mini_games::BaseMiniGameCallback> make_mini_game_callback(BaseMiniGameSceneObject& host,
                                                                                  const std::shared_ptr<void>& alive);

} // namespace tovak::popcap_game::kr_engine

namespace tovak::popcap::mini_games {

class BaseMiniGameControl : public Control {
public:
    using Callback = std::shared_ptr<BaseMiniGameCallback>;
    // Every event is the mini-game's; the callback answers it.
    EventInterest wants_event(const events::Event&) override { return {true, false}; }
    EventResult process_event(const events::Event& e) override
    {
        return callback_ ? callback_->process_event(e) : EventResult{true};
    }
    // Stores the callback and builds the content.
    void set_callback(const Callback& callback)
    {
        callback_ = callback;
        on_callback_set();
    }
    const Callback& callback() const { return callback_; }

protected:
    virtual void on_callback_set() {}
    Callback callback_;
};

// The placeholder of a mini-game without a puzzle of its own: a dimmed screen with the name and
// the buttons "Complete" and "Leave".
class DefaultMiniGameControl : public BaseMiniGameControl {
public:
    explicit DefaultMiniGameControl(const std::string& name);
    ~DefaultMiniGameControl() override;
    const std::string& game_name() const { return game_name_; }
    WinPushButton& complete_button() { return complete_; }
    WinPushButton& leave_button() { return leave_; }
    void draw(Sexy::Graphics& g) override;

protected:
    void on_callback_set() override;

private:
    std::string game_name_;
    WinPushButton complete_;
    WinPushButton leave_;
};

// A lock drawn as a 3-D animation ("open_lock") whose named objects are slots, each taking the
// inventory item of its name; the items' pictures carry the same names. Placing the last item
// completes the mini-game.
class InventoryItemLockMiniGameControl : public BaseMiniGameControl {
public:
    // The lock's state, owned and saved by its scene object and shared with every new lock.
    struct SaveableData {
        std::set<std::string> placed;
        std::set<std::string> slots;

        bool all_placed() const;
        // int32 0, then the two sets (count, then each name as length and bytes). A version above
        // 0 raises IOVersionException; a count beyond the bytes left fails the stream.
        void save(io::OStream& out) const;
        void load(io::IStream& in);
        bool operator==(const SaveableData&) const = default;
    };
    struct ItemData {
        std::shared_ptr<Sexy::Image> image;
    };

    InventoryItemLockMiniGameControl();
    ~InventoryItemLockMiniGameControl() override;

    void set_saveable_data(const std::shared_ptr<SaveableData>& data) { data_ = data; }
    const std::shared_ptr<SaveableData>& saveable_data() const { return data_; }
    // The lock's player; empty when the mini-game has no "open_lock" animation.
    const std::shared_ptr<popcap::a3d::AnimationRender>& player() const { return player_; }
    const std::map<std::string, std::shared_ptr<ItemData>>& items() const { return items_; }
    // Places the item when the point lies on the item's picture drawn over its slot.
    bool place_item(const std::string& name, const math::Point2<int>& point);
    // The lock at the player's time with the placed items on their slots.
    void draw_lock(Sexy::Graphics& g);
    void draw(Sexy::Graphics& g) override { draw_lock(g); }

protected:
    void on_callback_set() override;

private:
    // The slot's position at the player's time, rounded half away from zero.
    bool slot_position(const std::string& name, math::Point2<int>& out) const;

    std::shared_ptr<popcap::a3d::AnimationRender> player_;
    std::shared_ptr<SaveableData> data_;
    std::map<std::string, std::shared_ptr<ItemData>> items_;
};

} // namespace tovak::popcap::mini_games

namespace tovak::popcap_game::kr_engine {

// The inventory's taking out of an item by name, as a lock needs it: the game object that
// implements it (the game's inventory object) is the game's inventory.
class ItemInventory {
public:
    virtual ~ItemInventory() = default;
    virtual void remove_item(const std::string& name) = 0;
};

} // namespace tovak::popcap_game::kr_engine
