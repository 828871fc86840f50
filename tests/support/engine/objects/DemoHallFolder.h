#pragma once
// The demo hall's pictures and animations read from the packages' copy in the build tree (where the
// build renders the pictures from their drawings), by the ids the scene's resources give them: the
// path below the hall's folder without its extension.
#include "support/engine/objects/ObjectsHarness.h"

#include "animation/render/AnimationLoader.h"
#include "media/ExtendedMemoryImage.h"
#include "sexy/ImageLib.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace objectstest {

// The packages' copy in the build tree and the hall's folder in it.
inline std::string demo_built_packages() { return std::string(VELMORA_BUILD_DIR) + "/demo/packages"; }
inline std::string demo_hall_folder() { return demo_built_packages() + "/data/data/objects/manor/hall"; }

// A PNG file as a memory image; null when it can't be read.
inline std::shared_ptr<Sexy::Image> png_picture(const std::string& path)
{
    std::unique_ptr<ImageLib::Image> read = ImageLib::read_png(path);
    if (!read)
        return nullptr;
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(read->mWidth, read->mHeight);
    std::copy(read->mBits, read->mBits + read->mWidth * read->mHeight, image->get_bits());
    image->bits_changed();
    return image;
}

// Animations ask for their pictures without the extension.
class PngFolderLoader : public tovak::popcap::a3d::AnimationLoaderBase {
public:
    std::shared_ptr<Sexy::Image> load_image(const std::string& path, bool) override
    {
        return png_picture(path + ".png");
    }
    std::string resolve_path(const std::string& path) override { return path; }
    int load_sound(const std::string&, std::shared_ptr<void>&) override { return -1; }
};

// The hall folder's files by id, and the animations its description file names (by their paths in
// the data package); false when the description can't be read.
inline bool load_demo_hall_folder(StubResources& resources)
{
    namespace fs = std::filesystem;
    const std::string folder = demo_hall_folder();
    PngFolderLoader loader;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        fs::path relative = fs::relative(entry.path(), folder);
        const std::string id = relative.replace_extension().generic_string();
        if (entry.path().extension() == ".png")
            resources.images[id] = png_picture(entry.path().string());
        else if (entry.path().extension() == ".a3d")
            resources.animations[id] = tovak::popcap::a3d::load_animation(entry.path().string(), 2, loader);
    }
    pugi::xml_document description;
    if (!description.load_file((folder + "/common.xml").c_str()))
        return false;
    for (const pugi::xml_attribute& named : description.child("root").child("objects").attributes())
        resources.animations[named.name()] =
            tovak::popcap::a3d::load_animation(demo_built_packages() + "/data/" + named.value(), 2, loader);
    return true;
}

} // namespace objectstest
