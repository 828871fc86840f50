#pragma once
// The scene's exits (least form): the exits a saved game holds, by name, with the queries the scene
// needs. Reading the exits from the level data and hit-testing them come with the full holder.
#include "resources/NamedProperties.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game::logic {
class BaseScene;
}

namespace tovak::popcap_game::kr_engine {

class SceneExitRectsHolder {
public:
    struct ExitRectData {
        std::string target_scene, effect, hard_effect, cursor;
        int32_t x = 0, y = 0, width = 0, height = 0, hint_x = 0, hint_y = 0;
        std::vector<std::shared_ptr<NamedProperties>> actions;
        NamedProperties conditions;
        int32_t deep_level = 2147483647;
    };
    using Exits = std::map<std::string, ExitRectData>;

    explicit SceneExitRectsHolder(logic::BaseScene* scene) : scene_(scene) {}
    SceneExitRectsHolder(const SceneExitRectsHolder&) = delete;
    SceneExitRectsHolder& operator=(const SceneExitRectsHolder&) = delete;

    std::vector<std::string> exit_names() const;
    std::string target_scene(const std::string& exit) const; // "" for an unknown exit
    std::string cursor(const std::string& exit) const;
    int32_t deep_level(const std::string& exit) const; // -2147483648 for an unknown exit
    const Exits& exits() const { return exits_; }
    Exits& exits() { return exits_; }

    // Version 0, the count, then per exit its name and its record (version 2).
    void save(io::OStream& out) const;
    // Replaces the exits with the stored ones; a damaged block fails the stream and keeps them.
    void load(io::IStream& in);

private:
    logic::BaseScene* scene_;
    Exits exits_;
};

} // namespace tovak::popcap_game::kr_engine
