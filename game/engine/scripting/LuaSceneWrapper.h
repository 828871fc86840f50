#pragma once
// The scene as scripts see it ("Scene"): finding its objects by name, by point and by index, the
// pointer and the hand, adding script objects (into a container when asked), the sounds scripts
// make (all stopped when the scene detaches) and the scene's named conditions. It belongs to its
// scene; its stored form is the integer 0.
#include "tovak/Point2.h"

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game::logic {
class BaseScene;
}

namespace tovak::popcap_game::kr_engine {

class KestrelRoadScene;
class KestrelRoadSceneInputHandler;
class LuaSoundWrapper;
class RenderableSceneObject;

class LuaSceneWrapper {
public:
    explicit LuaSceneWrapper(logic::BaseScene* scene) : scene_(scene) {}
    ~LuaSceneWrapper();
    LuaSceneWrapper(const LuaSceneWrapper&) = delete;
    LuaSceneWrapper& operator=(const LuaSceneWrapper&) = delete;

    logic::BaseScene* scene() const { return scene_; }
    // The scene's detach: every sound is faded out and the list emptied.
    void stop_all_sounds();
    void update(float elapsed) { (void)elapsed; }

    void save(io::OStream& out) const; // the integer 0
    void load(io::IStream& in);        // one integer, whatever it holds

    math::Point2<float> cursor_position() const;
    std::shared_ptr<RenderableSceneObject> overed_object() const;
    bool is_crossing_object_in_hand(const RenderableSceneObject& object) const;
    std::shared_ptr<RenderableSceneObject> object(const std::string& name) const;
    std::shared_ptr<RenderableSceneObject> object_at_point(const math::Point2<float>& point) const;
    // Counts from 1 over the snapshot the last objects_count made; empty for 0 or beyond it.
    std::shared_ptr<RenderableSceneObject> object_at_index(unsigned index) const;
    int objects_count();
    std::string object_in_hand() const;
    std::string item_in_hand() const;
    std::string item_in_hand_target() const;
    void reset_item_in_hand(bool fly_back);
    void reset_object_in_hand(bool fly_back);
    void set_item_in_hand_angle(float radians);
    void set_item_in_hand_offset(const math::Point2<int>& offset);
    // The scene's object of the name, or a new script object from the resource; with a container
    // name (empty: the container shown opened) it joins that container's items, hidden while the
    // container is closed.
    std::shared_ptr<RenderableSceneObject> add_object(const std::string& name, const std::string& resource,
                                                      const std::optional<std::string>& container, bool material);
    std::shared_ptr<LuaSoundWrapper> sound(const std::string& name);
    bool test_condition(const std::string& name) const;

    const std::list<std::shared_ptr<LuaSoundWrapper>>& sounds() const { return sounds_; }

private:
    KestrelRoadScene* engine_scene() const;
    std::shared_ptr<KestrelRoadSceneInputHandler> handler() const; // cached, looked up again once gone

    logic::BaseScene* scene_;
    std::list<std::shared_ptr<LuaSoundWrapper>> sounds_;
    mutable std::weak_ptr<KestrelRoadSceneInputHandler> input_handler_;
    std::vector<std::weak_ptr<RenderableSceneObject>> objects_;
};

} // namespace tovak::popcap_game::kr_engine
