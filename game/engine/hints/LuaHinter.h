#pragma once
// The hinter of titles whose scripts show hints their own way: the same search, but every hint found
// becomes one named action handed to the scripts ("lua_item_by_name_hint",
// "lua_use_inventory_item_on_target_hint", "lua_use_object_in_hand_on_target_hint",
// "lua_item_in_container_hint"). A mini-game behind a container stays the engine's own hint.
#include "game/engine/hints/Hinter.h"

namespace tovak::popcap_game::kr_engine {

class LuaHinter : public Hinter {
public:
    std::shared_ptr<BaseHintData> make_item_by_name_hint(const std::string& name) override;
    std::shared_ptr<BaseHintData> make_item_by_contour_hint(const std::string& name) override;
    std::shared_ptr<BaseHintData> make_take_item_hint(const std::string& name) override;
    std::shared_ptr<BaseHintData>
    make_inventory_item_on_target_hint(unsigned slot_index,
                                       const std::shared_ptr<RenderableSceneObject>& target) override;
    std::shared_ptr<BaseHintData>
    make_object_in_hand_hint(const std::shared_ptr<RenderableSceneObject>& object,
                             const std::shared_ptr<RenderableSceneObject>& target) override;
    std::shared_ptr<BaseHintData> make_scene_entry_hint(const std::string& name) override;
    std::shared_ptr<BaseHintData> make_item_in_container_hint(const ContainerChain& containers,
                                                              const std::string& name) override;
    std::shared_ptr<BaseHintData> make_marked_object_hint(const std::string& name) override;
};

} // namespace tovak::popcap_game::kr_engine
