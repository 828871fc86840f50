/*
 * Defines the program's named settings and ties each one to a configuration store. Every setting
 * adds itself to the application's or the player's configuration when it is constructed, and
 * load() later puts its default into the store if the key is missing. Application settings keep a
 * copy of what was loaded, while player settings read and write the store on each access. The demo
 * kind also passes its value through the current demo's table, so that a playback sees the
 * recorded settings instead of the local ones. That exchange happens at the first value() after a
 * load, so the demo has to be set before then.
 */
#include "app/ConfigValue.h"

#include "app/Utils.h"
#include "sexy/SexyAppBase.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace tovak::popcap {

namespace {

// Borrowed, never deleted here. Null means that no demo is set, and the demo settings then keep
// what the store gave them.
DemoValues* g_demo = nullptr;

// Reading and writing a value of each type in a store.
bool store_get(const Configuration& c, const std::string& k, bool) { return c.get_bool(k, false); }
// The unnamed last parameter only selects the overload by type, which lets the templates below
// pass T{}. The zero, false or empty fallback is not the setting's own default, which load() has
// to store first.
int store_get(const Configuration& c, const std::string& k, int) { return c.get_int(k, 0); }
unsigned int store_get(const Configuration& c, const std::string& k, unsigned int) { return c.get_uint(k, 0); }
float store_get(const Configuration& c, const std::string& k, float) { return c.get_float(k, 0.0f); }
std::string store_get(const Configuration& c, const std::string& k, const std::string&) { return c.get_string(k, {}); }

// Pass a std::string for text: a bare string literal would convert to bool before std::string and
// pick this overload.
void store_set(Configuration& c, const std::string& k, bool v) { c.set_bool(k, v); }
void store_set(Configuration& c, const std::string& k, int v) { c.set_int(k, v); }
void store_set(Configuration& c, const std::string& k, unsigned int v) { c.set_uint(k, v); }
void store_set(Configuration& c, const std::string& k, float v) { c.set_float(k, v); }
void store_set(Configuration& c, const std::string& k, const std::string& v) { c.set_string(k, v); }

std::string demo_text(bool v) { return v ? "true" : "false"; }
std::string demo_text(int v) { return std::to_string(v); }
std::string demo_text(float v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%0.2f", v);
    return buf;
}
std::string demo_text(const std::string& v) { return v; }

// Only the exact text "true" gives true; anything else, such as "1" or "True", reads as false.
void demo_read(const std::string& t, bool& v) { v = t == "true"; }
void demo_read(const std::string& t, int& v)
{
    std::istringstream s(t);
    s.imbue(std::locale::classic());
    s >> v;
}
void demo_read(const std::string& t, float& v)
{
    // The classic locale keeps the point as the decimal separator whatever the global C++ locale
    // is, so "0.50" reads as 0.5.
    std::istringstream s(t);
    s.imbue(std::locale::classic());
    s >> v;
}
void demo_read(const std::string& t, std::string& v)
{
    std::istringstream s(t);
    s >> v;
}

// Returns true when the key was missing and the store has therefore changed. With no "app/@dt" in
// the store, 0.032 is written, read back into value and true is returned; with the key present,
// the default is ignored and the result is false.
template <class T>
bool load_into(Configuration& store, const std::string& key, const T& default_value, T& value)
{
    const bool missing = !store.exists(key);
    if (missing)
        store_set(store, key, default_value);
    // Read back even after the default was written, so both cases deliver the value as the store
    // holds it.
    value = store_get(store, key, T{});
    return missing;
}

} // namespace

// The caller keeps ownership: the object must outlive its use here, or be replaced by null first.
// Settings already resolved do not look at a new demo until their next load().
void set_demo_values(DemoValues* demo) { g_demo = demo; }
DemoValues* demo_values() { return g_demo; }
bool demo_playing_back()
{
    // The framework knows of a playback from the command line on, before the demo is read.
    return (g_demo && g_demo->playing) || (Sexy::gSexyAppBase && Sexy::gSexyAppBase->mPlayingDemo);
}

template <class T>
ConfigValueReadOnly<T>::ConfigValueReadOnly(const char* key, T default_value) : default_(default_value), key_(key)
{
    // The configuration is given this object's address, so a setting must stay where it was
    // constructed. The ones below are globals, so this runs during static initialisation, before
    // any file has been loaded.
    application_configuration().add_value(this);
}

template <class T>
bool ConfigValueReadOnly<T>::load()
{
    return load_into(application_configuration(), key_, default_, value_);
}

template <class T>
DemoConfigValueReadOnly<T>::DemoConfigValueReadOnly(const char* key, T default_value)
    : default_(default_value), key_(key)
{
    application_configuration().add_value(this);
}

template <class T>
bool DemoConfigValueReadOnly<T>::load()
{
    // A value read from the store resolves against the demo once more: each start loads its
    // configuration, and a later start in the same process records or plays its own demo.
    resolved_ = false;
    return load_into(application_configuration(), key_, default_, value_);
}

// The first call after load() settles the value, and later calls return it unchanged. While
// recording, the stored value goes into the demo's table under the key; while playing, the table's
// entry replaces it. Only settings that are asked for get recorded.
template <class T>
T DemoConfigValueReadOnly<T>::value()
{
    if (resolved_)
        return value_;
    if (DemoValues* demo = g_demo) {
        if (demo->recording) {
            demo->table[key_] = demo_text(value_);
        } else if (demo->playing) {
            // A key the demo does not hold leaves the value from the store in place.
            auto it = demo->table.find(key_);
            if (it != demo->table.end())
                demo_read(it->second, value_);
        }
    }
    // Set even when there is no demo, so a call made too early fixes the local value until the
    // next load().
    resolved_ = true;
    return value_;
}

template <class T>
UserConfigValue<T>::UserConfigValue(const char* key, T default_value) : default_(default_value), key_(key)
{
    user_configuration().add_value(this);
}

// Takes a function for a default that cannot be known during static initialisation; load() calls
// it, and only when the key is missing.
template <class T>
UserConfigValue<T>::UserConfigValue(const char* key, T (*default_value)()) : default_function_(default_value), key_(key)
{
    user_configuration().add_value(this);
}

// Only fills in a missing key and keeps no copy, since value() asks the store each time. True
// means that the store was changed.
template <class T>
bool UserConfigValue<T>::load()
{
    Configuration& store = user_configuration();
    if (store.exists(key_))
        return false;
    store_set(store, key_, default_function_ ? default_function_() : default_);
    return true;
}

// Sees a change of the player's configuration at once. Before load() has stored the default, a
// missing key gives zero or false: sfx_volume would read 0, not 75.
template <class T>
T UserConfigValue<T>::value() const
{
    return store_get(user_configuration(), key_, T{});
}

// Const because only the store changes, not this object. Nothing is written to a file here.
template <class T>
void UserConfigValue<T>::set(T v) const
{
    store_set(user_configuration(), key_, v);
}

// The member templates are defined in this file only, so a setting of another type needs its own
// line here to link. An unsigned demo setting would also need demo_text and demo_read overloads.
template class ConfigValueReadOnly<bool>;
template class DemoConfigValueReadOnly<bool>;
template class DemoConfigValueReadOnly<int>;
template class DemoConfigValueReadOnly<float>;
template class DemoConfigValueReadOnly<std::string>;
template class UserConfigValue<bool>;
template class UserConfigValue<unsigned int>;

namespace config {

// The demo kind is for settings a playback must take from the recording; a plain
// ConfigValueReadOnly keeps the local setting even then. The step is in seconds, so 0.032 makes an
// update of 32 ms.
DemoConfigValueReadOnly<float> app_dt("app/@dt", 0.032f);
DemoConfigValueReadOnly<bool> app_dt_fixed("app/@dt_fixed", false);
ConfigValueReadOnly<bool> app_allow_sleep("app/@allow_sleep", true);
ConfigValueReadOnly<bool> app_use_visual_property_holders("app/@use_visual_property_holders", false);
DemoConfigValueReadOnly<int> app_mouse_hover_time("app/@mouse_hover_time", -1);
ConfigValueReadOnly<bool> app_save_window_pos("app/@save_window_pos", false);
ConfigValueReadOnly<bool> app_grm_create("app/@grm_create", false);
ConfigValueReadOnly<bool> app_profile_frames("app/@profile_frames", true);
ConfigValueReadOnly<bool> app_resources_enable_reload("app/@resources_enable_reload", false);
ConfigValueReadOnly<bool> app_update_only_focused("app/@update_only_focused", true);
ConfigValueReadOnly<bool> app_text_logger_enabled("app/@text_logger_enabled", false);
ConfigValueReadOnly<bool> app_survey_mode_disabled("app/@survey_mode_disabled", false);
// The web services' base addresses ("http://host:port/"); empty sends nothing.
DemoConfigValueReadOnly<std::string> app_statistics_server("app/@statistics_server", std::string());
DemoConfigValueReadOnly<std::string> app_survey_server("app/@survey_server", std::string());
// The crash-report server, "host[:port]"; empty offers no upload.
DemoConfigValueReadOnly<std::string> app_report_server("app/@report_server", std::string());

DemoConfigValueReadOnly<bool> design_mode("debug/@design_mode", false);
DemoConfigValueReadOnly<bool> cheat_enabled("debug/@cheat_enabled", false);
ConfigValueReadOnly<bool> cheat_panel("debug/@cheat_panel", false);
DemoConfigValueReadOnly<bool> bot_mode("debug/@bot_mode", false);
DemoConfigValueReadOnly<bool> fast_start("debug/@fast_start", false);
DemoConfigValueReadOnly<std::string> start_level("debug/@start_level", std::string());
DemoConfigValueReadOnly<bool> show_logo("debug/@show_logo", true);
DemoConfigValueReadOnly<bool> pause_on_lost_focus("debug/@pause_on_lost_focus", true);
DemoConfigValueReadOnly<bool> collect_whole_group("debug/@collect_whole_group", false);
DemoConfigValueReadOnly<bool> show_all_diary_records("debug/@show_all_diary_records", false);
DemoConfigValueReadOnly<bool> unlimit_hint("debug/@unlimit_hint", false);
ConfigValueReadOnly<bool> always_blink("debug/@always_blink", false);
ConfigValueReadOnly<bool> active_zone_dev_mode("debug/@active_zone_dev_mode", false);
ConfigValueReadOnly<bool> saved_game_mailer("debug/@saved_game_mailer", false);
ConfigValueReadOnly<bool> write_properties_to_lang("debug/@write_properties_to_lang", false);
ConfigValueReadOnly<bool> create_path_in_language_xml("debug/@create_path_in_language_xml", false);
ConfigValueReadOnly<bool> write_objects_dublicates("debug/@write_objects_dublicates", false);
ConfigValueReadOnly<bool> can_edit_text("debug/@can_edit_text", false);
ConfigValueReadOnly<bool> lua_profile("debug/@lua_profile", false);
ConfigValueReadOnly<bool> load_all_property_levels("debug/@load_all_property_levels", false);

UserConfigValue<bool> full_screen("options/@full_screen", true);
// Wide on a screen closer to 5:3 than to 4:3; the screen is asked when the player's file is first made.
static bool wide_screen_by_default() { return screen_ratio_closer_to(5.0f / 3, 4.0f / 3); }
// The function itself is passed, not its result. A 1920x1080 screen (1.78) is nearer to 5:3 (1.67)
// and starts wide; 1280x1024 (1.25) is nearer to 4:3 (1.33) and does not.
UserConfigValue<bool> wide_screen("options/@wide_screen", wide_screen_by_default);
UserConfigValue<bool> keep_aspect_ratio("options/@keep_aspect_ratio", false);
UserConfigValue<bool> custom_cursor("options/@custom_cursor", true);
UserConfigValue<bool> hard_zoom_style("options/@hard_zoom_style", true);
UserConfigValue<bool> extra_sounds_enabled("options/@extra_sounds_enabled", true);
UserConfigValue<bool> trophy_panel_enabled("options/@trophy_panel_enabled", true);
UserConfigValue<unsigned int> sfx_volume("options/@sfx_volume", 75u);
UserConfigValue<unsigned int> music_volume("options/@music_volume", 50u);
UserConfigValue<unsigned int> voice_volume("options/@voice_volume", 75u);
UserConfigValue<bool> first_start("options/@first_start", true);
UserConfigValue<bool> want_show_review("options/@want_show_review", false);

} // namespace config

float dt() { return config::app_dt.value(); }
bool dt_fixed() { return config::app_dt_fixed.value(); }
bool allow_sleep() { return config::app_allow_sleep.value(); }
bool use_visual_property_holders() { return config::app_use_visual_property_holders.value(); }
bool save_window_pos() { return config::app_save_window_pos.value(); }
int mouse_hover_time() { return config::app_mouse_hover_time.value(); }
// A default matters only to a load() that finds the key missing, so these calls belong before the
// configuration is loaded. Once load() has stored a default, the key exists and a later default no
// longer replaces it in that store.
void set_default_dt(float v) { config::app_dt.set_default(v); }
void set_default_dt_fixed(bool v) { config::app_dt_fixed.set_default(v); }
void set_default_allow_sleep(bool v) { config::app_allow_sleep.set_default(v); }

} // namespace tovak::popcap
