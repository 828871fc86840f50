#include "app/Startup.h"

#include "animation/Model.h"
#include "app/App.h"
#include "app/AppPaths.h"
#include "app/ConfigValue.h"
#include "app/CrashReporter.h"
#include "app/ResourceSetup.h"
#include "app/SurveyPoster.h"
#include "app/VersionBlock.h"
#include "app/WebStatistics.h"
#include "media/DMusicInterface.h"
#include "media/DSoundManager.h"

#include "paklib/LooseFiles.h"
#include "paklib/PakApi.h"
#include "paklib/PakInterface.h"
#include "properties/PropertyViewHolder.h"
#include "properties/PropertyWndStyleHolder.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapVisualHoldersManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "properties/popcap/PropertyWnd.h"
#include "properties/popcap/PropertyWndInfoHolder.h"
#include "tovak/CrashDump.h"
#include "tovak/FilePlacement.h"
#include "tovak/HookSlot.h"
#include "tovak/LogChannel.h"
#include "tovak/StringHelpers.h"
#include "tovak/Timer.h"
#include "tovak/popcap/LanguageText.h"
#include "tovak/popcap/gui/DropTarget.h"
#include "tovak/popcap/gui/PopCapScreenSystem.h"
#include "tovak/popcap/gui/ResourceManager.h"
#include "tovak/popcap/gui/Skin.h"

#include "sexy/Clipboard.h"
#include "sexy/FileReader.h"
#include "sexy/ImageFont.h"

#include "sexy/WindowDriver.h"
#include "win32/AtomicFile.h"
#include "win32/MessageBox.h"
#include "win32/Process.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace tovak::popcap {

namespace {

const LogChannel& startup_log()
{
    static const LogChannel c("startup", 4, 0);
    return c;
}

void note(const std::string& text)
{
    if (auto s = startup_log().stream())
        s << text << std::endl;
}

const LogChannel& fonts_log()
{
    static const LogChannel c("fonts", 2, 0);
    return c;
}

// A text drawn with a character its image font lacks: logged once for the font and character.
void log_missing_glyph(const std::string& font_path, uint32_t code)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
    if (auto s = fonts_log().stream())
        s << "font " << font_path << " has no glyph for " << hex << "; the character is not drawn" << std::endl;
}

// A step whose subsystem is not in the program yet.
void not_built(const char* step) { note(std::string(step) + ": not built yet"); }

// The application until the title's own class exists: the shell over an empty screen system.
class ShellApp : public App {
public:
    void Init() override
    {
        App::Init();
        if (!mShutdown)
            send_survey_mode();
    }
    bool should_quit() override { return !screen_system(); }
};

constinit tovak::HookSlot<ApplicationFactory> application_factory;

// What the crash reporter reads of the running application.
class ShellCrashApplication : public CrashApplication {
public:
    ShellCrashApplication(App& app, std::string version) : app_(app), version_(std::move(version)) {}
    std::string information() override
    {
        return "Product: " + app_.mProductName + "\r\nVersion: " + version_ +
               "\r\nRunning time: " + std::to_string(running_.elapsed_ms() / 1000) + " s" +
               "\r\nDisplay: " + std::to_string(app_.mWidth) + "x" + std::to_string(app_.mHeight) +
               (app_.mIsWindowed ? " windowed" : " full screen") + "\r\n";
    }
    void on_fatal_exception() override { app_.FatalExceptionOccurred(); }
    void copy_to_clipboard(const std::string& text) override
    {
        std::wstring wide;
        to_wide(text.data(), static_cast<int>(text.size()), wide, code_page_utf8);
        Sexy::SetClipboard(wide);
    }
    std::string product_name() override { return app_.mProductName; }
    std::string version() override { return version_; }
    std::string close_demo_recording() override { return app_.close_demo_recording(); }

private:
    App& app_;
    std::string version_;
    Timer running_; // from the start-up
};

// The process-wide package interface.
paklib::PakInterface& packages()
{
    static paklib::PakInterface iface;
    return iface;
}

void mount(const std::string& name)
{
    std::string why;
    if (packages().mount_archive(name, &why))
        note("mounted " + name);
    else
        note("not mounted " + name + " (" + why + ")");
}

// The packages the game cannot run without, with the folder that a development copy holds loose
// beside the program in a package's place. A language's packages and the logo's are optional.
const char* const needed_packages[][2] = {
    {"packages\\xml.pak", "xml"}, {"packages\\lua.pak", "lua"}, {"packages\\data.pak", "data"}};

// What keeps the game from starting: a needed package that is refused, or missing with no loose
// folder in its place. Looked at before anything is written into the player's folders, so that a
// broken installation leaves them as they were. Empty when every one is there.
std::string missing_needed_package()
{
    for (const auto& [name, folder] : needed_packages) {
        paklib::PakInterface probe; // only opened and read through, not mounted for the game
        std::string why;
        if (probe.mount_archive(name, &why))
            continue;
        if (why == "not found" && file_exists("./" + std::string(folder) + "/"))
            continue;
        return "The game cannot start: its package " + std::string(name) + " is " +
               (why == "not found" ? std::string("missing") : "damaged (" + why + ")") + ". Install the game again.";
    }
    return {};
}

// Told in a box over no window yet or, headless, on the standard error (a box nobody watches would
// hold the program).
void tell_fatal(const App& app, const std::string& text)
{
    note(text);
    if (app.mWindowDriverName == "headless")
        win32::write_standard_error(text + "\n");
    else
        win32::message_box(nullptr, text, app.mProductName, win32::MB_OK | win32::MB_ICONERROR);
}

GameLayer*& game_layer_slot()
{
    static GameLayer* layer = nullptr;
    return layer;
}

constinit tovak::HookSlot<LevelScanHooks> level_scan;

// Joins the level scan at the end of its scope, which closes before the application (and with it
// the property managers the scan fills) is destroyed.
struct LevelScanJoin {
    ~LevelScanJoin()
    {
        if (level_scan().join)
            level_scan().join();
    }
};

constinit tovak::HookSlot<std::function<std::vector<std::string>()>> title_script_callbacks;

constinit tovak::HookSlot<std::function<void()>> first_screen;

ScriptLayer*& script_layer()
{
    static ScriptLayer* layer = nullptr;
    return layer;
}

} // namespace

void set_game_layer(GameLayer* layer) { game_layer_slot() = layer; }
ApplicationFactory set_application_factory(ApplicationFactory factory)
{
    return application_factory.set(std::move(factory));
}
const ApplicationFactory& registered_application_factory() { return application_factory(); }
LevelScanHooks set_level_scan(LevelScanHooks hooks) { return level_scan.set(std::move(hooks)); }
GameLayer* game_layer() { return game_layer_slot(); }

void set_script_layer(ScriptLayer* layer) { script_layer() = layer; }
std::function<void()> set_first_screen(std::function<void()> show) { return first_screen.set(std::move(show)); }
const std::function<void()>& registered_first_screen() { return first_screen(); }
std::function<std::vector<std::string>()>
set_title_script_callbacks(std::function<std::vector<std::string>()> register_them)
{
    return title_script_callbacks.set(std::move(register_them));
}

void create_skins(ResourceManager& resources, const std::string& language, int width, int height)
{
    Sexy::SetFileReader(read_package_file);
    Sexy::SetMissingGlyphNotice(&log_missing_glyph);
    Skin::set_lang_properties_file("xml_" + language + "/properties_" + language + ".xml");
    Skin::set_language(language);
    Skin::set_lang_text_file("xml_" + language + "/" + language + ".xml");
    Skin::set_resources_file("xml/resources.xml");
    Skin::set_screen_size(width, height);
    tovak::popcap::a3d::Animation::set_screen_size(width, height);
    Skin::create(&resources);
    set_create_missing(config::create_path_in_language_xml.value());
    if (!resources.GetErrorText().empty())
        note("skin manifests: " + resources.GetErrorText());
    Skin::instance()->load_resources("Common");
    note("skin created: language " + language + ", \"Common\" resources");
    Skin::set_common_properties_file("xml/properties.xml");
    Skin::create_common(&resources);
    note("common skin created");
}

int run_application()
{
    const std::string version = product_version_text();
    init_minidump(dump_tag());
    CrashReporter::install_filter();
    // All log classes are off until the ".log.ini" read at the first message opens them.
    disable_log_classes(7, -2147483647);
    if (script_layer()) {
        script_layer()->make_script_state();
        note("script state made, script classes registered");
    } else {
        not_built("script state and script classes");
    }

    std::unique_ptr<App> application;
    if (application_factory())
        application = application_factory()();
    if (!application)
        application = std::make_unique<ShellApp>();
    App& app = *application;
    app.set_resource_revision(2);
    app.mCompanyName = "Brandelore";
    app.mProductName = "Velmora";
    app.mProductVersion = version;
    app.mTitle = L"Velmora";
    app.mRegKey = app.mCompanyName + "\\" + app.mProductName;
    set_default_dt(0.01f);
    set_default_dt_fixed(false);
    set_default_allow_sleep(true);
    Skin::set_load_on_demand(true);
    note("skin resources load on demand");

    if (const std::string missing = missing_needed_package(); !missing.empty()) {
        tell_fatal(app, missing);
        return 3;
    }
    app.load_application_configuration();
    const std::string language = app.language().empty() ? "en" : app.language();
    note("version " + version);
    note("configuration read: language " + language + ", publisher " + app.publisher() + ", player file " +
         app.player_config_file());

    for (const std::string& name : {std::string("packages\\xml.pak"), "packages\\xml_" + language + ".pak",
                                    std::string("packages\\lua.pak"), std::string("packages\\data.pak"),
                                    "packages\\data_" + language + ".pak", std::string("packages\\data_logo.pak")})
        mount(name);

    set_product_postfix(app.mCompanyName + "/" + app.mProductName + "/" + app.publisher());
    WebStatistics& statistics = WebStatistics::instance();
    statistics.set_title(app.mProductName);
    statistics.set_publisher(app.publisher());
    statistics.set_language(language);
    statistics.set_version(version);
    statistics.set_server(config::app_statistics_server.value());
    statistics.start(product_file_path("ws/ws.dat"), !demo_playing_back());
    CrashReporter::set_host(config::app_report_server.value());
    ShellCrashApplication crash_application(app, version);
    CrashReporter::set_application(&crash_application);
    struct Forget {
        ~Forget() { CrashReporter::set_application(nullptr); }
    } forget_application;
    // The application's Init sends "app&survey_mode=" and starts the survey poster.

    app.mWidth = 1280;
    app.mHeight = 768;
    app.m3x4Width = 1024;
    app.m3x4Height = 768;
    app.set_language_properties_file("xml_" + language + "/properties_" + language + ".xml");
    app.set_common_properties_file("xml/properties.xml");
    app.mIs3x4 = !config::wide_screen.value();
    ResourceManager framework_resources(&app);
    create_skins(framework_resources, language, app.mWidth, app.mHeight);

    // The window opens in the player's mode: one opened windowed and switched later shows the
    // desktop a moment and says "windowed" for a full-screen start.
    app.mIsWindowed = !config::full_screen.value();
    app.Init();
    if (app.demo_playback_failed())
        return 1;
    if (!app.RefusedCmdLineParam().empty()) {
        note("Invalid command line parameter: " + app.RefusedCmdLineParam());
        return 2;
    }
    if (app.mShutdown) {
        note("a maintenance command ran: the program ends");
        return 0;
    }
    if (game_layer())
        game_layer()->install_services();
    else
        not_built("game session");
    note("window opened: " + std::to_string(app.mWindowWidth) + "x" + std::to_string(app.mWindowHeight) +
         (app.mIsWindowed ? " windowed" : " full screen") + " (" + app.GetWindowDriver()->name + ")");

    if (script_layer()) {
        if (!script_layer()->run_first_script()) {
            note("main.lua failed: the program ends");
            return -1;
        }
        note("main.lua run");
    } else {
        not_built("main.lua");
    }
    if (!config::design_mode.value())
        paklib::scan_loose_files();
    app.SwitchScreenMode(!config::full_screen.value(), true, false);
    if (Sexy::DSoundManager* sound = app.sound_manager())
        sound->set_volume(0, config::sfx_volume.value() / 100.0);
    if (Sexy::DMusicInterface* music = app.music_interface())
        music->set_volume(config::music_volume.value() / 100.0);
    {
        const std::wstring title = Skin::instance()->value("root/app/@title");
        app.SetTitle(title);
        std::string narrow;
        to_narrow(title.data(), static_cast<int>(title.size()), narrow, code_page_utf8);
        note("window title: " + narrow);
    }
    LevelScanJoin level_scan_join;
    if (level_scan().start)
        level_scan().start();
    else
        not_built("level list scan");
    if (!config::design_mode.value()) {
        if (PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance())
            selecter->set_read_only_all();
    } else {
        // The live property editor's registries: value selecters, display styles, and the editor
        // window told of every manager added or removed.
        properties::create_selecter_registry();
        if (!PropertyWndInfoHolder::instance())
            PropertyWndInfoHolder::create();
        if (!properties::PropertyViewHolder::instance())
            properties::PropertyViewHolder::create();
        if (!properties::PropertyWndStyleHolder::instance())
            properties::PropertyWndStyleHolder::create();
        // What the editor window asks of the application: whether it keeps its window position, and
        // whether the screen is wider than 4:3.
        PropertyWndCallback& editor = PropertyWnd::instance().callback();
        editor.save_window_pos_fn = [] { return config::app_save_window_pos.value(); };
        editor.widescreen_fn = [&app] { return app.mWidth * 3 != app.mHeight * 4; };
        PropertyManagerSelecter::set_manager_hook(
            [](const std::string&, properties::PropertyManager& manager, bool added) {
                if (added)
                    PropertyWnd::instance().manager_added(&manager);
                else
                    PropertyWnd::instance().manager_removed(&manager);
            });
        note("property editor registries");
    }
    if (game_layer()) {
        game_layer()->create_resources();
        note("game resources handed to the game session");
    }
    if (title_script_callbacks()) {
        std::string names;
        for (const std::string& name : title_script_callbacks()())
            names += (names.empty() ? "" : ", ") + name;
        note("title script callbacks registered: " + (names.empty() ? std::string("none") : names));
    } else {
        note("title script callbacks: none, the program has no title");
    }
    if (first_screen()) {
        first_screen()();
        note("first screen shown");
    }

    // On-screen editing of rectangle holders, when the configuration asks for it.
    std::unique_ptr<PopCapVisualHoldersManager> visual_holders;
    if (use_visual_property_holders()) {
        visual_holders = std::make_unique<PopCapVisualHoldersManager>();
        PopCapVisualHoldersManager::set_instance(visual_holders.get());
    }

    note("main loop");
    app.Start();
    win32::finish_background_writes(); // each failure among them is told already
    note("main loop ended; synced writes on the main thread so far: " +
         std::to_string(win32::synced_writes_on_main_thread()) +
         ", background writes failed: " + std::to_string(win32::failed_background_writes()));
    DropManager::shut_down();
    PopCapVisualHoldersManager::set_instance(nullptr);
    visual_holders.reset();
    if (config::design_mode.value()) {
        PropertyManagerSelecter::set_manager_hook(nullptr);
        PropertyWnd::destroy_instance();
        // The previews hold pictures of the renderer, which goes with the application.
        PropertyWndInfoHolder::destroy();
        properties::destroy_selecter_registry();
    }
    if (game_layer())
        game_layer()->end_session();
    if (script_layer())
        script_layer()->close_script_state();
    Skin::destroy();
    Skin::destroy_common();
    // Write back the window mode when it differs from the player's setting.
    if (app.mIsWindowed == config::full_screen.value())
        config::full_screen.set(!app.mIsWindowed);
    const bool wide = app.mWidth * 3 != app.mHeight * 4;
    if (wide != config::wide_screen.value())
        config::wide_screen.set(wide);
    return 0;
}

} // namespace tovak::popcap
