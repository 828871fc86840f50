/*
 * Builds menu buttons from property nodes and looks up skin texts. A caller first makes a button
 * without spots, then adds image and text spots to it; each add registers the node as a view of
 * its template and creates the spot from the same path. Text spots can take their words from the
 * skin through the same combined keys that the lookup functions accept.
 */
#include "game/gui/menus/MenuSpotButtons.h"

#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/gui/base/TextButtonSpot.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/SkinAccess.h"

namespace tovak::popcap_game::kr_engine {

namespace {} // namespace

std::shared_ptr<gui::ButtonWithSpots> make_spot_button(const std::string& path)
{
    auto button = std::make_shared<gui::ButtonWithSpots>();
    // The holder is given a plain pointer to the button, so the button has to exist first.
    button->set_property_holder(
        std::make_shared<popcap::PropertyControlHolder>(button.get(), path, popcap::common_property_manager_id));
    return button;
}

void add_image_spot(gui::ButtonWithSpots& button, const std::string& path,
                    const std::shared_ptr<popcap::ImageLoader>& images, int show_mode)
{
    popcap::register_property_view(path, popcap::common_property_manager_id, "root/templates/gui/button/image");
    button.add_spot(gui::ImageButtonSpot::create(path, popcap::common_property_manager_id, images), show_mode);
}

void add_text_spot(gui::ButtonWithSpots& button, const std::string& path,
                   const std::shared_ptr<popcap::FontLoader>& fonts, const std::string& skin_key, int show_mode)
{
    popcap::register_property_view(path, popcap::common_property_manager_id, "root/templates/gui/button/text");
    // With a skin key the text is fetched here, once, and handed to the spot as a finished string.
    if (skin_key.empty())
        button.add_spot(gui::TextButtonSpot::create(path, popcap::common_property_manager_id, fonts), show_mode);
    else
        button.add_spot(
            gui::TextButtonSpot::create(menu_skin_text(skin_key), path, popcap::common_property_manager_id, fonts),
            show_mode);
}

bool menu_skin_has(const std::string& key)
{
    // The key is cut at its first "/@": "root/more_games/@play" gives the path "root/more_games"
    // and the attribute "play". Without that mark the answer is false and the skin is not asked.
    const size_t at = key.find("/@");
    return at != std::string::npos && popcap::SkinAccess::skin().has_value(key.substr(0, at), key.substr(at + 2));
}

std::wstring menu_skin_text(const std::string& key)
{
    return widen_utf8(popcap::SkinAccess::skin().language_text(key));
}

} // namespace tovak::popcap_game::kr_engine
