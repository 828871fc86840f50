#pragma once
// The game layer's button whose look is a list of spots: independent pieces that draw
// themselves, report their size and position and answer their own hit test, each for every button
// state. Spots of a lower deep level draw first; a show mode decides by the button's toggle which
// of them are visible. Clicks, hover, press and sounds are those of BasicButton.
#include "tovak/Box2.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/BasicButton.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Graphics;
}

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game::gui {

class ButtonWithSpots : public popcap::BasicButton {
public:
    // 0 normal, 1 active, 2 selected, 3 disabled, as BasicButton::state() reports them.
    using State = int;

    class BaseSpot {
    public:
        using State = ButtonWithSpots::State;

        BaseSpot() = default;
        virtual ~BaseSpot();
        BaseSpot(const BaseSpot&) = delete;
        BaseSpot& operator=(const BaseSpot&) = delete;

        virtual void update(float seconds, State state) = 0;
        // In the button's own coordinates.
        virtual void draw(Sexy::Graphics& g, State state) = 0;
        virtual math::Point2<int> position(State state) = 0;
        // After scaling.
        virtual math::Dimensions2<int> dimensions(State state) = 0;
        virtual bool hit_test(const math::Point2<int>& point, State state) = 0;
        // The common box of the button's spots, for the rect alignments.
        virtual void set_rect(const math::Box2<int>& rect) = 0;

        // A change flags the owner's list for sorting at its next update.
        void set_deep_level(int level);
        int deep_level() const { return deep_level_; }
        ButtonWithSpots* owner() const { return owner_; }

    private:
        friend class ButtonWithSpots;
        ButtonWithSpots* owner_ = nullptr; // never kept alive by the spot
        int deep_level_ = 0;
    };

    struct Entry {
        std::shared_ptr<BaseSpot> spot;
        // 0 always visible, 1 only while toggled, 2 only while not toggled; others never.
        int show_mode = 0;
    };

    ButtonWithSpots();
    ~ButtonWithSpots() override;

    bool hit_test(const math::Point2<int>& p) const override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;
    void on_resized() override;

    // An empty spot is ignored.
    void add_spot(std::shared_ptr<BaseSpot> spot, int show_mode);
    void remove_spots();
    const std::vector<Entry>& spots() const { return spots_; }
    void set_toggled(bool toggled) { toggled_ = toggled; }
    bool toggled() const { return toggled_; }
    // Reads "inside_by_rect" (default false) through the holder, kept up to date by live edits.
    void set_property_holder(std::shared_ptr<popcap::PopCapPropertyHolder> holder);
    const std::shared_ptr<popcap::PopCapPropertyHolder>& property_holder() const { return property_holder_; }
    bool inside_by_rect() const { return inside_by_rect_; }

    // The smallest corner, and the largest corner plus size, over every spot whatever its show
    // mode, for the current state; (INT_MAX, INT_MAX) and (INT_MIN, INT_MIN) without spots.
    math::Point2<int> spots_position() const;
    math::Point2<int> spots_end_position() const;

private:
    bool is_visible(const Entry& entry) const;

    bool needs_sort_ = false;
    std::vector<Entry> spots_;
    bool inside_by_rect_ = false;
    bool toggled_ = false;
    std::shared_ptr<popcap::PopCapPropertyHolder> property_holder_;
};

// The alignment words of the image and the text spot and the rule that places a state of them.
struct SpotAlignment {
    std::string h_align = "left";
    std::string v_align = "top";
    std::string rect_h_align = "left";
    std::string rect_v_align = "top";
};

// The top-left corner of a spot of the size whose state position is `position`: "h_align"
// "right" or "center" moves it left by the whole or half the width, "v_align" "bottom" or
// "center" up by the height; with a box, "rect_h_align" "center" or "right" then adds the box's
// left plus the free width (halved for "center"), and the same downwards. Other words leave the
// value. The sums stop at the ends of the int range.
math::Point2<int> place_spot(const math::Point2<int>& position, const math::Dimensions2<int>& size,
                             const SpotAlignment& alignment, const math::Box2<int>* rect);

// A side times a scale, rounded half away from zero; beyond the int range its nearest end, and
// a scale that is no number gives 0.
int scaled_side(int side, float scale);

// Whether a picture of the size drawn at the corner stays far enough inside the int range for the
// framework's drawing to add translations and sizes to it; a spot sent beyond draws nothing.
bool fits_drawing(const math::Point2<int>& corner, const math::Dimensions2<int>& size);

// The four state names the spots' properties begin with: "normal", "active", "selected",
// "disabled".
const char* spot_state_name(int state);

// Binds each state's "<state>_position" (default (0, 0)) and "<state>_scale" (default 1) to the
// spot's setters.
void bind_state_positions_and_scales(popcap::PopCapPropertyHolder& h,
                                     std::function<void(const math::Point2<int>&, int)> set_position,
                                     std::function<void(float, int)> set_scale);

// Binds "h_align", "v_align", "rect_h_align" and "rect_v_align" (by default "left" and "top") to the
// spot's alignment, calling `changed` after each new word, and offers the editor their words.
void bind_spot_alignment(popcap::PopCapPropertyHolder& h, SpotAlignment& alignment, std::function<void()> changed = {});

} // namespace tovak::popcap_game::gui
