// Loading animations with their folder: sound descriptions and cue sounds, texture names, missing
// images, videos with packed frames, and the packed-frame controllers.
#include "../../media/VideoFixtures.h"
#include "../A3dFixtures.h"
#include "animation/render/AnimationLoader.h"
#include "animation/render/VideoTextures.h"
#include "media/VP8VideoImage.h"
#include "sexy/MemoryImage.h"
#include "support/TestSupport.h"
#include "tovak/Exception.h"
#include "tovak/StringHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <utility>

using namespace tovak::popcap::a3d;
using testsupport::TempDir;
using testsupport::write_file;

namespace {

// Loads animations, textures, videos and stored controllers and compares the results with what was
// written. Inputs are either files built in a temporary folder or bytes built in memory, so a test
// states the exact layout it feeds in. The loader double below stands in for the image and sound
// back ends and records each path it is asked for, in order, which lets tests check the spelling
// and the number of requests as well as the loaded data. Damaged and cut inputs go through the
// same readers and must end in an exception, a failed stream or an empty result.
struct Loader : AnimationLoaderBase {
    std::vector<std::string> images, sounds;
    std::map<std::string, std::string> resolved;
    std::shared_ptr<Sexy::Image> load_image(const std::string& path, bool) override
    {
        // Recorded before the "missing" check, so failed requests count too; the empty-name test
        // compares this list's size before and after.
        images.push_back(path);
        if (path.find("missing") != std::string::npos)
            return nullptr;
        auto image = std::make_shared<Sexy::MemoryImage>();
        image->Create(4, 4);
        return image;
    }
    std::string resolve_path(const std::string& path) override
    {
        // A path with no entry in the map comes back unchanged.
        auto it = resolved.find(path);
        return it == resolved.end() ? path : it->second;
    }
    int load_sound(const std::string& path, std::shared_ptr<void>&) override
    {
        sounds.push_back(path);
        // The handle is the number of requests so far, so the first sound gets 1 and no two loaded
        // sounds share one.
        return path.find("silent") != std::string::npos ? -1 : static_cast<int>(sounds.size());
    }
};

// Runs the writer against a memory stream and returns the bytes. Leave the header on for bytes
// that become files for the loader; pass false for bytes handed straight to a reader such as
// read_sound_cues or PackedFrames::read, which start at the version word.
template <class Write>
std::string stream_bytes(Write write, bool header = true)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    if (header)
        out.write_header();
    write(out);
    return buf.str();
}

// Writes one cue record in the layout of the given version. Arguments newer than that version are
// dropped silently: a version 3 record given group 9 holds no group at all.
void write_cue(tovak::io::OStream& out, int version, const std::string& name, float start, bool loop, bool fade,
               float stop, int group)
{
    out.write_i32_le(version);
    // The length is passed explicitly so that a name holding a NUL byte is written whole.
    out.write_string(name.data(), static_cast<uint32_t>(name.size()));
    if (version >= 2) {
        out.write_f32_le(start);
        out.write_bool(loop);
        out.write_bool(fade);
    }
    if (version >= 3)
        out.write_f32_le(stop);
    if (version >= 4)
        out.write_i32_le(group);
}

// Reads a sound description from memory into a fresh Animation, with no files or loader involved.
Animation cues_of(const std::string& bytes)
{
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    // Mask 0 asks the stream not to throw by itself, so bad input has to show in the returned
    // cues.
    in.set_exception_mask(0);
    Animation a;
    read_sound_cues(in, a);
    return a;
}

} // namespace

TEST(AnimationLoader, FolderWithSoundCuesAndNumberedSounds)
{
    TempDir dir;
    const std::string folder = dir.file("anim");
    Animation source = a3dtest::triangle_animation();
    write_file(folder + "/anim.a3d", a3dwriter::animation_bytes(source));
    // Description version 3 is laid out as version, cue count, the records, then the byte that
    // says whether the animation loops.
    write_file(folder + "/anim.snd", stream_bytes([](tovak::io::OStream& out) {
                   out.write_i32_le(3);
                   out.write_i32_le(2);
                   write_cue(out, 4, "door", 0.0f, false, false, 0, 3);
                   // Both flags are stored as false, yet the loaded cue is expected to loop and
                   // fade in, so the loader adds them itself. The door cue has the same stored
                   // flags and stays unlooped.
                   write_cue(out, 4, "Ambient_Loop", 1.0f, false, false, 0, 0);
                   out.write_bool(true);
               }));
    // Number 2 is left out on purpose: the scan counts up from 0 and ends at the first gap, so
    // door gets two sounds. Both extensions are used because either one satisfies the scan.
    // Ambient_Loop has no numbered file and is requested by its plain name.
    for (const char* f : {"door_0.ogg", "door_1.wav", "door_3.wav", "Ambient_Loop.wav"})
        write_file(folder + "/" + f, "x");

    Loader loader;
    auto a = load_animation(folder + "/anim.a3d", missing_silent, loader);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->sounds.size(), 2u);
    EXPECT_TRUE(a->loops);
    const auto& door = *a->sounds[0];
    EXPECT_EQ(door.name, "door");
    EXPECT_EQ(door.sounds.size(), 2u);
    EXPECT_EQ(door.group, 3);
    EXPECT_FALSE(door.loop);
    const auto& ambient = *a->sounds[1];
    EXPECT_TRUE(ambient.fade_in);
    EXPECT_TRUE(ambient.loop);
    EXPECT_FLOAT_EQ(ambient.start, 1.0f);
    EXPECT_EQ(ambient.sounds.size(), 1u);
    // Requests carry no extension and keep the case of the cue name, unlike the image requests
    // checked below.
    const std::vector<std::string> asked = {folder + "/door_0", folder + "/door_1", folder + "/Ambient_Loop"};
    EXPECT_EQ(loader.sounds, asked); // door_3 is never looked at
    // Image paths are lower-cased as a whole, folder included, so the expected folder must be
    // lowered too or the comparison would depend on the temporary folder's name.
    const std::string lower_folder = tovak::lower_case(folder, std::locale());
    EXPECT_EQ(loader.images, (std::vector<std::string>{lower_folder + "/base", lower_folder + "/mask"}));

    // A reload without the description keeps the loops byte and has no cues.
    std::remove((folder + "/anim.snd").c_str());
    // Loading into the animation that already holds two cues shows that old cues are dropped and
    // not merely left without additions.
    EXPECT_TRUE(load_animation_file(*a, folder + "/anim.a3d", missing_silent, loader));
    EXPECT_TRUE(a->sounds.empty());
    EXPECT_TRUE(a->loops);

    EXPECT_FALSE(load_animation(folder + "/none.a3d", missing_silent, loader));

    // A file without the stream header (a legacy stream) loads as well.
    a3dwriter::Versions headerless;
    headerless.header = false;
    write_file(folder + "/plain.a3d", a3dwriter::animation_bytes(source, headerless));
    auto plain = load_animation(folder + "/plain.a3d", missing_silent, loader);
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->objects.size(), 1u);
    EXPECT_EQ(plain->objects[0]->tag, "door");
}

// Cue names that would never end the numbered-sound scan: a NUL byte (the file calls see the
// name cut short, at the animation's folder), numbered folders, and more numbered files than any
// cue uses (the scan is bounded).
TEST(AnimationLoader, NumberedSoundScansEnd)
{
    TempDir dir;
    const std::string folder = dir.file("anim");
    write_file(folder + "/anim.a3d", a3dwriter::animation_bytes(a3dtest::triangle_animation()));
    write_file(folder + "/anim.snd", stream_bytes([](tovak::io::OStream& out) {
                   out.write_i32_le(3);
                   out.write_i32_le(3);
                   // Built from a count and a character because the literal "\0" would convert to
                   // an empty string.
                   write_cue(out, 4, std::string(1, '\0'), 0.0f, false, false, 0, 0);
                   write_cue(out, 4, "pipe", 0.0f, false, false, 0, 0);
                   write_cue(out, 4, "rain", 0.0f, false, false, 0, 0);
                   out.write_bool(false);
               }));
    // Makes a folder named pipe_0.wav. A check for mere existence would take it for sound 0; the
    // scan has to reject it and fall back to the plain name.
    write_file(folder + "/pipe_0.wav/inside.txt", "a folder, not a sound");
    // 300 files exceed the limit of 256 sounds per cue, so rain_0 to rain_255 are taken and the
    // rest are left.
    for (int i = 0; i < 300; ++i)
        write_file(folder + "/rain_" + std::to_string(i) + ".ogg", "x");

    Loader loader;
    auto a = load_animation(folder + "/anim.a3d", missing_silent, loader);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->sounds.size(), 3u);
    EXPECT_TRUE(a->sounds[0]->sounds.empty());
    EXPECT_EQ(a->sounds[1]->sounds.size(), 1u); // the plain "pipe" resource, asked for as a fallback
    // The first request is already for pipe, which shows that the cue with the NUL name never
    // reached the loader.
    EXPECT_EQ(loader.sounds.at(0), folder + "/pipe");
    EXPECT_EQ(a->sounds[2]->sounds.size(), 256u);
}

TEST(AnimationLoader, SoundDescriptionVersions)
{
    // Version 0: pairs ordered by start, equal starts in stored order.
    Animation v0 = cues_of(stream_bytes(
        [](tovak::io::OStream& out) {
            // Version 0 has no records with their own versions, just a time and a name for each
            // cue, followed by the loops byte.
            out.write_i32_le(0);
            out.write_i32_le(3);
            for (auto [t, n] : {std::pair{2.0f, "b"}, {1.0f, "a"}, {1.0f, "c"}}) {
                out.write_f32_le(t);
                out.write_string(n, 1);
            }
            out.write_bool(false);
        },
        false));
    ASSERT_EQ(v0.sounds.size(), 3u);
    // Stored as b at 2, a at 1, c at 1. Sorting by start moves b last, and a stable sort keeps a
    // before c, which gives "acb".
    EXPECT_EQ(v0.sounds[0]->name + v0.sounds[1]->name + v0.sounds[2]->name, "acb");
    EXPECT_FLOAT_EQ(v0.sounds[2]->start, 2.0f);

    // Version 2 keeps every record field but the group; record versions 1 and 3 fill what they hold.
    Animation v2 = cues_of(stream_bytes(
        [](tovak::io::OStream& out) {
            out.write_i32_le(2);
            // A count of -2 announces the long form, in which the real count follows as the next
            // word.
            out.write_i32_le(-2);
            out.write_i32_le(3);
            // The record has version 4 and does hold group 9, but the description around it has
            // version 2, so the group is expected to come out as 0.
            write_cue(out, 4, "full", 0.5f, true, false, 2.5f, 9);
            write_cue(out, 3, "three", 0.25f, false, true, 1.0f, 9);
            // A version 1 record is just a name, so start must keep its default of 0.
            write_cue(out, 1, "one", 0, false, false, 0, 0);
            out.write_bool(true);
        },
        false));
    ASSERT_EQ(v2.sounds.size(), 3u);
    EXPECT_EQ(v2.sounds[0]->group, 0);
    EXPECT_TRUE(v2.sounds[0]->loop);
    EXPECT_FALSE(v2.sounds[0]->fade_in);
    EXPECT_FLOAT_EQ(v2.sounds[0]->stop, 2.5f);
    EXPECT_TRUE(v2.sounds[1]->fade_in);
    EXPECT_EQ(v2.sounds[2]->name, "one");
    EXPECT_FLOAT_EQ(v2.sounds[2]->start, 0);
    EXPECT_TRUE(v2.loops);

    // A count far beyond the bytes left reads no cues and allocates nothing.
    Animation big = cues_of(stream_bytes(
        [](tovak::io::OStream& out) {
            out.write_i32_le(3);
            out.write_i32_le(0x7fffffff);
        },
        false));
    EXPECT_TRUE(big.sounds.empty());
}

TEST(AnimationLoader, MapImageNamesAndMissingFiles)
{
    Loader loader;
    EXPECT_TRUE(load_map_image("Wall.PNG", "Anim\\Room", loader, missing_silent, true));
    // One request shows all the path rules: lower case, backslash turned into slash, the extension
    // removed and a separator put between folder and name.
    EXPECT_EQ(loader.images.back(), "anim/room/wall");

    // Captures message boxes for the rest of the test. The later count of one also shows that the
    // logging mode before it opened none.
    testsupport::MessageBoxRecorder boxes;
    const std::string logged =
        testsupport::log_of([&] { load_map_image("Missing.png", "a", loader, missing_log, false); });
    EXPECT_NE(logged.find("File :a/missing not found!"), std::string::npos);
    // The folder already ends in a slash here, and the message must still say a/missing with a
    // single one.
    EXPECT_FALSE(load_map_image("missing", "a/", loader, missing_message_box, false));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "File :a/missing not found!");
    EXPECT_EQ(boxes.boxes()[0].caption, "Error");
    const size_t asked = loader.images.size();
    // An empty name fails in each of the three modes without asking the loader and without a
    // report, so neither list may grow.
    for (int mode : {0, 1, 2})
        EXPECT_FALSE(load_map_image("", "a", loader, mode, false));
    EXPECT_EQ(loader.images.size(), asked);
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

namespace {

// Builds a sequence in which entry i shows frame i with piece set i % 2. Set 0 has one piece and
// set 1 has two, so the vertex count of a mesh (4 or 8) tells which set was used.
Sexy::PackedFrames packed(int entries, float frame_time, bool loop)
{
    Sexy::PackedFrames f;
    for (int i = 0; i < entries; ++i)
        f.entries.push_back({i, i % 2});
    // A piece is its left, top, right and bottom in the frame, then its source x and y. The last
    // one covers 8 to 16 by 0 to 4 and is read from (0, 8).
    f.piece_lists = {{{0, 0, 8, 8, 0, 0}}, {{0, 0, 8, 8, 8, 0}, {8, 0, 16, 4, 0, 8}}};
    f.frame_time = frame_time;
    f.width = 16;
    f.height = 16;
    f.loop = loop;
    return f;
}

} // namespace

TEST(AnimationLoader, VideoWithPackedFramesAndVideoControllers)
{
    TempDir dir;
    // The same clip is stored under all five names, so differences between the results come from
    // the names and from the .frames file.
    const auto clip = videotest::encode_ivf(16, 16, 10, 10, 1, {0});
    for (const char* name : {"x.ivf", "clip_loop.ivf", "clip.ivf", "y_opt.ivf", "opt_dir/z.ivf"})
        write_file(dir.file(name), clip.ivf);
    write_file(dir.file("x.frames"),
               stream_bytes([](auto& out) { Sexy::PackedFrames::write(out, packed(10, 0.1f, true)); }));

    // Loads the named texture into the first map of a new square and returns the object, which
    // owns the map, its image and its controllers. Callers must hold on to it while they use raw
    // pointers into it.
    auto textured = [&](const std::string& name) {
        auto o = a3dtest::square_object(0, 0, name);
        Loader loader;
        load_texture(o->material.maps[0], *o, loader, dir.path() + "/", missing_silent);
        return o;
    };
    // The extension is ignored when looking for a video: x.png finds x.ivf. With x.frames beside
    // it the controller goes on the object, since it replaces the mesh as well as the picture.
    auto x = textured("x.png");
    ASSERT_TRUE(dynamic_cast<Sexy::VP8VideoImage*>(x->material.maps[0].image.get()));
    ASSERT_EQ(x->controllers().size(), 1u);
    auto* multi = dynamic_cast<MultiframeVideoController*>(x->controllers()[0].get());
    ASSERT_TRUE(multi);
    // Ten entries of 0.1 seconds each give an end of 1.0.
    EXPECT_FLOAT_EQ(multi->end, 1.0f);
    EXPECT_EQ(multi->mode, 1);
    // 0.35 / 0.1 is 3.5, so entry 3 is current, and 3 % 2 selects piece set 1.
    multi->update(0.35f);
    EXPECT_EQ(multi->cached_piece_set, 1); // entry 3
    EXPECT_EQ(x->mesh, multi->cached_mesh);
    // Two pieces with four corners each. Vertex 4 is the first corner of the second piece, and its
    // v is source y 8 over height 16, or 0.5.
    ASSERT_EQ(x->mesh->vertices.size(), 8u);
    EXPECT_FLOAT_EQ(x->mesh->vertices[4].v, 0.5f);

    auto looped = textured("clip_loop");
    // Without a .frames file the controller sits on the map and not on the object.
    ASSERT_EQ(looped->material.maps[0].controllers().size(), 1u);
    auto* video = dynamic_cast<MapVideoTextureController*>(looped->material.maps[0].controllers()[0].get());
    ASSERT_TRUE(video);
    // The _loop ending gives mode 1; the same clip named plain clip gives mode 0.
    EXPECT_EQ(video->mode, 1);
    EXPECT_FLOAT_EQ(video->end, dynamic_cast<Sexy::VP8VideoImage*>(looped->material.maps[0].image.get())->length());
    // The temporary object lives until the end of the full expression, so the pointer is still
    // valid when mode is read.
    EXPECT_EQ(dynamic_cast<MapVideoTextureController*>(textured("clip")->material.maps[0].controllers()[0].get())->mode,
              0);
    // The _opt ending loads the video without giving the map a controller of its own, leaving the
    // playback to one added separately.
    EXPECT_TRUE(textured("y_opt")->material.maps[0].controllers().empty());
    EXPECT_EQ(textured("z")->material.maps[0].controllers().size(), 0u); // no such video: an image
}

// A texture animation over a map whose image is a video (no frame images) moves the video to the
// frame; a negative frame (a switcher with no frames) leaves it where it is.
TEST(AnimationLoader, TextureAnimationOfAVideoMapShowsTheVideoFrame)
{
    TempDir dir;
    write_file(dir.file("clip.ivf"), videotest::encode_ivf(16, 16, 10, 10, 1, {0}).ivf);
    auto o = a3dtest::square_object(0, 0, "clip");
    Loader loader;
    load_texture(o->material.maps[0], *o, loader, dir.path() + "/", missing_silent);
    Map& map = o->material.maps[0];
    auto* video = dynamic_cast<Sexy::VP8VideoImage*>(map.image.get());
    ASSERT_TRUE(video);
    // Precondition of the test: with frame images present, the map would have pictures of its own
    // to switch between.
    ASSERT_TRUE(map.frame_images.empty());

    auto sequence = std::make_shared<TextureSequence>();
    sequence->frame_count = 10;
    sequence->frame_duration = 0.1f;
    auto controller = std::make_shared<TextureAnimationController>();
    controller->animation = sequence;
    // A raw pointer into the object's material, so the object has to outlive the controller's
    // updates.
    controller->controlled = &map; // alone: the map's own video clock stays out of it
    controller->set_start(sequence->first_time());
    controller->set_duration(sequence->last_time());
    // 0.45 seconds at 0.1 per frame is 4.5, which shows frame 4.
    controller->update(0.45f);
    EXPECT_EQ(map.current_frame, 4);
    EXPECT_EQ(video->displayed_frame(), 4);
    map.set_frame(-1);
    EXPECT_EQ(video->displayed_frame(), 4);
}

TEST(AnimationLoader, PackedFramesFilesAndSequences)
{
    const std::string bytes =
        stream_bytes([](auto& out) { Sexy::PackedFrames::write(out, packed(3, 0.5f, false)); }, false);
    // Tries each proper prefix of a valid file, from no bytes up to all but the last one.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::stringbuf buf(bytes.substr(0, cut));
        tovak::io::IStream in(&buf);
        // With stream exceptions off, the reader has to notice the short data and throw by itself.
        in.set_exception_mask(0);
        Sexy::PackedFrames f;
        EXPECT_ANY_THROW(Sexy::PackedFrames::read(in, f)) << cut;
    }
    // Entry 0's piece set (after version, count, skipped word, page) beyond the two lists, and its
    // page (frame) far before the first.
    for (const auto& [at, damage] :
         {std::pair<size_t, std::string>{16, std::string("\x05", 1)}, {12, std::string("\x01\x00\x00\x80", 4)}}) {
        // Words are little-endian. The single byte at 16 turns the piece set into 5, while the
        // valid ones are 0 and 1. The four bytes at 12 make the page -2147483647; their string
        // needs an explicit length because it contains NUL bytes.
        std::string bad = bytes;
        // Replaces as many bytes as it writes, so all later fields keep their offsets and the
        // index is the sole damage.
        bad.replace(at, damage.size(), damage);
        std::stringbuf buf(bad);
        tovak::io::IStream in(&buf);
        Sexy::PackedFrames f;
        EXPECT_THROW(Sexy::PackedFrames::read(in, f), tovak::Exception) << at;
    }

    auto frames = std::make_shared<Sexy::PackedFrames>(packed(3, 0.5f, false));
    Object o;
    o.material.maps[0].frames.resize(3);
    for (int i = 0; i < 3; ++i) {
        auto image = std::make_shared<Sexy::MemoryImage>();
        // Twice the height of the 16 by 16 frame, so texture coordinates divided by the wrong
        // height would give a different result below.
        image->Create(16, 32);
        o.material.maps[0].frame_images.push_back(image);
    }
    auto c = std::make_shared<MultiframeSequenceController>(frames);
    o.add_controller(c);
    c->update(10.0f); // past the end: the last entry
    // Three entries of 0.5 seconds end at 1.5, so time 10 stays on entry 2: page 2, piece set 0.
    EXPECT_EQ(o.material.maps[0].image, o.material.maps[0].frame_images[2]);
    EXPECT_EQ(c->cached_piece_set, 0);
    // The piece ends at source y 8 and the image is 32 high, giving 0.25. Dividing by the frame
    // height of 16 would give 0.5.
    EXPECT_FLOAT_EQ(o.mesh->vertices[1].v, 0.25f);

    auto empty = std::make_shared<MultiframeSequenceController>(std::make_shared<Sexy::PackedFrames>());
    Object p;
    p.add_controller(empty);
    const auto before = p.mesh;
    empty->update(1.0f); // no entries: nothing shown
    // Compares the pointers: the object must keep the very mesh it had, not receive an empty one.
    EXPECT_EQ(p.mesh, before);
}

TEST(AnimationLoader, StoredVideoControllerRoundTrip)
{
    register_video_classes();
    OVideoController c;
    // Frames 0 and 1 use piece sets 1 and 0, so a reader that swapped the two fields would be
    // noticed.
    c.entries = {{0, 1, nullptr, {}}, {1, 0, nullptr, {}}};
    c.piece_lists = {{{0, 0, 4, 4, 0, 0}}, {{0, 0, 2, 2, 2, 2}}};
    c.frame_time = 0.25f;
    c.width = 8;
    c.height = 8;
    const std::string bytes = stream_bytes([&](auto& out) { c.save(out); }, false);
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    OVideoController r;
    r.load(in);
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[0].piece_set, 1);
    EXPECT_EQ(r.piece_lists.size(), 2u);
    EXPECT_EQ(r.width, 8);
    EXPECT_TRUE(r.is_persistent());

    OVideoController damaged = c; // a frame far before the first
    // Damages the second entry, so a check of the first entry alone would not be enough.
    damaged.entries[1].video_frame = -2147483647;
    std::stringbuf damaged_bytes(stream_bytes([&](auto& out) { damaged.save(out); }, false));
    tovak::io::IStream damaged_in(&damaged_bytes);
    EXPECT_THROW(OVideoController().load(damaged_in), tovak::Exception);

    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::stringbuf part(bytes.substr(0, cut));
        tovak::io::IStream cut_in(&part);
        cut_in.set_exception_mask(0);
        OVideoController t;
        bool refused = false;
        try {
            t.load(cut_in);
        } catch (const std::exception&) {
            refused = true;
        }
        // A cut may show in either of two ways, an exception or a stream that is no longer good; a
        // load that ends cleanly is the failure.
        EXPECT_TRUE(refused || !cut_in.good()) << cut;
    }
}

namespace {

// A stored video controller whose entries hold meshes (the oldest entry form) and no piece lists.
std::string video_controller_with_meshes(const std::vector<std::shared_ptr<Mesh>>& meshes)
{
    return stream_bytes(
        [&](tovak::io::OStream& out) {
            out.write_i32_le(3);
            OVideoController().tovak::g::Controller::save(out); // the controller block alone
            out.write_i32_le(static_cast<int32_t>(meshes.size()));
            for (size_t i = 0; i < meshes.size(); ++i) {
                out.write_i32_le(0); // entry version: a mesh follows
                out.write_i32_le(static_cast<int32_t>(i));
                out.write_i32_le(2); // mesh version
                out.write_i32_le(static_cast<int32_t>(meshes[i]->indices.size()));
                // Indices are 16 bits wide and written low byte first.
                for (uint16_t index : meshes[i]->indices) {
                    out.write_u8(static_cast<uint8_t>(index));
                    out.write_u8(static_cast<uint8_t>(index >> 8));
                }
                out.write_i32_le(static_cast<int32_t>(meshes[i]->vertices.size()));
                for (const auto& v : meshes[i]->vertices) {
                    out.write_i32_le(0);
                    for (float f : {v.x, v.y, v.z, v.u, v.v})
                        out.write_f32_le(f);
                    out.write_u32_le(v.color);
                }
                for (float f : {meshes[i]->center.x, meshes[i]->center.y, meshes[i]->center.z})
                    out.write_f32_le(f);
            }
            // At 0.1 seconds per entry, the two entries cover 0 to 0.1 and 0.1 to 0.2 when the
            // controller is played later.
            out.write_f32_le(0.1f);
            out.write_i32_le(16);
            out.write_i32_le(16);
            out.write_i32_le(0); // no piece lists
        },
        false);
}

// Loads a controller that is expected to be valid. The check of the stream afterwards catches a
// load that ran past the data without throwing.
OVideoController load_video_controller(const std::string& bytes)
{
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    OVideoController c;
    c.load(in);
    EXPECT_TRUE(in.good());
    return c;
}

} // namespace

// What reads writes back readable: entries with meshes keep them, and after the round trip the
// controller still shows each entry's own mesh in turn, and a mesh of pieces after them.
TEST(AnimationLoader, StoredVideoControllerKeepsTheMeshesOfItsEntries)
{
    register_video_classes();
    auto first = a3dtest::square_object(0, 0)->mesh;
    auto second = a3dtest::square_object(5, 1)->mesh;
    // One changed colour and a centre of its own make the second mesh differ from the first in
    // more than position.
    second->vertices[2].color = 0x80FF0000u;
    second->center = {1, 2, 3};
    const std::string bytes = video_controller_with_meshes({first, second});
    OVideoController read = load_video_controller(bytes);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_TRUE(read.piece_lists.empty());

    const std::string written = stream_bytes([&](auto& out) { read.save(out); }, false);
    OVideoController again = load_video_controller(written);
    ASSERT_EQ(again.entries.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Mesh& want = i == 0 ? *first : *second;
        ASSERT_TRUE(again.entries[i].mesh) << i;
        EXPECT_EQ(again.entries[i].video_frame, static_cast<int32_t>(i));
        ASSERT_EQ(again.entries[i].mesh->vertices.size(), want.vertices.size());
        for (size_t k = 0; k < want.vertices.size(); ++k) {
            // Exact comparison is right here, as the floats are stored and read back without any
            // arithmetic.
            EXPECT_EQ(again.entries[i].mesh->vertices[k].x, want.vertices[k].x);
            EXPECT_EQ(again.entries[i].mesh->vertices[k].color, want.vertices[k].color);
        }
        EXPECT_EQ(again.entries[i].mesh->indices, want.indices);
        EXPECT_EQ(again.entries[i].mesh->center.z, want.center.z);
    }
    // Compared with the first saved form and not with the hand-made bytes, which use the oldest
    // entry form. Saving what was just read must change nothing more.
    EXPECT_EQ(stream_bytes([&](auto& out) { again.save(out); }, false), written);

    // Played: each entry's mesh in turn, then the mesh of the pieces of an entry added after them.
    TempDir dir;
    // The _opt name keeps the map free of its own video controller, so the player added below is
    // alone in driving the video.
    write_file(dir.file("clip_opt.ivf"), videotest::encode_ivf(16, 16, 10, 10, 1, {0}).ivf);
    auto o = a3dtest::square_object(0, 0, "clip_opt");
    Loader loader;
    load_texture(o->material.maps[0], *o, loader, dir.path() + "/", missing_silent);
    ASSERT_TRUE(dynamic_cast<Sexy::VP8VideoImage*>(o->material.maps[0].image.get()));
    auto player = std::make_shared<OVideoController>(again);
    // An entry without a mesh is shown through its piece set, here set 0, which the next line
    // supplies.
    player->entries.push_back({2, 0, nullptr, {}});
    player->piece_lists = {{{0, 0, 4, 4, 0, 0}}};
    player->set_start(0);
    // Three entries of 0.1 seconds; the updates at 0.05, 0.15 and 0.25 each fall in the middle of
    // one, away from rounding at the edges.
    player->set_duration(0.3f);
    o->add_controller(player);
    player->update(0.05f);
    EXPECT_EQ(o->mesh, player->entries[0].mesh);
    player->update(0.15f);
    EXPECT_EQ(o->mesh, player->entries[1].mesh);
    player->update(0.25f);
    ASSERT_EQ(o->mesh->vertices.size(), 4u);
    // The piece is 4 wide in a frame of 16, so its right edge has u = 0.25.
    EXPECT_FLOAT_EQ(o->mesh->vertices[3].u, 0.25f);
    EXPECT_EQ(player->cached_piece_set, 0);
}

TEST(AnimationLoader, FrameMeshesOfDamagedPiecesStayFinite)
{
    // From -big to big the piece is 4294967294 wide, which does not fit in an int32_t, so extents
    // taken from file data cannot be computed in that type.
    const int32_t big = std::numeric_limits<int32_t>::max();
    auto mesh = frame_mesh({{-big, -big, big, big, big, big}}, 16, 16);
    ASSERT_EQ(mesh->vertices.size(), 4u);
    EXPECT_TRUE(std::isfinite(mesh->vertices[3].u));
    EXPECT_GT(mesh->vertices[3].u, 0);
    // Two triangles over the four corners, sharing the edge between vertices 1 and 2.
    EXPECT_EQ(mesh->indices, (std::vector<uint16_t>{0, 2, 1, 3, 1, 2}));
}
