/*
 * Shows a scene's object pictures as previews in the property window while a level is being
 * designed. Registration lists the PNG files of the scene's objects folder and adds one context
 * per file under the object's path. A context decodes its file when its size or drawing first
 * needs the picture, then keeps the result.
 */
#include "game/engine/base/data/SceneObjectPropertyInfoContext.h"

#include "game/engine/base/data/FileSearch.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/logic/Paths.h"

#include "app/ConfigValue.h"
#include "media/ExtendedMemoryImage.h"
#include "media/ImageLoader.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "properties/popcap/PropertyWndInfoHolder.h"
#include "sexy/Graphics.h"

#include <cstring>

namespace tovak::popcap_game::kr_engine {

Sexy::Image* SceneObjectPropertyInfoContext::image() const
{
    if (!read_) {
        // Set before the attempt, so a file that cannot be read is tried once and not at every
        // repaint. The returned pointer belongs to this context and is null after a failed read.
        read_ = true;
        if (std::unique_ptr<ImageLib::Image> picture = ImageLib::get_image(file_, false)) {
            auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
            image->Create(picture->mWidth, picture->mHeight);
            // Copies four bytes per pixel; widening to size_t before multiplying keeps a large
            // picture from overflowing int.
            if (uint32_t* bits = image->get_bits(); bits && picture->mBits)
                std::memcpy(bits, picture->mBits, size_t(picture->mWidth) * size_t(picture->mHeight) * 4);
            // Comes after the copy, since the pixels were written straight into the image's
            // buffer.
            image->bits_changed();
            image_ = image;
        }
    }
    return image_.get();
}

math::Dimensions2<int> SceneObjectPropertyInfoContext::size() const
{
    Sexy::Image* picture = image();
    return picture ? math::Dimensions2<int>(picture->GetWidth(), picture->GetHeight()) : math::Dimensions2<int>(0, 0);
}

void SceneObjectPropertyInfoContext::draw(Sexy::Graphics& graphics)
{
    if (Sexy::Image* picture = image())
        graphics.DrawImage(picture, 0, 0);
}

void register_scene_object_previews(const std::string& scene)
{
    popcap::PropertyWndInfoHolder* previews = popcap::PropertyWndInfoHolder::instance();
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    // A level whose file did not load has no tree; one without a file has the empty tree the
    // selecter keeps for the designer to fill. Both offer the previews.
    if (!popcap::config::design_mode.value() || !previews || !selecter ||
        (selecter->manager(scene) && !find_files(level_file_path(scene)).empty()))
        return;
    // The trailing slash lets the folder serve both as the start of the search pattern and as the
    // start of each file's path.
    const std::string folder = sub_scene_objects_path(scene, {}) + "/";
    for (const paklib::FindData& file : find_files(folder + "*.png")) {
        if (file.file_attributes & paklib::FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const std::string name = file.file_name;
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos)
            continue;
        // For scene "hall", "lamp.png" is offered under "root/scenes/hall/objects/lamp", the path
        // its object node would have.
        previews->add(scene_object_path(scene, {}, name.substr(0, dot)),
                      std::make_shared<SceneObjectPropertyInfoContext>(folder + name), 1);
    }
}

} // namespace tovak::popcap_game::kr_engine
