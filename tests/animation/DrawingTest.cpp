// Evaluating and drawing animations through a recording draw sink: batches, colours, camera
// matrices, bounds, picking and the length of an animation.
#include "A3dFixtures.h"

#include "animation/FishEye.h"

#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace a3dtest;
namespace g = tovak::g;

namespace {

// One recorded draw. The state is kept by value because the animation puts the sink's state back
// afterwards, so the sink itself no longer shows what was in force during the call.
struct Call {
    Sexy::Image* texture;
    std::vector<DrawVertex> vertices;
    DrawState state;
};

// Keeps the draw calls in order instead of rendering them, so that a case can count batches and
// read their vertices. It starts with a 1024 by 768 viewport.
struct Recorder : DrawSink {
    std::vector<Call> calls;
    Recorder()
    {
        state.viewport[2] = 1024;
        state.viewport[3] = 768;
    }
    void draw_triangles_tex(Sexy::Image* texture, const DrawVertex* v, int triangles) override
    {
        // The vertices come as a plain list, three per triangle with no indices, and are copied so
        // that the record does not depend on the caller's buffer.
        calls.push_back({texture, std::vector<DrawVertex>(v, v + triangles * 3), state});
    }
};

// A memory image that answers its pixels (the renderer's images do; the framework's plain one not).
struct PixelImage : Sexy::MemoryImage {
    using MemoryImage::MemoryImage;
    // The bits are stored row by row: in an image 4 wide, the pixel (1, 2) is at index 2 * 4 + 1 =
    // 9.
    Sexy::Color pixel_at(int x, int y) override { return Sexy::Color::FromInt(GetBits()[y * mWidth + x]); }
};

std::shared_ptr<Sexy::MemoryImage> texture(int w, int h, uint32_t argb)
{
    auto image = std::make_shared<PixelImage>(w, h);
    uint32_t* bits = image->GetBits();
    for (int i = 0; i < w * h; ++i)
        bits[i] = argb;
    // The pixels were written straight into the buffer, so the image has to be told that they
    // changed.
    image->BitsChanged();
    return image;
}

// A unit square with its left edge at x, ready to draw: white, half transparent by default, with
// the image set directly on map 0 so that no texture file is needed.
std::shared_ptr<Object> textured(std::shared_ptr<Sexy::Image> image, float x = 0, float alpha = 0.5f)
{
    auto o = square_object(x);
    o->material.set_alpha(alpha);
    o->material.diffuse_color = Sexy::Color(255, 255, 255, 255);
    o->material.maps[0].set_image(std::move(image));
    o->set_kind(Object::draws_mesh);
    return o;
}

} // namespace

TEST(A3dDrawing, TheFlatPathBatchesEqualChunks)
{
    auto tex = texture(4, 4, 0xFFFFFFFF);
    Animation a;
    a.objects.push_back(textured(tex));
    Recorder one;
    a.draw(one, 0, 0, 0, 1, Sexy::Color(255, 255, 255, 255), 0);
    ASSERT_EQ(one.calls.size(), 1u);
    EXPECT_EQ(one.calls[0].vertices.size(), 6u);
    // Half of 255 is 127.5, and the fraction is cut off.
    EXPECT_EQ(one.calls[0].state.color.mAlpha, 127);
    // Drawn positions are shifted by half a pixel: the square's x of 0 and 1 become -0.5 and 0.5.
    EXPECT_FLOAT_EQ(one.calls[0].vertices[0].x, -0.5f);
    EXPECT_FLOAT_EQ(one.calls[0].vertices[1].x, 0.5f);
    EXPECT_TRUE(one.calls[0].state.colorize);
    EXPECT_FALSE(one.state.colorize); // put back after the draw

    a.objects.push_back(textured(tex, 2));
    // The object list changed after a draw, so what the animation has cached from it must be
    // dropped before the next one.
    a.reset_caches();
    Recorder two;
    a.draw(two, 0, 0, 0, 1, Sexy::Color(255, 255, 255, 255), 0);
    ASSERT_EQ(two.calls.size(), 1u);
    // Two squares of two triangles make 2 * 2 * 3 = 12 vertices in a single call, since texture
    // and state are equal.
    EXPECT_EQ(two.calls[0].vertices.size(), 12u);

    // A texture whose sides are not powers of two is drawn call by call.
    Animation b;
    auto odd = texture(3, 4, 0xFFFFFFFF);
    // The same two squares as above, so the width of 3 is the only difference that keeps them
    // apart.
    b.objects = {textured(odd), textured(odd, 2)};
    Recorder apart;
    b.draw(apart, 0, 0, 0, 1, Sexy::Color(255, 255, 255, 255), 0);
    EXPECT_EQ(apart.calls.size(), 2u);

    // Colour alpha 0 draws nothing; blend filters and draw modes.
    Recorder none;
    a.draw(none, 0, 0, 0, 1, Sexy::Color(255, 255, 255, 0), 0);
    EXPECT_TRUE(none.calls.empty());
    // Only the second square gets blend mode 1. The filter 1, the last argument of the draw below,
    // leaves the first square out, which is why a single call is expected.
    a.objects[1]->material.set_blend_mode(1);
    a.reset_caches();
    Recorder additive;
    a.draw(additive, Matrix4::identity(), 0, Sexy::Color(255, 255, 255, 255), -1, 1);
    ASSERT_EQ(additive.calls.size(), 1u);
    EXPECT_EQ(additive.calls[0].state.draw_mode, 1);
}

TEST(A3dDrawing, LargeChunksAreSplitNotDropped)
{
    auto tex = texture(4, 4, 0xFFFFFFFF);
    auto o = textured(tex, 0, 1);
    // The mesh is copied to keep the four vertices, and only its index list is replaced. Repeating
    // one triangle is enough, as the limit concerns the number of triangles and not their shape.
    auto mesh = std::make_shared<Mesh>(*o->mesh);
    mesh->indices.clear();
    for (int i = 0; i < 6001; ++i)
        mesh->indices.insert(mesh->indices.end(), {0, 1, 2});
    o->set_mesh(mesh);
    Animation a;
    a.objects.push_back(o);
    Recorder r;
    a.draw(r, 0, 0, 0, 1, Sexy::Color(255, 255, 255, 255), 0);
    size_t triangles = 0;
    for (const Call& c : r.calls) {
        // 6001 triangles are 1001 more than one call may carry, so at least two calls are needed;
        // the sum checks that none is lost at the split.
        EXPECT_LE(c.vertices.size() / 3, 5000u);
        triangles += c.vertices.size() / 3;
    }
    EXPECT_EQ(triangles, 6001u);
}

TEST(A3dDrawing, CameraProjectionAndNodes)
{
    Camera c;
    c.set_fov(1.0f);
    c.set_viewport(0, 0, 1024, 768);
    c.set_near(1);
    c.set_far(100);
    c.update(0);
    // The field of view spans the width: 1 / tan(1.0 / 2) = 1.8305. The height's factor is that
    // times the aspect, 1.8305 * 1024 / 768 = 2.4407. Depth uses far / (far - near) = 100 / 99 =
    // 1.0101, and the same value times -near as the offset.
    EXPECT_NEAR(c.projection.m[0][0], 1.8305, 1e-4);
    EXPECT_NEAR(c.projection.m[1][1], 2.4407, 1e-4);
    EXPECT_NEAR(c.projection.m[2][2], 1.0101, 1e-4);
    EXPECT_FLOAT_EQ(c.projection.m[2][3], 1);
    EXPECT_NEAR(c.projection.m[3][2], -1.0101, 1e-4);

    Animation a;
    // Indexing the map creates the node with its default placement, so the position asked for
    // below must overwrite both 1s with 0.
    a.named_nodes["hand"];
    float x = 1, y = 1;
    a.node_position("hand", 0, x, y);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_TRUE(a.has_node("hand"));
    EXPECT_FALSE(a.has_node("Hand"));
    // An unknown name is no error; it yields a default matrix.
    EXPECT_TRUE(g::matrices_equal(a.node_matrix("foot", 0), Matrix4()));

    // A camera track naming a missing camera leaves the animation without one.
    a.cameras["camera_1"] = std::make_shared<Camera>(c);
    a.camera_track = std::make_shared<g::DiscreteStringTrack>();
    // The track takes the value first, then the time, and holds a value until the next key: 0.5
    // still gives "camera_1", 1.5 gives "gone".
    a.camera_track->insert("camera_1", 0);
    a.camera_track->insert("gone", 1);
    a.evaluate(0.5f);
    EXPECT_EQ(a.current_camera, a.cameras["camera_1"].get());
    a.evaluate(1.5f);
    // The pointer must be cleared here; keeping the camera of the earlier evaluation would go
    // unnoticed otherwise.
    EXPECT_EQ(a.current_camera, nullptr);
}

TEST(A3dDrawing, BoundsAtNegativeCoordinatesAndFrameFaults)
{
    auto tex = texture(4, 4, 0xFFFFFFFF);
    Animation a;
    a.objects.push_back(textured(tex, -10));
    const Animation::Rect r = a.bounds_at(0);
    // The square spans x -10 to -9, less the half pixel. For y the half pixel is taken off before
    // the flip: 0 becomes 0.5 and 1 becomes -0.5, so the upper edge is the smaller number.
    EXPECT_FLOAT_EQ(r.left, -10.5f);
    EXPECT_FLOAT_EQ(r.right, -9.5f);
    EXPECT_FLOAT_EQ(r.top, -0.5f); // y is flipped: the square spans y 0..1
    EXPECT_FLOAT_EQ(r.bottom, 0.5f);
    EXPECT_EQ(Animation().bounds_at(0).right, 0);

    // A sprite whose frame is out of range is skipped, never read out of range.
    auto sprite = textured(tex);
    sprite->set_kind(Object::draws_sprite);
    // The map has no frames at all, so index 3 has nothing to refer to. Only the six vertices of
    // the plain square may be drawn.
    sprite->material.maps[0].current_frame = 3;
    a.objects.push_back(sprite);
    a.reset_caches();
    Recorder rec;
    EXPECT_NO_THROW(a.draw(rec, 0, 0, 0, 1, Sexy::Color(255, 255, 255, 255), 0));
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].vertices.size(), 6u);
    EXPECT_NO_THROW(a.bounds_at(1));
    EXPECT_NO_THROW(a.hit_test_precise(-10, 0.5f, 1));
}

// Track values far beyond their range (a damaged file's keys) reach the drawn colour at the nearest
// end of 0..255, never through an integer conversion out of range.
TEST(A3dDrawing, TrackValuesBeyondTheirRangeDrawAtTheNearestEnd)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Each row pairs the values set with the colour expected at the sink. Not a number counts as
    // 0, as in the third row's red. The colour's own fourth value is 0 throughout, yet three rows
    // draw at 255: the alpha set on its own decides.
    const struct {
        float alpha;
        RgbaF color;
        int drawn_alpha; // -1: not drawn
        int red, green;
    } cases[] = {
        {1e30f, {1e30f, -1e30f, 0.5f, 0}, 255, 255, 0},
        {inf, {inf, -inf, 0, 0}, 255, 255, 0},
        {2.0f, {nan, 2.0f, 0, 0}, 255, 0, 255},
        {nan, {0, 0, 0, 0}, -1, 0, 0},
        {-inf, {0, 0, 0, 0}, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        Animation a;
        auto o = textured(texture(4, 4, 0xFFFFFFFF));
        o->material.set_diffuse_color(c.color);
        o->material.set_alpha(c.alpha);
        a.objects.push_back(o);
        Recorder sink;
        a.draw(sink, 0, 0, 0, 1, Sexy::Color(255, 255, 255, 255), -1);
        if (c.drawn_alpha < 0) {
            EXPECT_TRUE(sink.calls.empty());
            // Nothing was recorded, so there is no call to look at below.
            continue;
        }
        ASSERT_EQ(sink.calls.size(), 1u);
        EXPECT_EQ(sink.calls[0].state.color.mAlpha, c.drawn_alpha);
        EXPECT_EQ(sink.calls[0].state.color.mRed, c.red);
        EXPECT_EQ(sink.calls[0].state.color.mGreen, c.green);
    }
}

TEST(A3dDrawing, PickSamplesTheTexel)
{
    Animation a;
    a.objects.push_back(textured(texture(4, 4, 0xFFFFFFFF), 0, 1));
    // The line runs along z through the middle of the square, in the scene's own coordinates,
    // where y is not flipped.
    const g::Segment down{{0.5f, 0.5f, -10}, {0.5f, 0.5f, 10}};
    EXPECT_EQ(a.pick(0, down), a.objects[0].get());
    // Same shape, but the texels have alpha 0, so the line passes through and nothing is picked.
    a.objects[0]->material.maps[0].set_image(texture(4, 4, 0x00FFFFFF));
    a.reset_caches();
    EXPECT_EQ(a.pick(0, down), nullptr);
    EXPECT_EQ(a.pick(0, {{5, -5, -10}, {5, -5, 10}}), nullptr);
}

// A square placed 5 up is drawn 5 down (the picture's y runs downwards): the precise hit test takes
// the drawn picture's points, where its bounds lie, not their mirror about the x axis.
TEST(A3dDrawing, ThePreciseHitTestFindsAnObjectWhereItIsDrawn)
{
    Animation a;
    std::string error;
    ASSERT_TRUE(a3dwriter::parse_description("object tile\ntexture tile.png\nvertex -1 -1 0 0 1\nvertex 1 -1 0 1 1\n"
                                             "vertex 1 1 0 1 0\nvertex -1 1 0 0 0\ntriangle 0 2 1\ntriangle 0 3 2\n"
                                             "position 0 0 5 0\n",
                                             a, error))
        << error;
    ASSERT_EQ(a.objects.size(), 1u);
    // The description gives only a texture name; the hit test needs an image whose pixels it can
    // ask for.
    a.objects[0]->material.maps[0].set_image(texture(4, 4, 0xFFFFFFFF));
    a.reset_caches();
    const Animation::Rect r = a.bounds_at(0);
    // The tile spans y 4 to 6. Taking off half a pixel and flipping gives -(6 - 0.5) = -5.5 and
    // -(4 - 0.5) = -3.5.
    EXPECT_FLOAT_EQ(r.top, -5.5f); // the bounds of the drawn pixels' centres
    EXPECT_FLOAT_EQ(r.bottom, -3.5f);
    EXPECT_NE(a.hit_test_precise(0, -5, 0), 0);
    EXPECT_NE(a.hit_test_precise(-0.5f, -4.5f, 0), 0);
}

TEST(A3dDrawing, LengthAndLooping)
{
    Animation a;
    EXPECT_EQ(a.length(), 0);
    auto o = square_object();
    auto alpha = std::make_shared<MaterialAlphaController>();
    alpha->start = 0;
    alpha->end = 2.5f;
    o->material.add_controller(alpha);
    // Collapsing the transformation's range to 0 leaves the alpha controller's end, 2.5, as the
    // only thing that gives the animation a length.
    o->transformation.start = o->transformation.end = 0;
    a.objects.push_back(o);
    EXPECT_FLOAT_EQ(a.length(), 2.5f);
    EXPECT_TRUE(a.is_looped());
    // The material holds the same controller object, so changing it here changes the animation.
    // Mode 0 is the one that does not repeat.
    alpha->mode = 0;
    EXPECT_FALSE(a.is_looped());
}

TEST(A3dFishEye, GridAndBulge)
{
    Mesh m;
    const float rect[4] = {-50, -50, 50, 50}, uv[4] = {0, 0, 1, 1};
    m.add_grid(rect, uv, 15, 15);
    // The 15 by 15 cells share no vertices: 225 cells of two triangles give 225 * 6 = 1350, and as
    // many indices.
    EXPECT_EQ(m.vertices.size(), 1350u);
    EXPECT_EQ(m.indices.size(), 1350u);
    EXPECT_NEAR(m.center.x, 0, 1e-4);
    EXPECT_NEAR(m.center.y, 0, 1e-4);

    EXPECT_EQ(build_fish_eye_animation(nullptr, 0, 0, 0.5f, 1, 1, 0, 0), nullptr);
    auto a = build_fish_eye_animation(texture(100, 100, 0xFFFFFFFF), 0, 0, 0.5f, 1, 1, 0, 0);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->objects.size(), 1u);
    EXPECT_TRUE(a->has_camera_path);
    EXPECT_TRUE(a->current_camera);
    // The bulged shape is the second morph target.
    const auto& bulged = a->objects[0]->morph.targets.at(1);
    float zmin = 1e9f;
    uint32_t nearest = 0, corner = 0;
    for (const auto& v : bulged) {
        if (v.z < zmin) {
            zmin = v.z;
            nearest = v.color;
        }
        // The exact comparison works only because the bulge leaves the grid's corner in place. If
        // it moved, corner would stay 0 and the colour check below would fail.
        if (v.x == -50 && v.y == -50)
            corner = v.color;
    }
    EXPECT_NEAR(zmin, 0.111, 1e-3);
    // Shading follows the bulge: the vertex with the smallest z is white, the unmoved corner a
    // dark grey.
    EXPECT_EQ(nearest, 0xFFFFFFFFu);
    EXPECT_EQ(corner, 0xFF505050u);
    a->evaluate(2);
    EXPECT_FLOAT_EQ(a->objects[0]->morph.morph_time, 1); // clamped at the duration
}
