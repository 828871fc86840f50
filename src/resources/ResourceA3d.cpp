#include "resources/ResourceA3d.h"

#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "resources/SoundPlayback.h"
#include "resources/SoundResources.h"

#include <algorithm>

namespace tovak::popcap {

namespace a3d {

std::shared_ptr<Sexy::Image> DefaultAnimationLoader::load_image(const std::string& path, bool)
{
    return Sexy::get_image_resource(path, "");
}

std::string DefaultAnimationLoader::resolve_path(const std::string& path) { return resolve_resource_path(path); }

int DefaultAnimationLoader::load_sound(const std::string& path, std::shared_ptr<void>& hold)
{
    resources::GroupResourceManager* manager = group_resource_manager();
    if (!manager)
        return -1;
    auto resource = std::dynamic_pointer_cast<ResourceSound>(manager->load(sound_type_name(), path, ""));
    if (!resource || resource->sound()->id == -1)
        return -1;
    hold = resource->sound();
    return resource->sound()->id;
}

int PlaybackCueSounds::play(int sound_id, bool loop, int group)
{
    return static_cast<int>(play_sound(sound_id, loop, group));
}
void PlaybackCueSounds::fade_in(int handle, double step) { fade_in_sound(static_cast<uint32_t>(handle), step); }
void PlaybackCueSounds::fade_out(int handle, double step) { adjust_sound(static_cast<uint32_t>(handle), true, step); }
void PlaybackCueSounds::stop(int handle) { stop_sound(static_cast<uint32_t>(handle)); }
void PlaybackCueSounds::seek(int handle, float seconds) { seek_sound(static_cast<uint32_t>(handle), seconds); }
float PlaybackCueSounds::length(int sound_id) { return static_cast<float>(sound_length(sound_id)); }
bool PlaybackCueSounds::is_playing(int handle) { return is_sound_playing(static_cast<uint32_t>(handle)); }

std::shared_ptr<Animation> load_animation(const std::string& path, int mode)
{
    DefaultAnimationLoader loader;
    return load_animation(path, mode, loader);
}

bool load_animation_file(Animation& animation, const std::string& path, int mode)
{
    DefaultAnimationLoader loader;
    return load_animation_file(animation, path, mode, loader);
}

bool reload_animation(Animation& animation, const std::string& path, int mode)
{
    return load_animation_file(animation, path, mode);
}

} // namespace a3d

ResourceA3d::ResourceA3d(const std::string& path, const std::string& options)
    : Resource(BasicStrDup(path), BasicStrDup(options))
{
    try {
        animation_ = a3d::load_animation(path, a3d::missing_silent);
    } catch (const std::exception&) {
        animation_.reset(); // an unreadable file leaves the resource empty
    }
    if (animation_ && tovak::resources::resources_reload_enabled())
        watch_.set_path(path, [this] { animation_changed(); });
}

ResourceA3d::~ResourceA3d() = default;

uint32_t ResourceA3d::memory_size() const
{
    return animation_ ? static_cast<uint32_t>(std::max(animation_->memory_size(), 0)) : 0;
}

void ResourceA3d::animation_changed()
{
    try {
        a3d::reload_animation(*animation_, path().str(), a3d::missing_silent);
    } catch (const std::exception&) {
        // the animation stays as the reader left it
    }
}

std::shared_ptr<tovak::resources::Resource> ResourceA3dLoader::create(const std::string& path,
                                                                      const std::string& options)
{
    return std::make_shared<ResourceA3d>(path, options);
}

BasicStrDup animation_type_name()
{
    static const BasicStrDup name("a3d", 3);
    return name;
}

std::shared_ptr<a3d::Animation> get_animation_resource(const std::string& path)
{
    resources::GroupResourceManager* manager = group_resource_manager();
    if (!manager)
        return nullptr;
    auto resource = std::dynamic_pointer_cast<ResourceA3d>(manager->load(animation_type_name(), path, ""));
    return resource ? resource->animation() : nullptr;
}

std::string resolve_resource_path(const std::string& path)
{
    resources::GroupResourceManager* manager = group_resource_manager();
    return manager ? manager->localize_path(path) : path;
}

} // namespace tovak::popcap
