/*
 * Builds text and image spots from property nodes and draws them relative to a common origin. Each
 * create call reads the node, loads the font or picture and measures it once; the stored size then
 * feeds the panel's extent. A missing loader, an empty id or a failed load is no error: the spot
 * keeps size 0 x 0 and draws nothing, though its position still counts in the panel's size.
 */
#include "game/engine/support/SpotsPanel.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/popcap/LanguageText.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Skin.h"

#include <algorithm>

namespace tovak::popcap_game::gui {

namespace {

std::wstring skin_text(const std::string& key)
{
    const auto texts = popcap::Skin::texts();
    // Without skin texts the key itself is shown, one wide character per byte, which is exact for
    // ASCII keys.
    return texts ? texts->value(key) : std::wstring(key.begin(), key.end());
}

} // namespace

std::shared_ptr<SpotsPanelTextSpot> SpotsPanelTextSpot::create(const std::string& path, const std::string& manager_id,
                                                               const std::shared_ptr<popcap::FontLoader>& fonts)
{
    popcap::PopCapPropertyHolder holder(path, manager_id);
    return create(skin_text(holder.value("text_key", "")), path, manager_id, fonts);
}

std::shared_ptr<SpotsPanelTextSpot> SpotsPanelTextSpot::create(const std::wstring& text, const std::string& path,
                                                               const std::string& manager_id,
                                                               const std::shared_ptr<popcap::FontLoader>& fonts)
{
    popcap::PopCapPropertyHolder holder(path, manager_id);
    auto spot = std::make_shared<SpotsPanelTextSpot>();
    spot->text = text;
    spot->color = holder.color_value("color", Sexy::Color(0, 0, 0, 255));
    spot->position = holder.position_value("position", math::Point2<int>(0, 0));
    const std::string font = holder.value("font", "");
    if (fonts && !font.empty())
        spot->font = fonts->load(font);
    // Measured here and not again: changing the text or font of a spot afterwards leaves its size
    // as it was.
    if (spot->font)
        spot->size = {spot->font->StringWidth(text), spot->font->GetHeight()};
    return spot;
}

void SpotsPanelTextSpot::draw(Sexy::Graphics& g, const math::Point2<int>& origin) const
{
    // DrawString takes the baseline, so the ascent is added to make position the top-left corner:
    // origin 10, position 5 and ascent 12 give a baseline at 27.
    if (font)
        font->DrawString(&g, origin.x() + position.x(), origin.y() + position.y() + font->GetAscent(), text, color,
                         Sexy::Rect());
}

std::shared_ptr<SpotsPanelImageSpot> SpotsPanelImageSpot::create(const std::string& path, const std::string& manager_id,
                                                                 const std::shared_ptr<popcap::ImageLoader>& images)
{
    popcap::PopCapPropertyHolder holder(path, manager_id);
    auto spot = std::make_shared<SpotsPanelImageSpot>();
    spot->position = holder.position_value("position", math::Point2<int>(0, 0));
    const std::string image = holder.value("image", "");
    if (images && !image.empty())
        spot->image = images->load(image);
    // Loading can give a null pointer, so the picture is tested again before it is measured.
    if (spot->image)
        spot->size = {spot->image->GetWidth(), spot->image->GetHeight()};
    return spot;
}

void SpotsPanelImageSpot::draw(Sexy::Graphics& g, const math::Point2<int>& origin) const
{
    if (image)
        g.DrawImage(image.get(), origin.x() + position.x(), origin.y() + position.y());
}

math::Dimensions2<int> SpotsPanel::size() const
{
    // Starting from 0 measures from the panel's origin and keeps the result from going negative.
    // Spots at x 10 with width 50 and at x 40 with width 30 give max(60, 70) = 70.
    int width = 0;
    int height = 0;
    for (const auto& spot : spots_) {
        width = std::max(width, spot->position.x() + spot->size.width());
        height = std::max(height, spot->position.y() + spot->size.height());
    }
    return {width, height};
}

void SpotsPanel::draw_spots(Sexy::Graphics& g) const
{
    // Drawn in the order they were added, so later spots cover earlier ones.
    for (const auto& spot : spots_)
        spot->draw(g, position_);
}

} // namespace tovak::popcap_game::gui
