// Texture sequences and switchers, texture transformations, visibility controllers and the
// colour setters of the parts.
#include "A3dFixtures.h"

#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace a3dtest;

namespace {

// Checks frame picking, texture matrices, setters and controller copying by calling the classes
// directly and comparing results. The two templates pass an object through a string: saved writes
// the stream header ahead of the object, so load has to read that header first, and it returns
// whether the stream is still good. The clone tests depend on scope, because a CloneContext is in
// force from its construction to the end of its block.
template <class Obj>
std::string saved(const Obj& o)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    out.write_header();
    o.save(out);
    return buf.str();
}

template <class Obj>
bool load(const std::string& bytes, Obj& o)
{
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    in.read_header();
    o.load(in);
    return in.good();
}

} // namespace

TEST(TextureAnimations, SequencesAndSwitchersPickFrames)
{
    TextureSequence s;
    s.frame_count = 10;
    s.frame_duration = 0.1f;
    s.start_time = 2;
    // The frame is the count of whole durations since start_time: 2.35 is 3.5 durations in and
    // gives 3. At 5.0 the count would be 30, so the last frame, 9, is held. 1.45 lies 5.5
    // durations before the start and must still give a frame in range.
    for (auto [t, frame] : {std::pair{2.05f, 0}, {2.35f, 3}, {5.0f, 9}, {9.0f, 9}, {1.45f, 5}})
        EXPECT_EQ(s.frame_at(t), frame) << t;
    s.frame_count = 1;
    EXPECT_EQ(s.frame_at(7), 0);

    TextureSwitcher w;
    w.frame_count = 5;
    // insert takes the value first and the time second, so this is frame 2 at time 0.
    w.frame_track.insert(2, 0);
    w.frame_track.insert(0, 1);
    w.frame_track.insert(7, 2);
    // The track's value is clamped to the frame count: at 3.0 the last key asks for frame 7, and
    // with five frames the answer is 4.
    for (auto [t, frame] : {std::pair{0.5f, 2}, {1.5f, 0}, {3.0f, 4}})
        EXPECT_EQ(w.frame_at(t), frame) << t;
    w.frame_count = 0;
    EXPECT_EQ(w.frame_at(0.5f), -1); // no frames: -1, and the map ignores it

    Map map;
    map.frame_images = {nullptr, nullptr};
    map.set_frame(-1);
    map.set_frame(5);
    // The index is kept as given although only two images are listed.
    EXPECT_EQ(map.current_frame, 5);

    // A switcher saved with version 0 reads back with start time 0.
    w.start_time = 3;
    std::string bytes = saved(w);
    TextureSwitcher back;
    ASSERT_TRUE(load(bytes, back));
    EXPECT_FLOAT_EQ(back.start_time, 3);
    // Byte 21 holds the version in the saved string, and start_time is the last four bytes, which
    // version 0 lacks. Since back still holds 3 from the load above, the 0 below shows that
    // loading resets the field.
    bytes[21] = 0;
    bytes.resize(bytes.size() - 4);
    ASSERT_TRUE(load(bytes, back));
    EXPECT_FLOAT_EQ(back.start_time, 0);
}

TEST(TextureAnimations, TransformationMatrices)
{
    TextureTransformationController c;
    EXPECT_TRUE(tovak::g::matrices_equal(c.matrix_at(0), Matrix4::identity()));
    c.values[0] = 0.25f;
    // The offset sits in the third row, so it moves a coordinate only when its third component is
    // 1, as in the vector below.
    EXPECT_FLOAT_EQ(c.matrix_at(0).m[2][0], -0.25f);
    c.values[0] = 0;
    c.values[4] = 1.5707964f;
    float in[4] = {1, 0.5f, 1, 1}, out[4];
    // The turn is about the texture's middle (0.5, 0.5): the point's offset (0.5, 0) becomes (0,
    // -0.5), which lands on (0.5, 0).
    tovak::g::transform_vector4(in, c.matrix_at(0), out);
    EXPECT_NEAR(out[0], 0.5f, 1e-6);
    EXPECT_NEAR(out[1], 0, 1e-6);

    // Its controller writes the map's texture matrix; a discrete visibility steps.
    Map map;
    auto t = std::make_shared<TextureTransformationController>(c);
    t->end = 10;
    map.add_controller(t);
    map.update(0);
    EXPECT_TRUE(tovak::g::matrices_equal(map.texture_matrix, c.matrix_at(0)));

    Object o;
    auto v = std::make_shared<DiscreteVisibilityController>();
    v->track = std::make_shared<tovak::g::DiscreteVisibilityTrack>();
    v->track->insert(0, 0);
    v->track->insert(1, 2);
    v->end = 100;
    // Mode 0 clamps instead of looping, so within this range the track sees the update times
    // unchanged.
    v->mode = 0;
    o.add_controller(v);
    o.update(1);
    EXPECT_EQ(o.visibility, 0);
    o.update(2);
    EXPECT_EQ(o.visibility, 1);
    Object untouched;
    // A controller without a track leaves the object's visibility at its default.
    untouched.add_controller(std::make_shared<VisibilityController>());
    untouched.update(1);
    EXPECT_EQ(untouched.visibility, 1);
}

TEST(TextureAnimations, ColourSettersAndTextureNames)
{
    Material m;
    m.set_diffuse_color({0.5f, 0.5f, 0.5f, 0});
    // Half of 255 is 127.5 and rounds up to 128. The given alpha of 0 is not taken over: the
    // result is opaque.
    EXPECT_EQ(m.diffuse_color, Sexy::Color(128, 128, 128, 255));
    Fog f;
    f.set_color({0.5f, 0.5f, 0.5f, 0});
    EXPECT_EQ(f.color, Sexy::Color(128, 128, 128, 255));
    Camera c;
    c.set_fov(1);
    EXPECT_FLOAT_EQ(c.fov_scaled, 0.67f);

    m.maps[0].texture_name = "Door.PNG";
    auto image = std::make_shared<Sexy::MemoryImage>(1, 1);
    // The match ignores both letter case and the file extension.
    EXPECT_TRUE(m.set_texture_by_name("door", image));
    EXPECT_EQ(m.maps[0].image, image);
    EXPECT_FALSE(m.set_texture_by_name("window", nullptr));
}

TEST(Controllers, ASharedControllerStaysOneCopyWithinACloneContext)
{
    register_animation_classes();
    auto shared = std::make_shared<VisibilityController>();
    Object a, b;
    a.add_controller(shared);
    b.material.add_controller(shared);

    // Copies made while this context lives share one clone for each source controller, even across
    // different owners.
    tovak::g::CloneContext context;
    Object a_copy(a), b_copy(b);
    ASSERT_EQ(a_copy.controllers().size(), 1u);
    ASSERT_EQ(b_copy.material.controllers().size(), 1u);
    EXPECT_NE(a_copy.controllers()[0], shared);
    EXPECT_EQ(a_copy.controllers()[0], b_copy.material.controllers()[0]);
    EXPECT_TRUE(dynamic_cast<VisibilityController*>(a_copy.controllers()[0].get()));
    {
        tovak::g::CloneContext inner; // a nested context copies anew and puts the outer one back
        // The temporary's clone is compared while a_copy still holds its own, so the two addresses
        // can't coincide by reuse.
        EXPECT_NE(Object(a).controllers()[0], a_copy.controllers()[0]);
    }
    EXPECT_EQ(tovak::g::CloneContext::current(), &context);
    // The outer context still remembers its clone of shared after the inner one has ended.
    EXPECT_EQ(Object(a).controllers()[0], a_copy.controllers()[0]);
}

TEST(Controllers, WithoutAContextEveryListCopiesItsControllers)
{
    register_animation_classes();
    auto shared = std::make_shared<VisibilityController>();
    Object a;
    a.add_controller(shared);
    a.material.add_controller(shared);
    Object copy(a);
    // Even inside a single Object copy the sharing is lost: the object's list and its material's
    // list each make their own clone.
    EXPECT_NE(copy.controllers()[0], copy.material.controllers()[0]);
}
