#pragma once
// Music as sounds of the DirectSound manager in group 1: one channel per music id. An id that was
// never loaded gets an empty entry and does nothing.
#include <map>
#include <memory>

#include "media/DSoundChannel.h"
#include "media/MusicInterface.h"

namespace Sexy {

class DSoundManager;

class DMusicInterface : public MusicInterface {
public:
    explicit DMusicInterface(DSoundManager& manager) : manager_(manager) {}

    bool load_music(int32_t id, const std::string& path) override;
    void play_music(int32_t id, int32_t offset, bool no_loop) override;
    void stop_music(int32_t id) override;
    void pause_music(int32_t id) override;
    void resume_music(int32_t id) override;
    void stop_all_music() override;
    void unload_music(int32_t id) override;
    void unload_all_music() override;
    void pause_all_music() override;
    void resume_all_music() override;
    void fade_in_music(int32_t id, int32_t offset, double step, bool no_loop) override;
    void fade_out_music(int32_t id, bool stop_at_end, double step) override;
    void fade_out_all_music(bool stop_at_end, double step) override;
    void set_song_volume(int32_t id, double volume) override;
    void set_song_max_volume(int32_t id, double volume) override; // raises "NOT IMPLEMENTED"
    double song_volume(int32_t id) override;
    bool is_music_playing(int32_t id) override;
    void set_volume(double volume) override;

    std::shared_ptr<SoundInstance> channel(int32_t id) { return music_[id]; }
    // Whether the id was ever loaded (an entry stays once made).
    bool knows(int32_t id) const { return music_.count(id) != 0; }

private:
    DSoundManager& manager_;
    std::map<int32_t, std::shared_ptr<SoundInstance>> music_;
};

} // namespace Sexy
