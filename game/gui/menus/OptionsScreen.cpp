/*
 * Shows the settings for sound, display and play, and keeps three states apart: what the controls
 * show, what is live, and what the configuration stores. Moving a slider or the custom cursor
 * check changes the live state at once as a preview; apply copies the controls into the
 * configuration, while cancel sets the live state back from it. The check and slider arrays, their
 * property names and their labels are matched by index. Dialogs opened from here are not waited
 * for: update looks at their results and carries a difficulty change through its steps.
 */
#include "game/gui/menus/OptionsScreen.h"

#include "game/gui/menus/CreditsScreen.h"
#include "game/gui/menus/SelectDifficultScreen.h"

#include "game/engine/base/data/Screen.h"
#include "game/engine/util/Lookups.h"
#include "game/engine/util/WindowButtons.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/MessageBoxScreen.h"
#include "game/gui/base/PropButtonsWithSpots.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "game/logic/Paths.h"
#include "game/logic/Publisher.h"
#include "game/logic/User.h"

#include "app/App.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/SoundPlayback.h"
#include "resources/SplitList.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/SexyAppBase.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/ScreenControl.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/SkinAccess.h"
#include "tovak/popcap/gui/Slidebar.h"
#include "tovak/popcap/gui/Spot.h"
#include "tovak/popcap/gui/TextMarkup.h"
#include "tovak/popcap/gui/TextSpotProp.h"
#include "win32/MessageBox.h"

namespace tovak::popcap_game::kr_engine {

namespace {

const std::string options_path = "root/gui/options";
constexpr int32_t sfx_channel = 0;
constexpr int32_t voice_channel = 2;

// One label: suffix is added to options_path for its layout, and key names its text in the
// language properties.
struct LabelRow {
    const char* suffix;
    const char* key;
};
// The order is fixed by check_label, which refers to these rows by number: the title is 0, the
// three volumes are 1 to 3, and the checks' labels start at 4. A row put in the middle shifts the
// labels of the checks after it.
const LabelRow label_rows[OptionsScreen::label_count] = {
    {"/title", "root/screens/options/@title"},
    {"/voice_text", "root/screens/options/@voice"},
    {"/sfx_text", "root/screens/options/@sfx"},
    {"/music_text", "root/screens/options/@music"},
    {"/full_screen_text", "root/screens/options/@full_screen"},
    {"/wide_screen_text", "root/screens/options/@wide_screen"},
    {"/keep_aspect_ratio_text", "root/screens/options/@keep_aspect_ratio"},
    {"/custom_cursor_text", "root/screens/options/@custom_cursor"},
    {"/hard_zoom_style_text", "root/screens/options/@hard_zoom_style"},
    {"/extra_sounds_text", "root/screens/options/@extra_sounds"},
    {"/trophy_panel_text", "root/screens/options/@trophy_panel"},
};
// The label of each check button, in check order.
const int check_label[OptionsScreen::check_count] = {4, 5, 6, 7, 8, 9, 10};
// Indexed by the same values as checks_, so its order has to follow the Check enumeration.
const char* const check_suffix[OptionsScreen::check_count] = {
    "/full_screen",     "/wide_screen",  "/keep_aspect_ratio", "/custom_cursor",
    "/hard_zoom_style", "/extra_sounds", "/trophy_panel"};
// The order is that of the Volume enumeration, which also indexes sliders_.
const char* const slider_suffix[3] = {"/voice_volume", "/sfx_volume", "/music_volume"};

const std::string& checkbox_sound()
{
    static const std::string name = game_data_folder() + "/sounds" + "/options_checkbox_%state%";
    return name;
}

// Despite its name it returns "true" or "false", the words that the statistics event carries.
std::string yes_no(bool on) { return on ? "true" : "false"; }

unsigned stored_volume(OptionsScreen::Volume which)
{
    switch (which) {
    case OptionsScreen::voice: return cfg_voice_volume();
    case OptionsScreen::sfx: return cfg_sfx_volume();
    default: return cfg_music_volume();
    }
}

// Overwrites the previewed volumes with the stored ones; cancel relies on this to undo slider
// moves.
void set_live_volumes()
{
    popcap::set_voice_volume(static_cast<int32_t>(cfg_voice_volume()));
    popcap::set_sfx_volume(static_cast<int32_t>(cfg_sfx_volume()));
    popcap::set_music_volume(static_cast<int32_t>(cfg_music_volume()));
}

void store_check(OptionsScreen::Check which, bool on)
{
    switch (which) {
    case OptionsScreen::full_screen: set_cfg_full_screen(on); break;
    case OptionsScreen::wide_screen: set_cfg_wide_screen(on); break;
    case OptionsScreen::keep_aspect_ratio: set_cfg_keep_aspect_ratio(on); break;
    case OptionsScreen::custom_cursor: set_cfg_custom_cursor(on); break;
    case OptionsScreen::hard_zoom_style: set_cfg_hard_zoom_style(on); break;
    case OptionsScreen::extra_sounds: set_cfg_extra_sounds_enabled(on); break;
    case OptionsScreen::trophy_panel: set_cfg_trophy_panel_enabled(on); break;
    }
}

popcap::App* application() { return popcap::App::instance(); }

// The difficulty holder of the session's player; empty without a player or holder.
std::shared_ptr<DifficultHolderProfileObject> difficulty_holder(logic::BaseGameSession* session)
{
    // A missing session or player ends the search early, and a profile without a holder of this
    // type also gives null, so callers have a single case to test.
    if (!session || !session->user())
        return nullptr;
    return std::dynamic_pointer_cast<DifficultHolderProfileObject>(
        find_difficult_holder(session->user()->profile_objects()));
}

// Without a holder the rules are dropped silently.
void give_rules(logic::BaseGameSession* session, const std::shared_ptr<GameDifficultRules>& rules)
{
    if (auto holder = difficulty_holder(session))
        holder->set_rules(rules);
}

} // namespace

// The background at (0, 0), then the labels; the parent of the screen's controls.
class OptionsScreen::OptionsScreenBackDrawer : public popcap::Control {
public:
    // The drawer reads the background and labels from the screen through a reference at each draw,
    // so it must not be drawn once the screen is gone; the screen's destructor takes it out of the
    // control tree.
    explicit OptionsScreenBackDrawer(OptionsScreen& screen) : screen_(screen) {}
    void draw(Sexy::Graphics& g) override
    {
        if (screen_.background_)
            g.DrawImage(screen_.background_.get(), 0, 0);
        for (const auto& label : screen_.labels_)
            label->spot()->draw(&g);
    }

private:
    OptionsScreen& screen_;
};

// Plays the pending test sound at every select release; the release stays unhandled.
class OptionsScreen::InputHandler : public popcap::Control {
public:
    // The slider callbacks just note which test sound is due, and this control plays it when the
    // mouse or key is released. A drag from 40 to 70 can report many values on the way but leads
    // to one sound at its end.
    explicit InputHandler(OptionsScreen& screen) : screen_(screen) {}
    popcap::EventInterest wants_event(const popcap::events::Event& e) override
    {
        return {dynamic_cast<const popcap::SelectReleaseEvent*>(&e) != nullptr, true};
    }
    popcap::EventResult process_event(const popcap::events::Event& e) override
    {
        (void)e;
        screen_.play_test_sound();
        return {};
    }

private:
    OptionsScreen& screen_;
};

OptionsScreen::OptionsScreen(gui::GameScreenSystem& system) : BaseKRScreen(system, "")
{
    // Made before anything else because the labels and window buttons below take it as their
    // parent.
    back_drawer_ = std::make_shared<OptionsScreenBackDrawer>(*this);
    auto fonts = gui::GameResourcesFontLoader::create(game_resources());
    for (size_t i = 0; i < labels_.size(); ++i)
        labels_[i] = std::make_unique<popcap::TextSpotProp>(
            back_drawer_.get(), options_path + label_rows[i].suffix, fonts, label_rows[i].key,
            popcap::common_property_manager_id, popcap::lang_property_manager_id);
    change_difficult_button_ = make_window_button(options_path + "/change_difficult", "change_difficult",
                                                  button_resources(), back_drawer_.get());
    ok_button_ = make_window_button(options_path + "/ok", "ok", button_resources(), back_drawer_.get());
    cancel_button_ = make_window_button(options_path + "/cancel", "cancel", button_resources(), back_drawer_.get());
    input_handler_ = std::make_shared<InputHandler>(*this);
    control().add_child(input_handler_.get());
    set_resource_group("options");

    std::shared_ptr<GameResources> resources = game_resources().lock();
    // Yields null when the resources are gone, so the screen is still built, without pictures.
    auto image = [&](const std::string& id) { return resources ? resources->image(id) : nullptr; };
    background_ = image("options/background");
    const popcap::GuiHost& host = popcap::GuiHost::get();
    // The root covers the whole host while the drawer is centred in it: a 600 by 400 picture on an
    // 800 by 600 host lands at (100, 100). Everything placed inside the drawer moves along with
    // it.
    control().set_dimensions({host.width(), host.height()});
    if (background_) {
        const math::Dimensions2<int> root = control().dimensions();
        back_drawer_->set_dimensions({background_->GetWidth(), background_->GetHeight()});
        back_drawer_->set_position(
            {(root.width() - background_->GetWidth()) / 2, (root.height() - background_->GetHeight()) / 2});
    }
    control().add_child(back_drawer_.get());

    const auto normal = image("buttons/checkbox_normal");
    const auto active = image("buttons/checkbox_active");
    const auto checked_active = image("buttons/checkbox_checked_active");
    const auto checked_normal = image("buttons/checkbox_checked_normal");
    for (int i = 0; i < check_count; ++i) {
        CheckRecord& record = checks_[static_cast<size_t>(i)];
        record.button = std::make_shared<popcap::ImageCheckButton>(back_drawer_.get(), "");
        popcap::ImageCheckButton& b = *record.button;
        b.set_normal_image(normal);
        b.set_active_image(active);
        // The selected pictures are crossed on purpose of the state to come: an unchecked box that
        // is held shows the checked picture, and a checked one shows the unchecked picture.
        b.set_selected_image(checked_active);
        b.set_checked_normal_image(checked_normal);
        b.set_checked_active_image(checked_active);
        b.set_checked_selected_image(active);
        b.set_sound(checkbox_sound());
        // The custom cursor is the one check with a live preview; the others wait for apply.
        if (i == custom_cursor)
            b.set_on_check_changed([this](bool on) { on_custom_cursor(on); });
        record.holder = std::make_shared<popcap::PropertyControlHolder>(&b, options_path + check_suffix[i],
                                                                        popcap::common_property_manager_id);
        // With reversed_value_ set, the check shows the opposite of the stored hard zoom setting.
        // Comparing with != does the flip in both directions: stored true and reversed true show
        // an unchecked box, and on apply unchecked and reversed true give true again.
        if (i == hard_zoom_style)
            reversed_value_ = record.holder->bool_value(
                "reversed_value", false, properties::make_property_value_updater([this](const std::string& v) {
                    reversed_value_ = v == "true";
                }));
        // The check boxes take their size from the normal picture, so their layout properties need
        // no dimensions when that picture exists.
        if (normal)
            record.holder->set_dimensions({normal->GetWidth(), normal->GetHeight()});
    }

    // The window's real state is taken into the configuration before the checks are filled, since
    // it may have changed outside this screen. The checks then show the truth, and is_changed
    // measures from it.
    set_cfg_full_screen(!Sexy::gSexyAppBase->mIsWindowed);
    set_cfg_wide_screen(is_wide_screen());
    if (popcap::App* app = application())
        set_cfg_keep_aspect_ratio(!app->no_keep_aspect());
    for (int i = 0; i < check_count; ++i)
        checks_[static_cast<size_t>(i)].button->set_checked(
            i == hard_zoom_style ? stored(hard_zoom_style) != reversed_value_ : stored(static_cast<Check>(i)));

    const auto thumb = image("options/slider");
    for (int i = 0; i < 3; ++i) {
        SliderRecord& record = sliders_[static_cast<size_t>(i)];
        record.slider = std::make_shared<popcap::Slidebar>(back_drawer_->widget(), nullptr, thumb);
        // The updaters below hold a plain pointer, which spares them a share in the slider's
        // ownership.
        popcap::Slidebar* slider = record.slider.get();
        record.holder = std::make_shared<popcap::PopCapPropertyHolder>(options_path + slider_suffix[i],
                                                                       popcap::common_property_manager_id);
        record.holder->position_value("position", math::Point2<int>(0, 0),
                                      properties::make_point_updater([slider](const math::Point2<int>& p) {
                                          slider->Resize(p.x(), p.y(), slider->mWidth, slider->mHeight);
                                      }));
        record.holder->dimensions_value("dimensions", math::Dimensions2<int>(0, 0),
                                        properties::make_dimensions_updater([slider](const math::Dimensions2<int>& d) {
                                            slider->Resize(slider->mX, slider->mY, d.width(), d.height());
                                        }));
        // A hidden voice slider is still filled with the stored volume below, so apply writes the
        // same value back.
        if (i == voice && !record.holder->bool_value("enabled", false))
            slider->SetVisible(false);
    }
    // The sliders are filled before their change handlers are attached; the other way round,
    // filling them could set live volumes and leave a test sound waiting.
    for (int i = 0; i < 3; ++i)
        sliders_[static_cast<size_t>(i)].slider->set_percent(static_cast<int>(stored_volume(static_cast<Volume>(i))));
    sliders_[voice].slider->set_on_change([this](int percent) { on_voice_volume(percent); });
    sliders_[sfx].slider->set_on_change([this](int percent) { on_sfx_volume(percent); });
    sliders_[music].slider->set_on_change([this](int percent) { on_music_volume(percent); });

    change_difficult_button_->set_on_click([this] { change_difficulty(); });
    ok_button_->set_on_click([this] { apply(); });
    cancel_button_->set_on_click([this] { cancel(); });
    // Read once through a temporary holder, so a later change of this property does not add or
    // remove the button. When it is off, credits_button_ stays null.
    if (popcap::PopCapPropertyHolder(options_path + "/credits", popcap::common_property_manager_id)
            .bool_value("enabled", false)) {
        credits_button_ =
            make_window_button(options_path + "/credits", "credits", button_resources(), back_drawer_.get());
        credits_button_->set_on_click([this] { show_credits(); });
    }

    // An empty label text in the language file switches off an optional check. Full screen and the
    // custom cursor are not in this list and stay visible. A hidden check keeps its stored value
    // and passes through apply unchanged.
    for (Check which : {wide_screen, keep_aspect_ratio, hard_zoom_style, extra_sounds, trophy_panel})
        if (labels_[static_cast<size_t>(check_label[which])]->spot()->text().empty())
            checks_[which].button->set_visible(false);
    // Without a publisher edition the trophy panel option goes away together with its label, even
    // if the label has a text.
    if (publisher_edition().empty()) {
        checks_[trophy_panel].button->set_visible(false);
        labels_[static_cast<size_t>(check_label[trophy_panel])]->spot()->hide();
    }

    custom_buttons_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(options_path + "/custom_buttons",
                                                                            popcap::common_property_manager_id);
    // A changed list rebuilds the custom buttons from scratch through set_custom_buttons.
    custom_buttons_holder_->value("buttons", "",
                                  properties::make_property_value_updater([this](const std::string& list) {
                                      set_custom_buttons(list, back_drawer_.get());
                                  }));
    if (auto* root = dynamic_cast<popcap::ScreenControl*>(&control()))
        root->set_heatmap_names("menu", "options");
    const popcap::SkinAccess& skin = popcap::SkinAccess::skin();
    // The line is optional. It is added to the root and not to the drawer, so its position counts
    // from the host's corner and not from the centred background.
    if (skin.has_value("root/app", "copyright")) {
        copyright_ = std::make_shared<popcap::StaticTextMarkup>(
            options_path + "/copyright_text", fonts, gui::GameResourcesImageLoader::create(game_resources()));
        const std::string text = skin.value("root/app", "copyright");
        copyright_->set_text(widen_utf8(text));
        control().add_child(copyright_.get());
    }
}

// The sliders were made with the drawer's widget, so they are released first, while that widget
// exists. The controls added as plain pointers then leave their parents before the members that
// own them are destroyed.
OptionsScreen::~OptionsScreen()
{
    for (auto& record : sliders_)
        record.slider.reset();
    custom_buttons_.clear();
    if (copyright_)
        copyright_->remove_from_parent();
    input_handler_->remove_from_parent();
    back_drawer_->remove_from_parent();
}

// Reads the configuration, not the check box. Its counterpart store_check writes the same
// settings, and a new check needs a case in both.
bool OptionsScreen::stored(Check which) const
{
    switch (which) {
    case full_screen: return cfg_full_screen();
    case wide_screen: return cfg_wide_screen();
    case keep_aspect_ratio: return cfg_keep_aspect_ratio();
    case custom_cursor: return cfg_custom_cursor();
    case hard_zoom_style: return cfg_hard_zoom_style();
    case extra_sounds: return cfg_extra_sounds_enabled();
    default: return cfg_trophy_panel_enabled();
    }
}

// Changes the live volume and marks the voice test as due, value 2; the configuration stays as it
// was until apply.
void OptionsScreen::on_voice_volume(int percent)
{
    popcap::set_voice_volume(percent);
    test_kind_ = 2;
}

void OptionsScreen::on_sfx_volume(int percent)
{
    popcap::set_sfx_volume(percent);
    test_kind_ = 1;
}

// Marks no test sound, unlike the two other volumes.
void OptionsScreen::on_music_volume(int percent) { popcap::set_music_volume(percent); }

void OptionsScreen::on_custom_cursor(bool on) { popcap::GuiHost::get().set_custom_cursors(on); }

// Called at each select release. A due test replaces the previous one of its kind, so repeated
// slider moves do not pile sounds up. A release with nothing due stops the running effects test,
// for instance when the player clicks elsewhere.
void OptionsScreen::play_test_sound()
{
    const std::string sfx_sound = popcap::Skin::data_path("sounds/test_sfx_volume");
    if (test_kind_ == 1) {
        if (sfx_test_ != 0)
            popcap::stop_sound(sfx_test_);
        sfx_test_ = popcap::play_sound_file(sfx_sound, false, false, sfx_channel);
    } else if (test_kind_ == 2) {
        if (voice_test_ != 0)
            popcap::stop_sound(voice_test_);
        voice_test_ =
            popcap::play_sound_file(popcap::Skin::data_path("sounds/test_voice_volume"), false, false, voice_channel);
        // An id of 0 means that nothing was started; the effects sample is then played on the
        // voice channel, so the voice volume can still be judged.
        if (voice_test_ == 0)
            voice_test_ = popcap::play_sound_file(sfx_sound, false, false, voice_channel);
    } else if (sfx_test_ != 0) {
        popcap::stop_sound(sfx_test_);
    }
    // Cleared so that the next release without a slider move does not play the test again.
    test_kind_ = 0;
}

// Compares the controls with the configuration and not with a record of moves, so a slider that
// was moved from 60 to 80 and back counts as unchanged. The hard zoom check goes through the same
// reversal as in the constructor.
bool OptionsScreen::is_changed() const
{
    for (int i = 0; i < check_count; ++i) {
        const bool shown = checks_[static_cast<size_t>(i)].button->is_checked();
        const bool want =
            i == hard_zoom_style ? stored(hard_zoom_style) != reversed_value_ : stored(static_cast<Check>(i));
        if (shown != want)
            return true;
    }
    for (int i = 0; i < 3; ++i)
        if (static_cast<unsigned>(sliders_[static_cast<size_t>(i)].slider->percent()) !=
            stored_volume(static_cast<Volume>(i)))
            return true;
    return false;
}

// Copies the controls into the configuration, and then brings the running program in line with it.
// With nothing changed that part is skipped, but the configuration is still saved, the event
// posted and the screen closed.
void OptionsScreen::apply()
{
    if (is_changed()) {
        for (Check which : {wide_screen, keep_aspect_ratio, full_screen, custom_cursor})
            store_check(which, checks_[which].button->is_checked());
        // Not stored through store_check like its neighbours, because the shown value has to be
        // turned back by reversed_value_ first.
        set_cfg_hard_zoom_style(checks_[hard_zoom_style].button->is_checked() != reversed_value_);
        store_check(extra_sounds, checks_[extra_sounds].button->is_checked());
        store_check(trophy_panel, checks_[trophy_panel].button->is_checked());
        set_cfg_voice_volume(static_cast<unsigned>(sliders_[voice].slider->percent()));
        set_cfg_sfx_volume(static_cast<unsigned>(sliders_[sfx].slider->percent()));
        set_cfg_music_volume(static_cast<unsigned>(sliders_[music].slider->percent()));
        popcap::App* app = application();
        if (app)
            app->set_narrow_screen(!cfg_wide_screen());
        const bool windowed = Sexy::gSexyAppBase->mIsWindowed;
        // The middle test is an equality because the two flags are opposites: windowed true with
        // full screen wanted true means that a switch is due. A changed aspect setting counts in
        // full screen mode alone. This has to be decided before set_no_keep_aspect below, which
        // would make the old and new aspect settings equal.
        const bool switch_needed = is_wide_screen() != cfg_wide_screen() || windowed == cfg_full_screen() ||
                                   (app && cfg_keep_aspect_ratio() != !app->no_keep_aspect() && cfg_full_screen());
        if (app)
            app->set_no_keep_aspect(!cfg_keep_aspect_ratio());
        // The first argument asks for a window, hence the negation. The new aspect setting is
        // already in the application when the mode is switched.
        if (switch_needed)
            Sexy::gSexyAppBase->SwitchScreenMode(!cfg_full_screen(), true, true);
        popcap::GuiHost::get().set_custom_cursors(cfg_custom_cursor());
    }
    // Written now, not only at the program's end, so that a program that is killed keeps them (the
    // window state taken in at the opening among them).
    if (popcap::App* app = application())
        app->save_user_configuration();
    post_statistics_event(
        "options&action=apply&fullscreen=" + yes_no(cfg_full_screen()) + "&widescreen=" + yes_no(cfg_wide_screen()) +
        "&keep_aspect_ratio=" + yes_no(cfg_keep_aspect_ratio()) + "&custom_cursor=" + yes_no(cfg_custom_cursor()) +
        "&hard_zoom_style=" + yes_no(cfg_hard_zoom_style()) + "&extra_sounds=" + yes_no(cfg_extra_sounds_enabled()) +
        "&trophy_panel=" + yes_no(cfg_trophy_panel_enabled()) + "&voice_volume=" + std::to_string(cfg_voice_volume()) +
        "&sfx_volume=" + std::to_string(cfg_sfx_volume()) + "&music_volume=" + std::to_string(cfg_music_volume()));
    game_screen_system().pop_top();
}

// Undoes the two kinds of preview, volumes and cursor. The checks and sliders need no reset, since
// they were never copied into the configuration.
void OptionsScreen::cancel()
{
    set_live_volumes();
    popcap::GuiHost::get().set_custom_cursors(cfg_custom_cursor());
    post_statistics_event("options&action=cancel");
    game_screen_system().pop_top();
}

void OptionsScreen::show_credits()
{
    // Leaves by way of cancel, so changes not applied are lost when the player opens the credits,
    // and the statistics get a cancel event before the credits event.
    cancel();
    post_statistics_event("options&action=credits");
    if (std::shared_ptr<CreditsScreen> credits = make_credits_screen(game_screen_system()))
        game_screen_system().push_popup(credits);
}

// Just opens the selection; update watches selection_ and acts on the choice. Null from the maker
// means that there is nothing to open.
void OptionsScreen::change_difficulty()
{
    selection_ = make_select_difficult_screen(game_screen_system());
    if (selection_)
        game_screen_system().push_popup(selection_);
}

// Pushes a message box and returns at once; a caller that needs the answer keeps the box and reads
// its result later, as update does. The buttons argument is a list such as "yes; no", and the
// return and escape answers are names from it.
std::shared_ptr<gui::MessageBoxScreen> OptionsScreen::show_box(const std::string& name, const std::string& buttons,
                                                               const std::string& return_answer,
                                                               const std::string& escape_answer)
{
    const std::string path = "root/gui/" + name;
    std::vector<std::string> names;
    split_list(names, buttons);
    // Each button named in the list gets its picture and text views from the shared templates
    // before init is given the box's path.
    for (const std::string& b : names) {
        popcap::register_property_view(path + "/buttons/" + b + "/image", popcap::common_property_manager_id,
                                       "root/templates/gui/button/image");
        popcap::register_property_view(path + "/buttons/" + b + "/text", popcap::common_property_manager_id,
                                       "root/templates/gui/button/text");
    }
    auto box = std::make_shared<gui::MessageBoxScreen>(&game_screen_system(), name);
    box->init(path, popcap::common_property_manager_id, buttons,
              gui::GameResourcesImageLoader::create(game_resources()),
              gui::GameResourcesFontLoader::create(game_resources()), return_answer, escape_answer);
    game_screen_system().push_popup(box);
    return box;
}

// Decides whether the chosen rules can be given at once. Leaving hardcore is the guarded case: it
// is refused while a game is running, and needs a confirmation when a saved game exists. Other
// changes, such as going into hardcore or choosing hardcore again, go straight to give_rules.
void OptionsScreen::take_chosen_rules(const std::shared_ptr<GameDifficultRules>& chosen)
{
    logic::BaseGameSession* session = game_screen_system().current_game_session();
    const auto holder = difficulty_holder(session);
    const std::shared_ptr<GameDifficultRules> current = holder ? holder->rules() : nullptr;
    const auto* old_mode = dynamic_cast<const KRGameDifficultRules*>(current.get());
    const auto* new_mode = dynamic_cast<const KRGameDifficultRules*>(chosen.get());
    // The test of current also protects the lines below: rules can come just from a holder, and a
    // holder needs a session with a player, so session is not null inside.
    if (current && old_mode && new_mode && old_mode->difficulty() == KRGameDifficultRules::hardcore &&
        new_mode->difficulty() != KRGameDifficultRules::hardcore) {
        if (session->game()) {
            show_box("cant_change_difficult", "ok", "ok", "ok");
            return;
        }
        auto* saves = dynamic_cast<KestrelRoadGameSession*>(session);
        // A save of either kind is enough to ask, because a confirmed change deletes both.
        if (saves &&
            (saves->saved_game_exists("main", session->user()) || saves->saved_game_exists("bonus", session->user()))) {
            // The rules wait here until the box has an answer; nothing is changed before that.
            pending_rules_ = chosen;
            confirmation_ = show_box("change_difficult_delete_game", "yes; no", "yes", "no");
            return;
        }
    }
    give_rules(session, chosen);
}

void OptionsScreen::update()
{
    BaseKRScreen::update();
    // An empty result means that the box is still open. Any answer ends the wait, but "yes" alone
    // deletes the saves and gives the rules.
    if (confirmation_ && !confirmation_->result().empty()) {
        if (confirmation_->result() == "yes") {
            // The session is fetched anew, because frames have passed since the question was asked
            // and the player may no longer be there.
            logic::BaseGameSession* session = game_screen_system().current_game_session();
            if (session && session->user()) {
                if (auto* saves = dynamic_cast<KestrelRoadGameSession*>(session)) {
                    // The hardcore saves are removed before the easier rules are given, so that no
                    // saved game of the old mode remains beside them.
                    saves->delete_saved_game("main", session->user());
                    saves->delete_saved_game("bonus", session->user());
                }
                give_rules(session, pending_rules_);
            }
        }
        // Both are dropped after "no" as well, so the answer is handled once and the refused rules
        // are not used later.
        confirmation_.reset();
        pending_rules_.reset();
    }
    if (!selection_)
        return;
    // Rules win over a cancelled flag if both are present. With neither, the player is still
    // choosing and the selection is kept for the next update.
    if (selection_->cancelled() && !selection_->rules()) {
        selection_->close();
        selection_.reset();
    } else if (std::shared_ptr<GameDifficultRules> chosen = selection_->rules()) {
        selection_->close();
        // The selection is let go before the rules are handled, so the next update cannot take the
        // same choice twice. The local pointer chosen keeps the rules alive meanwhile.
        selection_.reset();
        take_chosen_rules(chosen);
    }
}

void OptionsScreen::set_custom_buttons(const std::string& list, popcap::Control* parent)
{
    // The old buttons are dropped first, so a new list replaces them and does not add to them; an
    // empty list leaves none.
    custom_buttons_.clear();
    std::vector<std::string> names;
    split_list(names, list);
    for (const std::string& name : names) {
        auto button = std::make_unique<PropButtonsWithSpots>(options_path + "/custom_buttons/" + name,
                                                             popcap::common_property_manager_id);
        // The name is copied into the handler, as the list it comes from ends with this function.
        button->button()->set_on_click([this, name] { on_custom_button(name); });
        parent->add_child(button->button().get());
        custom_buttons_.push_back(std::move(button));
    }
}

void OptionsScreen::on_custom_button(const std::string& name)
{
    // The click has no effect on the settings; it shows the button's name in a system message box.
    win32::message_box(nullptr, name, "custom_button", win32::MB_OK);
}

// Finds the fixed buttons by name. The result is null for an unknown name, for a custom button,
// and for "credits" when that button was not enabled.
gui::ButtonWithSpots* OptionsScreen::button(const std::string& name) const
{
    if (name == "change_difficult")
        return change_difficult_button_.get();
    if (name == "ok")
        return ok_button_.get();
    if (name == "cancel")
        return cancel_button_.get();
    if (name == "credits")
        return credits_button_.get();
    return nullptr;
}

} // namespace tovak::popcap_game::kr_engine
