#pragma once
// The hint search in one scene, in one search mode: an object of the list of objects to find, an
// inventory item to use on something, an item lying in the scene to take, a container to open first,
// or the scripts' and the scene's own hint actions. The search decides what to hint at and then
// calls one of the makers, which build the hint data; subclasses replace the makers to give the same
// hints another way. A search changes nothing in the game.
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class BaseHintData;
class BaseInventoryGameObject;
class BaseInventorySlotGameObject;
class ContainerSceneObject;
class InventoryItemSceneObject;
class KestrelRoadScene;
class MaterialSceneObject;
class RenderableSceneObject;

// What one search looks for (the values are what callers pass).
using HintSearchMode = int;
namespace hint_modes {
inline constexpr HintSearchMode scene_entries = 0;
inline constexpr HintSearchMode inventory_on_target = 1;
inline constexpr HintSearchMode scripts_and_scene_actions = 3;
inline constexpr HintSearchMode marked_objects = 4;
inline constexpr HintSearchMode useful_items = 5;
inline constexpr HintSearchMode object_in_hand = 6;
inline constexpr HintSearchMode objects_by_name = 7;
inline constexpr HintSearchMode objects_by_contour = 8;
inline constexpr HintSearchMode mini_games_in_containers = 9;
inline constexpr HintSearchMode takeable_items = 10;
inline constexpr HintSearchMode all = 11;
inline constexpr HintSearchMode new_items = 12;
inline constexpr HintSearchMode not_visited_scenes = 13;
inline constexpr HintSearchMode prestart_actions = 14;
inline constexpr HintSearchMode active_mini_games = 15;
} // namespace hint_modes

// Containers to open, outermost first: the first must be opened first, the last holds the object.
using ContainerChain = std::list<std::shared_ptr<ContainerSceneObject>>;

class Hinter {
public:
    using ObjectList = std::vector<std::shared_ptr<MaterialSceneObject>>;
    using Containers = std::vector<std::shared_ptr<ContainerSceneObject>>;

    virtual ~Hinter() = default;
    // The hint data of exactly one maker call, or empty when there is nothing to hint. Without an
    // inventory no item of it is hinted.
    virtual std::shared_ptr<BaseHintData> find_hint(KestrelRoadScene& scene, BaseInventoryGameObject* inventory,
                                                    HintSearchMode mode);

    virtual std::shared_ptr<BaseHintData> make_item_by_name_hint(const std::string& name);
    virtual std::shared_ptr<BaseHintData> make_item_by_contour_hint(const std::string& name);
    virtual std::shared_ptr<BaseHintData> make_take_item_hint(const std::string& name);
    virtual std::shared_ptr<BaseHintData>
    make_inventory_item_on_target_hint(unsigned slot_index, const std::shared_ptr<RenderableSceneObject>& target);
    virtual std::shared_ptr<BaseHintData>
    make_object_in_hand_hint(const std::shared_ptr<RenderableSceneObject>& object,
                             const std::shared_ptr<RenderableSceneObject>& target);
    virtual std::shared_ptr<BaseHintData> make_scene_entry_hint(const std::string& name);
    virtual std::shared_ptr<BaseHintData> make_item_in_container_hint(const ContainerChain& containers,
                                                                      const std::string& name);
    virtual std::shared_ptr<BaseHintData> make_mini_game_in_container_hint(const std::string& container_name,
                                                                           const std::string& script_object_name);
    virtual std::shared_ptr<BaseHintData> make_marked_object_hint(const std::string& name);

    // Can the item lying in the scene be hinted for taking? `chain` receives the containers that hide
    // it. The item's own first update asks it without the look-ahead.
    bool can_hint_take_item(InventoryItemSceneObject& item, const ObjectList& objects, const Containers& containers,
                            const std::shared_ptr<ContainerSceneObject>& open_container, bool look_ahead,
                            ContainerChain& chain);
};

// The look-ahead of the take test asks whether an item lying in the scene would be usable somewhere
// once taken: the inventory's own game object for the item, made for the question and added to the
// game meanwhile. The inventory's library installs the maker; without one the look-ahead says no.
using LookAheadItemMaker =
    std::function<std::shared_ptr<BaseInventorySlotGameObject>(const std::shared_ptr<InventoryItemSceneObject>& item)>;
LookAheadItemMaker set_look_ahead_item_maker(LookAheadItemMaker maker);
// Would the item, once taken, have a target in a scene its actions name (a scene the game holds)?
bool item_has_use_ahead(InventoryItemSceneObject& item);

// Every item lying in a scene asks the take test once, on its first update, and keeps the answer as
// the hintable-at-start flag the search for new items reads.
void install_hint_take_test();

// The item the take test of a target asks about: the name of the inventory item being tried on it,
// which the condition "item_in_hand" takes as the item in hand while it is not empty.
std::string& hint_item_in_hand();
// A target that is an item lying in the scene must be takeable with the item in hand; any other
// target accepts it. The item in hand is what it was before on every way out.
bool target_accepts_item(const RenderableSceneObject& target, const std::string& item);

// No close-up is open, or the named object lies in the open one, at any depth.
// Whether nothing covers the named object: asked of the objects static data of the scene's game (of
// the current game while the scene belongs to none), which lists what is drawn over it; true
// without static data.
bool is_object_uncovered(const KestrelRoadScene& scene, const std::string& name);

bool lies_in_open_container(const Hinter::Containers& containers, const std::shared_ptr<ContainerSceneObject>& open,
                            std::string name);

// The chain of containers, outermost first, that leads to the name; false (the chain as it was) when
// the first container holding it is disabled, hides it initially or cannot open now.
bool find_container_chain(const Hinter::Containers& containers, const std::string& name, ContainerChain& chain);

} // namespace tovak::popcap_game::kr_engine
