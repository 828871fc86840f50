/*
 * Runs the skip button as a small state machine on one timer: position events call wake, which
 * starts or prolongs the display, and update moves to the next state as each period runs out. The
 * real button is visible only in the shown state, while draw paints the snapshot during the fades.
 * A click or a design mode release raises skip_requested_, and nothing here lowers it again. The
 * constructor picks the layout node from the screen's proportions, and update places the button
 * anew when the screen size changes.
 */
#include "game/engine/objects/MovieSkipControl.h"

#include "game/engine/objects/objects_local.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/scripting/PropertyCopy.h"
#include "media/ExtendedMemoryImage.h"
#include "properties/PropertyManager.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "sexy/Graphics.h"
#include "sexy/SexyAppBase.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Tooltip.h"

#include <algorithm>
#include <set>

namespace tovak::popcap_game::kr_engine {

namespace {

class ResourceImages : public popcap::ImageLoader {
public:
    // Null resources are allowed; each load then returns no image.
    explicit ResourceImages(std::shared_ptr<GameResources> resources) : resources_(std::move(resources)) {}
    std::shared_ptr<Sexy::Image> load(const std::string& id) override
    {
        return resources_ ? resources_->image(id) : nullptr;
    }

private:
    std::shared_ptr<GameResources> resources_;
};

// The node of the skip button's picture.
std::string button_back_path() { return std::string(MovieSkipControl::skip_path) + "/button/back"; }

void screen_size(int& width, int& height)
{
    // Without an application both sizes are 0, which the constructor's proportion test takes for
    // 4:3 and so for "/normal".
    const Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    width = app ? app->mWidth : 0;
    height = app ? app->mHeight : 0;
}

} // namespace

MovieSkipControl::MovieSkipControl() : MovieSkipControl(nullptr) {}

MovieSkipControl::MovieSkipControl(std::shared_ptr<GameResources> resources)
    : Control("movie_skip", ""), resources_(std::move(resources)), button_(std::make_shared<gui::ButtonWithSpots>())
{
    const std::string skip = skip_path;
    properties::PropertyManager* manager = popcap::property_manager(popcap::common_property_manager_id);
    // The wide layout counts as available only if its node exists and the manager does not report
    // itself modified; otherwise "/normal" serves all screens.
    wide_available_ = manager && manager->find(skip + "/wide") && !manager->is_modified();
    if (in_design_mode() && manager && manager->find(skip + "/back") && !manager->is_modified()) {
        // The older layout kept the image below the skip node and the rectangle on the node itself.
        properties::copy_properties(skip + "/back", popcap::common_property_manager_id, button_back_path(),
                                    popcap::common_property_manager_id, true, true);
        properties::copy_properties(skip, popcap::common_property_manager_id, skip + "/normal",
                                    popcap::common_property_manager_id, false, true);
    }
    screen_size(seen_width_, seen_height_);
    // Compares the ratio with 4:3 in whole numbers, free of rounding. 1024x768 gives 3072 on both
    // sides and is normal; 1280x720 gives 3840 against 2880 and is wide. Any other ratio counts as
    // wide, even the narrower 1280x1024.
    const bool wide_screen = seen_width_ * 3 != seen_height_ * 4;
    layout_path_ = skip + (wide_available_ && wide_screen ? "/wide" : "/normal");

    holder_ = std::make_shared<popcap::PropertyControlHolder>(button_.get(), layout_path_,
                                                              popcap::common_property_manager_id);
    button_->set_property_holder(holder_);
    button_->use_widget_finger_cursor();
    button_->set_on_click([this] { skip_requested_ = true; });
    popcap::register_property_view(button_back_path(), popcap::common_property_manager_id,
                                   "root/templates/gui/button/image");
    button_->add_spot(gui::ImageButtonSpot::create(button_back_path(), popcap::common_property_manager_id,
                                                   std::make_shared<ResourceImages>(resources_)),
                      0);
    // Design mode fits the button to its spots: corners (10, 20) and (110, 60) give a button of
    // 100 by 40 at (10, 20). Corners in the wrong order leave the rectangle as it was.
    if (in_design_mode()) {
        const math::Point2<int> from = button_->spots_position();
        const math::Point2<int> to = button_->spots_end_position();
        if (from.x() <= to.x() && from.y() <= to.y()) {
            button_->set_position(from);
            button_->set_dimensions({to.x() - from.x(), to.y() - from.y()});
        }
    }
    if (!wide_available_) {
        popcap::Tooltip::register_border_link_properties(button_.get(), layout_path_,
                                                         popcap::common_property_manager_id);
        // Remembered so that update registers the link again after a change of screen size.
        border_linked_ = true;
    }
    // Matches the initial resting state.
    button_->set_visible(false);
    add_child(button_.get());
}

// The parent's child list was given a bare pointer, so the button is unlinked before its owner
// lets go of it.
MovieSkipControl::~MovieSkipControl() { button_->remove_from_parent(); }

void MovieSkipControl::collect_resources(const GameResources& catalogue, resources::Group& group)
{
    // Works from the properties alone, without a control; if the manager or the node is missing,
    // the group stays as it is.
    const properties::PropertyManager* manager = popcap::property_manager(popcap::common_property_manager_id);
    std::set<const properties::Properties*> seen;
    if (manager)
        if (const properties::PropertyManager::NodePtr node = manager->find(button_back_path()))
            catalogue.add_named_resources(*node, group, seen);
}

popcap::EventInterest MovieSkipControl::wants_event(const popcap::events::Event& e)
{
    (void)e;
    return {true, false};
}

popcap::EventResult MovieSkipControl::process_event(const popcap::events::Event& e)
{
    popcap::EventResult result;
    // An event already handled elsewhere neither wakes the button nor skips.
    if (e.handled())
        return result;
    // Waking does not mark the event as handled; only the design mode release does.
    if (dynamic_cast<const popcap::PositionEvent*>(&e)) {
        wake();
    } else if (dynamic_cast<const popcap::SelectReleaseEvent*>(&e) && in_design_mode()) {
        skip_requested_ = true;
        result.handled = true;
    }
    return result;
}

void MovieSkipControl::wake()
{
    switch (state_) {
    case shown: timer_ = 0; break;
    case fading_out:
        state_ = fading_in;
        // Turns back without a jump in opacity. At 0.6 s of the 1.5 s fade-out the opacity is 0.6,
        // so the 0.5 s fade-in resumes at 0.3 s, which is 0.6 again.
        timer_ = (1 - timer_ / fade_out_time_) * fade_in_time_;
        break;
    case resting:
        // The timer also runs while resting, and moves do not restart it, so the first display
        // needs one second since the start. The delay is then cleared, and later moves act at
        // once.
        if (timer_ >= first_delay_) {
            state_ = fading_in;
            timer_ = 0;
            first_delay_ = 0;
        }
        break;
    case fading_in: break;
    }
}

void MovieSkipControl::set_state(State state)
{
    state_ = state;
    // Time beyond the end of a period is dropped, not carried over. wake bypasses this method when
    // it reverses a fade, because it needs a timer other than 0.
    timer_ = 0;
}

void MovieSkipControl::update(float seconds)
{
    // Tried once only: a button without a size at the first update never gets a snapshot, and its
    // fades then draw nothing.
    if (!snapshot_taken_) {
        snapshot_taken_ = true;
        const math::Dimensions2<int> size = button_->dimensions();
        if (size.width() > 0 && size.height() > 0) {
            auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
            image->Create(size.width(), size.height());
            // The image is cleared first so that pixels the button does not paint stay empty.
            std::fill(image->GetBits(), image->GetBits() + size.width() * size.height(), 0u);
            image->BitsChanged();
            {
                Sexy::Graphics into(image.get());
                button_->draw(into);
            }
            snapshot_ = image;
        }
    }
    timer_ += seconds;
    // At most one change of state per update: a step of 10 seconds during the fade-in leads to
    // shown with the timer at 0, not past it.
    if (state_ == fading_in && timer_ >= fade_in_time_)
        set_state(shown);
    else if (state_ == shown && timer_ >= shown_time_)
        set_state(fading_out);
    else if (state_ == fading_out && timer_ >= fade_out_time_)
        set_state(resting);
    button_->set_visible(state_ == shown);
    Control::update(seconds);

    int width = 0, height = 0;
    screen_size(width, height);
    if (width != seen_width_ || height != seen_height_) {
        // The present position is the default, so a layout without the value leaves the button in
        // place.
        button_->set_position(holder_->position_value("position", button_->position()));
        if (border_linked_)
            popcap::Tooltip::register_border_link_properties(button_.get(), layout_path_,
                                                             popcap::common_property_manager_id);
        seen_width_ = width;
        seen_height_ = height;
    }
}

float MovieSkipControl::opacity() const
{
    switch (state_) {
    case fading_in: return std::clamp(timer_ / fade_in_time_, 0.0f, 1.0f);
    case fading_out: return std::clamp(1 - timer_ / fade_out_time_, 0.0f, 1.0f);
    case shown: return 1;
    default: return 0;
    }
}

void MovieSkipControl::draw(Sexy::Graphics& g)
{
    if ((state_ == fading_in || state_ == fading_out) && snapshot_) {
        // Adding a half rounds to the nearest step: opacity 0.25 gives 63.75 and so alpha 64.
        const int alpha = static_cast<int>(opacity() * 255 + 0.5f);
        g.SetColorizeImages(true);
        g.SetColor(Sexy::Color(255, 255, 255, alpha));
        g.DrawImage(snapshot_.get(), button_->position().x(), button_->position().y());
        // Tinting is turned off and the colour set to white so that the fade's alpha does not
        // carry over into Control::draw.
        g.SetColorizeImages(false);
        g.SetColor(Sexy::Color(255, 255, 255, 255));
    }
    Control::draw(g);
}

} // namespace tovak::popcap_game::kr_engine
