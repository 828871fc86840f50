#pragma once
// Animation resources (type "a3d"): a 3-D animation read from its .a3d file with the textures and
// sound cues beside it, through the resource system. With the reload switch on, a change of the
// .a3d file reads it again into the same animation object.
#include "animation/render/AnimationLoader.h"
#include "animation/render/AnimationRender.h"
#include "resources/FileWatcher.h"
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"
#include "tovak/BasicStrDup.h"

#include <memory>
#include <string>

namespace tovak::popcap {

namespace a3d {

// Images by the image resources ("img"), paths through the resource manager's localizers, sounds
// by the sound resources.
class DefaultAnimationLoader : public AnimationLoaderBase {
public:
    std::shared_ptr<Sexy::Image> load_image(const std::string& path, bool hint) override;
    std::string resolve_path(const std::string& path) override;
    int load_sound(const std::string& path, std::shared_ptr<void>& hold) override;
};

// The animation players' cue sounds over the game's sound playback (play handles, volume classes).
class PlaybackCueSounds : public CueSounds {
public:
    int play(int sound_id, bool loop, int group) override;
    void fade_in(int handle, double step) override;
    void fade_out(int handle, double step) override;
    void stop(int handle) override;
    void seek(int handle, float seconds) override;
    float length(int sound_id) override;
    bool is_playing(int handle) override;
};

std::shared_ptr<Animation> load_animation(const std::string& path, int mode);
bool load_animation_file(Animation& animation, const std::string& path, int mode);
bool reload_animation(Animation& animation, const std::string& path, int mode);

} // namespace a3d

class ResourceA3d : public tovak::resources::Resource {
public:
    ResourceA3d(const std::string& path, const std::string& options);
    ~ResourceA3d() override;

    uint32_t memory_size() const override;
    bool is_empty() const override { return !animation_; }
    bool is_in_use() const override { return animation_ && animation_.use_count() > 1; }
    void refresh() override { watch_.check(); }

    const std::shared_ptr<a3d::Animation>& animation() const { return animation_; }
    const tovak::resources::FileWatcher& watch() const { return watch_; }

private:
    void animation_changed();

    std::shared_ptr<a3d::Animation> animation_;
    tovak::resources::FileWatcher watch_;
};

class ResourceA3dLoader : public tovak::resources::ResourceLoader {
public:
    std::shared_ptr<tovak::resources::Resource> create(const std::string& path, const std::string& options) override;
};

tovak::BasicStrDup animation_type_name(); // "a3d"

// The animation of the resource of that path, empty when it cannot be read.
std::shared_ptr<a3d::Animation> get_animation_resource(const std::string& path);
// The path under which a file is looked for: the first localized variant that exists, else the path.
std::string resolve_resource_path(const std::string& path);

} // namespace tovak::popcap
