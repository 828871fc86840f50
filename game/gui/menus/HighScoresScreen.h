#pragma once
// The high scores popup: the frame of a score board ("root/gui/high_scores" in the language
// manager: its places, colours and font, a title and OK) over "high_scores/background". The system
// keeps no scores, so the board draws nothing; OK, Enter and Escape close the popup.
#include "game/gui/menus/BaseKRScreen.h"

#include "sexy/Color.h"
#include "tovak/Point2.h"

#include <memory>
#include <string>

namespace Sexy {
class Font;
class Image;
} // namespace Sexy

namespace tovak::popcap {
class PopCapPropertyHolder;
class TextSpotProp;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {
class StringPushButtonProp;
}

namespace tovak::popcap_game::kr_engine {

class HighScoresScreen : public BaseKRScreen {
public:
    static constexpr const char* path = "root/gui/high_scores";

    explicit HighScoresScreen(gui::GameScreenSystem& system);
    ~HighScoresScreen() override;

    void on_escape_key() override { close(); }
    void on_enter_key() override { close(); }
    // Pops the top screen (this one).
    void close();

    gui::StringPushButtonProp& ok_button() const { return *ok_; }
    const math::Point2<int>& left_top() const { return left_top_; }
    int line_y_offset() const { return line_y_offset_; }
    int result_x_offset() const { return result_x_offset_; }
    const Sexy::Color& out_board_color() const { return out_board_color_; }

private:
    std::shared_ptr<Sexy::Image> background_;
    math::Point2<int> left_top_{0, 0};
    int line_y_offset_ = 20;
    int result_x_offset_ = 200;
    math::Point2<int> out_board_position_{0, 0};
    std::shared_ptr<Sexy::Font> font_;
    Sexy::Color color_{0, 0, 0, 255};
    Sexy::Color out_board_color_{255, 0, 0, 255};
    Sexy::Color result_color_{0, 0, 200, 255};
    std::shared_ptr<popcap::PopCapPropertyHolder> settings_;
    std::unique_ptr<popcap::TextSpotProp> title_;
    std::unique_ptr<gui::StringPushButtonProp> ok_;
};

} // namespace tovak::popcap_game::kr_engine
