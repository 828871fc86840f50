// The rendered hit test: the animation drawn into the 2x2 target at the point, cleared each time.
#include "../../media/RendererFixture.h"

#include "animation/render/HitTest.h"
#include "media/ExtendedMemoryImage.h"

#include <gtest/gtest.h>

using namespace tovak::popcap::a3d;

class AnimationHitTest : public rendertest::RendererTest {};

namespace {

std::shared_ptr<Sexy::ExtendedMemoryImage> filled(uint32_t argb)
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(4, 4);
    uint32_t* p = image->get_bits();
    for (int i = 0; i < 16; ++i)
        p[i] = argb;
    image->bits_changed();
    return image;
}

} // namespace

TEST_F(AnimationHitTest, RenderedHitTestReadsAFreshTarget)
{
    open();
    Animation a;
    auto o = std::make_shared<Object>();
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {
        {-100, -100, 0, 0, 0, 0}, {100, -100, 0, 1, 0, 0}, {100, 100, 0, 1, 1, 0}, {-100, 100, 0, 0, 1, 0}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    o->set_mesh(mesh);
    o->material.set_alpha(1);
    o->material.set_two_sided(true);
    o->material.diffuse_color = Sexy::Color(255, 255, 255, 255);
    o->material.maps[0].set_image(filled(0xFFFF0000));
    a.objects.push_back(o);

    EXPECT_NE(hit_test(a, 0, 0, 0, 1, false), 0);
    EXPECT_EQ(hit_test(a, 500, 0, 0, 1, false), 0); // outside the bounds: nothing drawn
    // A transparent picture at the same point: the earlier pixel must not answer.
    o->material.maps[0].set_image(filled(0x00000000));
    a.reset_caches();
    EXPECT_EQ(hit_test(a, 0, 0, 0, 1, false), 0);
    release_hit_test_target();
}
