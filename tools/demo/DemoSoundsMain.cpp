// demosounds: writes the demo's own sounds. A short chime as a 16-bit mono WAV and a few bars of
// menu music as Ogg Vorbis (libvorbisenc), both synthesised here from sine tones; given two more
// paths, the two variants of the miss click (short low knocks) as 16-bit mono WAVs; or, with
// --effects, the game's common sounds into a folder: the task scroll's rustle ("tasks_scroll.wav",
// a falling sweep of short tones), the clicks of the mirror and game-menu buttons
// ("mirror_button_activated.wav", "game_menu_button_activated.wav"), the ticks of the plain and the
// in-game menu buttons in each of their states ("default_button_<state>.wav",
// "in_game_menu_button_<state>.wav"), those of the dialogs' buttons, the diary's page buttons and
// the close-up's close button, the interface's menu and mirror buttons' other states, the options'
// boxes ("options_checkbox_<state>.wav") and the sliders' test notes ("test_sfx_volume.wav",
// "test_voice_volume.wav"), the pick-ups of a found or taken item, the chest's creak as it
// opens and shuts, the hint's chime, its recharge and its pointer at an exit, the item in hand
// flying back, pointing at its target or used where it does nothing, the walk along the global map,
// and the inventory panel sliding open and shut;
// or, with --scene-effects, the scenes' own sounds into the folder of the scenes' objects (the hall's
// lamp switch, the attic keypad's keys, the cellar's murmur when it is too dark to take something,
// its drip and its wind); or, with --bonus-effects, the bonus game's workshop's sounds into its
// sounds folder (the great clock's tick and its chime once it is wound).
//
//   demosounds [--shift <semitones>] <chime.wav> <music.ogg> [<miss_click_0.wav> <miss_click_1.wav>]
//   demosounds --effects <folder>
//   demosounds --scene-effects <objects folder>
//   demosounds --bonus-effects <the workshop's sounds folder>
//
// The music is shifted by the given number of semitones (0 when none is given), so that one tune
// gives several tracks.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

// Adds a sound of `length` seconds at `start` seconds into `out`, which grows (silent) to hold it:
// `sample(i, count)` is the sound's sample i of its `count`.
template <class Sample>
void add_sound(std::vector<float>& out, int rate, double start, double length, Sample sample)
{
    const size_t first = static_cast<size_t>(start * rate);
    const size_t count = static_cast<size_t>(length * rate);
    if (out.size() < first + count)
        out.resize(first + count, 0.0f);
    for (size_t i = 0; i < count; ++i)
        out[first + i] += sample(i, count);
}

// A bell-like tone: a fundamental and two partials, with a soft attack and an exponential decay.
void add_tone(std::vector<float>& out, int rate, double start, double length, double frequency, double gain)
{
    add_sound(out, rate, start, length, [&](size_t i, size_t) {
        const double t = static_cast<double>(i) / rate;
        const double envelope = std::min(1.0, t * 200.0) * std::exp(-t * 4.0 / length);
        const double wave = std::sin(2 * pi * frequency * t) + 0.4 * std::sin(4 * pi * frequency * t) +
                            0.15 * std::sin(6 * pi * frequency * t);
        return static_cast<float>(gain * envelope * wave / 1.55);
    });
}

// A click: a short sine burst with a very fast decay, struck by a sharper transient.
void add_click(std::vector<float>& out, int rate, double start, double length, double frequency, double gain)
{
    add_sound(out, rate, start, length, [&](size_t i, size_t) {
        const double t = static_cast<double>(i) / rate;
        const double envelope = std::min(1.0, t * 2000.0) * std::exp(-t * 6.0 / length);
        const double wave = std::sin(2 * pi * frequency * t) +
                            0.5 * std::sin(2 * pi * 2.7 * frequency * t) * std::exp(-t * 30.0 / length);
        return static_cast<float>(gain * envelope * wave / 1.5);
    });
}

// A repeatable noise source (a linear congruential generator), -1 to 1.
struct Noise {
    uint32_t state = 0x12345678u;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / double(1u << 23) - 1.0;
    }
};

// A rush of air: noise through a resonant band whose centre sweeps from one frequency to another,
// swelling and fading over its length, as a panel sliding along its rail.
void add_sweep(std::vector<float>& out, int rate, double start, double length, double from, double to, double gain)
{
    Noise noise;
    double low = 0, band = 0;
    add_sound(out, rate, start, length, [&](size_t i, size_t count) {
        const double x = static_cast<double>(i) / static_cast<double>(count);
        const double centre = from * std::pow(to / from, x);
        const double f = 2 * std::sin(pi * centre / rate);
        const double high = noise.next() - low - 0.5 * band;
        band += f * high;
        low += f * band;
        return static_cast<float>(gain * std::sin(pi * x) * band * 0.6);
    });
}

// A wooden creak: a train of knocks, each ringing a resonance of the wood, whose pace moves from one
// rate to another (the stick and slip of a hinge).
void add_creak(std::vector<float>& out, int rate, double start, double length, double from, double to, double resonance,
               double gain)
{
    double t = 0;
    while (t < length) {
        const double x = t / length;
        const double pace = from + (to - from) * x;
        add_click(out, rate, start + t, 0.03, resonance * (1.0 + 0.08 * std::sin(17.0 * t)),
                  gain * (0.6 + 0.4 * std::sin(pi * x)));
        t += 1.0 / pace;
    }
}

void put(std::string& s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool write_wav(const std::string& path, const std::vector<float>& samples, int rate)
{
    std::string s = "RIFF";
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    put(s, 36 + data, 4);
    s += "WAVEfmt ";
    put(s, 16, 4);
    put(s, 1, 2); // PCM
    put(s, 1, 2); // mono
    put(s, static_cast<uint32_t>(rate), 4);
    put(s, static_cast<uint32_t>(rate * 2), 4);
    put(s, 2, 2);
    put(s, 16, 2);
    s += "data";
    put(s, data, 4);
    for (float f : samples)
        put(s, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767))), 2);
    return write_file(path, s);
}

bool write_ogg(const std::string& path, const std::vector<float>& samples, int rate)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate, 0.1f) != 0)
        return false;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "velmora demosounds");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    std::string bytes;
    ogg_page page;
    ogg_packet packet;
    auto flush = [&](bool force) {
        while (force ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            bytes.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
            bytes.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
        }
    };
    {
        ogg_packet header, header_comment, header_code;
        vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &header_comment);
        ogg_stream_packetin(&stream, &header_code);
        flush(true);
    }
    const size_t chunk = 1024;
    for (size_t at = 0; at <= samples.size(); at += chunk) {
        const size_t n = std::min(chunk, samples.size() - std::min(at, samples.size()));
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            std::copy(samples.begin() + static_cast<long>(at), samples.begin() + static_cast<long>(at + n), buffer[0]);
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n)); // 0 marks the end
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                flush(false);
            }
        }
        if (n == 0)
            break;
    }
    flush(true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return write_file(path, bytes);
}

// Sounds by file name; a deque, so that a sound being made stays where it is while the next is added.
using Sounds = std::deque<std::pair<std::string, std::vector<float>>>;

bool write_all(const std::string& folder, const Sounds& sounds, int rate)
{
    for (const auto& [name, samples] : sounds) {
        const std::string path = folder + "/" + name;
        std::error_code ignored; // a folder that cannot be made fails the write below
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        if (!write_wav(path, samples, rate)) {
            std::cerr << "demosounds: cannot write " << path << "\n";
            return false;
        }
    }
    return true;
}

int write_effects(const std::string& folder, int rate)
{
    Sounds sounds;
    auto sound = [&](const std::string& name) -> std::vector<float>& {
        return sounds.emplace_back(name, std::vector<float>{}).second;
    };

    std::vector<float>& rustle = sound("tasks_scroll.wav");
    for (int i = 0; i < 12; ++i)
        add_tone(rustle, rate, i * 0.03, 0.08, 1800.0 - i * 90.0, 0.18);
    std::vector<float>& mirror_click = sound("mirror_button_activated.wav");
    add_tone(mirror_click, rate, 0.0, 0.25, 1567.98, 0.4);
    add_tone(mirror_click, rate, 0.05, 0.3, 2093.0, 0.25);
    add_tone(sound("game_menu_button_activated.wav"), rate, 0.0, 0.12, 660.0, 0.4);
    // The mirror button's other states tick as the interface's menu button does, a little brighter.
    add_click(sound("mirror_button_deactivated.wav"), rate, 0.0, 0.035, 1350.0 * 0.8, 0.1);
    add_click(sound("mirror_button_selected.wav"), rate, 0.0, 0.06, 950.0 * 0.8, 0.45);
    add_click(sound("mirror_button_deselected.wav"), rate, 0.0, 0.045, 1400.0 * 0.8, 0.25);

    // The buttons' ticks: the pointer coming over (activated) and leaving (deactivated) a soft high
    // tick, the press (selected) a firmer click and the release (deselected) a lighter one; the
    // in-game menu's buttons a woodier, lower set.
    const struct {
        const char* kind;
        double pitch;
    } buttons[] = {{"default", 1.0},
                   {"in_game_menu", 0.62},
                   {"dialog", 0.8},
                   {"diary_switch_page", 0.7},
                   {"container_close", 0.9}};
    for (const auto& [kind, pitch] : buttons) {
        const std::string prefix = std::string(kind) + "_button_";
        add_click(sound(prefix + "activated.wav"), rate, 0.0, 0.04, 1800.0 * pitch, 0.18);
        add_click(sound(prefix + "deactivated.wav"), rate, 0.0, 0.035, 1350.0 * pitch, 0.1);
        add_click(sound(prefix + "selected.wav"), rate, 0.0, 0.06, 950.0 * pitch, 0.45);
        add_click(sound(prefix + "deselected.wav"), rate, 0.0, 0.045, 1400.0 * pitch, 0.25);
    }
    // The interface's menu button keeps its own click and ticks like the in-game menu's buttons; the
    // options' boxes tick a little higher.
    add_click(sound("game_menu_button_deactivated.wav"), rate, 0.0, 0.035, 1350.0 * 0.62, 0.1);
    add_click(sound("game_menu_button_selected.wav"), rate, 0.0, 0.06, 950.0 * 0.62, 0.45);
    add_click(sound("game_menu_button_deselected.wav"), rate, 0.0, 0.045, 1400.0 * 0.62, 0.25);
    add_click(sound("options_checkbox_activated.wav"), rate, 0.0, 0.04, 2100.0, 0.18);
    add_click(sound("options_checkbox_deactivated.wav"), rate, 0.0, 0.035, 1600.0, 0.1);
    add_click(sound("options_checkbox_selected.wav"), rate, 0.0, 0.06, 1150.0, 0.45);
    add_click(sound("options_checkbox_deselected.wav"), rate, 0.0, 0.045, 1650.0, 0.25);
    // The options' sliders, let go: a short note at the volume set, the voices' a lower one.
    add_tone(sound("test_sfx_volume.wav"), rate, 0.0, 0.25, 880.0, 0.4);
    add_tone(sound("test_voice_volume.wav"), rate, 0.0, 0.3, 440.0, 0.4);

    // The pick-ups: a quick rising pair of notes for an item of the list by name, a rising triad
    // for one found by its contour, and a lift of air under a rising pair for an item taken into
    // the inventory.
    std::vector<float>& by_name = sound("take_item_by_name.wav");
    add_click(by_name, rate, 0.0, 0.03, 1200.0, 0.2);
    add_tone(by_name, rate, 0.0, 0.12, 659.25, 0.35);
    add_tone(by_name, rate, 0.06, 0.2, 987.77, 0.3);
    std::vector<float>& by_contour = sound("take_item_by_contour.wav");
    add_tone(by_contour, rate, 0.0, 0.12, 783.99, 0.3);
    add_tone(by_contour, rate, 0.05, 0.12, 987.77, 0.28);
    add_tone(by_contour, rate, 0.1, 0.22, 1174.66, 0.26);
    std::vector<float>& taken = sound("take_inventory_item.wav");
    add_sweep(taken, rate, 0.0, 0.22, 500.0, 2500.0, 0.5);
    add_tone(taken, rate, 0.04, 0.14, 523.25, 0.25);
    add_tone(taken, rate, 0.1, 0.2, 783.99, 0.22);

    // The chest: its lid's hinge creaks up as it opens, and creaks down into a dull thud as it shuts.
    add_creak(sound("container_open.wav"), rate, 0.0, 0.42, 28.0, 70.0, 520.0, 0.3);
    std::vector<float>& shut = sound("container_close.wav");
    add_creak(shut, rate, 0.0, 0.22, 70.0, 35.0, 460.0, 0.25);
    add_click(shut, rate, 0.22, 0.12, 95.0, 0.6);

    // The hint: a bright rising chime; its recharge two soft notes.
    std::vector<float>& hint = sound("hint.wav");
    const double arpeggio[] = {1046.5, 1318.51, 1567.98, 2093.0};
    for (int i = 0; i < 4; ++i)
        add_tone(hint, rate, i * 0.06, 0.4, arpeggio[i], 0.22);
    std::vector<float>& recharged = sound("recharged.wav");
    add_tone(recharged, rate, 0.0, 0.25, 1318.51, 0.18);
    add_tone(recharged, rate, 0.1, 0.3, 1760.0, 0.16);

    // The hint pointing at an exit: the hint's chime falling away towards the door.
    std::vector<float>& exits = sound("hint_exits.wav");
    for (int i = 0; i < 4; ++i)
        add_tone(exits, rate, i * 0.06, 0.4, arpeggio[3 - i], 0.2);
    // An item in hand flying back where it came from: a falling whoosh; the item in hand pointing
    // at its target two soft high notes; an inventory item used where it does nothing a dull
    // double knock; the walk along the global map a few soft steps.
    add_sweep(sound("object_in_hand_fly_back.wav"), rate, 0.0, 0.35, 1600.0, 400.0, 0.45);
    add_sweep(sound("item_in_hand_fly_back.wav"), rate, 0.0, 0.3, 1400.0, 350.0, 0.45);
    std::vector<float>& target_hint = sound("item_in_hand_target_hint.wav");
    add_tone(target_hint, rate, 0.0, 0.2, 1567.98, 0.18);
    add_tone(target_hint, rate, 0.08, 0.25, 2093.0, 0.15);
    std::vector<float>& miss_target = sound("inventory_item_miss_target.wav");
    add_tone(miss_target, rate, 0.0, 0.1, 180.0, 0.4);
    add_tone(miss_target, rate, 0.12, 0.12, 150.0, 0.4);
    std::vector<float>& walk = sound("global_map_walk.wav");
    for (int i = 0; i < 4; ++i)
        add_click(walk, rate, i * 0.18, 0.05, i % 2 ? 260.0 : 300.0, 0.35);

    // The inventory panel sliding along its rail, up to open and down to shut, with a latch at its end.
    std::vector<float>& panel_open = sound("inventory_open.wav");
    add_sweep(panel_open, rate, 0.0, 0.3, 300.0, 1400.0, 0.6);
    add_click(panel_open, rate, 0.28, 0.04, 700.0, 0.2);
    std::vector<float>& panel_close = sound("inventory_close.wav");
    add_sweep(panel_close, rate, 0.0, 0.3, 1400.0, 300.0, 0.6);
    add_click(panel_close, rate, 0.28, 0.05, 420.0, 0.25);
    return write_all(folder, sounds, rate) ? 0 : 1;
}

int write_scene_effects(const std::string& objects, int rate)
{
    // The hall's lamp switch: a toggle's two quick clicks.
    std::vector<float> lamp_switch;
    add_click(lamp_switch, rate, 0.0, 0.03, 2100.0, 0.35);
    add_click(lamp_switch, rate, 0.035, 0.04, 1500.0, 0.3);
    // The cellar's murmur when it is too dark to take something: two low notes falling.
    std::vector<float> too_dark;
    add_tone(too_dark, rate, 0.0, 0.18, 220.0, 0.35);
    add_tone(too_dark, rate, 0.16, 0.28, 164.81, 0.35);
    // The cellar's ambient group: a drop falling into a puddle, and a low wind to loop under it,
    // its gusts swelling and settling back to silence at both ends of the loop (at half the rate:
    // it holds nothing high).
    std::vector<float> drip;
    add_tone(drip, rate, 0.0, 0.05, 1480.0, 0.25);
    add_tone(drip, rate, 0.03, 0.12, 1108.73, 0.2);
    std::vector<float> wind;
    const int wind_rate = rate / 2;
    add_sweep(wind, wind_rate, 0.0, 1.2, 180.0, 420.0, 0.35);
    add_sweep(wind, wind_rate, 1.0, 1.0, 420.0, 160.0, 0.3);
    // The attic's keypad: each key ticks as the pointer comes over and leaves it and clicks as it is
    // pressed and let go, the digits rising from 0 to 9, the erase key lower and the submit key
    // a firmer, lower click.
    Sounds keypad;
    const auto key = [&](const std::string& name, double pitch) {
        const std::string prefix = "password_buttons/" + name + "_";
        add_click(keypad.emplace_back(prefix + "activated.wav", std::vector<float>{}).second, rate, 0.0, 0.04,
                  1800.0 * pitch, 0.15);
        add_click(keypad.emplace_back(prefix + "deactivated.wav", std::vector<float>{}).second, rate, 0.0, 0.035,
                  1350.0 * pitch, 0.1);
        add_tone(keypad.emplace_back(prefix + "selected.wav", std::vector<float>{}).second, rate, 0.0, 0.08,
                 700.0 * pitch, 0.35);
        add_click(keypad.emplace_back(prefix + "deselected.wav", std::vector<float>{}).second, rate, 0.0, 0.045,
                  1400.0 * pitch, 0.2);
    };
    for (int digit = 0; digit <= 9; ++digit)
        key("number_" + std::to_string(digit), std::pow(2.0, digit / 12.0));
    key("erase", 0.75);
    key("submit", 0.6);
    return write_all(objects + "/hall/sounds", Sounds{{"lamp_switch.wav", lamp_switch}}, rate) &&
                   write_all(objects + "/attic/sounds", keypad, rate) &&
                   write_all(objects + "/cellar/sounds", Sounds{{"too_dark.wav", too_dark}, {"drip.wav", drip}},
                             rate) &&
                   write_all(objects + "/cellar/sounds", Sounds{{"wind.wav", wind}}, wind_rate)
               ? 0
               : 1;
}

int write_bonus_effects(const std::string& folder, int rate)
{
    // The great clock's tick: a short high click and its wooden echo.
    std::vector<float> tick;
    add_click(tick, rate, 0.0, 0.02, 2600.0, 0.3);
    add_click(tick, rate, 0.025, 0.04, 900.0, 0.15);
    // The clock wound: the key's three quick turns, then its chime of three notes rising.
    std::vector<float> wound;
    for (int turn = 0; turn < 3; ++turn)
        add_click(wound, rate, turn * 0.12, 0.03, 1800.0, 0.3);
    add_tone(wound, rate, 0.4, 0.6, 659.25, 0.3);
    add_tone(wound, rate, 0.6, 0.6, 783.99, 0.3);
    add_tone(wound, rate, 0.8, 0.9, 1046.5, 0.3);
    return write_all(folder, Sounds{{"tick.wav", tick}, {"clock_wound.wav", wound}}, rate) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const int rate = 22050;
    if (argc == 3 && std::string(argv[1]) == "--effects")
        return write_effects(argv[2], rate);
    if (argc == 3 && std::string(argv[1]) == "--scene-effects")
        return write_scene_effects(argv[2], rate);
    if (argc == 3 && std::string(argv[1]) == "--bonus-effects")
        return write_bonus_effects(argv[2], rate);
    int semitones = 0;
    if (argc >= 3 && std::string(argv[1]) == "--shift") {
        semitones = std::atoi(argv[2]);
        argc -= 2;
        argv += 2;
    }
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: demosounds [--shift <semitones>] <chime.wav> <music.ogg> "
                     "[<miss_click_0.wav> <miss_click_1.wav>] | demosounds --effects <folder> | "
                     "demosounds --scene-effects <objects folder> | "
                     "demosounds --bonus-effects <sounds folder>\n";
        return 2;
    }
    const double shift = std::pow(2.0, semitones / 12.0);
    std::vector<float> chime;
    add_tone(chime, rate, 0.0, 0.5, 880.0, 0.5);
    add_tone(chime, rate, 0.08, 0.5, 1318.5, 0.35);

    // Four bars of a slow arpeggio in A minor over a held bass, 90 beats a minute.
    std::vector<float> music;
    const double beat = 60.0 / 90.0;
    const double bass[] = {110.0, 87.31, 130.81, 98.0};
    const double arpeggio[4][4] = {
        {440.0, 523.25, 659.25, 523.25},
        {349.23, 440.0, 523.25, 440.0},
        {392.0, 523.25, 659.25, 523.25},
        {392.0, 493.88, 587.33, 493.88},
    };
    for (int bar = 0; bar < 4; ++bar) {
        add_tone(music, rate, bar * 4 * beat, 4 * beat, bass[bar] * shift, 0.3);
        for (int note = 0; note < 4; ++note)
            add_tone(music, rate, (bar * 4 + note) * beat, 1.5 * beat, arpeggio[bar][note] * shift, 0.25);
    }
    if (!write_wav(argv[1], chime, rate)) {
        std::cerr << "demosounds: cannot write " << argv[1] << "\n";
        return 1;
    }
    if (!write_ogg(argv[2], music, rate)) {
        std::cerr << "demosounds: cannot write " << argv[2] << "\n";
        return 1;
    }
    // A dull knock of a tenth of a second, a little lower in the second variant.
    for (int variant = 0; argc == 5 && variant < 2; ++variant) {
        std::vector<float> knock;
        add_tone(knock, rate, 0.0, 0.12, variant == 0 ? 220.0 : 185.0, 0.45);
        if (!write_wav(argv[3 + variant], knock, rate)) {
            std::cerr << "demosounds: cannot write " << argv[3 + variant] << "\n";
            return 1;
        }
    }
    return 0;
}
