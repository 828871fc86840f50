#pragma once
// A scene's background sounds under small integer ids: sound effects or music pieces started by
// resource name, kept while they play, faded out together when the scene is left, and dropped
// (stopped) once they no longer play.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "resources/SoundResources.h"

namespace tovak::popcap_game::kr_engine {

// What a scene's sound member answers about its resource names.
class AmbientSource {
public:
    virtual ~AmbientSource() = default;
    virtual int32_t resource_type(const std::string& name) const = 0; // 5 sound, 6 music, else other or unknown
    virtual std::shared_ptr<tovak::popcap::Sound> sound(const std::string& name) = 0;
    virtual int32_t music_id(const std::string& name) = 0; // -1 when none
};

class AmbientSoundsManager {
public:
    class Ambient {
    public:
        virtual ~Ambient() = default;
        virtual void update(float dt) = 0;
        virtual bool play(bool loop) = 0;
        virtual void set_volume(double volume) = 0; // clamped to 0..1
        virtual void fade_out(float parameter) = 0;
        virtual bool is_playing() const = 0;
    };

    virtual ~AmbientSoundsManager() = default;
    virtual int32_t play(const std::string& name, AmbientSource& scene_sounds, bool loop); // -1 on failure
    virtual void update(float dt);
    virtual void fade_out_all(float parameter);
    virtual bool is_playing(int32_t id) const;
    virtual void set_volume(int32_t id, double volume);
    virtual void stop(int32_t id);
    // Stops and forgets every ambient.
    virtual void stop_all() { ambients_.clear(); }
    void clear() { stop_all(); }
    bool is_empty() const { return ambients_.empty(); }

private:
    std::map<int32_t, std::shared_ptr<Ambient>> ambients_;
    int32_t next_id_ = 0;
};

// A sound resource played as a sound effect; fade_out (t) fades it to silence in t seconds.
class SoundAmbient : public AmbientSoundsManager::Ambient {
public:
    explicit SoundAmbient(std::shared_ptr<tovak::popcap::Sound> sound) : sound_(std::move(sound)) {}
    ~SoundAmbient() override;
    void update(float dt) override;
    bool play(bool loop) override;
    void set_volume(double volume) override;
    void fade_out(float seconds) override { fade_time_ = seconds; }
    bool is_playing() const override;

private:
    std::shared_ptr<tovak::popcap::Sound> sound_;
    uint32_t handle_ = 0;
    float fade_time_ = 0;
};

// A music piece played through the music interface; fade_out (p) fades by p / 100 per tick.
class MusicAmbient : public AmbientSoundsManager::Ambient {
public:
    explicit MusicAmbient(int32_t id) : id_(id) {}
    ~MusicAmbient() override;
    void update(float) override {}
    bool play(bool loop) override;
    void set_volume(double volume) override;
    void fade_out(float parameter) override;
    bool is_playing() const override;

private:
    int32_t id_ = -1;
};

} // namespace tovak::popcap_game::kr_engine
