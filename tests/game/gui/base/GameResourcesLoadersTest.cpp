/*
 * Writes one real PNG into a temporary folder, reads it back through loaders made over a
 * GameResources object, then drops that object and expects them to give nothing. The test sets the
 * working folder and the global resource manager pointer for its own run and puts both back at the
 * end, clearing the pointer before the manager releases its resources.
 */
#include "game/gui/base/GameResourcesLoaders.h"

#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/Image.h"
#include "sexy/ImageLib.h"

#include "support/TestSupport.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

namespace {

namespace ui = tovak::popcap_game::gui;

// The loaders answer from the game resources they were made over, by id in any letter case, and
// give nothing once those resources are gone.
TEST(GameResourcesLoaders, LoadByIdInAnyCaseUntilTheResourcesDie)
{
    testsupport::TempDir dir;
    const std::string previous_folder = win32::current_folder();
    win32::set_current_folder(dir.path()); // the resources name their files from the working folder
    ImageLib::Image picture;
    ASSERT_TRUE(picture.Create(3, 2));
    testsupport::write_file(dir.file("data/gui/buttons/x.png"), "");
    ASSERT_TRUE(ImageLib::write_png(dir.file("data/gui/buttons/x.png"), picture));
    tovak::resources::GroupResourceManager manager;
    manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
    manager.set_thread_count(0);
    manager.start("", "", 2);
    tovak::popcap::set_group_resource_manager(&manager);
    auto resources = std::make_shared<tovak::popcap_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
    resources->load_descriptions();
    auto images = ui::GameResourcesImageLoader::create(resources);
    auto fonts = ui::GameResourcesFontLoader::create(resources);
    auto animations = ui::GameResourcesAnimationLoader::create(resources);

    struct Row {
        const char* id;
        bool found;
    };
    // An id carries neither folder nor extension: "buttons/x" stands for data/gui/buttons/x.png,
    // built from the "data" and "gui" given above.
    for (const Row& row : {Row{"", false}, Row{"buttons/x", true}, Row{"Buttons/X", true}, Row{"buttons/y", false}}) {
        const std::shared_ptr<Sexy::Image> image = images->load(row.id);
        EXPECT_EQ(image != nullptr, row.found) << row.id;
        if (image) {
            // Both spellings must give the very same object, not two loaded copies.
            EXPECT_EQ(image, images->load("buttons/x")) << row.id;
            EXPECT_EQ(image->mWidth, 3);
        }
        EXPECT_FALSE(fonts->load(row.id)) << row.id;
        EXPECT_FALSE(animations->load(row.id)) << row.id;
    }
    // The weak pointer shows whether the object really died. Had a loader kept a shared_ptr,
    // expired() would stay false and the null results after it would prove nothing.
    std::weak_ptr<tovak::popcap_game::GameResources> watched = resources;
    resources.reset();
    EXPECT_TRUE(watched.expired()); // the loaders keep no strong reference
    EXPECT_FALSE(images->load("buttons/x"));
    EXPECT_FALSE(fonts->load("buttons/x"));
    tovak::popcap::set_group_resource_manager(nullptr);
    manager.release_all();
    win32::set_current_folder(previous_folder);
}

} // namespace
