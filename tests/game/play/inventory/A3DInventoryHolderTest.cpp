// The inventory inside its animated 3-D holder: the drawer's animation from the game's resources
// with its decorations, the panel riding on "Inventory_items", the landing points of the open pose,
// the hits on the animation's opaque pixels, and the holds of its show controller.
#include "tests/game/play/inventory/InventoryFixture.h"

#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/play/inventory/A3DInventoryHolder.h"
#include "game/play/inventory/Ferrowick3InventoryGameObject.h"

#include "a3d/A3dText.h"
#include "a3d/A3dWriter.h"
#include "animation/render/AnimationRender.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/ImageLib.h"

#include "support/TestSupport.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace playtest;
using tovak::math::Point2;

namespace {

// A 400 x 200 drawer about its origin whose "Inventory_items" rises by 100 over half a second.
const char* const holder_text = R"(object drawer
texture drawer.png
vertex -200 -100 0 0 1
vertex 200 -100 0 1 1
vertex 200 100 0 1 0
vertex -200 100 0 0 0
triangle 0 2 1
triangle 0 3 2
object Inventory_items
texture drawer.png
vertex 0 0 0 0 1
vertex 1 0 0 1 1
vertex 1 1 0 1 0
triangle 0 2 1
position 0 200 150 0
position 0.5 200 50 0
)";

// One small triangle without position keys is enough, as the tests only count the decorations that
// loaded.
const char* const decor_text = R"(object leaf
texture drawer.png
vertex 0 0 0 0 1
vertex 10 0 0 1 1
vertex 10 10 0 1 0
triangle 0 2 1
)";

// ASSERT_TRUE returns from this helper alone. A description that does not parse marks the test as
// failed and writes no file, while the caller carries on.
void write_animation(const std::string& file, const char* text)
{
    tovak::popcap::a3d::Animation animation;
    std::string error;
    ASSERT_TRUE(a3dwriter::parse_description(text, animation, error)) << error;
    testsupport::write_file(file, a3dwriter::animation_bytes(animation));
}

// The game's resources in a data folder of the test's own, with the holder's animations.
struct HolderWorld {
    testsupport::TempDir dir;
    // Read while the members are initialised, before the constructor body changes the folder, so
    // the destructor can go back to it. dir is declared earlier and destroyed later, so the
    // process has left the temporary folder by the time it is removed.
    std::string previous = win32::current_folder();
    tovak::resources::GroupResourceManager manager;
    std::shared_ptr<GameResources> resources;

    // Decorations are numbered from 1. Passing false and 0 leaves a world with the texture but no
    // animation at all.
    explicit HolderWorld(bool with_holder = true, int decorations = 2)
    {
        win32::set_current_folder(dir.path());
        manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        manager.register_loader(tovak::popcap::animation_type_name(),
                                std::make_shared<tovak::popcap::ResourceA3dLoader>());
        manager.set_thread_count(0);
        manager.start("", "", 2);
        // The global pointer refers to a member of this object, so the destructor has to reset it
        // before the manager goes away.
        tovak::popcap::set_group_resource_manager(&manager);
        const std::string folder = dir.file("data/gui/interface");
        testsupport::write_file(folder + "/keep.txt", "");
        ImageLib::Image texture;
        texture.Create(4, 4);
        std::fill(texture.GetBits(), texture.GetBits() + 16, 0xFFFFFFFFu);
        ImageLib::write_png(folder + "/drawer.png", texture);
        if (with_holder)
            write_animation(folder + "/a3d_inventory_holder.a3d", holder_text);
        for (int n = 1; n <= decorations; ++n)
            write_animation(folder + "/a3d_inventory_holder_decor_" + std::to_string(n) + ".a3d", decor_text);
        resources = std::make_shared<GameResources>("data", "data_en", "fonts", "gui", "sounds");
        // Comes after the files are written, so the data folder already holds the texture and
        // animations when it is read.
        resources->load_descriptions();
    }
    ~HolderWorld()
    {
        tovak::popcap::set_group_resource_manager(nullptr);
        manager.release_all();
        win32::set_current_folder(previous);
    }
};

struct Holder : Play {
    // The a3d_panel setting asks for the animated holder. The accessor holder() casts by
    // reference, so a plain panel in its place would throw std::bad_cast.
    explicit Holder(HolderWorld& world, const std::string& inner = "")
        : Play("<root/>",
               R"(<root><gui><interface><inventory a3d_panel="true" need_title="false" slots_count="2"/>)" + inner +
                   "</interface></gui></root>",
               "<root/>", std::make_shared<Ferrowick3InventoryGameObject>())
    {
        // The resources go into the session first, so they are there for whatever make_app_window
        // sets off.
        session.set_resources(world.resources);
        session.actions_dispatcher().dispatch(logic::BaseAction(ids::make_app_window));
        // The scene and the test share this handler, so locking input on it is what the holder's
        // hit test sees.
        scene->input_handler = handler;
    }
    A3DInventoryHolder& holder() { return dynamic_cast<A3DInventoryHolder&>(*inventory->inventory_control().lock()); }
    InventoryShowController& shower() { return *inventory->show_controller().lock(); }
    // Moves the game and then the holder on by the same dt, so the controller and the animation
    // keep one clock.
    void step(float dt)
    {
        update(dt);
        holder().update(dt);
    }
    int opens() const { return int(std::count(scene->sounds.begin(), scene->sounds.end(), "inventory_open")); }
    std::shared_ptr<KestrelRoadSceneInputHandler> handler = std::make_shared<KestrelRoadSceneInputHandler>();
};

} // namespace

TEST(A3DInventoryHolder, TheDrawerOpensAroundThePanel)
{
    HolderWorld world;
    Holder p(world);
    A3DInventoryHolder& holder = p.holder();
    ASSERT_TRUE(holder.animation()->has_animation());
    EXPECT_EQ(holder.decor_animations().size(), 2u); // the third is missing
    const auto size = holder.panel()->dimensions();
    float x = 0, y = 0;
    holder.animation()->object_position("Inventory_items", 0, x, y);
    // The panel is centred on the object: its position is rounded first, then half the panel's
    // size is taken off. Rounding in another order could be one pixel out.
    const Point2<int> closed(int(std::lround(x)) - size.width() / 2, int(std::lround(y)) - size.height() / 2);
    EXPECT_EQ(holder.panel()->position(), closed);
    // The object's keys go from y 150 at time 0 to y 50 at 0.5, so the pose at the end of the
    // animation differs from the closed one.
    holder.animation()->object_position("Inventory_items", holder.animation()->length(), x, y);
    const Point2<int> open(int(std::lround(x)) - size.width() / 2, int(std::lround(y)) - size.height() / 2);
    ASSERT_NE(open, closed);
    const auto slot = holder.panel()->panel_slot_position(1);
    // The target is worked out from the open pose although the drawer is still closed, so an item
    // sent to the slot lands where the slot will be.
    EXPECT_EQ(holder.panel_slot_target(1), Point2<int>(open.x() + slot.x(), open.y() + slot.y()));

    EXPECT_EQ(p.shower().state(), InventoryShowController::closed);
    holder.open_holder();
    // A second call while the drawer is opening does nothing more: the sound is played once.
    holder.open_holder();
    EXPECT_EQ(p.opens(), 1);
    EXPECT_EQ(p.shower().state(), InventoryShowController::opening);
    // Half of the 0.5 second animation, so the panel is on its way between the two poses.
    holder.update(0.25f);
    EXPECT_NE(holder.panel()->position(), closed);
    // 0.25 + 0.5 runs past the end, and the time stops at the length instead of going beyond it.
    holder.update(0.5f);
    EXPECT_EQ(p.shower().state(), InventoryShowController::opened);
    EXPECT_FLOAT_EQ(holder.animation()->time(), holder.animation()->length());
    EXPECT_EQ(holder.panel()->position(), open);
    holder.close_holder();
    EXPECT_EQ(p.shower().state(), InventoryShowController::closing);
    holder.update(1.0f);
    EXPECT_EQ(p.shower().state(), InventoryShowController::closed);
    EXPECT_EQ(holder.panel()->position(), closed);
}

// 0 open, 1 closed, 2 opening, 3 closing read as the controller's 2, 0, 1, 3.
TEST(A3DInventoryHolder, HoldsNestAndATimedShowEndsItself)
{
    HolderWorld world;
    Holder p(world);
    InventoryShowController& shower = p.shower();
    shower.show(3, 0);
    // Each show adds a hold, so the count is 2 and the single hide below leaves 1. The drawer
    // still opens.
    shower.show(3, 0);
    shower.hide();
    p.step(1.0f);
    EXPECT_EQ(shower.state(), InventoryShowController::opened);
    shower.deactivate(); // held
    EXPECT_EQ(shower.state(), InventoryShowController::opened);
    // Releases the last hold, and the drawer begins to close at once.
    shower.hide();
    EXPECT_EQ(shower.state(), InventoryShowController::closing);
    shower.hide(); // no hold left: the count stays at 0
    EXPECT_EQ(dynamic_cast<A3DInventoryHolderShowController&>(shower).show_count(), 0);
    // A show with a time gives its hold back by itself. The steps add up to 1.75 seconds, still
    // open, and the last 0.25 reaches 2.0 exactly, as these fractions have no rounding error in a
    // float.
    shower.show(5, 2.0f);
    EXPECT_TRUE(shower.is_shown());
    p.step(1.0f);
    p.step(0.5f);
    p.step(0.25f);
    EXPECT_EQ(shower.state(), InventoryShowController::opened);
    p.step(0.25f);
    EXPECT_FALSE(shower.is_shown());
    EXPECT_EQ(shower.state(), InventoryShowController::closing);
    EXPECT_EQ(shower.panel_position(7), p.holder().position());
}

TEST(A3DInventoryHolder, OnlyOpaquePixelsOfTheDrawerAreHitAndNotWhileInputIsLocked)
{
    HolderWorld world;
    Holder p(world);
    A3DInventoryHolder& holder = p.holder();
    holder.set_position({0, 0});
    holder.set_dimensions({1024, 400});
    // The drawer now covers x 100 to 500 and y 50 to 250. (110, 60) is just inside a corner, (600,
    // 150) is past the right edge and (300, 300) is below it.
    holder.animation()->set_position(300, 150); // the 400 x 200 drawer about (300, 150)
    const Point2<int> inside(300, 150);
    EXPECT_TRUE(holder.hit_test(inside));
    EXPECT_TRUE(holder.hit_test({110, 60}));
    EXPECT_FALSE(holder.hit_test({600, 150})); // in the rectangle, off the drawer
    EXPECT_FALSE(holder.hit_test({300, 300}));
    // With false as the first argument no point is hit, not even the middle of the drawer; true
    // brings the hits back.
    p.handler->lock_input(false, false);
    EXPECT_FALSE(holder.hit_test(inside));
    p.handler->lock_input(true, false);
    EXPECT_TRUE(holder.hit_test(inside));
}

TEST(A3DInventoryHolder, WithoutItsAnimationThePanelStaysAndLandsAtThePlainSlots)
{
    HolderWorld world(false, 0);
    Holder p(world);
    A3DInventoryHolder& holder = p.holder();
    EXPECT_FALSE(holder.animation()->has_animation());
    const auto kept = holder.panel()->position();
    holder.open_holder();
    holder.update(1.0f);
    // With no animation there is no object to follow, so opening and updating leave the panel
    // where it was.
    EXPECT_EQ(holder.panel()->position(), kept);
    // There is no open pose either, so the target falls back to the slot's present position.
    EXPECT_EQ(holder.panel_slot_target(1), holder.panel_slot_position(1));
    // Hits need pixels of the animation, so even the holder's own corner is not hit.
    EXPECT_FALSE(holder.hit_test(holder.absolute_position()));
}
