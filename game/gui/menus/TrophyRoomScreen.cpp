/*
 * Runs the trophy room: a screen that pauses the game system and, once its resources are ready,
 * builds one control with the background, the trophies and a hover tooltip. The control reads
 * layer positions and images once into items sorted by depth. After that, pointer moves choose the
 * hovered trophy and update advances the reveal clocks, and draw shows the result of both. Drawing
 * and hit testing use the same mapping from design to window coordinates, rebuilt before each use.
 * What the player has earned is asked for again through a callback instead of being stored. A
 * static object registers the function that makes the screen.
 */
#include "game/gui/menus/TrophyRoomScreen.h"

#include "game/gui/base/SpotsPanel.h"

#include "game/gui/menus/LoadingProgressRenderable.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/support/LayerPositions.h"
#include "game/engine/util/EngineNames.h"
#include "game/engine/util/Lookups.h"
#include "game/engine/util/WindowButtons.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/LoadingScreen.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/logic/User.h"

#include "app/App.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/ValueText.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "properties/popcap/RectanglePropertyHolder.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/MemoryImage.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/PropertySpotHolder.h"
#include "tovak/popcap/gui/ScreenControl.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/SkinAccess.h"
#include "tovak/popcap/gui/Static.h"
#include "tovak/popcap/gui/Tooltip.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

// Stands before tooltip_path, which is built from it: objects of one file are initialised in the
// order of their definitions.
const std::string room_path = "root/gui/trophy_room_screen";
const std::string tooltip_path = room_path + "/tooltip";
const std::string group_name = "trophy_room";

// A missing key or a text with fewer than two numbers gives (0, 0), so a layer without a position
// goes to the origin.
math::Point2<int> pair_of(const NamedProperties& layer, const char* key)
{
    std::string text;
    if (!layer.get_text(BasicStrDup(key), text))
        return {0, 0};
    const std::vector<int32_t> numbers = properties::int_list(text);
    return numbers.size() >= 2 ? math::Point2<int>(numbers[0], numbers[1]) : math::Point2<int>(0, 0);
}

// The updater holds a reference to the target, which must outlive whatever keeps the updater.
properties::PropertyValueUpdaterPtr text_updater(std::string& target)
{
    return properties::make_property_value_updater([&target](const std::string& v) { target = v; });
}

// The trophies of the game statistics of the session's current player.
const std::set<std::string>* session_trophies(const gui::GameScreenSystem& system)
{
    const logic::BaseGameSession* session = system.current_game_session();
    const std::shared_ptr<logic::User> user = session ? session->user() : nullptr;
    if (!user)
        return nullptr;
    // The returned pointer leads into the statistics object, and the local shared pointer to that
    // object ends with this call. Callers therefore fetch the set when they need it and do not
    // hold it between frames.
    auto stat = std::dynamic_pointer_cast<GameStatProfileObject>(find_game_stat(user->profile_objects()));
    return stat ? &stat->trophies() : nullptr;
}

} // namespace

// The screen

TrophyRoomScreen::TrophyRoomScreen(gui::GameScreenSystem& system, std::set<std::string> reveal_names)
    : BaseKRScreen(system, group_name), reveal_names_(std::move(reveal_names))
{
    // Matched by the resume in the destructor.
    system.pause();
}

TrophyRoomScreen::~TrophyRoomScreen()
{
    // Undoes the constructor's pause, except while the application is shutting down.
    if (!game_screen_system().app().mShutdown)
        game_screen_system().resume();
    if (exit_button_)
        exit_button_->remove_from_parent();
    // The parent was given the room as a raw pointer, so the room leaves the parent before it is
    // released here.
    if (room_)
        room_->remove_from_parent();
    exit_button_.reset();
    room_.reset();
}

std::shared_ptr<popcap::GrmLoadingScreen> TrophyRoomScreen::make_loading_screen()
{
    return std::make_shared<gui::LoadingScreen>(std::make_shared<LoadingProgressRenderable>(), group_name);
}

void TrophyRoomScreen::on_resources_ready()
{
    BaseKRScreen::on_resources_ready();
    if (room_)
        return; // built once
    // Stays in force until the function returns, so the room and the exit button are both built
    // inside the group.
    popcap::GroupScope group(group_name);
    popcap::App& app = game_screen_system().app();
    if (auto* root = dynamic_cast<popcap::ScreenControl*>(&control()))
        root->disable_fader();
    // The real window size is preferred; where it is 0, the logical size stands in. The room gets
    // the same dimensions as the screen's control, so it covers the window too.
    const int width = app.mWindowWidth > 0 ? app.mWindowWidth : app.mWidth;
    const int height = app.mWindowHeight > 0 ? app.mWindowHeight : app.mHeight;
    control().set_dimensions({width, height});
    room_ = std::make_shared<TrophyRoomControl>(*this, game_screen_system(), reveal_names_);
    room_->set_dimensions(control().dimensions());
    control().add_child(room_.get());
    exit_button_ = make_window_button(room_path + "/exit_button", "back", button_resources(), &control());
    // The button can be null; the exit zone inside the room is then still there to close the
    // screen.
    if (exit_button_)
        exit_button_->set_on_click([this] { on_escape_key(); });
}

std::shared_ptr<TrophyRoomScreen> make_trophy_room_screen(gui::GameScreenSystem& system,
                                                          const std::set<std::string>& reveal_names)
{
    return std::make_shared<TrophyRoomScreen>(system, reveal_names);
}

// The room

TrophyRoomScreen::TrophyRoomControl::TrophyRoomControl(TrophyRoomScreen& screen, gui::GameScreenSystem& system,
                                                       const std::set<std::string>& reveal)
    : TrophyRoomControl(&screen, system, reveal, gui::GameResourcesImageLoader::create(screen.game_resources()),
                        popcap::Skin::data_path("gui/trophy_room"), [&system] { return session_trophies(system); })
{}

// Does the real construction; the shorter constructor only supplies the usual sources. The screen
// may be null: closing then does nothing and the tooltip fonts get an empty resource pointer.
// Without an image loader there is neither a background nor any trophy.
TrophyRoomScreen::TrophyRoomControl::TrophyRoomControl(TrophyRoomScreen* screen, gui::GameScreenSystem& system,
                                                       const std::set<std::string>& reveal,
                                                       std::shared_ptr<popcap::ImageLoader> images,
                                                       std::string layers_folder, EarnedTrophies earned)
    : screen_(screen), system_(system), images_(std::move(images)), layers_folder_(std::move(layers_folder)),
      earned_(std::move(earned))
{
    tooltip_holder_ = std::make_unique<popcap::PopCapPropertyHolder>(tooltip_path, popcap::common_property_manager_id);
    // The returned values are dropped here, because the alignment members are written by the
    // updaters.
    tooltip_holder_->value("v_align", "bottom", text_updater(v_align_));
    tooltip_holder_->value("h_align", "center", text_updater(h_align_));
    // Fewer than two numbers in the text give a default point instead of a half-read offset.
    tooltip_holder_->value("offset", "0; 0", properties::make_property_value_updater([this](const std::string& v) {
                               const std::vector<int32_t> n = properties::int_list(v);
                               tooltip_offset_ = n.size() >= 2 ? math::Point2<int>(n[0], n[1]) : math::Point2<int>();
                           }));
    if (properties::SelecterRegistry* registry = properties::selecter_registry();
        registry && tooltip_holder_->properties()) {
        properties::register_alignment_selecters(*registry, tooltip_path, {"h_align"}, {"v_align"});
    }
    // The zone is kept by its updaters, so that a frame reads no property.
    active_zone_ = std::make_unique<popcap::RectanglePropertyHolder>(room_path + "/active_zone",
                                                                     popcap::common_property_manager_id);
    // The members' present values serve as the defaults for both properties.
    active_zone_->position_value(
        "position", zone_position_,
        properties::make_point_updater([this](const math::Point2<int>& p) { zone_position_ = p; }));
    active_zone_->dimensions_value(
        "dimensions", zone_dimensions_,
        properties::make_dimensions_updater([this](const math::Dimensions2<int>& d) { zone_dimensions_ = d; }));
    params_ = std::make_unique<popcap::PopCapPropertyHolder>(room_path + "/params", popcap::common_property_manager_id);
    // Has to be filled before build_room, which passes the set on to decide which levels of a
    // chain are listed.
    set_string_list(unstackable_, params_->value("unstackable_trophies", ""));
    // The default zone is a strip 1024 wide and 118 high starting at y = 650, so it ends at y =
    // 768.
    exit_holder_ = std::make_unique<popcap::PropertySpotHolder>(
        &exit_spot_, this, room_path + "/exit_rect", false, math::Point2<int>(0, 650),
        math::Dimensions2<int>(1024, 118), popcap::common_property_manager_id);
    popcap::PopCapPropertyHolder(room_path + "/exit_rect", popcap::common_property_manager_id)
        .value("exit_cursor_name", "down", text_updater(exit_cursor_));
    // build_room also needs layers_folder_ and earned_, which the initialiser list has already
    // set.
    if (images_) {
        background_ = images_->load("trophy_room/bg");
        build_room(*images_, reveal);
    }
    set_cursor("normal");
}

// The tooltip hangs on the room's parent, not on the room, so it has to be taken down explicitly.
TrophyRoomScreen::TrophyRoomControl::~TrophyRoomControl() { remove_tooltip(); }

// Works in two passes. The first gathers the layers of each trophy into one entry, whatever order
// the roles come in; the second copies the listed entries into items_ and sorts them. The choice
// of trophies is made only here, while draw checks again which of them are earned.
void TrophyRoomScreen::TrophyRoomControl::build_room(popcap::ImageLoader& images, const std::set<std::string>& reveal)
{
    LayerPositions layers;
    read_layer_positions(layers, layers_folder_, false);
    std::map<std::string, TrophyItem> entries;
    std::set<std::string> main_images;
    for (const auto& [name, layer] : layers) { // ascending names
        // The background is loaded separately by the constructor and is no trophy.
        if (name == "bg")
            continue;
        // A layer without a picture is skipped before an entry is made, so it cannot bring an
        // empty trophy into the list.
        std::shared_ptr<Sexy::Image> image = images.load("trophy_room/" + name);
        if (!image)
            continue;
        const TrophyLayer role = trophy_layer(name);
        // The layers cup_1, cup_1_mask and cup_1_phantom all meet in the entry cup_1, which the
        // first of them creates.
        TrophyItem& entry = entries[role.trophy];
        entry.name = role.trophy;
        const math::Point2<int> position = pair_of(layer, "position");
        int deep_level = 0;
        layer.get_int(BasicStrDup("deep_level"), deep_level);
        std::shared_ptr<SceneObjectRenderable> renderable;
        if (role.role == TrophyRole::main) {
            entry.deep_level = deep_level;
            // Zero starts the reveal clock; draw treats a negative time as no reveal.
            if (reveal.count(role.trophy))
                entry.reveal_time = 0;
            std::shared_ptr<Sexy::Image> shadow = images.load("trophy_room/" + shadows_path("", role.trophy));
            // Noted before the move below, which leaves the shadow pointer null.
            const bool has_shadow = shadow != nullptr;
            renderable =
                std::make_shared<SceneObjectRenderable>(std::move(image), std::move(shadow), nullptr, deep_level);
            if (has_shadow) {
                const math::Point2<int> offset = pair_of(layer, "shadow_offset");
                renderable->set_shadow_offset({offset.x(), offset.y()});
            }
            // Only trophies with a main picture count as an existing previous level when
            // listed_trophies hides later, unearned levels.
            main_images.insert(role.trophy);
        } else {
            renderable = std::make_shared<SceneObjectRenderable>(std::move(image), deep_level);
        }
        renderable->set_position(position);
        switch (role.role) {
        case TrophyRole::main: entry.main = renderable; break;
        // The plain name sorts before the same name with _decor, so the depth of the decor layer
        // replaces that of the main one.
        case TrophyRole::decor:
            entry.decor = renderable;
            entry.deep_level = deep_level;
            break;
        case TrophyRole::mask: entry.mask = renderable; break;
        case TrophyRole::select: entry.select = renderable; break;
        case TrophyRole::phantom: entry.phantom = renderable; break;
        }
    }
    items_.clear();
    // Without a known player the list stays empty and the room shows its background alone.
    const std::set<std::string>* trophies = earned_ ? earned_() : nullptr;
    if (!trophies)
        return;
    std::set<std::string> names;
    for (const auto& entry : entries)
        names.insert(entry.first);
    // The copies in items_ share their renderables with the entries, so nothing is loaded twice.
    for (const std::string& name : listed_trophies(
             names, main_images, [trophies](const std::string& n) { return trophies->count(n) != 0; }, unstackable_))
        items_.push_back(entries[name]);
    // Items of equal depth keep their name order. draw walks the vector forwards and trophy_at
    // backwards, so what is painted last is hit first.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const TrophyItem& a, const TrophyItem& b) { return a.deep_level < b.deep_level; });
}

// Answers only during draw, which sets earned_now_ and clears it again; at other times the result
// is false.
bool TrophyRoomScreen::TrophyRoomControl::earned(const std::string& name) const
{
    return earned_now_ && earned_now_->count(name) != 0;
}

popcap::EventInterest TrophyRoomScreen::TrophyRoomControl::wants_event(const popcap::events::Event& e)
{
    (void)e;
    return {true, false};
}

// A move updates the pointer, the exit zone flag, the hovered trophy and the tooltip, in that
// order. A press carries no position here: it relies on the flag left by the last move.
popcap::EventResult TrophyRoomScreen::TrophyRoomControl::process_event(const popcap::events::Event& e)
{
    if (e.handled()) // by another control: the press there is not one in the exit zone
        in_exit_zone_ = false;
    if (const auto* moved = dynamic_cast<const popcap::PositionEvent*>(&e)) {
        const math::Point2<int> at = moved->position();
        const math::Point2<int> origin = absolute_position();
        // From here on the pointer is relative to the room, as the exit zone and the hit test
        // expect. The right and bottom edges of the zone are outside it.
        pointer_ = {at.x() - origin.x(), at.y() - origin.y()};
        const popcap::SpotRect& exit = exit_rect();
        const bool in_exit = exit.left <= pointer_.x() && pointer_.x() < exit.right && exit.top <= pointer_.y() &&
                             pointer_.y() < exit.bottom;
        bool tooltip_is_new = false;
        if (!in_exit) {
            // The cursor is set only when the zone is entered or left, not on every move.
            if (in_exit_zone_) {
                in_exit_zone_ = false;
                set_cursor("normal");
            }
            const std::string name = trophy_at(pointer_);
            // Building a tooltip renders text into images, so it is done only when the hovered
            // name changes.
            if (name != hovered_) {
                hovered_ = name;
                if (!hovered_.empty()) {
                    remove_tooltip();
                    // With no picture the trophy still counts as hovered, and draw shows its
                    // select layer without a tooltip.
                    if (std::shared_ptr<Sexy::Image> picture = make_tooltip_image(hovered_)) {
                        tooltip_ = std::make_shared<popcap::StaticImage>();
                        tooltip_->set_image(picture);
                        tooltip_->set_dimensions({picture->GetWidth(), picture->GetHeight()});
                        if (parent())
                            parent()->add_child(tooltip_.get());
                        // A touch needs to know this: below, a mouse drags the tooltip along on
                        // each move, while a touch places it only once, when it has just been
                        // made.
                        tooltip_is_new = true;
                    }
                }
            }
        } else {
            // An empty name also makes the check after this branch remove the tooltip.
            hovered_.clear();
            if (!in_exit_zone_) {
                in_exit_zone_ = true;
                set_cursor(exit_cursor_);
            }
        }
        if (hovered_.empty())
            remove_tooltip();
        else if (tooltip_ && (!moved->is_touch() || tooltip_is_new))
            place_tooltip();
    } else if (dynamic_cast<const popcap::SelectPressEvent*>(&e) && in_exit_zone_) {
        close_screen();
    }
    return {};
}

void TrophyRoomScreen::TrophyRoomControl::close_screen()
{
    if (screen_)
        screen_->close();
}

// The reveal clocks stand still while the room is hidden, so a reveal is not used up unseen.
void TrophyRoomScreen::TrophyRoomControl::update(float seconds)
{
    if (!is_visible())
        return;
    for (TrophyItem& item : items_)
        item.reveal_time = advance_reveal(item.reveal_time, seconds);
}

TrophyRect TrophyRoomScreen::TrophyRoomControl::fit_rectangle() const
{
    const popcap::App& app = system_.app();
    const math::Point2<int>& p = zone_position_;
    const math::Dimensions2<int>& d = zone_dimensions_;
    // Turns position and size into corners: a zone at (100, 50) of 800 x 600 becomes 100, 50, 900,
    // 650.
    const TrophyRect zone{float(p.x()), float(p.y()), float(p.x() + d.width()), float(p.y() + d.height())};
    // The namespace is needed because this method has the same name and would hide the free
    // function.
    return kr_engine::fit_rectangle(zone, float(app.layout_width()), float(app.layout_height()), float(app.mWidth),
                                    float(app.mHeight));
}

// Builds the mapping from design to window coordinates, starting afresh each time so that a
// changed window size takes effect at the next draw or hit test.
void TrophyRoomScreen::TrophyRoomControl::prepare_transformation()
{
    transformation_.clear();
    const popcap::App& app = system_.app();
    const float full_w = float(app.layout_width()), full_h = float(app.layout_height());
    // Both sides have to differ for any step to be added; if either is equal, the list stays empty
    // and the room is drawn in design coordinates.
    if (app.layout_width() != app.mWidth && app.layout_height() != app.mHeight) {
        const math::Box2<float> full(0, 0, full_w, full_h);
        const TrophyRect fit = fit_rectangle();
        // The first step scales and shifts the design rectangle so that the active zone stays in
        // view.
        transformation_.push_back({full, math::Box2<float>::from_corners(fit.left, fit.top, fit.right, fit.bottom)});
        const int real_w = app.mWindowWidth > 0 ? app.mWindowWidth : app.mWidth;
        const int real_h = app.mWindowHeight > 0 ? app.mWindowHeight : app.mHeight;
        // The second step keeps the size and only centres the logical screen in the window: a
        // window 1280 wide around a screen 1024 wide shifts by 128.
        transformation_.push_back(
            {full, math::Box2<float>(float(real_w - app.mWidth) / 2, float(real_h - app.mHeight) / 2, full_w, full_h)});
    }
    mapping_ = Renderer::ZoomMapping(transformation_);
}

// Paints the background first, then the items in depth order. The background appears even when no
// player's trophies are known.
void TrophyRoomScreen::TrophyRoomControl::draw(Sexy::Graphics& g)
{
    prepare_transformation();
    if (background_) {
        const math::Point2<float> at = mapping_.forward(math::Point2<float>(0, 0));
        const math::Dimensions2<float> size =
            mapping_.forward(math::Dimensions2<float>(float(background_->GetWidth()), float(background_->GetHeight())));
        if (transformation_.empty())
            g.DrawImage(background_.get(), 0, 0);
        else
            g.DrawImage(background_.get(), int(std::lround(at.x())), int(std::lround(at.y())),
                        int(std::lround(size.width())), int(std::lround(size.height())));
    }
    // Fetched for each frame, so a trophy earned meanwhile changes its look without a rebuild.
    earned_now_ = earned_ ? earned_() : nullptr;
    if (!earned_now_)
        return;
    // The scope puts the mapping on the renderable for the length of this one draw.
    auto draw = [&](SceneObjectRenderable& r) {
        TransformationScope scope(r, mapping_);
        r.draw(g);
    };
    for (TrophyItem& item : items_) {
        // An item with a decor layer shows just that, earned or not, and trophy_at passes over it
        // as well.
        if (item.decor) {
            draw(*item.decor);
            continue;
        }
        const bool hovered = item.name == hovered_;
        if (earned(item.name)) {
            // Drawn before the main picture, so the highlight lies beneath the trophy.
            if (hovered && item.select)
                draw(*item.select);
            if (!item.main)
                continue;
            // After 0.75 of the 1.5 seconds the alpha is 0.5. The clock stops at 1.5, which leaves
            // the trophy fully opaque.
            if (item.reveal_time >= 0)
                item.main->set_alpha(item.reveal_time / trophy_reveal_seconds);
            // The phantom fades out by the amount the trophy fades in, so the two cross-fade in
            // place.
            if (item.main->alpha() < 1 && item.phantom) {
                item.phantom->set_alpha(1 - item.main->alpha());
                draw(*item.phantom);
            }
            draw(*item.main);
        } else if (hovered && item.select) {
            // For a trophy not yet earned the highlight replaces the phantom instead of joining
            // it.
            draw(*item.select);
        } else if (item.phantom) {
            draw(*item.phantom);
        }
    }
    // Dropped at the end of the frame, since the set belongs to the player's statistics and not to
    // the room.
    earned_now_ = nullptr;
}

// Returns the name of the topmost trophy under a point in room coordinates, or an empty string,
// which process_event reads as nothing hovered.
std::string TrophyRoomScreen::TrophyRoomControl::trophy_at(const math::Point2<int>& point)
{
    if (!earned_ || !earned_())
        return {};
    prepare_transformation();
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (!it->main || it->decor)
            continue;
        // A mask, where there is one, decides the shape instead of the visible picture. Earned
        // state is not checked, so trophies still to be won have tooltips too.
        SceneObjectRenderable& shape = it->mask ? *it->mask : *it->main;
        // With the mapping that draw uses, the point is tested against the trophy as it appears on
        // the screen.
        TransformationScope scope(shape, mapping_);
        if (shape.hit_test(point))
            return it->name;
    }
    return {};
}

// Renders in two stages: the texts go into a content image, then the frame with that content goes
// into the final picture. The panel and the tooltip are locals, so only the finished picture
// outlives the call. Null means there is nothing to show.
std::shared_ptr<Sexy::Image> TrophyRoomScreen::TrophyRoomControl::make_tooltip_image(const std::string& trophy)
{
    const std::string base = tooltip_holder_->value("tooltip_base", "");
    std::string frame;
    if (!base.empty())
        frame = popcap::PopCapPropertyHolder(base, popcap::common_property_manager_id).value("frame_image", "");
    popcap::Tooltip tooltip(base, popcap::common_property_manager_id);
    if (!frame.empty() && images_)
        if (std::shared_ptr<Sexy::Image> border = images_->load(frame))
            tooltip.set_border(border);

    // Stays empty when the room was built without a screen.
    std::weak_ptr<GameResources> resources;
    if (screen_)
        resources = screen_->game_resources();
    auto fonts = gui::GameResourcesFontLoader::create(resources);
    const popcap::SkinAccess& skin = popcap::SkinAccess::skin();
    gui::SpotsPanel panel;
    panel.add_spot(gui::SpotsPanelTextSpot::create(widen_utf8(skin.language_text("root/trophies/room/name/@" + trophy)),
                                                   tooltip_path + "/name", popcap::lang_property_manager_id, fonts));
    panel.add_spot(
        gui::SpotsPanelTextSpot::create(widen_utf8(skin.language_text("root/trophies/room/description/@" + trophy)),
                                        tooltip_path + "/description", popcap::lang_property_manager_id, fonts));
    // The last trophy has no next one to tell of: no text, no line.
    const std::string next_path = "root/trophies/room/next/@" + trophy;
    // The text is asked for only if it exists, so a missing one gives an empty string and no line.
    const std::string next = skin.has_language_text(next_path) ? skin.language_text(next_path) : std::string();
    const std::set<std::string>* trophies = earned_ ? earned_() : nullptr;
    // The hint about the next trophy appears only once this one is earned.
    if (!next.empty() && trophies && trophies->count(trophy))
        panel.add_spot(gui::SpotsPanelTextSpot::create(widen_utf8(next), tooltip_path + "/next",
                                                       popcap::lang_property_manager_id, fonts));

    const math::Point2<int> corner = panel.spots_position();
    // The pair is used as the far corner, not as a size: with a near corner of (10, 5) and a far
    // one of (210, 85), the image is 200 x 80.
    const auto [right, bottom] = panel.spots_dimensions();
    const int left = corner.x(), top = corner.y();
    if (right <= left || bottom <= top)
        return nullptr;
    auto content_image = std::make_shared<Sexy::MemoryImage>(right - left, bottom - top);
    {
        Sexy::Graphics g(content_image.get());
        // Moves the near corner of the texts to the image's origin; otherwise they would be drawn
        // off by that corner.
        panel.set_position({-left, -top});
        panel.draw_spots(g);
    }
    // Tells the image that its pixels were changed by the drawing above.
    content_image->BitsChanged();
    auto content = std::make_shared<popcap::StaticImage>();
    content->set_image(content_image);
    content->set_dimensions({right - left, bottom - top});
    tooltip.set_content(content);
    // The layout has to follow set_content, because the size read next depends on the content.
    tooltip.update_layout();
    const math::Dimensions2<int> size = tooltip.dimensions();
    if (size.width() <= 0 || size.height() <= 0)
        return nullptr;
    auto picture = std::make_shared<Sexy::MemoryImage>(size.width(), size.height());
    {
        Sexy::Graphics g(picture.get());
        tooltip.draw_to(g, 0, 0);
    }
    picture->BitsChanged();
    return picture;
}

// Aligns the tooltip to the pointer, then pushes it back onto the screen. A 200 x 80 tooltip at
// pointer (500, 300) with center, bottom and no offset goes to (400, 220).
void TrophyRoomScreen::TrophyRoomControl::place_tooltip()
{
    if (!tooltip_)
        return;
    const int w = tooltip_->dimensions().width(), h = tooltip_->dimensions().height();
    int x = pointer_.x() + tooltip_offset_.x(), y = pointer_.y() + tooltip_offset_.y();
    // Any other value leaves the left edge at the pointer; the vertical test below treats the top
    // edge the same way.
    if (h_align_ == "center")
        x -= w / 2;
    else if (h_align_ == "right")
        x -= w;
    if (v_align_ == "center")
        y -= h / 2;
    else if (v_align_ == "bottom")
        y -= h;
    const popcap::App& app = system_.app();
    const math::Point2<int> offset = app.screen_offset();
    // The right and bottom limits are applied last, so they win for a tooltip larger than the
    // screen. On a screen 1024 wide without offset, x = 950 with width 200 becomes 824.
    x = std::max(x, offset.x());
    y = std::max(y, offset.y());
    if (x + w > offset.x() + app.mWidth)
        x = offset.x() + app.mWidth - w;
    if (y + h > offset.y() + app.mHeight)
        y = offset.y() + app.mHeight - h;
    tooltip_->set_position({x, y});
}

void TrophyRoomScreen::TrophyRoomControl::remove_tooltip()
{
    if (!tooltip_)
        return;
    // Detached before the reset, because the parent holds only the raw pointer given to add_child.
    tooltip_->remove_from_parent();
    tooltip_.reset();
}

// The screen system answers "set_cursor" on the session's bus, also in the menus, where there is no
// game to ask.
void TrophyRoomScreen::TrophyRoomControl::set_cursor(const std::string& name)
{
    // The name is kept even when there is no session to send it to.
    cursor_ = name;
    if (logic::BaseGameSession* session = system_.current_game_session())
        session->actions_dispatcher().dispatch(SetCursorEvent(name));
}

namespace {

// The engine's application opens this room.
struct TrophyRoomMakerRegistration {
    TrophyRoomMakerRegistration()
    {
        // The lambda captures nothing, so it depends on no object that could end before it.
        set_trophy_room_screen_maker([](gui::GameScreenSystem& system, const std::set<std::string>& reveal) {
            return std::shared_ptr<screens::Screen>(make_trophy_room_screen(system, reveal));
        });
    }
    // An empty function takes the maker back when static objects are destroyed.
    ~TrophyRoomMakerRegistration() { set_trophy_room_screen_maker({}); }
};

// Constructing this object is what registers the room; no call from elsewhere in this file is
// needed.
TrophyRoomMakerRegistration trophy_room_maker_registration;

} // namespace

} // namespace tovak::popcap_game::kr_engine

// A constant at this level is private to its file by default; extern gives it a name the linker
// can see.
extern "C" const int velmora_game_gui_menus_trophy_room = 1;
