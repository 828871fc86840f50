#pragma once
// A sound a script made in a scene ("Sound" in scripts): the scene's sound of the name, played on
// request; a new play first stops the previous one, and the scene's detach fades it out.
#include <cstdint>
#include <string>

namespace tovak::popcap_game::kr_engine {

class ActionScene;

class LuaSoundWrapper {
public:
    LuaSoundWrapper(ActionScene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}
    ~LuaSoundWrapper() { stop(); }
    LuaSoundWrapper(const LuaSoundWrapper&) = delete;
    LuaSoundWrapper& operator=(const LuaSoundWrapper&) = delete;

    // Plays the sound (looping with the flag) after stopping this object's previous play.
    void play(bool looped);
    // Fades a playing sound out and forgets it.
    void stop();
    bool is_playing() const;
    const std::string& name() const { return name_; }
    uint32_t handle() const { return handle_; }

private:
    ActionScene* scene_;
    std::string name_;
    uint32_t handle_ = 0;
};

} // namespace tovak::popcap_game::kr_engine
