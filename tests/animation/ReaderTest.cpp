// Reading .a3d animations: every version path the fixtures reach, shared parts, and damaged files.
#include "A3dFixtures.h"

#include "support/TestSupport.h"
#include "tovak/Exception.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

using namespace a3dtest;
using tovak::io::IStream;
using tovak::io::OStream;

namespace {

// Sets the animation record's version alone; the other records keep the writer's default versions.
a3dwriter::Versions versions(int32_t animation)
{
    a3dwriter::Versions v;
    v.animation = animation;
    return v;
}

// Reads a whole file; true when it is refused (an exception or a failed stream), never a crash.
bool refused(const std::string& bytes)
{
    // Damage may show in two ways, as an exception or as a stream that is no longer good, and both
    // count. An exception of another family is not caught here and fails the case that called.
    try {
        Read r(bytes);
        return !r.in.good();
    } catch (const tovak::Exception&) {
        return true;
    }
}

// Runs the callable on a memory stream and returns the bytes it wrote, so that a single record can
// be built without an animation around it. No stream header is written unless the callable does
// so.
template <class Fill>
std::string record(Fill fill)
{
    std::stringbuf buf;
    OStream out(&buf);
    fill(out);
    return buf.str();
}

// A controller whose class the reader does not know: the writer stores the name given here, and no
// factory answers to it when the file is read.
struct Unknown : tovak::g::Controller {
    void update(float) override {}
    const char* class_name() const override { return "class tovak::test::UnknownController"; }
};

} // namespace

TEST(A3dReader, AVersionZeroAnimationHasObjectsOnly)
{
    Read r(a3dwriter::animation_bytes(triangle_animation(), versions(0)));
    ASSERT_TRUE(r.in.good());
    const Animation& a = r.animation;
    ASSERT_EQ(a.objects.size(), 1u);
    EXPECT_TRUE(a.cameras.empty());
    EXPECT_FALSE(a.camera_track);
    EXPECT_FALSE(a.fog.enabled);
    // Version 0 stores neither number, so both keep the -1 they start with. The same goes for the
    // cameras, the track and the fog above.
    EXPECT_EQ(a.reserved_a, -1);
    EXPECT_EQ(a.reserved_b, -1);
    const Object& o = *a.objects[0];
    EXPECT_EQ(o.mesh->vertices.size(), 3u);
    EXPECT_EQ(o.mesh->indices, (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(o.kind, Object::draws_mesh);
    EXPECT_FLOAT_EQ(o.material.alpha, 0.5f);
    EXPECT_EQ(o.material.maps[0].texture_name, "base.png");
    EXPECT_EQ(o.material.maps[1].texture_name, "mask.png");
    // The second map is marked as second stage although the fixture sets nothing but its texture
    // name.
    EXPECT_TRUE(o.material.maps[1].second_stage);
    EXPECT_EQ(o.tag, "door");
    std::vector<std::shared_ptr<Object>> tagged;
    a.objects_with_tag("door", tagged);
    EXPECT_EQ(tagged.size(), 1u);
}

TEST(A3dReader, VersionTwoCameraFlagGivesCameraOne)
{
    Animation a = triangle_animation();
    auto camera = std::make_shared<Camera>();
    camera->set_fov(1.0f);
    camera->set_viewport(0, 0, 1024, 768);
    // This version stores no camera names, only whether there is a camera, so "any" is lost on the
    // way.
    a.cameras["any"] = camera;
    Read with(a3dwriter::animation_bytes(a, versions(2)));
    ASSERT_TRUE(with.in.good());
    ASSERT_EQ(with.animation.cameras.size(), 1u);
    EXPECT_EQ(with.animation.cameras.begin()->first, "camera_1");
    // The field of view of 1.0 is scaled by 0.67 on its way into this member.
    EXPECT_FLOAT_EQ(with.animation.cameras.begin()->second->fov_scaled, 0.67f);
    ASSERT_TRUE(with.animation.camera_track);
    // The reader makes up a track for the single camera; asking at time 5 shows that its one name
    // holds long after the start.
    EXPECT_EQ(with.animation.camera_track->value_at(5), "camera_1");

    Read without(a3dwriter::animation_bytes(triangle_animation(), versions(2)));
    ASSERT_TRUE(without.in.good());
    // Without the flag neither a camera nor a track may appear, as a track alone would name a
    // camera that does not exist.
    EXPECT_TRUE(without.animation.cameras.empty());
    EXPECT_FALSE(without.animation.camera_track);
}

TEST(A3dReader, TheNewestVersionKeepsCamerasNodesFogAndSharedTracks)
{
    // With the stream header and without it (a legacy stream: names by length, no record lengths).
    for (bool header : {true, false}) {
        SCOPED_TRACE(header ? "with the header" : "without the header");
        Animation a = triangle_animation();
        auto camera = std::make_shared<Camera>();
        camera->set_fov(0.8f);
        camera->set_orthographic(true);
        // The name must survive here, in contrast to version 2, because the track below refers to
        // the camera by it.
        a.cameras["main"] = camera;
        a.camera_track = std::make_shared<tovak::g::DiscreteStringTrack>();
        a.camera_track->insert("main", 0);
        a.named_nodes["pivot"].set_position({1, 2, 3});
        a.fog.enabled = true;
        a.fog.color = Sexy::Color(1, 2, 3, 0);
        a.reserved_a = 4;
        // Two controllers naming one track.
        auto track = std::make_shared<tovak::g::LinearFloatTrack>();
        // Value first, then time: alpha goes from 0.25 at time 0 to 0.75 at time 2.
        track->insert(0.25f, 0);
        track->insert(0.75f, 2);
        // The range is stored with the track, and the controllers read back take their start and
        // end from it.
        track->start_time = 0;
        track->end_time = 2;
        for (int i = 0; i < 2; ++i) {
            auto c = std::make_shared<MaterialAlphaController>();
            // Both controllers hold the same pointer. The file must keep that link, since two
            // equal copies would no longer change together.
            c->track = track;
            a.objects[0]->material.add_controller(c);
        }
        a.objects.push_back(square_object());
        // The frame goes on the second object only, so that one map with frames and others without
        // are read from the same file.
        a.objects.back()->material.maps[0].frames.push_back({"f0", 0, 0, 0.5f, 0.5f, 1, 2, 16, 16});

        a3dwriter::Versions v;
        v.header = header;
        Read r(a3dwriter::animation_bytes(a, v));
        ASSERT_TRUE(r.in.good());
        const Animation& b = r.animation;
        ASSERT_EQ(b.objects.size(), 2u);
        ASSERT_EQ(b.cameras.count("main"), 1u);
        EXPECT_TRUE(b.cameras.at("main")->orthographic);
        EXPECT_EQ(b.camera_track->value_at(0), "main");
        EXPECT_FLOAT_EQ(b.named_nodes.at("pivot").position.z, 3);
        EXPECT_TRUE(b.fog.enabled);
        // An alpha of 0 is kept as stored and not replaced by an opaque default.
        EXPECT_EQ(b.fog.color.mAlpha, 0);
        EXPECT_EQ(b.fog.color.mBlue, 3);
        EXPECT_EQ(b.reserved_a, 4);
        const auto& list = b.objects[0]->material.controllers();
        ASSERT_EQ(list.size(), 2u);
        // The list holds base pointers. The cast gives null when another class was created for the
        // record, and the assertion below stops before it is used.
        auto* c0 = dynamic_cast<MaterialAlphaController*>(list[0].get());
        auto* c1 = dynamic_cast<MaterialAlphaController*>(list[1].get());
        ASSERT_TRUE(c0 && c1 && c0->track);
        EXPECT_EQ(c0->track, c1->track); // one track in memory
        EXPECT_FLOAT_EQ(c0->start, 0);
        EXPECT_FLOAT_EQ(c0->end, 2);
        const Map::Frame& f = b.objects[1]->material.maps[0].frames.at(0);
        EXPECT_EQ(f.name, "f0");
        EXPECT_EQ(f.offset_x, 1);
        EXPECT_EQ(f.height, 16);

        // The controller drives the material.
        Object& o = *b.objects[0];
        o.update(1);
        // Time 1 is halfway between the keys: (0.25 + 0.75) / 2 = 0.5.
        EXPECT_FLOAT_EQ(o.material.alpha, 0.5f);
        // Time 3 lies one range beyond 1, so 3 - 2 = 1 gives 0.5 again. Stopping at the last key
        // would give 0.75.
        o.update(3); // looped within the track's stored range
        EXPECT_FLOAT_EQ(o.material.alpha, 0.5f);
    }
}

TEST(A3dReader, OlderRecordsConvert)
{
    // A version-1 mesh stores 32-bit indices: 65536 wraps to 0.
    const std::string mesh_bytes = record([](OStream& out) {
        // The record is spelled out by hand: version 1, three indices as 32-bit words, three
        // vertices, then the three coordinates of the centre.
        out.write_i32_le(1);
        out.write_i32_le(3);
        for (uint32_t i : {65536u, 1u, 2u})
            out.write_u32_le(i);
        out.write_i32_le(3);
        for (int i = 0; i < 3; ++i)
            a3dwriter::write_vertex(out, {float(i), 0, 0, 0, 0, 0});
        out.write_f32_le(0);
        out.write_f32_le(0);
        out.write_f32_le(0);
    });
    std::stringbuf mesh_buf(mesh_bytes);
    IStream mesh_in(&mesh_buf);
    Mesh mesh;
    read_mesh(mesh_in, mesh);
    ASSERT_TRUE(mesh_in.good());
    // Only the low 16 bits are kept: 65536 is 0x10000, which leaves 0.
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2}));

    // A version-4 material: the first colour word is skipped, alpha stays 255.
    Material m;
    m.diffuse_color = Sexy::Color(10, 20, 30, 9); // written as 9, 10, 20, 30
    m.maps[0].texture_name = "old.png";
    a3dwriter::Versions v;
    // Only the material's version is lowered. The record is read on its own, with no animation
    // around it.
    v.material = 4;
    std::stringbuf mat_buf(record([&](OStream& out) { a3dwriter::write_material(out, m, v); }));
    IStream mat_in(&mat_buf);
    Material back;
    read_material(mat_in, back);
    ASSERT_TRUE(mat_in.good());
    // The 9 given as alpha is dropped, while red, green and blue must not slip by one place
    // through the skipped word.
    EXPECT_EQ(back.diffuse_color, Sexy::Color(10, 20, 30, 255));
    EXPECT_EQ(back.maps[0].texture_name, "old.png");
    EXPECT_TRUE(back.two_sided);

    // A version-3 material is white; its texture controllers move to the base map.
    register_animation_classes();
    Material with_controller;
    // The controller sits on the map when written, but a version-3 record keeps it in the
    // material's list, which is why the reader has to move it.
    with_controller.maps[0].add_controller(std::make_shared<TextureTransformationController>());
    v.material = 3;
    std::stringbuf old_buf(record([&](OStream& out) {
        // The header goes first and is read first, because controller records are laid out
        // differently in a stream with a header than in one without.
        out.write_header();
        a3dwriter::write_material(out, with_controller, v);
    }));
    IStream old_in(&old_buf);
    old_in.read_header();
    Material old;
    read_material(old_in, old);
    ASSERT_TRUE(old_in.good());
    EXPECT_EQ(old.diffuse_color, Sexy::Color(255, 255, 255, 255));
    EXPECT_TRUE(old.controllers().empty());
    ASSERT_EQ(old.maps[0].controllers().size(), 1u);
    // The controller holds a plain pointer to what it drives. After the move it must point at the
    // map inside this very material, or updates would go to the wrong object.
    EXPECT_EQ(old.maps[0].controllers()[0]->controlled, &old.maps[0]);

    // Objects before version 5 derive their kind; version-0 meshes their centre.
    a3dwriter::Versions oldest;
    // Versions are set record by record, so one file can combine an old object and mesh with a
    // somewhat newer material.
    oldest.animation = 1;
    oldest.object = 2;
    oldest.mesh = 0;
    oldest.material = 5;
    Read r(a3dwriter::animation_bytes(triangle_animation(), oldest));
    ASSERT_TRUE(r.in.good());
    EXPECT_EQ(r.animation.objects.at(0)->kind, Object::draws_mesh);
    // The derived centre is the middle of the extent, not the mean of the vertices: x runs over 0,
    // 1 and 0, which gives 0.5 and not 0.33.
    EXPECT_FLOAT_EQ(r.animation.objects[0]->mesh->center.x, 0.5f);
}

TEST(A3dReader, AnUnknownControllerIsSkipped)
{
    Animation a = triangle_animation();
    // The fixture's only object carries the unknown controller, so losing more than the controller
    // would show at once.
    a.objects[0]->add_controller(std::make_shared<Unknown>());
    const std::string bytes = a3dwriter::animation_bytes(a);
    const std::string log = testsupport::log_of([&] {
        Read r(bytes);
        // The object must stay and only its controller go. A failed check throws, and the search
        // for "<child failed>" below finds that in the log.
        if (r.animation.objects.size() != 1 || !r.animation.objects[0]->controllers().empty())
            throw 1;
    });
    // The skip must leave a message; a silent loss of a controller would be hard to trace.
    EXPECT_NE(log.find("Object skipped."), std::string::npos) << log;
    EXPECT_EQ(log.find("<child failed>"), std::string::npos) << log;
}

TEST(A3dReader, DamagedFilesAreRefused)
{
    Animation a = triangle_animation();
    // One morph target and a controller with a track are added so that the cuts and corruptions
    // below also fall into these parts of the file.
    a.objects[0]->morph.targets = {{{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}}};
    a.objects[0]->morph.indices = {0, 1, 2};
    auto alpha = std::make_shared<MaterialAlphaController>();
    alpha->track = std::make_shared<tovak::g::LinearFloatTrack>();
    alpha->track->insert(1, 0);
    a.objects[0]->material.add_controller(alpha);
    const std::string good = a3dwriter::animation_bytes(a);
    // The undamaged file has to pass first; otherwise every refusal below would prove nothing.
    ASSERT_FALSE(refused(good));

    // Every cut of the file.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_TRUE(refused(good.substr(0, n))) << "cut at " << n;

    // Corrupted counts, indices and versions, by their place in the file.
    const size_t start = 21; // after the stream header
    // Two 4-byte words, the animation's version and its object count, precede the object, and the
    // object's version precedes the mesh. From 21 that gives 29 and 33.
    const size_t object = start + 8, mesh = object + 4;
    // The mesh starts with its version and index count, 8 bytes, followed by three 2-byte indices:
    // the indices are at 41 and the vertex count at 47.
    const size_t first_index = mesh + 8, vertex_count = mesh + 8 + 6;
    // Past the vertex count come three vertices of 28 bytes and the 12 bytes of the centre: 47 + 4
    // + 84 + 12 = 147. A change to the stored vertex or to the fixture's triangle moves every
    // place from here on.
    const size_t morph = vertex_count + 4 + 3 * 28 + 12;
    // The morph's version and target count come before the length of the first target.
    const size_t target_length = morph + 8;
    // Gives the four stored bytes, lowest first. The shift is done on the unsigned value, so
    // negative numbers such as -1 give four FF bytes.
    auto i32 = [](int32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i)
            s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
        return s;
    };
    // A place in the file and the bytes to put there. The announced count takes 8 bytes: -2 is
    // 0xFFFFFFFE, the sign that the real count follows, and that second word covers the first two
    // indices. Index 3 is the first one beyond vertices 0 to 2, and a target of 2 vertices does
    // not match the mesh's 3.
    struct Case {
        const char* what;
        size_t at;
        std::string bytes;
    } cases[] = {
        {"animation version", start, i32(8)},
        {"object count", start + 4, i32(-1)},
        {"huge object count", start + 4, i32(0x7FFFFFF0)},
        {"object version", object, i32(8)},
        {"mesh version", mesh, i32(3)},
        {"index count", mesh + 4, i32(0x40000000)},
        {"negative index count", mesh + 4, i32(-3)},
        {"announced index count", mesh + 4, i32(-2) + i32(0x7FFFFFFF)},
        {"index beyond the vertices", first_index, std::string("\x03\x00", 2)},
        {"vertex count", vertex_count, i32(0x10000000)},
        {"morph version", morph, i32(4)},
        {"morph target length", target_length, i32(2)},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        // As many bytes are taken out as are put in, so the file keeps its length and the rest
        // stays in place. A refusal is then due to the changed value and not to a shift.
        bad.replace(c.at, c.bytes.size(), c.bytes);
        EXPECT_TRUE(refused(bad)) << c.what;
    }
    // The places are right: restoring a case's bytes reads again.
    std::string same = good;
    same.replace(vertex_count, 4, i32(3));
    EXPECT_FALSE(refused(same));
}

TEST(A3dText, ADescriptionWritesAndReadsBack)
{
    // Numbers start with the time in "position" and "fade" lines, and the optional last word of a
    // "vertex" line is its colour in hexadecimal.
    const std::string text = "# a logo\n"
                             "object logo\n"
                             "texture logo.png\n"
                             "vertex 0 0 0 0 1\n"
                             "vertex 256 0 0 1 1\n"
                             "vertex 256 128 0 1 0 80FFFFFF\n"
                             "triangle 0 1 2\n"
                             "position 0 0 0 0\n"
                             "position 2 10 0 0\n"
                             "fade 0 0\n"
                             "fade 1 1\n"
                             "camera main 1.0 1 100 0 0 1024 768\n";
    Animation built;
    std::string error;
    ASSERT_TRUE(a3dwriter::parse_description(text, built, error)) << error;
    // The text goes through the writer and the reader, so the checks below cover the whole way
    // from description to file to animation.
    Read r(a3dwriter::animation_bytes(built));
    ASSERT_TRUE(r.in.good());
    ASSERT_EQ(r.animation.objects.size(), 1u);
    Object& o = *r.animation.objects[0];
    EXPECT_EQ(o.tag, "logo");
    // A vertex without a colour stores 0, the renderer's "take the draw colour", so that the
    // material colour and the fades reach it; a given colour replaces the draw colour.
    EXPECT_EQ(o.mesh->vertices.at(0).color, 0u);
    EXPECT_EQ(o.mesh->vertices.at(2).color, 0x80FFFFFFu);
    EXPECT_EQ(o.material.maps[0].texture_name, "logo.png");
    ASSERT_TRUE(o.transformation.position_track);
    // Halfway between the keys at times 0 and 2, x is halfway from 0 to 10.
    EXPECT_FLOAT_EQ(o.transformation.position_track->value_at(1).x, 5);
    // The longest track counts: positions run to 2, the fade only to 1.
    EXPECT_FLOAT_EQ(r.animation.length(), 2);
    o.update(0.5f);
    EXPECT_FLOAT_EQ(o.material.alpha, 0.5f);
    EXPECT_EQ(r.animation.cameras.count("main"), 1u);

    // "loop" makes every track of its object repeat, also those written after it.
    Animation looped;
    ASSERT_TRUE(a3dwriter::parse_description("object a\nloop\nfade 0 0\nfade 2 1\nposition 0 0 0 0\nposition 1 4 0 0\n",
                                             looped, error))
        << error;
    EXPECT_TRUE(looped.is_looped());

    // In turn: a texture before any object, a triangle without its vertices, a vertex with too few
    // numbers, an unknown word, a colour that is not hexadecimal, and one of nine digits, which
    // exceeds 32 bits. Each message must name the line.
    for (const char* bad : {"texture x\n", "object a\ntriangle 0 1 2\n", "object a\nvertex 1 2\n", "object a\nfly\n",
                            "object a\nvertex 0 0 0 0 0 white\n", "object a\nvertex 0 0 0 0 0 1FFFFFFFF\n"}) {
        Animation a;
        EXPECT_FALSE(a3dwriter::parse_description(bad, a, error)) << bad;
        EXPECT_NE(error.find("line "), std::string::npos);
    }
}

// The demo's animations are what a3dmake writes from their descriptions: a change of the writer or
// of a description shows here until the files are made again.
TEST(A3dText, DemoAnimationsAreMadeFromTheirDescriptions)
{
    const std::string root = std::string(VELMORA_TEST_DATA) + "/../../demo";
    const std::string data = root + "/packages/data/data/";
    // Pairs of a description's name and the file made from it. "logo" is listed twice because two
    // files come from the one description.
    std::vector<std::pair<std::string, std::string>> made = {{"intro", "animations/intro/intro.a3d"},
                                                             {"logo", "animations/logo.a3d"},
                                                             {"logo", "logo/velmora/logo.a3d"},
                                                             {"hall_lamp", "objects/manor/hall/lamp/lamp.a3d"},
                                                             {"loading_np", "gui/loading_np/loading_np.a3d"}};
    // Five buttons in two states add ten more pairs, named alike on both sides.
    for (const char* button : {"start", "options", "credits", "trophy_room", "exit"})
        for (const char* state : {"_normal", "_active"})
            made.emplace_back(std::string("main_menu/") + button + state,
                              std::string("gui/main_menu/buttons/") + button + state + ".a3d");
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an
    // empty string, which cannot equal the bytes written for an animation.
    auto slurp = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    };
    for (const auto& [description, file] : made) {
        SCOPED_TRACE(file);
        Animation built;
        std::string error;
        ASSERT_TRUE(a3dwriter::parse_description(slurp(root + "/animations/" + description + ".txt"), built, error))
            << error;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two binary files into the
        // report; the trace above names the file instead.
        EXPECT_TRUE(a3dwriter::animation_bytes(built) == slurp(data + file));
    }
}

// Stored values that would reach integer conversions while converting or drawing: colours beyond
// 0..255 are clamped, alphas and visibilities that are not numbers refused, and an old sprite whose
// frame sizes or offsets are not numbers or lie beyond any picture is refused.
TEST(A3dReader, ValuesThatReachIntegersAreClampedOrRefused)
{
    Animation a = triangle_animation();
    a.objects[0]->material.diffuse_color = Sexy::Color(-5, 300, 2000000000, 255);
    Read colours(a3dwriter::animation_bytes(a));
    ASSERT_TRUE(colours.in.good());
    // The channels are stored wider than a byte, so such values do reach the reader: -5 becomes 0,
    // while 300 and 2000000000 become 255.
    EXPECT_EQ(colours.animation.objects.at(0)->material.diffuse_color, Sexy::Color(0, 255, 255, 255));

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, inf, -inf}) {
        // A separate animation for each bad value: in a shared one, the refused alpha would hide
        // whether the visibility is checked at all.
        Animation alpha = triangle_animation();
        alpha.objects[0]->material.set_alpha(bad);
        EXPECT_THROW(Read(a3dwriter::animation_bytes(alpha), 13), tovak::Exception) << bad;
        Animation visible = triangle_animation();
        visible.objects[0]->visibility = bad;
        EXPECT_THROW(Read(a3dwriter::animation_bytes(visible), 13), tovak::Exception) << bad;
    }

    // An old sprite: frames from the keys of its old controller, each sized by a scale key.
    auto old_sprite = [](float scale_x, float position_x) {
        auto sprite = std::make_unique<tovak::g::DiscreteTransformationController>();
        sprite->position_track = std::make_shared<tovak::g::DiscreteVectorTrack>();
        sprite->position_track->insert({position_x, 0, 0}, 0);
        sprite->scale_track = std::make_shared<tovak::g::DiscreteVectorTrack>();
        sprite->scale_track->insert({scale_x, 1, 1}, 0);
        return sprite;
    };
    a3dwriter::Versions v;
    // Version 6 is an object record that still holds the old sprite controller; it is converted to
    // frames on reading.
    v.object = 6;
    const auto good = old_sprite(0.5f, 0);
    // The writer's settings take a plain pointer, so the controller must stay alive until the
    // bytes have been written.
    v.old_sprite = good.get();
    Read converted(a3dwriter::animation_bytes(triangle_animation(), v), 13);
    const Object& o = *converted.animation.objects.at(0);
    // The fixture's object draws as a mesh; the old controller is what turns it into a sprite.
    EXPECT_EQ(o.kind, Object::draws_sprite);
    ASSERT_EQ(o.material.maps[0].frames.size(), 1u);
    EXPECT_EQ(o.material.maps[0].frames[0].width, 1); // half of the mesh's width 1, rounded
    // Three bad sizes, then three bad offsets with a good scale. Of the finite ones, 1e10, -2.2e9
    // and 3e9 all lie outside a signed 32-bit integer, whose limits are about 2.147e9 either way.
    for (const auto& [scale_x, position_x] : {std::pair{nan, 0.0f}, std::pair{inf, 0.0f}, std::pair{1e10f, 0.0f},
                                              std::pair{1.0f, nan}, std::pair{1.0f, -2.2e9f}, std::pair{1.0f, 3e9f}}) {
        const auto bad = old_sprite(scale_x, position_x);
        // The pointer is replaced on every pass before it is used, because the previous controller
        // is gone by then.
        v.old_sprite = bad.get();
        EXPECT_THROW(Read(a3dwriter::animation_bytes(triangle_animation(), v), 13), tovak::Exception)
            << scale_x << " " << position_x;
    }
}
