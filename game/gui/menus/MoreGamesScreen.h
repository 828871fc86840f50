#pragma once
// The publisher's other games: one entry per game of the publisher list (a picture, a title, a
// description and a play button) over "more_games/background", and an exit button, laid out below
// "root/gui/more_games". A play button reports the game to the usage statistics and opens its
// link; Escape and Enter do nothing, only the exit button closes the screen.
//
// Only https links are opened, each handed to the desktop's handler as one argument (no shell);
// any other link of the settings file is logged and left.
#include "game/gui/menus/BaseKRScreen.h"

#include "game/gui/base/SpotsPanel.h"
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Sexy {
class Image;
}

namespace tovak::popcap {
class FontLoader;
class ImageLoader;
class PropertyControlHolder;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {
class ButtonWithSpots;
}

namespace tovak::popcap_game::kr_engine {

class MoreGameControl;

class MoreGamesScreen : public BaseKRScreen {
public:
    static constexpr const char* path = "root/gui/more_games";
    // What opens a link (the desktop's handler by default); true when it was handed over.
    using LinkOpener = std::function<bool(const std::string& link)>;
    static void set_link_opener(LinkOpener opener);
    // True for the links the screen opens: "https://" and a host, no blanks or control characters.
    static bool is_openable_link(const std::string& link);

    explicit MoreGamesScreen(gui::GameScreenSystem& system);
    ~MoreGamesScreen() override;

    void draw(Sexy::Graphics& g) override; // the background at (0, 0)
    // Laid out for the 4:3 screen (as high as the layout), the screen stands in the layout's middle,
    // which both shapes show.
    void layout() override;

    const std::vector<std::shared_ptr<MoreGameControl>>& entries() const { return entries_; }
    gui::ButtonWithSpots& exit_button() const { return *exit_button_; }
    const std::shared_ptr<Sexy::Image>& background() const { return background_; }

private:
    std::shared_ptr<Sexy::Image> background_;
    std::vector<std::shared_ptr<MoreGameControl>> entries_;
    std::shared_ptr<gui::ButtonWithSpots> exit_button_;
};

// One game of the list: its picture, title and description and a play button opening its link.
class MoreGameControl : public popcap::Control {
public:
    MoreGameControl(const std::string& base_path, std::pair<std::string, std::string> game,
                    const std::shared_ptr<popcap::ImageLoader>& images,
                    const std::shared_ptr<popcap::FontLoader>& fonts);
    ~MoreGameControl() override;

    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;
    // The play button's click: "more_games&open_url=" + the name to the statistics, then the link.
    void open_link();

    const std::string& name() const { return game_.first; }
    const std::string& link() const { return game_.second; }
    gui::ButtonWithSpots& play_button() const { return *play_; }
    const gui::SpotsPanel& spots() const { return spots_; }

private:
    std::pair<std::string, std::string> game_;
    gui::SpotsPanel spots_;
    std::shared_ptr<popcap::PropertyControlHolder> holder_;
    std::shared_ptr<gui::ButtonWithSpots> play_;
};

} // namespace tovak::popcap_game::kr_engine
