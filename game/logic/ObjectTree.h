#pragma once
// The tree of a running game: a game holds game objects, some of them scenes, and every scene holds
// scene objects. Containers own their objects through shared pointers; the owner pointers upwards
// never own. Every insertion, removal, attachment and detachment runs its hooks in a fixed order.
#include "tovak/io/Object.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::logic {

class ActionDispatcher;
class BaseGame;
class BaseGameSession;
class BaseScene;

class BaseObject : public io::Object {
public:
    void save(io::OStream& out) const override = 0;
    void load(io::IStream& in) override = 0;
};

class BaseGameObject : public BaseObject {
public:
    virtual void update(float elapsed) { (void)elapsed; }
    virtual void added() {}
    virtual void removed() {}
    virtual void attach() {}
    virtual void detach() {}

    BaseGame* owner() const { return owner_; }
    ActionDispatcher& actions_dispatcher() const; // only while in an attached game

private:
    friend class BaseGame;
    BaseGame* owner_ = nullptr;
};

class BaseSceneObject : public BaseObject {
public:
    virtual void start() {}
    virtual void update(float elapsed) { (void)elapsed; }
    virtual void added() {}
    virtual void removed() {}
    virtual void attach() {}
    virtual void detach() {}

    BaseScene* owner() const { return owner_; }
    ActionDispatcher& actions_dispatcher() const; // only while in an attached scene of an attached game

private:
    friend class BaseScene;
    BaseScene* owner_ = nullptr;
};

using SceneObjectPtr = std::shared_ptr<BaseSceneObject>;
using GameObjectPtr = std::shared_ptr<BaseGameObject>;

class BaseScene : public BaseGameObject {
public:
    BaseScene() = default;
    explicit BaseScene(std::string name) : name_(std::move(name)) {}
    ~BaseScene() override; // removes every object, detaching it first while attached

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    void update(float elapsed) override;
    void added() override { started_ = false; }
    void removed() override { started_ = false; }
    void attach() override;
    void detach() override;
    virtual void start_objects();
    virtual void object_inserted(const SceneObjectPtr& object) { (void)object; }
    virtual void object_removing(const SceneObjectPtr& object) { (void)object; }
    virtual void object_attached(const SceneObjectPtr& object);
    virtual void object_detached(const SceneObjectPtr& object) { (void)object; }

    void insert_object(const SceneObjectPtr& object, unsigned index);
    void add_object(const SceneObjectPtr& object);
    SceneObjectPtr remove_object(BaseSceneObject* object);
    size_t objects_count() const { return objects_.size(); }
    const SceneObjectPtr& object_at(unsigned index) const { return objects_.at(index); }
    SceneObjectPtr find_object(const BaseSceneObject* object) const;
    // A number that changes whenever an object is inserted, removed or loaded, drawn from one
    // sequence for every scene: lookups kept over the objects are good while it stays the same.
    uint64_t objects_revision() const { return revision_; }

    const std::string& name() const { return name_; }
    bool is_started() const { return started_; }
    bool is_attached() const { return attached_; }

private:
    std::string name_;
    std::vector<SceneObjectPtr> objects_;
    uint64_t revision_ = next_objects_revision();
    bool started_ = false;
    bool attached_ = false;
    bool destroying_ = false;

    static uint64_t next_objects_revision();
};

class BaseGame : public io::Object {
public:
    BaseGame() = default;
    BaseGame(const BaseGame&) = delete;
    BaseGame& operator=(const BaseGame&) = delete;
    ~BaseGame() override; // removes every game object

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    virtual void on_update(float elapsed) { (void)elapsed; }
    virtual void object_appended(const GameObjectPtr& object) { (void)object; }
    virtual void object_removing(const GameObjectPtr& object) { (void)object; }
    virtual void attach();
    virtual void detach();
    // Whether leaving the game (for the main menu, or by closing the window) saves it; a game that
    // never saves itself (a replay from the bonus content) only goes.
    virtual bool saved_on_leaving() const { return true; }

    void add_game_object(const GameObjectPtr& object);
    GameObjectPtr remove_game_object(BaseGameObject* object);
    size_t game_objects_count() const { return objects_.size(); }
    const GameObjectPtr& game_object_at(unsigned index) const { return objects_.at(index); }

    void update(float elapsed);
    void enable_update(bool enable) { update_counter_ += enable ? 1 : -1; }
    void disable_update() { --update_counter_; }
    bool is_update_enabled() const { return update_counter_.load() >= 0; }

    BaseGameSession* session() const { return session_; }
    ActionDispatcher& actions_dispatcher() const;

private:
    friend class BaseGameSession;
    BaseGameSession* session_ = nullptr;
    std::vector<GameObjectPtr> objects_;
    std::atomic<int32_t> update_counter_{0};
    bool destroying_ = false;
};

// Reads a list count: a word of 0xFFFFFFFE announces the real count after it. The count is refused
// (the stream fails, 0 is answered) when the bytes left cannot hold that many entries of at least
// min_entry_bytes.
uint32_t read_list_count(io::IStream& in, uint32_t min_entry_bytes);

} // namespace tovak::popcap_game::logic
