/*
 * Turns a found hint into something on the screen and into one line of text. Every kind offers
 * execute, which acts on the scene, and describe, which words the hint. Named objects are shown by
 * running "hint_object" actions, while markers go straight to the game's hint object, so those
 * kinds return false when the game has none. The result of execute matters to callers: false
 * covers both a hint that showed nothing and one that only pointed at a container to open first.
 * Kinds for goals in other scenes show nothing and return true.
 */
#include "game/engine/hints/HintData.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"

#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/hints/HintRenderables.h"
#include "game/engine/hints/InventorySlotUpdatePositionController.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"

#include "resources/NamedProperties.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// Runs "hint_object" on the object's name: the hint object shows its marker there.
void point_at(KestrelRoadScene& scene, const std::string& name)
{
    auto record = std::make_shared<NamedProperties>(BasicStrDup("hint_object"));
    record->set_text(BasicStrDup("name"), name);
    record->set_text(BasicStrDup("infinite"), "false");
    scene.execute_action_options({record}, nullptr);
}

// The last object of the slot counts as its top. A slot out of range, such as the default index
// -1, or an empty slot gives an empty string, which callers take as "no item known".
std::string top_item(const BaseInventoryGameObject& inventory, int32_t slot)
{
    if (slot < 0 || size_t(slot) >= inventory.slots_count())
        return {};
    const unsigned size = inventory.slot_size(unsigned(slot));
    return size == 0 ? std::string() : inventory.slot_object(unsigned(slot), size - 1)->item_name().str();
}

// The star flying from one point to another, with the half-size animation at its start.
std::shared_ptr<Ferrowick3DoubleHintRenderable> make_marker(const logic::BaseGame& game)
{
    auto marker = std::make_shared<Ferrowick3DoubleHintRenderable>();
    if (game.session() && game.session()->resources())
        marker->load_animations(*game.session()->resources());
    return marker;
}

// Each link from object to scene to game may be null; the first null one ends the walk with null.
logic::BaseGame* game_of(const RenderableSceneObject* object)
{
    return object && object->owner() ? object->owner()->owner() : nullptr;
}

std::string name_or(const std::shared_ptr<RenderableSceneObject>& object, const char* missing)
{
    return object ? object->name() : std::string(missing);
}

// The names inherited from SimpleHintData play no part here: both overrides work from the markers
// and the text alone.
class HintRenderableHintData : public SimpleHintData {
public:
    HintRenderableHintData(std::string text, std::vector<std::shared_ptr<BaseHintRenderable>> markers)
        : text_(std::move(text)), markers_(std::move(markers))
    {}
    bool execute(KestrelRoadScene& scene) override
    {
        logic::BaseGame* game = scene.owner();
        const auto hint = game ? find_game_object<BaseHintGameObject>(*game) : nullptr;
        if (!hint)
            return false;
        bool handed = false;
        for (const auto& marker : markers_)
            if (marker) {
                hint->show_hint_renderable(marker, 1, false, false);
                handed = true;
            }
        // The sound plays once after all the markers, not once per marker, and not at all when
        // every marker was null.
        if (handed)
            scene.play_sound("hint_exits", true); // the common sound
        return handed;
    }
    std::string describe() override { return text_; }

private:
    std::string text_;
    std::vector<std::shared_ptr<BaseHintRenderable>> markers_;
};

// A goal in another scene: nothing is shown here.
class OtherSceneHintData : public BaseHintData {
public:
    explicit OtherSceneHintData(std::string text) : text_(std::move(text)) {}
    bool execute(KestrelRoadScene&) override { return true; }
    std::string describe() override { return text_; }

private:
    std::string text_;
};

class EmptyHintData : public OtherSceneHintData {
public:
    EmptyHintData() : OtherSceneHintData("not_visited_scene") {}
};

class PrestartActionsHintData : public OtherSceneHintData {
public:
    PrestartActionsHintData() : OtherSceneHintData("prestart_actions") {}
};

// The name is wrapped for the description, so "safe" reads "minigame(safe)".
class ActiveMiniGameInOtherSceneHintData : public OtherSceneHintData {
public:
    explicit ActiveMiniGameInOtherSceneHintData(const std::string& name) : OtherSceneHintData("minigame(" + name + ")")
    {}
};

} // namespace

// Each name gets its own action run, so several objects are pointed at by one hint. Without names
// nothing runs and the result is false.
bool SimpleHintData::execute(KestrelRoadScene& scene)
{
    for (const auto& name : names_)
        point_at(scene, name);
    return !names_.empty();
}

std::string SimpleHintData::describe()
{
    std::string text;
    for (const auto& name : names_)
        text += (text.empty() ? "" : "; ") + name;
    return text;
}

// Only the first name appears in the text; without names the text is empty even when a script
// object name is set.
std::string MiniGameInContainerHintData::describe()
{
    return names().empty() ? std::string() : names().front() + " [" + script_object_name_ + "]";
}

// Walks the chain from the outside in and stops at the first closed container. With box open and
// chest closed in "box -> chest -> [key]", it points at chest and returns false; once both are
// open it points at key and returns true.
bool ItemInContainerHintData::execute(KestrelRoadScene& scene)
{
    for (const auto& name : containers_) {
        const auto container = find_scene_object<ContainerSceneObject>(scene, name);
        // A container not found in the scene ends the walk, and the object itself is pointed at as
        // if the way were open.
        if (!container)
            break;
        if (!container->is_open()) {
            point_at(scene, name);
            return false;
        }
    }
    point_at(scene, name_);
    return true;
}

std::string ItemInContainerHintData::describe()
{
    std::string text;
    for (const auto& container : containers_)
        text += container + " -> ";
    return text + "[" + name_ + "]";
}

bool DispatchActionsHintData::execute(KestrelRoadScene& scene)
{
    if (actions_.empty())
        return false;
    scene.execute_action_options(ActionList(actions_.begin(), actions_.end()), nullptr);
    return true;
}

std::shared_ptr<BaseHintData> make_hint_renderable_hint_data(std::string text,
                                                             std::vector<std::shared_ptr<BaseHintRenderable>> markers)
{
    return std::make_shared<HintRenderableHintData>(std::move(text), std::move(markers));
}

std::shared_ptr<BaseHintData> make_empty_hint_data() { return std::make_shared<EmptyHintData>(); }

std::shared_ptr<BaseHintData> make_prestart_actions_hint_data() { return std::make_shared<PrestartActionsHintData>(); }

std::shared_ptr<BaseHintData> make_active_mini_game_hint_data(std::string name)
{
    return std::make_shared<ActiveMiniGameInOtherSceneHintData>(name);
}

// A closed container as target comes first: the player must open it before an item can be used on
// it, so only the container is pointed at and the result is false. This step needs neither the
// inventory nor the hint object.
bool InventoryItemOnTargetHintData::execute(KestrelRoadScene& scene)
{
    if (auto* container = dynamic_cast<ContainerSceneObject*>(target_.get()); container && !container->is_open()) {
        point_at(scene, container->name());
        return false;
    }
    logic::BaseGame* game = scene.owner();
    const auto hint = game ? find_game_object<BaseHintGameObject>(*game) : nullptr;
    const auto inventory = game ? find_game_object<BaseInventoryGameObject>(*game) : nullptr;
    if (!inventory || !target_)
        return false;
    // The inventory gets a local copy of the index, so slot_index_ keeps its value for the lookups
    // that follow.
    int place = slot_index_;
    inventory->make_slot_visible(place);
    // The name is stored before the check for the hint object, so describe can use it even when no
    // marker could be shown.
    item_name_ = top_item(*inventory, slot_index_);
    if (!hint)
        return false;
    // The marker starts on the item's cell of the panel, follows it, and points at the target.
    auto marker = std::make_shared<Ferrowick3DoubleHintRenderable>();
    const math::Point2<int> aim = object_hint_screen_point(*target_);
    marker->set_target_position(aim);
    auto follower = std::make_shared<InventorySlotUpdatePositionController>(marker, inventory, item_name_);
    // One update is made by hand before the marker is handed over, so its place on the panel does
    // not wait for the first controller step.
    follower->update();
    if (game->session() && game->session()->resources())
        marker->load_animations(*game->session()->resources());
    marker->add_controller(follower);
    hint->show_hint_renderable(marker, 1, true, true);
    return true;
}

// Can be called before execute: the item's name is then looked up through the target's scene and
// game, and kept. With slot item key and target door the text is "key -> door"; with no item found
// it is "<unknown_item> -> door".
std::string InventoryItemOnTargetHintData::describe()
{
    if (item_name_.empty())
        if (logic::BaseGame* game = game_of(target_.get()))
            if (const auto inventory = find_game_object<BaseInventoryGameObject>(*game))
                item_name_ = top_item(*inventory, slot_index_);
    return (item_name_.empty() ? std::string("<unknown_item>") : item_name_) + " -> " +
           name_or(target_, "<unknown_target>");
}

// Needs the hint object and both scene objects; with one missing nothing is shown. Both ends are
// read once here, so the marker keeps these points if the objects move later.
bool UseObjectInHandHintData::execute(KestrelRoadScene& scene)
{
    logic::BaseGame* game = scene.owner();
    const auto hint = game ? find_game_object<BaseHintGameObject>(*game) : nullptr;
    if (!hint || !object_ || !target_)
        return false;
    auto marker = make_marker(*game);
    const math::Point2<int> from = object_hint_screen_point(*object_);
    const math::Point2<int> aim = object_hint_screen_point(*target_);
    marker->set_start_position(float(from.x()), float(from.y()));
    marker->set_target_position(float(aim.x()), float(aim.y()));
    hint->show_hint_renderable(marker, 1, false, true);
    return true;
}

std::string UseObjectInHandHintData::describe()
{
    return name_or(object_, "<unknown_object>") + " -> " + name_or(target_, "<unknown_target>");
}

} // namespace tovak::popcap_game::kr_engine
