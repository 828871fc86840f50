#pragma once
// The trophy room: a full screen showing the room picture with every trophy of the game in its
// place, laid out by the room's "layer_positions.xml". Earned trophies show their real image, the
// others their phantom; of a chain of levels one level shows. Hovering a trophy shows its tooltip
// (name, description, the next level's hint when earned); trophies just earned can be revealed,
// their image fading in over the phantom. The room is left by its exit button, Escape or a press in
// the exit zone at the bottom. The sounds are paused while the screen lives.
#include "game/gui/menus/BaseKRScreen.h"
#include "game/gui/menus/TrophyRoom.h"

#include "game/render/Renderer.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/Spot.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}

namespace tovak::popcap {
class ImageLoader;
class PopCapPropertyHolder;
class PropertySpotHolder;
class RectanglePropertyHolder;
class StaticImage;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {
class ButtonWithSpots;
}

namespace tovak::popcap_game::kr_engine {

class SceneObjectRenderable;

class TrophyRoomScreen : public BaseKRScreen {
public:
    class TrophyRoomControl;

    TrophyRoomScreen(gui::GameScreenSystem& system, std::set<std::string> reveal_names);
    ~TrophyRoomScreen() override;

    void on_resources_ready() override;
    std::shared_ptr<popcap::GrmLoadingScreen> make_loading_screen() override;
    void on_escape_key() override { close(); }

    const std::set<std::string>& reveal_names() const { return reveal_names_; }
    const std::shared_ptr<TrophyRoomControl>& room() const { return room_; }
    const std::shared_ptr<gui::ButtonWithSpots>& exit_button() const { return exit_button_; }

private:
    std::set<std::string> reveal_names_;
    std::shared_ptr<TrophyRoomControl> room_;
    std::shared_ptr<gui::ButtonWithSpots> exit_button_;
};

// One trophy of the room; an item with a decoration is drawn as that decoration only.
struct TrophyItem {
    std::string name;
    std::shared_ptr<SceneObjectRenderable> decor, main, select, phantom, mask;
    float reveal_time = -1; // 0 to 1.5 while the real image fades in
    int deep_level = 0;
};

class TrophyRoomScreen::TrophyRoomControl : public popcap::Control {
public:
    // The earned trophies of the current player's game statistics; null without a player or
    // statistics (the room then shows its background only).
    using EarnedTrophies = std::function<const std::set<std::string>*()>;

    // The room's pictures come from the screen's game resources, its layout from the data folder's
    // "gui/trophy_room".
    TrophyRoomControl(TrophyRoomScreen& screen, gui::GameScreenSystem& system, const std::set<std::string>& reveal);
    // The same over the given pictures, layout folder and earned trophies.
    TrophyRoomControl(TrophyRoomScreen* screen, gui::GameScreenSystem& system, const std::set<std::string>& reveal,
                      std::shared_ptr<popcap::ImageLoader> images, std::string layers_folder, EarnedTrophies earned);
    ~TrophyRoomControl() override;

    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    void build_room(popcap::ImageLoader& images, const std::set<std::string>& reveal);
    // The topmost listed trophy whose mask (else main image) holds the point; empty when none.
    std::string trophy_at(const math::Point2<int>& point);
    std::shared_ptr<Sexy::Image> make_tooltip_image(const std::string& trophy);
    void place_tooltip();
    // Where the full design rectangle goes so that the active zone stays visible.
    TrophyRect fit_rectangle() const;

    const std::vector<TrophyItem>& items() const { return items_; }
    const std::string& hovered_name() const { return hovered_; }
    const std::shared_ptr<popcap::StaticImage>& tooltip_image() const { return tooltip_; }
    bool in_exit_zone() const { return in_exit_zone_; }
    const std::string& cursor_name() const { return cursor_; }
    const popcap::SpotRect& exit_rect() const { return exit_spot_.rect(); }

private:
    void set_cursor(const std::string& name);
    void remove_tooltip();
    bool earned(const std::string& name) const;
    void prepare_transformation();
    void close_screen();

    TrophyRoomScreen* screen_;
    gui::GameScreenSystem& system_;
    std::shared_ptr<popcap::ImageLoader> images_;
    std::string layers_folder_;
    EarnedTrophies earned_;
    const std::set<std::string>* earned_now_ = nullptr; // during one draw or hit test
    std::shared_ptr<Sexy::Image> background_;
    math::Point2<int> pointer_{0, 0};
    std::vector<TrophyItem> items_;
    std::string hovered_;
    std::shared_ptr<popcap::StaticImage> tooltip_;
    std::string v_align_ = "bottom", h_align_ = "center";
    math::Point2<int> tooltip_offset_{0, 0};
    std::unique_ptr<popcap::PopCapPropertyHolder> tooltip_holder_;
    std::unique_ptr<popcap::RectanglePropertyHolder> active_zone_;
    math::Point2<int> zone_position_{0, 0};
    math::Dimensions2<int> zone_dimensions_{50, 50};
    std::unique_ptr<popcap::PopCapPropertyHolder> params_;
    Renderer::ZoomChain transformation_;
    Renderer::ZoomMapping mapping_;
    popcap::BasicSpot exit_spot_;
    std::unique_ptr<popcap::PropertySpotHolder> exit_holder_;
    std::string exit_cursor_ = "down";
    std::string cursor_;
    bool in_exit_zone_ = false;
    std::set<std::string> unstackable_;
};

// The maker of the room that the engine's application opens (installed while the program starts).
std::shared_ptr<TrophyRoomScreen> make_trophy_room_screen(gui::GameScreenSystem& system,
                                                          const std::set<std::string>& reveal_names);

} // namespace tovak::popcap_game::kr_engine
