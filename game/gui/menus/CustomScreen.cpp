/*
 * Turns a property node into a screen and keeps it in step with later edits. The constructor reads
 * each value through a holder and passes it to a setter, and registers an updater that calls the
 * same setter, so first build and edit share one path. Pictures go from set_renderables through
 * set_back_spot_resource to place, and the screen itself updates and draws them. Buttons are
 * children of the root control instead, and have to be detached before they are destroyed.
 */
#include "game/gui/menus/CustomScreen.h"

#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/PropButtonsWithSpots.h"
#include "game/render/Animation3DRenderable.h"
#include "game/render/ImageRenderable.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/SplitList.h"

namespace tovak::popcap_game::kr_engine {

namespace {} // namespace

// The three holders are declared after the lists they feed, so they are destroyed before them. For
// a path "root/gui/x" the list of buttons is the value "buttons" of "root/gui/x/buttons", and a
// button "a" has its own node "root/gui/x/buttons/a".
CustomScreen::CustomScreen(gui::GameScreenSystem& system, const std::string& path)
    : BaseKRScreen(system, ""), path_(path),
      screen_holder_(std::make_shared<popcap::PopCapPropertyHolder>(path, popcap::common_property_manager_id)),
      renderables_holder_(
          std::make_shared<popcap::PopCapPropertyHolder>(path + "/renderables", popcap::common_property_manager_id)),
      buttons_holder_(
          std::make_shared<popcap::PopCapPropertyHolder>(path + "/buttons", popcap::common_property_manager_id))
{
    control().set_dimensions(screen_holder_->dimensions_value(
        "dimensions", math::Dimensions2<int>(640, 480),
        properties::make_dimensions_updater([this](const math::Dimensions2<int>& d) { control().set_dimensions(d); })));
    set_renderables(renderables_holder_->value(
        "renderables", "",
        properties::make_property_value_updater([this](const std::string& v) { set_renderables(v); })));
    set_buttons(buttons_holder_->value(
        "buttons", "", properties::make_property_value_updater([this](const std::string& v) { set_buttons(v); })));
}

CustomScreen::~CustomScreen()
{
    // The root control was given raw pointers, so the buttons leave it before buttons_ releases
    // them.
    for (auto& b : buttons_)
        b->button()->remove_from_parent();
}

void CustomScreen::set_renderables(const std::string& list)
{
    // Drops the old spots with their holders. Updaters of those spots hold weak pointers and find
    // nothing to change from here on.
    back_spots_.clear();
    std::vector<std::string> names;
    split_list(names, list);
    for (const std::string& name : names) {
        auto spot = std::make_shared<BackSpot>();
        spot->holder = std::make_shared<popcap::PopCapPropertyHolder>(path_ + "/renderables/" + name,
                                                                      popcap::common_property_manager_id);
        // The spot owns the holder and the holder is given the updaters, so a strong pointer in
        // them could form a cycle that keeps the spot alive.
        const std::weak_ptr<BackSpot> weak = spot;
        // Read before the resource, because setting the resource ends by placing the picture at
        // this position.
        spot->position = spot->holder->position_value(
            "position", math::Point2<int>(0, 0), properties::make_point_updater([weak](const math::Point2<int>& p) {
                if (const std::shared_ptr<BackSpot> s = weak.lock()) {
                    s->position = p;
                    place(*s);
                }
            }));
        set_back_spot_resource(
            *spot, spot->holder->value("resource_id", "",
                                       properties::make_property_value_updater([this, weak](const std::string& id) {
                                           if (const std::shared_ptr<BackSpot> s = weak.lock())
                                               set_back_spot_resource(*s, id);
                                       })));
        back_spots_.push_back(std::move(spot));
    }
}

void CustomScreen::set_back_spot_resource(BackSpot& spot, const std::string& id)
{
    // Cleared first, so an empty id, an unknown one or absent resources leave the spot without a
    // picture instead of with the old one. The spot stays in the list and can gain a picture by a
    // later edit.
    spot.renderable.reset();
    const std::shared_ptr<GameResources> resources = game_resources().lock();
    if (!resources || id.empty())
        return;
    // The image is tried first here, so an id that has both is shown as an image.
    if (std::shared_ptr<Sexy::Image> image = resources->image(id)) {
        spot.renderable = std::make_shared<ImageRenderable>(std::move(image), 0);
    } else if (std::shared_ptr<popcap::a3d::Animation> animation = resources->animation(id)) {
        auto player = std::make_shared<Animation3DRenderable>();
        player->set_animation(std::move(animation));
        player->set_time(0);
        spot.renderable = player;
    }
    place(spot);
}

// A spot without a picture passes through unchanged: a dynamic_cast of a null pointer gives null,
// and neither branch is taken.
void CustomScreen::place(BackSpot& spot)
{
    if (auto* image = dynamic_cast<ImageRenderable*>(spot.renderable.get()))
        image->set_position(spot.position);
    else if (auto* player = dynamic_cast<Animation3DRenderable*>(spot.renderable.get()))
        player->set_position(spot.position);
}

void CustomScreen::set_buttons(const std::string& list)
{
    // The same detaching as in the destructor, needed here because an edit of the list replaces
    // the buttons while the screen lives.
    for (auto& b : buttons_)
        b->button()->remove_from_parent();
    buttons_.clear();
    std::vector<std::string> names;
    split_list(names, list);
    for (const std::string& name : names) {
        auto button =
            std::make_unique<PropButtonsWithSpots>(path_ + "/buttons/" + name, popcap::common_property_manager_id);
        // The name is copied, as the loop's string is gone by the time of a click. on_button is
        // pure virtual, and the constructor reaches this line too: it may only be registered here,
        // not called.
        button->button()->set_on_click([this, name] { on_button(name); });
        control().add_child(button->button().get());
        buttons_.push_back(std::move(button));
    }
}

void CustomScreen::update()
{
    BaseKRScreen::update();
    const float seconds = game_screen_system().frame_seconds();
    for (const std::shared_ptr<BackSpot>& spot : back_spots_)
        if (spot->renderable)
            spot->renderable->update(seconds);
}

void CustomScreen::draw(Sexy::Graphics& g)
{
    // Spots without a picture are skipped, and a later name in the list is painted over an earlier
    // one.
    for (const std::shared_ptr<BackSpot>& spot : back_spots_)
        if (spot->renderable && spot->renderable->is_visible())
            spot->renderable->draw(g);
}

} // namespace tovak::popcap_game::kr_engine
