#pragma once
// The scene object that owns one scene's resources: a resource loader over every file of the
// scene's objects folder (a file of the language folder replacing the common one), the look-ups of
// pictures, animations and sounds by resource id, the unloading of single resources, and a cache of
// named shared objects kept for the scene (its cursor drawers). Only the ids unloaded on request
// are saved. It answers the scene objects' look-ups of their pictures and animations.
#include "game/engine/base/data/ObjectResources.h"
#include "game/logic/ObjectTree.h"

#include "resources/AmbientSoundsManager.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace Sexy {
class Image;
}
namespace tovak::popcap {
struct Sound;
}
namespace tovak::popcap::a3d {
class Animation;
}
namespace tovak::popcap_game {
class ResourcesLoader;
}

namespace tovak::popcap_game::kr_engine {

class SceneResourcesObject : public logic::BaseSceneObject, public AmbientSource, public ObjectResources {
public:
    static constexpr int32_t version = 1;

    SceneResourcesObject();
    ~SceneResourcesObject() override;

    // Version 1: the unloaded ids as a set of texts; version 0 holds nothing more.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::SceneResourcesObject"; }
    void added() override { ensure_resources(); }
    void attach() override { ensure_resources(); }

    void ensure_resources(); // loads the resources when there is no loader yet
    void reload_resources(); // walks the scene's folder again
    void load_resources();
    // The resources of the named scene's folder, for an object in no scene (the level data's
    // objects listed without building the scene).
    void load_resources(const std::string& scene);

    virtual std::shared_ptr<Sexy::Image> image(const std::string& id) const;                // empty when unknown
    virtual std::shared_ptr<popcap::a3d::Animation> animation(const std::string& id) const; // empty when unknown
    std::shared_ptr<popcap::Sound> sound(const std::string& id) const; // a handle holding -1 when unknown
    // What the scene objects ask: the same look-ups, the kind of an id (unknown when the loader
    // lacks it), the file of its description and every id known, ascending.
    std::shared_ptr<Sexy::Image> image(const std::string& id) override
    {
        return static_cast<const SceneResourcesObject&>(*this).image(id);
    }
    std::shared_ptr<popcap::a3d::Animation> animation(const std::string& id) override
    {
        return static_cast<const SceneResourcesObject&>(*this).animation(id);
    }
    int kind(const std::string& id) override;
    std::string path(const std::string& id) override;
    void ids(std::vector<std::string>& out) override;
    // What the scene's ambient sounds ask: the kind of a resource id (5 sound, 6 music, -1 unknown),
    // its sound, its music track.
    int32_t resource_type(const std::string& id) const override;
    std::shared_ptr<popcap::Sound> sound(const std::string& id) override
    {
        return static_cast<const SceneResourcesObject&>(*this).sound(id);
    }
    int32_t music_id(const std::string& id) override;
    int32_t sound_id(const std::string& id); // loads first; -1 when unknown
    // Unloads a resource the loader knows and records it; an unknown id changes nothing.
    void unload_resource(const std::string& id);

    std::shared_ptr<void> named_object(const std::string& name) const;
    void set_named_object(const std::string& name, std::shared_ptr<void> object);

    const std::shared_ptr<ResourcesLoader>& loader() const { return loader_; }
    const std::set<std::string>& unloaded_resources() const { return unloaded_; }

private:
    std::shared_ptr<ResourcesLoader> loader_;
    std::map<std::string, std::shared_ptr<void>> named_objects_;
    std::set<std::string> unloaded_;
};

} // namespace tovak::popcap_game::kr_engine
