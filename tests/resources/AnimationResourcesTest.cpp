// Animation resources: loading with textures through the image resources, empty resources for
// missing files, and reloading into the same animation object while the reload switch is on.
#include "ResourceTestSupport.h"

#include "a3d/A3dWriter.h"
#include "resources/FileWatcher.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"

#include "sexy/ImageLib.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using namespace restest;
using namespace tovak::popcap::a3d;
using testsupport::write_file;

// Gives the bytes of an animation file with the given number of one-triangle objects. The tests
// read that count back to tell which content was loaded: one object from the fixture's file, two
// after the rewrite.
std::string animation_with(int objects)
{
    Animation a;
    for (int i = 0; i < objects; ++i) {
        auto o = std::make_shared<Object>();
        auto mesh = std::make_shared<Mesh>();
        mesh->vertices = {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 1, 0}};
        mesh->indices = {0, 1, 2};
        o->set_mesh(mesh);
        // Differs in case from the anim/wall.png the fixture writes, so the image check also needs
        // a lookup that copes with case.
        o->material.maps[0].texture_name = "Wall.png";
        a.objects.push_back(o);
    }
    return a3dwriter::animation_bytes(a);
}

// Member order matters: previous_folder is read before the constructor body changes the folder,
// and memory is declared before grm, which takes its meter, so it outlives grm.
struct AnimationWorld {
    testsupport::TempDir dir;
    std::string previous_folder = win32::current_folder();
    FakeMemory memory;
    GroupResourceManager grm{memory.meter()};

    AnimationWorld()
    {
        // Must come first: the relative anim/ paths below and in the tests are meant to land in
        // the temporary folder.
        win32::set_current_folder(dir.path());
        grm.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        grm.register_loader(tovak::popcap::animation_type_name(), std::make_shared<tovak::popcap::ResourceA3dLoader>());
        grm.set_thread_count(0);
        grm.start("", "", 2);
        tovak::popcap::set_group_resource_manager(&grm);
        ImageLib::Image image;
        image.Create(2, 2);
        std::filesystem::create_directories("anim");
        ImageLib::write_png("anim/wall.png", image);
        write_file("anim/anim.a3d", animation_with(1));
    }
    ~AnimationWorld()
    {
        // The global pointer is cleared while grm still exists, otherwise it would dangle after
        // this object is gone.
        tovak::popcap::set_group_resource_manager(nullptr);
        grm.release_all();
        // Reset here so that the switch does not stay on for later tests, even when a failed
        // ASSERT leaves the test early.
        tovak::resources::set_resources_reload_enabled(false);
        win32::set_current_folder(previous_folder);
    }
};

} // namespace

TEST(AnimationResource, LoadsWithTexturesAndIsEmptyForMissingFiles)
{
    AnimationWorld w;
    auto a = tovak::popcap::get_animation_resource("anim/anim.a3d");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->objects.size(), 1u);
    EXPECT_TRUE(a->objects[0]->material.maps[0].image);
    EXPECT_EQ(a->objects[0]->material.maps[0].texture_folder, "anim/");

    EXPECT_FALSE(tovak::popcap::get_animation_resource("anim/none.a3d"));
    // Unlike none.a3d this file exists, but its 40 bytes end before the mesh data is complete.
    write_file("anim/cut.a3d", animation_with(1).substr(0, 40));
    tovak::popcap::ResourceA3d cut("anim/cut.a3d", "");
    EXPECT_TRUE(cut.is_empty());
    EXPECT_FALSE(cut.is_in_use());
    EXPECT_EQ(cut.memory_size(), 0u);
}

TEST(AnimationResource, ReloadsIntoTheSameAnimationOnlyWithTheSwitchOn)
{
    AnimationWorld w;
    {
        tovak::popcap::ResourceA3d off("anim/anim.a3d", "");
        EXPECT_TRUE(off.watch().path().empty());
    }
    // Has to precede the construction: the resource built above with the switch off has no watched
    // path.
    tovak::resources::set_resources_reload_enabled(true);
    tovak::popcap::ResourceA3d resource("anim/anim.a3d", "");
    // Holding the old animation keeps its address from being reused, so equal pointers after the
    // refresh prove it is the same object.
    std::shared_ptr<Animation> held = resource.animation();
    ASSERT_TRUE(held);
    EXPECT_TRUE(resource.is_in_use());
    EXPECT_GT(resource.memory_size(), 0u);
    write_file("anim/anim.a3d", animation_with(2));
    const auto t = std::filesystem::last_write_time("anim/anim.a3d");
    // The rewrite may fall within the same timestamp tick as the first write, so the time is
    // pushed on by five seconds to make the change visible.
    std::filesystem::last_write_time("anim/anim.a3d", t + std::chrono::seconds(5));
    resource.refresh();
    EXPECT_EQ(resource.animation(), held);
    EXPECT_EQ(held->objects.size(), 2u);

    tovak::popcap::ResourceA3d missing("anim/none.a3d", "");
    EXPECT_TRUE(missing.watch().path().empty()); // a failed load is not watched
}
