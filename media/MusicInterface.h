#pragma once
// The framework's music interface: songs addressed by a music id that the caller chooses.
#include <cstdint>
#include <string>

namespace Sexy {

class MusicInterface {
public:
    virtual ~MusicInterface() = default;

    virtual bool load_music(int32_t id, const std::string& path) = 0;
    virtual void play_music(int32_t id, int32_t offset, bool no_loop) = 0;
    virtual void stop_music(int32_t id) = 0;
    virtual void pause_music(int32_t id) = 0;
    virtual void resume_music(int32_t id) = 0;
    virtual void stop_all_music() = 0;
    virtual void unload_music(int32_t id) = 0;
    virtual void unload_all_music() = 0;
    virtual void pause_all_music() = 0;
    virtual void resume_all_music() = 0;
    virtual void fade_in_music(int32_t id, int32_t offset, double step, bool no_loop) = 0;
    virtual void fade_out_music(int32_t id, bool stop_at_end, double step) = 0;
    virtual void fade_out_all_music(bool stop_at_end, double step) = 0;
    virtual void set_song_volume(int32_t id, double volume) = 0;
    virtual void set_song_max_volume(int32_t id, double volume) = 0;
    virtual double song_volume(int32_t id) = 0;
    virtual bool is_music_playing(int32_t id) = 0;
    virtual void set_volume(double volume) = 0;
    virtual void set_music_amplify(int32_t, double) {}
    virtual void update() {}
};

} // namespace Sexy
