/*
 * Drives the balloon from update(): a countdown fades and then removes the picture, and a pending
 * request starts a showing once nothing is on screen. show() reuses the picture in image_ and
 * calls render() only when there is none, which is why property updaters reset image_ instead of
 * drawing at once. The renderable is shared with the game screen through a dispatched action, so
 * it is ended with kill() before the pointer is dropped.
 */
#include "game/play/hints/BaloonHint.h"

#include "game/engine/util/TextImages.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"
#include "game/render/AlphaImageRenderableController.h"
#include "game/render/ImageRenderable.h"

#include "properties/PropertyValueUpdater.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Static.h"
#include "tovak/popcap/gui/Tooltip.h"

namespace tovak::popcap_game::kr_engine {

namespace {

const Sexy::Color white(255, 255, 255, 255);

// The game's session; the current one for a balloon made before its game had an owner.
logic::BaseGameSession* session_of(logic::BaseGame* game)
{
    // A game that exists but has no session yet takes the fallback too.
    if (logic::BaseGameSession* session = game ? game->session() : nullptr)
        return session;
    return logic::current_game_session();
}

} // namespace

BaloonHint::BaloonHint(logic::BaseGame* game, const std::string& path)
    : game_(game), common_(path, popcap::common_property_manager_id), lang_(path, popcap::lang_property_manager_id)
{
    using properties::make_property_value_updater;
    // An edit changes only the stored display time. A balloon already on screen keeps its own
    // countdown, and the next showing copies the new value.
    display_time_ = common_.float_value(
        "time_to_hint_remove", 20.0f,
        std::make_shared<properties::PropertyValueUpdater<float>>([this](float v) { display_time_ = v; }));
    remaining_time_ = display_time_;
    tooltip_base_ = common_.value("tooltip_base", "", make_property_value_updater([this](const std::string& v) {
                                      tooltip_base_ = v;
                                      image_.reset();
                                  }));
    font_ = common_.value("font", "", make_property_value_updater([this](const std::string& v) { font_ = v; }));
    // The updater receives the value as text, so the colour is read again through color_value() to
    // get it parsed, with the same default.
    color_ = common_.color_value("color", white, make_property_value_updater([this](const std::string&) {
                                     color_ = common_.color_value("color", white);
                                     image_.reset();
                                 }));
    text_key_ = common_.value("text_key", "", make_property_value_updater([this](const std::string& v) {
                                  text_key_ = v;
                                  image_.reset();
                              }));
    width_ = common_.int_value("width", 1024, properties::make_int_updater([this](int v) {
                                   width_ = v;
                                   image_.reset();
                               }));
    position_ = common_.position_value("position", math::Point2<int>(0, 0));
}

BaloonHint::~BaloonHint()
{
    // The screen was handed this renderable too, so releasing the pointer alone need not end it.
    if (renderable_)
        renderable_->kill();
}

void BaloonHint::update(float dt)
{
    if (renderable_) {
        remaining_time_ -= dt;
        if (remaining_time_ <= 0) {
            renderable_->kill();
            // Clearing the pointer here lets a pending request start the next showing further down
            // in the same update.
            renderable_.reset();
        } else if (!fading_ && remaining_time_ <= fade_time) {
            // The flag keeps later updates from adding a second fade. After hide_soon() sets 0.5,
            // an update of 0.1 leaves 0.4, so the fade runs for 0.4 seconds from whatever alpha
            // the picture has now.
            fading_ = true;
            controllers_.add(std::make_shared<AlphaImageRenderableController>(renderable_, renderable_->alpha(), 0.0f,
                                                                              remaining_time_));
        }
    }
    if (!renderable_ && show_requested_) {
        remaining_time_ = display_time_;
        // Cleared before show(), so a showing that finds nothing to draw is not tried again on
        // every update.
        show_requested_ = false;
        // Without this reset the new balloon would count as fading already and get no fade-out.
        fading_ = false;
        show();
    }
    controllers_.update(dt);
}

void BaloonHint::show()
{
    if (!image_)
        render();
    // render() leaves no picture when there is no frame node or the laid-out size is empty.
    if (!image_)
        return;
    // update() gets here only with nothing shown, but a direct call to show() may have to replace
    // a balloon.
    if (renderable_)
        renderable_->kill();
    renderable_ = std::make_shared<ImageRenderable>(image_, 0);
    renderable_->set_position(math::Point2<float>(float(position_.x()), float(position_.y())));
    // Set before the dispatch, so the picture does not appear at full strength ahead of its
    // fade-in.
    renderable_->set_alpha(0.0f);
    if (logic::BaseGameSession* session = session_of(game_))
        session->actions_dispatcher().dispatch(RenderableAction(renderable_, 1, 0));
    controllers_.add(std::make_shared<AlphaImageRenderableController>(renderable_, 0.0f, 1.0f, fade_time));
}

void BaloonHint::render()
{
    // Dropped first, so each early return below leaves no picture instead of an old one.
    image_.reset();
    if (tooltip_base_.empty())
        return;
    logic::BaseGameSession* session = session_of(game_);
    const TextImageResources resources = text_image_resources(session ? session->resources() : nullptr);
    auto tooltip = std::make_shared<popcap::Tooltip>(tooltip_base_, popcap::common_property_manager_id);
    popcap::PopCapPropertyHolder frame(tooltip_base_, popcap::common_property_manager_id);
    const std::string frame_id = frame.value("frame_image", "");
    tooltip->set_border(resources.image && !frame_id.empty() ? resources.image(frame_id) : nullptr);
    auto text = std::make_shared<popcap::StaticText>();
    text->spot().set_horizontal_alignment(1); // centred both ways
    text->spot().set_vertical_alignment(1);
    text->set_dimensions({width_, 0});
    if (resources.font && !font_.empty())
        text->set_font(resources.font(font_));
    text->set_color(color_);
    text->set_text(resources.skin_text ? resources.skin_text(text_key_) : std::wstring());
    // Comes after the width, font and text are set, since the fitted size depends on them.
    text->fit_to_text();
    tooltip->set_content(text);
    tooltip->update_layout();
    // The size is valid only after the layout has taken in the fitted text.
    const math::Dimensions2<int> size = tooltip->dimensions();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    image_ = std::make_shared<Sexy::MemoryImage>(size.width(), size.height());
    // Zero means alpha 0 in each pixel, so what the tooltip does not cover stays transparent. A
    // 200 by 80 balloon clears 16000 pixels.
    std::fill(image_->GetBits(), image_->GetBits() + size.width() * size.height(), 0u);
    // The pixels were written directly, so the image has to be told that they changed.
    image_->BitsChanged();
    Sexy::Graphics g(image_.get());
    tooltip->draw_to(g, 0, 0);
}

} // namespace tovak::popcap_game::kr_engine
