/*
 * Shows the entry screen of the bonus game: a panel with a cross-fading picture strip, plus a
 * start and an exit button. The strip is a queue whose front is the picture on show; update()
 * rotates it and counts down either the show time or the fade time, and draw() derives the opacity
 * from what is left of the fade. The panel sets the strip into an optional tooltip frame and
 * paints the background spots itself. The screen owns the panel and buttons, and start either runs
 * the callback given by the opener or shows a hint in a dialog while the bonus game is locked.
 */
#include "game/gui/menus/StartBonusScreen.h"

#include "game/gui/menus/BonusContentScreen.h" // show_menu_hint, make_menu_button
#include "game/gui/menus/BonusUnlock.h"

#include "game/gui/base/dialogs/DialogControl.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/logic/GameSession.h"

#include "app/App.h"
#include "app/Utils.h"
#include "properties/ValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/ResourcesWalker.h"
#include "resources/SplitList.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/Tooltip.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

const std::string base_path = "root/gui/start_bonus_screen";

} // namespace

namespace start_bonus {

// --- the slideshow --------------------------------------------------------------------------------

ScreensControl::ScreensControl(const std::string& path, std::deque<std::shared_ptr<Sexy::Image>> pictures)
    : images_(std::move(pictures))
{
    holder_ = std::make_unique<popcap::PropertyControlHolder>(
        this, math::Point2<int>(192, 164), math::Dimensions2<int>(640, 480), path, popcap::common_property_manager_id);
    read_times();
}

// Delegating first sets up the property holder and the times, so the strip works even if nothing
// is loaded. Found pictures that fail to load are skipped, which keeps empty pointers from this
// constructor out of the queue.
ScreensControl::ScreensControl(const std::string& path, std::shared_ptr<popcap::ImageLoader> images)
    : ScreensControl(path, std::deque<std::shared_ptr<Sexy::Image>>())
{
    if (!images)
        return;
    ResourcesWalker walker(popcap::Skin::data_path("gui"));
    walker.walk("bonus_content/start_bonus_screens", "", "*");
    for (const ResourceDescription& found : walker.results)
        if (std::shared_ptr<Sexy::Image> image = images->load(found.id))
            images_.push_back(std::move(image));
}

ScreensControl::~ScreensControl() = default;

void ScreensControl::read_times()
{
    // The updaters change only the lengths. A countdown already running keeps its remaining time,
    // and the new length counts from the next show or fade.
    show_time_ = holder_->float_value(
        "time_to_arrive", 3.0f,
        std::make_shared<properties::PropertyValueUpdater<float>>([this](float v) { show_time_ = v; }));
    fade_time_ = holder_->float_value(
        "arrive_time", 0.5f,
        std::make_shared<properties::PropertyValueUpdater<float>>([this](float v) { fade_time_ = v; }));
    // This must follow the read of show_time_, so that the first picture gets its full time.
    show_left_ = show_time_;
}

void ScreensControl::update(float dt)
{
    popcap::Control::update(dt);
    if (images_.empty())
        return;
    // Only one of the two countdowns runs at a time. With 3 seconds of show and 0.5 of fade, a
    // picture change starts about every 3.5 seconds; time by which a frame overshoots the end of a
    // phase is dropped, not carried over.
    if (show_left_ > 0) {
        show_left_ -= dt;
        if (show_left_ <= 0) {
            show_left_ = 0;
            // The rotation happens when the fade starts, not when it ends. From here the incoming
            // picture is at the front and the outgoing one at the back, which is the order draw()
            // counts on. A single picture simply rotates onto itself.
            images_.push_back(images_.front());
            images_.pop_front();
            if (fade_time_ > 0)
                fade_left_ = fade_time_;
            else // no cross-fade: the next picture is on show at once, for its whole time
                show_left_ = show_time_;
        }
    } else if (fade_left_ > 0) {
        fade_left_ -= dt;
        if (fade_left_ <= 0) {
            fade_left_ = 0;
            show_left_ = show_time_;
        }
    }
}

void ScreensControl::draw(Sexy::Graphics& g)
{
    if (images_.empty())
        return;
    if (fade_left_ != 0) {
        // The outgoing picture stays opaque underneath, so the background does not shine through
        // halfway. With 0.5 seconds of fade and 0.25 left, the incoming one is drawn at 1 - 0.25 /
        // 0.5 = 0.5.
        draw_fitted(images_.back(), g, 1.0f);
        draw_fitted(images_.front(), g, 1.0f - fade_left_ / fade_time_);
    } else {
        draw_fitted(images_.front(), g, 1.0f);
    }
}

// Gives the largest centred rectangle that keeps the proportions. In a strip of 640 by 480, an 800
// by 400 picture is scaled by min(0.8, 1.2) = 0.8 to 640 by 320 and placed at (0, 80). A picture
// without area gives an all-zero placement, which draw_fitted() skips.
ScreensControl::Placement ScreensControl::fitted(const Sexy::Image& image) const
{
    Placement at;
    const int w = image.GetWidth(), h = image.GetHeight();
    if (w <= 0 || h <= 0)
        return at;
    const float scale = std::min(float(dimensions().width()) / w, float(dimensions().height()) / h);
    at.width = static_cast<int>(w * scale + 0.5f);
    at.height = static_cast<int>(h * scale + 0.5f);
    at.x = (dimensions().width() - at.width) / 2;
    at.y = (dimensions().height() - at.height) / 2;
    return at;
}

void ScreensControl::draw_fitted(const std::shared_ptr<Sexy::Image>& image, Sexy::Graphics& g, float alpha)
{
    if (!image)
        return;
    const Placement at = fitted(*image);
    if (at.width <= 0 || at.height <= 0)
        return;
    // The graphics object is shared with whatever is drawn next, so its colour and colorize flag
    // are saved here and put back after the picture.
    const bool colorize = g.GetColorizeImages();
    const Sexy::Color color = g.GetColor();
    g.SetColorizeImages(true);
    // The clamp matters when the fade length is shortened during a fade: 0.5 seconds left of a new
    // length of 0.25 would give an opacity of -1.
    g.SetColor(popcap::white_with_alpha(std::clamp(alpha, 0.0f, 1.0f)));
    g.DrawImage(image.get(), at.x, at.y, at.width, at.height);
    g.SetColorizeImages(colorize);
    g.SetColor(color);
}

// --- the panel ------------------------------------------------------------------------------------

StartBonusControl::StartBonusControl(const std::string& path, std::shared_ptr<popcap::ImageLoader> images,
                                     std::shared_ptr<popcap::FontLoader> fonts)
    : screens_(path + "/screens", images)
{
    add_child(&screens_);
    const std::string frame_base = popcap::PopCapPropertyHolder(path + "/frame", popcap::common_property_manager_id)
                                       .value("frame_tooltip_base", "");
    // The frame is optional at each step: without a base path, a loader, an image name or a
    // loadable image, frame_ stays empty and the strip is shown bare.
    if (!frame_base.empty() && images) {
        const std::string frame_image =
            popcap::PopCapPropertyHolder(frame_base, popcap::common_property_manager_id).value("frame_image", "");
        if (std::shared_ptr<Sexy::Image> image = frame_image.empty() ? nullptr : images->load(frame_image)) {
            frame_ = std::make_shared<popcap::Tooltip>(frame_base, popcap::common_property_manager_id);
            frame_->set_border(image);
            // An empty control as large as the strip serves as the frame's content, so the frame
            // is laid out around the strip's size while the strip remains a child of the panel.
            frame_content_ = std::make_shared<popcap::Control>();
            frame_content_->set_dimensions(screens_.dimensions());
            frame_->set_content(frame_content_);
            // The frame is moved up and left by its own border so that its inside falls on the
            // strip: with a strip at (192, 164) and borders of 10, it goes to (182, 154). The
            // border image has to be set before these widths are read.
            frame_->set_position({screens_.position().x() - static_cast<int>(frame_->border_left()),
                                  screens_.position().y() - static_cast<int>(frame_->border_top())});
            add_child(frame_.get());
        }
    }
    const std::string background = path + "/background";
    std::vector<std::string> spots;
    split_list(spots, popcap::PopCapPropertyHolder(background, popcap::common_property_manager_id).value("spots", ""));
    for (const std::string& spot : spots) {
        // The kind is the spot's name without its number, while the full name selects its
        // properties, so several spots of one kind can be listed. Names of other kinds are
        // ignored.
        const std::string kind = strip_number_suffix(spot);
        if (kind == "text")
            background_.add_spot(
                gui::SpotsPanelTextSpot::create(background + "/" + spot, popcap::common_property_manager_id, fonts));
        else if (kind == "image")
            background_.add_spot(
                gui::SpotsPanelImageSpot::create(background + "/" + spot, popcap::common_property_manager_id, images));
    }
}

StartBonusControl::~StartBonusControl()
{
    // Both children were added by raw pointer, and the strip is a plain member, so they are
    // detached before the members are destroyed.
    if (frame_)
        frame_->remove_from_parent();
    screens_.remove_from_parent();
}

// Only the background spots are painted here; the strip and the frame are child controls with
// their own drawing.
void StartBonusControl::draw(Sexy::Graphics& g) { background_.draw_spots(g); }

} // namespace start_bonus

// --- the screen -----------------------------------------------------------------------------------

StartBonusScreen::StartBonusScreen(gui::GameScreenSystem& system, std::function<void()> start)
    : system_(system), start_(std::move(start)), dialogs_([this] { attach_dialog_control(); }, {}, {}, design_mode())
{
    // The whole layout, of which the screen shows its middle when narrower.
    const math::Dimensions2<int> screen = popcap::GuiHost::get().layout_size();
    control().set_dimensions(screen);
    logic::BaseGameSession* session = system.current_game_session();
    const std::weak_ptr<GameResources> resources = session ? session->resources() : nullptr;
    panel_ = std::make_shared<start_bonus::StartBonusControl>(base_path + "/control",
                                                              gui::GameResourcesImageLoader::create(resources),
                                                              gui::GameResourcesFontLoader::create(resources));
    panel_->set_dimensions(screen);
    control().add_child(panel_.get());
    start_button_ = make_menu_button(base_path + "/start_button", "root/buttons/@start_bonus_screen_start", resources,
                                     control(), start_holder_);
    start_button_->set_on_click([this] { start_bonus_game(); });
    exit_button_ = make_menu_button(base_path + "/exit_button", "root/buttons/@start_bonus_screen_back", resources,
                                    control(), exit_holder_);
    exit_button_->set_on_click([this] { close(); });
}

StartBonusScreen::~StartBonusScreen()
{
    // Dialogs go first, while the control they were attached to is still complete. The buttons and
    // the panel follow in the reverse order of their creation, each detached before its owner lets
    // go of it.
    dialogs_.clear();
    exit_button_->remove_from_parent();
    start_button_->remove_from_parent();
    panel_->remove_from_parent();
}

void StartBonusScreen::update()
{
    popcap::BasicScreen::update();
    // The dialogs count in seconds while the application reports milliseconds: a 16 ms frame is
    // passed on as 0.016.
    dialogs_.update(static_cast<float>(system_.app().frame_time_ms()) / 1000.0f);
}

void StartBonusScreen::start_bonus_game()
{
    // The lock is tested at each click, so an unlock that happens while the screen is open takes
    // effect without rebuilding it. When unlocked, the screen closes before the callback runs;
    // start_ is read from this object after close(), so the object has to outlive that call.
    if (bonus_game_unlocked()) {
        close();
        start_();
        return;
    }
    show_menu_hint(dialogs_, "root/start_bonus_screen/@bonus_game_locked");
}

void StartBonusScreen::attach_dialog_control()
{
    // There may be no current dialog, in which case nothing is attached. The control receives a
    // raw pointer, and ownership stays with dialogs_.
    if (const auto& dialog = dialogs_.current_dialog())
        control().add_child(dialog.get());
}

} // namespace tovak::popcap_game::kr_engine
