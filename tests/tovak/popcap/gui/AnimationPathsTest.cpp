// 3-D animations named by path in the skins: the skin's animation cache and players of a node's
// "path", and the 3-D background of a screen's root control.
#include "TableSkin.h"

#include "animation/render/AnimationRender.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/MemoryImage.h"
#include "support/TestSupport.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tovak/popcap/gui/ResourceManager.h"
#include "tovak/popcap/gui/ScreenControl.h"
#include "tovak/popcap/gui/Skin.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;

namespace {

// Checks how .a3d files are found by path: through the skin's cache with the language folder
// first, as players for a node's path value, and as a screen's background. Every test runs a group
// resource manager over a temporary folder and copies demo animations into it, told apart by their
// object counts: the logo has one, the intro three. The resource manager, the current folder and
// the installed skins are process-wide, so they are put back at the end, or the next test would
// start with dangling pointers.
const std::string demo_animations = std::string(VELMORA_TEST_DATA) + "/../../demo/packages/data/data/animations";

// A folder of animations (the demo's logo and intro) served by a group resource manager.
struct AnimationFiles {
    testsupport::TempDir dir;
    // Read by the member initializer, before the constructor's body changes the folder.
    std::string previous_folder = win32::current_folder();
    restest::FakeMemory memory;
    // Declared after the memory whose meter it takes, so it is built later and destroyed earlier
    // than that memory.
    tovak::resources::GroupResourceManager grm{memory.meter()};

    AnimationFiles()
    {
        // Must come first: the tests write and look up their files by relative paths, which then
        // fall inside the temporary folder.
        win32::set_current_folder(dir.path());
        grm.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        grm.register_loader(animation_type_name(), std::make_shared<ResourceA3dLoader>());
        grm.set_thread_count(0);
        grm.start("", "", 2);
        // Made global after the loaders are registered and the manager has started, so nobody
        // reaches a half-prepared one.
        set_group_resource_manager(&grm);
    }
    ~AnimationFiles()
    {
        // Undone in reverse: the global pointer goes first, then the resources, then the folder.
        // The temporary folder is deleted after this body, and Windows does not remove a directory
        // that is still the current one.
        set_group_resource_manager(nullptr);
        grm.release_all();
        win32::set_current_folder(previous_folder);
    }
    void copy(const std::string& demo_name, const std::string& to)
    {
        testsupport::write_file(to, testsupport::read_file(demo_animations + "/" + demo_name));
    }
};

} // namespace

TEST(SkinAnimations, ByPathLocalizedFirstAndAsPlayersOfANodesPath)
{
    AnimationFiles files;
    files.copy("logo.a3d", "data/anims/logo.a3d");
    files.copy("intro/intro.a3d", "data_de/anims/logo.a3d"); // the German logo: the intro's three objects
    files.copy("intro/intro.a3d", "data/anims/intro.a3d");
    // Language and data folder are set before the skin is created. Together they give the folder
    // data_de, which is searched before data.
    Skin::set_language("de");
    Skin::set_data_folder("data");
    ResourceManager manager{nullptr};
    Skin::create(&manager);
    Skin& skin = *Skin::instance();

    std::shared_ptr<a3d::Animation> logo = skin.animation_by_path("data/anims/logo.a3d");
    ASSERT_TRUE(logo);
    // Three objects prove that the file from data_de was taken, as the plain logo has one.
    EXPECT_EQ(logo->objects.size(), 3u);
    EXPECT_EQ(skin.animation_by_path("data/anims/logo.a3d"), logo);
    // There is no intro in data_de, so the plain file serves.
    EXPECT_EQ(skin.animation_by_path("data/anims/intro.a3d", true)->objects.size(), 3u);
    EXPECT_FALSE(skin.animation_by_path("data/anims/none.a3d"));
    skin.clear_animation_cache();
    EXPECT_EQ(skin.animation_by_path("data/anims/logo.a3d"), logo); // the resource is still loaded

    // The access pointers are cleared before the skin is destroyed, and the skin goes while the
    // manager it was created with still exists.
    SkinAccess::install(nullptr, nullptr);
    Skin::destroy();
    Skin::set_language(""); // the defaults
    Skin::set_data_folder("data");
}

TEST(SkinAnimations, PathAnimationGivesANewPlayerEveryTime)
{
    AnimationFiles files;
    files.copy("logo.a3d", "anims/logo.a3d");
    guitest::TableSkin skin;
    // The key is the node, an @ and the value's name, as the table skin looks them up.
    skin.values["root/menu@path"] = "anims/logo.a3d";
    skin.values["root/empty@path"] = "";
    skin.values["root/missing@path"] = "anims/none.a3d";
    const std::shared_ptr<a3d::AnimationRender> first = skin.path_animation("root/menu");
    ASSERT_TRUE(first && first->has_animation());
    EXPECT_EQ(first->animation()->objects.size(), 1u);
    const std::shared_ptr<a3d::AnimationRender> second = skin.path_animation("root/menu");
    EXPECT_NE(first, second);
    // The players differ while the animation is shared, so two controls of one node can run at
    // different times without loading the file twice.
    EXPECT_EQ(first->animation(), second->animation());
    // An empty value, a file that is not there and a node without any value: all three give a
    // player without an animation instead of null, so callers need not test the pointer.
    for (const char* node : {"root/empty", "root/missing", "root/none"}) {
        const std::shared_ptr<a3d::AnimationRender> player = skin.path_animation(node);
        ASSERT_TRUE(player) << node;
        EXPECT_FALSE(player->has_animation()) << node;
    }
}

// The background of a root control: the animation named by "backgroundA3D-image" (a file, or a path
// whose ".a3d" file lies beside it), else the image of that path, else the language skin's image.
TEST(ScreenBackground, AnAnimationPathGivesAThreeDBackground)
{
    AnimationFiles files;
    files.copy("logo.a3d", "anims/logo.a3d");
    // The capital letters check that the extension is recognised in either case.
    files.copy("logo.a3d", "anims/Capital.A3D");
    testsupport::write_file("anims/wall.png", "not read: the table skin answers the image");
    auto wall = std::make_shared<Sexy::MemoryImage>(8, 4);
    // A path without an extension counts as an animation when its .a3d file lies beside it, as for
    // anims/logo; anims/none has no such file and no picture, and gives neither.
    const struct {
        const char* path;
        bool animation;
        bool image;
    } cases[] = {
        {"anims/logo.a3d", true, false}, {"anims/logo", true, false},  {"anims/Capital.A3D", true, false},
        {"anims/wall.png", false, true}, {"anims/none", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        guitest::TableSkin neutral, language;
        // The value is in the neutral skin alone; the language skin stays empty, so what is found
        // comes through the second place.
        neutral.values["scr/backgroundA3D-image@path"] = c.path;
        neutral.images["anims/wall.png"] = wall;
        SkinAccess::install(&language, &neutral);
        ScreenControl control("scr", nullptr);
        control.load_background();
        // The player is dereferenced in all five cases, so it must exist even when the background
        // is a picture or nothing.
        EXPECT_EQ(control.background_animation()->has_animation(), c.animation);
        EXPECT_EQ(control.background_image() != nullptr, c.image);
        if (c.image) {
            // A picture gives the control its own size, 8 x 4.
            EXPECT_EQ(control.dimensions(), (tovak::math::Dimensions2<int>{8, 4}));
        }
        // Both skins are locals of this pass, so they are uninstalled before they go out of scope.
        SkinAccess::install(nullptr, nullptr);
    }
}
