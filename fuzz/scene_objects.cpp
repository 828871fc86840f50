// The saved forms of the scene objects (the visible object, the clickable one, the click-notify
// object, the zoom scene's veil, the takeable objects and items, the marks, the groups, triggers and
// the completion condition, the container with its fader and frame, the phantom owner, the object in
// hand, the circles, the two mini-game kinds, the password holder, the list by contour, the blinks,
// the ambient sounds, the lantern switches, darkness and ultraviolet pictures, the script object, the
// item found by contour, the multi item, the list of objects to find by name, the script-made
// objects and the movie), as a saved game holds them:
// the first byte picks the class.
// What reads back cleanly is written again, and that form must read back to itself.
#include "FuzzSupport.h"

#include "game/engine/objects/BlinksSceneObject.h"
#include "game/engine/objects/CirclesSceneObject.h"
#include "game/engine/objects/ClickNotifyMaterialSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/LanternSceneObjects.h"
#include "game/engine/objects/LuaRenderableSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/MiniGameSceneObjects.h"
#include "game/engine/objects/MovieSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/ObjectInHandSceneObject.h"
#include "game/engine/objects/PasswordHolderSceneObject.h"
#include "game/engine/objects/PhantomOwnerSceneObject.h"
#include "game/engine/objects/SceneHelperObjects.h"
#include "game/engine/objects/SceneMarkObjects.h"
#include "game/engine/objects/SoundsSceneObject.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/objects/TriggerSceneObject.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using namespace tovak::popcap_game::kr_engine;

std::unique_ptr<tovak::io::Object> make(uint8_t kind)
{
    switch (kind % 34) {
    case 0: return std::make_unique<RenderableSceneObject>();
    case 1: return std::make_unique<MaterialSceneObject>();
    case 2: return std::make_unique<ClickNotifyMaterialSceneObject>();
    case 3: return std::make_unique<ZoomSceneFaderSceneObject>();
    case 4: return std::make_unique<TakeableSceneObject>();
    case 5: return std::make_unique<ItemByNameSceneObject>();
    case 6: return std::make_unique<ItemByTypeSceneObject>();
    case 7: return std::make_unique<KeyHolderSceneObject>();
    case 8: return std::make_unique<ItemsByNameGroupManagerSceneObject>();
    case 9: return std::make_unique<TriggerSceneObject>();
    case 10: return std::make_unique<CompleteConditionSceneObject>();
    case 11: return std::make_unique<ContainerSceneObject>();
    case 12: return std::make_unique<ContainerFaderSceneObject>();
    case 13: return std::make_unique<ContainerFrameSceneObject>();
    case 14: return std::make_unique<PhantomOwnerSceneObject>();
    case 15: return std::make_unique<ObjectInHandSceneObject>();
    case 16: return std::make_unique<CirclesSceneObject>();
    case 17: return std::make_unique<DefaultMiniGameSceneObject>();
    case 18: return std::make_unique<InventoryItemLockMiniGameSceneObject>();
    case 19: return std::make_unique<PasswordHolderSceneObject>();
    case 20: return std::make_unique<NecessaryObjectsByContourSceneObject>();
    case 21: return std::make_unique<BlinksSceneObject>();
    case 22: return std::make_unique<SoundsSceneObject>();
    case 23: return std::make_unique<LanternSceneObject>();
    case 24: return std::make_unique<UltraVioletLanternSceneObject>();
    case 25: return std::make_unique<DarknessSceneObject>();
    case 26: return std::make_unique<UltraVioletSceneObject>();
    case 27: return std::make_unique<LuaScriptSceneObject>();
    case 28: return std::make_unique<ItemByContourSceneObject>();
    case 29: return std::make_unique<MultiItemByNameSceneObject>();
    case 30: return std::make_unique<NecessaryObjectsByNameSceneObject>();
    case 31: return std::make_unique<LuaObject>();
    case 32: return std::make_unique<LuaMaterialObject>();
    default: return std::make_unique<MovieSceneObject>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    fuzzsupport::expect_round_trip(
        fuzzsupport::text(data + 1, size - 1), [&] { return make(data[0]); }, "scene object");
    return 0;
}
