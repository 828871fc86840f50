/*
 * Parses the publisher document into one shared Settings object, which the accessors at the end
 * read through read_once. Two ways fill it: read_file, which loads and saves the document itself,
 * and a completion callback that the application shell runs on a document of its own. Both go
 * through complete and set read_done, so whichever comes first spares later accessors a read.
 */
#include "game/logic/Publisher.h"

#include "app/ConfigurationSources.h"
#include "tovak/popcap/xml/Document.h"

#include <mutex>

namespace tovak::popcap_game::kr_engine {

namespace {

struct Settings {
    std::string platform;
    std::string platform_resolution;
    bool users_shared_config = true;
    std::string edition;
    bool bonus_game = false;
    bool bonus_content = false;
    bool guide = false;
    MoreGames more_games;
};

Settings& settings()
{
    static Settings s;
    return s;
}

std::mutex& read_mutex()
{
    static std::mutex m;
    return m;
}
bool read_done = false;

void read_file(const std::string& path);

const Settings& read_once()
{
    std::lock_guard<std::mutex> lock(read_mutex());
    if (!read_done)
        read_file("publisher/app.xml");
    return settings();
}

} // namespace

void read_publisher_settings(const std::string& path)
{
    std::lock_guard<std::mutex> lock(read_mutex());
    read_file(path);
}

namespace {

// Reads the settings from the document into s, adding the missing keys with their defaults;
// answers whether it added any.
bool complete(popcap::xml::Document& doc, Settings& s)
{
    // s must be a fresh Settings, since the games are appended to its list without clearing it;
    // both callers build a new one and put it in place only after this has returned.
    bool changed = false;
    auto text = [&](const char* node, const char* name, const std::string& fallback) {
        if (popcap::xml::Node::Ptr n = doc.find(node)) {
            std::string value;
            if (popcap::xml::find_attribute(*n, name, value))
                return value;
        }
        popcap::xml::set_attribute(doc, node, name, fallback);
        changed = true;
        return fallback;
    };
    auto flag = [&](const char* node, const char* name, bool fallback) {
        // Only the exact text "true" switches a flag on: "True", "1" or "yes" read as false, even
        // for users_shared_config, whose fallback is true.
        return text(node, name, fallback ? "true" : "false") == "true";
    };
    s.platform = text("app", "platform", "");
    s.platform_resolution = text("app", "platform_resolution", "");
    s.users_shared_config = flag("app", "users_shared_config", true);
    s.edition = text("app", "edition", "");
    s.bonus_game = flag("bonus", "game_enabled", false);
    s.bonus_content = flag("bonus", "content_enabled", false);
    s.guide = flag("guide", "enabled", false);
    if (popcap::xml::Node::Ptr more = doc.find("more_games")) {
        for (const popcap::xml::Node::Ptr& game : more->children()) {
            std::string link;
            // A game without a link stays in the list with an empty one, and this does not count
            // as a change.
            popcap::xml::find_attribute(*game, "link", link);
            s.more_games.emplace_back(game->name(), link);
        }
    } else {
        doc.create("more_games");
        changed = true;
    }
    return changed;
}

// The caller must hold read_mutex; it is not locked here because one thread can't lock a
// std::mutex twice.
void read_file(const std::string& path)
{
    // Set before the load, so a file that can't be read leaves the defaults of Settings in force
    // and is not tried again at each accessor call.
    read_done = true;
    Settings s;
    popcap::xml::Document doc;
    if (!doc.load(path)) {
        settings() = s;
        return;
    }
    if (complete(doc, s))
        doc.save(path);
    settings() = std::move(s);
}

// The application shell reads the same file at start-up: the settings are taken from its document,
// which it writes once with the keys of both.
const bool completes_the_shells_document = [] {
    popcap::set_publisher_completion([](popcap::xml::Document& doc) {
        std::lock_guard<std::mutex> lock(read_mutex());
        read_done = true;
        Settings s;
        const bool changed = complete(doc, s);
        settings() = std::move(s);
        // Nothing is saved here: the answer tells the shell whether keys were added.
        return changed;
    });
    return true;
}();

} // namespace

std::string publisher_platform() { return read_once().platform; }
std::string publisher_platform_resolution() { return read_once().platform_resolution; }
bool publisher_users_shared_config() { return read_once().users_shared_config; }
std::string publisher_edition() { return read_once().edition; }
bool publisher_bonus_game_enabled() { return read_once().bonus_game; }
bool publisher_bonus_content_enabled() { return read_once().bonus_content; }
bool publisher_guide_enabled() { return read_once().guide; }
const MoreGames* publisher_more_games()
{
    // The pointer leads into the shared settings, not to a copy, so it must not be kept across a
    // later read, which replaces the list.
    const Settings& s = read_once();
    return s.more_games.empty() ? nullptr : &s.more_games;
}

} // namespace tovak::popcap_game::kr_engine
