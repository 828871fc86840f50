/*
 * Plays one picture as a grid of frames, with a popcap::AnimationSpot doing the playing. The
 * properties and setters fill plain members and drop player_, and draw or hit_test calls
 * make_player when there is none, so a series of changes costs one rebuild. update advances an
 * existing player and never builds one. The player keeps its own position and alpha, which draw
 * copies from the spot each time.
 */
#include "game/gui/base/dialogs/DialogPageAnimationSpot.h"

#include "game/gui/base/dialogs/DialogResources.h"

#include "game/scripting/ImageUtilities.h"
#include "properties/Property.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Image.h"
#include "tovak/popcap/AnimationData.h"
#include "tovak/popcap/gui/ImageSpot.h"
#include "tovak/popcap/gui/PropertySpotHolder.h"

#include <algorithm>

namespace tovak::popcap_game::gui {

DialogPageAnimationSpot::DialogPageAnimationSpot(std::shared_ptr<DialogResources> resources, popcap::Control* owner,
                                                 const std::string& path, const std::string& manager_id)
    : resources_(std::move(resources))
{
    popcap::PropertySpotHolder& h = open_spot_holder(&rect_, owner, path, manager_id);
    read_die_on_page(h);
    common_resource_ = h.bool_value(
        "common_resource", false,
        std::make_shared<properties::PropertyValueUpdater<bool>>([this](bool v) { common_resource_ = v; }));
    read_deep_level(h);
    // Each setter called from here on drops a player that does not exist yet, so their order does
    // not matter; the first draw sees all the values together.
    set_image(h.value("image", "",
                      properties::make_property_value_updater([this](const std::string& name) { set_image(name); })));
    const math::Point2<int> at = h.position_value(
        "position", math::Point2<int>(0, 0),
        properties::make_point_updater([this](const math::Point2<int>& p) { set_position(p.x(), p.y()); }));
    set_position(at.x(), at.y());
    set_play_time(h.float_value(
        "play_time", 1.0f,
        std::make_shared<properties::PropertyValueUpdater<float>>([this](float v) { set_play_time(v); })));
    set_loop(h.bool_value("loop", false,
                          std::make_shared<properties::PropertyValueUpdater<bool>>([this](bool v) { set_loop(v); })));
    set_cols(h.int_value("cols", 1, properties::make_int_updater([this](int v) { set_cols(v); })));
    set_rows(h.int_value("rows", 1, properties::make_int_updater([this](int v) { set_rows(v); })));
}

DialogPageAnimationSpot::~DialogPageAnimationSpot() = default;

// Drops the player even when the name is unchanged, so setting the same picture again restarts the
// animation.
void DialogPageAnimationSpot::set_image(const std::string& name)
{
    image_name_ = name;
    player_.reset();
}

void DialogPageAnimationSpot::set_play_time(float seconds)
{
    play_time_ = seconds;
    player_.reset();
}

void DialogPageAnimationSpot::set_loop(bool loop)
{
    loop_ = loop;
    player_.reset();
}

void DialogPageAnimationSpot::set_cols(int columns)
{
    // The stored count is what make_player cuts the picture by, so the lower limit is applied
    // here, once, for the property and for direct callers alike.
    columns_ = std::max(columns, 1);
    player_.reset();
}

void DialogPageAnimationSpot::set_rows(int rows)
{
    rows_ = std::max(rows, 1);
    player_.reset();
}

// Builds the player from the current members and returns it without storing it; draw and hit_test
// put it in player_. While the picture cannot be had the result is null, so they ask again on
// their next call.
std::shared_ptr<popcap::AnimationSpot> DialogPageAnimationSpot::make_player()
{
    std::shared_ptr<Sexy::Image> picture = resources_ ? resources_->image(image_name_, common_resource_) : nullptr;
    if (!picture)
        return nullptr;
    // The spot's own grid: the shared picture is not changed, so another spot cutting it in other
    // cells keeps them.
    auto cells =
        std::make_shared<popcap::AnimationRegularData>(picture->GetWidth(), picture->GetHeight(), columns_, rows_);
    auto player = std::make_shared<popcap::AnimationSpot>();
    player->set_image(picture, cells);
    // The size of one cell, not of the picture, becomes the spot's "dimensions": a 200 by 100
    // picture with 4 columns and 2 rows gives "50; 50". It is written again at every build, since
    // the picture or the grid may have changed.
    const math::Dimensions2<int> cell = player->frame_size();
    spot_holder()
        .get_property("dimensions", "", {})
        ->set_value(std::to_string(cell.width()) + "; " + std::to_string(cell.height()));
    // Loop and play time go in before play(), so the run starts with them.
    player->set_loop(loop_);
    player->set_play_time(play_time_);
    player->play();
    return player;
}

void DialogPageAnimationSpot::update(float dt)
{
    DialogPageSpot::update(dt);
    // Without a player no time passes, so a spot that has not been drawn or hit yet still starts
    // at its first cell.
    if (player_)
        player_->update(dt);
}

void DialogPageAnimationSpot::draw(Sexy::Graphics& g)
{
    if (!player_)
        player_ = make_player();
    if (!player_)
        return;
    // Copied at every draw, because the spot can move or fade without the player being rebuilt.
    player_->set_position(position());
    player_->set_alpha(alpha());
    player_->draw(&g);
}

bool DialogPageAnimationSpot::hit_test(const math::Point2<int>& p)
{
    if (!player_)
        player_ = make_player();
    if (!player_)
        return false;
    // Changes the point from the spot's coordinates to the picture's: a point at (130, 75) on a
    // spot at (100, 50) tests pixel (30, 25).
    return popcap::image_hit_test(player_->image().get(), {p.x() - position().x(), p.y() - position().y()});
}

} // namespace tovak::popcap_game::gui
