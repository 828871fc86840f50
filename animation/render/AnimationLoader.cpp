/*
 * Loads an animation record and then attaches the resources found beside it. The record is read
 * first, because its maps name the textures to look for; each map then gets an image, a frame list
 * or a video, with controllers added to the map or the object as needed. The optional sound
 * description is read last, and its cues are resolved to sound ids through the loader. Path
 * lookup, image loading and sound loading go through the loader interface, while existence tests
 * use the pak calls directly.
 */
#include "animation/render/AnimationLoader.h"

#include "animation/Reader.h"
#include "animation/render/VideoTextures.h"
#include "media/VP8VideoImage.h"
#include "paklib/PakApi.h"
#include "paklib/PakIFStream.h"
#include "sexy/Image.h"
#include "tovak/LogChannel.h"
#include "tovak/Paths.h"
#include "tovak/StringHelpers.h"
#include "win32/MessageBox.h"

#include <algorithm>
#include <locale>
#include <map>

namespace tovak::popcap::a3d {

namespace {

// The alternatives of one cue stop at the first missing number; a description cannot make the scan
// longer than this.
constexpr int max_numbered_sounds = 256;

// A sound is a file: a folder of that name is not one.
bool is_sound_file(const std::string& path)
{
    return paklib::pak_file_exists(path) && !paklib::pak_folder_exists(path);
}

const tovak::LogChannel& log()
{
    static const tovak::LogChannel channel("animationA3d", 2, 0);
    return channel;
}

std::string lower(const std::string& text) { return tovak::lower_case(text, std::locale()); }

// Cuts at the last dot, so wall.old.png becomes wall.old. A name without a dot is unchanged.
void strip_extension(std::string& name)
{
    const auto dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
}

} // namespace

// Brings name and folder to lower case with forward slashes and asks the loader for the path
// without its extension. An empty name returns null without any report; a failed load is reported
// according to the mode.
std::shared_ptr<Sexy::Image> load_map_image(std::string name, std::string folder, AnimationLoaderBase& loader, int mode,
                                            bool hint)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    std::replace(folder.begin(), folder.end(), '\\', '/');
    name = lower(name);
    folder = lower(folder);
    // An empty folder stays empty, as a slash added to it would turn a relative path into one from
    // the root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    if (name.empty())
        return nullptr;
    strip_extension(name);
    auto image = loader.load_image(folder + name, hint);
    if (image)
        return image;
    const std::string text = "File :" + folder + name + " not found!";
    if (mode == missing_log) {
        if (auto s = log().stream())
            s << text << std::endl;
    } else if (mode == missing_message_box) {
        win32::message_box(nullptr, text, "Error", win32::MB_OK);
    }
    return nullptr;
}

// Chooses between a video, a single image and a list of frame images for one map. The folder must
// already end in a slash, or be empty, because the name is appended to it directly.
void load_texture(Map& map, Object& object, AnimationLoaderBase& loader, const std::string& folder, int mode)
{
    map.texture_folder = folder;
    // A map that has only a frame list borrows the first frame's name, which is then used to look
    // for the .ivf and .frames files.
    if (map.texture_name.empty() && !map.frames.empty())
        map.texture_name = map.frames[0].name;
    strip_extension(map.texture_name);
    const std::string base = folder + map.texture_name;
    std::string video = loader.resolve_path(base + ".ivf");
    // An empty string stands for "no video" from here on.
    if (!paklib::pak_file_exists(video))
        video.clear();
    const Material& material = object.material;
    // Worked out before this call adds its own controllers to the object, which would otherwise
    // turn it off.
    bool hint = !map.second_stage && material.maps[1].texture_name.empty() && material.blend_mode == 0 &&
                object.controllers().empty();

    if (!video.empty()) {
        // The file is opened under the name found (file names are case-sensitive here); the
        // name tests below look at its lower-case form.
        register_video_classes(); // also the hook through which the map's frame reaches the video
        auto image = std::make_shared<Sexy::VP8VideoImage>();
        image->set_alpha_only(map.second_stage);
        image->open(video);
        video = lower(video);
        map.image = image;
        // With a frame list as well, the video is set as the map's image but gets no controller
        // here.
        if (!map.frames.empty())
            return;
        const bool nosync = paklib::pak_file_exists(base + ".nosync");
        const std::string pf = loader.resolve_path(base + ".frames");
        // Packed frames take precedence over the plain video controller. Their controller goes on
        // the object, whereas the plain one goes on the map.
        if (paklib::pak_file_exists(pf)) {
            auto frames = std::make_shared<Sexy::PackedFrames>();
            Sexy::PackedFrames::load_file(pf, *frames);
            image->mPremultiplied = frames->premultiplied;
            auto c = std::make_shared<MultiframeVideoController>(image, frames);
            c->nosync = nosync;
            object.add_controller(c);
            return;
        }
        const auto slash = video.find_last_of("\\/");
        const auto opt = video.rfind("_opt");
        // Only an _opt in the file name suppresses the controller. For a_opt/b.ivf it lies before
        // the last slash, so the controller is added; for a/b_opt.ivf it is not.
        if (opt == std::string::npos || (slash != std::string::npos && opt < slash)) {
            auto c = std::make_shared<MapVideoTextureController>();
            c->set_start(0);
            c->set_duration(image->length());
            c->nosync = nosync;
            c->mode = video.find("_loop") != std::string::npos ? 1 : 0;
            map.add_controller(c);
        }
        return;
    }
    if (map.frames.empty()) {
        map.image = load_map_image(map.texture_name, folder, loader, mode, hint);
        return;
    }
    // Kept the same length as the frame list, so an index fits both; a frame whose image is
    // missing stays null.
    map.frame_images.assign(map.frames.size(), nullptr);
    const std::string pf = loader.resolve_path(base + ".frames");
    bool premultiplied = false;
    if (paklib::pak_file_exists(pf)) {
        auto frames = std::make_shared<Sexy::PackedFrames>();
        Sexy::PackedFrames::load_file(pf, *frames);
        premultiplied = frames->premultiplied;
        object.add_controller(std::make_shared<MultiframeSequenceController>(frames));
    }
    // Premultiplied frames withdraw the hint for all images of the list.
    hint = hint && !premultiplied;
    for (size_t i = 0; i < map.frames.size(); ++i) {
        map.frame_images[i] = load_map_image(map.frames[i].name, folder, loader, mode, hint);
        if (premultiplied && map.frame_images[i])
            map.frame_images[i]->mPremultiplied = true;
    }
    map.image = map.frame_images[0];
}

// Adds the separator-terminated folder to every map of each object, skipping null objects.
void load_textures(Animation& animation, AnimationLoaderBase& loader, const std::string& folder, int mode)
{
    for (const auto& object : animation.objects)
        if (object)
            for (Map& map : object->material.maps)
                load_texture(map, *object, loader, folder, mode);
}

// Later versions only append fields: start, loop and fade-in from 2, stop from 3, group from 4.
// Fields missing from an older record keep the values the caller passed in, except the group,
// which becomes 0.
void read_sound_cue(io::IStream& in, Animation::SoundInfo& cue)
{
    int32_t version = 0;
    in.read_i32_le(version);
    in.read_string(cue.name);
    if (version >= 2) {
        in.read_f32_le(cue.start);
        in.read_bool(cue.loop);
        in.read_bool(cue.fade_in);
    }
    if (version >= 3)
        in.read_f32_le(cue.stop);
    cue.group = 0;
    if (version >= 4)
        in.read_i32_le(cue.group);
}

// Reads the cue list in its old or new form and appends to the animation's sounds without clearing
// them. Up to version 1 each entry is a start time with a name or a cue record; from version 2 on
// the entries are cue records alone. The looping flag follows the list in every version.
void read_sound_cues(io::IStream& in, Animation& animation)
{
    int32_t version = 0;
    in.read_i32_le(version);
    // Counts are checked against the bytes left: a cue takes at least 8 bytes.
    auto read_n = [&in](bool escape) {
        int32_t n = 0;
        in.read_i32_le(n);
        if (escape && n == -2)
            in.read_i32_le(n);
        const int64_t left = in.remaining();
        // A count that cannot fit is treated as 0: 3 cues need 24 bytes, so 23 bytes left give
        // none. A negative left means the test is skipped.
        if (!in.good() || n < 0 || (left >= 0 && int64_t(n) * 8 > left))
            return 0;
        return n;
    };
    if (version <= 1) {
        const int32_t n = read_n(false);
        // Sorts the cues by start time and keeps those that share one, in the order they were
        // read.
        std::multimap<float, std::string> pairs;
        for (int32_t i = 0; i < n; ++i) {
            float start = 0;
            in.read_f32_le(start);
            std::string name;
            if (version <= 0) {
                in.read_string(name);
            } else {
                Animation::SoundInfo record;
                read_sound_cue(in, record);
                // Only the name is taken from the record; the start comes from the word read
                // before it.
                name = record.name;
            }
            if (!in.good())
                break;
            pairs.emplace(start, name);
        }
        for (const auto& [start, name] : pairs) {
            auto cue = std::make_shared<Animation::SoundInfo>();
            cue->name = name;
            cue->start = start;
            animation.sounds.push_back(cue);
        }
    } else {
        const int32_t n = read_n(version == 2);
        for (int32_t i = 0; i < n && in.good(); ++i) {
            auto cue = std::make_shared<Animation::SoundInfo>();
            read_sound_cue(in, *cue);
            // Version 2 lists have no groups, whatever the cue record itself carries.
            if (version == 2)
                cue->group = 0;
            if (in.good())
                animation.sounds.push_back(cue);
        }
    }
    bool loops = false;
    in.read_bool(loops);
    animation.loops = loops;
}

// Reads the record, its textures and then its sounds into the given animation. A missing .snd file
// still counts as success, while read errors in either file raise.
bool load_animation_file(Animation& animation, const std::string& path, int mode, AnimationLoaderBase& loader)
{
    if (!paklib::pak_file_exists(path))
        return false;
    register_video_classes();
    tovak::popcap::PakIFStream in(path, 0);
    if (!in.is_open())
        return false;
    // From here on a failed read raises instead of leaving a state to test; the sound stream below
    // gets the same mask.
    in.set_exception_mask(tovak::io::Stream::usual_mask);
    const auto parts = tovak::split_path(path);
    const std::string folder(parts.folder), stem(parts.stem);
    const bool loops = animation.loops; // kept when the sound description is gone
    read_animation(in, animation);
    animation.loops = loops;
    // Supplies the trailing slash that load_texture relies on.
    load_textures(animation, loader, folder.empty() ? std::string() : folder + "/", mode);
    in.close();

    tovak::popcap::PakIFStream snd(loader.resolve_path(folder + "/" + stem + ".snd"), 0);
    if (!snd.is_open())
        return true;
    snd.set_exception_mask(tovak::io::Stream::usual_mask);
    read_sound_cues(snd, animation);
    snd.close();

    for (const auto& cue : animation.sounds) {
        // A name containing "loop" in any case sets both flags, overriding what the description
        // stored.
        if (lower(cue->name).find("loop") != std::string::npos)
            cue->fade_in = cue->loop = true;
        // A name with a NUL byte names no file: the file calls would see it cut short, at a folder.
        if (cue->name.find('\0') != std::string::npos)
            continue;
        // Collects the numbered alternatives: with door_0, door_1 and door_3 present, the scan
        // stops at 2 and door_3 is not used. The extensions only prove that a file exists; the
        // loader is given the path without one.
        for (int index = 0; index < max_numbered_sounds; ++index) {
            const std::string base = folder + "/" + cue->name + "_" + std::to_string(index);
            bool found = false;
            for (const char* ext : {".wav", ".ogg", ".mp3", ".au"})
                if (is_sound_file(base + ext)) {
                    found = true;
                    break;
                }
            if (!found)
                break;
            std::shared_ptr<void> hold;
            const int id = loader.load_sound(base, hold);
            // A file that exists but yields no id is skipped without ending the scan.
            if (id != -1) {
                cue->sounds.push_back(id);
                // Ids and holds are pushed together so that each sound stays loaded as long as its
                // cue.
                cue->held.push_back(std::move(hold));
            }
        }
        // Without any numbered sound the plain name is tried. If that gives -1 too, the cue stays
        // in the list with no sounds.
        if (cue->sounds.empty()) {
            std::shared_ptr<void> hold;
            const int id = loader.load_sound(folder + "/" + cue->name, hold);
            if (id != -1) {
                cue->sounds.push_back(id);
                cue->held.push_back(std::move(hold));
            }
        }
    }
    return true;
}

// Returns null when the file is missing or cannot be opened. If reading raises, the partly filled
// animation is released as the exception leaves.
std::shared_ptr<Animation> load_animation(const std::string& path, int mode, AnimationLoaderBase& loader)
{
    auto animation = std::make_shared<Animation>();
    if (!load_animation_file(*animation, path, mode, loader))
        return nullptr;
    return animation;
}

} // namespace tovak::popcap::a3d
