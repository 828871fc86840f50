/*
 * Draws the in-game interface panel and carries out the actions that show and hide it. Setting a
 * game rebuilds the menu button, the picture spots and the connection to the game's actions, all
 * read from nodes of the common property tree. A show or hide action replaces a running slide,
 * changes the counter of control layer 1 and updates the game's interface balance. The next
 * rebuild sends that balance again as layer actions, so the panel returns to the same state.
 */
#include "game/gui/engine/InterfaceControl.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/objects/SettingsReaders.h"
#include "game/engine/util/EngineNames.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/gui/base/PropButtonsWithSpots.h"
#include "game/gui/base/TextButtonSpot.h"
#include "game/gui/engine/InterfaceEffects.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"

#include "app/ScreenCapture.h"
#include "media/ImageDrawing.h"
#include "media/RTImage.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/ValueText.h"
#include "properties/ValueUpdater.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/SplitList.h"
#include "sexy/Image.h"
#include "tovak/Math.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Static.h"
#include "tovak/popcap/gui/Tooltip.h"

#include <climits>
#include <cstdint>

namespace tovak::popcap_game::kr_engine {

namespace {

const std::string interface_path = "root/gui/interface";
// Built from the constant before it. Constants in one file are initialised in the order they are
// written, so the two must not change places.
const std::string menu_path = interface_path + "/menu";

// On a wide screen the key "background" becomes "background_wide", and its offset key changes in
// the same way.
std::string screen_shape_suffix() { return is_wide_screen() ? "_wide" : ""; }

void fire(const logic::BaseGame* game, const logic::BaseAction& action)
{
    // A null game or one outside a session gets no action, so callers need no test of their own.
    if (game && game->session())
        game->actions_dispatcher().dispatch(action);
}

// The picture of the id in the resources of the running session's game.
std::shared_ptr<Sexy::Image> current_game_image(const std::string& id)
{
    const logic::BaseGameSession* session = logic::current_game_session();
    // An empty id or a missing session or game gives null, which draw takes as a spot without a
    // picture.
    if (id.empty() || !session || !session->game())
        return nullptr;
    const std::shared_ptr<GameResources> resources = resources_of_game(*session->game());
    return resources ? resources->image(id) : nullptr;
}

// The weak pointer does not keep the session's resources alive, and it is empty when no session
// runs.
std::weak_ptr<GameResources> session_resources()
{
    const logic::BaseGameSession* session = logic::current_game_session();
    return session ? session->resources() : nullptr;
}

// Turns the button's node into a 3-D animation button: its spot list becomes "animation", and the
// per-state animations the node names ("animation_normal" ... "animation_disabled") become the
// states of that spot's node ("/animation": "normal_animation" ...), where the spot reads them.
void make_animation_button_spots(popcap::PopCapPropertyHolder& holder)
{
    if (!holder.properties())
        return;
    holder.get_property("spots", "animation", {}); // the list is declared when the node lacks it
    upgrade_animation_spot_keys(holder);
}

// Whether a picture of the size drawn at the corner stays far enough inside the int range.
bool fits(const math::Point2<int>& corner, int width, int height) { return gui::fits_drawing(corner, {width, height}); }

} // namespace

BaseInterfaceControl::BaseInterfaceControl() = default;
BaseInterfaceControl::~BaseInterfaceControl() = default;

void BaseInterfaceControl::set_game(logic::BaseGame* game)
{
    // The rebuild runs even when the same game is set again, which renews the button, the spots
    // and the action connection. Null is allowed and takes them down.
    game_ = game;
    rebuild();
}

InterfaceControl::InterfaceControl() : holder_(interface_path, popcap::common_property_manager_id)
{
    // The screen shape is read once, at construction; the keys chosen here stay the same for the
    // life of the panel.
    const std::string suffix = screen_shape_suffix();
    background_ = holder_.value("background" + suffix, "", properties::make_value_updater(&background_));
    background_offset_ = holder_.position_value(
        "background_offset" + suffix, math::Point2<int>(0, 0),
        properties::make_point_updater([this](const math::Point2<int>& p) { background_offset_ = p; }));
}

InterfaceControl::~InterfaceControl()
{
    // The connection and the holders call back into the panel; they go first.
    actions_.reset();
    spots_holder_.reset();
    spots_.clear();
}

void InterfaceControl::rebuild()
{
    set_enabled(true);
    // The background belongs to a game's resources, so it is dropped here and looked up again by
    // the first draw with the new game.
    background_image_.reset();
    logic::BaseGame* game = this->game();
    if (!game) {
        // With no game, the button, the nodes and the action connection go, so no action of a
        // former game reaches the panel any more.
        spots_holder_.reset();
        menu_button_.reset();
        menu_button_spots_.reset();
        actions_.reset();
        return;
    }
    set_visibility_effect(nullptr);

    menu_button_ = make_menu_button();
    if (menu_button_) {
        // The handler asks for the game when the click happens and keeps no pointer to the present
        // one, so a click after a change goes to the game set then.
        if (auto* button = dynamic_cast<popcap::BasicButton*>(menu_button_.get()))
            button->set_on_click([this] { fire(this->game(), logic::BaseAction(ids::want_game_menu)); });
        add_panel_child(menu_button_.get());
        popcap::Tooltip::register_border_link_properties(menu_button_.get(), menu_path,
                                                         popcap::common_property_manager_id);
    }

    spots_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(interface_path + "/background_spots",
                                                                   popcap::common_property_manager_id);
    // The list reaches set_spots through the updater, so changing it in the node replaces all
    // spots. The holder is a member because the updater has to stay connected after this method
    // returns.
    spots_holder_->value("spots", "",
                         std::make_shared<properties::PropertyValueUpdater<const std::string&>>(
                             [this](const std::string& list) { set_spots(list); }));
    if (properties::SelecterRegistry* registry = properties::selecter_registry();
        registry && spots_holder_->properties())
        properties::register_value_selecter(*registry, spots_holder_->path().str(), "spots",
                                            properties::make_strings_selecter("image"));

    // The connection is dropped even when the game has no session, so none to an earlier
    // dispatcher remains.
    actions_.reset();
    if (game->session()) {
        actions_ = std::make_shared<logic::PacketActionRegistrator>(&game->actions_dispatcher());
        actions_->add(logic::actions::custom_action(), [this](const logic::BaseAction& a) { on_custom_action(a); });
    }

    // The in-game screen has just emptied its show counters: bring layer 1's to the game's balance.
    if (const auto* ferrowick = dynamic_cast<const Ferrowick3Game*>(game)) {
        const int32_t balance = ferrowick->interface_balance();
        // A balance of 3 sends three show actions, -2 sends two hide actions and 0 sends none.
        // Counting in 64 bits lets even the smallest 32-bit balance be negated without overflow.
        for (int64_t i = 0; i < (balance < 0 ? -int64_t(balance) : int64_t(balance)); ++i)
            fire(game, ControlLayerAction(ids::show_control_layer, 1, balance > 0));
    }
}

void InterfaceControl::set_spots(const std::string& list)
{
    spots_.clear();
    std::vector<std::string> names;
    split_list(names, list);
    // Without a holder the path is put together from the same parts that rebuild uses.
    const std::string base = spots_holder_ ? spots_holder_->path().str() : interface_path + "/background_spots";
    properties::SelecterRegistry* registry = properties::selecter_registry();
    for (const std::string& name : names) {
        // Only names that are "image" apart from a number suffix make a spot, and others are
        // skipped. The full name, number included, selects the node, so each spot has settings of
        // its own.
        if (strip_number_suffix(name) != "image")
            continue;
        auto spot = std::make_shared<Spot>();
        spot->holder =
            std::make_shared<popcap::PopCapPropertyHolder>(base + "/" + name, popcap::common_property_manager_id);
        // The spot owns its holder, so the updaters never outlive the spot.
        Spot* s = spot.get();
        popcap::PopCapPropertyHolder& h = *spot->holder;
        // The picture is looked up when the id is set, not when it is drawn. The lookup uses the
        // game of the running session, which need not be the panel's own pointer.
        h.value("image", "",
                std::make_shared<properties::PropertyValueUpdater<const std::string&>>(
                    [s](const std::string& id) { s->image = current_game_image(id); }));
        s->offset =
            h.position_value("offset", math::Point2<int>(0, 0),
                             properties::make_point_updater([s](const math::Point2<int>& p) { s->offset = p; }));
        // Any text other than "right" means left, and below any text other than "bottom" means
        // top, so a misspelt side falls back to the default corner.
        h.value("h_side", "left",
                std::make_shared<properties::PropertyValueUpdater<const std::string&>>(
                    [s](const std::string& side) { s->h_side = side == "right" ? 1 : 0; }));
        h.value("v_side", "top",
                std::make_shared<properties::PropertyValueUpdater<const std::string&>>(
                    [s](const std::string& side) { s->v_side = side == "bottom" ? 1 : 0; }));
        if (registry && h.properties()) {
            const std::string path = h.path().str();
            properties::register_value_selecter(*registry, path, "h_side",
                                                properties::make_strings_selecter("left; right"));
            properties::register_value_selecter(*registry, path, "v_side",
                                                properties::make_strings_selecter("top; bottom"));
        }
        spots_.push_back(std::move(spot));
    }
}

std::shared_ptr<popcap::Control> InterfaceControl::make_menu_button()
{
    menu_button_spots_ = std::make_shared<PropButtonsWithSpots>(menu_path, popcap::common_property_manager_id);
    const std::shared_ptr<gui::ButtonWithSpots>& button = menu_button_spots_->button();
    button->use_manual_finger_cursor();
    button->set_sound(button_sound_id("game_menu"));
    popcap::PropertyControlHolder* node = menu_button_spots_->property_holder();
    // The node must have the property and it must be true. A node without it takes the ordinary
    // button of picture and text.
    if (holder_.properties() && holder_.properties()->find_property("a3d_menu_button") &&
        holder_.bool_value("a3d_menu_button", false)) {
        if (node)
            make_animation_button_spots(*node);
        // This variant takes its spots from the node's list, so it returns before the picture and
        // text spots are added.
        return button;
    }
    const std::weak_ptr<GameResources> resources = session_resources();
    // The templates are registered for the two paths before the spots that read those paths are
    // created.
    popcap::register_property_view(menu_path + "/back", popcap::common_property_manager_id,
                                   "root/templates/gui/button/image");
    popcap::register_property_view(menu_path + "/text", popcap::common_property_manager_id,
                                   "root/templates/gui/button/text");
    button->add_spot(gui::ImageButtonSpot::create(menu_path + "/back", popcap::common_property_manager_id,
                                                  gui::GameResourcesImageLoader::create(resources)),
                     0);
    button->add_spot(gui::TextButtonSpot::create(menu_path + "/text", popcap::common_property_manager_id,
                                                 gui::GameResourcesFontLoader::create(resources)),
                     0);
    // In design mode the size covered by the spots is written back to the node, which is possible
    // only once the spots have been added. Spots from (10, 20) to (110, 60) give 100 by 40.
    if (design_mode() && node && node->properties()) {
        const math::Point2<int> from = button->spots_position(), to = button->spots_end_position();
        // The differences are taken in 64 bits, because two corners far apart can exceed the int
        // range. An empty, reversed or too large extent writes nothing.
        const int64_t width = int64_t(to.x()) - from.x(), height = int64_t(to.y()) - from.y();
        if (width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX) {
            const std::string text = properties::pair_text(int32_t(width), int32_t(height));
            if (auto dimensions = node->properties()->find_property("dimensions"))
                dimensions->set_value(text);
            else
                node->dimensions_value("dimensions", {int(width), int(height)});
        }
    }
    return button;
}

void InterfaceControl::add_panel_child(popcap::Control* control) { add_child(control); }

std::shared_ptr<popcap::ControlVisibilityChangeEffect> InterfaceControl::make_show_hide_effect()
{
    // The node is read anew for each slide, so a changed distance or speed counts from the next
    // one. No updaters are attached, and the holder can end with this method.
    popcap::PopCapPropertyHolder node(interface_path, popcap::common_property_manager_id);
    const float distance = static_cast<float>(node.int_value("show_hide_distance", 768));
    const float pps = static_cast<float>(node.int_value("show_hide_pps", 1024));
    // The choice comes from on_top_effect_, which on_custom_action stores just before it calls
    // this method.
    if (!on_top_effect_)
        return std::make_shared<ImageShowHideInterfaceEffect>(pps, distance);
    auto picture = std::make_shared<popcap::StaticImage>();
    // The picture shows the whole parent layer, not just this panel, as it stands before the
    // slide. Without a parent it stays without an image.
    if (popcap::Control* layer = parent())
        picture->set_image(popcap::capture_control(*layer->widget()));
    // The action carries a plain pointer, while the effect made next takes over the shared one.
    // The action must be sent first, because the move leaves the local pointer empty.
    fire(game(), AttachControlAction(picture.get(), 3, INT_MAX));
    return std::make_shared<ControlShowHideInterfaceEffect>(pps, distance, std::move(picture));
}

math::Point2<int> InterfaceControl::spot_corner(const Spot& spot, int window_width, int window_height,
                                                const math::Point2<int>& screen_offset)
{
    // A spot without a picture counts as 0 by 0, so its corner can still be calculated.
    const int width = spot.image ? spot.image->mWidth : 0;
    const int height = spot.image ? spot.image->mHeight : 0;
    // From the right side the offset is the gap to the window's edge. In a window 1024 wide with
    // no screen offset, a picture 100 wide and an offset of 10 give 1024 - 10 - 100 = 914; from
    // the left side the same offset gives 10.
    const int64_t x = spot.h_side == 0 ? int64_t(spot.offset.x()) + screen_offset.x()
                                       : int64_t(window_width) + screen_offset.x() - spot.offset.x() - width;
    const int64_t y = spot.v_side == 0 ? int64_t(spot.offset.y()) + screen_offset.y()
                                       : int64_t(window_height) + screen_offset.y() - spot.offset.y() - height;
    // The sums are made in 64 bits and clamped only here, so extreme offsets cannot wrap round to
    // a place inside the window. The caller still tests the result before drawing.
    return {math::saturate_to_int(x), math::saturate_to_int(y)};
}

void InterfaceControl::draw(Sexy::Graphics& g)
{
    // The background is fetched by the first draw after a rebuild and then kept. If the lookup
    // gives null, the next draw tries again.
    if (!background_image_ && !background_.empty() && game())
        if (const std::shared_ptr<GameResources> resources = resources_of_game(*game()))
            background_image_ = resources->image(background_);
    if (background_image_ && fits(background_offset_, background_image_->mWidth, background_image_->mHeight))
        popcap::draw_image(background_image_.get(), &g, background_offset_.x(), background_offset_.y());
    const popcap::GuiHost& host = popcap::GuiHost::get();
    // The screen offset moves the spots only; the background is drawn at its own offset.
    const math::Point2<int> offset = host.screen_offset();
    for (const std::shared_ptr<Spot>& spot : spots_) {
        Sexy::Image* image = spot->image.get();
        if (!image)
            continue;
        const math::Point2<int> at = spot_corner(*spot, host.width(), host.height(), offset);
        if (fits(at, image->mWidth, image->mHeight))
            popcap::draw_image(image, &g, at.x(), at.y());
    }
}

void InterfaceControl::on_custom_action(const logic::BaseAction& action)
{
    // The cast is unchecked. It is valid because rebuild connects this handler to the custom
    // action alone.
    const auto& record = static_cast<const logic::CustomActionEvent&>(action).properties;
    const std::string name = record.name.c_str();
    // Custom actions with other names also arrive here and are left alone.
    const bool show = name == "show_interface";
    if (!show && name != "hide_interface")
        return;
    bool instantly = false;
    // If reading "instantly" fails, the action ends before anything changes, the layer counter and
    // the balance included. The result for "on_top_effect" is not looked at, so there the default
    // of false serves.
    if (!record.get_bool(BasicStrDup("instantly"), instantly))
        return;
    if (popcap::Control* layer = parent()) {
        // A running slide ends first, its change made at once.
        if (const std::shared_ptr<popcap::ControlVisibilityChangeEffect> running = layer->visibility_effect()) {
            // Both states are read while the effect is still on the layer, and the shared pointer
            // keeps the effect alive after it is taken off.
            const bool unfinished = running->is_running();
            const bool was_showing = running->showing;
            layer->set_visibility_effect(nullptr);
            // A slide cut short puts the layer where it was heading: visible if it was showing,
            // hidden otherwise. The next slide then starts from a settled state.
            if (unfinished)
                layer->set_visible(was_showing);
        }
        if (!instantly) {
            bool on_top = false;
            record.get_bool(BasicStrDup("on_top_effect"), on_top);
            on_top_effect_ = on_top;
            // The effect is set before the layer action below, so that it is in place when the
            // visibility changes. An instant change gets no new effect.
            layer->set_visibility_effect(make_show_hide_effect());
        }
    }
    fire(game(), ControlLayerAction(ids::show_control_layer, 1, show));
    // The balance records what was sent to the layer. From 0, two hides and one show leave -1, and
    // the next rebuild sends one hide action.
    if (auto* ferrowick = dynamic_cast<Ferrowick3Game*>(game())) {
        if (show)
            ferrowick->increment_interface_balance();
        else
            ferrowick->decrement_interface_balance();
    }
}

} // namespace tovak::popcap_game::kr_engine
