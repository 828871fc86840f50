#include "game/logic/ObjectTree.h"

#include "game/logic/GameSession.h"
#include "game/logic/Lock.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace tovak::popcap_game::logic {

namespace {

constexpr uint32_t list_marker = 0xFFFFFFFEu;
constexpr uint32_t min_reference_bytes = 8; // an object key and the key of its count record

template <class Ptr>
void save_object_list(io::OStream& out, const std::vector<Ptr>& objects)
{
    out.write_u32_le(uint32_t(objects.size()));
    for (const Ptr& object : objects)
        io::save_shared_ptr(out, object);
}

// Both look from the back: emptying a container removes its last entry each time, which then costs
// one step rather than a walk over the whole list.
template <class Ptr, class Raw>
auto find_entry(std::vector<Ptr>& objects, const Raw* object)
{
    auto found =
        std::find_if(objects.rbegin(), objects.rend(), [object](const Ptr& entry) { return entry.get() == object; });
    return found == objects.rend() ? objects.end() : std::prev(found.base());
}

// The hooks run while an entry is removed may have moved it.
template <class Ptr>
void erase_entry(std::vector<Ptr>& objects, const Ptr& entry)
{
    auto at = std::find(objects.rbegin(), objects.rend(), entry);
    if (at != objects.rend())
        objects.erase(std::prev(at.base()));
}

// Walks a copy of the list, since the hooks may add or remove entries, and skips the entries an earlier
// hook has already taken out.
template <class Ptr, class Fn>
void for_each_held(const std::vector<Ptr>& objects, Fn&& fn)
{
    const std::vector<Ptr> walk = objects;
    for (const Ptr& object : walk)
        if (object->owner())
            fn(object);
}

// Reads a saved list; entries that fail to load are left out. An object may be in one container
// only, once: a list that names an object twice, or one that another list of the stream already
// holds, is damaged (keeping it would break the removal loops), so the stream fails there.
template <class Ptr>
std::vector<Ptr> load_object_list(io::IStream& in)
{
    const uint32_t count = read_list_count(in, min_reference_bytes);
    std::vector<Ptr> loaded;
    // The count is checked against the bytes left only when the stream knows them.
    if (in.remaining() >= 0)
        loaded.reserve(count);
    std::unordered_set<const void*> seen;
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        Ptr object;
        io::load_shared_ptr(in, object);
        if (!object)
            continue;
        if (object->owner() || !seen.insert(object.get()).second) {
            in.setstate(io::Stream::fail);
            break;
        }
        loaded.push_back(std::move(object));
    }
    return loaded;
}

// Empties a container through its removal (with the hooks). An entry the removal does not take
// (its owner pointer no longer names the container) is dropped, so the loop always ends.
template <class Ptr, class Remove>
void remove_all(std::vector<Ptr>& objects, Remove&& remove)
{
    while (!objects.empty()) {
        const Ptr last = objects.back();
        if (!remove(last.get()) && !objects.empty() && objects.back() == last)
            objects.pop_back();
    }
}

} // namespace

uint32_t read_list_count(io::IStream& in, uint32_t min_entry_bytes)
{
    uint32_t count = 0;
    in.read_u32_le(count);
    if (in.good() && count == list_marker)
        in.read_u32_le(count);
    if (!in.good())
        return 0;
    const int64_t left = in.remaining();
    if (left >= 0 && uint64_t(count) * min_entry_bytes > uint64_t(left)) {
        in.setstate(io::Stream::fail);
        return 0;
    }
    return count;
}

ActionDispatcher& BaseGameObject::actions_dispatcher() const { return owner_->actions_dispatcher(); }
ActionDispatcher& BaseSceneObject::actions_dispatcher() const { return owner_->actions_dispatcher(); }
ActionDispatcher& BaseGame::actions_dispatcher() const { return session_->actions_dispatcher(); }

// Scenes

BaseScene::~BaseScene()
{
    GameLogicLock lock(game_logic_mutex());
    destroying_ = true;
    remove_all(objects_, [this](BaseSceneObject* object) { return remove_object(object); });
}

void BaseScene::save(io::OStream& out) const
{
    out.write_u32_le(0);
    out.write_string(name_);
    save_object_list(out, objects_);
}

void BaseScene::load(io::IStream& in)
{
    GameLogicLock lock(game_logic_mutex());
    uint32_t version = 0;
    in.read_u32_le(version);
    in.read_string(name_);
    for (SceneObjectPtr& object : objects_)
        object->owner_ = nullptr;
    objects_.clear();
    const std::vector<SceneObjectPtr> loaded = load_object_list<SceneObjectPtr>(in);
    objects_ = loaded;
    revision_ = next_objects_revision();
    for (const SceneObjectPtr& object : loaded)
        object->owner_ = this;
    if (attached_)
        for (const SceneObjectPtr& object : loaded) {
            object->attach();
            object_attached(object);
        }
}

void BaseScene::update(float elapsed)
{
    if (!started_) {
        started_ = true;
        start_objects();
    }
    for_each_held(objects_, [elapsed](const SceneObjectPtr& object) { object->update(elapsed); });
}

void BaseScene::start_objects()
{
    for_each_held(objects_, [](const SceneObjectPtr& object) { object->start(); });
}

void BaseScene::attach()
{
    GameLogicLock lock(game_logic_mutex());
    started_ = false;
    attached_ = true;
    for_each_held(objects_, [this](const SceneObjectPtr& object) {
        object->attach();
        object_attached(object);
    });
}

void BaseScene::detach()
{
    GameLogicLock lock(game_logic_mutex());
    for_each_held(objects_, [this](const SceneObjectPtr& object) {
        object->detach();
        object_detached(object);
    });
    started_ = false;
    attached_ = false;
}

void BaseScene::object_attached(const SceneObjectPtr& object)
{
    if (started_)
        object->start();
}

uint64_t BaseScene::next_objects_revision()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void BaseScene::insert_object(const SceneObjectPtr& object, unsigned index)
{
    GameLogicLock lock(game_logic_mutex());
    const SceneObjectPtr keep = object;
    if (object->owner_)
        object->owner_->remove_object(object.get());
    object->owner_ = this;
    const size_t at = std::min<size_t>(index, objects_.size());
    objects_.insert(objects_.begin() + ptrdiff_t(at), object);
    revision_ = next_objects_revision();
    object->added();
    if (attached_)
        object->attach();
    object_inserted(object);
    if (attached_)
        object_attached(object);
}

void BaseScene::add_object(const SceneObjectPtr& object) { insert_object(object, unsigned(objects_.size())); }

SceneObjectPtr BaseScene::remove_object(BaseSceneObject* object)
{
    GameLogicLock lock(game_logic_mutex());
    if (!object || object->owner_ != this)
        return {};
    auto found = find_entry(objects_, object);
    if (found == objects_.end())
        return {};
    const SceneObjectPtr entry = *found;
    object_removing(entry);
    if (attached_) {
        entry->detach();
        object_detached(entry);
    }
    entry->removed();
    entry->owner_ = nullptr;
    erase_entry(objects_, entry);
    revision_ = next_objects_revision();
    return entry;
}

SceneObjectPtr BaseScene::find_object(const BaseSceneObject* object) const
{
    GameLogicLock lock(game_logic_mutex());
    for (const SceneObjectPtr& entry : objects_)
        if (entry.get() == object)
            return entry;
    return {};
}

// Games

BaseGame::~BaseGame()
{
    GameLogicLock lock(game_logic_mutex());
    destroying_ = true;
    remove_all(objects_, [this](BaseGameObject* object) { return remove_game_object(object); });
}

void BaseGame::save(io::OStream& out) const
{
    GameLogicLock lock(game_logic_mutex());
    out.write_u32_le(0);
    save_object_list(out, objects_);
}

void BaseGame::load(io::IStream& in)
{
    GameLogicLock lock(game_logic_mutex());
    remove_all(objects_, [this](BaseGameObject* object) { return remove_game_object(object); });
    uint32_t version = 0;
    in.read_u32_le(version);
    const std::vector<GameObjectPtr> loaded = load_object_list<GameObjectPtr>(in);
    objects_ = loaded;
    for (const GameObjectPtr& object : loaded) {
        object->owner_ = this;
        if (session_)
            object->attach();
    }
}

void BaseGame::attach()
{
    GameLogicLock lock(game_logic_mutex());
    for_each_held(objects_, [](const GameObjectPtr& object) { object->attach(); });
}

void BaseGame::detach()
{
    GameLogicLock lock(game_logic_mutex());
    for_each_held(objects_, [](const GameObjectPtr& object) { object->detach(); });
}

void BaseGame::add_game_object(const GameObjectPtr& object)
{
    GameLogicLock lock(game_logic_mutex());
    const GameObjectPtr keep = object;
    if (object->owner_)
        object->owner_->remove_game_object(object.get());
    object->owner_ = this;
    objects_.push_back(object);
    object->added();
    if (session_)
        object->attach();
    object_appended(object);
}

GameObjectPtr BaseGame::remove_game_object(BaseGameObject* object)
{
    GameLogicLock lock(game_logic_mutex());
    if (!object || object->owner_ != this)
        return {};
    auto found = find_entry(objects_, object);
    if (found == objects_.end())
        return {};
    const GameObjectPtr entry = *found;
    object_removing(entry);
    if (session_)
        entry->detach();
    entry->removed();
    entry->owner_ = nullptr;
    erase_entry(objects_, entry);
    return entry;
}

void BaseGame::update(float elapsed)
{
    if (update_counter_.load() < 0)
        return;
    GameLogicLock lock(game_logic_mutex());
    const std::vector<GameObjectPtr> walk = objects_;
    for (const GameObjectPtr& object : walk)
        if (object->owner_ == this)
            object->update(elapsed);
    on_update(elapsed);
}

} // namespace tovak::popcap_game::logic
