/*
 * Runs popups on the screen system: one picks, adds or deletes a player, another fades a picture
 * and closes itself. The player popup's slots follow the session's user list and are matched to it
 * at each update; pointer input sets the selected and hovered names, and the buttons for log-in
 * and deletion act on the selected one. Its child popups report back through on_input_enabled(),
 * which looks at which of them was open. The fader closes once its fade is done and it is on top,
 * whichever comes later.
 */
#include "game/gui/menus/MenuScreens.h"
#include "game/gui/menus/PlayerProfiles.h"

#include "game/engine/util/WindowButtons.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/MessageBoxScreen.h"
#include "game/logic/User.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/PropertySpotHolder.h"
#include "tovak/popcap/gui/Spot.h"
#include "tovak/popcap/gui/TextSpotProp.h"

#include "game/engine/effects/AlphaFaderImageRenderable.h"
#include "game/render/RenderLayers.h"
#include "sexy/SexyAppBase.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/ScreenControl.h"

#include "game/gui/base/GameScreenSystem.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"

#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/BasicButton.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/EditBox.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

// Null when there is no session or it is of another kind; the callers test for that.
KestrelRoadGameSession* engine_session(gui::GameScreenSystem& system)
{
    return dynamic_cast<KestrelRoadGameSession*>(system.current_game_session());
}

} // namespace

// --- the popups ------------------------------------------------------------------------------------

MenuPopupScreen::MenuPopupScreen() : close_button_(std::make_unique<popcap::BasicButton>())
{
    // The control gets a plain pointer; the popup stays the owner of its button.
    control().add_child(close_button_.get());
    close_button_->set_on_click([this] { close(); });
}

MenuPopupScreen::~MenuPopupScreen() = default;

// The holder was given a pointer to this slot, so it goes while the slot is still whole.
SelectPlayerScreen::Slot::~Slot() { holder.reset(); }

void SelectPlayerScreen::Slot::set_alignment(const std::string& word)
{
    // "center" gives 1, "right" gives 2 and anything else, a misspelt word included, gives 0.
    set_horizontal_alignment(word == "center" ? 1 : word == "right" ? 2 : 0);
}

// Pointer input over the whole screen, never handled, so the buttons still get it.
class SelectPlayerScreen::InputHandler : public popcap::Control {
public:
    using Callback = std::function<void(const math::Point2<int>&)>;
    InputHandler(Callback moved, Callback pressed, Callback double_pressed)
        : moved_(std::move(moved)), pressed_(std::move(pressed)), double_pressed_(std::move(double_pressed))
    {}
    popcap::EventInterest wants_event(const popcap::events::Event& e) override
    {
        return {dynamic_cast<const popcap::CursorEvent*>(&e) != nullptr, true};
    }
    popcap::EventResult process_event(const popcap::events::Event& e) override
    {
        const auto* cursor = dynamic_cast<const popcap::CursorEvent*>(&e);
        if (!cursor || !hit_test(cursor->position()))
            return {};
        const math::Point2<int> at = cursor->position();
        const math::Point2<int> origin = absolute_position();
        // The callbacks get the place inside this control: a cursor at (350, 200) over an origin
        // of (100, 50) gives (250, 150).
        const math::Point2<int> local{at.x() - origin.x(), at.y() - origin.y()};
        if (dynamic_cast<const popcap::PositionEvent*>(&e)) {
            if (moved_)
                moved_(local);
        } else if (const auto* press = dynamic_cast<const popcap::SelectPressEvent*>(&e)) {
            // A second click calls the double press callback instead of the plain one, so that
            // callback has to select as well.
            const Callback& call = press->second_click() ? double_pressed_ : pressed_;
            if (call)
                call(local);
        }
        return {};
    }

private:
    Callback moved_, pressed_, double_pressed_;
};

namespace {
const std::string select_player_path = "root/gui/select_player";
} // namespace

// The slots count from 1: slot_path(2) is "root/gui/select_player/slots/slot_2".
std::string SelectPlayerScreen::slot_path(size_t n) { return select_player_path + "/slots/slot_" + std::to_string(n); }

SelectPlayerScreen::SelectPlayerScreen(gui::GameScreenSystem& system) : BaseKRScreen(system, "")
{
    title_ = std::make_unique<popcap::TextSpotProp>(
        &control(), select_player_path + "/title", gui::GameResourcesFontLoader::create(game_resources()),
        "root/screens/select_player/@title", popcap::common_property_manager_id, popcap::lang_property_manager_id);
    common_ = std::make_shared<popcap::PopCapPropertyHolder>(select_player_path, popcap::common_property_manager_id);
    language_ = std::make_shared<popcap::PopCapPropertyHolder>(select_player_path, popcap::lang_property_manager_id);
    ok_ = make_window_button(select_player_path + "/ok", "select_player", button_resources(), &control());
    new_ = make_window_button(select_player_path + "/new", "new_player", button_resources(), &control());
    delete_ = make_window_button(select_player_path + "/delete", "delete_player", button_resources(), &control());
    set_resource_group("select_player");
    max_slots_ = common_->int_value("max_slots", 4, properties::make_int_updater([this](int v) { max_slots_ = v; }));
    common_->dimensions_value(
        "dimensions", math::Dimensions2<int>(640, 480),
        properties::make_dimensions_updater([this](const math::Dimensions2<int>& d) { control().set_dimensions(d); }));
    common_->value("background", "",
                   properties::make_property_value_updater([this](const std::string& id) { set_background(id); }));
    // The three callbacks use this screen without owning it, so the handler must leave the control
    // before the screen is gone; the destructor sees to that.
    input_ = std::make_shared<InputHandler>([this](const math::Point2<int>& p) { on_pointer_moved(p); },
                                            [this](const math::Point2<int>& p) { on_pointer_pressed(p); },
                                            [this](const math::Point2<int>& p) { on_pointer_double_pressed(p); });
    // The size is copied, so dimensions and background, which both set it, are read before this.
    input_->set_dimensions(control().dimensions());
    control().add_child(input_.get());
    language_->value("font", "",
                     properties::make_property_value_updater([this](const std::string& id) { set_font(id); }));
    // The colours are read again at each change: the updaters get the property's text.
    language_->color_value(
        "normal_color", normal_color_, properties::make_property_value_updater([this](const std::string&) {
            // Goes through the setter so that existing slots get the colour too.
            set_normal_color(language_->color_value("normal_color", Sexy::Color(255, 255, 255, 255)));
        }));
    // A copy of the normal colour as it is now: it stays the fallback of both other colours even
    // if normal_color is edited later.
    const Sexy::Color normal = normal_color_;
    selected_color_ = language_->color_value(
        "selected_color", normal, properties::make_property_value_updater([this, normal](const std::string&) {
            selected_color_ = language_->color_value("selected_color", normal);
        }));
    overed_color_ = language_->color_value("overed_color", normal,
                                           properties::make_property_value_updater([this, normal](const std::string&) {
                                               overed_color_ = language_->color_value("overed_color", normal);
                                           }));
    ok_->set_on_click([this] { log_in_selected_player(); });
    new_->set_on_click([this] { open_new_player_screen(); });
    delete_->set_on_click([this] { confirm_delete_player(); });
    // The last player is proposed first; rebuild_slots() clears the name again if the list does
    // not have it.
    if (KestrelRoadGameSession* s = session())
        selected_ = s->users().last_user();
    rebuild_slots();
}

SelectPlayerScreen::~SelectPlayerScreen()
{
    // The control comes from the base class and outlives these members, so its plain pointers to
    // them are taken out first.
    input_->remove_from_parent();
    for (gui::ButtonWithSpots* b : {ok_.get(), new_.get(), delete_.get()})
        b->remove_from_parent();
}

KestrelRoadGameSession* SelectPlayerScreen::session() const { return engine_session(game_screen_system()); }

void SelectPlayerScreen::set_background(const std::string& id)
{
    auto resources = game_resources().lock();
    background_ = resources && !id.empty() ? resources->image(id) : nullptr;
    // The picture's size replaces the one set from dimensions.
    if (background_)
        control().set_dimensions({background_->GetWidth(), background_->GetHeight()});
}

void SelectPlayerScreen::set_font(const std::string& id)
{
    auto resources = game_resources().lock();
    font_ = resources && !id.empty() ? resources->font(id) : nullptr;
    // Slots made later take font_ in rebuild_slots(); those already there are told here.
    for (auto& [name, slot] : slots_)
        slot->set_font(font_);
}

void SelectPlayerScreen::set_normal_color(const Sexy::Color& color)
{
    normal_color_ = color;
    for (auto& [name, slot] : slots_)
        slot->set_color(color);
}

// Matches the slots to the user list, keeping the slot of each name that is still there, then
// corrects the selection, the hover and the buttons. With an unchanged list the same slots come
// back, so it can be called again at will.
void SelectPlayerScreen::rebuild_slots()
{
    std::map<std::u16string, std::shared_ptr<Slot>> old;
    // What is still in old at the end belongs to players who are gone and is freed with it.
    old.swap(slots_);
    size_t n = 0;
    if (KestrelRoadGameSession* s = session()) {
        for (const std::u16string& name : s->users().names()) {
            const std::string path = slot_path(++n);
            if (auto it = old.find(name); it != old.end()) {
                std::shared_ptr<Slot> slot = std::move(it->second);
                old.erase(it);
                // A slot's place follows its rank in the list: when the first of three players
                // goes, the second moves from slot_2 to slot_1 and needs a holder for the new
                // path.
                if (slot->holder->path().c_str() != path)
                    slot->holder = std::make_shared<popcap::PropertySpotHolder>(slot.get(), &control(), path, false,
                                                                                popcap::common_property_manager_id);
                slots_.emplace(name, std::move(slot));
                continue;
            }
            auto slot = std::make_shared<Slot>();
            slot->set_vertical_alignment(1);
            slot->set_font(font_);
            slot->set_color(normal_color_);
            slot->set_text(player_name_text(name));
            slot->holder = std::make_shared<popcap::PropertySpotHolder>(slot.get(), &control(), path, false,
                                                                        popcap::common_property_manager_id);
            // A plain pointer is enough, as the updater belongs to the slot's own holder; a shared
            // one would keep the slot alive for good.
            Slot* raw = slot.get();
            slot->holder->value("h_align", "left", properties::make_property_value_updater([raw](const std::string& w) {
                                    raw->set_alignment(w);
                                }));
            slots_.emplace(name, std::move(slot));
        }
    }
    // Keeps the rule that a selected name has a slot, so the buttons below are not enabled for a
    // player who is gone.
    if (!slots_.count(selected_))
        selected_.clear();
    if (!slots_.count(hovered_))
        hovered_.clear();
    ok_->set_enabled(!selected_.empty());
    delete_->set_enabled(!selected_.empty());
    // With a maximum of 4 a fourth player can be added but not a fifth. A negative maximum turns
    // into a huge unsigned number and so sets no practical limit.
    new_->set_enabled(slots_.size() < static_cast<size_t>(static_cast<unsigned>(max_slots_)));
}

std::u16string SelectPlayerScreen::slot_name_at(const math::Point2<int>& point) const
{
    for (const auto& [name, slot] : slots_) {
        const math::Point2<int> p = slot->position();
        const math::Dimensions2<int> d = slot->dimensions();
        // The right and bottom edges are outside: a slot at x 100 with width 200 covers 100 to
        // 299, so slots side by side do not share a pixel.
        if (point.x() >= p.x() && point.x() < p.x() + d.width() && point.y() >= p.y() && point.y() < p.y() + d.height())
            return name;
    }
    // An empty name stands for no slot.
    return {};
}

void SelectPlayerScreen::on_pointer_moved(const math::Point2<int>& point)
{
    hovered_ = slot_name_at(point);
    const math::Point2<int> origin = control().absolute_position();
    // The buttons are tested in their own coordinates, so the point goes to window coordinates
    // first and then back by each button's origin.
    const math::Point2<int> window{point.x() + origin.x(), point.y() + origin.y()};
    for (gui::ButtonWithSpots* b : {ok_.get(), new_.get(), delete_.get()}) {
        const math::Point2<int> at = b->absolute_position();
        // Over a button the cursor is left as it is; hovered_ has been updated all the same.
        if (b->hit_test({window.x() - at.x(), window.y() - at.y()}))
            return;
    }
    popcap::GuiHost::get().set_cursor(hovered_.empty() ? 0 : 1);
}

void SelectPlayerScreen::on_pointer_pressed(const math::Point2<int>& point)
{
    // A press beside the slots keeps the selection.
    if (std::u16string name = slot_name_at(point); !name.empty())
        selected_ = name;
}

void SelectPlayerScreen::on_pointer_double_pressed(const math::Point2<int>& point)
{
    if (std::u16string name = slot_name_at(point); !name.empty()) {
        // The log-in works on selected_, so the name is set first.
        selected_ = name;
        log_in_selected_player();
    }
}

void SelectPlayerScreen::log_in_selected_player()
{
    KestrelRoadGameSession* s = session();
    if (selected_.empty() || !s)
        return;
    bool recreated = false;
    std::shared_ptr<logic::User> user = s->users().load_user(selected_, &recreated);
    // Stays true once set, and is noted before the null test so that a failed load keeps it too.
    profile_recreated_ = profile_recreated_ || recreated;
    // Without a user the popup stays open and the last player is unchanged.
    if (!user)
        return;
    s->users().set_last_user(selected_);
    s->set_user(user);
    game_screen_system().pop_top();
}

void SelectPlayerScreen::open_new_player_screen()
{
    // The pointer is kept as a mark: on_input_enabled() takes it to mean that this popup has just
    // closed.
    new_player_ = std::make_shared<NewPlayerScreen>(game_screen_system(), true);
    game_screen_system().push_popup(new_player_);
}

void SelectPlayerScreen::confirm_delete_player()
{
    const std::string path = "root/gui/confirm_delete_user";
    // The button nodes of the box are registered as views of the shared templates before init() is
    // given the same path.
    for (const char* b : {"no", "yes"}) {
        popcap::register_property_view(path + "/buttons/" + b + "/image", popcap::common_property_manager_id,
                                       "root/templates/gui/button/image");
        popcap::register_property_view(path + "/buttons/" + b + "/text", popcap::common_property_manager_id,
                                       "root/templates/gui/button/text");
    }
    confirmation_ = std::make_shared<gui::MessageBoxScreen>(&game_screen_system(), "confirm_delete_user");
    confirmation_->init(path, popcap::common_property_manager_id, "yes; no",
                        gui::GameResourcesImageLoader::create(game_resources()),
                        gui::GameResourcesFontLoader::create(game_resources()), "yes", "no");
    game_screen_system().push_popup(confirmation_);
}

// The user and the slot go together, so the selection can move at once without waiting for the
// next update.
void SelectPlayerScreen::delete_selected_player()
{
    KestrelRoadGameSession* s = session();
    if (selected_.empty() || !s)
        return;
    s->users().delete_user(selected_);
    auto it = slots_.find(selected_);
    if (it == slots_.end()) {
        selected_.clear();
        return;
    }
    // erase() gives the next slot in name order. Of A, B and C, deleting B selects C, deleting C
    // selects B, and deleting a lone player selects nobody.
    it = slots_.erase(it);
    if (it != slots_.end())
        selected_ = it->first;
    else if (!slots_.empty())
        selected_ = slots_.rbegin()->first;
    else
        selected_.clear();
}

void SelectPlayerScreen::on_input_enabled()
{
    BaseKRScreen::on_input_enabled();
    if (new_player_) {
        new_player_.reset();
        // With a user in the session the popup has done its work and goes; otherwise the list is
        // shown again.
        if (KestrelRoadGameSession* s = session(); s && s->user())
            game_screen_system().pop_top();
    } else if (confirmation_) {
        // An answer other than exactly "yes" deletes nobody.
        if (confirmation_->result() == "yes")
            delete_selected_player();
        // Reset whatever the answer, or the next return of input would read the old one again.
        confirmation_.reset();
    }
    // Deleting the last player empties the slots at once, so the popup closes here.
    if (slots_.empty())
        close();
}

void SelectPlayerScreen::update()
{
    BaseKRScreen::update();
    // Picks up players added meanwhile and a changed maximum.
    rebuild_slots();
}

void SelectPlayerScreen::draw(Sexy::Graphics& g)
{
    if (background_)
        g.DrawImage(background_.get(), 0, 0);
    title_->spot()->draw(&g);
    for (auto& [name, slot] : slots_) {
        // The selected colour wins over the hover colour when the pointer is on the selected slot.
        slot->set_color(name == selected_ ? selected_color_ : name == hovered_ ? overed_color_ : normal_color_);
        slot->draw(&g);
    }
}

// --- the fading image ------------------------------------------------------------------------------

ImageFaderScreen::ImageFaderScreen(gui::GameScreenSystem& system, std::shared_ptr<Sexy::Image> image, float seconds,
                                   bool fade_out)
    : BaseKRScreen(system, ""), image_(std::move(image)), seconds_(seconds), fade_out_(fade_out),
      layers_(std::make_unique<RenderLayers>())
{
    if (auto* root = dynamic_cast<popcap::ScreenControl*>(&control()))
        root->disable_fader();
    if (const Sexy::SexyAppBase* app = Sexy::gSexyAppBase) {
        // Both window sizes must be positive to count; a window still at 0 by 0 falls back to the
        // application's own width and height.
        const bool real = app->mWindowWidth > 0 && app->mWindowHeight > 0;
        control().set_dimensions({real ? app->mWindowWidth : app->mWidth, real ? app->mWindowHeight : app->mHeight});
    }
    // Fading out runs the opacity from 1 to 0, fading in from 0 to 1.
    fader_ = std::make_shared<AlphaFaderImageRenderable>(image_, 0, fade_out_ ? 1.0f : 0.0f, fade_out_ ? 0.0f : 1.0f,
                                                         seconds_, true);
    fader_->set_position(popcap::GuiHost::get().screen_offset());
    // The fader's own screen closes, not whichever screen is on top when the fade ends: under a
    // popup it waits until it is on top again.
    fader_->set_on_finished([this] {
        finished_ = true;
        close_when_on_top();
    });
    layers_->add(fader_, 0);
}

ImageFaderScreen::~ImageFaderScreen() { layers_.reset(); }

void ImageFaderScreen::update()
{
    layers_->update(game_screen_system().frame_seconds());
    // Catches a fade that ended under a popup; when the callback has just closed the screen, this
    // does nothing.
    close_when_on_top();
}

void ImageFaderScreen::on_input_enabled()
{
    BaseKRScreen::on_input_enabled();
    close_when_on_top();
}

void ImageFaderScreen::close_when_on_top()
{
    if (!finished_ || close_requested_ || !is_top())
        return;
    // Set before the close so that a call coming back in, from update() or on_input_enabled(),
    // cannot close twice.
    close_requested_ = true;
    close();
}

void ImageFaderScreen::draw(Sexy::Graphics& g) { layers_->draw(g); }

float ImageFaderScreen::opacity() const { return fader_->alpha(); }

} // namespace tovak::popcap_game::kr_engine
