/*
 * Runs the application on top of the Sexy framework, whose hooks App overrides while keeping its
 * own state in App_Impl_. The constructor installs the failure notices, the GUI host and an
 * invisible widget. Init then sets up the demo, configuration, renderer, sound and screens, in an
 * order where later steps use earlier ones. Widget updates reach per_update_step, which polls
 * loading and updates the screens; UpdateAppStep tells failed writes and DrawFrame feeds the
 * overlay. The destructor takes things down so that users of a resource go before it, and clears
 * the notices that point into App_Impl_.
 */
#include "app/App.h"
#include "app/SurveyPoster.h"
#include "app/WebStatistics.h"

#include "app/AppPaths.h"
#include "app/ConfigValue.h"
#include "app/Configuration.h"
#include "app/DemoFile.h"
#include "app/DeveloperOverlay.h"
#include "app/FrameProfiler.h"
#include "app/ResourceSetup.h"

#include "animation/render/HitTest.h"
#include "d3d/d3d.h"
#include "media/D3DAppRenderer.h"
#include "media/D3DInterface.h"
#include "media/DMusicInterface.h"
#include "media/DSoundManager.h"
#include "media/VP8VideoImage.h"
#include "paklib/LooseFiles.h"
#include "paklib/PakApi.h"
#include "properties/popcap/PopCapVisualHoldersManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "properties/popcap/PropertyWnd.h"
#include "resources/FileWatcher.h"
#include "resources/Group.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourcesWalker.h"
#include "resources/SoundPlayback.h"
#include "resources/SoundResources.h"
#include "resources/SysFontCache.h"
#include "tovak/FilePlacement.h"
#include "tovak/FrameStatistics.h"
#include "tovak/LogChannel.h"
#include "tovak/MemoryUsageScope.h"
#include "tovak/Paths.h"
#include "tovak/Profiler.h"
#include "tovak/TextUsageLog.h"
#include "tovak/Timer.h"
#include "tovak/popcap/LanguageText.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/PopCapScreenSystem.h"
#include "tovak/popcap/gui/Skin.h"

#include "sexy/KeyCodes.h"
#include "sexy/Rand.h"
#include "sexy/SysFont.h"
#include "sexy/Widget.h"
#include "sexy/WidgetManager.h"
#include "sexy/WindowDriver.h"
#include "sexy/WindowMessage.h"

#include "win32/AtomicFile.h"
#include "win32/Folders.h"
#include "win32/MessageBox.h"
#include "win32/Process.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tovak::popcap {

namespace {
// Set by the constructor and cleared by the destructor only if it still points at that instance,
// so App::instance() gives null before the application exists and after it is gone.
App* g_app = nullptr;

// Counts failed device checks in a row: Check3DAcceleration raises it, acts on its second and
// fourth value, and sets it back to 0 once a device is ready.
int g_device_failures = 0;
bool g_demo_write_failed = false; // a demo recording of this run could not be written

// Usage events are queued for the statistics service and noted in the log.
void send_usage_event(const std::string& text)
{
    WebStatistics::instance().send_event(text);
    if (auto s = logs::info().stream())
        s << "usage event: " << text << std::endl;
}
} // namespace

// An invisible widget whose update runs the application's per-update step.
class DummyWidget : public Sexy::Widget {
public:
    explicit DummyWidget(App_Impl_* impl) : impl_(impl) {}
    void Update() override;

private:
    // Not owned. App_Impl_ owns the widget, so the pointer holds for as long as the widget does.
    App_Impl_* impl_;
};

// What the GUI toolkit reads of the application.
class AppGuiHost : public GuiHost {
public:
    // Runs while App itself is still being constructed, so it may only store the pointer and must
    // not call into the application.
    explicit AppGuiHost(App* app) : app(app) {}
    int width() const override { return app->mWidth; }
    int height() const override { return app->mHeight; }
    int update_interval_ms() const override { return app->mFrameTime; }
    uint64_t frame_time_ms() const override { return app->frame_time_ms(); }
    math::Point2<int> screen_offset() const override { return app->screen_offset(); }
    math::Dimensions2<int> layout_size() const override { return {app->layout_width(), app->layout_height()}; }
    math::Dimensions2<int> reference_size() const override { return app->reference_size(); }
    Sexy::WidgetManager* widget_manager() const override { return app->mWidgetManager; }
    int cursor() const override { return app->mCursorNum; }
    void set_cursor(int cursor) override { app->SetCursor(cursor); }
    bool custom_cursors() const override { return app->mCustomCursorsEnabled; }
    void set_custom_cursors(bool on) override { app->EnableCustomCursors(on); }
    bool system_cursor_shown() const override { return app->mSysCursorShown; }
    void show_system_cursor(bool shown) override { app->SetSysCursorShown(shown); }
    void focus_main_window() override
    {
        if (Sexy::WindowDriver* driver = app->GetWindowDriver())
            driver->focus_window(*driver);
    }
    bool can_edit_text() const override { return config::can_edit_text; }
    bool on_screen_editing_active() const override { return PopCapVisualHoldersManager::is_active(); }
    int mouse_hover_time_ms() const override
    {
        // A configured hover time of zero or less selects the default of 400 ms.
        const int ms = mouse_hover_time();
        return ms > 0 ? ms : 400;
    }
    void post_usage(const std::string& text) override { send_usage_event(text); }
    void set_loading_mode(bool on) override { app->set_loading_mode(on); }
    void queue_resource_group(const std::string& name) override { app->queue_resource_group(name); }
    bool start_loading(int64_t& estimate_ms, int& count) override
    {
        // The estimate is handed to the resource manager only when there is one; without it the
        // caller gets the values WaitEstimate starts with.
        resources::WaitEstimate estimate;
        app->start_loading(&estimate);
        estimate_ms = static_cast<int64_t>(estimate.estimated_ms);
        count = static_cast<int>(estimate.job_count);
        return estimate.has_jobs != 0;
    }
    float loading_progress() const override { return app->loading_progress(); }
    bool finish_loading() override { return app->check_loading_finished(); }
    void push_group(const std::string& name) override
    {
        // The group calls do nothing when there is no resource manager, so screens can use them
        // without checking first.
        if (resources::GroupResourceManager* grm = app->group_resource_manager())
            grm->push_group(BasicStrDup(name));
    }
    void pop_group() override
    {
        if (resources::GroupResourceManager* grm = app->group_resource_manager())
            grm->pop_group();
    }
    void touch_group(const std::string& name) override
    {
        if (resources::GroupResourceManager* grm = app->group_resource_manager())
            if (resources::GroupResourceManager::GroupPtr group = grm->get_group(BasicStrDup(name)))
                group->start_timing();
    }
    void sleep_ms(int ms) override
    {
        // The guard matters because of the cast: -1 would turn into 4294967295 ms, a sleep of
        // about 49 days.
        if (ms > 0)
            app->SleepMs(static_cast<uint32_t>(ms));
    }

    App* app;
};

// The state behind App. Members are destroyed in reverse order of declaration, so the music
// interface goes before the sound manager it was built over; keep these two in this order.
class App_Impl_ {
public:
    explicit App_Impl_(App* owner) : owner(owner), gui_host(owner) {}

    void per_update_step();
    bool check_loading_finished();

    App* owner;
    // Held by value: the toolkit is given its address, and the destructor compares that address
    // before it uninstalls the host.
    AppGuiHost gui_host;
    std::unique_ptr<ScreenSystem> screen_system;
    Timer inactivity;
    // Milliseconds per update. Init replaces the 10 with a value derived from dt(), and
    // per_update_step then refreshes it from the framework's update duration.
    uint64_t frame_time_ms = 10;
    float last_frame_seconds = 0;
    bool fixed_step = true;
    int resource_revision = 0;
    // Names queued since the last finished loading, joined by commas, used only for the text of
    // the loading usage event.
    std::string requested_groups;
    Timer loading;
    // Set by start_loading and cleared by check_loading_finished; while it is false,
    // per_update_step does not poll the resource manager.
    bool loading_under_way = false;
    FrameStatistics frame_statistics;
    // 0 is the high level and 1 the lower one, chosen by run_quality_test.
    int quality_level = 0;
    std::string group_state_file = "grm.dat";
    std::string common_properties_file = "xml/properties.xml";
    std::string language_properties_file;
    ConfigurationState config;
    std::unique_ptr<DummyWidget> dummy_widget;
    std::shared_ptr<PropertyManagerSelecter> selecter;
    std::unique_ptr<Sexy::D3DAppRenderer> renderer; // draws every frame through Direct3D
    std::unique_ptr<Sexy::DSoundManager> sound_manager;
    std::unique_ptr<Sexy::DMusicInterface> music_interface; // over the sound manager
    ResourceSetup resources;
    // Opened in InitResourceManager and closed at the end of prepare_resource_paths, so one scope
    // spans two framework hooks. It is optional because it has to start and end at those moments
    // and not with the object.
    std::optional<MemoryUsageScope> resource_manager_scope; // around the manager and its loaders
    DeveloperOverlay overlay;
    std::unique_ptr<Sexy::SysFont> overlay_font; // made when the overlay is first shown
    bool overlay_shown = false;
    DemoSession demo; // while recording or playing back a demo
    bool demo_failed = false;
    bool loading_mode = false;
    // Holds a meaningful state only between set_loading_mode(true) and set_loading_mode(false).
    Sexy::RandState saved_rand;                           // while in the loading mode
    std::optional<math::Dimensions2<int>> reference_size; // fixed when the window is first made
    // The writes of saved data that failed (on any thread), told to the player on the main thread:
    // the first failed file of the player's once a run (its data stays in memory and goes again
    // with its next write), every failed saved game; every one goes to the log or the standard
    // error as it happens.
    std::mutex failed_write_lock;
    // Guarded by failed_write_lock, as are failed_saves and failed_read_text. An empty text means
    // that no failure has been noted.
    std::string failed_write_text;
    bool failed_write_told = false;
    std::vector<std::string> failed_saves; // not told yet
    // The first file of the player's that could not be read (and is left as it is), told once.
    std::string failed_read_text;
    bool failed_read_told = false;

    void tell_failed_write();
    void start_demo();
    // A failed write is logged and, when `report`, also shown (not after a crash).
    bool write_demo(bool report = true);
    std::string end_demo(bool report = true); // the demo file's name when a recording was written
};

void DummyWidget::Update() { impl_->per_update_step(); }

// The per-update work runs in a fixed order: a finished loading is noticed first, so the screens
// updated next already see it, and quitting is checked last, so a quit requested by a screen takes
// effect in the same step.
void App_Impl_::per_update_step()
{
    frame_time_ms = static_cast<uint64_t>(static_cast<int64_t>(owner->mUpdateDuration));
    if (loading_under_way)
        check_loading_finished();
    if (screen_system) {
        // The step in seconds for code that animates by time, so 10 ms becomes 0.01. It keeps its
        // last value while there is no screen system.
        last_frame_seconds = static_cast<float>(frame_time_ms) / 1000.0f;
        screen_system->update();
        WebStatistics::instance().tick(owner->mActive);
    }
    if (owner->should_quit())
        owner->Shutdown();
}

// Returns true when nothing is being waited for, which includes having no resource manager and
// never having started a loading. The first true after start_loading also closes the measurement,
// so later calls report nothing again.
bool App_Impl_::check_loading_finished()
{
    if (resources::GroupResourceManager* grm = resources.manager(); grm && !grm->is_waiting_done())
        return false;
    if (loading_under_way) {
        const uint64_t ms = loading.elapsed_ms();
        // Loadings of 50 ms or less are not reported. A 120 ms loading of groups a and b is sent
        // as "loading_time&time=120&groups=a,b".
        if (ms > 50)
            send_usage_event("loading_time&time=" + std::to_string(ms) + "&groups=" + requested_groups);
        // Cleared even when the loading was too short to report, so that its names do not turn up
        // in the next event.
        requested_groups.clear();
        loading_under_way = false;
    }
    return true;
}

// Turns a step in seconds, zero or more, into whole milliseconds, rounded to the nearest and never
// 0. For example 0.0167 gives 16.7 + 0.5 = 17.2, cut to 17, while 0.0004 gives 0.9, cut to 0 and
// raised to 1.
uint64_t frame_time_from_dt(float dt)
{
    uint64_t ms = static_cast<uint64_t>(static_cast<double>(dt) * 1000.0 + 0.5);
    return ms == 0 ? 1 : ms;
}

// Shrinks a window to the work area while keeping the proportions of its client area, then centres
// it. The frame's size is constant, so only the client part is scaled. With a 1000x700 work area
// and a 1216x839 window around a 1200x800 client, the frame is 16x39; the height becomes 39 + 984
// * 800 / 1200 = 695 and the window 1000x695.
WindowFit fit_window(const Sexy::Rect& work, const Sexy::Rect& window, int client_width, int client_height)
{
    int width = window.mWidth, height = window.mHeight;
    const int frame_w = window.mWidth - client_width, frame_h = window.mHeight - client_height;
    // The checks for a positive client size also prevent a division by zero when the client area
    // is empty.
    if (work.mWidth < width && client_width > 0) {
        const int new_width = work.mWidth;
        height = frame_h + (work.mWidth - frame_w) * client_height / client_width;
        width = new_width;
        // The client size must follow the new window size because the height step below scales
        // from it. If the work area above were only 600 high, the width would become 16 + 561 *
        // 984 / 656 = 857.
        client_width = width - frame_w;
        client_height = height - frame_h;
    }
    if (work.mHeight < height && client_height > 0) {
        width = frame_w + (work.mHeight - frame_h) * client_width / client_height;
        height = work.mHeight;
    }
    // A window that already fits keeps its size and is only centred: 800x600 in a 1920x1040 work
    // area at the origin is placed at 560, 220.
    return {work.mX + (work.mWidth - width) / 2, work.mY + (work.mHeight - height) / 2, width, height};
}

App::App() : impl_(std::make_unique<App_Impl_>(this))
{
    g_app = this;
    // May be called on any thread, so it only records the text under the lock; tell_failed_write
    // shows it later on the main thread. It captures a raw pointer to the implementation, which is
    // why the destructor must unset the notice before that object is freed.
    set_failed_write_notice([impl = impl_.get()](const std::string& text, FailedWriteKind kind) {
        std::lock_guard<std::mutex> guard(impl->failed_write_lock);
        // Failed saved games are all kept, since each is a separate loss to tell, while of the
        // player's other files only the first failure is remembered.
        if (kind == FailedWriteKind::saved_game)
            impl->failed_saves.push_back(text);
        else if (impl->failed_write_text.empty())
            impl->failed_write_text = text;
    });
    set_failed_read_notice([impl = impl_.get()](const std::string& text) {
        std::lock_guard<std::mutex> guard(impl->failed_write_lock);
        if (impl->failed_read_text.empty())
            impl->failed_read_text = text;
    });
    // The main thread is not pinned to the first processor: here every thread it starts later (the
    // loading threads, the planner, the sound's) would inherit that one processor, and the clocks
    // read the same on every processor.
    PathBuffer folder = executable_folder();
    // Relative names such as "grm.dat" and "xml/properties.xml" then resolve against the program's
    // folder, wherever it was started from. When that folder cannot be found, the current one
    // stays.
    if (!folder.empty())
        win32::set_current_folder(folder.str());
    mCompanyName = "Brandelore";
    impl_->config.company = mCompanyName;
    impl_->config.after_configuration = [this] { after_configuration(); };
    impl_->config.apply_values = [] {
        TextUsageLog::instance().set_enabled(config::app_text_logger_enabled.value());
        set_frame_profiling(config::app_profile_frames.value());
    };
    GuiHost::install(&impl_->gui_host);
    impl_->dummy_widget = std::make_unique<DummyWidget>(impl_.get());
    impl_->dummy_widget->mVisible = false;
    // The widget manager gets a plain pointer while App_Impl_ keeps ownership, so the destructor
    // has to remove the widget before freeing it.
    mWidgetManager->AddWidget(impl_->dummy_widget.get());
}

// Each step needs what later steps destroy: screens and caches go before the resources they use,
// settings are saved before the demo ends, and the notices stay installed until the background
// writes are done. Keep this order when adding a step.
App::~App()
{
    if (auto s = logs::info().stream())
        s << "popcap::~App()" << std::endl;
    // The shown texts of the run with the times they were first shown, when any were recorded.
    if (!TextUsageLog::instance().empty())
        export_texts("text_usage.txt");
    // Playback, the cue sounds and the sound system are detached first, because the sound manager
    // and the music interface are freed with the implementation and nothing may still point at
    // them.
    reset_sound_playback();
    a3d::set_cue_sounds(nullptr);
    set_sound_system(nullptr, nullptr);
    a3d::release_hit_test_target(); // before the renderer goes
    if (impl_->screen_system) {
        impl_->screen_system->reset();
        impl_->screen_system.reset();
    }
    if (impl_->dummy_widget) {
        mWidgetManager->RemoveWidget(impl_->dummy_widget.get());
        impl_->dummy_widget.reset();
    }
    clear_sys_fonts();
    mWidgetManager->RemoveAllWidgets(false);
    // The skins' path caches hold images, fonts and animations of the resources shut down below.
    for (Skin* skin : {Skin::instance(), Skin::common()})
        if (skin) {
            skin->clear_image_cache();
            skin->clear_font_cache();
            skin->clear_animation_cache();
        }
    // An empty name means that no player's configuration is in use, so there is nothing to write.
    if (!impl_->config.player_file.empty())
        user_configuration().save(impl_->config.player_file);
    impl_->resources.shut_down();
    if (impl_->selecter) {
        // The managers are saved while they are still registered; once removed, save_all would no
        // longer reach them.
        impl_->selecter->save_all();
        impl_->selecter->remove(popcap::common_property_manager_id);
        impl_->selecter->remove(popcap::lang_property_manager_id);
        PropertyManagerSelecter::set_instance(nullptr);
        impl_->selecter.reset();
    }
    // The demo ends after the session's and the configuration's last writes, so that a playback
    // writes no player's file to its very end.
    impl_->end_demo();
    // The writes of the run's end (the session's, the configuration's, the property files') are in
    // place or have failed: one that failed after the last update is told now, while the window is
    // still there (a failed file of the player's unless one was told already).
    win32::finish_background_writes();
    impl_->tell_failed_write();
    // Unset only after the final telling, so that the last failures are still caught, and before
    // the implementation they write into is destroyed.
    set_failed_write_notice(nullptr);
    set_failed_read_notice(nullptr);
    if (impl_->renderer) {
        // The framework lets go of the renderer before it is freed, so that it is not left with a
        // pointer to a dead object.
        SetFrameRenderer(nullptr);
        impl_->renderer.reset();
    }
    // Another host may have been installed in the meantime; only this application's own is taken
    // out.
    if (&GuiHost::get() == &impl_->gui_host)
        GuiHost::install(nullptr);
    if (g_app == this)
        g_app = nullptr;
}

std::unique_ptr<ScreenSystem> App::make_screen_system()
{
    return std::make_unique<ScreenSystem>(*mWidgetManager, group_resource_manager());
}

App* App::instance() { return g_app; }

math::Point2<int> App::screen_offset() const { return math::Point2<int>(mLetterboxX, mLetterboxY); }

std::shared_ptr<PropertyManagerSelecter> App::make_property_manager_selecter()
{
    return std::make_shared<PropertyManagerSelecter>();
}

// Adds the common file and then the language file to the current selecter. A failure in one does
// not keep the other from loading, and without a selecter nothing happens. Init has to set the
// selecter's instance before calling this.
void App::register_properties()
{
    PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance();
    if (!selecter)
        return;
    // A damaged file is reported and left out: its values stay at their defaults, and the file
    // stays as it is, since no manager writes over it.
    const auto add = [selecter](const char* id, const std::string& file) {
        try {
            selecter->add(id, file);
        } catch (const std::exception& e) {
            const std::string error = "The property file " + file + " is left out: " + e.what();
            if (auto s = logs::error().stream())
                s << error << std::endl;
            // The box appears in design mode only; otherwise the error goes to the log and the
            // start continues.
            if (config::design_mode.value())
                win32::message_box(nullptr, error, "Error", win32::MB_OK | win32::MB_ICONERROR);
        }
    };
    {
        MemoryUsageScope scope("App::register_properties.common");
        add(popcap::common_property_manager_id, impl_->common_properties_file);
    }
    {
        MemoryUsageScope scope("App::register_properties.lang");
        add(popcap::lang_property_manager_id, impl_->language_properties_file);
    }
}

void App::load_application_configuration()
{
    // The product name has to be in place before loading, because the configuration state is all
    // that the loader is given.
    impl_->config.product = mProductName;
    popcap::load_application_configuration(impl_->config);
    mUpdateOnlyFocused = config::app_update_only_focused.value();
}

void App::load_player_configuration(const std::string& path) { popcap::load_player_configuration(impl_->config, path); }

const std::string& App::player_config_file() const { return impl_->config.player_file; }

// Loads the given configuration and writes it back at once if a player's file is in use. The user
// options are applied again only when the file name in use has changed, which is why the old name
// is copied before loading.
void App::switch_user_configuration(const std::string& path)
{
    const std::string previous = impl_->config.player_file;
    load_player_configuration(path);
    if (!impl_->config.player_file.empty())
        user_configuration().save(impl_->config.player_file);
    if (impl_->config.player_file != previous)
        apply_user_options();
}

bool App::save_user_configuration()
{
    // Having no player's file counts as success, so false means that a write was really tried and
    // failed.
    return impl_->config.player_file.empty() || user_configuration().save(impl_->config.player_file);
}

// Prepares recording or playback from the framework's flags and does nothing when neither is set.
// For playback the file is read first and the recorded seed, input and update count are handed to
// the framework. The values and the file store are published only at the end, so a demo that
// failed to load is never visible to the rest of the program.
void App_Impl_::start_demo()
{
    if (!owner->mRecordingDemo && !owner->mPlayingDemo)
        return;
    demo.file_name = owner->mDemoFileName;
    demo.recording = demo.values.recording = owner->mRecordingDemo;
    demo.playing = demo.values.playing = owner->mPlayingDemo;
    demo.product_version = owner->mProductVersion;
    demo.random_seed = owner->mRandSeed;
    demo.store.mode = demo.playing ? DemoMode::playback : DemoMode::recording;
    if (demo.playing) {
        std::string error;
        if (!read_demo_file(demo, error)) {
            demo_failed = true;
            if (auto s = logs::error().stream())
                s << error << std::endl;
            win32::message_box(nullptr, error, "Demo", win32::MB_ICONERROR);
            // An empty session is neither recording nor playing, so end_demo later returns at
            // once. Init sees demo_failed and shuts the application down.
            demo = DemoSession();
            return;
        }
        // The framework replays the recorded input from the recorded seed.
        owner->mRandSeed = demo.random_seed;
        owner->mDemoBuffer = demo.input;
        owner->mDemoBufferPos = 0;
        // The framework takes 0 for a playback without end; a recording that ended before its
        // first update (a crash or a close during start-up) ends after one.
        owner->mDemoUpdateCount = static_cast<int>(std::clamp<uint32_t>(demo.update_count, 1, INT32_MAX));
        if (auto s = logs::info().stream())
            s << "demo playback: " << demo.file_name << ", " << demo.store.files.size() << " recorded files, "
              << demo.values.table.size() << " values, " << demo.input.size() << " input bytes, " << demo.update_count
              << " updates" << std::endl;
    }
    // Both pointers lead into this object's demo member, so end_demo must set them back to null
    // before it goes away.
    set_demo_values(&demo.values);
    set_demo_file_store(&demo.store);
}

// Writes what has been recorded up to now. The update count and the input are copied afresh on
// each call, so it can run in the middle of a recording and again at its end. Returns false in
// playback and when the file cannot be written.
bool App_Impl_::write_demo(bool report)
{
    if (!demo.recording)
        return false;
    demo.update_count = static_cast<uint32_t>(owner->mUpdateCount);
    demo.input = owner->mDemoBuffer;
    if (!write_demo_file(demo)) {
        g_demo_write_failed = true;
        const std::string error = "Demo file could not be written: " + demo.file_name;
        if (auto s = logs::error().stream())
            s << error << std::endl;
        if (report)
            win32::message_box(nullptr, error, "Demo", win32::MB_ICONERROR);
        return false;
    }
    if (auto s = logs::info().stream())
        s << "demo recorded: " << demo.file_name << ", " << demo.store.files.size() << " recorded files, "
          << demo.values.table.size() << " values, " << demo.input.size() << " input bytes, " << demo.update_count
          << " updates" << std::endl;
    return true;
}

// Ends the recording or playback and clears its flags, so a second call returns an empty name
// without writing. This lets close_demo_recording run first and the destructor call it again.
std::string App_Impl_::end_demo(bool report)
{
    if (!demo.recording && !demo.playing)
        return {};
    // In playback write_demo returns false, so the name stays empty. The write comes before the
    // stores are detached below.
    const std::string written = write_demo(report) ? demo.file_name : std::string();
    if (demo.playing)
        if (auto s = logs::info().stream())
            s << "demo playback ended after " << owner->mUpdateCount << " updates" << std::endl;
    set_demo_file_store(nullptr);
    set_demo_values(nullptr);
    demo.recording = demo.playing = false;
    owner->mRecordingDemo = owner->mPlayingDemo = false;
    return written;
}

bool App::demo_playback_failed() const { return impl_->demo_failed; }

void App::WriteDemoFile() { impl_->write_demo(); }

std::string App::close_demo_recording() { return impl_->end_demo(false); }

bool demo_recording_failed() { return g_demo_write_failed; }

// Starts the run. The demo comes first so that its values and file store are in place when the
// configuration is loaded; the timing fields are set before the framework's own Init; sound,
// screens and properties follow once the window exists. A demo that cannot be read or a shutdown
// during the framework's Init ends it early, leaving later members null.
void App::Init()
{
    impl_->start_demo();
    if (impl_->demo_failed) {
        Shutdown();
        return;
    }
    impl_->selecter = make_property_manager_selecter();
    // register_properties finds the selecter through this instance, not through the member.
    PropertyManagerSelecter::set_instance(impl_->selecter);
    load_application_configuration();
    // Outside design mode no property file is written: every manager, those added later too, is
    // read-only from here on (the start-up makes them so again once the skins stand).
    if (!config::design_mode.value())
        impl_->selecter->set_read_only_all();

    // dt() is in seconds. The same rounded value goes into the framework's mFrameTime below, so
    // both use one step length.
    impl_->frame_time_ms = frame_time_from_dt(dt());
    impl_->fixed_step = dt_fixed();
    mAllowSleep = allow_sleep();
    mFrameTime = static_cast<int>(impl_->frame_time_ms);
    mVariableTimestep = !impl_->fixed_step;
    mRegKey = mCompanyName + "\\" + mProductName;

    // The window, the device and the screen image: frames are drawn by the renderer.
    impl_->renderer = std::make_unique<Sexy::D3DAppRenderer>(*this);
    Sexy::SexyAppBase::Init();
    if (mShutdown)
        return; // a refused or a maintenance command-line parameter: no run follows
    {
        MemoryUsageScope scope("new DSoundManager");
        impl_->sound_manager = std::make_unique<Sexy::DSoundManager>();
    }
    {
        MemoryUsageScope scope("CreateMusicInterface");
        // The music interface takes the sound manager by reference, so the manager has to be made
        // before it.
        impl_->music_interface = std::make_unique<Sexy::DMusicInterface>(*impl_->sound_manager);
    }
    set_sound_system(impl_->sound_manager.get(), impl_->music_interface.get());
    // Static so that the address handed over stays valid whatever becomes of this App; the
    // destructor still detaches it.
    static a3d::PlaybackCueSounds cue_sounds;
    a3d::set_cue_sounds(&cue_sounds);
    if (auto s = logs::info().stream())
        s << "sound output: "
          << (impl_->sound_manager->device() ? impl_->sound_manager->device()->backend_name() : std::string("none"))
          << std::endl;

    std::unique_ptr<ScreenSystem> system = make_screen_system();
    if (system.get() != impl_->screen_system.get())
        impl_->screen_system = std::move(system);
    register_properties();
    impl_->sound_manager->set_cache_folder(product_file_path("cached"));
    impl_->frame_statistics.update();
}

Sexy::DSoundManager* App::sound_manager() const { return impl_->sound_manager.get(); }

Sexy::DMusicInterface* App::music_interface() const { return impl_->music_interface.get(); }

void App::FatalExceptionOccurred()
{
    // The music interface is null when the failure comes before Init has made it. Music is stopped
    // before the framework handles the error, so that it does not play on meanwhile.
    if (impl_->music_interface)
        impl_->music_interface->stop_all_music();
    Sexy::SexyAppBase::FatalExceptionOccurred();
}

// Runs again whenever the window is remade, as after a change of screen mode, so the steps below
// must stand being repeated.
void App::MakeWindow()
{
    Sexy::SexyAppBase::MakeWindow();
    if (mShutdown)
        return;
    // Fixed the first time only; windows made later keep the first layout size as the reference.
    if (!impl_->reference_size)
        impl_->reference_size.emplace(layout_width(), layout_height());
    // There is no screen system yet when the first window is made, since Init creates it
    // afterwards.
    if (impl_->screen_system)
        impl_->screen_system->relayout_screens();
    if (mIsWindowed)
        fit_window_into_work_area();
}

// Replaces a full-screen size the display does not offer by one chosen for its aspect ratio.
// Returns true only if width or height was really changed; sizes that are not positive or already
// exist as a mode are left as they are.
bool App::FitFullScreenSize(int& width, int& height)
{
    if (width <= 0 || height <= 0 || g::d3d::mode_exists(static_cast<UINT>(width), static_cast<UINT>(height)))
        return false;
    UINT w = static_cast<UINT>(width), h = static_cast<UINT>(height);
    g::d3d::find_mode_by_aspect(w, h, static_cast<UINT>(std::max(mWindowWidth, 0)),
                                static_cast<UINT>(std::max(mWindowHeight, 0)),
                                static_cast<float>(width) / static_cast<float>(height));
    if (w == static_cast<UINT>(width) && h == static_cast<UINT>(height))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Decides whether to go on after a device check. With failures in a row, the first and third just
// allow another try, the second toggles between window and full screen, and from the fourth on a
// full-screen run goes to a window while a windowed one ends with a message. The count is kept
// through the switches, so a fifth failure in that window ends the run.
bool App::Check3DAcceleration(bool deviceReady)
{
    if (deviceReady) {
        g_device_failures = 0;
        return true;
    }
    ++g_device_failures;
    if (g_device_failures >= 4) {
        if (mIsWindowed) {
            Shutdown();
            win32::message_box(mHWnd, "This application requires 3D Acceleration to run.", "You need 3D Acceleration",
                               win32::MB_ICONERROR);
        } else {
            SwitchScreenMode(true, true);
        }
        return false;
    }
    if (g_device_failures == 2)
        SwitchScreenMode(!mIsWindowed, true);
    // The mode switch may itself have led to a shutdown, in which case there is nothing left to
    // retry.
    return !mShutdown;
}

int device_failures() { return g_device_failures; }

uint32_t process_private_bytes()
{
    // Capped instead of cut, so a process above 4 GB shows the largest 32-bit value and not a
    // small remainder.
    return static_cast<uint32_t>(std::min<uint64_t>(win32::process_private_bytes(), UINT32_MAX));
}

bool resolve_touch_functions() { return false; }

void App::fit_window_into_work_area()
{
    Sexy::Rect window, client;
    // Without both rectangles the frame's size cannot be derived, so the window is left where it
    // is.
    if (!GetWindowRect(window) || !GetClientRect(client))
        return;
    const WindowFit fit = fit_window(GetWorkArea(), window, client.mWidth, client.mHeight);
    MoveWindow(fit.x, fit.y, fit.width, fit.height);
}

void App::SwitchScreenMode(bool wantWindowed, bool is3D, bool force)
{
    // While the external property editor shows beside the window, the window's place is kept first.
    if (save_window_pos() && mIsWindowed && PropertyWnd::instance().is_shown())
        save_window_position();
    Sexy::SexyAppBase::SwitchScreenMode(wantWindowed, is3D, force);
}

void App::save_window_position()
{
    Sexy::Rect r;
    // Stored as edges, not as a size: a window of 800x600 at 100, 50 is saved as 100, 50, 900,
    // 650. The key depends on the application's width and height, so each size has its own place.
    if (GetWindowRect(r))
        popcap::save_window_position(window_position_key(mWidth, mHeight), r.mX, r.mY, r.mX + r.mWidth,
                                     r.mY + r.mHeight);
}

void App::restore_window_position()
{
    Sexy::Rect r;
    int x = 0, y = 0;
    // Only the position is restored; the window keeps its present size, which is also passed to
    // the lookup.
    if (GetWindowRect(r) &&
        popcap::restore_window_position(window_position_key(mWidth, mHeight), r.mWidth, r.mHeight, x, y))
        MoveWindow(x, y, r.mWidth, r.mHeight);
}

// Returns true only when a close is refused, with the result set to 0. The keys handled below are
// not consumed: the message still goes on to the screen system and then to the framework.
bool App::WindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result)
{
    if (message == Sexy::WM_CLOSE && wParam == 0 && !may_close()) {
        result = 0;
        return true;
    }
    if (message == Sexy::WM_KEYDOWN) {
        const bool ctrl = mWidgetManager->IsKeyDown(Sexy::KEYCODE_CONTROL);
        // Windows key codes for letters equal their uppercase ASCII codes, so they can be compared
        // with character constants.
        const auto key = static_cast<int>(wParam);
        resources::GroupResourceManager* grm = group_resource_manager();
        if (ctrl && key == 'C' && mDebugKeysEnabled) {
            if (grm)
                grm->free_memory_now();
        } else if (ctrl && key == 'G' && mDebugKeysEnabled) {
            if (grm)
                grm->write_group_log("grm_groups.log");
        } else if (ctrl && key == 'H') {
            if (PopCapVisualHoldersManager* holders = PopCapVisualHoldersManager::instance()) {
                if (holders->is_shown())
                    holders->hide();
                else
                    holders->show();
            }
        } else if (ctrl && key == 'M') {
            resources::MemoryStatistics totals;
            if (grm)
                grm->memory_statistics(totals);
            if (auto s = logs::info().stream())
                s << "Total resources memory: " << totals.total_bytes << std::endl;
            if (auto s = logs::info().stream())
                s << "Using resources memory: " << totals.in_use_bytes << std::endl;
        } else if (ctrl && key == 'P') {
            // While frame profiling is on, its profile is written and then cleared, so the next
            // press covers only the frames in between. Otherwise the general profiler's report is
            // written.
            if (frame_profiling()) {
                write_frame_profile();
                clear_frame_profile();
            } else {
                profiler_write_report(0.0, "profile.log");
                if (auto s = logs::info().stream())
                    s << "profile.log updated" << std::endl;
            }
        } else if (ctrl && mDebugKeysEnabled && (key == Sexy::KEYCODE_ADD || key == Sexy::KEYCODE_SUBTRACT)) {
            // Each press doubles or halves the update multiplier, so two presses of the plus key
            // take it from 1 to 4.
            mUpdateMultiplier = key == Sexy::KEYCODE_ADD ? mUpdateMultiplier * 2 : mUpdateMultiplier / 2;
        } else if (key == Sexy::KEYCODE_F9 && PropertyWnd::instance().is_available()) {
            toggle_property_window();
        } else if (key == Sexy::KEYCODE_F2) {
            // The loose files are scanned before the refresh below, so that files added since the
            // last scan can be found by it.
            if (paklib::has_loose_file_list())
                paklib::scan_loose_files();
            if (grm)
                grm->refresh_resources();
        }
    }
    if (impl_->screen_system)
        impl_->screen_system->handle_window_message(message, wParam, lParam);
    return false;
}

void App::toggle_property_window()
{
    PropertyWnd& window = PropertyWnd::instance();
    if (window.is_shown()) {
        window.hide();
        // The place is saved before the window is refitted, so what is kept is its place beside
        // the editor; showing the editor again restores it.
        if (save_window_pos() && mIsWindowed) {
            save_window_position();
            fit_window_into_work_area();
        }
        // Closing the editor writes the property managers' changes to their files.
        if (impl_->selecter)
            impl_->selecter->save_all();
    } else {
        // The editor stands beside the window, so full screen is left first; only then is there a
        // window position to restore.
        if (!mIsWindowed)
            SwitchScreenMode(true, true, false);
        if (save_window_pos())
            restore_window_position();
        window.show();
    }
}

// Builds the notices under the lock and shows them after it is released. A message box waits for
// the player, and a thread reporting a failed write would be held up for as long if the lock were
// kept. The told flags limit the read and the settings notices to one each per run, while failed
// saved games are told each time.
void App_Impl_::tell_failed_write()
{
    std::vector<std::string> notices;
    {
        std::lock_guard<std::mutex> guard(failed_write_lock);
        if (!failed_read_told && !failed_read_text.empty()) {
            failed_read_told = true;
            notices.push_back("Your settings or progress could not be read. The game goes on with its defaults and "
                              "leaves the file as it is: make sure the game's folders and files can be read.\n\n" +
                              failed_read_text);
        }
        const std::string advice = " Make sure the disk has room and the game's folders can be written.\n\n";
        for (const std::string& text : failed_saves)
            notices.push_back("The game could not be saved." + advice + text);
        failed_saves.clear();
        if (!failed_write_told && !failed_write_text.empty()) {
            failed_write_told = true;
            notices.push_back("Your progress or settings could not be saved." + advice + failed_write_text);
        }
    }
    // A headless run has no window to show a box over, and a box on a display nobody watches would
    // hold the program: its person reads the notice on the standard error.
    const Sexy::WindowDriver* driver = owner->GetWindowDriver();
    // The string view compares the driver's name by its characters; comparing the pointers would
    // not.
    const bool headless = !driver || std::string_view(driver->name) == "headless";
    for (const std::string& notice : notices) {
        if (headless)
            win32::write_standard_error(notice + "\n");
        else
            win32::message_box(nullptr, notice, owner->mProductName, win32::MB_OK | win32::MB_ICONWARNING);
    }
}

bool App::UpdateAppStep(bool* updated)
{
    Sexy::SexyAppBase::UpdateAppStep(updated);
    impl_->tell_failed_write();
    // The inactivity rule: full speed for 5 s after losing activation, then 10 ms sleeps.
    Timer& idle = impl_->inactivity;
    // The paused state doubles as the mark for being active. The first inactive step therefore
    // finds the timer paused and restarts it from 0, and later steps let it run on.
    if (mActive) {
        if (!idle.paused())
            idle.pause();
        return true;
    }
    if (idle.paused()) {
        idle.restart(0);
        idle.resume();
    }
    if (idle.elapsed_ms() > 5000)
        SleepMs(10);
    return true;
}

bool App::UpdateApp()
{
    // The profiled frame encloses the whole framework update, and its measured time goes to the
    // overlay even when that update reports the end of the run.
    begin_profiled_frame();
    const bool running = Sexy::SexyAppBase::UpdateApp();
    impl_->overlay.add_frame_time(end_profiled_frame());
    return running;
}

void App::DrawFrame()
{
    // The framework raises the draw count when it really draws. If it is unchanged, no frame was
    // drawn, and recording one would distort the overlay's figures.
    const int drawn = mDrawCount;
    Sexy::SexyAppBase::DrawFrame();
    if (mDrawCount == drawn)
        return;
    DeveloperOverlay::Frame frame;
    // The current Direct3D interface is read only if it belongs to this application; otherwise the
    // drawing counts keep their defaults.
    if (Sexy::D3DInterface* current = Sexy::D3DInterface::current(); current && current->app() == this) {
        Sexy::D3DInterface& renderer = *current;
        const g::d3d::SceneStatistics& counts = renderer.device().statistics();
        frame.triangles = counts.triangles;
        frame.render_states = counts.render_states;
        frame.draw_calls = counts.draw_calls;
        frame.texture_changes = counts.textures;
        if (mShowFPS)
            frame.texture_bytes = static_cast<uint64_t>(std::max(renderer.texture_memory_size(), 0));
    }
    // Reading the process's memory costs a file read, so it is measured only while shown.
    if (mShowFPS)
        frame.private_bytes = process_private_bytes();
    impl_->overlay.frame_drawn(frame);
}

void App::DrawOverlay(Sexy::Graphics* g)
{
    if (!mShowFPS || !g) {
        impl_->overlay_shown = false;
        return;
    }
    // On the change from hidden to shown the overlay starts afresh, so that figures gathered
    // before it was hidden are not mixed with new ones.
    if (!impl_->overlay_shown) {
        impl_->overlay_shown = true;
        impl_->overlay.reset();
    }
    if (!impl_->overlay_font) {
        // Made on first use and then kept, since the overlay holds a plain pointer to it.
        impl_->overlay_font = std::make_unique<Sexy::SysFont>(this, "Tahoma", 8);
        impl_->overlay.set_font(impl_->overlay_font.get());
    }
    // The system figures are gathered in a callback, so their cost arises only when the overlay
    // asks for them.
    impl_->overlay.refresh([this] {
        DeveloperOverlay::System s;
        if (impl_->sound_manager) {
            int32_t total = 0, free = 0, playing = 0;
            impl_->sound_manager->channel_stats(total, free, playing);
            s.sounds_allocated = total - free;
            s.sounds_playing = playing;
            s.sounds_free = free;
            s.sounds_in_use = impl_->sound_manager->sound_count();
        }
        s.private_bytes = process_private_bytes();
        uint64_t total = 0, available = 0;
        // If the machine's memory cannot be read, the field keeps its default.
        if (win32::machine_memory(total, available))
            s.available_bytes = available;
        const Sexy::Rect desktop = GetDesktopRect();
        s.desktop_width = desktop.mWidth;
        s.desktop_height = desktop.mHeight;
        s.extra = debug_overlay_text();
        return s;
    });
    impl_->overlay.draw(*g, mShowFPSMode, mWidth, mHeight, mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
}

const DeveloperOverlay& App::developer_overlay() const { return impl_->overlay; }

// Opens the memory scope that prepare_resource_paths closes, and applies the configured resource
// options before the manager is created. The configuration must therefore have been loaded by now.
void App::InitResourceManager()
{
    impl_->resource_manager_scope.emplace("create_resource_manager");
    resources::set_resources_reload_enabled(config::app_resources_enable_reload.value());
    popcap_game::set_write_objects_duplicates(config::write_objects_dublicates.value());
    impl_->resources.create_manager(impl_->group_state_file, impl_->resource_revision, config::app_grm_create.value(),
                                    !demo_playing_back());
}

void App::InitResourceLoaders() { prepare_resource_paths(); }

void App::add_data_path_replacer(const std::string& folder) { impl_->resources.add_replacer(folder); }

void App::send_survey_mode()
{
    // The event is sent whether or not the survey is on; only the poster below depends on it, and
    // it gets its title and server before it starts.
    WebStatistics::instance().send_event(std::string("app&survey_mode=") + (is_survey_enabled() ? "true" : "false"));
    if (is_survey_enabled()) {
        SurveyPoster& survey = SurveyPoster::instance();
        survey.set_title(mProductName);
        survey.set_server(config::app_survey_server.value());
        survey.start();
    }
}

void App::prepare_resource_paths()
{
    // The quality test is passed as a callback, so the loader set-up decides when it runs; the
    // level it returns is 0 or 1.
    impl_->resources.set_up_loaders(language(), [this] {
        run_quality_test();
        return impl_->quality_level;
    });
    impl_->resource_manager_scope.reset();
}

void App::run_quality_test()
{
    // Without the test video the level stays as it is (high).
    if (!paklib::pak_file_exists(quality_test_path()))
        return;
    // No decode thread competes with the measurement.
    const bool threaded = Sexy::threaded_video_decoding();
    Sexy::set_threaded_video_decoding(false);
    // The time allowed depends on the number of hardware threads, which the standard library
    // reports as 0 when it cannot tell.
    const int32_t budget = quality_test_budget_ms(std::thread::hardware_concurrency());
    impl_->quality_level = detect_video_quality(quality_test_path(), budget, send_usage_event) ? 0 : 1;
    // Puts back the setting found on entry, so that videos played after the test decode as they
    // would have without it.
    Sexy::set_threaded_video_decoding(threaded);
}

ScreenSystem* App::screen_system() const { return impl_->screen_system.get(); }
resources::GroupResourceManager* App::group_resource_manager() const { return impl_->resources.manager(); }
const std::string& App::language() const { return impl_->config.language; }
const std::string& App::publisher() const { return impl_->config.publisher; }
void App::set_resource_revision(int revision) { impl_->resource_revision = revision; }
int App::quality_level() const { return impl_->quality_level; }
void App::set_common_properties_file(const std::string& path) { impl_->common_properties_file = path; }
void App::set_language_properties_file(const std::string& path) { impl_->language_properties_file = path; }
uint64_t App::frame_time_ms() const { return impl_->frame_time_ms; }
float App::last_frame_seconds() const { return impl_->last_frame_seconds; }

// Adds a group to those waited for and notes its name for the usage event, so a then b gives
// "a,b". The waits are handed on by start_loading, which has to follow.
void App::queue_resource_group(const std::string& name)
{
    if (resources::GroupResourceManager* grm = group_resource_manager())
        grm->wait_for(BasicStrDup(name));
    if (!impl_->requested_groups.empty())
        impl_->requested_groups += ',';
    impl_->requested_groups += name;
}

void App::start_loading(resources::WaitEstimate* estimate)
{
    // A start while a loading is under way keeps the clock running, so the reported time covers
    // the whole wait from the first start.
    if (!impl_->loading_under_way)
        impl_->loading.restart(0);
    impl_->loading_under_way = true;
    if (resources::GroupResourceManager* grm = group_resource_manager())
        grm->flush_waits(estimate);
}

float App::loading_progress() const
{
    const resources::GroupResourceManager* grm = group_resource_manager();
    // Without a manager there is nothing to wait for, so the progress is complete.
    return grm ? grm->progress() : 1.0f;
}

bool App::check_loading_finished() { return impl_->check_loading_finished(); }

// The wide size takes precedence when it is set; width and height are decided separately.
int App::layout_width() const { return mWideWidth > 0 ? mWideWidth : mWidth; }
int App::layout_height() const { return mWideHeight > 0 ? mWideHeight : mHeight; }

math::Dimensions2<int> App::reference_size() const
{
    // Before the first window is made there is no fixed reference, so the present layout size
    // stands in for it.
    if (impl_->reference_size)
        return *impl_->reference_size;
    return {layout_width(), layout_height()};
}

math::Dimensions2<int> App::alternative_size() const
{
    // Both wide dimensions must be set; otherwise 0 by 0 says that there is no alternative size.
    if (mWideWidth > 0 && mWideHeight > 0)
        return {mWideWidth, mWideHeight};
    return {0, 0};
}

math::Dimensions2<int> App::original_size() const
{
    // Unlike reference_size, this gives 0 by 0 until the first window exists, so a caller can tell
    // that no size has been fixed yet.
    return impl_->reference_size ? *impl_->reference_size : math::Dimensions2<int>{0, 0};
}

// Saves the random state on entry and restores it on leaving, so numbers drawn during loading do
// not shift the sequence that follows. The frame clock is restarted both ways, so that time spent
// on one side is not counted on the other.
void App::set_loading_mode(bool on)
{
    // More than a shortcut: a second "on" would overwrite the saved state with one from the middle
    // of loading, and an "off" without an "on" would restore a state that was never saved.
    if (on == impl_->loading_mode)
        return;
    impl_->loading_mode = on;
    RestartFrameClock();
    if (on)
        impl_->saved_rand = Sexy::GetRandState();
    else
        Sexy::SetRandState(impl_->saved_rand);
}

} // namespace tovak::popcap
