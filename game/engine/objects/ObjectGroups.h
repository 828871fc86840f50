#pragma once
// What the phantom owner and the multi-object do for the scene object factory
// (SceneObjectFactory.h): the owner keeps the phantoms the factory makes for it, and the group
// gathers the items that share its "multi_object_name".
#include "game/engine/objects/RenderableSceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class PhantomKeeper {
public:
    virtual ~PhantomKeeper() = default;
    virtual void add_phantom(const std::shared_ptr<RenderableSceneObject>& phantom) = 0;
};
class ItemGroup {
public:
    virtual ~ItemGroup() = default;
    virtual void add_item(const std::weak_ptr<RenderableSceneObject>& item) = 0;
    virtual void item_names(std::vector<std::string>& out) const = 0;
};

} // namespace tovak::popcap_game::kr_engine
