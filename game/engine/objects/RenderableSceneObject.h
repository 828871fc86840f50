#pragma once
// Least form of the scene objects that are drawn: a name, a deep level (lower is farther back), the
// sub-scene the object belongs to and its visibility. The scene-object classes replace it; until
// then concrete objects derive from it and write their own stored form.
#include "game/logic/ObjectTree.h"

#include "media/SubSceneVisibility.h"
#include "tovak/BasicStrDup.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class RenderableSceneObject : public logic::BaseSceneObject, public SubSceneObject {
public:
    using ResourceList = std::vector<std::pair<BasicStrDup, int>>; // resource id, loading kind

    RenderableSceneObject() = default;
    explicit RenderableSceneObject(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void set_name(const std::string& name) { name_ = name; }
    int32_t deep_level() const { return deep_level_; }
    void set_deep_level(int32_t level) { deep_level_ = level; }

    const std::string& sub_scene() const override { return sub_scene_; }
    void set_sub_scene(const std::string& name) { sub_scene_ = name; }
    bool is_visible() const override { return visible_; }
    void hide() override { visible_ = false; }
    void set_visible(bool visible) override { visible_ = visible; }
    bool is_attached() const override { return owner() != nullptr; }
    // Appends the resources the object draws with and the kind of group each loads in.
    virtual void collect_resources(ResourceList& list) { (void)list; }

private:
    std::string name_;
    int32_t deep_level_ = 0;
    std::string sub_scene_;
    bool visible_ = true;
};

} // namespace tovak::popcap_game::kr_engine
