// The colour and empty scene-object renderables, and the fade and wave controllers of scene objects.
#include "game/engine/objects/ColorSceneObjectRenderable.h"
#include "game/engine/objects/EmptySceneObjectRenderable.h"
#include "game/engine/objects/RenderableSceneObjectWaveController.h"
#include "game/engine/support/RenderableSceneObjectFadeController.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Graphics.h"
#include "support/engine/objects/ObjectsHarness.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace objectstest;

namespace {

// Registers itself as the GUI host for as long as it lives, so a test declares it before anything
// that reads the screen size. A colour renderable built while it is installed takes 40 by 30 as
// its own dimensions.
class ScreenHost : public tovak::popcap::GuiHost {
public:
    ScreenHost() { install(this); }
    ~ScreenHost() override { install(nullptr); }
    int width() const override { return 40; }
    int height() const override { return 30; }
};

// An object with a picture, added to the harness scene and started.
std::shared_ptr<RenderableSceneObject> pictured(Harness& h, const char* name = "key")
{
    // The picture goes in under the object's own name before the object is started. A test that
    // needs settings for the object must use the same name, which is "key" unless it passes
    // another.
    h.scene->resources->images[name] = opaque_image(10, 10);
    auto o = std::make_shared<RenderableSceneObject>(name, 0);
    h.add_and_start(o);
    return o;
}

} // namespace

TEST(ColorSceneObjectRenderable, FillsItsRectangle)
{
    ScreenHost host;
    ColorSceneObjectRenderable r;
    EXPECT_EQ(r.dimensions(), math::Dimensions2<int>(40, 30));
    Sexy::MemoryImage screen(40, 30);
    Sexy::Graphics g(&screen);
    // The caller's colour differs from the fill, so the check after the draw shows that draw puts
    // back the colour it found.
    g.SetColor(Sexy::Color(1, 2, 3));
    r.draw(g);
    EXPECT_EQ(screen.GetBits()[40 * 30 - 1], 0xFFFFFFFFu); // the whole screen, opaque white
    EXPECT_EQ(g.mColor.ToInt(), Sexy::Color(1, 2, 3).ToInt());

    // The fill colour is separate from the general colour: the black set here is what the next
    // draw uses, while color() goes on reporting opaque white even after the red is set.
    r.set_fill_color(Sexy::Color(0, 0, 0, 255));
    r.set_color(Sexy::Color(255, 0, 0, 255)); // changes nothing drawn
    EXPECT_EQ(r.color().ToInt(), 0xFFFFFFFFu);
    r.set_alpha(0.5f);
    r.draw(g); // black at alpha 128 over white
    // Black at 128 of 255 leaves 255 - 128 = 127 in each channel. The tolerance of one covers the
    // rounding of the blend.
    EXPECT_NEAR(int(screen.GetBits()[0] & 0xFF), 127, 1);

    // Alpha is clamped to 0..1 when it is stored, so -0.3 reads back as 0 and 7 as 1, while 0.25
    // comes back unchanged.
    const struct {
        float in, stored;
    } alphas[] = {{-0.3f, 0}, {7, 1}, {0.25f, 0.25f}};
    for (const auto& a : alphas) {
        r.set_alpha(a.in);
        EXPECT_EQ(r.alpha(), a.stored);
    }

    // Halves round away from zero, so 10.5 becomes 11 and -2.5 becomes -3. Adding a half and
    // cutting down would give -2 for the second.
    r.set_position(math::Point2<float>(10.5f, -2.5f));
    EXPECT_EQ(r.int_position(), math::Point2<int>(11, -3));
    r.set_x(4);
    EXPECT_EQ(r.int_position(), math::Point2<int>(4, -3));

    r.set_position(math::Point2<int>(0, 0));
    r.set_dimensions({100, 50});
    // The rectangle includes its left and top edges and excludes its right and bottom ones: at 100
    // by 50 the last point that hits is (99, 49).
    const struct {
        int x, y;
        bool hit;
    } points[] = {{0, 0, true}, {99, 49, true}, {100, 10, false}, {10, 50, false}, {-1, 0, false}};
    for (const auto& p : points)
        EXPECT_EQ(r.hit_test({p.x, p.y}), p.hit) << p.x << ", " << p.y;
    // A zero or negative side makes the rectangle empty, so even its own origin is missed.
    for (math::Dimensions2<int> none : {math::Dimensions2<int>(0, 50), math::Dimensions2<int>(100, -1)}) {
        r.set_dimensions(none);
        EXPECT_FALSE(r.hit_test({0, 0}));
    }
    EXPECT_FALSE(r.hit_test_untransformed({1, 1}));
}

// The setters can be called like those of a real renderable but leave no trace. The getters keep
// reporting the origin, a 1 by 1 size, no angle and opaque white.
TEST(EmptySceneObjectRenderable, IgnoresEverySetter)
{
    EmptySceneObjectRenderable r;
    r.set_position(math::Point2<float>(5, 6));
    r.set_position(math::Point2<int>(5, 6));
    r.set_x(3);
    r.set_alpha(0.2f);
    r.set_angle(1, 2, 3);
    r.set_color(Sexy::Color(1, 2, 3, 4));
    EXPECT_EQ(r.int_position(), math::Point2<int>(0, 0));
    EXPECT_EQ(r.position(), math::Point2<float>(0, 0));
    EXPECT_EQ(r.dimensions(), math::Dimensions2<int>(1, 1));
    EXPECT_EQ(r.alpha(), 1.0f);
    EXPECT_EQ(r.color().ToInt(), 0xFFFFFFFFu);
    EXPECT_EQ(r.angle(), 0.0f);
    EXPECT_TRUE(r.is_ready());
    // The reported size of 1 by 1 would cover this point, yet the renderable is never hit.
    EXPECT_FALSE(r.hit_test({0, 0}));
    EXPECT_FALSE(r.hit_test_untransformed({0, 0}));
}

TEST(SceneObjectFade, Table)
{
    const struct {
        float from, to, duration, dt;
        std::vector<float> alphas; // after each step; done at the last
    } cases[] = {
        {0, 1, 2, 0.5f, {0.25f, 0.5f, 0.75f, 1.0f}},
        {-0.2f, 1.5f, 1, 0.5f, {0.5f, 1.0f}}, // clamped: 0 to 1
        {0.5f, 0, 1, 0.25f, {0.25f, 0}},      // 1 per second whatever the distance
        {0, 1, 1, 5, {1}},                    // a long step lands on the end
    };
    for (const auto& c : cases) {
        Harness h;
        auto o = pictured(h);
        auto fade = std::make_shared<RenderableSceneObjectFadeController>(c.from, c.to, c.duration);
        int done = 0;
        // The callback is set before the controller is added, because a fade with nothing to do
        // reports its end while it is being added.
        fade->set_on_done([&] { ++done; });
        o->add_controller(fade);
        EXPECT_EQ(fade->object(), o.get());
        // Adding the fade applies its starting alpha at once, before any update. The tolerance is
        // a little over half a step of 1/255, so an alpha rounded to the nearest step passes; 0.25
        // is 63.75 steps, and cutting that to 63 would fail.
        EXPECT_NEAR(o->renderable()->alpha(), std::clamp(c.from, 0.0f, 1.0f), 0.6f / 255);
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            // Checked before each step, so a callback that comes early is caught at the step that
            // caused it. The count after the loop then shows that it came exactly once.
            EXPECT_EQ(done, 0) << c.from << " step " << i;
            o->update(c.dt);
            EXPECT_NEAR(o->renderable()->alpha(), c.alphas[i], 0.6f / 255) << c.from << " step " << i;
        }
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(fade->is_finished());
    }
}

TEST(SceneObjectFade, FinishedAtStartAndTheFaderRefresh)
{
    Harness h;
    auto o = pictured(h);
    // Two ways of being finished on arrival: equal ends, and a duration of zero. The second leaves
    // alpha at its starting 0.3 and does not jump to 1.
    for (auto [from, to, duration] : {std::tuple{0.4f, 0.4f, 1.0f}, {0.3f, 1.0f, 0.0f}}) {
        auto fade = std::make_shared<RenderableSceneObjectFadeController>(from, to, duration);
        int done = 0;
        fade->set_on_done([&] { ++done; });
        o->add_controller(fade);
        EXPECT_TRUE(fade->is_finished());
        EXPECT_EQ(done, 1);
        EXPECT_NEAR(o->renderable()->alpha(), from, 0.6f / 255);
    }

    // Without a scene the fade ends without a refresh; in a scene with a container fader, with one
    // for the object's deep level.
    auto alone = std::make_shared<RenderableSceneObject>("key", 0);
    auto lone = std::make_shared<RenderableSceneObjectFadeController>(0, 1, 0.5f);
    alone->add_controller(lone);
    // The object is in no scene that would update it, so the controller is stepped by hand, past
    // its half second.
    lone->step(1);
    EXPECT_TRUE(lone->is_finished());

    o->set_deep_level(30);
    // Whatever the earlier fades and the change of level left in the list is dropped, so that only
    // the next fade can fill it.
    h.scene->fader_refreshes.clear();
    auto fade = std::make_shared<RenderableSceneObjectFadeController>(1, 0, 0.5f);
    o->add_controller(fade);
    // This is half of the 0.5 s fade. The refresh belongs to the step that ends it, and it carries
    // the object's deep level.
    fade->step(0.25f);
    EXPECT_TRUE(h.scene->fader_refreshes.empty());
    fade->step(0.25f);
    EXPECT_EQ(h.scene->fader_refreshes, std::vector<int>{30});
}

TEST(SceneObjectWave, NumbersOfItsSettings)
{
    // Without a ";" the text is one number, dot included. Text that is no number gives 0.
    EXPECT_FLOAT_EQ(RenderableSceneObjectWaveController::parse_number("10.5"), 10.5f);
    EXPECT_FLOAT_EQ(RenderableSceneObjectWaveController::parse_number("xy"), 0);
    // The form with two numbers draws at random, so every check is repeated to try a number of
    // draws.
    for (int i = 0; i < 20; ++i) {
        // "." separates like ";": lo 10, hi 5, so always lo.
        EXPECT_FLOAT_EQ(RenderableSceneObjectWaveController::parse_number("10.5; 20"), 10);
        // A part that is no number makes the whole result 0, unlike the reversed range above,
        // which falls back to its lower bound.
        EXPECT_FLOAT_EQ(RenderableSceneObjectWaveController::parse_number("10;x"), 0);
        const float v = RenderableSceneObjectWaveController::parse_number("10; 20");
        EXPECT_GE(v, 10);
        EXPECT_LE(v, 20);
        // Draws fall on whole tenths between the two bounds, such as 10.0, 10.1 or 19.9, so ten
        // times the value is a whole number apart from float error.
        EXPECT_NEAR(v * 10, std::round(v * 10), 1e-3);
    }
}

namespace {

// Settings for one wave "w" in scene "s1". The empty "key" entry matches the default name used by
// pictured().
std::string waves(const std::string& attributes)
{
    return "<root><scenes><s1><waves><w " + attributes + "/></waves><objects><key/></objects></s1></scenes></root>";
}

} // namespace

TEST(SceneObjectWave, DrivesWhatItsSettingNames)
{
    // The setting is compared as a whole: "xy" is one word for both axes, while "x;y" and " x"
    // match nothing and leave the object where it is.
    const struct {
        const char* avail_on;
        float dx, dy;
    } cases[] = {{"xy", 1, 1}, {"x", 1, 0}, {"y", 0, 1}, {"x;y", 0, 0}, {" x", 0, 0}};
    for (const auto& c : cases) {
        Harness h(waves("amplitude=\"10\" avail_on=\"" + std::string(c.avail_on) + "\""));
        auto o = pictured(h);
        o->set_position(math::Point2<float>(100, 50));
        auto wave = std::make_shared<RenderableSceneObjectWaveController>("w");
        o->add_controller(wave);
        EXPECT_FLOAT_EQ(wave->amplitude(), 10);
        o->update(0.5f);
        // With no speed given the phase advances by one radian per second, so after 0.5 s the
        // offset is 10 * sin(0.5), about 4.79, and x goes from 100 to 104.79.
        const float d = std::sin(0.5f) * 10;
        EXPECT_NEAR(o->position_f().x(), 100 + c.dx * d, 1e-4) << c.avail_on;
        EXPECT_NEAR(o->position_f().y(), 50 + c.dy * d, 1e-4) << c.avail_on;
        EXPECT_FALSE(wave->is_finished());
    }
}

TEST(SceneObjectWave, ScaleKeepsTheRotationCentreAndAlphaStaysClamped)
{
    Harness h(waves("amplitude=\"0.5\" avail_on=\"scale\" speed_k=\"2\""));
    auto o = pictured(h);
    o->set_position(math::Point2<float>(100, 50));
    o->set_angle(0, math::Point2<float>(10, 4));
    auto wave = std::make_shared<RenderableSceneObjectWaveController>("w");
    o->add_controller(wave);
    EXPECT_FLOAT_EQ(wave->speed(), 2);
    auto centre = [&] {
        // The rotation centre on screen is the position plus the centre offset times the scale,
        // here (110, 54) at scale 1. To hold it still the wave has to move the object too: at
        // scale 1.2 the position must be (98, 49.2).
        return math::Point2<float>(o->position_f().x() + 10 * o->scale(), o->position_f().y() + 4 * o->scale());
    };
    const math::Point2<float> before = centre();
    for (int i = 0; i < 5; ++i) {
        o->update(0.3f);
        EXPECT_NEAR(centre().x(), before.x(), 1e-3);
        EXPECT_NEAR(centre().y(), before.y(), 1e-3);
    }

    Harness a(waves("amplitude=\"2\" avail_on=\"alpha\" shift=\"0\""));
    auto faded = pictured(a);
    faded->set_alpha(0.5f);
    auto alpha_wave = std::make_shared<RenderableSceneObjectWaveController>("w");
    faded->add_controller(alpha_wave);
    // The base runs 0.5 + 2 sin(phase): below 0 the object stays transparent until it rises again.
    const struct {
        // Three quarter turns, then 0.5 and 1.0708, add up to one full turn of 6.2832. The
        // unclamped values are 2.5, 0.5, -1.5, about -1.26 and 0.5. The last step returns to 0.5
        // only because the clamped alpha is never taken as the new base.
        float dt, alpha;
    } steps[] = {{1.5708f, 1}, {1.5708f, 0.5f}, {1.5708f, 0}, {0.5f, 0}, {1.0708f, 0.5f}};
    for (const auto& s : steps) {
        faded->update(s.dt);
        EXPECT_NEAR(faded->alpha(), s.alpha, 1e-3);
    }
}

// Edits of a wave's settings after its controller finished or went write nothing.
TEST(SceneObjectWave, EditsAfterTheControllerEndedWriteNothing)
{
    Harness h(waves("amplitude=\"10\" avail_on=\"x\""));
    auto o = pictured(h);
    // A second holder on the wave's own path, so values set through it reach the running
    // controller as live edits.
    tovak::popcap::PopCapPropertyHolder editor("root/scenes/s1/waves/w", "s1");
    {
        // The block ends the last local reference. Together with the update that drops the
        // controller from the object's list, this leaves nothing holding it when the later edits
        // are made.
        auto wave = std::make_shared<RenderableSceneObjectWaveController>("w");
        o->add_controller(wave);
        editor.get_property("amplitude", "", {})->set_value("4");
        EXPECT_FLOAT_EQ(wave->amplitude(), 4);
        wave->finish();
        editor.get_property("amplitude", "", {})->set_value("6");
        EXPECT_FLOAT_EQ(wave->amplitude(), 4);
        o->update(0.1f); // the list drops it
    }
    editor.get_property("amplitude", "", {})->set_value("8");
    editor.get_property("avail_on", "", {})->set_value("xy");
    // There is no controller left to compare with; getting here without a crash is the check.
    SUCCEED();
}

// The object's "waves" setting starts one wave per name and finishes the old ones when it changes.
TEST(SceneObjectWave, TheObjectsWavesSetting)
{
    Harness h("<root><scenes><s1><waves><a amplitude=\"4\" avail_on=\"x\"/><b amplitude=\"2\" avail_on=\"y\"/>"
              "</waves><objects><key waves=\"a;b\" position=\"10; 20\"/></objects></s1></scenes></root>");
    auto o = pictured(h);
    EXPECT_EQ(o->controllers().size(), 2u);
    o->update(0.5f);
    EXPECT_NEAR(o->position_f().x(), 10 + 4 * std::sin(0.5f), 1e-4);
    EXPECT_NEAR(o->position_f().y(), 20 + 2 * std::sin(0.5f), 1e-4);
    // Finished controllers stay in the list until an update removes them, so the size is only
    // checked after updating.
    o->set_waves("b");
    o->update(0.1f); // the finished ones go, b is first stepped
    o->update(0.1f);
    EXPECT_EQ(o->controllers().size(), 1u);
}
