/*
 * Ties class names to the strings that saved data knows them by, and registers this library's own
 * classes under those strings while static objects are being constructed. The table only
 * describes: a row makes no factory by itself. The class list below it does, each entry finding
 * its row by the class's spelled name and building its keys from that row. A current and a legacy
 * key lead to factories of the same class, so data stored under either is created as the same
 * type. All current-key factories are constructed before the vector whose initialiser makes the
 * legacy ones.
 */
#include "game/engine/core/game/ClassFactories.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"

#include "game/engine/base/data/DialogResources.h"
#include "game/engine/base/data/ItemsByType.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/Ferrowick3InputHandler.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/DialogPageDispatchers.h"
#include "game/engine/core/scene/Ferrowick3Scene.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"

#include "game/logic/GameObjects.h"

#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

using enum LegacyKeyGroup;

// Being constexpr, the table is ready before any dynamic initialiser runs, which matters because
// factories look up their rows while static objects are still being constructed, in whatever order
// the sources come. A name goes into the keys unchanged, so editing one changes them, and data
// stored under the old key no longer finds its factory. That is also why the two
// LuaRenderableSceneObject rows carry their full template argument. The group chooses the older
// namespace: ScriptSceneObject, in kestrel_road, has two keys, while MovieSceneObject, with none,
// has just the current one.
constexpr ClassFactoryRow rows[] = {
    {"BotPlayerGameObject", none},
    {"KRGameDifficultRules", kestrel_road},
    {"KestrelRoadGame", kestrel_road},
    {"GameStatProfileObject", none},
    {"GuideUnlockedScenesProfileObject", kestrel_road},
    {"DifficultHolderProfileObject", none},
    {"KestrelRoadScene", kestrel_road},
    {"TasksGameObject", kestrel_road},
    {"SceneTasksGameObject", none},
    {"InventoryGameObject", kestrel_road},
    {"InventoryItemGameObject", kestrel_road},
    {"GlobalInventoryItemGameObject", kestrel_road},
    {"InventoryItemsByTypeGameObject", kestrel_road},
    {"GuideGameObject", kestrel_road},
    {"HintGameObject", kestrel_road},
    {"InfoGameObject", kestrel_road},
    {"DiaryGameObject", kestrel_road},
    {"GlobalMapGameObject", none},
    {"InventoryItemTaskGameObject", kestrel_road},
    {"SceneExitsShineGameObject", kestrel_road},
    {"ZoomedContentFactory", kestrel_road},
    {"ScriptSceneObject", kestrel_road},
    {"LuaScriptSceneObject", kestrel_road},
    {"KRSceneObject", kestrel_road},
    {"TouchModeGameObject", none},
    {"RenderableSceneObject", kestrel_road},
    {"LuaRenderableSceneObject<class tovak::popcap_game::kr_engine::RenderableSceneObject>", none},
    {"LuaRenderableSceneObject<class tovak::popcap_game::kr_engine::MaterialSceneObject>", none},
    {"MovieSceneObject", none},
    {"PhantomOwnerSceneObject", kestrel_road},
    {"MaterialSceneObject", kestrel_road},
    {"TextSceneObject", kestrel_road},
    {"CirclesSceneObject", kestrel_road},
    {"ObjectInHandSceneObject", kestrel_road},
    {"ButtonSceneObject", kestrel_road},
    {"ContainerSceneObject", kestrel_road},
    {"ClickNotifyMaterialSceneObject", kestrel_road},
    {"ZoomSceneFaderSceneObject", none},
    {"ContainerFaderSceneObject", kestrel_road},
    {"ContainerFrameSceneObject", kestrel_road},
    {"TakeableSceneObject", kestrel_road},
    {"ItemByNameSceneObject", kestrel_road},
    {"ItemByTypeSceneObject", kestrel_road},
    {"ItemByContourSceneObject", kestrel_road},
    {"MultiItemByNameSceneObject", kestrel_road},
    {"InventoryItemSceneObject", kestrel_road},
    {"GlobalInventoryItemSceneObject", kestrel_road},
    {"UltraVioletSceneObject", kestrel_road},
    {"DarknessSceneObject", kestrel_road},
    {"LanternSceneObject", kestrel_road},
    {"UltraVioletLanternSceneObject", kestrel_road},
    {"DynamicSceneObject", kestrel_road},
    {"TriggerSceneObject", kestrel_road},
    {"BlinksSceneObject", kestrel_road},
    {"ItemsByNameGroupManagerSceneObject", kestrel_road},
    {"KeyHolderSceneObject", kestrel_road},
    {"SoundsSceneObject", kestrel_road},
    {"ClickPenaltySceneObject", kestrel_road},
    {"NecessaryObjectsByNameSceneObject", kestrel_road},
    {"NecessaryObjectsByTypeSceneObject", kestrel_road},
    {"NecessaryObjectsByContourSceneObject", kestrel_road},
    {"CompleteConditionSceneObject", kestrel_road},
    {"KestrelRoadSceneInputHandler", kestrel_road},
    {"MovieInputHandler", none},
    {"ItemsByType", kestrel_road},
    {"SceneResourcesObject", kestrel_road},
    {"DialogPageSceneActionDispatcher", kestrel_road},
    {"DialogPageInventoryItemActionDispatcher", kestrel_road},
    {"DialogPageCompoundInventoryItemActionDispatcher", none},
    {"DialogResources", kestrel_road},
    {"BaseMiniGameSceneObject", kestrel_road},
    {"InventoryItemLockMiniGameSceneObject", kestrel_road},
    {"DefaultMiniGameSceneObject", kestrel_road},
    {"PasswordHolderSceneObject", kestrel_road},
    {"Ferrowick3Game", ferrowick_3},
    {"Ferrowick3InventoryGameObject", ferrowick_3},
    {"Ferrowick3HintGameObject", ferrowick_3},
    {"Ferrowick3Scene", ferrowick_3},
    {"Ferrowick3InputHandler", ferrowick_3},
    {"Ferrowick3NecessaryObjectsByNameSceneObject", ferrowick_3},
};

// The classes this library registers, in the table's order (the others register where they live: the
// bot in the developer tools).
#define VELMORA_ENGINE_CLASSES(X)                                                                                      \
    X(KestrelRoadGame)                                                                                                 \
    X(KestrelRoadScene)                                                                                                \
    X(KestrelRoadSceneInputHandler)                                                                                    \
    X(ItemsByType)                                                                                                     \
    X(SceneResourcesObject)                                                                                            \
    X(Ferrowick3Game)                                                                                                  \
    X(Ferrowick3Scene)                                                                                                 \
    X(Ferrowick3InputHandler)                                                                                          \
    X(DialogPageSceneActionDispatcher)                                                                                 \
    X(DialogPageInventoryItemActionDispatcher)                                                                         \
    X(DialogPageCompoundInventoryItemActionDispatcher)                                                                 \
    X(DialogResources)                                                                                                 \
    X(ScriptSceneObject)                                                                                               \
    X(LuaScriptSceneObject)

// Current keys first, then the legacy keys, in this one source.
VELMORA_CLASS_FACTORIES(VELMORA_ENGINE_CLASSES)
#undef VELMORA_ENGINE_CLASSES

} // namespace

// The span views the static table itself, so it stays valid for the whole run and callers need not
// copy the rows.
std::span<const ClassFactoryRow> class_factory_table() { return rows; }

// The factory macros call this with the class name turned into text, so the spelling in a class
// list must equal the row's name exactly, case included and without a namespace. The name must not
// be null, since it is compared as a string view. The reference points into the static table and
// may be kept.
const ClassFactoryRow& class_factory_row(const char* name)
{
    // A plain scan from the top is enough, as the macros look a row up only while registering; if
    // a name stood twice, the first row would win.
    for (const ClassFactoryRow& row : rows)
        if (std::string_view(row.name) == name)
            return row;
    // In a factory's static initialiser nothing can catch this, so a class listed without a row
    // ends the program at start-up instead of leaving saves that cannot be loaded later.
    throw std::logic_error(std::string("no class factory row for ") + name);
}

// For KestrelRoadGame this gives "class tovak::popcap_game::kr_engine::KestrelRoadGame". The
// leading "class " is part of the key, and a lookup without it finds nothing.
std::string current_key(const ClassFactoryRow& row)
{
    return std::string("class tovak::popcap_game::kr_engine::") + row.name;
}

// The group replaces the namespace and keeps the name: KestrelRoadScene becomes "class
// tovak::kestrel_road::KestrelRoadScene", and Ferrowick3Scene becomes "class
// tovak::popcap_game::ferrowick_3::Ferrowick3Scene". A class whose name itself differed in old
// data could not be expressed by a row.
std::string legacy_key(const ClassFactoryRow& row)
{
    // Each enumerator has its case and there is no default, so a compiler that checks switches can
    // point here when a group is added.
    switch (row.group) {
    case LegacyKeyGroup::kestrel_road: return std::string("class tovak::kestrel_road::") + row.name;
    case LegacyKeyGroup::ferrowick_3: return std::string("class tovak::popcap_game::ferrowick_3::") + row.name;
    case LegacyKeyGroup::none: break;
    }
    // The empty string is the signal VELMORA_LEGACY_KEY_FACTORY tests for:
    // DialogPageCompoundInventoryItemActionDispatcher, for one, gets no second factory and adds
    // nothing to the vector.
    return {};
}

} // namespace tovak::popcap_game::kr_engine

// The marker by which every link of the engine core takes this file.
extern "C" const int velmora_engine_core_class_factories = 1;
