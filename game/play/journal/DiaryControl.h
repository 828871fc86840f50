/*
 * Shows numbered diary records through side controls that carry a record index and a raw pointer
 * back to the diary. A record is a SideData, which holds a shared list of SpotData, and a SpotData
 * ties a drawable spot to its rectangle and property holders. Loading and building work by record
 * index, while the play and spot-change handlers take weak pointers and so keep neither spots nor
 * buttons alive. Closing goes through a flag that the outside polls, and the static setters
 * replace where resources come from and where the player screen goes.
 */
#pragma once
// The diary over the whole screen: the records two at a time (the even one on the left page), each
// page drawn from the spots its property node lists (pictures, texts, page counters, animation
// stills with a play button that opens the full-screen player), buttons to turn back and forward
// and to close, a closing area at the bottom with a shine that fades in under the pointer, touch
// swipes that turn pages, and the visible records reported to the usage statistics.
#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Spot.h"

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}
namespace tovak::popcap {
class Animation3dButton;
class PropertySpotHolder;
} // namespace tovak::popcap
namespace tovak::popcap_game {
class ImageRenderable;
}
namespace tovak::popcap_game::gui {
class ButtonWithSpots;
}

namespace tovak::popcap_game::kr_engine {

class A3DDiarySpot;
class DiaryGameObject;
class DiaryResources;
class DiarySpot;
class ImageDiarySpot;
class PlayAnimScreen;
class TextDiarySpot;

class DiaryControl : public popcap::Control {
public:
    struct SpotData {
        std::shared_ptr<DiarySpot> spot;
        // Held by value, so a copy taken elsewhere does not follow later changes to this one.
        popcap::BasicSpot rect;
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
        std::shared_ptr<popcap::PropertySpotHolder> spot_holder;
        unsigned side = 0;
    };
    struct SideData {
        std::string name;
        // Starts null, which is not the same as an empty list: test the pointer before walking the
        // spots.
        std::shared_ptr<std::list<std::shared_ptr<SpotData>>> spots;
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
    };
    class SideControl : public popcap::Control {
    public:
        SideControl(DiaryControl* diary, const std::string& path, const std::string& manager_id);
        ~SideControl() override;
        void draw(Sexy::Graphics& g) override;

        // The start value wraps to the largest unsigned number, because 0 is a real record index.
        // It fails an index < record_count() test, so that one comparison covers both an unset
        // side and a missing record.
        unsigned record = unsigned(-1);

    private:
        // Not owned, and sides() hands out shared pointers, so a side kept by a caller must not be
        // used once the diary is gone.
        DiaryControl* diary_;
        std::unique_ptr<popcap::PropertyControlHolder> holder_;
    };

    // Where the diary's pictures, animations and fonts come from (tests); empty: the game's.
    using ResourcesSource = std::function<std::shared_ptr<DiaryResources>()>;
    // Static, so the setting belongs to no single diary and outlasts them; a source left in place
    // still applies to diaries made later.
    static ResourcesSource set_resources_source(ResourcesSource source);
    // Where the animation player's screen goes (tests); empty: the game's screen system.
    using ScreenPusher = std::function<void(const std::shared_ptr<PlayAnimScreen>&)>;
    static ScreenPusher set_screen_pusher(ScreenPusher pusher);

    explicit DiaryControl(DiaryGameObject* owner);
    ~DiaryControl() override;

    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    void previous_pages();
    void next_pages();
    void refresh_pages();
    void load_record(unsigned index);
    void build_record_spots(const std::string& spots, unsigned index);
    std::shared_ptr<popcap::Animation3dButton> make_play_button(const std::shared_ptr<SpotData>& spot);
    // The weak pointer must be locked before use, and an empty result means the spot has gone. A
    // strong one stored in a button's click handler would keep the spot alive as long as the
    // button.
    void play_record_animation(const std::weak_ptr<SpotData>& spot);
    // Only sets the flag and destroys nothing, so it can be called from a handler of a button the
    // diary itself owns.
    void request_close() { close_requested_ = true; }
    bool wants_close() const { return close_requested_; }

    void set_spot_image(ImageDiarySpot& spot, const std::string& id);
    void set_spot_animation(A3DDiarySpot& spot, const std::string& id);
    void set_spot_text_key(TextDiarySpot& spot, const std::string& key);
    // Spot and button can expire independently, so both need locking. If the spot's own callback
    // held its SpotData strongly, the two would form a cycle and never be freed.
    void on_spot_position_changed(const math::Point2<int>& p, const std::weak_ptr<SpotData>& spot,
                                  const std::weak_ptr<popcap::Animation3dButton>& button);
    void on_spot_dimensions_changed(const math::Dimensions2<int>& d, const std::weak_ptr<SpotData>& spot,
                                    const std::weak_ptr<popcap::Animation3dButton>& button);

    unsigned first_record() const { return first_record_; }
    unsigned record_count() const { return unsigned(records_.size()); }
    // Throws std::out_of_range on a bad index. With five records the last pair starts at 4, so its
    // right page would ask for 5 and must be checked against record_count() first.
    const std::shared_ptr<SideData>& record(unsigned index) const { return records_.at(index); }
    const std::vector<std::shared_ptr<SideControl>>& sides() const { return sides_; }
    const std::vector<std::vector<std::shared_ptr<popcap::Animation3dButton>>>& play_buttons() const
    {
        return play_buttons_;
    }
    const std::shared_ptr<gui::ButtonWithSpots>& prev_button() const { return prev_button_; }
    const std::shared_ptr<gui::ButtonWithSpots>& next_button() const { return next_button_; }
    const std::shared_ptr<gui::ButtonWithSpots>& close_button() const { return close_button_; }
    const std::shared_ptr<ImageRenderable>& exit_shine() const { return exit_shine_; }
    const std::shared_ptr<PlayAnimScreen>& player_screen() const { return player_screen_; }
    const std::shared_ptr<DiaryResources>& resources() const { return resources_; }
    bool hovering_exit() const { return hovering_exit_; }
    const std::string& exit_rect_cursor() const { return exit_rect_cursor_; }

    bool dimmed = true;

private:
    std::shared_ptr<gui::ButtonWithSpots> make_page_button(const std::string& name, std::function<void()> click);
    void show_page_buttons();
    void set_cursor(const std::string& name);
    bool in_exit_rect(const math::Point2<int>& p) const;

    DiaryGameObject* owner_;
    unsigned first_record_ = 0;
    std::shared_ptr<DiaryResources> resources_;
    std::shared_ptr<Sexy::Image> background_;
    math::Point2<int> background_pos_{0, 0};
    std::shared_ptr<gui::ButtonWithSpots> close_button_, prev_button_, next_button_;
    // Taken as x, y, width and height, this runs from y 618 to 618 + 150 = 768 across a width of
    // 1024.
    int exit_rect_[4] = {0, 618, 1024, 150};
    std::string exit_rect_cursor_ = "normal";
    bool hovering_exit_ = false;
    std::shared_ptr<ImageRenderable> exit_shine_;
    std::vector<std::shared_ptr<SideData>> records_;
    bool close_requested_ = false;
    std::vector<std::shared_ptr<SideControl>> sides_;
    // Shared, so the screen lives until both the diary and whoever else holds it let go.
    std::shared_ptr<PlayAnimScreen> player_screen_;
    // The inner vectors can differ in length or be empty, so check both sizes before indexing.
    std::vector<std::vector<std::shared_ptr<popcap::Animation3dButton>>> play_buttons_;
    // Empty means no press is recorded, which a plain point could not tell from a press at 0, 0.
    std::optional<math::Point2<int>> touch_press_;
    popcap::PopCapPropertyHolder holder_;
    std::vector<std::shared_ptr<popcap::PopCapPropertyHolder>> button_holders_;
    std::vector<std::shared_ptr<popcap::PropertyControlHolder>> button_rects_;
};

} // namespace tovak::popcap_game::kr_engine
