/*
 * Lets the player pick one of the difficulty modes and publishes the choice as a rules object for
 * the opener to poll. The constructor reads the settings, builds a button and a description per
 * mode and checks the preselected one; clicks then go through select(), which keeps at most one
 * button checked. The buttons themselves hold the current choice, and checked_mode() reads it back
 * for accept(), update() and shown_infos(). accept() either sets rules_ at once or opens a
 * confirmation box, whose answer update() picks up in a later frame. The screen does not close
 * itself here: it only sets rules_ or cancelled_.
 */
#include "game/gui/menus/SelectDifficultScreen.h"

#include "game/gui/menus/MenuSpotButtons.h"

#include "game/engine/util/EngineNames.h"
#include "game/engine/util/WindowButtons.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/MessageBoxScreen.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "game/logic/User.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/ScreenControl.h"

namespace tovak::popcap_game::kr_engine {

namespace {

const std::string settings_path = KRSelectDifficultScreen::path;
// The order must match the mode numbers, since the index here is also the index into modes_ and
// the value given to KRGameDifficultRules.
const char* const mode_names[KRSelectDifficultScreen::modes_count] = {"casual", "advanced", "expert", "hardcore"};

// The rules the session's current player keeps, empty when none.
std::shared_ptr<GameDifficultRules> player_rules(gui::GameScreenSystem& system)
{
    // Each link may be absent: no session, no user, or a profile object of another type all give
    // an empty result.
    logic::BaseGameSession* session = system.current_game_session();
    if (!session || !session->user())
        return {};
    auto holder =
        std::dynamic_pointer_cast<DifficultHolderProfileObject>(session->user()->profile_object("difficult_holder"));
    return holder ? holder->rules() : nullptr;
}

} // namespace

BaseSelectDifficultScreen::BaseSelectDifficultScreen(gui::GameScreenSystem& system)
    : BaseKRScreen(system, "select_difficult")
{}

BaseSelectDifficultScreen::~BaseSelectDifficultScreen() = default;

KRSelectDifficultScreen::KRSelectDifficultScreen(gui::GameScreenSystem& system,
                                                 std::shared_ptr<popcap::ImageLoader> images,
                                                 std::shared_ptr<popcap::FontLoader> fonts)
    : BaseSelectDifficultScreen(system), images_(std::move(images)), fonts_(std::move(fonts)),
      settings_(std::make_shared<popcap::PopCapPropertyHolder>(settings_path, popcap::common_property_manager_id))
{
    using properties::make_property_value_updater;
    // The value is applied now, and the updater runs the same function with a later value. The
    // updaters of the two flags below likewise write their members again, counting only the exact
    // text "true" as true.
    set_background(
        settings_->value("background", "game_difficult/background",
                         make_property_value_updater([this](const std::string& id) { set_background(id); })));
    single_info_ = settings_->bool_value(
        "single_info", false,
        make_property_value_updater([this](const std::string& v) { single_info_ = v == "true"; }));
    confirm_hardcore_ = settings_->bool_value(
        "confirm_hardcore", false,
        make_property_value_updater([this](const std::string& v) { confirm_hardcore_ = v == "true"; }));
    // This is only the fallback, replaced further down when the player already has rules of the
    // expected type.
    preselected_ = settings_->int_value("default_difficult", 0);

    for (int i = 0; i < modes_count; ++i) {
        const std::string mode = settings_path + "/modes/" + mode_names[i];
        const std::string at = mode + "/button";
        Mode& m = modes_[i];
        m.button = make_spot_button(at);
        add_image_spot(*m.button, at + "/back", images_);
        add_text_spot(*m.button, at + "/info", fonts_);
        add_text_spot(*m.button, at + "/text", fonts_);
        add_image_spot(*m.button, at + "/check/checked", images_, 1);
        add_image_spot(*m.button, at + "/check/unchecked", images_, 2);
        // The index is captured by value, so each button keeps its own mode. The click sets the
        // states outright instead of flipping them, so clicking the checked mode again leaves it
        // checked.
        m.button->set_on_click([this, i] { select(i); });
        m.button->set_sound(default_button_sound_id());
        control().add_child(m.button.get());
        // The description is not added as a child of the control. draw() paints it, and only for
        // the modes shown_infos() returns.
        m.info = std::make_unique<gui::SpotsPanel>();
        m.info->add_spot(
            gui::SpotsPanelTextSpot::create(mode + "/info/text", popcap::common_property_manager_id, fonts_));
    }
    title_.add_spot(
        gui::SpotsPanelTextSpot::create(settings_path + "/title/text", popcap::common_property_manager_id, fonts_));
    ok_ = make_window_button(settings_path + "/ok", "ok", button_resources(), &control());
    cancel_ = make_window_button(settings_path + "/cancel", "cancel", button_resources(), &control());
    ok_->set_on_click([this] { accept(); });
    cancel_->set_on_click([this] { cancel(); });

    if (const auto* rules = dynamic_cast<const KRGameDifficultRules*>(player_rules(system).get()))
        preselected_ = rules->difficulty();
    // A number outside 0 to 3, from the settings or from the player's rules, leaves every mode
    // unchecked here. update() then keeps OK disabled until one is picked.
    if (preselected_ >= 0 && preselected_ < modes_count)
        modes_[preselected_].button->set_toggled(true);
    if (auto* root = dynamic_cast<popcap::ScreenControl*>(&control()))
        root->set_heatmap_names("menu", "select_difficult");
}

KRSelectDifficultScreen::~KRSelectDifficultScreen()
{
    // The control holds raw pointers to these buttons, so they are detached before the members
    // that own them are destroyed.
    for (Mode& m : modes_)
        m.button->remove_from_parent();
    for (gui::ButtonWithSpots* b : {ok_.get(), cancel_.get()})
        b->remove_from_parent();
}

void KRSelectDifficultScreen::set_background(const std::string& id)
{
    // An empty id or a missing loader clears the picture. The control takes the size of a picture
    // that was found and otherwise keeps the size it had.
    background_ = images_ && !id.empty() ? images_->load(id) : nullptr;
    if (background_)
        control().set_dimensions({background_->GetWidth(), background_->GetHeight()});
}

void KRSelectDifficultScreen::select(int mode)
{
    // All buttons are written on each call, which is what keeps the choice exclusive. A number
    // that matches no mode unchecks them all.
    for (int i = 0; i < modes_count; ++i)
        modes_[i].button->set_toggled(i == mode);
}

int KRSelectDifficultScreen::checked_mode() const
{
    for (int i = 0; i < modes_count; ++i)
        if (modes_[i].button->toggled())
            return i;
    return -1;
}

void KRSelectDifficultScreen::accept()
{
    const int mode = checked_mode();
    // With nothing checked, the call only checks "casual" and returns. No rules are set, so the
    // player sees the choice and has to accept once more.
    if (mode < 0) {
        select(KRGameDifficultRules::casual);
        return;
    }
    // The question is asked only on a switch to "hardcore". If the screen opened with preselected_
    // at 3, accepting mode 3 sets the rules directly.
    if (confirm_hardcore_ && mode == KRGameDifficultRules::hardcore && preselected_ != KRGameDifficultRules::hardcore) {
        const std::string box = "confirm_hardcore_difficult";
        confirmation_ = std::make_shared<gui::MessageBoxScreen>(&game_screen_system(), box);
        confirmation_->init("root/gui/" + box, popcap::common_property_manager_id, "yes; no", images_, fonts_, "yes",
                            "no");
        game_screen_system().push_popup(confirmation_);
        // rules_ stays empty while the box is open, so the opener goes on waiting. update()
        // finishes the job.
        return;
    }
    rules_ = std::make_shared<KRGameDifficultRules>(mode);
}

void KRSelectDifficultScreen::update()
{
    BaseSelectDifficultScreen::update();
    ok_->set_enabled(checked_mode() >= 0);
    // An empty result means the box is still unanswered. "yes" sets the hardcore rules, and any
    // other answer just returns the player to the choice with the checks untouched. Dropping the
    // box afterwards makes sure one answer is taken once.
    if (confirmation_ && !confirmation_->result().empty()) {
        if (confirmation_->result() == "yes")
            rules_ = std::make_shared<KRGameDifficultRules>(KRGameDifficultRules::hardcore);
        confirmation_.reset();
    }
}

std::vector<int> KRSelectDifficultScreen::shown_infos() const
{
    // The literal list has to follow modes_count, because draw() uses these numbers as indices
    // into modes_.
    if (!single_info_)
        return {0, 1, 2, 3};
    // A hovered or pressed button wins over the checked one. With mode 1 checked and the pointer
    // on mode 3 the result is {3}; once the pointer leaves it is {1}. With neither, no description
    // is drawn.
    for (int i = 0; i < modes_count; ++i) {
        const int state = modes_[i].button->state();
        if (state == 1 || state == 2) // hovered or pressed
            return {i};
    }
    const int checked = checked_mode();
    if (checked >= 0)
        return {checked};
    return {};
}

void KRSelectDifficultScreen::draw(Sexy::Graphics& g)
{
    if (background_)
        g.DrawImage(background_.get(), 0, 0);
    title_.draw_spots(g);
    for (const int i : shown_infos())
        modes_[i].info->draw_spots(g);
}

std::shared_ptr<KRSelectDifficultScreen> make_select_difficult_screen(gui::GameScreenSystem& system)
{
    logic::BaseGameSession* session = system.current_game_session();
    const std::weak_ptr<GameResources> resources = session ? session->resources() : nullptr;
    auto screen = std::make_shared<KRSelectDifficultScreen>(system, gui::GameResourcesImageLoader::create(resources),
                                                            gui::GameResourcesFontLoader::create(resources));
    // The background doubles as the sign that the game has this screen, so callers must be ready
    // for an empty pointer.
    return screen->background() ? screen : nullptr;
}

} // namespace tovak::popcap_game::kr_engine
