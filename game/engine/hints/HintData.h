#pragma once
// Hint data: a hint the engine has found, which describes itself in one line and is carried out in a
// scene. The hinter's makers build it; the kinds: objects to point at, a chain of containers to open
// to reach an object, actions to run, an inventory item to use on a target (a marker from its slot),
// an object in hand to use on a target, markers of exits, and the goals that lie in other scenes.
// Markers go to the game's hint object, which shows them.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game {
class NamedProperties;
}

namespace tovak::popcap_game::kr_engine {

class BaseHintRenderable;
class KestrelRoadScene;
class RenderableSceneObject;

class BaseHintData {
public:
    virtual ~BaseHintData() = default;
    // True when the hint itself was shown, false when only a step before it was pointed at.
    virtual bool execute(KestrelRoadScene& scene) = 0;
    virtual std::string describe() = 0;
};

// Points at each of its objects, in order.
class SimpleHintData : public BaseHintData {
public:
    void add_name(std::string name) { names_.push_back(std::move(name)); }
    const std::vector<std::string>& names() const { return names_; }

    bool execute(KestrelRoadScene& scene) override; // true when there was a name
    std::string describe() override;                // "a; b"

private:
    std::vector<std::string> names_;
};

// A container whose opening starts a scripted mini-game: points at the container.
class MiniGameInContainerHintData : public SimpleHintData {
public:
    void set_script_object_name(std::string name) { script_object_name_ = std::move(name); }
    const std::string& script_object_name() const { return script_object_name_; }

    std::string describe() override; // "box [mg]"

private:
    std::string script_object_name_;
};

// The containers to open, outermost first, to reach the object: points at the first closed one.
class ItemInContainerHintData : public BaseHintData {
public:
    void set_containers(std::list<std::string> containers) { containers_ = std::move(containers); }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::list<std::string>& containers() const { return containers_; }
    const std::string& name() const { return name_; }

    // False when it pointed at a closed container on the way.
    bool execute(KestrelRoadScene& scene) override;
    std::string describe() override; // "box -> chest -> [key]"

private:
    std::list<std::string> containers_;
    std::string name_;
};

// Actions the scene runs (the scene's own hint actions, or what the scripts show their own way).
class DispatchActionsHintData : public BaseHintData {
public:
    using Actions = std::list<std::shared_ptr<NamedProperties>>;
    void set_actions(Actions actions) { actions_ = std::move(actions); }
    void set_name(std::string name) { name_ = std::move(name); }
    const Actions& actions() const { return actions_; }
    const std::string& name() const { return name_; }

    bool execute(KestrelRoadScene& scene) override; // true when there were actions
    std::string describe() override { return name_; }

private:
    Actions actions_;
    std::string name_;
};

// Use the item of an inventory slot on a target: a marker from the slot to the target, or a pointer
// at the target while it is a closed container.
class InventoryItemOnTargetHintData : public BaseHintData {
public:
    void set_slot_index(int32_t index) { slot_index_ = index; }
    void set_target(std::shared_ptr<RenderableSceneObject> target) { target_ = std::move(target); }
    int32_t slot_index() const { return slot_index_; }
    const std::shared_ptr<RenderableSceneObject>& target() const { return target_; }
    // The slot's item, as "describe" and "execute" found it (empty until then).
    const std::string& item_name() const { return item_name_; }

    bool execute(KestrelRoadScene& scene) override;
    std::string describe() override; // "item -> target"

private:
    int32_t slot_index_ = -1;
    std::shared_ptr<RenderableSceneObject> target_;
    std::string item_name_;
};

// Use the object in hand on a target: a marker from the one to the other.
class UseObjectInHandHintData : public BaseHintData {
public:
    void set_object(std::shared_ptr<RenderableSceneObject> object) { object_ = std::move(object); }
    void set_target(std::shared_ptr<RenderableSceneObject> target) { target_ = std::move(target); }
    const std::shared_ptr<RenderableSceneObject>& object() const { return object_; }
    const std::shared_ptr<RenderableSceneObject>& target() const { return target_; }

    bool execute(KestrelRoadScene& scene) override;
    std::string describe() override; // "object -> target"

private:
    std::shared_ptr<RenderableSceneObject> object_;
    std::shared_ptr<RenderableSceneObject> target_;
};

// The kinds the search in other scenes makes. Markers (of exits): handed to the hint object, then
// the sound "hint_exits"; described by the text.
std::shared_ptr<BaseHintData> make_hint_renderable_hint_data(std::string text,
                                                             std::vector<std::shared_ptr<BaseHintRenderable>> markers);
// Goals in other scenes, which show nothing here: a scene not visited yet, prestart actions, an
// active mini-game.
std::shared_ptr<BaseHintData> make_empty_hint_data();
std::shared_ptr<BaseHintData> make_prestart_actions_hint_data();
std::shared_ptr<BaseHintData> make_active_mini_game_hint_data(std::string name);

} // namespace tovak::popcap_game::kr_engine
