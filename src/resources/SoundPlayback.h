#pragma once
// The game's sound and music functions: sounds started from a path or a sound id and controlled
// through play handles (0: nothing started), music by music id, and the volume levels in percent.
// Sounds started by path give their acquisition back once they stop, so a long session never runs
// out of the sound manager's 512 ids.
#include <cstdint>
#include <functional>
#include <string>

namespace tovak::popcap {

uint32_t play_sound(int32_t id, bool loop, int32_t volume_class);
uint32_t play_sound_file(const std::string& path, bool loop, bool create_missing, int32_t volume_class);
uint32_t play_random_sound_file(const std::string& path, bool loop, int32_t volume_class);
void release_finished_sounds();
size_t playing_sound_count();

void stop_sound(uint32_t handle);
bool is_sound_playing(uint32_t handle);
void seek_sound(uint32_t handle, float seconds);
void adjust_sound(uint32_t handle, bool stop, double speed); // a fade-out
void fade_in_sound(uint32_t handle, double speed);
void set_sound_level(uint32_t handle, double level);
void set_sound_level_percent(uint32_t handle, int32_t percent);
double sound_level(uint32_t handle);
int32_t sound_level_percent(uint32_t handle);

void pause_all_sounds();
void resume_all_sounds();
void fade_out_all_sounds();

// Under the music interface's next music id; -1 on failure, which uses up no id.
int32_t open_music(const std::string& path);
void close_music(int32_t id);
void play_music(int32_t id, int32_t offset, bool no_loop);
void stop_music(int32_t id);
void pause_music(int32_t id);
void resume_music(int32_t id);
bool is_music_playing(int32_t id);
void fade_in_music(int32_t id, int32_t offset, double speed, bool no_loop);
void fade_out_music(int32_t id, bool stop, double speed);
void set_song_volume(int32_t id, int32_t percent);
int32_t song_volume_percent(int32_t id);

void set_sfx_volume(int32_t percent);
void set_voice_volume(int32_t percent);
void set_music_volume(int32_t percent);
int32_t music_volume();                     // the music volume x 100, truncated
void set_music_volume_level(double volume); // 0 .. 1, as the options screen's slider gives it

// The random source of the variant choice: 0 .. 32767, as the C library's generator on Windows.
using SoundRandom = std::function<int()>;
SoundRandom set_sound_random(SoundRandom random); // returns the previous one; empty restores the default
void reset_sound_playback();                      // stops and forgets every playing sound (shutdown, tests)

} // namespace tovak::popcap
