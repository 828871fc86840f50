#pragma once
// Least forms of the mini-game framework's pieces until its own land: the base control with its
// callback, the callback through which a control talks to its scene object, the default
// mini-game's control (two buttons, "Complete" and "Leave") and the lock into which inventory
// items are placed. They hold state and report; they draw nothing of their own.
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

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
    virtual const std::shared_ptr<popcap::mini_games::BaseMiniGameResources>& resources() const { return resources_; }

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
    std::shared_ptr<popcap::mini_games::BaseMiniGameResources> resources_;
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
        on_callback_set();
    }
    const Callback& callback() const { return callback_; }

protected:
    virtual void on_callback_set() {}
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
    void on_callback_set() override { buttons_ = {"Complete", "Leave"}; }

private:
    std::string game_name_;
    std::vector<std::string> buttons_;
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

// Least form of the inventory's taking out of an item by name, until the inventory object lands:
// the game object that implements it is the game's inventory.
class ItemInventory {
public:
    virtual ~ItemInventory() = default;
    virtual void remove_item(const std::string& name) = 0;
};

} // namespace tovak::popcap_game::kr_engine
