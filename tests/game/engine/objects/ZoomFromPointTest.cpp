// The container's zoom-from-point opening and closing: its picture, its timing and its curve.
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/support/ZoomFromPointContainerRenderable.h"

#include "support/engine/objects/ObjectsHarness.h"
#include "tests/media/RendererFixture.h"

#include "sexy/SexyAppBase.h"

#include <gtest/gtest.h>

using namespace objectstest;

namespace {

// Records the host and order of each attach_control action, at the same index in both vectors. The
// listener keeps a pointer to this object, so it must stay in place while it is registered, and it
// must exist before the action it should see is sent.
struct Attached {
    explicit Attached(logic::ActionDispatcher& d) : registrator(&d)
    {
        registrator.add(logic::ActionId("attach_control"), [this](const logic::BaseAction& a) {
            const auto& c = static_cast<const AttachControlAction&>(a);
            hosts.push_back(c.host);
            orders.push_back(c.order);
        });
    }
    logic::PacketActionRegistrator registrator;
    std::vector<int> hosts, orders;
};

// The container's one item, "gone", has no node among the objects, so the container counts as
// empty.
const char* lone_chest = "<root><scenes><s1><objects><chest position=\"300; 200\" dimensions=\"40; 30\">"
                         "<container items=\"gone\"/></chest></objects></s1></scenes></root>";

} // namespace

TEST(ZoomFromPoint, AnEmptyContainerRunsItsFullTimeFromAOnePixelPicture)
{
    Harness h(lone_chest);
    Attached attached(h.dispatcher());
    auto chest = std::make_shared<ContainerSceneObject>("chest", 0);
    h.add_and_start(chest);
    chest->set_dimensions({40, 30});
    int done = 0;
    ZoomFromPointContainerRenderable zoom(chest.get(), 0.5f);
    zoom.set_on_done([&done] { ++done; });
    // The action comes from the constructor, before the first update.
    EXPECT_EQ(attached.hosts, std::vector<int>{3});
    EXPECT_EQ(attached.orders, std::vector<int>{0});

    zoom.update(0.1f); // a long frame in normal play counts as 0.033 s
    // An empty container still gets a picture, one pixel at (0, 0), so the zoom runs its time as
    // usual and does not end early.
    ASSERT_TRUE(zoom.picture());
    EXPECT_EQ(zoom.picture()->mWidth, 1);
    EXPECT_EQ(zoom.picture()->mHeight, 1);
    EXPECT_EQ(zoom.picture_position(), math::Point2<int>(0, 0));
    // 300 + 40 / 2 = 320 and 200 + 30 / 2 = 215.
    EXPECT_EQ(zoom.start_point(), math::Point2<int>(320, 215)) << "the container's centre";
    EXPECT_EQ(zoom.start_size(), math::Point2<int>(100, 100));
    EXPECT_NEAR(zoom.remaining(), 0.467f, 1e-6);
    // After the first step 0.467 s remain. Fourteen steps take 0.462 s and leave 0.005 s, so the
    // zoom is still alive; the next step uses that up and calls back.
    for (int i = 0; i < 14; ++i)
        zoom.update(0.033f);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(zoom.is_dead());
    zoom.update(0.033f);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(zoom.is_dead());
}

TEST(ZoomFromPoint, OpeningGrowsFromTheStartBoxAndClosingShrinksBackToIt)
{
    Harness h(lone_chest);
    auto chest = std::make_shared<ContainerSceneObject>("chest", 0);
    h.add_and_start(chest);
    chest->set_dimensions({40, 30});

    ZoomFromPointContainerRenderable opening(chest.get(), 1.0f);
    // A step of no length prepares the picture and the start box without moving the time, so the
    // placement is that of the very beginning.
    opening.update(0);
    ZoomFromPointContainerRenderable::Placement p = opening.placement();
    EXPECT_EQ(p.alpha, 0);
    EXPECT_EQ(p.width, 100.0f);
    EXPECT_EQ(p.left, 320.0f - 50) << "centred on the start point";
    // 16 * 0.03125 = 0.5 of the one second. The step is below the 0.033 s cap and exact in binary,
    // so no time is lost or rounded. Half of 255 is 127.5, expected as 128.
    for (int i = 0; i < 16; ++i) // half way
        opening.update(0.03125f);
    EXPECT_NEAR(opening.progress(), 0.5f, 1e-3);
    EXPECT_EQ(opening.placement().alpha, 128);

    ZoomFromPointContainerRenderable closing(chest.get(), 1.0f);
    // The direction is set before the first update, so the zoom begins at the full picture and not
    // at the start box.
    closing.set_closing();
    closing.update(0);
    p = closing.placement();
    EXPECT_EQ(p.alpha, 255);
    EXPECT_EQ(p.width, 1.0f) << "the picture at its own size";
    // 30 * 0.033 = 0.99 s leaves 0.01 s, so the zoom is not dead yet and its last placement can be
    // read. The box is expected to be at its end values already, where an even change from 1 to
    // 100 would give a width of about 99.
    for (int i = 0; i < 30; ++i)
        closing.update(0.033f);
    ASSERT_FALSE(closing.is_dead());
    p = closing.placement();
    EXPECT_EQ(p.alpha, 0);
    EXPECT_EQ(p.width, 100.0f);
    EXPECT_NEAR(p.left + p.width / 2, 320.0f, 0.5f);
}

TEST(ZoomFromPoint, SpedUpTheStepIsNotCapped)
{
    Harness h(lone_chest);
    auto chest = std::make_shared<ContainerSceneObject>("chest", 0);
    h.add_and_start(chest);
    ZoomFromPointContainerRenderable zoom(chest.get(), 0.5f);
    Sexy::SexyAppBase* previous = Sexy::gSexyAppBase;
    Sexy::SexyAppBase app;
    app.mUpdateMultiplier = 32;
    Sexy::gSexyAppBase = &app;
    // The global application is replaced just for this update and put back before the check, as
    // the local one ends with the test. With the cap 0.467 s would remain; the full 0.1 s leaves
    // 0.4.
    zoom.update(0.1f);
    Sexy::gSexyAppBase = previous;
    EXPECT_NEAR(zoom.remaining(), 0.4f, 1e-6);
}

// The tests below build pictures from real item images and open a renderer first; those above do
// without one.
class ZoomFromPointPicture : public rendertest::RendererTest {};

TEST_F(ZoomFromPointPicture, AQuarterTurnedItemWidensThePicture)
{
    open(640, 480);
    Harness h("<root><scenes><s1><objects><chest><container items=\"a; b\"/></chest>"
              "<a position=\"100; 100\"/><b position=\"200; 100\"/></objects></s1></scenes></root>");
    h.scene->resources->images["a"] = opaque_image(40, 20);
    h.scene->resources->images["b"] = opaque_image(40, 20);
    auto chest = std::make_shared<ContainerSceneObject>("chest", 0);
    auto a = std::make_shared<MaterialSceneObject>("a", 1);
    auto b = std::make_shared<MaterialSceneObject>("b", 2);
    for (auto o :
         {std::static_pointer_cast<RenderableSceneObject>(chest), std::static_pointer_cast<RenderableSceneObject>(a),
          std::static_pointer_cast<RenderableSceneObject>(b)})
        h.add_and_start(o);
    // Receives the picture's top left corner. It starts at a value no result here has, so a call
    // that did not write it would show.
    math::Point2<int> at(-1, -1);
    auto flat = create_container_image(*chest, *h.scene, {}, at);
    ASSERT_TRUE(flat);
    // The items span 100 to 140 and 200 to 240 across, so the picture covers 100 to 240, the gap
    // included.
    EXPECT_EQ(flat->mWidth, 140);
    EXPECT_EQ(flat->mHeight, 20);
    EXPECT_EQ(at, math::Point2<int>(100, 100));

    // The turn's centre is given within the item, half of 40 x 20, which is (220, 110) on the
    // scene. Turned, b covers 210 to 230 across and 90 to 130 down. Together with a that makes 100
    // to 230, or 130 wide, and 90 to 130, or 40 high, with the corner moved up to 90.
    b->set_angle(1.5707964f, math::Point2<float>(20, 10)); // a quarter turn about its centre
    auto turned = create_container_image(*chest, *h.scene, {}, at);
    EXPECT_EQ(turned->mWidth, 130);
    EXPECT_EQ(turned->mHeight, 40);
    EXPECT_EQ(at, math::Point2<int>(100, 90));
}

TEST_F(ZoomFromPointPicture, ItemsAreCutAtTheScreensEdge)
{
    open(640, 480);
    Harness h("<root><scenes><s1><objects><chest><container items=\"a\"/></chest><a position=\"-20; 10\"/>"
              "</objects></s1></scenes></root>");
    h.scene->resources->images["a"] = opaque_image(60, 20);
    auto chest = std::make_shared<ContainerSceneObject>("chest", 0);
    auto a = std::make_shared<MaterialSceneObject>("a", 1);
    h.add_and_start(a);
    h.add_and_start(chest);
    math::Point2<int> at(-1, -1);
    // The item covers -20 to 40 across. The 20 pixels below 0 are dropped, which leaves 40 and
    // puts the corner at 0, not at -20.
    auto cut = create_container_image(*chest, *h.scene, {}, at);
    EXPECT_EQ(cut->mWidth, 40) << "the part left of the screen is cut";
    EXPECT_EQ(at, math::Point2<int>(0, 10));
}
