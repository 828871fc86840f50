#pragma once
// The application object over the framework's application base: it owns the screen system, the
// property files of the skin, the player's configuration, the frame timing handed to the screen
// system on every update, a few developer keys and the order of set-up and tear-down.
#include "app/ConfigurationSources.h"

#include "sexy/SexyAppBase.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Sexy {
class DSoundManager;
class DMusicInterface;
} // namespace Sexy

namespace tovak::resources {
class GroupResourceManager;
struct WaitEstimate;
} // namespace tovak::resources

namespace tovak::popcap {

class DeveloperOverlay;
class PropertyManagerSelecter;
class ScreenSystem;
class App_Impl_;

class App : public Sexy::SexyAppBase {
public:
    App();
    ~App() override;

    // The framework's operations, as the application changes them.
    void MakeWindow() override;
    void FatalExceptionOccurred() override; // silences the music, then hides the window
    // Full screen on a desktop size no display mode has: the smallest mode of about the desktop's
    // proportions that still holds the window's size.
    bool FitFullScreenSize(int& width, int& height) override;
    // The policy when the device cannot be made: the second failure in a row tries the other
    // screen mode; from the fourth on, full screen falls back to windowed, and windowed stops the
    // application with the message "This application requires 3D Acceleration to run.".
    bool Check3DAcceleration(bool deviceReady) override;
    void Init() override;
    bool WindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) override;
    void SwitchScreenMode(bool wantWindowed, bool is3D, bool force = false) override;
    bool UpdateAppStep(bool* updated) override;
    bool UpdateApp() override;
    void DrawFrame() override;                    // and notes the drawn frame's figures
    void DrawOverlay(Sexy::Graphics* g) override; // the developer overlay
    void InitResourceManager() override;          // makes and starts the group resource manager
    void InitResourceLoaders() override;          // its loaders and data path replacers
    // Measures the machine's quality level when the test video exists.
    virtual void run_quality_test();

    virtual std::shared_ptr<PropertyManagerSelecter> make_property_manager_selecter();
    virtual void register_properties();
    virtual void after_configuration() {}
    virtual bool should_quit() = 0;
    // The program's one screen system, over the widget manager.
    virtual std::unique_ptr<ScreenSystem> make_screen_system();
    virtual bool may_close() { return can_close(); }
    // Asked on a close request of the main window; false keeps it open.
    virtual bool can_close() { return true; }
    // The framework's hand-over of a program argument it does not know; false refuses it.
    bool HandleCmdLineParam(const std::string& name, const std::string& value) override
    {
        return handle_command_line_param(name, value);
    }
    virtual bool handle_command_line_param(const std::string& name, const std::string& value)
    {
        (void)name;
        (void)value;
        return false;
    }
    // The framework's initialisation starts here: the resource loaders and the language, quality
    // and data path localizers.
    virtual void prepare_resource_paths();
    // One line of the developer overlay after the draw counts; none when empty.
    virtual std::string debug_overlay_text() { return {}; }
    // Runs after the configuration of another player was loaded.
    virtual void apply_user_options() {}
    // Adds a data path localizer to the group resource manager, before the ones added later.
    void add_data_path_replacer(const std::string& folder);
    // "app&survey_mode=" and whether the exit survey is on; starts the survey poster when it is.
    void send_survey_mode();

    // Playback was asked for and the demo file was refused (the reason is logged and shown).
    bool demo_playback_failed() const;
    // While recording: writes the demo file with everything recorded so far.
    void WriteDemoFile() override;
    // After a crash: writes a running recording and switches recording and playback off; the
    // demo file's name, empty when nothing was recorded.
    std::string close_demo_recording();

    static App* instance();
    // The player's screen shape choices, applied at the next screen-mode switch: the picture
    // stretched in full screen (no keep-aspect: the framework's stretch flag) and the narrow 4:3
    // shape (the framework's 4:3 flag).
    bool no_keep_aspect() const { return mStretchPicture; }
    void set_no_keep_aspect(bool on) { mStretchPicture = on; }
    bool narrow_screen() const { return mIs3x4; }
    void set_narrow_screen(bool on) { mIs3x4 = on; }
    // The play area's offset inside the window: the letter-box offsets of the 4:3 shape, else (0, 0).
    // It is (layout size - width and height) / 2.
    math::Point2<int> screen_offset() const;
    // The size the screens are laid out for: the wide size while the window shows the 4:3 shape,
    // otherwise the application's width and height.
    int layout_width() const;
    int layout_height() const;
    // The layout size fixed when the window was first made; the current layout size before that.
    math::Dimensions2<int> reference_size() const;
    // The size that replaces the screen size for full-screen filling and border links: the wide
    // size while the window shows the 4:3 shape; (0, 0) when there is none.
    math::Dimensions2<int> alternative_size() const;
    // The window's own size when it was first made, before any switch of shape; (0, 0) before.
    math::Dimensions2<int> original_size() const;
    // The loading mode, on while a logo or loading screen shows. A change restarts the frame clock,
    // so that the first update after a long load covers one frame time. Switching it on keeps the
    // framework's random state and switching it off puts it back, so the random sequence the game
    // draws does not depend on what was drawn while loading.
    void set_loading_mode(bool on);

    ScreenSystem* screen_system() const;
    // Made by Init (silent when there is no audio output); null before.
    Sexy::DSoundManager* sound_manager() const;
    Sexy::DMusicInterface* music_interface() const;
    resources::GroupResourceManager* group_resource_manager() const;
    const std::string& language() const;
    const std::string& publisher() const;
    void set_resource_revision(int revision);
    int quality_level() const;
    void set_common_properties_file(const std::string& path);
    void set_language_properties_file(const std::string& path);
    uint64_t frame_time_ms() const; // of the current update
    float last_frame_seconds() const;

    // Loading through the group resource manager, timed for the usage report. A loading screen
    // queues its groups, starts the loading (the estimate is filled for it), polls the progress
    // and ends when check_loading_finished answers true.
    void queue_resource_group(const std::string& name);
    void start_loading(resources::WaitEstimate* estimate = nullptr);
    float loading_progress() const;
    // True once the manager is idle; then reports a loading that took more than 50 ms
    // ("loading_time&time=<ms>&groups=<names>") and forgets the queued names.
    bool check_loading_finished();

    // Configuration (run by start-up and again by Init, where it stops after the paths).
    void load_application_configuration();
    void load_player_configuration(const std::string& path);
    const std::string& player_config_file() const;
    // Switches the per-player configuration to the file (the default one when empty) and stores
    // it at once, which makes the player's folder.
    void switch_user_configuration(const std::string& path);
    // Writes the per-player configuration to its file now (the options screen's OK), so that a
    // program that is killed keeps the options; false when the write failed (reported). True when
    // there is no player file yet.
    bool save_user_configuration();
    // The framework's flag of demo playback.
    bool is_playing_demo() const { return mPlayingDemo; }
    void save_window_position();
    void restore_window_position();

    // The window's placement: fitted into the desktop's work area and centred.
    void fit_window_into_work_area();
    // F9 with the property editor module: hides the window (keeping the window position and
    // saving the modified property files) or shows it (windowed, at the kept position).
    void toggle_property_window();

    const DeveloperOverlay& developer_overlay() const;

    App_Impl_& impl() { return *impl_; }

private:
    std::unique_ptr<App_Impl_> impl_;
};

// The window size fitted into a work area keeping the client area's proportions, and its position
// centred in the work area.
struct WindowFit {
    int x, y, width, height;
};
WindowFit fit_window(const Sexy::Rect& work, const Sexy::Rect& window, int client_width, int client_height);

// Device initialisations that failed in a row, for the process; a successful one resets it.
int device_failures();

// The process's private bytes (saturated to 32 bits; 0 when they cannot be measured).
uint32_t process_private_bytes();
// A demo recording of this run could not be written (the program then ends with status 1).
bool demo_recording_failed();
// The touch-input functions of the system; there are none here, so touch input is never registered.
bool resolve_touch_functions();

// "app/@dt" as the update step in milliseconds: round(dt * 1000), at least 1.
uint64_t frame_time_from_dt(float dt);

} // namespace tovak::popcap
