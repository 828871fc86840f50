#pragma once
// The scene as scripts see it (least form): it belongs to its scene, keeps no sounds yet, and its
// stored form is the integer 0.
namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game::logic {
class BaseScene;
}

namespace tovak::popcap_game::kr_engine {

class LuaSceneWrapper {
public:
    explicit LuaSceneWrapper(logic::BaseScene* scene) : scene_(scene) {}
    LuaSceneWrapper(const LuaSceneWrapper&) = delete;
    LuaSceneWrapper& operator=(const LuaSceneWrapper&) = delete;

    logic::BaseScene* scene() const { return scene_; }
    void stop_all_sounds() {}
    void update(float elapsed) { (void)elapsed; }

    void save(io::OStream& out) const; // the integer 0
    void load(io::IStream& in);        // one integer, whatever it holds

private:
    logic::BaseScene* scene_;
};

} // namespace tovak::popcap_game::kr_engine
