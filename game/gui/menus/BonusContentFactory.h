#pragma once
// The panels of the bonus content screen's viewer, one per kind named by the viewer's buttons:
// "screenshots" (a second viewer whose buttons are thumbnails), "musics", "minigames" and "hoses".
#include "game/gui/menus/ContentListViewer.h"

#include <functional>
#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

class BonusContentFactory : public ContentListViewer::ContentFactory {
public:
    BonusContentFactory(std::string path, std::shared_ptr<popcap::ImageLoader> images,
                        std::shared_ptr<popcap::FontLoader> fonts, std::function<void()> locked_callback);
    ~BonusContentFactory() override;
    // Exact names only; anything else makes nothing.
    std::shared_ptr<popcap::Control> create(const std::string& name) override;

private:
    std::shared_ptr<popcap::Control> make_gallery(const std::string& path);

    std::string path_;
    std::shared_ptr<popcap::ImageLoader> images_;
    std::shared_ptr<popcap::FontLoader> fonts_;
    std::function<void()> locked_;
};

} // namespace tovak::popcap_game::kr_engine
