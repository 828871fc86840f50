// demosounds: writes the demo's own sounds. A short chime as a 16-bit mono WAV and a few bars of
// menu music as Ogg Vorbis (libvorbisenc), both synthesised here from sine tones; given two more
// paths, the two variants of the miss click (short low knocks) as 16-bit mono WAVs; or, with
// --effects, the title's interface sounds into a folder: the task scroll's rustle
// ("tasks_scroll.wav", a falling sweep of short tones) and the clicks of the mirror and game-menu
// buttons ("mirror_button_activated.wav", "game_menu_button_activated.wav").
//
//   demosounds [--shift <semitones>] <chime.wav> <music.ogg> [<miss_click_0.wav> <miss_click_1.wav>]
//   demosounds --effects <folder>
//
// The music is shifted by the given number of semitones (0 when none is given), so that one tune
// gives several tracks.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

// A bell-like tone: a fundamental and two partials, with a soft attack and an exponential decay.
void add_tone(std::vector<float>& out, int rate, double start, double length, double frequency, double gain)
{
    const size_t first = static_cast<size_t>(start * rate);
    const size_t count = static_cast<size_t>(length * rate);
    if (out.size() < first + count)
        out.resize(first + count, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double envelope = std::min(1.0, t * 200.0) * std::exp(-t * 4.0 / length);
        const double wave = std::sin(2 * pi * frequency * t) + 0.4 * std::sin(4 * pi * frequency * t) +
                            0.15 * std::sin(6 * pi * frequency * t);
        out[first + i] += static_cast<float>(gain * envelope * wave / 1.55);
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

int write_effects(const std::string& folder, int rate)
{
    std::vector<float> rustle;
    for (int i = 0; i < 12; ++i)
        add_tone(rustle, rate, i * 0.03, 0.08, 1800.0 - i * 90.0, 0.18);
    std::vector<float> mirror_click;
    add_tone(mirror_click, rate, 0.0, 0.25, 1567.98, 0.4);
    add_tone(mirror_click, rate, 0.05, 0.3, 2093.0, 0.25);
    std::vector<float> menu_click;
    add_tone(menu_click, rate, 0.0, 0.12, 660.0, 0.4);
    const std::pair<const char*, const std::vector<float>*> sounds[] = {
        {"tasks_scroll.wav", &rustle},
        {"mirror_button_activated.wav", &mirror_click},
        {"game_menu_button_activated.wav", &menu_click},
    };
    for (const auto& [name, samples] : sounds) {
        const std::string path = folder + "/" + name;
        if (!write_wav(path, *samples, rate)) {
            std::cerr << "demosounds: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int rate = 22050;
    if (argc == 3 && std::string(argv[1]) == "--effects")
        return write_effects(argv[2], rate);
    int semitones = 0;
    if (argc >= 3 && std::string(argv[1]) == "--shift") {
        semitones = std::atoi(argv[2]);
        argc -= 2;
        argv += 2;
    }
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: demosounds [--shift <semitones>] <chime.wav> <music.ogg> "
                     "[<miss_click_0.wav> <miss_click_1.wav>] | demosounds --effects <folder>\n";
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
