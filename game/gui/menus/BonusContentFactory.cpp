/*
 * Turns a button name into the panel for it. create extends the factory's path by the name and
 * picks the panel class; the screenshots panel is put together here, as a nested viewer with its
 * own content factory and one thumbnail per listed picture. The panels share the loaders given to
 * the constructor, and the locked callback goes to the gallery and the two game panels.
 */
#include "game/gui/menus/BonusContentFactory.h"

#include "game/gui/menus/BonusGameContents.h"
#include "game/gui/menus/BonusUnlock.h"
#include "game/gui/menus/MusicsBonusContent.h"
#include "game/gui/menus/ScreenShotsContent.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SplitList.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/PushButtons.h"

namespace tovak::popcap_game::kr_engine {

BonusContentFactory::BonusContentFactory(std::string path, std::shared_ptr<popcap::ImageLoader> images,
                                         std::shared_ptr<popcap::FontLoader> fonts,
                                         std::function<void()> locked_callback)
    : path_(std::move(path)), images_(std::move(images)), fonts_(std::move(fonts)), locked_(std::move(locked_callback))
{}

BonusContentFactory::~BonusContentFactory() = default;

std::shared_ptr<popcap::Control> BonusContentFactory::create(const std::string& name)
{
    // With the path "root/gui/bonus_content/concrete_contents" and the name "musics" this gives
    // "root/gui/bonus_content/concrete_contents/musics".
    const std::string path = path_ + "/" + name;
    if (name == "screenshots")
        return make_gallery(path);
    if (name == "musics")
        return std::make_shared<MusicsBonusContent>(path, images_, fonts_);
    if (name == "minigames")
        return std::make_shared<MiniGamesBonusContent>(path, images_, fonts_, locked_);
    if (name == "hoses")
        return std::make_shared<HosesBonusContent>(path, images_, fonts_, locked_);
    return nullptr;
}

std::shared_ptr<popcap::Control> BonusContentFactory::make_gallery(const std::string& path)
{
    auto viewer = std::make_shared<ContentListViewer>(path, images_, fonts_,
                                                      std::make_shared<ScreenShotsContentFactory>(path, images_));
    popcap::PopCapPropertyHolder holder(path, popcap::common_property_manager_id);
    std::vector<std::string> names;
    split_list(names, holder.value("buttons", ""));
    const math::Dimensions2<int> thumbs = holder.dimensions_value("thumbs_dim", math::Dimensions2<int>(160, 120));
    // Read once per gallery, so content unlocked later shows in the next gallery made, not in this
    // one.
    const bool locked = !bonus_content_unlocked();
    for (size_t i = 0; i < names.size(); ++i) {
        auto button = std::make_shared<popcap::ImagePushButton>();
        // While locked, all thumbnails load the same picture, "bonus_content/screenshots/locked";
        // without a loader the image stays null.
        std::shared_ptr<Sexy::Image> image =
            images_ ? images_->load("bonus_content/screenshots/" + (locked ? std::string("locked") : names[i]))
                    : nullptr;
        button->set_normal_image(image);
        button->set_active_image(image);
        button->set_selected_image(image);
        button->set_disabled_image(image);
        button->set_dimensions(thumbs);
        // The flag is true only for the last name: of three names, at i = 2.
        viewer->add_button(names[i], button, i + 1 == names.size());
        if (locked)
            button->set_on_click(locked_);
    }
    // The check for names also guards front(), which is undefined on an empty vector.
    if (!locked && !names.empty()) // the player sees a picture at once, not an empty plate
        viewer->show_at_rest(names.front());
    return viewer;
}

} // namespace tovak::popcap_game::kr_engine
