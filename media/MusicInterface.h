#pragma once
// The framework's music interface: songs addressed by a music id that the caller chooses, or taken
// from the interface's one counter of music ids.
#include <cstdint>
#include <mutex>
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

    // Loads a file under the next music id of the counter that every user of this interface
    // numbers from (0 up), so that no two users load under the same id. Answers that id; a load
    // that fails answers -1 and uses up no id. Ids are never reused.
    int32_t load_next_music(const std::string& path)
    {
        std::lock_guard lock(next_id_lock_);
        const int32_t id = next_id_;
        if (!load_music(id, path)) {
            unload_music(id);
            return -1;
        }
        ++next_id_;
        return id;
    }
    int32_t next_music_id() const
    {
        std::lock_guard lock(next_id_lock_);
        return next_id_;
    }

private:
    mutable std::mutex next_id_lock_;
    int32_t next_id_ = 0;
};

} // namespace Sexy
