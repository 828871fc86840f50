#include "app/ConfigurationSources.h"

#include "app/AppPaths.h"
#include "app/ConfigValue.h"
#include "app/Configuration.h"

#include "paklib/PakApi.h"
#include "tovak/CrashDump.h"
#include "tovak/ExceptionText.h"
#include "tovak/FilePlacement.h"
#include "tovak/HookSlot.h"
#include "tovak/LogChannel.h"
#include "tovak/Paths.h"
#include "tovak/io/IFStream.h"
#include "tovak/io/OFStream.h"
#include "tovak/popcap/xml/Document.h"

#include "win32/AtomicFile.h"
#include "win32/Registry.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tovak::popcap {

namespace {

const char* const publisher_file = "publisher\\app.xml";
const char* const last_player_file = "last_user_confg.dat";

constinit HookSlot<PublisherCompletion> publisher_completion;

// The attribute's text, added with the fallback when missing; changed tells of the addition.
std::string complete_attribute(xml::Document& doc, const char* name, const char* fallback, bool& changed)
{
    if (xml::Node::Ptr n = doc.find("app")) {
        std::string text;
        if (xml::find_attribute(*n, name, text))
            return text;
    }
    changed = true;
    return xml::attribute_or_default(doc, "app", name, fallback);
}

std::string config_name(const ConfigurationState& state, const char* middle)
{
    PathBuffer exe = module_path();
    if (exe.empty())
        return "_tovak.cfg.xml";
    const char* cut = find_last_of(exe.begin(), exe.end(), "\\/");
    return std::string(exe.begin(), cut) + "config/" + state.stem + middle + ".cfg.xml";
}

} // namespace

// The names follow the program's folder and the product folder of this start, never those of an
// earlier start in the same process.
std::string application_config_file(const ConfigurationState& state) { return config_name(state, ""); }

std::string player_config_template(const ConfigurationState& state) { return config_name(state, "_user"); }

std::string shared_player_config_file(const ConfigurationState& state)
{
    std::string stem = state.stem;
    if (stem.empty())
        stem = executable_stem();
    if (stem.empty())
        stem = "config";
    return product_file_path("config/" + stem + "_user.cfg.xml");
}

bool read_publisher_settings(ConfigurationState& state)
{
    if (!state.language.empty() && !state.publisher.empty())
        return true;
    // A missing file starts empty and must be written with its defaults; one that does not read
    // whole is left as it is. The game completes its keys in the same document, so that a first
    // start writes the file once and a later one not at all.
    xml::Document doc;
    const bool found = paklib::pak_file_exists(publisher_file);
    if (found && !doc.load(publisher_file))
        return false;
    bool changed = !found;
    const std::string language =
        state.language.empty() ? complete_attribute(doc, "language", "en", changed) : std::string();
    const std::string publisher =
        state.publisher.empty() ? complete_attribute(doc, "publisher", "brandelore", changed) : std::string();
    if (const PublisherCompletion& complete = publisher_completion(); complete && complete(doc))
        changed = true;
    if (changed && !doc.save(publisher_file) && !found)
        return false;
    if (state.language.empty()) {
        state.language = language;
        set_current_language(state.language);
    }
    if (state.publisher.empty())
        state.publisher = publisher;
    return true;
}

PublisherCompletion set_publisher_completion(PublisherCompletion completion)
{
    return publisher_completion.set(std::move(completion));
}

std::string read_last_player(const ConfigurationState& state)
{
    const std::string file = product_file_path(last_player_file);
    win32::finish_background_writes_of(file); // the name saved last is in place
    if (!file_exists(file))
        return {};
    try {
        io::IFStream in(file, file_read, 13);
        std::string path;
        in.read_string(path);
        return path;
    } catch (const std::exception& e) {
        // Only the choice of the player's file is lost: the shared one is taken and the record
        // written anew.
        if (auto s = logs::error().stream())
            s << "Cannot read " << file << " (" << e.what() << "); the shared player file is used" << std::endl;
        return shared_player_config_file(state);
    }
}

void load_player_configuration(ConfigurationState& state, const std::string& path)
{
    Configuration& user = user_configuration();
    if (!state.player_file.empty())
        user.save(state.player_file);
    const std::string previous = state.player_file;
    state.player_file = (path.empty() || state.shared_configuration) ? shared_player_config_file(state) : path;

    try {
        const std::string last = product_file_path(last_player_file);
        // A playback writes no player's file: the recorded run wrote this one.
        const bool playing_back = demo_playing_back();
        if (!playing_back)
            create_parent_folders(last);
        // Written beside the file and renamed over it, so a failed write keeps the last one; the
        // background writer syncs and renames it, as it does the player's file.
        AtomicWriteOptions options;
        options.in_background = true;
        const bool saved =
            playing_back ||
            tovak::write_file_atomically(
                last,
                [&](const std::string& temp) {
                    io::OFStream out(temp, file_write | file_create, 13);
                    if (!out.is_open())
                        return false;
                    out.write_string(state.player_file.data(), static_cast<uint32_t>(state.player_file.size()));
                    // The flush at close is the last write that can fail.
                    const bool ok = out.clean() && out.buffer()->pubsync() == 0 && out.file_buffer().close() != nullptr;
                    out.close();
                    return ok;
                },
                options);
        if (!saved)
            report_failed_write("the last player's file name was not saved in \"" + last + "\"");
    } catch (...) {
        report_failed_write("the last player's file name was not saved: " + current_exception_text());
    }

    const bool loaded = user.load(state.player_file);
    if (!loaded && !user.load(player_config_template(state)))
        if (auto s = logs::info().stream())
            s << "Cannot load user configuration file" << std::endl;
    // Keys that the file or the template lacks (an older player's file, say) take their defaults,
    // so that no option reads its getter's fallback (a silent music volume of 0) instead.
    const bool added = user.load_values();
    if (!loaded || added)
        user.save(state.player_file);
    if (state.player_file != previous && state.after_configuration)
        state.after_configuration();
}

void load_application_configuration(ConfigurationState& state)
{
    Configuration& app = application_configuration();
    // Without a "config" folder beside the program nothing is written; a later start in the same
    // process that has one writes again.
    app.set_read_only(!file_exists("./config/"));
    read_publisher_settings(state);
    set_product_postfix(state.company + "/" + state.product + "/" + state.publisher);
    set_dump_folder(product_file_path("dumps"));
    if (state.configuration_loaded)
        return;
    state.configuration_loaded = true;

    if (!app.load(application_config_file(state)))
        if (auto s = logs::info().stream())
            s << "Cannot load application configuration file" << std::endl;
    if (app.load_values())
        app.save(application_config_file(state));

    load_player_configuration(state, read_last_player(state));
    if (state.apply_values)
        state.apply_values();
    if (state.after_configuration)
        state.after_configuration();
}

std::string window_position_key(int width, int height)
{
    const bool four_by_three = width * 3 == height * 4;
    return std::string("Software\\Brandelore\\CommonParam\\AppPos") + (four_by_three ? "\\3x4" : "\\widescreen");
}

bool save_window_position(const std::string& key, int left, int top, int right, int bottom)
{
    if (!(left < 5000 && top < 2500 && right > 0 && bottom > 0))
        return false;
    return win32::reg_write_string(key, "", std::to_string(left) + "; " + std::to_string(top));
}

bool restore_window_position(const std::string& key, int width, int height, int& x, int& y)
{
    std::string text;
    if (!win32::reg_read_string(key, "", text))
        return false;
    if (text.size() > 255)
        text.resize(255);
    // "<left>; <top>": a number, one separating character, a number; a number out of range is no
    // position at all.
    const char* p = text.data();
    const char* const end = p + text.size();
    const auto number = [&](int& out) {
        while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
            ++p;
        if (p < end && *p == '+' && p + 1 < end && *(p + 1) != '-')
            ++p;
        const std::from_chars_result r = std::from_chars(p, end, out);
        p = r.ptr;
        return r.ec == std::errc{};
    };
    int px = 0, py = 0;
    if (!number(px) || p == end)
        return false;
    ++p; // the separator
    if (!number(py))
        return false;
    if (!(px < 5000 && py < 2500 && px + width > 0 && py + height > 0))
        return false;
    x = px;
    y = py;
    return true;
}

} // namespace tovak::popcap
