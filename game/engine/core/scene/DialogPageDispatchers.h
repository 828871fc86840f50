#pragma once
// The dispatchers of the dialogs a scene shows: the scene's one runs the pages' actions on the scene
// and tests their conditions there; the inventory item's one also hands an item to the player once,
// as the dialog moves on to its last page; the compound item's one takes the used part away first.
// A dispatcher whose scene is gone runs nothing and hands nothing out.
#include "game/gui/base/dialogs/DialogPageActionDispatcher.h"

#include <functional>
#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

class KestrelRoadScene;

class DialogPageSceneActionDispatcher : public gui::DialogPageActionDispatcher {
public:
    DialogPageSceneActionDispatcher() = default;
    explicit DialogPageSceneActionDispatcher(const std::shared_ptr<KestrelRoadScene>& scene) : scene_(scene) {}

    // A 0, then the scene as a shared reference of the stream.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::DialogPageSceneActionDispatcher";
    }
    void run_actions(const ActionList& actions) override;
    bool check_conditions(const std::string& path) override;
    std::shared_ptr<KestrelRoadScene> scene() const { return scene_.lock(); }

    // What the dispatchers ask of the action runtime above the engine core: running a list on a
    // scene, and testing a conditions record there.
    struct Hooks {
        std::function<void(const ActionList&, KestrelRoadScene&)> run_actions;
        std::function<bool(const NamedProperties&, KestrelRoadScene&)> test_active_conditions;
    };
    static void set_hooks(Hooks hooks);

protected:
    // False (logged) when the scene is gone.
    bool run_on_scene(const ActionList& actions);

private:
    std::weak_ptr<KestrelRoadScene> scene_;
};

class DialogPageInventoryItemActionDispatcher : public DialogPageSceneActionDispatcher {
public:
    DialogPageInventoryItemActionDispatcher() = default;
    DialogPageInventoryItemActionDispatcher(const std::shared_ptr<KestrelRoadScene>& scene, std::string item)
        : DialogPageSceneActionDispatcher(scene), item_(std::move(item))
    {}
    // The scene dispatcher's record, the item name and the taken byte.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::DialogPageInventoryItemActionDispatcher";
    }
    void run_actions(const ActionList& actions) override;
    // Fires "take_inventory_item_from_dialog" with the item name.
    virtual void take_item();
    const std::string& item_name() const { return item_; }
    bool taken() const { return taken_; }

private:
    std::string item_;
    bool taken_ = false;
};

class DialogPageCompoundInventoryItemActionDispatcher : public DialogPageInventoryItemActionDispatcher {
public:
    DialogPageCompoundInventoryItemActionDispatcher() = default;
    DialogPageCompoundInventoryItemActionDispatcher(const std::shared_ptr<KestrelRoadScene>& scene, std::string item,
                                                    std::string first_extra, std::string used_part)
        : DialogPageInventoryItemActionDispatcher(scene, std::move(item)), first_extra_(std::move(first_extra)),
          used_part_(std::move(used_part))
    {}
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::DialogPageCompoundInventoryItemActionDispatcher";
    }
    // Takes one item named by the used part out of the inventory first.
    void take_item() override;
    const std::string& first_extra_name() const { return first_extra_; }
    const std::string& used_part() const { return used_part_; }

private:
    std::string first_extra_;
    std::string used_part_;
};

} // namespace tovak::popcap_game::kr_engine
