#pragma once
// Skipable blocks: named stretches of play in a scene that the player may skip once their waiting
// time has run out. Completing or skipping a block runs its actions, fires an action on the game's
// bus and reports to the usage statistics.
#include "game/logic/Actions.h"

#include <functional>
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

// Whether the key is held down now (the window layer's live state where it can tell, else the
// framework's last down and up); the developers' shortcuts read it.
bool key_held(int key);

using SceneAction_ = std::function<void(logic::BaseScene& scene)>;
using SceneActions = std::vector<SceneAction_>;

class SkipableBlocksManager {
public:
    struct BlockData {
        float skip_time = 0;
        float elapsed = 0;
        bool entered = false;
        SceneActions on_finish;
        SceneActions on_skip;
        SceneActions on_complete;
    };
    // Reads a block's actions from the scene's level data: (scene name, block name, block).
    using DefinitionReader = std::function<void(const std::string&, const std::string&, BlockData&)>;
    static DefinitionReader set_definition_reader(DefinitionReader reader);

    const std::string& current_block_name() const;
    bool is_entered(const std::string& name) const;
    float skip_time(const std::string& name) const;
    float progress(const std::string& name) const;
    bool can_skip(const std::string& name) const { return progress(name) == 1.0f; }

    void enter(const std::string& name, float time);
    void leave(const std::string& name);
    void close(const std::string& name);
    void complete(const std::string& name);
    void skip(const std::string& name);
    void update(float elapsed);
    void bind_scene(logic::BaseScene* scene);

    void save(io::OStream& out) const;
    void load(io::IStream& in);

    const std::map<std::string, BlockData>& blocks() const { return blocks_; }
    const std::vector<std::string>& open_blocks() const { return open_; }

private:
    void read_definition(const std::string& name, BlockData& block);
    void finish(const std::string& name, bool skipped);

    logic::BaseScene* scene_ = nullptr;
    std::map<std::string, BlockData> blocks_;
    std::vector<std::string> open_;
};

} // namespace tovak::popcap_game::kr_engine
