#pragma once
// Where the settings come from before any package is mounted: the publisher settings beside the
// executable, the application configuration in its "config" folder, the last player's file name and
// the player configuration in the product folder, and the window position in the registry.
#include <functional>
#include <string>

namespace tovak::popcap {

namespace xml {
class Document;
}

struct ConfigurationState {
    std::string company;         // "Brandelore"
    std::string product;         // "Velmora"
    std::string stem = "config"; // the configuration file stem
    std::string language;        // the current language code (empty until read)
    std::string publisher;
    std::string player_file; // the player configuration file in use
    bool shared_configuration = true;
    bool configuration_loaded = false;
    std::function<void()> after_configuration; // the application's hook
    std::function<void()> apply_values;        // hands the loaded values to their users
};

// The names, computed once per process.
std::string application_config_file(const ConfigurationState& state);
std::string player_config_template(const ConfigurationState& state);
std::string shared_player_config_file(const ConfigurationState& state);

// Reads "publisher\\app.xml" for the language and the publisher name, lets the game's completion
// read and complete its own keys in the same document, and writes the file once when either added
// a key (or the file was missing); a complete file is not written.
bool read_publisher_settings(ConfigurationState& state);
// The game's part of the publisher file: reads its keys from the document, adds the missing ones
// with their defaults and answers whether it added any. Returns the completion it replaces.
using PublisherCompletion = std::function<bool(xml::Document& document)>;
PublisherCompletion set_publisher_completion(PublisherCompletion completion);
void load_application_configuration(ConfigurationState& state);
void load_player_configuration(ConfigurationState& state, const std::string& path);
std::string read_last_player(const ConfigurationState& state);

// The registry key of the window position for the screen shape.
std::string window_position_key(int width, int height);
// Writes "left; top" unless the rectangle is off the desktop.
bool save_window_position(const std::string& key, int left, int top, int right, int bottom);
// The stored position when it can be read and puts a window of that size on the desktop.
bool restore_window_position(const std::string& key, int width, int height, int& x, int& y);

} // namespace tovak::popcap
