/*
 * Builds and runs the game's main menu, from its pictures, buttons and labels to the start of a
 * new or saved game. build_menu fills the menu, on_menu_shown settles who is playing,
 * on_input_enabled reads what closed popups left behind, and update drives the timers and the
 * difficulty popup. A start click goes through start_scenario to continue_game or start_new_game,
 * which work behind a loading screen or, without a loading effect, at once. Parents get child
 * controls as raw pointers while this screen owns them, and the menu pictures are held weakly.
 */
#include "game/gui/engine/MainMenuScreen.h"

#include "game/gui/engine/EngineScreenSystems.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/game/SceneChangeFrameGaps.h"
#include "game/engine/util/EngineNames.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/A3DButtonSpot.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/GuiApp.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/gui/base/MenuIntroBackgoundControl.h"
#include "game/gui/base/MessageBoxScreen.h"
#include "game/gui/base/SurveyScreen.h"
#include "game/gui/base/TextButtonSpot.h"
#include "game/gui/engine/MainMenuCheatsPanel.h"
#include "game/gui/menus/BonusUnlock.h"
#include "game/gui/menus/LoadingProgressRenderable.h"
#include "game/gui/menus/MenuRenderable.h"
#include "game/gui/menus/MenuScreens.h"
#include "game/gui/menus/OptionsScreen.h"
#include "game/gui/menus/PlayerProfiles.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "game/logic/Paths.h"
#include "game/logic/Publisher.h"
#include "game/logic/Scenario.h"

#include "animation/render/AnimationRender.h"
#include "app/App.h"
#include "app/ConfigValue.h"
#include "app/ScreenCapture.h"
#include "app/SurveyPoster.h"
#include "app/Utils.h"
#include "app/VersionBlock.h"
#include "media/ExtendedMemoryImage.h"
#include "media/MusicManager.h"
#include "media/RTImage.h"
#include "paklib/PakApi.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/Group.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceDesc.h"
#include "resources/ResourceLookup.h"
#include "resources/SoundPlayback.h"
#include "resources/SoundResources.h"
#include "resources/SplitList.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SysFont.h"
#include "sexy/WidgetManager.h"
#include "tovak/FilePlacement.h"
#include "tovak/HookSlot.h"
#include "tovak/LogChannel.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/BasicButton.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/NoProgressEffects.h"
#include "tovak/popcap/gui/NoProgressLoadingScreen.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/SkinAccess.h"
#include "tovak/popcap/gui/TextMarkup.h"

#include "win32/MessageBox.h"
#include "win32/Process.h"

#include <cmath>
#include <set>

namespace tovak::popcap_game::kr_engine {

namespace {

// Root of the menu's property nodes. Button, title, label and picture paths are built by appending
// to it, and collect_menu_resources uses the same prefix to find what to load, so a node placed
// elsewhere is not found by that scan.
const std::string menu_path = "root/gui/main_menu";
const logic::ActionId survey_action("survey");
const logic::ActionId survey_screen_pushing("survey_screen_pushing");
const logic::ActionId new_game_started("new_game_started");
constexpr int key_u = 85;

std::string narrow(const std::u16string& name)
{
    const std::wstring text = player_name_text(name);
    std::string out;
    // An empty name skips the conversion and gives an empty string.
    if (!text.empty())
        to_narrow(text.c_str(), out, code_page_utf8);
    return out;
}

void replace_all(std::string& text, const std::string& key, const std::string& replacement)
{
    // The search resumes after the inserted text, so a replacement that itself contains the key is
    // not expanded again. The key must not be empty: the callers here pass "%version%" and
    // "%name%".
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + replacement.size()))
        text.replace(at, key.size(), replacement);
}

// Whether the build reads the nodes below the menu's path whose first name below it is `first`
// (`firsts` holds all of them): of a pair "x" and "x_wide" the one the screen's shape picks, as
// wide_screen_key does, and of the edition titles the publisher's edition's only.
bool read_by_build(const std::string& first, const std::set<std::string>& firsts, bool wide, const std::string& edition)
{
    // The edition test comes first, so a title node is judged by the edition alone, even if its
    // name ends in "_wide". With no edition, none of the title nodes is read.
    if (first.starts_with("edition_title_"))
        return !edition.empty() && first == "edition_title_" + edition;
    if (first.ends_with("_wide"))
        return wide;
    // Example: with "background" and "background_wide" present, a wide screen reads the second and
    // a normal one the first. A name without a wide twin, such as "start", is read on both shapes.
    return !wide || firsts.count(first + "_wide") == 0;
}

// A name from the menu's data that is to become a file name in the intro sound folder.
bool accept_sound_stem(const std::string& stem, const char* what)
{
    if (is_safe_path_name(stem))
        return true;
    // The refusal stands whether or not the log gives a stream; only the message depends on it.
    if (auto s = logs::error().stream())
        s << "refused " << what << " \"" << stem << "\": not a file name of the intro sound folder" << std::endl;
    return false;
}

// The player's difficulty holder; null without a player or holder.
std::shared_ptr<DifficultHolderProfileObject> difficulty_holder(const std::shared_ptr<logic::User>& user)
{
    // Null also comes back when the profile object found is of another class, because of the cast.
    // Callers therefore treat "no player", "no holder" and "other holder" alike.
    return user
               ? std::dynamic_pointer_cast<DifficultHolderProfileObject>(find_difficult_holder(user->profile_objects()))
               : nullptr;
}

// Hands the rules to the player's difficulty holder (nothing without one).
void give_rules(const std::shared_ptr<logic::User>& user, const std::shared_ptr<GameDifficultRules>& rules)
{
    if (const auto holder = difficulty_holder(user))
        holder->set_rules(rules);
}

} // namespace

// --- free helpers ----------------------------------------------------------------------------------

bool is_bot_player_name(const std::u16string& name)
{
    // The name must be "bender_" followed by at least one digit and nothing else: "bender_12"
    // passes, while "bender_" and "bender_1a" do not. handle_action deletes a profile on the
    // strength of this test, so loosening it would put people's profiles at risk.
    static const std::u16string prefix = u"bender_";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (name[i] < u'0' || name[i] > u'9')
            return false;
    return true;
}

std::string menu_music_path(const std::string& stem)
{
    if (stem.empty() || !accept_sound_stem(stem, "menu music"))
        return {};
    for (const char* extension : {".ogg", ".wav"}) {
        // In the program's packages or loose beside them.
        const std::string path = intro_sound_path(stem + extension);
        if (paklib::pak_file_exists(path) || file_exists(path))
            return path;
    }
    return {};
}

// Unlike menu_music_path, this adds no extension and does not look whether a file exists; it just
// checks the stem and joins it to the folder.
std::string intro_sound_file(const std::string& stem)
{
    if (stem.empty() || !accept_sound_stem(stem, "title sound"))
        return {};
    return intro_sound_path(stem);
}

// --- the small renderables -------------------------------------------------------------------------

StaticRenderable::~StaticRenderable() { renderable_.reset(); }

// The control may stand without a renderable, as it does between its creation and set_renderable,
// and after follow_screen_shape finds nothing to show for the new shape. Updating and drawing then
// do nothing.
void StaticRenderable::update(float seconds)
{
    if (renderable_)
        renderable_->do_update(seconds);
}

void StaticRenderable::draw(Sexy::Graphics& g)
{
    if (renderable_)
        renderable_->draw_if_visible(g);
}

ColorFaderRenderable::~ColorFaderRenderable() = default;

// The black cover thins with the square of the progress, slowly at first and faster towards the
// end. The 0.5 rounds to the nearest step: progress 0 gives 255, 0.5 gives 255 - 64 = 191, and 1
// gives 0.
int ColorFaderRenderable::alpha_at(float progress)
{
    return 255 - static_cast<int>(std::floor(progress * progress * 255.0f + 0.5f));
}

void ColorFaderRenderable::update(float seconds)
{
    // A full fade takes 0.75 seconds. Frame time is capped at 0.3, so one update adds at most 0.4
    // and a long stall, such as loading, cannot swallow the whole fade in a single frame.
    progress_ += std::min(seconds, 0.3f) / 0.75f;
    if (progress_ > 1) {
        kill();
        // Progress is held at 1 so that a draw after the kill still gets an alpha of 0; a larger
        // value would make alpha_at negative.
        progress_ = 1;
    }
}

void ColorFaderRenderable::draw(Sexy::Graphics& g)
{
    // The translation is set to zero so that the rectangle covers the screen from its corner,
    // wherever the parent has moved the origin. Translation and colour are put back afterwards,
    // since later drawing shares the same graphics object.
    const float tx = g.mTransX, ty = g.mTransY;
    const Sexy::Color color = g.GetColor();
    g.mTransX = 0;
    g.mTransY = 0;
    g.SetColor(Sexy::Color(0, 0, 0, alpha_at(progress_)));
    const popcap::GuiHost& host = popcap::GuiHost::get();
    g.FillRect(0, 0, host.width(), host.height());
    g.SetColor(color);
    g.mTransX = tx;
    g.mTransY = ty;
}

// --- the version label -----------------------------------------------------------------------------

MainMenuScreen::ProductVersion::ProductVersion(const std::string& path, const std::string& version,
                                               std::weak_ptr<GameResources> resources)
    : path_(path), resources_(std::move(resources))
{
    holder_ = std::make_shared<popcap::PropertyControlHolder>(this, path, popcap::lang_property_manager_id);
    // The updaters capture this object, so the holder that keeps them is a member and goes with
    // the label. A change of the font value goes through on_font_changed, which replaces the font
    // as a whole.
    holder_->value("font", "",
                   std::make_shared<properties::PropertyValueUpdater<const std::string&>>(
                       [this](const std::string& value) { on_font_changed(value); }));
    // The returned value sets the colour at the start; the updater keeps it current when the
    // property changes later.
    font_color_ = holder_->color_value("font_color", Sexy::Color(0, 0, 0, 255),
                                       std::make_shared<properties::PropertyValueUpdater<const Sexy::Color&>>(
                                           [this](const Sexy::Color& c) { font_color_ = c; }));
    std::string text = popcap::SkinAccess::skin().language_text("root/app/@version");
    // The replacement works on the narrow UTF-8 text and the result is widened once at the end, so
    // the version string must be UTF-8 or plain ASCII too.
    replace_all(text, "%version%", version);
    text_ = widen_utf8(text);
}

MainMenuScreen::ProductVersion::~ProductVersion() = default;

void MainMenuScreen::ProductVersion::on_font_changed(const std::string& value)
{
    // The old font goes first, so a value that cannot be resolved leaves no font rather than the
    // previous one, and draw then shows nothing. The game's font resources are asked before the
    // value is read as a system font with face and size.
    font_.reset();
    if (const std::shared_ptr<GameResources> resources = resources_.lock())
        font_ = resources->font(value);
    std::string face;
    unsigned int size = 0;
    if (!font_ && popcap::parse_sys_font(value, face, size))
        font_ =
            std::make_shared<Sexy::SysFont>(Sexy::gSexyAppBase, face, static_cast<int>(size), 0, false, false, false);
}

void MainMenuScreen::ProductVersion::draw(Sexy::Graphics& g)
{
    if (!font_)
        return;
    const popcap::GuiHost& host = popcap::GuiHost::get();
    // The text is drawn from its baseline, so placing it one ascent down puts the top of the
    // letters at the control's upper edge.
    font_->DrawString(&g, 0, font_->GetAscent(), text_, font_color_, Sexy::Rect(0, 0, host.width(), host.height()));
}

// --- the menu --------------------------------------------------------------------------------------

namespace {
// Shared by the menu screens of the program. constinit makes it ready before any dynamic
// initialiser runs, so hooks can be set from another module's start-up code.
constinit tovak::HookSlot<MainMenuScreen::EditorHooks> editor_hooks;
} // namespace

MainMenuScreen::EditorHooks MainMenuScreen::set_editor_hooks(EditorHooks hooks)
{
    return editor_hooks.set(std::move(hooks));
}

// Registers for the game's actions, reads the sound settings and opens the music, but creates no
// controls; build_menu does that later. Without a current session no action is registered, and
// handle_action is then not reached through this route.
MainMenuScreen::MainMenuScreen(gui::GameScreenSystem& system)
    : BaseMainMenuScreen(system), properties_(menu_path, popcap::lang_property_manager_id)
{
    // The id that attach returns is kept for the destructor, which calls detach only for an id of
    // zero or more.
    if (design_mode() && editor_hooks().attach)
        editor_hooks_id_ = editor_hooks().attach();
    if (logic::BaseGameSession* session = game_screen_system().current_game_session()) {
        actions_ = std::make_unique<logic::PacketActionRegistrator>(&session->actions_dispatcher());
        for (const logic::ActionId& id : {ids::attach_game, ids::detach_game, ids::make_app_window,
                                          ids::scenario_complete, survey_action, survey_screen_pushing})
            actions_->add(id, [this](const logic::BaseAction& action) { handle_action(action); });
    }
    // A negative time, which is also the default, switches the title sound off: its path is then
    // not even looked up. Zero is a valid time and plays the sound on the first update after the
    // intro starts.
    title_sound_countdown_ = properties_.float_value("intro_show_title_time", -1);
    const std::string music = menu_music_path(properties_.value("main_menu_music", ""));
    if (!music.empty())
        music_handle_ = popcap::open_music(music);
    if (title_sound_countdown_ >= 0)
        title_sound_path_ = intro_sound_file(properties_.value("intro_show_title", ""));
    if (!title_sound_path_.empty()) { // loaded now, so that it starts on the frame its time comes
        title_sound_ = std::make_shared<popcap::Sound>();
        title_sound_->id = popcap::acquire_sound(title_sound_path_, false);
    }
    control().set_widget_names("menu", "main_menu");
}

MainMenuScreen::~MainMenuScreen()
{
    // The menu can be destroyed without build_menu having run, so each member below may be empty.
    // The hooks are looked up again here, because they may have been exchanged since the
    // constructor.
    if (design_mode() && editor_hooks_id_ >= 0 && editor_hooks().detach)
        editor_hooks().detach(editor_hooks_id_);
    // The action handlers capture this screen, so they are unregistered before anything they touch
    // is taken down.
    actions_.reset();
    cheats_panel_.reset();
    copyright_text_.reset();
    custom_buttons_.clear();
    custom_button_holders_.clear();
    custom_buttons_holder_.reset();
    for (ButtonPair* pair : {&start_, &bonus_game_, &bonus_content_, &more_games_, &high_scores_, &options_, &exit_,
                             &credits_, &trophy_room_, &change_player_})
        pair->reset();
    // The parent was given a raw pointer, so the control is taken out of it before the shared
    // pointer lets it go.
    if (foreground_control_)
        foreground_control_->remove_from_parent();
    if (edition_title_control_)
        edition_title_control_->remove_from_parent();
    version_label_.reset();
    player_button_holder_.reset();
    player_button_.reset();
}

KestrelRoadGameSession* MainMenuScreen::engine_session() const
{
    // Null both without a session and when the session is of another class. The callers test the
    // result, and new ones must as well.
    return dynamic_cast<KestrelRoadGameSession*>(game_screen_system().current_game_session());
}

std::weak_ptr<GameResources> MainMenuScreen::game_resources() const
{
    logic::BaseGameSession* session = game_screen_system().current_game_session();
    // The result is weak so that labels and loaders holding it do not keep the resources alive
    // past the session. Without a session it is empty, and lock gives null.
    return session ? session->resources() : nullptr;
}

bool MainMenuScreen::low_quality() const { return game_screen_system().app().quality_level() == 1; }

void MainMenuScreen::play_sound_file(const std::string& path) { popcap::play_sound_file(path, false, false, 0); }

int32_t MainMenuScreen::title_sound_id() const { return title_sound_ ? title_sound_->id : -1; }

void MainMenuScreen::show_system_message(const std::string& text, const std::string& caption)
{
    win32::message_box(nullptr, text, caption, win32::MB_OK);
}

void MainMenuScreen::push_popup(std::shared_ptr<screens::Screen> screen)
{
    // A null screen is ignored, so callers can pass on the result of a make function without
    // testing it.
    if (screen)
        game_screen_system().push_popup(std::move(screen));
}

void MainMenuScreen::push_screen(std::shared_ptr<screens::Screen> screen)
{
    if (screen)
        game_screen_system().push(std::move(screen));
}

// --- actions ---------------------------------------------------------------------------------------

void MainMenuScreen::handle_action(const logic::BaseAction& action)
{
    // Central entry for the actions registered in the constructor. An id added there needs a
    // branch here too, or it is silently dropped.
    if (action.id == ids::attach_game) {
        on_game_attached();
    } else if (action.id == ids::detach_game) {
        on_game_detached();
    } else if (action.id == ids::make_app_window) {
        // A null parent tells create_version_label to reuse the parent of the present label, as
        // this action brings no menu control with it.
        if (is_attached())
            create_version_label(nullptr);
    } else if (action.id == ids::scenario_complete) {
        unlock_bonus_game();
        unlock_bonus_content();
        // The cast is unchecked: the id is the only sign of the type. Whatever dispatches
        // scenario_complete must send a ScenarioCompleteAction, since its capture is read straight
        // away.
        const auto* complete = static_cast<const ScenarioCompleteAction*>(&action);
        show_final_image(complete->capture);
        if (bot_mode()) {
            // Only a player the bot made goes; a person's profile is never deleted here.
            KestrelRoadGameSession* session = engine_session();
            if (session && session->user() && is_bot_player_name(session->user()->name())) {
                // The name is copied before the session lets the user go, because the reference
                // from the user might not outlive it. The user is also released before its profile
                // is deleted, so the session does not hold a deleted player.
                const std::u16string name = session->user()->name();
                session->set_user(nullptr);
                session->users().delete_user(name);
            } else if (auto s = logs::error().stream()) {
                s << "bot mode: the current player is not a bot's, so it is kept" << std::endl;
            }
            // In bot mode the screens are cleared whether or not a profile was removed.
            game_screen_system().clear();
        }
    } else if (action.id == survey_action) {
        // The request is just noted here. on_input_enabled shows the survey when the menu takes
        // input again, so it does not appear over a running game.
        survey_requested_ = true;
    } else if (action.id == survey_screen_pushing) {
        if (KestrelRoadGameSession* session = engine_session(); session && session->music())
            session->music()->switch_to("survey");
    }
}

void MainMenuScreen::on_game_attached()
{
    // Two kinds of music meet here: music_ plays the menu's own file, while the session's music is
    // switched by name. The first fades out for each game; the second is stopped only when
    // stops_menu_music_in_game says so. on_game_detached brings both back.
    music_.fade_out();
    if (stops_menu_music_in_game())
        if (KestrelRoadGameSession* session = engine_session(); session && session->music())
            session->music()->switch_to("");
}

void MainMenuScreen::on_game_detached()
{
    music_.fade_in();
    if (KestrelRoadGameSession* session = engine_session(); session && session->music())
        session->music()->switch_to("menu");
}

void MainMenuScreen::on_intro_started()
{
    // Starts the menu music and arms the title sound, whose countdown update then runs.
    // on_menu_shown disarms it again, so a sound still waiting when the menu appears is not
    // played.
    music_.play(music_handle_);
    title_sound_armed_ = true;
}

void MainMenuScreen::collect_loading_resources(resources::Group& group)
{
    group.add_resource(popcap::animation_type_name(), BasicStrDup(LoadingProgressRenderable::animation_path()),
                       BasicStrDup());
}

std::shared_ptr<BaseProgressRenderable> MainMenuScreen::make_loading_progress_renderable()
{
    // Made once and handed out again on later calls, so the same object carries the loading
    // progress.
    if (!loading_renderable_)
        loading_renderable_ = std::make_shared<LoadingProgressRenderable>();
    return loading_renderable_;
}

std::shared_ptr<BaseRenderable> MainMenuScreen::make_background_renderable()
{
    // Remembers the shape the pictures were chosen for. follow_screen_shape compares it with the
    // present shape and rebuilds on a difference, so it must be set wherever the wide or normal
    // node is picked.
    made_wide_ = is_wide_screen();
    auto renderable = std::make_shared<MenuRenderable>(
        wide_screen_key(menu_path + "/background", popcap::common_property_manager_id), game_resources());
    renderable->attach();
    // Kept weakly: the caller owns the backdrop, and this reference serves to detach it in
    // on_leave or when the shape changes.
    background_ = renderable;
    return renderable;
}

std::shared_ptr<logic::BaseGame> MainMenuScreen::make_game() { return std::make_shared<KestrelRoadGame>(); }

std::shared_ptr<Sexy::Image> MainMenuScreen::screen_picture() const
{
    if (const auto* system = dynamic_cast<const KestrelRoadScreenSystem*>(&game_screen_system()))
        return system->screen_picture();
    return popcap::snapshot_screen();
}

std::shared_ptr<popcap::NoProgressEffect> MainMenuScreen::make_loading_effect()
{
    // Null is a normal result, without resources or without a picture of the screen.
    // start_new_game and continue_game then do their work at once and show no loading screen.
    const std::shared_ptr<GameResources> resources = game_resources().lock();
    if (!resources)
        return nullptr;
    // The animated effect is preferred if its animation is found; otherwise the present picture
    // flies apart in pieces. Both need the screen as it looks now, so the effect must be made
    // before the loading screen is pushed.
    if (std::shared_ptr<popcap::a3d::Animation> animation = resources->animation("loading_np/loading_np")) {
        auto render = std::make_shared<popcap::a3d::AnimationRender>();
        render->set_animation(std::move(animation));
        return std::make_shared<popcap::A3dNPEffect>(screen_picture(), std::move(render));
    }
    // The pieces are cut from the screen's own area, not from the padded render target.
    std::shared_ptr<Sexy::MemoryImage> picture = popcap::snapshot_screen_image();
    auto mask = std::dynamic_pointer_cast<Sexy::MemoryImage>(resources->image("main_menu/loading"));
    if (!picture)
        return nullptr;
    return std::make_shared<popcap::FlyingPixelsNPEffect>(std::move(picture), std::move(mask));
}

bool MainMenuScreen::ctrl_held() const
{
    const Sexy::WidgetManager* widgets = game_screen_system().app().mWidgetManager;
    return widgets && widgets->IsKeyDown(Sexy::KEYCODE_CONTROL);
}

void MainMenuScreen::write_debug_output(const std::string& text) { win32::output_debug_string(text); }

void MainMenuScreen::start_scenario(const std::string& name)
{
    // Stored before anything else, because the difficulty popup can delay the start by many frames
    // and start_new_game takes no name.
    scenario_ = name;
    // A saved game of this scenario and player is continued without asking. In design mode,
    // holding Ctrl skips that and leads to a new game even though a save exists.
    if (!design_mode() || !ctrl_held()) {
        KestrelRoadGameSession* session = engine_session();
        if (session && session->user() && session->saved_game_exists(name, session->user())) {
            continue_game();
            return;
        }
    }
    // When the popup is shown, the start is left to watch_difficulty, which calls start_new_game
    // once rules are chosen. Starting here as well would begin the game twice.
    if (!offer_difficulty())
        start_new_game();
}

bool MainMenuScreen::offer_difficulty()
{
    // The rules of the menu's own player, the one a choice in the popup goes to.
    logic::BaseGameSession* session = game_screen_system().current_game_session();
    // Rules the player already has mean there is nothing to ask. Without a player or a holder the
    // popup is still offered, though give_rules then has nowhere to put the choice.
    if (const auto holder = difficulty_holder(session ? session->user() : nullptr); holder && holder->rules())
        return false;
    difficulty_ = make_difficulty_screen();
    // False tells start_scenario to begin at once, so a menu that makes no difficulty screen still
    // starts its games.
    if (!difficulty_)
        return false;
    push_popup(difficulty_);
    return true;
}

// Wraps one job for the loading screen: work runs on the worker thread, completion ends the job,
// and main_thread_steps, if given, does the parts that must stay on the main thread. The callers'
// functions capture this menu, so it has to live until the job has finished.
void MainMenuScreen::push_loading_screen(std::function<void()> work, std::function<void()> completion,
                                         std::shared_ptr<popcap::NoProgressEffect> effect,
                                         std::function<bool()> main_thread_steps)
{
    push_screen(std::make_shared<popcap::NoProgressLoadingScreen>(std::move(work), std::move(completion),
                                                                  std::move(effect), std::move(main_thread_steps)));
}

void MainMenuScreen::start_new_game()
{
    scene_change_frame_gaps().abandon(); // a change the last game left unfinished
    scene_change_frame_gaps().begin(std::string());
    // Holds back the leaving of this screen while the start is under way, since starter_ belongs
    // to it. on_input_enabled lifts the hold when the menu takes input again.
    defer_leave(true);
    game_screen_system().show_pending_game_screen();
    std::shared_ptr<popcap::NoProgressEffect> effect = make_loading_effect();
    if (!effect) {
        // Without an effect to show, preparing and finishing run one after the other in this call,
        // and the caller waits for both.
        starter_.prepare();
        starter_.finish();
        return;
    }
    defer_leave(true);
    // The game is made, attached and entered on the main thread, as every other change of the game
    // and the session is, one step a frame behind the loading effect; the worker only waits for the
    // resource manager.
    starter_.begin_set_up();
    push_loading_screen([this] { starter_.wait(); }, [this] { starter_.finish(); }, std::move(effect),
                        [this] { return starter_.set_up_step(); });
}

void MainMenuScreen::continue_game()
{
    scene_change_frame_gaps().abandon();
    scene_change_frame_gaps().begin(std::string());
    game_screen_system().show_pending_game_screen();
    std::shared_ptr<popcap::NoProgressEffect> effect = make_loading_effect();
    if (!effect) {
        loader_.load();
        loader_.finish();
        return;
    }
    defer_leave(true);
    // Set up in one go before the loading screen is pushed, so no step function is passed on,
    // unlike in start_new_game. The worker then waits for the loader, and the completion finishes
    // it.
    loader_.set_up();
    push_loading_screen([this] { loader_.wait(); }, [this] { loader_.finish(); }, std::move(effect));
}

void MainMenuScreen::create_copyright(popcap::Control& menu)
{
    if (!popcap::SkinAccess::skin().has_value("root/app", "copyright"))
        return;
    copyright_text_ = std::make_shared<popcap::StaticTextMarkup>(
        menu_path + "/copyright_text", gui::GameResourcesFontLoader::create(game_resources()),
        gui::GameResourcesImageLoader::create(game_resources()), popcap::common_property_manager_id);
    copyright_text_->set_text(widen_utf8(popcap::SkinAccess::skin().language_text("root/app/@copyright")));
    menu.add_child(copyright_text_.get());
}

void MainMenuScreen::update_player_button()
{
    // Called from many places, also when no button has been built or on_leave has dropped it, so a
    // missing button is normal.
    if (!player_button_)
        return;
    logic::BaseGameSession* session = game_screen_system().current_game_session();
    const std::shared_ptr<logic::User> user = session ? session->user() : nullptr;
    if (!user) {
        player_button_->set_visible(false);
        return;
    }
    // The old text goes before the new one is added; otherwise each call would stack another name
    // on the button.
    player_button_->remove_spots();
    std::string text = popcap::SkinAccess::skin().language_text("root/main_menu/@logoff");
    // The replacement is done in UTF-8, so the player's wide name is narrowed for it and the
    // finished text widened again.
    replace_all(text, "%name%", narrow(user->name()));
    player_button_->add_spot(gui::TextButtonSpot::create(widen_utf8(text), menu_path + "/logoff/text",
                                                         popcap::common_property_manager_id,
                                                         gui::GameResourcesFontLoader::create(game_resources())),
                             0);
    player_button_->set_visible(true);
}

// --- building the menu -----------------------------------------------------------------------------

void MainMenuScreen::build_menu(popcap::Control& menu)
{
    popcap::config::first_start.load();
    // On the very first start a low-quality machine gets the system cursor. The flag has to be
    // read before it is cleared below, and the setting changed before EnableCustomCursors uses it.
    // Later starts leave the player's own choice alone.
    if (popcap::config::first_start.value() && low_quality())
        popcap::config::custom_cursor.set(false);
    popcap::config::first_start.set(false);
    popcap::App& app = game_screen_system().app();
    app.EnableCustomCursors(popcap::config::custom_cursor.value());
    app.SetCursorDrawer(0, game_screen_system().make_cursor_drawer("normal"));
    app.SetCursorDrawer(1, game_screen_system().make_cursor_drawer("hand"));
    app.SetCursorDrawer(2, game_screen_system().make_cursor_drawer("hand"));
    create_buttons(menu);
    create_foreground(menu);
    create_edition_title(menu);
    create_version_label(&menu);
    create_copyright(menu);
    preload_background_groups();
    if (popcap::config::cheat_panel.value()) {
        cheats_panel_ = MainMenuCheatsPanel::make(
            [this](const std::string& scenario, const std::string& scene, const std::string& mini_game) {
                set_scenario_and_start(scenario, scene, mini_game);
            });
        if (cheats_panel_)
            menu.add_child(cheats_panel_.get());
    }
}

void MainMenuScreen::collect_menu_resources(resources::Group& group)
{
    // What the skin's menu nodes name is what the build loads: the spots' pictures, the buttons'
    // animations and pictures, the texts' fonts.
    const std::shared_ptr<GameResources> catalogue = game_resources().lock();
    // Without the resource catalogue or the property managers the group stays as it was, and
    // nothing is loaded ahead.
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    if (!catalogue || !selecter)
        return;
    const bool wide = is_wide_screen();
    const std::string edition = publisher_edition();
    // One set for both managers, so properties already visited through the common nodes are not
    // gone through again for the language ones.
    std::set<const properties::Properties*> seen;
    for (const char* id : {popcap::common_property_manager_id, popcap::lang_property_manager_id}) {
        properties::PropertyManager* manager = selecter->manager(id);
        if (!manager)
            continue;
        std::set<std::string> firsts;
        // Gathered before the loop, because read_by_build must know whether a "_wide" twin exists,
        // whichever of the two nodes comes first.
        properties::child_names(*manager, menu_path, firsts);
        for (const properties::PropertyManager::NodePtr& node : manager->nodes()) {
            const std::string path = node->path().str();
            if (!path.starts_with(menu_path))
                continue;
            if (path.size() > menu_path.size()) {
                // The prefix test alone would also accept a sibling such as
                // "root/gui/main_menu_x". The prefix has 18 characters, so position 18 must hold
                // the slash.
                if (path[menu_path.size()] != '/')
                    continue;
                // Cuts out the first name below the menu: "root/gui/main_menu/start/text" starts
                // at 19, the next slash is at 24, and the result is "start". Without another slash
                // the count is huge and substr stops at the end of the path.
                const size_t start = menu_path.size() + 1;
                if (!read_by_build(path.substr(start, path.find('/', start) - start), firsts, wide, edition))
                    continue;
            }
            catalogue->add_named_resources(*node, group, seen);
        }
    }
    // With no player yet the new-player popup opens as the menu shows: its background loads with
    // the menu's pictures instead of on the main thread as the popup is made.
    KestrelRoadGameSession* session = engine_session();
    resources::ResourceDesc named;
    if (session && session->users().names().empty() &&
        catalogue->find_group_resource(NewPlayerScreen::background_id, named))
        group.add_resource(named.type, named.path, named.options);
}

void MainMenuScreen::preload_background_groups()
{
    // The credits, which show at the story's end or when asked for, are asked for first: of the
    // requests of one priority the later ones load first, so the credits load behind them all.
    if (const std::shared_ptr<GameResources> catalogue = game_resources().lock())
        describe_group(CreditsScreen::group_name,
                       [&](resources::Group& group) { collect_credits_resources(*catalogue, group); });
    request_group(CreditsScreen::group_name, 1);
    request_group("game", 1);
    request_group("loading_np", 1);
    // The scene the player is likely to enter first is loaded ahead: the configured start level,
    // or else the first scene of "main". With neither, no scene group is requested.
    std::string scene = start_level();
    if (scene.empty())
        scene = first_scene_of_part("main");
    if (!scene.empty())
        request_group(scene + "_visible_objects", 1);
}

void MainMenuScreen::set_scenario_and_start(const std::string& scenario, const std::string& scene,
                                            const std::string& mini_game)
{
    // The cheat panel's way in. It goes straight to start_new_game, so neither a saved game nor
    // the difficulty popup comes between.
    scenario_ = scenario;
    start_scene_ = scene;
    mini_game_ = mini_game;
    start_new_game();
}

void MainMenuScreen::setup_button(popcap::Control* control, const std::string& sound, std::function<void()> click)
{
    // A button that was not created arrives as null, and the cast turns that, or a control of
    // another class, into a quiet return. So create_buttons can set up its buttons without testing
    // each one.
    auto* button = dynamic_cast<popcap::BasicButton*>(control);
    if (!button)
        return;
    button->set_sound(button_sound_id(sound));
    button->set_on_click(std::move(click));
}

void MainMenuScreen::create_buttons(popcap::Control& menu)
{
    player_button_.reset();
    player_button_ = std::make_unique<gui::ButtonWithSpots>();
    player_button_holder_ = std::make_shared<popcap::PropertyControlHolder>(player_button_.get(), menu_path + "/logoff",
                                                                            popcap::common_property_manager_id);
    player_button_->set_property_holder(player_button_holder_);
    setup_button(player_button_.get(), "in_game_menu", [this] { change_player(); });
    menu.add_child(player_button_.get());
    update_player_button();

    create_start_button(menu, start_);
    setup_button(start_.control.get(), "default", [this] { start_scenario("main"); });
    create_bonus_buttons(menu);
    create_more_games_button(menu);
    create_high_scores_button(menu, high_scores_);
    setup_button(high_scores_.control.get(), "default", [this] { open_high_scores(); });
    create_options_button(menu, options_);
    setup_button(options_.control.get(), "default", [this] { open_options(); });
    create_exit_button(menu, exit_);
    setup_button(exit_.control.get(), "default", [this] { confirm_exit(); });
    create_credits_button(menu, credits_);
    setup_button(credits_.control.get(), "default", [this] { open_credits(); });
    create_trophy_room_button(menu, trophy_room_);
    setup_button(trophy_room_.control.get(), "default", [this] { open_trophy_room(); });
    create_change_player_button(menu);

    // Stored in the member before its value is requested, because rebuild_custom_buttons reads the
    // manager id from it. The updater holds the menu as a raw pointer, so the holder must not
    // outlive the menu control.
    custom_buttons_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(menu_path + "/custom_buttons",
                                                                            popcap::common_property_manager_id);
    popcap::Control* parent = &menu;
    custom_buttons_holder_->value(
        "buttons", "",
        std::make_shared<properties::PropertyValueUpdater<const std::string&>>(
            [this, parent](const std::string& list) { rebuild_custom_buttons(list, *parent); }));
}

void MainMenuScreen::make_3d_button(popcap::Control& parent, const std::string& path, ButtonPair& out)
{
    auto button = std::make_shared<popcap::Animation3dButtonProp>(
        path, gui::GameResourcesPopCapA3DLoader::create(game_resources()), popcap::common_property_manager_id);
    button->set_image_loader(gui::GameResourcesPopCapImageLoader::create(game_resources()));
    button->set_playing(true);
    button->use_manual_finger_cursor();
    out.control = button;
    // This kind of button takes its property path itself, so the pair has no separate holder.
    // Clearing it drops one left from an earlier button.
    out.holder.reset();
    parent.add_child(button.get());
}

void MainMenuScreen::make_image_button(popcap::Control& parent, const std::string& name, ButtonPair& out)
{
    auto button = std::make_shared<popcap::ImagePushButton>();
    parent.add_child(button.get());
    const std::shared_ptr<GameResources> resources = game_resources().lock();
    auto image = [&](const char* state) -> std::shared_ptr<Sexy::Image> {
        // The picture name is built from button and state: "options" and "normal" give
        // "buttons/options_normal". Without resources each state is null.
        return resources ? resources->image("buttons/" + name + "_" + state) : nullptr;
    };
    const std::shared_ptr<Sexy::Image> normal = image("normal");
    button->set_normal_image(normal);
    button->set_active_image(image("active"));
    button->set_selected_image(image("selected"));
    button->set_disabled_image(image("disabled"));
    // The mask is optional and is used only if it is a memory image. Otherwise the button keeps
    // its own way of testing hits.
    if (const std::shared_ptr<Sexy::Image> mask = image("input"))
        if (auto memory = std::dynamic_pointer_cast<Sexy::MemoryImage>(mask))
            button->set_input_mask(memory);
    out.control = button;
    // The button has taken the normal image's size, which the holder keeps as its default.
    out.holder = std::make_shared<popcap::PropertyControlHolder>(button.get(), menu_path + "/" + name,
                                                                 popcap::lang_property_manager_id);
}

void MainMenuScreen::create_start_button(popcap::Control& parent, ButtonPair& out)
{
    make_3d_button(parent, menu_path + "/start", out);
}

void MainMenuScreen::create_high_scores_button(popcap::Control& parent, ButtonPair& out)
{
    make_image_button(parent, "high_scores", out);
}

void MainMenuScreen::create_options_button(popcap::Control& parent, ButtonPair& out)
{
    make_image_button(parent, "options", out);
}

void MainMenuScreen::create_exit_button(popcap::Control& parent, ButtonPair& out)
{
    make_image_button(parent, "exit", out);
}

void MainMenuScreen::create_bonus_buttons(popcap::Control& parent)
{
    if (publisher_bonus_game_enabled()) {
        make_3d_button(parent, menu_path + "/bonus/game_button", bonus_game_);
        setup_button(bonus_game_.control.get(), "default", [this] { open_bonus_game(); });
    }
    if (publisher_bonus_content_enabled()) {
        make_3d_button(parent, menu_path + "/bonus/content_button", bonus_content_);
        setup_button(bonus_content_.control.get(), "default", [this] { open_bonus_content(); });
    }
}

void MainMenuScreen::create_more_games_button(popcap::Control& parent)
{
    if (!publisher_more_games())
        return;
    make_3d_button(parent, menu_path + "/more_games/button", more_games_);
    setup_button(more_games_.control.get(), "default", [this] { open_more_games(); });
}

void MainMenuScreen::create_change_player_button(popcap::Control& parent)
{
    // A local holder read once: the setting decides as the menu is built, and a later change does
    // not add or remove the button. Without the value there is no such button.
    popcap::PopCapPropertyHolder holder(menu_path + "/change_player", popcap::common_property_manager_id);
    if (!holder.bool_value("enabled", false))
        return;
    make_3d_button(parent, menu_path + "/change_player/button", change_player_);
    setup_button(change_player_.control.get(), "default", [this] { change_player(); });
}

void MainMenuScreen::rebuild_custom_buttons(const std::string& list, popcap::Control& menu)
{
    // Runs again whenever the list changes, so the old buttons leave the parent first. The parent
    // has raw pointers, which would dangle once the vector below is cleared.
    for (const std::shared_ptr<gui::ButtonWithSpots>& button : custom_buttons_)
        button->remove_from_parent();
    custom_buttons_.clear();
    custom_button_holders_.clear();
    std::vector<std::string> names;
    split_list(names, list);
    const std::string manager =
        custom_buttons_holder_ ? custom_buttons_holder_->manager_id() : popcap::common_property_manager_id;
    for (const std::string& name : names) {
        auto button = std::make_shared<gui::ButtonWithSpots>();
        // The name is captured by value, because the list it comes from ends with this function
        // while the button lives on.
        button->set_on_click([this, name] { on_custom_button(name); });
        const std::string path = menu_path + "/custom_buttons/" + name;
        auto holder = std::make_shared<popcap::PropertyControlHolder>(button.get(), path, manager);
        // Must come before the "spots" value is requested: rebuild_button_spots takes path and
        // manager from the button's holder and adds nothing without one.
        button->set_property_holder(holder);
        gui::ButtonWithSpots* target = button.get();
        holder->value("spots", "",
                      std::make_shared<properties::PropertyValueUpdater<const std::string&>>(
                          [this, target](const std::string& spots) { rebuild_button_spots(spots, *target); }));
        if (properties::SelecterRegistry* registry = properties::selecter_registry(); registry && holder->properties())
            properties::register_value_selecter(*registry, path, "spots",
                                                properties::make_strings_selecter("image; animation; text"));
        menu.add_child(button.get());
        // Button and holder are kept side by side. The holder's updater points at the button by
        // raw pointer, so the button has to stay as long as spots can change.
        custom_buttons_.push_back(button);
        custom_button_holders_.push_back(holder);
    }
}

void MainMenuScreen::rebuild_button_spots(const std::string& list, gui::ButtonWithSpots& button)
{
    // Cleared before anything is tested, so a shortened list does not leave old spots behind.
    button.remove_spots();
    const auto* holder = button.property_holder().get();
    if (!holder)
        return;
    const std::string base = holder->path().str();
    const std::string manager = holder->manager_id();
    std::vector<std::string> names;
    split_list(names, list);
    for (const std::string& name : names) {
        // The kind decides which spot is made, while the full name goes into the path, so several
        // spots of one kind can each have a node of their own. A name of an unknown kind is
        // skipped.
        const std::string kind = strip_number_suffix(name);
        const std::string path = base + "/" + name;
        if (kind == "image")
            button.add_spot(
                gui::ImageButtonSpot::create(path, manager, gui::GameResourcesImageLoader::create(game_resources())),
                0);
        else if (kind == "animation")
            button.add_spot(
                gui::A3DButtonSpot::create(path, manager, gui::GameResourcesAnimationLoader::create(game_resources())),
                0);
        else if (kind == "text")
            button.add_spot(
                gui::TextButtonSpot::create(path, manager, gui::GameResourcesFontLoader::create(game_resources())), 0);
    }
}

// --- the renderables and the label -----------------------------------------------------------------

bool MainMenuScreen::create_foreground(popcap::Control& menu)
{
    (void)menu;
    // Like the background, the foreground covers the whole screen, with its "_wide" node on a wide one.
    foreground_control_ = std::make_shared<StaticRenderable>();
    gui::size_to_layout(game_screen_system(), {foreground_control_.get()});
    auto renderable = make_foreground_renderable();
    // Nothing to show for this shape means no control either: both references are cleared and the
    // menu goes without a foreground.
    if (!renderable) {
        foreground_.reset();
        foreground_control_.reset();
        return false;
    }
    foreground_ = renderable;
    foreground_control_->set_renderable(renderable);
    control().add_child(foreground_control_.get());
    return true;
}

std::shared_ptr<MenuRenderable> MainMenuScreen::make_foreground_renderable()
{
    made_wide_ = is_wide_screen();
    auto renderable = std::make_shared<MenuRenderable>(
        wide_screen_key(menu_path + "/foreground", popcap::common_property_manager_id), game_resources());
    // Attached before shows_anything is asked, since the answer decides whether callers get the
    // renderable or null.
    renderable->attach();
    return renderable->shows_anything() ? renderable : nullptr;
}

void MainMenuScreen::follow_screen_shape()
{
    // Called from update on each frame, so the usual case returns here. The make functions below
    // set made_wide_ to the present shape, which ends the rebuilding after one pass.
    const std::shared_ptr<MenuRenderable> old_background = background_.lock();
    if ((!old_background && !foreground_control_) || made_wide_ == is_wide_screen())
        return;
    // The new shape's backdrop is shown before the old one lets its pictures go.
    if (old_background) {
        std::shared_ptr<BaseRenderable> renderable = make_background_renderable();
        background_control().replace_background(std::move(renderable));
        old_background->detach();
    }
    if (!foreground_control_)
        return;
    if (const std::shared_ptr<MenuRenderable> old = foreground_.lock())
        old->detach();
    std::shared_ptr<MenuRenderable> renderable = make_foreground_renderable();
    // A null result is stored as well: the control stays in place and draws nothing until a later
    // change of shape gives it a picture.
    foreground_ = renderable;
    foreground_control_->set_renderable(std::move(renderable));
}

bool MainMenuScreen::create_edition_title(popcap::Control& menu)
{
    const std::string edition = publisher_edition();
    if (edition.empty())
        return false;
    edition_title_control_ = std::make_shared<StaticRenderable>();
    edition_title_control_->set_position(menu.position());
    edition_title_control_->set_dimensions(menu.dimensions());
    // A language whose texts need the banner elsewhere gives the whole node in its own properties.
    const std::string name = "edition_title_" + edition;
    // Only the names directly below the menu are compared, so a language takes over the title by
    // having the node at all. Its node is then used whole and not mixed with the common one.
    std::set<std::string> language_nodes;
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    if (properties::PropertyManager* language =
            selecter ? selecter->manager(popcap::lang_property_manager_id) : nullptr)
        properties::child_names(*language, menu_path, language_nodes);
    const char* manager_id =
        language_nodes.count(name) ? popcap::lang_property_manager_id : popcap::common_property_manager_id;
    auto renderable = std::make_shared<MenuRenderable>(menu_path + "/" + name, game_resources(), manager_id);
    renderable->attach();
    // Checked before the control is added to the screen, so an edition without title pictures
    // leaves no empty control behind.
    if (!renderable->shows_anything()) {
        edition_title_.reset();
        edition_title_control_.reset();
        return false;
    }
    edition_title_ = renderable;
    edition_title_control_->set_renderable(renderable);
    control().add_child(edition_title_control_.get());
    return true;
}

const std::string& MainMenuScreen::version_label_path()
{
    // Worked out at the first call and kept, so the label has the same node each time it is made
    // anew.
    if (version_label_path_.empty())
        version_label_path_ = menu_path + "/version" + (is_wide_screen() ? "_wide" : "");
    return version_label_path_;
}

void MainMenuScreen::create_version_label(popcap::Control* parent)
{
    // The parent is read from the old label before that label is destroyed below; afterwards there
    // would be nothing left to ask. The label is made in design mode only, yet an old one is
    // removed in either case.
    if (!parent && version_label_)
        parent = version_label_->parent();
    version_label_.reset();
    if (!parent || !design_mode())
        return;
    version_label_ =
        std::make_unique<ProductVersion>(version_label_path(), popcap::product_version_text(), game_resources());
    parent->add_child(version_label_.get());
}

// --- the player flow -------------------------------------------------------------------------------

void MainMenuScreen::on_menu_shown()
{
    // Also reached without an intro, so the music is started here as well as in on_intro_started.
    music_.play(music_handle_);
    KestrelRoadGameSession* session = engine_session();
    if (session && session->music())
        session->music()->switch_to("menu");
    title_sound_armed_ = false;
    if (!session) {
        update_player_button();
        return;
    }
    logic::Users& users = session->users();
    if (bot_mode()) {
        int n = 1;
        // Takes the first free number: with bender_1 and bender_2 present the new player is
        // bender_3. The name has the form is_bot_player_name accepts, which lets handle_action
        // delete the profile when the scenario is complete.
        while (users.is_name_taken(player_name_of("bender_" + std::to_string(n))))
            ++n;
        std::shared_ptr<logic::User> bot = users.create_user(player_name_of("bender_" + std::to_string(n)));
        session->set_user(bot);
        give_rules(bot, std::make_shared<KRGameDifficultRules>(0));
    }
    // Without a player, the last one is loaded. If the profile had to be made anew, or the list is
    // damaged, the player is told so in a message box.
    if (!session->user()) {
        const std::u16string last = users.last_user();
        if (!last.empty()) {
            bool recreated = false;
            if (std::shared_ptr<logic::User> user = users.load_user(last, &recreated))
                session->set_user(user);
            if (recreated || users.list_damaged())
                show_profile_corrupted();
        }
    }
    // With a damaged list the player popup is held back, so it does not cover the message;
    // on_input_enabled opens it once the message has been closed.
    if (!users.list_damaged()) {
        if (!session->user()) {
            open_player_popup();
        } else if (!started_fast_ && (fast_start() || bot_mode())) {
            // Set before the start, so coming back to this menu does not start the game a second
            // time.
            started_fast_ = true;
            // "main" is the fallback; a configured start level replaces it with the scenario part
            // that contains the level, if there is one.
            scenario_ = "main";
            if (const std::string level = start_level(); !level.empty())
                if (const std::string part = find_scenario_part(level); !part.empty())
                    scenario_ = part;
            in_fast_start_ = true;
            start_game_fast();
            in_fast_start_ = false;
            if (bot_mode()) {
                // Behind a loading screen the game is attached a few frames later: the bot is
                // switched on as the start finishes.
                if (const std::shared_ptr<logic::BaseGame>& game = session->game())
                    game->actions_dispatcher().dispatch(IntAction(ids::switch_bot_mode, 0));
                else
                    bot_switch_pending_ = true;
            }
        }
    }
    update_player_button();
}

void MainMenuScreen::open_player_popup()
{
    // Choosing a player makes sense only if there is one to choose. With no names, or no session,
    // the popup for a new player opens instead.
    KestrelRoadGameSession* session = engine_session();
    if (session && !session->users().names().empty()) {
        player_selection_ = make_player_selection_screen();
        push_popup(player_selection_);
    } else {
        new_player_ = std::make_shared<NewPlayerScreen>(game_screen_system(), false);
        push_popup(new_player_);
    }
}

void MainMenuScreen::on_input_enabled()
{
    defer_leave(false);
    BaseMainMenuScreen::on_input_enabled();
    if (confirm_exit_box_) {
        // The reply is read before the box is released. On "yes" the function stops at once, since
        // exit_game takes the top screen away and the popups below should not be opened on a menu
        // that is leaving.
        const std::string reply = confirm_exit_box_->result();
        confirm_exit_box_.reset();
        if (reply == "yes") {
            exit_game();
            return;
        }
    }
    KestrelRoadGameSession* session = engine_session();
    if (player_selection_) {
        if (player_selection_->corrupted_profile_met())
            show_profile_corrupted();
        player_selection_.reset();
        // The player may have deleted the last profile in the selection, and then a new one has to
        // be made before going on.
        if (session && session->users().names().empty()) {
            new_player_ = std::make_shared<NewPlayerScreen>(game_screen_system(), false);
            push_popup(new_player_);
        }
    }
    if (profile_corrupted_box_) {
        profile_corrupted_box_.reset();
        if (session && !session->user())
            open_player_popup();
    }
    update_player_button();
    new_player_.reset();
    high_scores_screen_.reset();
    // Asked again at every return to the top: the survey part shows its screen once a run.
    if (survey_requested_)
        show_survey();
}

bool MainMenuScreen::show_survey()
{
    return gui::show_survey_screen(game_screen_system(), popcap::is_survey_enabled());
}

void MainMenuScreen::update()
{
    if (cheat_enabled()) {
        const Sexy::WidgetManager* widgets = game_screen_system().app().mWidgetManager;
        if (widgets && widgets->IsKeyDown(static_cast<Sexy::KeyCode>(key_u))) {
            unlock_bonus_game();
            unlock_bonus_content();
        }
    }
    BaseMainMenuScreen::update();
    follow_screen_shape();
    const float seconds = game_screen_system().frame_seconds();
    music_.update(seconds);
    // Counts only after the intro has armed it. Setting the countdown to -1 makes the sound play
    // once. The sound loaded in the constructor is used if it has an id; otherwise the file is
    // played by its path.
    if (title_sound_armed_ && title_sound_countdown_ >= 0) {
        title_sound_countdown_ -= seconds;
        if (title_sound_countdown_ <= 0) {
            title_sound_countdown_ = -1;
            if (title_sound_id() != -1)
                popcap::play_sound(title_sound_id(), false, 0);
            else if (!title_sound_path_.empty())
                play_sound_file(title_sound_path_);
        }
    }
    // Stands at the end because a choice in the popup starts the game from inside this call.
    watch_difficulty();
}

void MainMenuScreen::watch_difficulty()
{
    // Null when no difficulty popup is open or it is of another class, so most frames end here.
    // The pointer is borrowed from difficulty_ and must not be used after that is reset.
    auto* screen = dynamic_cast<KRSelectDifficultScreen*>(difficulty_.get());
    if (!screen)
        return;
    // Cancelling is tested first, so a popup that was cancelled after a choice still starts
    // nothing.
    if (screen->cancelled()) {
        screen->close();
        difficulty_.reset();
    } else if (screen->rules()) {
        // The order matters: the rules reach the player and the popup is gone before the game
        // starts, so the game finds its difficulty set and the loading effect takes its picture
        // without the popup.
        if (logic::BaseGameSession* session = game_screen_system().current_game_session())
            give_rules(session->user(), screen->rules());
        game_screen_system().pop_top_now();
        difficulty_.reset();
        start_new_game();
    }
}

void MainMenuScreen::on_leave()
{
    if (!resource_group().empty())
        request_group(resource_group(), 0);
    // The backdrop, foreground and title are held weakly, so one that is already gone is simply
    // passed over. The rest are detached from their pictures before the base class does its own
    // leaving.
    for (const std::weak_ptr<MenuRenderable>& weak : {background_, foreground_, edition_title_})
        if (const std::shared_ptr<MenuRenderable> renderable = weak.lock())
            renderable->detach();
    player_button_holder_.reset();
    player_button_.reset();
    for (ButtonPair* pair : {&start_, &bonus_game_, &bonus_content_, &more_games_, &high_scores_, &options_, &exit_,
                             &credits_, &trophy_room_, &change_player_})
        pair->reset();
    BaseMainMenuScreen::on_leave();
}

std::shared_ptr<SelectPlayerScreen> MainMenuScreen::make_player_selection_screen()
{
    return std::make_shared<SelectPlayerScreen>(game_screen_system());
}

std::shared_ptr<popcap::BasicScreen> MainMenuScreen::make_options_screen()
{
    return std::make_shared<OptionsScreen>(game_screen_system());
}

// --- the clicks ------------------------------------------------------------------------------------

void MainMenuScreen::open_bonus_game()
{
    post_statistics_event("main_menu&to=bonus_game");
    // The bonus game is started through start_scenario, so its saved game and the difficulty
    // question are handled just as for "main".
    push_screen(std::make_shared<StartBonusScreen>(game_screen_system(), [this] { start_scenario("bonus"); }));
}

void MainMenuScreen::open_bonus_content()
{
    post_statistics_event("main_menu&to=bonus_content");
    push_screen(std::make_shared<BonusContentScreen>(game_screen_system()));
}

void MainMenuScreen::open_more_games()
{
    post_statistics_event("main_menu&to=more_games");
    push_screen(std::make_shared<MoreGamesScreen>(game_screen_system()));
}

void MainMenuScreen::open_options()
{
    post_statistics_event("main_menu&to=options");
    push_popup(make_options_screen());
}

void MainMenuScreen::open_credits()
{
    std::shared_ptr<CreditsScreen> credits = make_credits_screen(game_screen_system());
    // No credits screen means no popup and no statistics event, so the event counts real openings.
    if (!credits)
        return;
    post_statistics_event("main_menu&to=credits");
    push_popup(std::move(credits));
}

void MainMenuScreen::open_high_scores()
{
    high_scores_screen_ = std::make_shared<HighScoresScreen>(game_screen_system());
    push_popup(high_scores_screen_);
}

void MainMenuScreen::open_trophy_room()
{
    post_statistics_event("main_menu&to=trophy_room");
    if (auto* app = dynamic_cast<gui::App*>(&game_screen_system().app()))
        app->open_trophy_room({});
}

void MainMenuScreen::change_player()
{
    // The player is signed out before the selection opens, so closing it without a choice leaves
    // no one signed in, and the button hides itself in the meantime.
    if (logic::BaseGameSession* session = game_screen_system().current_game_session())
        session->set_user(nullptr);
    update_player_button();
    player_selection_ = make_player_selection_screen();
    push_popup(player_selection_);
}

void MainMenuScreen::confirm_exit()
{
    // Kept in a member because the answer comes later: on_input_enabled reads the result when the
    // menu is on top again and leaves on "yes".
    confirm_exit_box_ = std::make_shared<gui::MessageBoxScreen>(&game_screen_system(), "confirm_exit");
    confirm_exit_box_->init("root/gui/confirm_exit", popcap::common_property_manager_id, "yes; no",
                            gui::GameResourcesImageLoader::create(game_resources()),
                            gui::GameResourcesFontLoader::create(game_resources()), "yes", "no");
    push_popup(confirm_exit_box_);
}

void MainMenuScreen::show_profile_corrupted()
{
    profile_corrupted_box_ = std::make_shared<gui::MessageBoxScreen>(&game_screen_system(), "profile_corrupted");
    profile_corrupted_box_->init("root/gui/profile_corrupted", popcap::common_property_manager_id, "ok",
                                 gui::GameResourcesImageLoader::create(game_resources()),
                                 gui::GameResourcesFontLoader::create(game_resources()), "ok", "ok");
    push_popup(profile_corrupted_box_);
}

void MainMenuScreen::on_custom_button(const std::string& name)
{
    if (name == "rate_now")
        push_popup(std::make_shared<RateNowScreen>(game_screen_system()));
    else
        show_system_message(name, "custom_button");
}

void MainMenuScreen::show_final_image(std::shared_ptr<Sexy::Image> image)
{
    // The credits go first and the fading picture is pushed on top of them, so as the last image
    // of the game fades, the credits appear beneath it.
    open_credits();
    push_popup(std::make_shared<ImageFaderScreen>(game_screen_system(), std::move(image), 2.0f, true));
}

void MainMenuScreen::exit_game() { game_screen_system().pop_top(); }

} // namespace tovak::popcap_game::kr_engine
