#pragma once
// The demo's resources in one language over its mounted packages (DemoPackages), as the program
// loads them without its window: the packages' files through the file reader given, the loaders
// of pictures, fonts and 3-D animations on a resource manager loading on the calling thread, the
// language's texts in the skin, and the game resources described. Undone in the reverse order.
#include "tests/game/logic/DemoPackages.h"

#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/FileReader.h"
#include "tovak/popcap/gui/Skin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace logictest {

struct DemoResources {
    explicit DemoResources(const std::string& language = "en", Sexy::FileReader reader = read_packaged_file)
    {
        Sexy::SetFileReader(std::move(reader));
        manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        manager.register_loader(Sexy::font_type_name(), std::make_shared<Sexy::ResourceFontLoader>());
        manager.register_loader(tovak::popcap::animation_type_name(),
                                std::make_shared<tovak::popcap::ResourceA3dLoader>());
        manager.set_thread_count(0);
        manager.start("", "", 2);
        tovak::popcap::set_group_resource_manager(&manager);
        tovak::popcap::Skin::set_lang_text_file("xml_" + language + "/" + language + ".xml");
        tovak::popcap::Skin::create(nullptr);
        resources =
            std::make_shared<tovak::popcap_game::GameResources>("data", "data_" + language, "fonts", "gui", "sounds");
        resources->load_descriptions();
    }
    ~DemoResources()
    {
        tovak::popcap::Skin::destroy();
        tovak::popcap::Skin::set_lang_text_file("");
        tovak::popcap::set_group_resource_manager(nullptr);
        manager.release_all();
        Sexy::SetFileReader({});
    }
    DemoResources(const DemoResources&) = delete;
    DemoResources& operator=(const DemoResources&) = delete;

    tovak::resources::GroupResourceManager manager;
    std::shared_ptr<tovak::popcap_game::GameResources> resources;
};

// A file of the mounted packages as text; empty (and a failure of the test) where there is none.
inline std::string packaged_text(const std::string& path)
{
    std::vector<uint8_t> bytes;
    const bool found = read_packaged_file(path, bytes);
    if (!found)
        ADD_FAILURE() << path << " is not in the packages";
    return std::string(bytes.begin(), bytes.end());
}

} // namespace logictest
