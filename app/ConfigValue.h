#pragma once
// Typed configuration values: each is bound to one key of one store, registers itself with the store
// when constructed, and on loading writes its default for a missing key.
#include "app/Configuration.h"

#include <map>
#include <string>

namespace tovak::popcap {

class BasicConfigValue {
public:
    virtual ~BasicConfigValue() = default;
    // Makes sure the key exists in the store and, for the kinds that keep one, reads the value.
    virtual bool load() = 0;
};

// The demo recording of the framework application, as far as values take part in it.
struct DemoValues {
    bool recording = false;
    bool playing = false;
    std::map<std::string, std::string> table;
};
// The application's demo state; none unless the framework records or plays a demo.
void set_demo_values(DemoValues* demo);
DemoValues* demo_values();
// True while a demo plays back: a playback writes none of the player's files, to its very end.
bool demo_playing_back();

template <class T>
class ConfigValueReadOnly : public BasicConfigValue {
public:
    ConfigValueReadOnly(const char* key, T default_value);
    bool load() override;
    T value() const { return value_; }
    operator T() const { return value_; }
    const std::string& key() const { return key_; }
    void set_default(T v) { default_ = v; }

private:
    T default_;
    T value_{};
    std::string key_;
};

template <class T>
class DemoConfigValueReadOnly : public BasicConfigValue {
public:
    DemoConfigValueReadOnly(const char* key, T default_value);
    bool load() override;
    T value(); // resolved against the demo on the first read
    const std::string& key() const { return key_; }
    void set_default(T v) { default_ = v; }

private:
    bool resolved_ = false;
    T default_;
    T value_{};
    std::string key_;
};

template <class T>
class UserConfigValue : public BasicConfigValue {
public:
    UserConfigValue(const char* key, T default_value);
    // A default that depends on the machine: asked for when a missing key is written, not before.
    UserConfigValue(const char* key, T (*default_value)());
    bool load() override;
    T value() const; // the user configuration's text, false or 0 when absent
    void set(T v) const;
    const std::string& key() const { return key_; }

private:
    T default_{};
    T (*default_function_)() = nullptr;
    std::string key_;
};

extern template class ConfigValueReadOnly<bool>;
extern template class DemoConfigValueReadOnly<bool>;
extern template class DemoConfigValueReadOnly<int>;
extern template class DemoConfigValueReadOnly<float>;
extern template class DemoConfigValueReadOnly<std::string>;
extern template class UserConfigValue<bool>;
extern template class UserConfigValue<unsigned int>;

// Accessors of the application keys.
float dt();
bool dt_fixed();
bool allow_sleep();
bool use_visual_property_holders();
bool save_window_pos();
int mouse_hover_time();
// Defaults set by start-up before the application configuration is loaded.
void set_default_dt(float v);
void set_default_dt_fixed(bool v);
void set_default_allow_sleep(bool v);

// The values of the system, each registered with its store.
namespace config {
extern DemoConfigValueReadOnly<float> app_dt;
extern DemoConfigValueReadOnly<bool> app_dt_fixed;
extern ConfigValueReadOnly<bool> app_allow_sleep;
extern ConfigValueReadOnly<bool> app_use_visual_property_holders;
extern DemoConfigValueReadOnly<int> app_mouse_hover_time;
extern ConfigValueReadOnly<bool> app_save_window_pos;
extern ConfigValueReadOnly<bool> app_grm_create;
extern ConfigValueReadOnly<bool> app_profile_frames;
extern ConfigValueReadOnly<bool> app_resources_enable_reload;
extern ConfigValueReadOnly<bool> app_update_only_focused;
extern ConfigValueReadOnly<bool> app_text_logger_enabled;
extern ConfigValueReadOnly<bool> app_survey_mode_disabled;
extern DemoConfigValueReadOnly<std::string> app_statistics_server;
extern DemoConfigValueReadOnly<std::string> app_survey_server;
extern DemoConfigValueReadOnly<std::string> app_report_server;

extern DemoConfigValueReadOnly<bool> design_mode;
extern DemoConfigValueReadOnly<bool> cheat_enabled;
extern ConfigValueReadOnly<bool> cheat_panel;
extern DemoConfigValueReadOnly<bool> bot_mode;
extern DemoConfigValueReadOnly<bool> fast_start;
extern DemoConfigValueReadOnly<std::string> start_level;
extern DemoConfigValueReadOnly<bool> show_logo;
extern DemoConfigValueReadOnly<bool> pause_on_lost_focus;
extern DemoConfigValueReadOnly<bool> collect_whole_group;
extern DemoConfigValueReadOnly<bool> show_all_diary_records;
extern DemoConfigValueReadOnly<bool> unlimit_hint;
extern ConfigValueReadOnly<bool> always_blink;
extern ConfigValueReadOnly<bool> active_zone_dev_mode;
extern ConfigValueReadOnly<bool> saved_game_mailer;
extern ConfigValueReadOnly<bool> write_properties_to_lang;
extern ConfigValueReadOnly<bool> create_path_in_language_xml;
extern ConfigValueReadOnly<bool> write_objects_dublicates;
extern ConfigValueReadOnly<bool> can_edit_text;
extern ConfigValueReadOnly<bool> lua_profile;
extern ConfigValueReadOnly<bool> load_all_property_levels;

extern UserConfigValue<bool> full_screen;
extern UserConfigValue<bool> wide_screen;
extern UserConfigValue<bool> keep_aspect_ratio;
extern UserConfigValue<bool> custom_cursor;
extern UserConfigValue<bool> hard_zoom_style;
extern UserConfigValue<bool> extra_sounds_enabled;
extern UserConfigValue<bool> trophy_panel_enabled;
extern UserConfigValue<unsigned int> sfx_volume;
extern UserConfigValue<unsigned int> music_volume;
extern UserConfigValue<unsigned int> voice_volume;
extern UserConfigValue<bool> first_start;
extern UserConfigValue<bool> want_show_review;
} // namespace config

} // namespace tovak::popcap
