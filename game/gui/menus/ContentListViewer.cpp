/*
 * Swaps content panels in and out beside a column of buttons. A click reaches on_button_clicked,
 * which asks the factory for a control, wraps it in a new panel and queues moves and fades;
 * close_content queues the way back. current_ and current_name_ change at once, while the visible
 * part runs later in controllers stepped by update, which share ownership of the controls they
 * animate. Parents are given raw child pointers, so the owning side detaches children before
 * releasing them.
 */
#include "game/gui/menus/ContentListViewer.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/support/MoveControlController.h"
#include "game/engine/util/EngineNames.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/gui/base/TextButtonSpot.h"

#include "app/ScreenCapture.h"
#include "app/Utils.h"
#include "media/RTImage.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SplitList.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/BasicButton.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Static.h"
#include "tovak/popcap/gui/Tooltip.h"

#include <algorithm>
#include <climits>

namespace tovak::popcap_game::kr_engine {

namespace {

const char* const image_template = "root/templates/gui/button/image";
const char* const text_template = "root/templates/gui/button/text";

// The box of the button's spots as a size: bottom-right corner less top-left corner.
math::Dimensions2<int> spots_size(const gui::ButtonWithSpots& button)
{
    const math::Point2<int> from = button.spots_position(), to = button.spots_end_position();
    // Corners (10, 5) and (110, 45) give 100 by 40. A button without spots, or with corners the
    // wrong way round, gives 0 by 0 instead of a negative size.
    if (button.spots().empty() || to.x() < from.x() || to.y() < from.y())
        return {0, 0};
    return {to.x() - from.x(), to.y() - from.y()};
}

properties::PropertyValueUpdaterPtr point_updater(math::Point2<int>& target)
{
    // The lambda writes through a reference, so the target must outlive the updater. The callers
    // pass fields declared before their holder_, which is therefore destroyed first.
    return properties::make_point_updater([&target](const math::Point2<int>& p) { target = p; });
}

} // namespace

// --- the faded controls ---------------------------------------------------------------------------

FadedControl::~FadedControl() = default;

// At 1 the live inner control is shown and the picture dropped. Any other value takes a new
// picture on each call, so a running fade still follows changes inside the control, at the cost of
// one capture per step.
void FadedControl::set_alpha(float alpha)
{
    alpha_ = alpha;
    inner().set_visible(true);
    // The exact comparison works because AlphaFadeController passes its end value unchanged on its
    // last step; a value just short of 1 would leave the picture in place of the live control.
    if (alpha == 1.0f) {
        captured_.reset();
        return;
    }
    capture();
}

void FadedControl::capture()
{
    // While this is set draw returns early; otherwise the previous faded picture would be painted
    // into the new one.
    capturing_ = true; // the capture draws this control: without the picture being made
    inner().set_visible(true);
    popcap::recapture_control(*widget(), captured_); // the same target while its size holds
    ++captures_;
    // Hidden again only after the capture: the inner control has to be visible to get into the
    // picture, and must then stay hidden so that it is not drawn at full strength along with the
    // picture.
    inner().set_visible(false);
    capturing_ = false;
}

void FadedControl::draw(Sexy::Graphics& g)
{
    if (!captured_ || capturing_)
        return;
    if (!captured_->ready_to_draw()) // the texture went with the device: draw the control again
        capture();
    // Tested again because the capture just above may have replaced the picture. At alpha 0 or
    // below nothing is drawn, and the inner control is hidden as well, so the control disappears.
    if (!captured_ || alpha_ <= 0)
        return;
    // Colour, colorizing and draw mode belong to the shared graphics object, so they are saved
    // here and put back after the picture, or later drawing would inherit the fade.
    const bool colorize = g.GetColorizeImages();
    const Sexy::Color color = g.GetColor();
    const int mode = g.GetDrawMode();
    g.SetDrawMode(0);
    g.SetColorizeImages(true);
    g.SetColor(popcap::white_with_alpha(std::min(alpha_, 1.0f)));
    g.DrawImage(captured_.get(), 0, 0);
    g.SetColorizeImages(colorize);
    g.SetColor(color);
    g.SetDrawMode(mode);
}

// --- the button column ----------------------------------------------------------------------------

ContentListViewer::ButtonsControl::ButtonsControl(const std::string& path, std::shared_ptr<popcap::ImageLoader> images,
                                                  std::shared_ptr<popcap::FontLoader> fonts,
                                                  std::function<void(const std::string&)> clicked)
    : path_(path), images_(std::move(images)), fonts_(std::move(fonts)), clicked_(std::move(clicked)),
      background_(std::make_unique<popcap::StaticImage>())
{
    add_child(background_.get());
    holder_ = std::make_unique<popcap::PropertyControlHolder>(
        this, math::Point2<int>(0, 0), math::Dimensions2<int>(300, 768), path_, popcap::common_property_manager_id);
    // Read after the holder has applied the configured position; close_content slides the column
    // back to this point.
    home_ = position();
    const std::string background = holder_->value("background", "");
    if (images_ && !background.empty())
        background_->set_image(images_->load(background));
    // Clamped before the cast: a configured -1 would otherwise become a huge unsigned column
    // count. Zero and negative values give one column.
    columns_ = static_cast<unsigned>(std::max(1, holder_->int_value("columns_count", 1)));
    center_last_line_ = holder_->bool_value("center_last_line", false);
    y_offset_ = holder_->int_value("y_offset", 0);
    // The field gets its value from the return here, and the updater can write later changes into
    // the same field.
    with_content_pos_ =
        holder_->position_value("with_content_pos", math::Point2<int>(0, 0), point_updater(with_content_pos_));
    hidden_with_content_ = holder_->bool_value("hidden_with_content", false);
    min_fade_time_ = holder_->float_value("min_fade_time", 0);
    background_->set_dimensions(dimensions());
}

ContentListViewer::ButtonsControl::~ButtonsControl()
{
    // The buttons are shared and can outlive the column, so each is taken off background_ while
    // that parent still exists.
    for (const auto& button : buttons_)
        button->remove_from_parent();
    background_->remove_from_parent();
}

popcap::Control& ContentListViewer::ButtonsControl::inner() { return *background_; }

void ContentListViewer::ButtonsControl::add_button(const std::string& name, bool arrange_now)
{
    auto button = std::make_shared<gui::ButtonWithSpots>();
    const std::string node = path_ + "/" + name;
    auto holder = std::make_shared<popcap::PopCapPropertyHolder>(node, popcap::common_property_manager_id);
    std::vector<std::string> spots;
    split_list(spots, holder->value("spots", ""));
    for (const std::string& spot : spots) {
        // The kind only selects the spot class, while the node path keeps the full name, so
        // several spots of one kind can each have their own settings. A spot of any other kind is
        // skipped.
        const std::string kind = strip_number_suffix(spot);
        const std::string spot_path = node + "/" + spot;
        if (kind == "text") {
            // The template is registered for the node before the spot is created from that same
            // node, so its properties are available when the spot reads them.
            popcap::register_property_view(spot_path, popcap::common_property_manager_id, text_template);
            button->add_spot(gui::TextButtonSpot::create(spot_path, popcap::common_property_manager_id, fonts_), 0);
        } else if (kind == "image") {
            popcap::register_property_view(spot_path, popcap::common_property_manager_id, image_template);
            button->add_spot(gui::ImageButtonSpot::create(spot_path, popcap::common_property_manager_id, images_), 0);
        }
    }
    // Measured once all spots are in, since the size comes from their box, and before the overload
    // below may arrange the column.
    button->set_dimensions(spots_size(*button));
    button_holders_.push_back(std::move(holder));
    add_button(name, std::move(button), arrange_now);
}

void ContentListViewer::ButtonsControl::add_button(const std::string& name, std::shared_ptr<popcap::BasicButton> button,
                                                   bool arrange_now)
{
    // A null button is ignored before anything is registered, and no arranging happens for it.
    if (!button)
        return;
    button->use_manual_finger_cursor();
    // The name is captured by value because the caller's string may be gone by the time of a
    // click.
    button->set_on_click([this, name] {
        if (clicked_)
            clicked_(name);
    });
    button->set_sound(in_game_menu_button_sound_id());
    // The parent is background_, the inner control, so hiding it for a fade hides the buttons too.
    background_->add_child(button.get());
    arranger_.add_item(std::make_shared<gui::SameInterfaceArrangerItem<popcap::Control>>(button));
    // The pointer is moved only here, after its last use; the arranger item above holds its own
    // share.
    buttons_.push_back(std::move(button));
    if (arrange_now)
        arrange();
}

void ContentListViewer::ButtonsControl::arrange()
{
    const math::Dimensions2<int> size = dimensions();
    // The layout is set anew each time because size, column count and offset may have changed
    // since the last call. The box starts at 0, 0, as buttons are placed relative to the column
    // and not to the viewer.
    arranger_.set_layout(math::Box2<int>(0, 0, size.width(), size.height()), {0, y_offset_}, columns_,
                         center_last_line_, 1);
    arranger_.arrange();
}

void ContentListViewer::ButtonsControl::on_resized()
{
    if (background_)
        background_->set_dimensions(dimensions());
    arrange();
}

// --- the panel ------------------------------------------------------------------------------------

ContentListViewer::ContentControl::ContentControl(const std::string& path, std::shared_ptr<popcap::ImageLoader> images,
                                                  std::function<void()> close)
    : images_(std::move(images)), close_(std::move(close))
{
    // Applies the panel's resting place and size, 400, 84 and 500 by 500 unless configured;
    // show_content later reads this position as the target of the slide.
    holder_ = std::make_unique<popcap::PropertyControlHolder>(
        this, math::Point2<int>(400, 84), math::Dimensions2<int>(500, 500), path, popcap::common_property_manager_id);
    fading_arrive_ = holder_->bool_value("fading_arrive", false);
    min_fade_time_ = holder_->float_value("min_fade_time", 0);
    show_start_pos_ =
        holder_->position_value("show_start_pos", math::Point2<int>(400, -500), point_updater(show_start_pos_));
    hide_end_pos_ = holder_->position_value("hide_end_pos", math::Point2<int>(400, 768), point_updater(hide_end_pos_));
    closable_ = holder_->bool_value("closable", false);
    const std::string frame_base = holder_->value("frame_tooltip_base", "");

    add_child(&frame_);
    // The order under frame_ is host, tooltip, overlay. Content set later goes inside host_ and
    // the close button inside overlay_, so replacing the content never disturbs that order.
    frame_.add_child(&host_);
    // The frame needs a base node, a loader, an image name and a loaded image. If one is lacking,
    // frame_tooltip_ stays null and layout_content gives the content the whole panel.
    if (!frame_base.empty() && images_) {
        const std::string frame_image =
            popcap::PopCapPropertyHolder(frame_base, popcap::common_property_manager_id).value("frame_image", "");
        if (std::shared_ptr<Sexy::Image> image = frame_image.empty() ? nullptr : images_->load(frame_image)) {
            frame_tooltip_ = std::make_shared<popcap::Tooltip>(frame_base, popcap::common_property_manager_id);
            frame_tooltip_->set_border(image);
            frame_.add_child(frame_tooltip_.get());
        }
    }
    frame_.add_child(&overlay_);
    if (closable_) {
        close_button_ = std::make_shared<gui::ButtonWithSpots>();
        const std::string button_path = path + "/close_button";
        close_holder_ = std::make_shared<popcap::PropertyControlHolder>(close_button_.get(), button_path,
                                                                        popcap::common_property_manager_id);
        close_button_->set_property_holder(close_holder_);
        // The panel only reports the click; the viewer's callback does the closing, since it owns
        // the moves and the column.
        close_button_->set_on_click([this] {
            if (close_)
                close_();
        });
        popcap::register_property_view(button_path + "/back", popcap::common_property_manager_id, image_template);
        close_button_->add_spot(
            gui::ImageButtonSpot::create(button_path + "/back", popcap::common_property_manager_id, images_), 0);
        if (design_mode())
            close_holder_->set_dimensions(spots_size(*close_button_));
        overlay_.add_child(close_button_.get());
    }
    // Sizes the three layers now that the holder has supplied the panel's dimensions.
    on_resized();
}

ContentListViewer::ContentControl::~ContentControl()
{
    // Detached from the inside out: the button, content and tooltip are shared objects, while the
    // layers holding them are plain members that end with the panel.
    if (close_button_)
        close_button_->remove_from_parent();
    if (content_)
        content_->remove_from_parent();
    if (frame_tooltip_)
        frame_tooltip_->remove_from_parent();
    overlay_.remove_from_parent();
    host_.remove_from_parent();
    frame_.remove_from_parent();
}

void ContentListViewer::ContentControl::set_content(std::shared_ptr<popcap::Control> content)
{
    // The old control leaves host_ before its pointer is replaced, as host_ has only a raw pointer
    // to it. Passing null empties the panel.
    if (content_)
        content_->remove_from_parent();
    content_ = std::move(content);
    if (content_)
        host_.add_child(content_.get());
    layout_content();
}

void ContentListViewer::ContentControl::on_resized()
{
    const math::Dimensions2<int> size = dimensions();
    frame_.set_dimensions(size);
    host_.set_dimensions(size);
    overlay_.set_dimensions(size);
    layout_content();
}

void ContentListViewer::ContentControl::layout_content()
{
    if (!content_)
        return;
    const math::Dimensions2<int> size = dimensions();
    if (!frame_tooltip_) {
        content_->set_position({0, 0});
        content_->set_dimensions(size);
        return;
    }
    const int left = static_cast<int>(frame_tooltip_->border_left());
    const int top = static_cast<int>(frame_tooltip_->border_top());
    const int right = static_cast<int>(frame_tooltip_->border_right());
    const int bottom = static_cast<int>(frame_tooltip_->border_bottom());
    // A 500 by 500 panel with borders 20 left, 20 right, 30 top and 10 bottom leaves 460 by 460,
    // placed at 20, 30. Borders wider than the panel give 0, not a negative size.
    const math::Dimensions2<int> inside(std::max(0, size.width() - left - right),
                                        std::max(0, size.height() - top - bottom));
    // The tooltip gets an empty control of the inner size, while the real content stays in host_
    // at the matching offset.
    tooltip_content_ = std::make_shared<popcap::Control>();
    tooltip_content_->set_dimensions(inside);
    frame_tooltip_->set_content(tooltip_content_);
    content_->set_position({left, top});
    content_->set_dimensions(inside);
}

// --- the viewer -----------------------------------------------------------------------------------

ContentListViewer::ContentListViewer(const std::string& path, std::shared_ptr<popcap::ImageLoader> images,
                                     std::shared_ptr<popcap::FontLoader> fonts, std::shared_ptr<ContentFactory> factory)
    : path_(path), images_(std::move(images)), fonts_(std::move(fonts)), factory_(std::move(factory))
{
    holder_ = std::make_unique<popcap::PopCapPropertyHolder>(path_, popcap::common_property_manager_id);
    const std::string background = holder_->value("background", "");
    if (images_ && !background.empty())
        background_ = images_->load(background);
    buttons_ = std::make_shared<ButtonsControl>(path_ + "/buttons", images_, fonts_,
                                                [this](const std::string& name) { on_button_clicked(name); });
    add_child(buttons_.get());
}

ContentListViewer::~ContentListViewer()
{
    controllers_.clear();
    if (current_)
        current_->remove_from_parent();
    buttons_->remove_from_parent();
}

void ContentListViewer::add_button(const std::string& name, bool arrange) { buttons_->add_button(name, arrange); }

void ContentListViewer::add_button(const std::string& name, std::shared_ptr<popcap::BasicButton> button, bool arrange)
{
    buttons_->add_button(name, std::move(button), arrange);
}

void ContentListViewer::update(float seconds)
{
    popcap::Control::update(seconds);
    // Stepped after the base update has returned, so a panel removed by ReleaseWhenDone does not
    // leave the child list during that call.
    controllers_.update(seconds);
}

void ContentListViewer::draw(Sexy::Graphics& g)
{
    if (background_)
        g.DrawImage(background_.get(), 0, 0);
}

float ContentListViewer::start_move(const std::shared_ptr<popcap::Control>& control, const math::Point2<int>& target)
{
    auto move = std::make_shared<MoveControlController>(control, target, path_ + "/move_controls");
    // Callers use this duration to time the fade and the release that go with the move.
    const float duration = move->travel_time();
    controllers_.add(move);
    return duration;
}

// The controllers hold a panel that left the viewer; it goes from the screen with the last of them.
namespace {
class ReleaseWhenDone : public BaseController {
public:
    ReleaseWhenDone(std::shared_ptr<popcap::Control> target, float duration)
        : target_(std::move(target)), duration_(duration)
    {}
    void step(float dt) override
    {
        elapsed_ += dt;
        // A duration of 0 is over at the first step.
        if (elapsed_ >= duration_) {
            target_->remove_from_parent();
            // Drops this share at once, so the panel's lifetime does not depend on how long the
            // finished controller is kept.
            target_.reset();
            finish();
        }
    }

private:
    std::shared_ptr<popcap::Control> target_;
    float duration_;
    float elapsed_ = 0;
};
} // namespace

void ContentListViewer::on_button_clicked(const std::string& name)
{
    // A click on the button already chosen is ignored, so its content is not built and slid in a
    // second time.
    if (name == current_name_)
        return;
    std::shared_ptr<popcap::Control> made = factory_ ? factory_->create(name) : nullptr;
    if (made) {
        // Needs its own copy, because show_content replaces current_ with the new panel. The
        // column is left alone in this branch, having been sent aside when the first panel opened.
        if (std::shared_ptr<ContentControl> old = current_) {
            show_content(std::move(made));
            float last = start_move(old, old->hide_end_position());
            if (old->fading_arrive()) {
                // The fade lasts at least as long as the move: a move of 0.3 with a minimum of 0.5
                // fades for 0.5, and with a minimum of 0.2 for 0.3. The release below then waits
                // for the longer time, so the panel is not cut off halfway.
                const float fade = std::max(old->min_fade_time(), last);
                controllers_.add(std::make_shared<AlphaFadeController<ContentControl>>(old, 1.0f, 0.0f, fade));
                last = fade;
            }
            controllers_.add(std::make_shared<ReleaseWhenDone>(old, last));
        } else {
            const float move = start_move(buttons_, buttons_->with_content_position());
            if (buttons_->hidden_with_content())
                controllers_.add(std::make_shared<AlphaFadeController<ButtonsControl>>(
                    buttons_, 1.0f, 0.0f, std::max(buttons_->min_fade_time(), move)));
            show_content(std::move(made));
        }
    }
    current_name_ = name;
}

void ContentListViewer::show_at_rest(const std::string& name)
{
    // Takes the normal click path, so a panel being replaced is also moved out and released by the
    // steps below.
    on_button_clicked(name);
    // The moves and fades end at once; each lasts a finite time, so a few steps finish them all.
    for (int i = 0; i < 4 && !controllers_.empty(); ++i)
        controllers_.update(3600.0f);
}

void ContentListViewer::show_content(std::shared_ptr<popcap::Control> content)
{
    current_ = std::make_shared<ContentControl>(path_ + "/content", images_, [this] { close_content(); });
    current_->set_content(std::move(content));
    // The resting place has to be read before the panel is put at its start point, or it would be
    // lost. With the default values the panel slides from 400, -500 down to 400, 84, and later
    // leaves towards 400, 768.
    const math::Point2<int> resting = current_->position();
    current_->set_position(current_->show_start_position());
    // Added only once it stands at the start point, so it does not appear at rest first.
    add_child(current_.get());
    const float move = start_move(current_, resting);
    if (current_->fading_arrive())
        controllers_.add(std::make_shared<AlphaFadeController<ContentControl>>(
            current_, 0.0f, 1.0f, std::max(current_->min_fade_time(), move)));
}

void ContentListViewer::close_content()
{
    if (!current_)
        return;
    // Without this, clicking the same button again after closing would be ignored.
    current_name_.clear();
    const float move = start_move(buttons_, buttons_->home_position());
    if (buttons_->hidden_with_content())
        controllers_.add(std::make_shared<AlphaFadeController<ButtonsControl>>(
            buttons_, 0.0f, 1.0f, std::max(buttons_->min_fade_time(), move)));
    // This usually runs inside the click of the panel's own close button. The local pointer, and
    // then the controllers queued below, keep that panel and its button alive after the viewer has
    // let go of it.
    std::shared_ptr<ContentControl> old = std::move(current_);
    float last = start_move(old, old->hide_end_position());
    if (old->fading_arrive()) {
        const float fade = std::max(old->min_fade_time(), last);
        controllers_.add(std::make_shared<AlphaFadeController<ContentControl>>(old, 1.0f, 0.0f, fade));
        last = fade;
    }
    // Queued even without a fade; then last is just the move's duration.
    controllers_.add(std::make_shared<ReleaseWhenDone>(old, last));
}

} // namespace tovak::popcap_game::kr_engine
