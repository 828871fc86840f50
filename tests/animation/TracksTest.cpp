// Key tracks, the controller base and its list, and the matrix helpers of the 3-D code.
#include "animation/Controller.h"
#include "animation/Factories.h"
#include "animation/Interpolator.h"
#include "animation/Matrix.h"
#include "animation/RandomFloat.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

using namespace tovak::g;

namespace {

// Pins the exact behaviour of key tracks, controller timing, saved byte layouts, matrix helpers
// and the random sequence. Objects go through saved and load_from as raw bytes, and several tests
// edit or cut those bytes to imitate older, newer or damaged data. A change to a field's order or
// size therefore breaks the hand-written offsets as well as the literal byte lists. Track inserts
// take the value first and the time second.
std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

// Writes no stream header, so offsets into the result count from the object's own first byte.
template <class Obj>
std::string saved(const Obj& object)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    object.save(out);
    return buf.str();
}

// Returns false once a read has run past the data or the object has refused it; the object keeps
// what it took in before that.
template <class Obj>
bool load_from(const std::string& data, Obj& object)
{
    std::stringbuf buf(data);
    tovak::io::IStream in(&buf);
    object.load(in);
    return in.good();
}

// Rises from 10 at time 0 to 20 at time 2, which is 5 per unit of time.
LinearFloatTrack float_track()
{
    LinearFloatTrack t;
    t.insert(10, 0);
    t.insert(20, 2);
    return t;
}

} // namespace

TEST(KeyTracks, LinearAndDiscreteValuesClampAtBothEnds)
{
    const LinearFloatTrack linear = float_track();
    // Halfway between the keys: 10 + (20 - 10) * 1 / 2 = 15.
    EXPECT_FLOAT_EQ(linear.value_at(1), 15);
    EXPECT_FLOAT_EQ(linear.value_at(5), 20);
    EXPECT_FLOAT_EQ(linear.value_at(-1), 10);
    EXPECT_FLOAT_EQ(linear.value_at(2), 20);

    DiscreteFloatTrack discrete;
    discrete.insert(10, 0);
    discrete.insert(20, 2);
    EXPECT_FLOAT_EQ(discrete.value_at(1), 10);
    // A discrete key holds until the very time of the next one, with no rounding to the nearer
    // key.
    EXPECT_FLOAT_EQ(discrete.value_at(1.999f), 10);
    EXPECT_FLOAT_EQ(discrete.value_at(2), 20);
}

TEST(KeyTracks, TheFirstKeyOfATimeStaysAndAnEmptyTrackAnswersZero)
{
    LinearFloatTrack t;
    EXPECT_EQ(t.value_at(3), 0.0f);
    DiscreteStringTrack names;
    EXPECT_EQ(names.value_at(1), "");
    t.insert(1, 0);
    t.insert(2, 0);
    EXPECT_EQ(t.keys.size(), 1u);
    EXPECT_FLOAT_EQ(t.value_at(0), 1);

    // The same on load: two stored keys of one time keep the first.
    LinearFloatTrack stored;
    stored.insert(5, 1);
    std::string data = saved(stored);
    // The version word, start time and end time take twelve bytes, so byte 12 is the low byte of
    // the key count. The appended key is eight bytes, value before time.
    data[12] = 2;                                        // two keys
    data += bytes({0, 0, 0xC0, 0x40, 0, 0, 0x80, 0x3F}); // 6 at time 1
    LinearFloatTrack loaded;
    ASSERT_TRUE(load_from(data, loaded));
    ASSERT_EQ(loaded.keys.size(), 1u);
    EXPECT_FLOAT_EQ(loaded.value_at(1), 5);
}

TEST(KeyTracks, AFreshLinearTrackSavesItsEmptyRange)
{
    EXPECT_EQ(saved(LinearFloatTrack()),
              bytes({0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x7F, 0x00, 0x00, 0x80, 0x00, 0, 0, 0, 0}));
    // The first byte differs between the two kinds of track: 1 for linear and 0 for discrete.
    EXPECT_EQ(saved(DiscreteFloatTrack()).substr(0, 1), bytes({0}));
}

TEST(KeyTracks, SavedTracksReadBackInEveryForm)
{
    LinearFloatTrack t = float_track();
    // The range is set by hand so that the older form, cut from the same bytes below, begins with
    // a known start time.
    t.start_time = 0;
    t.end_time = 2;
    const std::string data = saved(t);
    LinearFloatTrack back;
    ASSERT_TRUE(load_from(data, back));
    EXPECT_EQ(back.keys.size(), 2u);
    EXPECT_FLOAT_EQ(back.end_time, 2);
    EXPECT_FLOAT_EQ(back.value_at(1), 15);

    // The older form has no version word: its first word is the start time.
    LinearFloatTrack old;
    ASSERT_TRUE(load_from(data.substr(4), old));
    EXPECT_EQ(old.keys.size(), 2u);
    EXPECT_FLOAT_EQ(old.start_time, 0);

    DiscreteStringTrack names;
    names.insert("camera_1", 0);
    names.insert("camera_2", 4);
    DiscreteStringTrack names_back;
    ASSERT_TRUE(load_from(saved(names), names_back));
    EXPECT_EQ(names_back.value_at(5), "camera_2");
    EXPECT_EQ(names_back.key_at(0).value, "camera_1");

    // A cut track keeps the keys read whole and fails the stream.
    LinearFloatTrack cut;
    // The data is 32 bytes: 16 ahead of the keys and 8 for each key. Losing two bytes cuts into
    // the second key's time, so just the first key survives.
    EXPECT_FALSE(load_from(data.substr(0, data.size() - 2), cut));
    EXPECT_EQ(cut.keys.size(), 1u);
}

TEST(KeyTracks, SlerpTakesTheShortArc)
{
    // q2 is a quarter turn about z with its signs flipped, so its dot product with q1 is negative.
    // The short arc negates one end, and halfway is an eighth of a turn: z = sin(22.5 degrees) =
    // 0.3827 and w = cos(22.5 degrees) = 0.9239.
    const Quaternionf q1{0, 0, 0, 1}, q2{0, 0, -0.70710678f, -0.70710678f};
    const Quaternionf r = slerp(q1, q2, 0.5f);
    EXPECT_NEAR(r.x, 0, 1e-6);
    EXPECT_NEAR(r.z, 0.3827, 1e-4);
    EXPECT_NEAR(r.w, 0.9239, 1e-4);

    const Quaternionf q{0.1f, 0.2f, 0.3f, 0.927362f};
    for (float f : {0.0f, 0.3f, 1.0f}) {
        // q and -q are the same rotation, so after the sign flip the angle is zero. Dividing by
        // its sine would give NaN; the result has to stay q for each factor.
        const Quaternionf s = slerp(q, {-q.x, -q.y, -q.z, -q.w}, f);
        EXPECT_NEAR(s.x, q.x, 1e-6);
        EXPECT_NEAR(s.w, q.w, 1e-6);
    }

    LinearRotationTrack track;
    track.insert(q1, 0);
    track.insert(q2, 1);
    EXPECT_NEAR(track.value_at(0.5f).z, 0.3827, 1e-4);
}

namespace {

// Counts its updates and does nothing else, which leaves the base class's timing, saving and
// removal to be tested alone.
struct Counting : Controller {
    int updates = 0;
    void update(float) override { ++updates; }
};

} // namespace

TEST(Controllers, LocalTimeLoopsPingPongsAndClamps)
{
    // Mode 1 loops, mode 2 runs forth and back, and mode 0 clamps. Time 4.5 in mode 2 over 0 to 2
    // has a period of 4, leaving 0.5. Speed applies before offset: 1 * 2 + 0.5 = 2.5. In the last
    // case start equals end, and the answer is start instead of a remainder by a zero length.
    struct Case {
        int32_t mode;
        float start, end, speed, offset, t, expected;
    } cases[] = {
        {1, 0, 2, 1, 0, 5, 1.0f},     {1, 0, 2, 1, 0, -0.5f, 1.5f}, {2, 0, 2, 1, 0, 3, 1.0f},
        {2, 0, 2, 1, 0, 2.5f, 1.5f},  {2, 0, 2, 1, 0, 4.5f, 0.5f},  {0, 0, 2, 1, 0, 5, 2.0f},
        {0, 0, 10, 2, 0.5f, 1, 2.5f}, {0, 1, 3, 1, 0, 0, 1.0f},     {1, 1, 1, 1, 0, 7, 1.0f},
    };
    for (const Case& c : cases) {
        Counting k;
        k.mode = c.mode;
        k.start = c.start;
        k.end = c.end;
        k.speed = c.speed;
        k.offset = c.offset;
        EXPECT_FLOAT_EQ(k.local_time(c.t), c.expected) << "mode " << c.mode << " at " << c.t;
    }
    // The default end is infinite, so the time passes through without looping.
    Counting infinite;
    infinite.start = 1;
    EXPECT_FLOAT_EQ(infinite.local_time(9), 9);
    infinite.enabled = false;
    EXPECT_FLOAT_EQ(infinite.local_time(3), 9); // a disabled controller keeps its last time
}

TEST(Controllers, TheBaseBlockSavesAndReadsItsLegacyForms)
{
    Counting fresh;
    EXPECT_EQ(saved(fresh), bytes({0x02, 0xFF, 0x01, 0x00, 0,    0,    0, 0, 1, 0, 0, 0, 0,    0,
                                   0,    0,    0,    0,    0x80, 0x7F, 0, 0, 0, 0, 0, 0, 0x80, 0x3F}));

    Counting legacy;
    // Set to false first, so that the check below proves the load itself turns it on.
    legacy.enabled = false;
    ASSERT_TRUE(load_from(bytes({0x00, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}), legacy));
    EXPECT_TRUE(legacy.enabled);
    EXPECT_EQ(legacy.mode, 1);
    EXPECT_TRUE(std::isinf(legacy.end));

    // No version word at all: the enabled word comes first.
    Counting oldest;
    ASSERT_TRUE(load_from(bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}), oldest));
    EXPECT_FALSE(oldest.enabled);

    Counting changed;
    changed.mode = 2;
    changed.end = 4;
    changed.remove = true;
    Counting back;
    ASSERT_TRUE(load_from(saved(changed), back));
    EXPECT_EQ(back.mode, 2);
    EXPECT_FLOAT_EQ(back.end, 4);
    EXPECT_TRUE(back.remove);

    // A newer block than the reader knows is refused.
    Counting newer;
    std::string data = saved(fresh);
    // The low byte of the version word goes from 2 to 3, and the load must then fail the stream.
    data[0] = 0x03;
    EXPECT_FALSE(load_from(data, newer));
}

TEST(Controllers, AFinishedControllerIsGoneAfterTheListUpdates)
{
    ControlledObj owner;
    auto a = std::make_shared<Counting>(), b = std::make_shared<Counting>();
    owner.add_controller(a);
    owner.add_controller(b);
    EXPECT_EQ(a->controlled, &owner);
    // A controller marked before the pass is dropped without being updated, and its removal must
    // not make the loop skip b, which follows it in the list.
    a->remove = true;
    owner.update(1);
    ASSERT_EQ(owner.controllers().size(), 1u);
    EXPECT_EQ(owner.controllers()[0], b);
    EXPECT_EQ(a->updates, 0);
    EXPECT_EQ(b->updates, 1);
}

TEST(Controllers, TransformationPlacesAndRoundTrips)
{
    tovak::popcap::a3d::register_animation_classes();
    TransformationController t;
    EXPECT_FLOAT_EQ(t.range_start, 0);
    auto positions = std::make_shared<LinearVectorTrack>();
    positions->insert({0, 0, 0}, 0);
    positions->insert({10, 0, 0}, 2);
    t.set_position_track(positions);
    t.set_scale({2, 2, 2});
    // The controller's range follows from the track's keys, at 0 and 2; no one sets it here.
    EXPECT_FLOAT_EQ(t.start, 0);
    EXPECT_FLOAT_EQ(t.end, 2);
    const Matrix4 m = t.matrix_at(1);
    const Vector3f p = transform_point({1, 0, 0}, m);
    EXPECT_FLOAT_EQ(p.x, 7); // scaled by 2, then moved by 5
    EXPECT_FLOAT_EQ(p.y, 0);

    // A quarter turn about z.
    t.set_rotation({0, 0, std::sin(0.7853982f), std::cos(0.7853982f)});
    const Vector3f turned = transform_point({1, 0, 0}, t.matrix_at(0));
    EXPECT_NEAR(std::fabs(turned.y), 2, 1e-5);

    TransformationController back;
    ASSERT_TRUE(load_from(saved(t), back));
    ASSERT_TRUE(back.position_track);
    EXPECT_EQ(back.position_track->keys.size(), 2u);
    EXPECT_TRUE(matrices_equal(back.matrix_at(1), t.matrix_at(1)));
    EXPECT_FLOAT_EQ(back.end, 2);

    TransformationController empty;
    ASSERT_TRUE(load_from(saved(TransformationController()), empty));
    // Loading without tracks gives an inverted range, start above end, unlike the 0 that a fresh
    // controller has for range_start.
    EXPECT_FLOAT_EQ(empty.range_start, 100000);
    EXPECT_FLOAT_EQ(empty.range_end, 0);
}

TEST(Matrices, CameraBuildersAndInverse)
{
    // The arguments are near, far, field of view and aspect. The angle is horizontal: m[0][0] is 1
    // / tan(0.5) = 1.8305, and m[1][1] is that times 4/3. Depth scales by 100 / 99 = 1.0101.
    const Matrix4 p = perspective_matrix(1, 100, 1.0f, 1024.0f / 768.0f);
    EXPECT_NEAR(p.m[0][0], 1.8305, 1e-4);
    EXPECT_NEAR(p.m[1][1], 2.4407, 1e-4);
    EXPECT_NEAR(p.m[2][2], 1.0101, 1e-4);
    EXPECT_FLOAT_EQ(p.m[2][3], 1);
    EXPECT_NEAR(p.m[3][2], -1.0101, 1e-4);
    const Matrix4 q = perspective_matrix(1, 101, 1.5707964f, 2);
    EXPECT_NEAR(q.m[0][0], 1, 1e-6);
    EXPECT_NEAR(q.m[1][1], 2, 1e-6);

    Matrix4 inv;
    d3d::invert_matrix(inv, Matrix4::identity());
    EXPECT_TRUE(matrices_equal(inv, Matrix4::identity()));
    Matrix4 moved = translation_matrix({3, -4, 5});
    // Source and destination are the same matrix, so the inverse may not overwrite elements it has
    // still to read.
    d3d::invert_matrix(moved, moved);
    EXPECT_FLOAT_EQ(moved.m[3][0], -3);
    EXPECT_FLOAT_EQ(moved.m[3][1], 4);
    EXPECT_FLOAT_EQ(moved.m[3][2], -5);
    const Matrix4 a = look_at_matrix({1, 2, 3}, {0, 0, 0}, {0, 1, 0}) * perspective_matrix(1, 10, 1, 1);
    d3d::invert_matrix(inv, a);
    const Matrix4 one = a * inv;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(one.m[i][j], i == j ? 1 : 0, 1e-4);

    Matrix4 singular; // all zero
    EXPECT_NO_THROW(d3d::invert_matrix(inv, singular));
    Matrix4 rank_one = Matrix4::identity();
    rank_one.m[1][1] = 0;
    EXPECT_NO_THROW(d3d::invert_matrix(inv, rank_one));
    // A singular matrix is not reported: the zero on the diagonal comes back as a huge element, so
    // callers can't rely on an exception.
    EXPECT_GT(std::fabs(inv.m[1][1]), 1e10f);

    // An up vector along the view still gives an orthonormal basis.
    const Matrix4 v = look_at_matrix({0, 0, 0}, {0, 0, 5}, {0, 0, 1});
    for (int c = 0; c < 3; ++c) {
        // The basis axes are the columns of the matrix. With up parallel to the view their cross
        // product is zero, and an axis built from it without a fallback would fail the length
        // check.
        const Vector3f axis{v.m[0][c], v.m[1][c], v.m[2][c]};
        EXPECT_NEAR(tovak::math::dot(axis, axis), 1, 1e-5);
    }
}

TEST(Matrices, VectorHelpersAndGeometry)
{
    Vector3f out;
    d3d::perpendicular(out, {0, 0, 2});
    EXPECT_EQ(out, (Vector3f{0, 1, 0}));
    d3d::perpendicular(out, {3, 0, 0});
    EXPECT_EQ(out, (Vector3f{0, -1, 0}));
    // A zero vector has no direction, and the result is zero instead of NaN from normalising it.
    d3d::perpendicular(out, {0, 0, 0});
    EXPECT_EQ(out, (Vector3f{0, 0, 0}));
    Matrix4 m = Matrix4::identity();
    m.m[0][3] = 7; // the fourth column is ignored
    m.m[3][0] = 1;
    Vector3f p{1, 2, 3};
    // Only the translation acts, 1 + 1 = 2 in x. Were the fourth column used, w would be 1 * 7 + 1
    // = 8 and the point would be divided by it.
    d3d::transform_coord(p, m);
    EXPECT_EQ(p, (Vector3f{2, 2, 3}));

    // Exact powers are kept, 2 staying 2; other numbers go up to the next one.
    for (auto [n, expected] : {std::pair{1, 1}, {2, 2}, {3, 4}, {1000, 1024}})
        EXPECT_EQ(next_power_of_two(n), expected);

    const Segment ray{{0.25f, 0.25f, -1}, {0.25f, 0.25f, 1}};
    const RayHit hit = intersect_ray_triangle(ray, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    ASSERT_TRUE(hit.hit);
    // t is a fraction of the segment, not a distance: the plane is crossed 1 unit along a segment
    // 2 long.
    EXPECT_FLOAT_EQ(hit.t, 0.5f);
    EXPECT_TRUE(intersect_ray_triangle(ray, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}).hit);                     // the back side
    EXPECT_TRUE(intersect_ray_triangle({{0, 0, -1}, {0, 0, 1}}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}).hit); // a corner
    EXPECT_FALSE(intersect_ray_triangle({{0, 0, 1}, {1, 0, 1}}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}).hit); // parallel
    EXPECT_FALSE(intersect_ray_triangle({{2, 2, -1}, {2, 2, 1}}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}).hit);
}

TEST(RandomFloat, TheSequenceStartsTheSameInEveryRun)
{
    // The generator's state outlives a call, so it is reset before the first values are compared;
    // each call moves the sequence on by one.
    reset_random_float();
    EXPECT_NEAR(random_float(), 0.000198376f, 1e-9f);
    EXPECT_NEAR(random_float(), 0.2013761f, 1e-6f);
    EXPECT_NEAR(random_float(), 0.8835905f, 1e-6f);
    for (int i = 0; i < 1000; ++i) {
        const float f = random_float();
        ASSERT_GE(f, 0.0f);
        // The upper bound is exclusive, so scaling by a count gives an index below that count for
        // small counts.
        ASSERT_LT(f, 1.0f);
    }
}
