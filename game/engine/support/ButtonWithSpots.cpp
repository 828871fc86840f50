/*
 * Draws a button as a stack of spots and builds the kinds of spot it can carry. add_spot keeps
 * spots_ sorted by order, and draw relies on that by simply walking the list. The create functions
 * read a property node through a temporary holder and return a spot even when its resource is
 * missing, so callers get an object rather than null.
 */
#include "game/engine/support/ButtonWithSpots.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Graphics.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/Loaders.h"

#include <algorithm>

namespace tovak::popcap_game::gui {

void ButtonWithSpots::add_spot(std::shared_ptr<popcap::BasicSpot> spot, int order)
{
    if (!spot)
        return;
    // upper_bound places a new spot after those of equal order, so among equals the one added last
    // is drawn last, on top. With orders 0 and 10 present, a 5 goes between them and another 10 to
    // the end.
    auto at =
        std::upper_bound(spots_.begin(), spots_.end(), order, [](int o, const auto& entry) { return o < entry.first; });
    spots_.insert(at, {order, std::move(spot)});
}

void ButtonWithSpots::set_property_holder(std::shared_ptr<popcap::PopCapPropertyHolder> holder)
{
    holder_ = std::move(holder);
    // Sets the flag from the holder and passes an updater that writes later values into it. A null
    // holder leaves the flag as it was.
    if (holder_)
        inside_by_rect_ = holder_->bool_value(
            "inside_by_rect", false,
            std::make_shared<properties::PropertyValueUpdater<bool>>([this](bool v) { inside_by_rect_ = v; }));
}

void ButtonWithSpots::draw(Sexy::Graphics& g)
{
    for (const auto& [order, spot] : spots_)
        spot->draw(&g);
}

std::shared_ptr<popcap::ImageSpot> ImageButtonSpot::create(const std::string& path, const std::string& manager_id,
                                                           const std::shared_ptr<popcap::ImageLoader>& images)
{
    popcap::PopCapPropertyHolder node(path, manager_id);
    auto spot = std::make_shared<popcap::ImageSpot>();
    const std::string id = node.value("image", "");
    // Without a loader or an image id the spot is returned with no image set.
    if (images && !id.empty())
        spot->set_image(images->load(id));
    return spot;
}

std::shared_ptr<popcap::TextSpot> TextButtonSpot::create(const std::string& path, const std::string& manager_id,
                                                         const std::wstring& text,
                                                         const std::shared_ptr<popcap::FontLoader>& fonts)
{
    popcap::PopCapPropertyHolder node(path, manager_id);
    auto spot = std::make_shared<popcap::TextSpot>();
    const std::string font = node.value("font", "");
    if (fonts && !font.empty())
        spot->set_font(fonts->load(font));
    // A node without a colour gives opaque white. The text comes from the caller, while font and
    // colour come from the node.
    spot->set_color(node.color_value("color", Sexy::Color(255, 255, 255, 255)));
    spot->set_text(text);
    return spot;
}

std::shared_ptr<A3DButtonSpot> A3DButtonSpot::create(const std::string& path, const std::string& manager_id,
                                                     const std::shared_ptr<popcap::AnimationLoader>& animations)
{
    popcap::PopCapPropertyHolder node(path, manager_id);
    auto spot = std::make_shared<A3DButtonSpot>();
    const std::string id = node.value("animation", "");
    // Set directly, as create is a member of the class; without a loader or id, animation_ keeps
    // its initial value.
    if (animations && !id.empty())
        spot->animation_ = animations->load(id);
    return spot;
}

} // namespace tovak::popcap_game::gui
