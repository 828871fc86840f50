/*
 * Stores a list of scene objects and a visibility tracker in one stream, in the order count,
 * object references, tracker state. Saving and loading must keep that same order, because nothing
 * in the stream marks where one part ends. The objects are plain records of a name and a flag, and
 * their factory is registered under the string that class_name returns, so the two must stay
 * equal.
 */
#pragma once
// The scene objects of the sub-scene visibility target and of its seeds, and the stream they share:
// the scene's list of objects, then the tracker, as a scene stores them.
#include "media/SubSceneVisibility.h"

#include "tovak/Factory.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <memory>
#include <string>
#include <vector>

namespace fuzzsupport {

struct SubSceneFuzzObject : tovak::popcap_game::kr_engine::SubSceneObject, tovak::io::Object {
    std::string scene;
    bool visible = true;
    const std::string& sub_scene() const override { return scene; }
    bool is_visible() const override { return visible; }
    void hide() override { visible = false; }
    void set_visible(bool v) override { visible = v; }
    bool is_attached() const override { return true; }
    void save(tovak::io::OStream& out) const override
    {
        out.write_string(scene);
        out.write_u8(visible ? 1 : 0);
    }
    void load(tovak::io::IStream& in) override
    {
        uint8_t v = 0;
        in.read_string(scene);
        in.read_u8(v);
        // Any nonzero byte counts as visible, so a loaded 7 is saved again as 1.
        visible = v != 0;
    }
    const char* class_name() const override { return "class fuzz::SubSceneObject"; }
};
inline tovak::Factory<SubSceneFuzzObject> sub_scene_fuzz_object_factory("class fuzz::SubSceneObject");

using SubSceneFuzzObjects = std::vector<std::shared_ptr<SubSceneFuzzObject>>;

inline void save_sub_scene(tovak::io::OStream& out, const SubSceneFuzzObjects& objects,
                           const tovak::popcap_game::kr_engine::SubSceneVisibility& tracker)
{
    out.write_u32_le(static_cast<uint32_t>(objects.size()));
    for (const auto& o : objects)
        tovak::io::save_shared_ptr(out, o);
    tracker.save(out);
}

inline void load_sub_scene(tovak::io::IStream& in, SubSceneFuzzObjects& objects,
                           tovak::popcap_game::kr_engine::SubSceneVisibility& tracker)
{
    uint32_t n = 0;
    in.read_u32_le(n);
    const int64_t left = in.remaining();
    // Checked before the allocation, so a huge count cannot reserve memory: with 80 bytes left, 10
    // passes and 11 returns, leaving objects and tracker as they were. A negative remainder skips
    // the size check.
    if (!in.good() || (left >= 0 && n > left / 8)) // a reference takes at least 8 bytes
        return;
    objects.assign(n, nullptr);
    for (auto& o : objects)
        tovak::io::load_shared_ptr(in, o);
    tracker.load(in);
}

} // namespace fuzzsupport
