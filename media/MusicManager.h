#pragma once
// Music sets played as a playlist: the ".ogg" songs of a set in the data's "musics" folder, one
// after another (optionally shuffled) with a pause between songs, over the music interface.
// Nothing here waits: a pause during a fade completes on a later update.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "media/MusicInterface.h"

namespace tovak::popcap_game::kr_engine {

class MusicManager {
public:
    struct SetSettings {
        float song_delay = 0;
        bool random_shuffle = false;
    };
    // Reads a set's "song_delay" and "random_shuffle" (from "root/common/music/<set>").
    using SettingsReader = std::function<SetSettings(const std::string& set)>;
    using RandomSource = std::function<int()>; // 0 .. 32767

    enum State { playing = 0, paused = 1, pausing = 2 };

    MusicManager(Sexy::MusicInterface& music, std::string data_folder, SettingsReader settings = {},
                 RandomSource random = {});

    void switch_to(const std::string& name);
    void update(float dt);
    void pause();
    void resume();

    // Song n of the set ("<data>/musics/<file>"), empty when there is none.
    std::string song_path(const std::string& set, int32_t n) const;

    State state() const { return state_; }
    int32_t current_song() const { return song_; }     // music id, -1 when none
    int32_t current_number() const { return number_; } // song number of the current song, -1 when none
    const std::string& set_name() const { return name_; }
    const std::list<int32_t>& queue() const { return queue_; }

private:
    void refill(int32_t last);
    const std::vector<int32_t>& songs_of(const std::string& set);
    void play_next();
    void unload_song();

    Sexy::MusicInterface& music_;
    std::string data_folder_;
    SettingsReader read_settings_;
    RandomSource random_;
    std::string name_;
    float song_delay_ = 0;
    bool shuffle_ = false;
    State state_ = playing;
    std::list<int32_t> queue_;
    float countdown_ = 0;
    int32_t song_ = -1;
    int32_t number_ = -1;
    std::map<std::string, SetSettings> cache_;
    // The song numbers of each set, searched for at its first refill: the packages and the data
    // folder stay as they are while the game runs, and a set without songs refills at every
    // update.
    std::map<std::string, std::vector<int32_t>> songs_;
};

} // namespace tovak::popcap_game::kr_engine
