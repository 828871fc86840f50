#pragma once
// The scene objects the engine's scene keeps one of each or finds by name: the key holder, the group
// manager of objects to find by name, the triggers, and the least form of the blink object.
#include "game/engine/objects/SceneMarkObjects.h"
#include "game/engine/objects/TriggerSceneObject.h"
#include "game/logic/GameStat.h"
#include "game/logic/ObjectTree.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <map>
#include <string>

namespace tovak::popcap_game::kr_engine {

// The scene's sound groups (least form): the volume of each group with the seconds of its change,
// and which groups are switched off.
class SoundsSceneObject : public logic::BaseSceneObject {
public:
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::SoundsSceneObject"; }
    void save(io::OStream& out) const override { out.write_i32_le(0); }
    void load(io::IStream& in) override { io::read_block_version(in, "SoundsSceneObject", 0); }
    struct Group {
        float volume = 1;
        float seconds = 0;
        bool enabled = true;
    };
    virtual void set_group_volume(const std::string& name, float volume, float seconds)
    {
        groups_[name].volume = volume;
        groups_[name].seconds = seconds > 0 ? seconds : 0;
    }
    virtual void enable_group(const std::string& name, bool enable) { groups_[name].enabled = enable; }
    const std::map<std::string, Group>& groups() const { return groups_; }

private:
    std::map<std::string, Group> groups_;
};

class BlinksSceneObject : public logic::BaseSceneObject {
public:
    virtual void stop_blinks() {} // kills the blink renderables it shows
};

} // namespace tovak::popcap_game::kr_engine
