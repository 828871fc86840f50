#pragma once
// A panel of text and image spots laid out by property nodes, drawn together at the panel's
// position; its size reaches the largest right and bottom edge of its spots.
//
// The spots-panel renderable builds on this small panel until the game GUI's own spots panel and
// spot kinds land (the same names and creation calls); only what the renderable needs is here.
// A text spot's node holds "text_key", "font", "color" and "position"; an image spot's "image" and
// "position".
#include "sexy/Color.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Font;
class Graphics;
class Image;
} // namespace Sexy

namespace tovak::popcap {
class FontLoader;
class ImageLoader;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {

class SpotsPanelSpot {
public:
    virtual ~SpotsPanelSpot() = default;
    virtual void draw(Sexy::Graphics& g, const math::Point2<int>& origin) const = 0;

    math::Point2<int> position{0, 0};
    math::Dimensions2<int> size{0, 0};
    std::shared_ptr<Sexy::Font> font; // none for images
};

class SpotsPanelTextSpot : public SpotsPanelSpot {
public:
    // The text of the node's own text key, from the skin's texts.
    static std::shared_ptr<SpotsPanelTextSpot> create(const std::string& path, const std::string& manager_id,
                                                      const std::shared_ptr<popcap::FontLoader>& fonts);
    // The given text with the node's font, colour and position.
    static std::shared_ptr<SpotsPanelTextSpot> create(const std::wstring& text, const std::string& path,
                                                      const std::string& manager_id,
                                                      const std::shared_ptr<popcap::FontLoader>& fonts);
    void draw(Sexy::Graphics& g, const math::Point2<int>& origin) const override;

    std::wstring text;
    Sexy::Color color;
};

class SpotsPanelImageSpot : public SpotsPanelSpot {
public:
    static std::shared_ptr<SpotsPanelImageSpot> create(const std::string& path, const std::string& manager_id,
                                                       const std::shared_ptr<popcap::ImageLoader>& images);
    void draw(Sexy::Graphics& g, const math::Point2<int>& origin) const override;

    std::shared_ptr<Sexy::Image> image;
};

class SpotsPanel {
public:
    void add_spot(std::shared_ptr<SpotsPanelSpot> spot) { spots_.push_back(std::move(spot)); }
    math::Dimensions2<int> size() const;
    void draw_spots(Sexy::Graphics& g) const; // at the panel's position
    void set_position(const math::Point2<int>& p) { position_ = p; }
    const std::vector<std::shared_ptr<SpotsPanelSpot>>& spots() const { return spots_; }

private:
    std::vector<std::shared_ptr<SpotsPanelSpot>> spots_;
    math::Point2<int> position_{0, 0};
};

} // namespace tovak::popcap_game::gui
