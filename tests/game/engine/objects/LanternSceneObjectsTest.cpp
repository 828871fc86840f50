/*
 * Runs the two lantern switches and the objects they light in one dark scene, and reads the alpha
 * of the pictures that come out. An action switches a lantern, the lit objects notice it at the
 * next scene update, and lit_image then combines the picture with the ray at the cursor. Darkness
 * is cleared under the ray, while an ultraviolet picture shows nowhere else.
 */
#include "game/engine/objects/LanternSceneObjects.h"
#include "game/engine/objects/SceneObjectFactory.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "tovak/Exception.h"

#include <gtest/gtest.h>

using namespace objectstest;

namespace {

// The mouse handlers do nothing: the tests place the cursor directly with set_cursor_position.
class Pointer : public logic::BaseInputHandler {
public:
    const char* class_name() const override { return "class objectstest::Pointer"; }
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    void mouse_move(bool) override {}
    void mouse_down(bool) override {}
    void mouse_up(bool) override {}
};

const char* const dark_scene = "<root><scenes><s1><objects>"
                               "<night lantern_scale=\"2\"/><dusk/><uv/><shade object_type=\"darkness\"/>"
                               "</objects></s1></scenes></root>";

// A 4 x 4 ray: clear in its middle 2 x 2, opaque at its rim.
std::shared_ptr<Sexy::MemoryImage> ray_image()
{
    // The middle pixels keep white colour with zero alpha, so lit pixels can be told from dark
    // ones by alpha alone.
    auto ray = opaque_image(4, 4);
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x)
            ray->GetBits()[y * 4 + x] = 0x00FFFFFF;
    ray->BitsChanged();
    return ray;
}

struct DarkFixture {
    DarkFixture() : h(dark_scene)
    {
        register_scene_object_factories();
        h.scene->resources->images["night"] = opaque_image(20, 20);
        h.scene->resources->images["dusk"] = opaque_image(20, 20);
        h.scene->resources->images["uv"] = opaque_image(20, 20);
        h.scene->resources->images["lantern/lantern_ray"] = ray_image();
        // The pointer is declared after the harness but already exists here, since all member
        // initialisers run before the constructor's body.
        h.scene->input_handler = pointer;
        h.add_and_start(lantern);
        h.add_and_start(violet);
    }
    void act(const std::string& type)
    {
        h.dispatcher().dispatch(logic::CustomActionEvent(NamedProperties{tovak::BasicStrDup(type)}));
    }
    static uint32_t alpha(const std::shared_ptr<Sexy::Image>& image, int x, int y)
    {
        // The cast gives null for any other kind of image and is not checked, so pass a memory
        // image, and a point inside it.
        auto* m = dynamic_cast<Sexy::MemoryImage*>(image.get());
        return m->GetBits()[y * m->GetWidth() + x] >> 24;
    }
    Harness h;
    std::shared_ptr<Pointer> pointer = std::make_shared<Pointer>();
    std::shared_ptr<LanternSceneObject> lantern = std::make_shared<LanternSceneObject>();
    std::shared_ptr<UltraVioletLanternSceneObject> violet = std::make_shared<UltraVioletLanternSceneObject>();
};

} // namespace

TEST(Lanterns, BothDarknessObjectsFollowTheLanternFromTheNextUpdate)
{
    DarkFixture f;
    auto night = std::make_shared<DarknessSceneObject>("night", 0);
    auto dusk = std::make_shared<DarknessSceneObject>("dusk", 0);
    f.h.add_and_start(night);
    f.h.add_and_start(dusk);
    f.h.scene->update(0.1f);
    ASSERT_TRUE(night->lit_renderable() && dusk->lit_renderable());
    // "night" sets lantern_scale to 2 in the scene's XML; "dusk" sets none and falls back to 1.
    EXPECT_EQ(night->lit_renderable()->ray_scale(), 2.0f); // its own; nothing in the common settings
    EXPECT_EQ(dusk->lit_renderable()->ray_scale(), 1.0f);

    f.act("lantern_on");
    EXPECT_TRUE(f.lantern->is_on());
    EXPECT_FALSE(night->lit_renderable()->lantern_on()); // read at the next update
    f.h.scene->update(0.1f);
    EXPECT_TRUE(night->lit_renderable()->lantern_on());
    EXPECT_TRUE(dusk->lit_renderable()->lantern_on());
    // Four bytes of version 0, then one byte for the switch being on.
    EXPECT_EQ(hex(saved(*f.lantern)), "0000000001");

    // The ray at (10, 10), twice its size on "night": clear from 6 to 14, dark beyond.
    f.pointer->set_cursor_position({10, 10}, true);
    // No update runs between moving the cursor and this call, so the cursor's place is read when
    // the picture is asked for.
    std::shared_ptr<Sexy::Image> lit = night->lit_renderable()->lit_image();
    ASSERT_TRUE(lit);
    EXPECT_EQ(DarkFixture::alpha(lit, 10, 10), 0u);
    // At twice its size the 4 x 4 ray is 8 pixels wide and covers 6 to 13 around 10, so 5 lies
    // just outside it.
    EXPECT_EQ(DarkFixture::alpha(lit, 5, 10), 255u);
    EXPECT_EQ(DarkFixture::alpha(lit, 0, 0), 255u); // the ray's rim goes on beyond it

    f.act("lantern_off");
    f.h.scene->update(0.1f);
    EXPECT_FALSE(dusk->lit_renderable()->lantern_on());
    // With the lantern off the very image from the resources comes back, not a darkened copy.
    EXPECT_EQ(dusk->lit_renderable()->lit_image(), f.h.scene->resources->images["dusk"]);

    // A loaded switch keeps its state; a newer form is refused.
    LanternSceneObject back;
    bool good = false;
    load_from(back, unhex("00000000 01"), &good);
    EXPECT_TRUE(good && back.is_on());
    EXPECT_THROW(load_from(back, unhex("01000000 01")), tovak::io::IOVersionException);
    // The version is there but the byte for the state is missing, so reading runs off the end and
    // the stream reports failure without an exception.
    load_from(back, unhex("00000000"), &good);
    EXPECT_FALSE(good);
}

TEST(Lanterns, UltraVioletShowsOnlyUnderTheRay)
{
    DarkFixture f;
    auto uv = std::make_shared<UltraVioletSceneObject>("uv", 0);
    f.h.add_and_start(uv);
    f.h.scene->update(0.1f);
    ASSERT_TRUE(uv->lit_renderable());
    EXPECT_FALSE(uv->lit_renderable()->lit_image()); // the lantern is off

    f.act("ultra_violet_on");
    f.h.scene->update(0.1f);
    f.pointer->set_cursor_position({500, 500}, true);
    EXPECT_FALSE(uv->lit_renderable()->lit_image()); // far from the picture
    // The unscaled ray covers 17 to 20 around 19 and hangs over the picture's last pixel, 19. Its
    // rim falls on 17 and its clear middle on 18 and 19.
    f.pointer->set_cursor_position({19, 19}, true);
    std::shared_ptr<Sexy::Image> lit = uv->lit_renderable()->lit_image();
    ASSERT_TRUE(lit);
    EXPECT_EQ(DarkFixture::alpha(lit, 17, 17), 255u); // the ray's rim
    EXPECT_EQ(DarkFixture::alpha(lit, 18, 18), 0u);   // its clear middle
    // The opposite of darkness, whose pixels beyond the ray stay opaque.
    EXPECT_EQ(DarkFixture::alpha(lit, 10, 10), 0u);   // beyond the ray

    EXPECT_EQ(hex(saved(*uv)).substr(0, 8), "00000000");
    SceneObjects made;
    // The name "shade" says nothing of its kind: object_type="darkness" picks the class, through
    // the factories the fixture has registered.
    create_scene_object_by_name("s1", "shade", made);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<DarknessSceneObject>(made[0]));
}
