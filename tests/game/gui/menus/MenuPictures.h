#pragma once
// Game resources in a data folder of the test's own: white pictures and a small textured 3-D
// animation under "data/gui/<folder>", published through a group resource manager of the test.
#include "a3d/A3dText.h"
#include "a3d/A3dWriter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/ImageLib.h"

#include "support/TestSupport.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace menustest {

class MenuPictures {
public:
    MenuPictures()
    {
        win32::set_current_folder(dir_.path());
        manager_.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        manager_.register_loader(tovak::popcap::animation_type_name(),
                                 std::make_shared<tovak::popcap::ResourceA3dLoader>());
        manager_.set_thread_count(0);
        manager_.start("", "", 2);
        tovak::popcap::set_group_resource_manager(&manager_);
    }
    ~MenuPictures()
    {
        resources.reset();
        tovak::popcap::set_group_resource_manager(nullptr);
        manager_.release_all();
        win32::set_current_folder(previous_);
    }
    // "data/gui/" + relative path + ".png", w by h.
    void picture(const std::string& relative, int w = 8, int h = 4)
    {
        ImageLib::Image image;
        image.Create(w, h);
        std::fill(image.GetBits(), image.GetBits() + w * h, 0xFFFFFFFFu);
        const std::string file = dir_.file("data/gui/" + relative + ".png");
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        ASSERT_TRUE(ImageLib::write_png(file, image));
    }
    // "data/gui/" + relative path + ".a3d": a 10 by 10 square textured with the folder's "texture.png".
    void animation(const std::string& relative)
    {
        const std::string file = dir_.file("data/gui/" + relative + ".a3d");
        picture(relative.substr(0, relative.find_last_of('/') + 1) + "texture", 2, 2);
        tovak::popcap::a3d::Animation made;
        std::string error;
        ASSERT_TRUE(a3dwriter::parse_description("object square\ntexture texture.png\nvertex 0 0 0 0 1\n"
                                                 "vertex 10 0 0 1 1\nvertex 10 10 0 1 0\ntriangle 0 2 1\n",
                                                 made, error))
            << error;
        testsupport::write_file(file, a3dwriter::animation_bytes(made));
    }
    // The resources over what was written so far.
    std::shared_ptr<tovak::popcap_game::GameResources> make()
    {
        resources = std::make_shared<tovak::popcap_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
        resources->load_descriptions();
        return resources;
    }
    std::shared_ptr<tovak::popcap_game::GameResources> resources;

private:
    testsupport::TempDir dir_;
    std::string previous_ = win32::current_folder();
    tovak::resources::GroupResourceManager manager_;
};

} // namespace menustest
