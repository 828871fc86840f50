// The game objects' part of the program's start-up: the saved-game factories of the inventory, its
// slot objects, the hint, task and journal objects under their current and older keys, and the flight into the panel of the
// objects that the list of objects to collect by type takes.
#include "game/engine/core/game/ClassFactories.h"
#include "game/engine/hints/Hinter.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByTypeSceneObject.h"
#include "game/engine/objects/TakeObjectRenderable.h"
#include "game/play/ZoomedContentFactory.h"
#include "game/play/hints/HintGameObject.h"
#include "game/play/hud/InventoryItemTaskGameObject.h"
#include "game/play/hud/NecessaryObjectsByContourPanel.h"
#include "game/play/hud/TasksGameObject.h"
#include "game/play/inventory/Ferrowick3InventoryGameObject.h"
#include "game/play/inventory/FlyToInventorySlotRenderable.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "game/play/inventory/InventoryItemGameObject.h"
#include "game/play/inventory/InventoryItemsByTypeGameObject.h"
#include "game/play/journal/DiaryGameObject.h"
#include "game/play/journal/GlobalMapGameObject.h"
#include "game/play/journal/GuideGameObject.h"
#include "game/play/journal/SceneExitsShineGameObject.h"
#include "game/play/journal/SceneTasksGameObject.h"
#include "game/play/touch/TouchModeGameObject.h"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

// The list takes a macro X and applies it to each class name, so a class is added to the
// registration by adding one line here. Each line but the last needs its trailing backslash, or
// the list ends early.
#define VELMORA_PLAY_CLASSES(X)                                                                                        \
    X(InventoryGameObject)                                                                                             \
    X(InventoryItemGameObject)                                                                                         \
    X(GlobalInventoryItemGameObject)                                                                                   \
    X(InventoryItemsByTypeGameObject)                                                                                  \
    X(Ferrowick3InventoryGameObject)                                                                                   \
    X(TasksGameObject)                                                                                                 \
    X(SceneTasksGameObject)                                                                                            \
    X(HintGameObject)                                                                                                  \
    X(InventoryItemTaskGameObject)                                                                                     \
    X(Ferrowick3HintGameObject)                                                                                        \
    X(GuideGameObject)                                                                                                 \
    X(InfoGameObject)                                                                                                  \
    X(SceneExitsShineGameObject)                                                                                       \
    X(DiaryGameObject)                                                                                                 \
    X(GlobalMapGameObject)                                                                                             \
    X(ZoomedContentFactory)                                                                                            \
    X(TouchModeGameObject)

// The list is passed by name, and the receiving macro supplies the X that is applied to each
// entry.
VELMORA_CLASS_FACTORIES(VELMORA_PLAY_CLASSES)
#undef VELMORA_PLAY_CLASSES

struct FlightRegistration {
    // Runs during static initialisation, through the object defined below. The makers let the
    // scene objects under game/engine create renderables and panels from game/play without naming
    // those classes themselves.
    FlightRegistration()
    {
        NecessaryObjectsByTypeSceneObject::set_flight_maker(
            [](const std::shared_ptr<Sexy::Image>& picture, const math::Point2<int>& start, int slot_index,
               const std::shared_ptr<BaseInventoryControl>& panel, std::function<void()> on_end) {
                // A negative slot index is turned into slot 0, so -1 flies to the first slot while
                // 3 stays 3.
                auto flight = std::make_shared<FlyToInventorySlotRenderable>(picture, start, panel,
                                                                             slot_index < 0 ? 0 : slot_index);
                // on_end is this call's own copy, so it can be moved into the flight, which then
                // holds the callback.
                flight->set_on_finished(std::move(on_end));
                return flight;
            });
        // The panel is built on the very list object that asks for it, which is passed by
        // reference and not copied.
        NecessaryObjectsByContourSceneObject::set_control_maker([](NecessaryObjectsByContourSceneObject& list) {
            return std::make_shared<NecessaryObjectsByContourPanel>(list);
        });
        // Unlike the flight by slot above, this one gets its end point and size from the caller
        // and needs no panel.
        NecessaryObjectsByContourSceneObject::set_flight_maker(
            [](const std::shared_ptr<Sexy::Image>& picture, const math::Point2<int>& start,
               const math::Point2<int>& target, const math::Dimensions2<int>& size, std::function<void()> on_end) {
                auto flight = std::make_shared<TakeObjectRenderable>(picture, start, target, size, 0);
                flight->set_on_finished(std::move(on_end));
                return flight;
            });
    }
    // Replaces each of the three makers with an empty function at static destruction. A maker
    // added to the constructor needs its matching line here, or it stays set after this object is
    // gone.
    ~FlightRegistration()
    {
        NecessaryObjectsByTypeSceneObject::set_flight_maker({});
        NecessaryObjectsByContourSceneObject::set_control_maker({});
        NecessaryObjectsByContourSceneObject::set_flight_maker({});
    }
};

// Nothing reads this object: its constructor and destructor are its whole effect.
FlightRegistration flight_registration;

// The hint search's look-ahead asks the inventory's own object for an item lying in a scene.
struct LookAheadRegistration {
    LookAheadRegistration()
    {
        // The return type is spelled out because the two branches return pointers to different
        // classes, from which a lambda cannot deduce one type.
        set_look_ahead_item_maker(
            [](const std::shared_ptr<InventoryItemSceneObject>& item) -> std::shared_ptr<BaseInventorySlotGameObject> {
                // The more specific scene object has to be tested for first. Falling through to
                // the line below gives the plain inventory object, which would otherwise be made
                // for global items as well.
                if (std::dynamic_pointer_cast<GlobalInventoryItemSceneObject>(item))
                    return std::make_shared<GlobalInventoryItemGameObject>(item);
                return std::make_shared<InventoryItemGameObject>(item);
            });
    }
    // Empties the maker again, as the flight registration does with its own.
    ~LookAheadRegistration() { set_look_ahead_item_maker({}); }
};

// Defined after flight_registration in the same file, so it is constructed second and destroyed
// first. The two set different hooks and do not depend on that order.
LookAheadRegistration look_ahead_registration;

} // namespace

} // namespace tovak::popcap_game::kr_engine

// The marker by which every link of the library takes this file.
extern "C" const int velmora_game_play_startup_hooks = 1;
