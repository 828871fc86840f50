#pragma once
// Loading an animation with what lies beside its .a3d file: the textures of its maps (images,
// frame lists, VP8 videos and packed frames) and the sound cues of its ".snd" description.
#include "animation/Model.h"
#include "tovak/io/IStream.h"

#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap::a3d {

// Resolves paths and loads images and sounds for an animation being loaded.
class AnimationLoaderBase {
public:
    virtual ~AnimationLoaderBase() = default;
    virtual std::shared_ptr<Sexy::Image> load_image(const std::string& path, bool hint) = 0;
    virtual std::string resolve_path(const std::string& path) = 0;
    // The sound id of the sound resource of the path without extension, loaded at once; -1 when
    // none. hold keeps the sound loaded while the cue lives.
    virtual int load_sound(const std::string& path, std::shared_ptr<void>& hold) = 0;
};

// Missing texture images: 0 writes a log line, 1 shows a message box, other values say nothing.
enum MissingFileMode : int { missing_log = 0, missing_message_box = 1, missing_silent = 2 };

std::shared_ptr<Animation> load_animation(const std::string& path, int mode, AnimationLoaderBase& loader);
// Fills the animation; false when the .a3d file does not exist or cannot be opened. Read errors
// raise out of the call.
bool load_animation_file(Animation& animation, const std::string& path, int mode, AnimationLoaderBase& loader);
std::shared_ptr<Sexy::Image> load_map_image(std::string name, std::string folder, AnimationLoaderBase& loader, int mode,
                                            bool hint);

// The textures of a map of the object's material, and of every map of the animation.
void load_texture(Map& map, Object& object, AnimationLoaderBase& loader, const std::string& folder, int mode);
void load_textures(Animation& animation, AnimationLoaderBase& loader, const std::string& folder, int mode);

void read_sound_cue(io::IStream& in, Animation::SoundInfo& cue);
void read_sound_cues(io::IStream& in, Animation& animation);

} // namespace tovak::popcap::a3d
