/*
 * Extends the game layer's application with the engine's own start-up, options, closing and screen
 * steps, several of which run around a call of the gui::App version. Screen systems, the trophy
 * room and the maintenance passes come from process-wide slots filled through the set_ functions;
 * an empty slot leads to a default, a log line or nothing. Init runs base first, and each level
 * stops once mShutdown is set. In design mode it creates the actions debugger, which KRApp::Init
 * then passes to the action runtime's start hook, so that order must stay.
 */
#include "game/engine/base/app/EngineApp.h"

#include "game/engine/base/data/EngineRuntimeHooks.h"
#include "game/gui/base/SurveyScreen.h"

#include "game/logic/GameSession.h"
#include "game/logic/Paths.h"
#include "game/logic/Publisher.h"
#include "game/scripting/ScriptHost.h"

#include "app/ConfigValue.h"
#include "paklib/PakApi.h"
#include "properties/PropertyManager.h"
#include "properties/popcap/BasePropertyLayer.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "properties/popcap/PropertyWnd.h"
#include "resources/SoundPlayback.h"
#include "tovak/FilePlacement.h"
#include "tovak/HookSlot.h"
#include "tovak/LogChannel.h"
#include "tovak/MemoryUsageScope.h"
#include "tovak/popcap/gui/Skin.h"
#include "win32/Library.h"
#include "win32/MessageBox.h"

#include <lua.hpp>

namespace tovak::popcap_game::kr_engine {

namespace config = popcap::config;

bool cheat_enabled() { return config::cheat_enabled.value(); }
bool design_mode() { return config::design_mode.value(); }
bool pause_on_lost_focus() { return config::pause_on_lost_focus.value(); }
bool collect_whole_group() { return config::collect_whole_group.value(); }
bool show_all_diary_records() { return config::show_all_diary_records.value(); }
bool unlimit_hint() { return config::unlimit_hint.value(); }
bool show_logo() { return config::show_logo.value(); }
bool bot_mode() { return config::bot_mode.value(); }
bool fast_start() { return config::fast_start.value(); }
std::string start_level() { return config::start_level.value(); }

namespace {

// constinit makes the slots ready before any dynamic initialisation, so a maker registered from
// another file's static initialiser finds a usable slot and is not wiped by a later constructor.
constinit tovak::HookSlot<EngineScreenSystemMakers> screen_system_makers;

constinit tovak::HookSlot<TrophyRoomScreenMaker> trophy_room_maker;

constinit tovak::HookSlot<LevelMaintenance> maintenance;

// When the info channel gives no stream the text is dropped. std::endl flushes, so the line is
// written out at once.
void note(const std::string& text)
{
    if (auto s = logs::info().stream())
        s << text << std::endl;
}

// The question and the completion text of "-cleanup" (in Russian: run the clean-up of unused XML
// data? / the clean-up of unused XML data finished).
const char* const clean_up_question = "Запустить очистку неиспользуемых xml данных?";
const char* const clean_up_done = "Очистка неиспользуемых xml данных успешно завершена";

// Any one hit is enough, and the disk is asked only after both package look-ups have missed.
bool data_exists(const std::string& name)
{
    return paklib::pak_folder_exists(name) || paklib::pak_file_exists(name) || file_exists(name);
}

} // namespace

LevelMaintenance set_level_maintenance(LevelMaintenance passes) { return maintenance.set(std::move(passes)); }

EngineScreenSystemMakers set_engine_screen_system_makers(EngineScreenSystemMakers makers)
{
    return screen_system_makers.set(std::move(makers));
}

TrophyRoomScreenMaker set_trophy_room_screen_maker(TrophyRoomScreenMaker maker)
{
    return trophy_room_maker.set(std::move(maker));
}

void run_clean_up_passes()
{
    // Only an empty list counts as having no tools. A list holding nothing but empty functions
    // passes this test, runs nothing and logs nothing.
    if (maintenance().clean_up.empty()) {
        for (const char* pass : {"remove unused scene objects", "remove unused scenes", "remove unused templates",
                                 "remove unused resources", "remove unused texts"})
            note(std::string("clean-up pass (no developer tools): ") + pass);
        return;
    }
    // Empty entries are skipped because calling an empty std::function throws
    // std::bad_function_call, which would end the passes half way.
    for (const auto& pass : maintenance().clean_up)
        if (pass)
            pass();
}

void run_trim_wide_data()
{
    if (maintenance().trim_wide_data)
        maintenance().trim_wide_data();
    else
        note("trim wide data (no developer tools)");
}

std::vector<std::string> platform_data_folders(const std::string& name, const std::string& language)
{
    std::vector<std::string> folders;
    // The language folder is tested first, so it precedes the general one in the result. For name
    // "x" and language "en" the candidates are "data_x_en" and "data_x"; with only the second
    // present the result holds just that one.
    for (const std::string& folder : {"data_" + name + "_" + language, "data_" + name})
        if (data_exists(folder))
            folders.push_back(folder);
    return folders;
}

std::vector<std::string> platform_data_paths(const std::string& platform, const std::string& resolution,
                                             const std::string& language)
{
    std::vector<std::string> found;
    if (platform.empty())
        return found;
    // The resolution is joined to the platform and treated as one name: "x" with "1024" and "en"
    // looks for "data_x_1024_en" and "data_x_1024", ahead of the plain "x" folders below. An empty
    // resolution has to skip this, or names such as "data_x_" would be looked for.
    if (!resolution.empty())
        for (std::string& folder : platform_data_folders(platform + "_" + resolution, language))
            found.push_back(std::move(folder));
    for (std::string& folder : platform_data_folders(platform, language))
        found.push_back(std::move(folder));
    return found;
}

std::string base_property_folder_name(const std::string& platform, const std::string& resolution,
                                      const std::string& language)
{
    if (platform.empty())
        return "properties_base_" + language;
    // The resolution is inserted even when it is empty: platform "x" and language "en" then give
    // "properties_base_x__en", with two underscores, and the folder must carry exactly that name.
    return "properties_base_" + platform + "_" + resolution + "_" + language;
}

KestrelRoadApp::~KestrelRoadApp()
{
    // Done in the body so that it happens while the gui::App part still exists. The pointer is
    // shared, so the debugger and its module go here only if nobody else still holds it.
    actions_debugger_.reset(); // the global actions log goes with it
    gui::release_survey_screen();
}

void KestrelRoadApp::add_platform_data_paths(const std::string& name, const std::string& language)
{
    for (const std::string& folder : platform_data_folders(name, language))
        add_data_path_replacer(folder);
}

void KestrelRoadApp::prepare_resource_paths()
{
    // The folders are registered from the most specific to the most general, and before the base
    // step, which therefore runs with them already in place.
    for (const std::string& folder :
         platform_data_paths(publisher_platform(), publisher_platform_resolution(), popcap::Skin::language()))
        add_data_path_replacer(folder);
    gui::App::prepare_resource_paths();
}

bool KestrelRoadApp::handle_command_line_param(const std::string& name, const std::string& value)
{
    if (name == "-cleanup") {
        // Any answer but Yes returns true without Shutdown: the parameter counts as handled,
        // gui::App does not see it, and this branch does not stop the start-up.
        if (win32::ask_person(nullptr, clean_up_question, "Clean up", win32::MB_YESNO | win32::MB_ICONQUESTION) !=
            win32::IDYES)
            return true;
        run_clean_up_passes();
        win32::message_box(nullptr, clean_up_done, "Clean up", win32::MB_OK | win32::MB_ICONINFORMATION);
        // The program exists only for the maintenance in this run: Shutdown sets mShutdown, which
        // both Init levels test after their base call before doing anything more.
        Shutdown();
        return true;
    }
    if (name == "-trim_wide") {
        run_trim_wide_data();
        win32::message_box(nullptr, "Trim wide complete", "Trim wide info", win32::MB_OK);
        Shutdown();
        return true;
    }
    return gui::App::handle_command_line_param(name, value);
}

void KestrelRoadApp::Init()
{
    MemoryUsageScope scope("KestrelRoadApp::Init");
    // Set before the base start-up so that it already runs with the stored aspect setting;
    // apply_user_options later compares against this value to detect a change.
    mStretchPicture = !config::keep_aspect_ratio.value();
    {
        // The inner block ends this scope right after the base start-up, so it covers that alone
        // while the outer scope spans the whole of Init.
        MemoryUsageScope base("Base::Init");
        gui::App::Init();
    }
    if (mShutdown)
        return; // a refused or a maintenance parameter: nothing runs
    send_survey_mode();
    // A manager already registered under the templates id is kept; one is added only when the id
    // is still free.
    if (popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
        selecter && !selecter->manager(popcap::templates_property_manager_id))
        selecter->add(popcap::templates_property_manager_id, templates_path());
    if (config::design_mode.value()) {
        actions_debugger_ = create_actions_debugger();
        developer_tools_ = true;
    }
}

void KRApp::Init()
{
    Ferrowick3App::Init();
    if (mShutdown)
        return;
    // The hook is optional. The debugger pointer it receives is null outside design mode and also
    // when the module did not load, so a hook has to accept null.
    if (const auto& start = engine_runtime_hooks().start_action_runtime)
        start(config::design_mode.value(), actions_debugger());
}

void KestrelRoadApp::register_properties()
{
    // The folder, the layer switch and the write target are set before gui::App registers the
    // properties, so the registration already works under them.
    popcap::set_base_property_folder(
        base_property_folder_name(publisher_platform(), publisher_platform_resolution(), popcap::Skin::language()));
    popcap::set_base_property_layer_enabled(true);
    popcap::set_write_properties_to_language(config::write_properties_to_lang.value());
    gui::App::register_properties();
}

void KestrelRoadApp::apply_user_options()
{
    popcap::set_music_volume(int32_t(config::music_volume.value()));
    popcap::set_voice_volume(int32_t(config::voice_volume.value()));
    popcap::set_sfx_volume(int32_t(config::sfx_volume.value()));
    const bool wide = config::wide_screen.value();
    const bool full = config::full_screen.value();
    const bool keep_aspect = config::keep_aspect_ratio.value();
    mIs3x4 = !wide;
    // An exact integer test for 4:3. 1024x768 gives 3072 and 3072, so it is not wide; 1366x768
    // gives 4098 and 3072, so it is. Every other ratio counts as wide too, 1280x1024 (3840 and
    // 4096) included.
    const bool shape_is_wide = mWidth * 3 != mHeight * 4;
    bool change = shape_is_wide != wide;
    // The two flags have opposite senses, so equality means a mismatch: windowed while full screen
    // is wanted, or full screen while a window is wanted.
    if (!change)
        change = mIsWindowed == full;
    // Equality again means a difference, since the wanted stretch is !keep_aspect. It forces a
    // switch only in full screen; in a window the new value is merely stored.
    if (!change)
        change = mStretchPicture == keep_aspect && full;
    // Must follow the comparison above, which needs the old value, and precede the switch, which
    // should run with the new one.
    mStretchPicture = !keep_aspect;
    if (change)
        switch_screen_mode(!full);
    EnableCustomCursors(config::custom_cursor.value());
}

bool KestrelRoadApp::can_close()
{
    // The cast gives null for no session or one of another kind; then, as without a game or a
    // user, nothing is saved or detached and the close still goes ahead.
    if (auto* session = dynamic_cast<KestrelRoadGameSession*>(game_session());
        session && session->game() && session->user()) {
        // As leaving for the main menu does: a game that never saves itself is not saved here.
        if (session->game()->saved_on_leaving())
            session->save_game(session->game(), session->user(), false);
        // Comes after the save, which still needs the session's game.
        session->detach_game();
    }
    return true;
}

void KestrelRoadApp::open_trophy_room(const std::set<std::string>& trophies)
{
    gui::App::open_trophy_room(trophies);
    // The base version has run by now. A null screen, from a missing maker or game screen system,
    // leaves the screen stack as it was.
    if (auto screen = create_trophy_room_screen(trophies); screen && screen_system())
        screen_system()->push(screen);
}

std::unique_ptr<gui::GameScreenSystem> KestrelRoadApp::make_game_screen_system()
{
    if (const auto& make = screen_system_makers().kestrel_road)
        return make(*this);
    return gui::App::make_game_screen_system();
}

std::shared_ptr<screens::Screen> KestrelRoadApp::create_trophy_room_screen(const std::set<std::string>& trophies)
{
    gui::GameScreenSystem* system = game_screen_system();
    if (!trophy_room_maker() || !system)
        return nullptr;
    return trophy_room_maker()(*system, trophies);
}

std::shared_ptr<ActionsDebugger> KestrelRoadApp::create_actions_debugger()
{
    auto debugger = std::make_shared<ActionsDebugger>();
    // A debugger that got no window is thrown away, so callers need to test only the pointer.
    if (debugger->load())
        return debugger;
    note("actions debugger: the module is not there");
    return nullptr;
}

void ActionsDebuggerCallback::open_property(const char* path, const char* manager_id)
{
    popcap::PropertyWnd& window = popcap::PropertyWnd::instance();
    if (!path || !manager_id || !window.is_available())
        return;
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    properties::PropertyManager* manager = selecter ? selecter->manager(manager_id) : nullptr;
    // An empty id is refused even if the selecter finds a manager for it.
    if (!manager || !*manager_id)
        return;
    // The local node pointer keeps hold of the node while the window selects it through the raw
    // pointer.
    if (const properties::PropertyManager::NodePtr node = manager->find(std::string(path)))
        window.select(node.get());
}

void* ActionsDebuggerCallback::main_window() { return Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mHWnd : nullptr; }

bool ActionsDebuggerCallback::save_window_pos() { return config::app_save_window_pos.value(); }

ActionsDebugger::~ActionsDebugger()
{
    // The window holds a pointer to callback_, a member of this object, so it must let go before
    // the member dies. This also has to precede freeing the library, which holds the code of the
    // module's window. The window itself is not deleted here.
    if (window_)
        window_->set_callback(nullptr);
    window_ = nullptr;
    if (module_)
        win32::free_library(module_);
}

bool ActionsDebugger::load()
{
    if (tried_)
        return window_ != nullptr;
    // Set before the attempt, so a failed load is remembered and not repeated.
    tried_ = true;
    module_ = win32::load_library("actions_debugger");
    if (!module_)
        return false;
    using Export = ActionsDebuggerWindow* (*)();
    const auto entry = reinterpret_cast<Export>(win32::library_symbol(module_, "actions_debugger_interface"));
    // A missing export or a null window leaves window_ null; the module stays loaded until the
    // destructor frees it.
    if (ActionsDebuggerWindow* window = entry ? entry() : nullptr)
        set_window(window);
    return window_ != nullptr;
}

void ActionsDebugger::set_window(ActionsDebuggerWindow* window)
{
    // Makes a later load() answer from window_ instead of loading the module over the caller's
    // window. Passing null is allowed and turns log() and toggle() into no-ops.
    tried_ = true;
    window_ = window;
    if (!window_)
        return;
    window_->set_callback(&callback_);
    window_->set_string_pool(BasicStrDup::static_data());
    for (const char* name :
         {"scene_name", "active", "execute_once", "conditions", "marked_for_hint_conditions", "conditions_prop_base",
          "marked_for_hint_conditions_prop_base", "prop_base", "property_manager_id"})
        window_->add_option_name(name);
}

void ActionsDebugger::toggle()
{
    if (!window_)
        return;
    if (window_->is_shown())
        window_->hide();
    else
        window_->show();
}

void ActionsDebugger::log(const NamedProperties& record)
{
    if (window_)
        window_->log_action(record);
}

std::string Ferrowick3App::debug_overlay_text()
{
    lua_State* L = lua_state();
    // LUA_GCCOUNT counts whole kilobytes and leaves out the rest: a heap of 1,600,000 bytes shows
    // 1562. Without a state the line shows 0.
    return "Lua mem: " + std::to_string(L ? lua_gc(L, LUA_GCCOUNT, 0) : 0);
}

std::unique_ptr<gui::GameScreenSystem> Ferrowick3App::make_game_screen_system()
{
    // The fallback has two steps: without a maker here the base tries the kestrel_road maker, and
    // only then the game layer's own system is made.
    if (const auto& make = screen_system_makers().ferrowick3)
        return make(*this);
    return KestrelRoadApp::make_game_screen_system();
}

} // namespace tovak::popcap_game::kr_engine
