#pragma once
// The game objects of the play layer and of the title whose records saved games hold, in the
// order the game-object target's first input byte picks them, and the two sides of a record's
// round trip as saved games write and read it: a stream header, then the record alone.
#include "titles/velmora/VLGame.h"
#include "titles/velmora/VLInventoryGameObject.h"
#include "titles/velmora/VLTasksGameObject.h"

#include "game/play/hints/HintGameObject.h"
#include "game/play/hud/InventoryItemTaskGameObject.h"
#include "game/play/hud/TasksGameObject.h"
#include "game/play/inventory/Ferrowick3InventoryGameObject.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "game/play/inventory/InventoryItemGameObject.h"
#include "game/play/inventory/InventoryItemsByTypeGameObject.h"
#include "game/play/journal/DiaryGameObject.h"
#include "game/play/journal/GlobalMapGameObject.h"
#include "game/play/journal/GuideGameObject.h"
#include "game/play/journal/SceneExitsShineGameObject.h"
#include "game/play/journal/SceneTasksGameObject.h"
#include "game/play/touch/TouchModeGameObject.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fuzzsupport {

struct GameObjectClass {
    const char* name; // the seed's name
    std::function<std::shared_ptr<tovak::io::Object>()> make;
};

template <class T>
GameObjectClass game_object_class(const char* name)
{
    return {name, [] { return std::make_shared<T>(); }};
}

inline const std::vector<GameObjectClass>& game_object_classes()
{
    namespace kr = tovak::popcap_game::kr_engine;
    namespace vl = tovak::popcap_game::velmora;
    static const std::vector<GameObjectClass> classes = {
        game_object_class<kr::InventoryGameObject>("inventory"),
        game_object_class<kr::Ferrowick3InventoryGameObject>("ferrowick3_inventory"),
        game_object_class<kr::InventoryItemGameObject>("inventory_item"),
        game_object_class<kr::GlobalInventoryItemGameObject>("global_inventory_item"),
        game_object_class<kr::InventoryItemsByTypeGameObject>("inventory_items_by_type"),
        game_object_class<kr::TasksGameObject>("tasks"),
        game_object_class<kr::InventoryItemTaskGameObject>("inventory_item_task"),
        game_object_class<kr::SceneTasksGameObject>("scene_tasks"),
        game_object_class<kr::HintGameObject>("hint"),
        game_object_class<kr::Ferrowick3HintGameObject>("ferrowick3_hint"),
        game_object_class<kr::GuideGameObject>("guide"),
        game_object_class<kr::InfoGameObject>("info"),
        game_object_class<kr::DiaryGameObject>("diary"),
        game_object_class<kr::GlobalMapGameObject>("global_map"),
        game_object_class<kr::SceneExitsShineGameObject>("scene_exits_shine"),
        game_object_class<kr::TouchModeGameObject>("touch_mode"),
        game_object_class<vl::VLInventoryGameObject>("title_inventory"),
        game_object_class<vl::VLTasksGameObject>("title_tasks"),
        game_object_class<vl::VLGame>("title_game"),
    };
    return classes;
}

// An object stream whose records carry no length words, with its header written.
class SavedGameStream : public tovak::io::OStream {
public:
    explicit SavedGameStream(std::streambuf* buffer) : tovak::io::Stream(buffer), tovak::io::OStream(buffer)
    {
        set_options(options() & ~uint32_t(option_lengths));
        set_exception_mask(usual_mask);
        write_header();
    }
};

// The object's record after a stream header.
inline std::string saved_record(const tovak::io::Object& object)
{
    std::stringbuf buffer(std::ios::out | std::ios::binary);
    {
        SavedGameStream out(&buffer);
        object.save(out);
    }
    return buffer.str();
}

} // namespace fuzzsupport
