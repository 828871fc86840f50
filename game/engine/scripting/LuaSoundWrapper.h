#pragma once
// "Sound": a named sound of a scene as a script plays it. It holds the play handle of the sound it
// started last (0: none); a new play first stops the previous one, a fade-out lets go of the handle,
// and the wrapper's end stops a sound it still holds. A name beginning with "voice_" plays as a voice.
#include <cstdint>
#include <functional>
#include <string>

namespace tovak::popcap_game::kr_engine {

class ActionScene;

class LuaSoundWrapper {
public:
    // How a sound is started: (name, scene, looped, voice) → play handle; the default plays the
    // scene's named sound.
    using Player = std::function<uint32_t(const std::string&, const ActionScene&, bool, bool)>;
    static Player set_player(Player player); // returns the previous one; empty restores the default

    LuaSoundWrapper(ActionScene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}
    ~LuaSoundWrapper() { stop(); }
    LuaSoundWrapper(const LuaSoundWrapper&) = delete;
    LuaSoundWrapper& operator=(const LuaSoundWrapper&) = delete;

    void play(bool looped);
    void stop();
    // Fades the held sound out at the speed and forgets it.
    void fade_out(double speed = 0.02);
    void set_volume(int percent); // clamped to 0..100
    int volume() const;           // -1 without a sound
    double length() const;        // the scene's sound of the name; 0 when there is none
    bool playing() const;
    const std::string& name() const { return name_; }
    uint32_t handle() const { return handle_; }

private:
    ActionScene* scene_;
    std::string name_;
    uint32_t handle_ = 0;
};

} // namespace tovak::popcap_game::kr_engine
