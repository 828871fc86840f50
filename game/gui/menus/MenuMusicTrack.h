#pragma once
// The main menu's song loop under the name the main menu knows it by: `play` sets the song, the
// restart countdown is the loop's wait while the song plays or waits (-1 otherwise).
#include "game/gui/menus/MenuMusicLoop.h"

namespace tovak::popcap_game::kr_engine {

class MenuMusicTrack : public MenuMusicLoop {
public:
    static constexpr float restart_seconds = pause_seconds;

    void play(int handle) { set_song(handle); }
    int handle() const { return song(); }
    bool is_faded() const { return state() == faded_out; }
    float countdown() const { return state() == playing || state() == waiting ? wait() : -1.0f; }
};

} // namespace tovak::popcap_game::kr_engine
